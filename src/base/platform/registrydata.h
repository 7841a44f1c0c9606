#pragma once

#include "base/platform/registrytext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

    // The hive's text form (see RegistryText).
    QByteArray toText() const;
    // Answers false (and leaves this empty) when the text is not a valid hive of this
    // data's root.
    bool parse(const QByteArray &text, QString *error = nullptr);
    // Takes every line that can be understood and lists the others; see RegistryText::read.
    void parseKeepingWhatParses(const QByteArray &text, QList<RegistryLineError> &dropped);

    // "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT".
    static QString rootName(RegistryRoot root);

private:
    // The text form walks and builds the tree directly.
    friend class RegistryText;
    const RegistryNode *find(const QString &path) const;
    RegistryNode *find(const QString &path);
    std::unique_ptr<RegistryNode> m_root;
    RegistryRoot m_rootKind = RegistryRoot::CurrentUser;
};

} // namespace platform
