#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {

// The registry roots this program uses, each kept in a hive file of its own.
enum class RegistryRoot { CurrentUser, ClassesRoot };

enum class RegistryType { Dword, String, Binary };

struct RegistryValue {
    RegistryType type = RegistryType::String;
    quint32 dword = 0;
    QString string;
    QByteArray binary;

    static RegistryValue fromDword(quint32 v);
    static RegistryValue fromString(const QString &v);
    static RegistryValue fromBinary(const QByteArray &v);
    bool operator==(const RegistryValue &other) const;
};

// Case-insensitive ordering, as key and value names compare on Windows; the stored
// spelling is the one first written.
struct CaseInsensitiveLess {
    bool operator()(const QString &a, const QString &b) const
    {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }
};

// A line of a hive's text that could not be understood, and what it would have set.
struct RegistryLineError {
    int line = 0;       // counted from 1
    QString text;       // the line as it stands, without its line end
    QString reason;     // "missing '='", "invalid dword" ...
    QString key;        // the key it lies below, relative to the root; empty when unknown
    QString valueName;  // the value it names; empty when it names none
};

// What a read of a damaged hive left out: the lines that could not be understood, and
// where the file as it was has been kept.
struct RegistryDamage {
    QList<RegistryLineError> droppedLines;
    QString keptCopy; // empty when no copy could be made (the damaged file then stays)
    bool isEmpty() const { return droppedLines.isEmpty(); }
};

// One key of a hive: its values and its subkeys.
class RegistryNode {
public:
    QString name;
    std::map<QString, RegistryValue, CaseInsensitiveLess> values;
    std::map<QString, std::unique_ptr<RegistryNode>, CaseInsensitiveLess> subkeys;
};

// The whole content of a hive in memory. Paths are backslash-separated below the root
// ("Software\Korvena\Tessivo\Setting"); leading and trailing backslashes are ignored;
// the empty path is the root itself.
class RegistryData {
public:
    RegistryData();
    // The root names the keys in the text form ("HKEY_CLASSES_ROOT\..."); current user by default.
    explicit RegistryData(RegistryRoot root);
    RegistryData(const RegistryData &other);
    RegistryData &operator=(const RegistryData &other);
    // Takes the content over; the source is left empty.
    RegistryData(RegistryData &&other);
    RegistryData &operator=(RegistryData &&other);

    bool keyExists(const QString &path) const;
    // Creates the key and its parents when missing.
    void createKey(const QString &path);
    // Deletes the key with its whole subtree; false when it was not there.
    bool deleteKey(const QString &path);
    QStringList subkeyNames(const QString &path) const;
    QStringList valueNames(const QString &path) const;

    std::optional<RegistryValue> value(const QString &path, const QString &name) const;
    // Creates the key when missing.
    void setValue(const QString &path, const QString &name, const RegistryValue &value);
    bool deleteValue(const QString &path, const QString &name);

    RegistryRoot root() const { return m_rootKind; }
    bool isEmpty() const;

    // The registry editor's text format ("Windows Registry Editor Version 5.00"), UTF-8,
    // CR LF line ends. Strings escape \\ and \" as the editor does, and also CR and LF as
    // \r and \n, so that every string survives the trip.
    QByteArray toText() const;
    // Answers false (and leaves this empty) when the text is not a valid hive of this
    // data's root.
    bool parse(const QByteArray &text, QString *error = nullptr);
    // Takes every line that can be understood and lists the others (a value below a key
    // line that cannot be read has no key and is listed too). Empty `dropped`: the text
    // was whole.
    void parseKeepingWhatParses(const QByteArray &text, QList<RegistryLineError> &dropped);

    // "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT".
    static QString rootName(RegistryRoot root);

private:
    const RegistryNode *find(const QString &path) const;
    RegistryNode *find(const QString &path);
    std::unique_ptr<RegistryNode> m_root;
    RegistryRoot m_rootKind = RegistryRoot::CurrentUser;
};

// A hive file shared between processes. Every change locks the file, reads it fresh,
// applies the change and replaces the file atomically, so concurrent writers lose nothing
// and a crash never leaves a torn file. A damaged file costs only its damaged lines: it is
// copied aside as it was, and the lines that parse are kept and written back.
class RegistryHive {
public:
    explicit RegistryHive(QString filePath, RegistryRoot root = RegistryRoot::CurrentUser);

    QString filePath() const { return m_filePath; }

    RegistryRoot root() const { return m_root; }

    // The hive as it is now on disk (empty when missing or unreadable).
    RegistryData read() const;
    // Like read(), but no answer when the file exists and cannot be read. A damaged file
    // is mended (see above) and `damage` tells what it lost.
    std::optional<RegistryData> readChecked(QString *error = nullptr, RegistryDamage *damage = nullptr) const;
    // Applies a change in one locked transaction; false (with the reason) when the file
    // cannot be written.
    bool modify(const std::function<void(RegistryData &)> &change, QString *error = nullptr);

    // The hive file for a root: $XDG_CONFIG_HOME/Korvena/<root name>.reg, for example
    // "HKEY_CURRENT_USER.reg".
    static QString defaultPath(RegistryRoot root);

    // How long a change waits for other processes' changes to finish.
    static constexpr int LockTimeoutMs = 10000;

private:
    QString lockFilePath() const;
    // Keeps a copy of a damaged file's bytes beside it; false when none could be made.
    bool keepDamagedCopy(const QByteArray &bytes, const QList<RegistryLineError> &dropped,
                         RegistryDamage *damage) const;
    QString m_filePath;
    RegistryRoot m_root;
};

// The process-wide hive of a root, at its default path (re-resolved when the XDG
// variables change, so tests can redirect it).
RegistryHive &registryHive(RegistryRoot root);

} // namespace platform
