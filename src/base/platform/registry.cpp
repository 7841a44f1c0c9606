#include "platform/registry.h"

#include "platform/atomicfile.h"
#include "platform/filelock.h"
#include "platform/userfolders.h"

#include <QByteArrayView>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace platform {

namespace {

constexpr QByteArrayView kHeader = "Windows Registry Editor Version 5.00";
constexpr QByteArrayView kEol = "\r\n";

QStringList splitPath(const QString &path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// Key names are written bare inside "[...]", so they cannot carry line breaks or other
// control characters (Windows does not allow them either).
bool isValidKeyName(const QString &name)
{
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

bool isValidKeyPath(const QStringList &parts)
{
    for (const QString &part : parts) {
        if (!isValidKeyName(part)) {
            qWarning("Registry key name %s holds control characters; ignored", qPrintable(part));
            return false;
        }
    }
    return true;
}

std::unique_ptr<RegistryNode> cloneNode(const RegistryNode &node)
{
    auto copy = std::make_unique<RegistryNode>();
    copy->name = node.name;
    copy->values = node.values;
    for (const auto &[name, child] : node.subkeys)
        copy->subkeys.emplace(name, cloneNode(*child));
    return copy;
}

// ---- writing ----

void appendQuoted(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    out += '"';
}

void appendHex(QByteArray &out, qsizetype lineStart, const QByteArray &bytes)
{
    static const char digits[] = "0123456789abcdef";
    out += "hex:";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
        if (i + 1 < bytes.size()) {
            out += ',';
            // Wrapped like the registry editor does: about 80 columns, continuation indented.
            if (out.size() - lineStart >= 76) {
                out += '\\';
                out += kEol;
                lineStart = out.size();
                out += "  ";
            }
        }
    }
}

void appendValue(QByteArray &out, const QString &name, const RegistryValue &value)
{
    const qsizetype lineStart = out.size();
    if (name.isEmpty())
        out += '@';
    else
        appendQuoted(out, name);
    out += '=';
    switch (value.type) {
    case RegistryType::String:
        appendQuoted(out, value.string);
        break;
    case RegistryType::Dword:
        out += "dword:" + QByteArray::number(value.dword, 16).rightJustified(8, '0');
        break;
    case RegistryType::Binary:
        appendHex(out, lineStart, value.binary);
        break;
    }
    out += kEol;
}

void appendNode(QByteArray &out, const RegistryNode &node, const QString &path, bool isRoot)
{
    // The root itself only appears when values hang directly below it.
    if (!isRoot || !node.values.empty()) {
        out += '[';
        out += path.toUtf8();
        out += ']';
        out += kEol;
        for (const auto &[name, value] : node.values)
            appendValue(out, name, value);
        out += kEol;
    }
    for (const auto &[name, child] : node.subkeys)
        appendNode(out, *child, path + QLatin1Char('\\') + child->name, false);
}

// ---- reading ----

// Walks the text line by line; CR LF and LF both end a line.
class LineReader {
public:
    explicit LineReader(QByteArrayView text) : m_text(text) {}

    bool next(QByteArrayView &line)
    {
        if (m_pos >= m_text.size())
            return false;
        qsizetype end = m_text.indexOf('\n', m_pos);
        if (end < 0)
            end = m_text.size();
        line = m_text.sliced(m_pos, end - m_pos);
        if (line.endsWith('\r'))
            line.chop(1);
        m_pos = end + 1;
        ++m_number;
        return true;
    }
    int number() const { return m_number; }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
    int m_number = 0;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted string starting at line[pos] == '"'; pos ends after the closing quote.
bool readQuoted(QByteArrayView line, qsizetype &pos, QString &out)
{
    const qsizetype start = pos + 1;
    // Most strings hold no escapes and are taken in one piece.
    for (qsizetype i = start; i < line.size(); ++i) {
        if (line[i] == '"') {
            out = QString::fromUtf8(line.sliced(start, i - start));
            pos = i + 1;
            return true;
        }
        if (line[i] == '\\')
            break;
    }
    QByteArray bytes;
    bytes.reserve(line.size() - start);
    for (pos = start; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            out = QString::fromUtf8(bytes);
            return true;
        }
        if (c == '\\') {
            if (++pos >= line.size())
                return false;
            switch (line[pos]) {
            case '\\': bytes += '\\'; break;
            case '"': bytes += '"'; break;
            case 'r': bytes += '\r'; break;
            case 'n': bytes += '\n'; break;
            default: return false;
            }
        } else {
            bytes += c;
        }
    }
    return false;
}

bool parseDword(QByteArrayView digits, quint32 &out)
{
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    quint32 v = 0;
    for (char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return false;
        v = (v << 4) | quint32(d);
    }
    out = v;
    return true;
}

bool parseHexBytes(QByteArrayView list, QByteArray &out)
{
    out.clear();
    list = list.trimmed();
    if (list.isEmpty())
        return true;
    out.reserve(list.size() / 3 + 1);
    qsizetype start = 0;
    for (;;) {
        qsizetype comma = list.indexOf(',', start);
        const QByteArrayView item = list.sliced(start, (comma < 0 ? list.size() : comma) - start).trimmed();
        if (item.isEmpty() || item.size() > 2)
            return false;
        int byte = 0;
        for (char c : item) {
            const int d = hexDigit(c);
            if (d < 0)
                return false;
            byte = byte * 16 + d;
        }
        out += char(byte);
        if (comma < 0)
            return true;
        start = comma + 1;
    }
}

} // namespace

// ---- RegistryValue ----

RegistryValue RegistryValue::fromDword(quint32 v)
{
    RegistryValue r;
    r.type = RegistryType::Dword;
    r.dword = v;
    return r;
}

RegistryValue RegistryValue::fromString(const QString &v)
{
    RegistryValue r;
    r.type = RegistryType::String;
    r.string = v;
    return r;
}

RegistryValue RegistryValue::fromBinary(const QByteArray &v)
{
    RegistryValue r;
    r.type = RegistryType::Binary;
    r.binary = v;
    return r;
}

bool RegistryValue::operator==(const RegistryValue &other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case RegistryType::Dword: return dword == other.dword;
    case RegistryType::String: return string == other.string;
    case RegistryType::Binary: return binary == other.binary;
    }
    return false;
}

// ---- RegistryData ----

RegistryData::RegistryData() : m_root(std::make_unique<RegistryNode>()) {}

RegistryData::RegistryData(RegistryRoot root) : m_root(std::make_unique<RegistryNode>()), m_rootKind(root) {}

RegistryData::RegistryData(const RegistryData &other) : m_root(cloneNode(*other.m_root)), m_rootKind(other.m_rootKind) {}

RegistryData &RegistryData::operator=(const RegistryData &other)
{
    if (this != &other) {
        m_root = cloneNode(*other.m_root);
        m_rootKind = other.m_rootKind;
    }
    return *this;
}

RegistryData::RegistryData(RegistryData &&other)
    : m_root(std::exchange(other.m_root, std::make_unique<RegistryNode>())), m_rootKind(other.m_rootKind)
{
}

RegistryData &RegistryData::operator=(RegistryData &&other)
{
    if (this != &other) {
        m_root = std::exchange(other.m_root, std::make_unique<RegistryNode>());
        m_rootKind = other.m_rootKind;
    }
    return *this;
}

QString RegistryData::rootName(RegistryRoot root)
{
    return root == RegistryRoot::ClassesRoot ? QStringLiteral("HKEY_CLASSES_ROOT") : QStringLiteral("HKEY_CURRENT_USER");
}

bool RegistryData::isEmpty() const
{
    return m_root->values.empty() && m_root->subkeys.empty();
}

const RegistryNode *RegistryData::find(const QString &path) const
{
    const RegistryNode *node = m_root.get();
    for (const QString &part : splitPath(path)) {
        const auto it = node->subkeys.find(part);
        if (it == node->subkeys.end())
            return nullptr;
        node = it->second.get();
    }
    return node;
}

RegistryNode *RegistryData::find(const QString &path)
{
    return const_cast<RegistryNode *>(std::as_const(*this).find(path));
}

bool RegistryData::keyExists(const QString &path) const
{
    return find(path) != nullptr;
}

void RegistryData::createKey(const QString &path)
{
    const QStringList parts = splitPath(path);
    if (!isValidKeyPath(parts))
        return;
    RegistryNode *node = m_root.get();
    for (const QString &part : parts) {
        auto &child = node->subkeys[part];
        if (!child) {
            child = std::make_unique<RegistryNode>();
            child->name = part;
        }
        node = child.get();
    }
}

bool RegistryData::deleteKey(const QString &path)
{
    QStringList parts = splitPath(path);
    if (parts.isEmpty())
        return false; // the root itself cannot go
    const QString last = parts.takeLast();
    RegistryNode *parent = find(parts.join(QLatin1Char('\\')));
    return parent && parent->subkeys.erase(last) > 0;
}

QStringList RegistryData::subkeyNames(const QString &path) const
{
    QStringList names;
    if (const RegistryNode *node = find(path)) {
        for (const auto &[key, child] : node->subkeys)
            names << child->name;
    }
    return names;
}

QStringList RegistryData::valueNames(const QString &path) const
{
    QStringList names;
    if (const RegistryNode *node = find(path)) {
        for (const auto &[name, value] : node->values)
            names << name;
    }
    return names;
}

std::optional<RegistryValue> RegistryData::value(const QString &path, const QString &name) const
{
    const RegistryNode *node = find(path);
    if (!node)
        return std::nullopt;
    const auto it = node->values.find(name);
    if (it == node->values.end())
        return std::nullopt;
    return it->second;
}

void RegistryData::setValue(const QString &path, const QString &name, const RegistryValue &value)
{
    createKey(path);
    if (RegistryNode *node = find(path))
        node->values.insert_or_assign(name, value); // an existing entry keeps its first spelling
}

bool RegistryData::deleteValue(const QString &path, const QString &name)
{
    RegistryNode *node = find(path);
    return node && node->values.erase(name) > 0;
}

QByteArray RegistryData::toText() const
{
    QByteArray out;
    out.reserve(4096);
    out += kHeader;
    out += kEol;
    out += kEol;
    appendNode(out, *m_root, rootName(m_rootKind), true);
    return out;
}

bool RegistryData::parse(const QByteArray &text, QString *error)
{
    m_root = std::make_unique<RegistryNode>();
    QByteArrayView rest(text);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    LineReader lines(rest);

    const auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(lines.number()).arg(QLatin1String(what));
        m_root = std::make_unique<RegistryNode>();
        return false;
    };

    QByteArrayView line;
    if (!lines.next(line) || line.trimmed() != kHeader)
        return fail("not a registry file");

    const QString rootPrefix = rootName(m_rootKind);
    RegistryNode *current = nullptr;
    while (lines.next(line)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;

        if (line.startsWith('[')) {
            if (!line.endsWith(']') || line.size() < 2)
                return fail("unterminated key");
            const QString path = QString::fromUtf8(line.sliced(1, line.size() - 2));
            QStringList parts = splitPath(path);
            if (parts.isEmpty() || parts.first().compare(rootPrefix, Qt::CaseInsensitive) != 0)
                return fail("key outside this hive's root");
            parts.removeFirst();
            const QString relative = parts.join(QLatin1Char('\\'));
            createKey(relative);
            current = find(relative);
            if (!current)
                return fail("invalid key name");
            continue;
        }

        if (!current)
            return fail("value outside a key");
        QString name;
        qsizetype pos = 0;
        if (line.startsWith('@')) {
            pos = 1;
        } else if (!line.startsWith('"') || !readQuoted(line, pos, name)) {
            return fail("invalid value name");
        }
        if (pos >= line.size() || line[pos] != '=')
            return fail("missing '='");
        const QByteArrayView data = line.sliced(pos + 1);

        RegistryValue value;
        if (data.startsWith('"')) {
            qsizetype end = 0;
            QString s;
            if (!readQuoted(data, end, s) || end != data.size())
                return fail("invalid string");
            value = RegistryValue::fromString(s);
        } else if (data.startsWith("dword:")) {
            quint32 v = 0;
            if (!parseDword(data.sliced(6), v))
                return fail("invalid dword");
            value = RegistryValue::fromDword(v);
        } else if (data.startsWith("hex:")) {
            QByteArrayView list = data.sliced(4);
            QByteArray joined;
            // A trailing backslash continues the list on the next line.
            if (list.endsWith('\\')) {
                joined = list.toByteArray();
                while (joined.endsWith('\\')) {
                    joined.chop(1);
                    QByteArrayView more;
                    if (!lines.next(more))
                        return fail("unterminated hex list");
                    joined += more.trimmed();
                }
                list = joined;
            }
            QByteArray bytes;
            if (!parseHexBytes(list, bytes))
                return fail("invalid hex list");
            value = RegistryValue::fromBinary(bytes);
        } else {
            return fail("unsupported value type");
        }
        current->values.insert_or_assign(name, std::move(value));
    }
    return true;
}

// ---- RegistryHive ----

RegistryHive::RegistryHive(QString filePath, RegistryRoot root) : m_filePath(std::move(filePath)), m_root(root) {}

QString RegistryHive::lockFilePath() const
{
    return m_filePath + QLatin1String(".lock");
}

QString RegistryHive::defaultPath(RegistryRoot root)
{
    return UserFolders::config() + QLatin1Char('/') + RegistryData::rootName(root) + QLatin1String(".reg");
}

RegistryData RegistryHive::read() const
{
    std::optional<RegistryData> data = readChecked();
    return data ? std::move(*data) : RegistryData(m_root);
}

std::optional<RegistryData> RegistryHive::readChecked(QString *error) const
{
    RegistryData data(m_root);
    QByteArray bytes;
    {
        // Writers replace the file by rename, so the lock only keeps us from racing a
        // writer that is about to put a damaged file aside; reading goes on without it.
        FileLock lock;
        if (QFileInfo(m_filePath).absoluteDir().exists())
            lock.lock(lockFilePath(), FileLock::Mode::Shared, LockTimeoutMs);
        const FileReadResult result = readWholeFile(m_filePath, bytes, error);
        if (result == FileReadResult::Missing)
            return data;
        if (result == FileReadResult::Failed)
            return std::nullopt;
        if (data.parse(bytes))
            return data;
    }

    // Damaged: look again under the exclusive lock, and put it aside if it still is.
    FileLock lock;
    if (!lock.lock(lockFilePath(), FileLock::Mode::Exclusive, LockTimeoutMs, error))
        return RegistryData(m_root);
    QString reason;
    const FileReadResult result = readWholeFile(m_filePath, bytes, error);
    if (result == FileReadResult::Failed)
        return std::nullopt;
    if (result == FileReadResult::Read && !data.parse(bytes, &reason)) {
        const QString aside = moveAsideAsCorrupt(m_filePath);
        qWarning("Registry file %s cannot be read (%s); kept as %s, starting empty",
                 qPrintable(m_filePath), qPrintable(reason), qPrintable(aside));
        return RegistryData(m_root);
    }
    return data;
}

bool RegistryHive::modify(const std::function<void(RegistryData &)> &change, QString *error)
{
    if (!UserFolders::makePrivatePath(QFileInfo(m_filePath).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder of %1").arg(m_filePath);
        return false;
    }
    FileLock lock;
    if (!lock.lock(lockFilePath(), FileLock::Mode::Exclusive, LockTimeoutMs, error))
        return false;
    removeStaleTemporaries(m_filePath);

    RegistryData data(m_root);
    QByteArray before;
    switch (readWholeFile(m_filePath, before, error)) {
    case FileReadResult::Failed:
        return false; // never overwrite what we could not read
    case FileReadResult::Missing:
        break;
    case FileReadResult::Read: {
        QString reason;
        if (!data.parse(before, &reason)) {
            const QString aside = moveAsideAsCorrupt(m_filePath);
            if (aside.isEmpty()) {
                if (error)
                    *error = QStringLiteral("%1 is damaged and cannot be put aside").arg(m_filePath);
                return false;
            }
            qWarning("Registry file %s cannot be read (%s); kept as %s, starting empty",
                     qPrintable(m_filePath), qPrintable(reason), qPrintable(aside));
            before.clear();
        }
        break;
    }
    }

    change(data);
    const QByteArray after = data.toText();
    if (after == before)
        return true;
    return writeFileAtomically(m_filePath, after, error);
}

RegistryHive &registryHive(RegistryRoot root)
{
    // Hives are kept for the whole process, one per path, so references stay valid when
    // the XDG variables point elsewhere later.
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<RegistryHive>> hives;
    const QString path = RegistryHive::defaultPath(root);
    QMutexLocker locker(&mutex);
    auto &hive = hives[path];
    if (!hive)
        hive = std::make_unique<RegistryHive>(path, root);
    return *hive;
}

} // namespace platform
