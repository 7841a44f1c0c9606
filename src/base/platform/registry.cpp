/*
 * Keeps a registry hive as a tree of RegistryNode objects inside RegistryData, and reads and
 * writes it in the registry editor's text form: a header line, "[ROOT\key]" lines, and
 * quoted-string, dword: and hex: values. RegistryHive ties a tree to a file. readChecked parses it
 * under a shared lock; when lines are damaged it rereads under an exclusive lock, copies the file
 * aside and rewrites what parsed. modify reads, applies a change and writes atomically under the
 * exclusive lock. registryHive hands out one hive per default path for the whole process.
 */
#include "base/platform/registry.h"

#include "base/platform/atomicfile.h"
#include "base/platform/filelock.h"
#include "base/platform/userfolders.h"

#include <QByteArrayView>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace platform {

namespace {

// Written first by toText; the parser accepts it, after trimming, only as the very first line.
constexpr QByteArrayView kHeader = "Windows Registry Editor Version 5.00";
constexpr QByteArrayView kEol = "\r\n";

QStringList splitPath(const QString &path)
{
    // Empty parts are skipped, so "a\\b\" names the same key as "a\b", and "" or "\" name the
    // root.
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// Key names are written bare inside "[...]", so they cannot carry line breaks or other
// control characters (Windows does not allow them either).
bool isValidKeyName(const QString &name)
{
    // Any character below 0x20, tab, CR and LF included, rejects the name.
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

bool isValidKeyPath(const QStringList &parts)
{
    // One bad part rejects the whole path with a single warning naming it, so createKey creates
    // none of its keys.
    for (const QString &part : parts) {
        if (!isValidKeyName(part)) {
            qWarning("Registry key name %s holds control characters; ignored", qPrintable(part));
            return false;
        }
    }
    return true;
}

// Deep copy by recursion over the subkeys, because children are owned by unique_ptr; the copy
// constructor and copy assignment rely on it. Recursion depth equals key depth.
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
    // Escaping works on the UTF-8 bytes: only backslash, quote, CR and LF are escaped, so a"b
    // becomes "a\"b". Other control bytes go out raw.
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

// lineStart is where the whole value line began, so the 76-column test counts the name and "hex:"
// too. Each byte becomes two lowercase digits with commas between, so {0x0A, 0xFF} gives
// "hex:0a,ff".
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
    // Taken before the name is written, so hex wrapping measures the full line.
    const qsizetype lineStart = out.size();
    // An empty name is the key's default value, written as @; the parser maps @ back to an empty
    // name.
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
        // Always eight lowercase digits, zero padded: 255 gives "dword:000000ff".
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

    // Answers each line without its LF and a CR right before it. A final line without LF is
    // answered too, but text ending in LF yields no empty extra line. m_number then holds the
    // 1-based number of the line just answered.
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
    // Anything that is not a hex digit in either case answers -1, which every caller treats as a
    // parse failure.
    return -1;
}

// Reads a quoted string starting at line[pos] == '"'; pos ends after the closing quote.
bool readQuoted(QByteArrayView line, qsizetype &pos, QString &out)
{
    // Fast path: when the closing quote comes before any backslash, the bytes are decoded in one
    // slice. Otherwise the loop below restarts at start and unescapes.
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
    // Accepts only \\, \", \r and \n. Another escape, a backslash at the line's end or a missing
    // closing quote fails.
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
    // One to eight digits, so the value cannot overflow 32 bits: "ff" gives 255, while "" or nine
    // digits fail. No sign, prefix or blank is allowed.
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

// Items between commas are trimmed and need one or two hex digits, so "0a, f" gives {0x0a, 0x0f}.
// An empty item, as after a trailing comma in "0a,", fails, but a list that is empty after
// trimming gives zero bytes and succeeds.
bool parseHexBytes(QByteArrayView list, QByteArray &out)
{
    out.clear();
    list = list.trimmed();
    if (list.isEmpty())
        return true;
    // Sized for the usual "xx," of three characters per byte.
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
    // Only the member that belongs to the type is compared; the other members are ignored.
    if (type != other.type)
        return false;
    switch (type) {
    case RegistryType::Dword: return dword == other.dword;
    case RegistryType::String: return string == other.string;
    case RegistryType::Binary: return binary == other.binary;
    }
    // Reached only for a type value outside the enumeration.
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

// The source gets a fresh empty root, so m_root is never null, even in a moved-from object, which
// stays usable.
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
    // Any root other than ClassesRoot gives HKEY_CURRENT_USER.
    return root == RegistryRoot::ClassesRoot ? QStringLiteral("HKEY_CLASSES_ROOT") : QStringLiteral("HKEY_CURRENT_USER");
}

bool RegistryData::isEmpty() const
{
    // A single empty subkey already makes the tree non-empty.
    return m_root->values.empty() && m_root->subkeys.empty();
}

const RegistryNode *RegistryData::find(const QString &path) const
{
    // Walks one subkey per path part; an empty path answers the root itself, and any missing part
    // answers null.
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

// Existing keys on the path are kept; missing ones are created with the spelling given here.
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

// Removes the key with its whole subtree. Fails for the root path, for a missing parent and for a
// missing key.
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
    // Names come in the map's order, each in its stored spelling.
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
    // When createKey refused the path, find answers null and nothing is set.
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
    // Header, one blank line, then the key blocks.
    out += kHeader;
    out += kEol;
    out += kEol;
    appendNode(out, *m_root, rootName(m_rootKind), true);
    return out;
}

// All or nothing: any dropped line gives false, with the first dropped line's number and reason,
// and leaves an empty tree. A missing header alone counts as dropped.
bool RegistryData::parse(const QByteArray &text, QString *error)
{
    QList<RegistryLineError> dropped;
    parseKeepingWhatParses(text, dropped);
    if (dropped.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("line %1: %2").arg(dropped.first().line).arg(dropped.first().reason);
    m_root = std::make_unique<RegistryNode>();
    return false;
}

// Reads every line it can and records each one it cannot, with its number, text, reason, key and
// value name. The tree always starts empty.
void RegistryData::parseKeepingWhatParses(const QByteArray &text, QList<RegistryLineError> &dropped)
{
    m_root = std::make_unique<RegistryNode>();
    dropped.clear();
    QByteArrayView rest(text);
    // The three leading bytes tested here are skipped before lines are counted.
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    LineReader lines(rest);

    const QString rootPrefix = rootName(m_rootKind);
    RegistryNode *current = nullptr;
    QString currentKey;
    QByteArrayView line;
    // The key is reported only while a key line was read well. lines.number() is taken before the
    // continuation lines are skipped, so it names the dropped line itself.
    const auto drop = [&](const QString &reason, const QString &valueName = QString()) {
        dropped.append({lines.number(), QString::fromUtf8(line), reason, current ? currentKey : QString(), valueName});
        // A dropped hex list takes its continuation lines with it.
        QByteArrayView more = line.trimmed();
        while (more.endsWith('\\') && lines.next(more))
            more = more.trimmed();
    };

    bool empty = true;
    while (lines.next(line)) {
        const int lineNumber = lines.number();
        const QByteArrayView trimmed = line.trimmed();
        if (std::exchange(empty, false)) {
            if (trimmed == kHeader)
                continue;
            // Keys and values of a hive that lost its header line are still taken.
            if (!trimmed.startsWith('[') && !trimmed.startsWith('"') && !trimmed.startsWith('@')) {
                drop(QStringLiteral("not the registry file's header"));
                continue;
            }
            dropped.append({1, QString(), QStringLiteral("the header line is missing"), QString(), QString()});
        }
        if (trimmed.isEmpty() || trimmed.startsWith(';'))
            continue;

        if (trimmed.startsWith('[')) {
            // Reset before any check, so values below a bad key line are dropped as "value outside
            // a key" instead of landing in the previous key.
            current = nullptr; // values below a key line that cannot be read have no key
            if (!trimmed.endsWith(']') || trimmed.size() < 2) {
                drop(QStringLiteral("unterminated key"));
                continue;
            }
            QStringList parts = splitPath(QString::fromUtf8(trimmed.sliced(1, trimmed.size() - 2)));
            // The first part must name this hive's root, compared without regard to case.
            // "[HKEY_CURRENT_USER\Software\X]" gives "Software\X", and a bare
            // "[HKEY_CURRENT_USER]" gives the root itself.
            if (parts.isEmpty() || parts.first().compare(rootPrefix, Qt::CaseInsensitive) != 0) {
                drop(QStringLiteral("key outside this hive's root"));
                continue;
            }
            parts.removeFirst();
            const QString relative = parts.join(QLatin1Char('\\'));
            createKey(relative);
            current = find(relative);
            // Null only when createKey refused a name holding control characters.
            if (!current)
                drop(QStringLiteral("invalid key name"));
            currentKey = relative;
            continue;
        }

        QString name;
        qsizetype pos = 0;
        if (trimmed.startsWith('@')) {
            // The name stays empty and pos points at the '=' after the @.
            pos = 1;
        } else if (!trimmed.startsWith('"') || !readQuoted(trimmed, pos, name)) {
            drop(QStringLiteral("not a value line"));
            continue;
        }
        if (!current) {
            drop(QStringLiteral("value outside a key"), name);
            continue;
        }
        // The line is already trimmed, but blanks around '=' are not allowed: "\"a\" = 1" fails
        // here.
        if (pos >= trimmed.size() || trimmed[pos] != '=') {
            drop(QStringLiteral("missing '='"), name);
            continue;
        }
        const QByteArrayView data = trimmed.sliced(pos + 1);

        RegistryValue value;
        if (data.startsWith('"')) {
            qsizetype end = 0;
            QString s;
            // The closing quote must end the line; any text after it makes the string invalid.
            if (!readQuoted(data, end, s) || end != data.size()) {
                drop(QStringLiteral("invalid string"), name);
                continue;
            }
            value = RegistryValue::fromString(s);
        } else if (data.startsWith("dword:")) {
            quint32 v = 0;
            // No blank may follow "dword:", since the digits are not trimmed.
            if (!parseDword(data.sliced(6), v)) {
                drop(QStringLiteral("invalid dword"), name);
                continue;
            }
            value = RegistryValue::fromDword(v);
        } else if (data.startsWith("hex:")) {
            QByteArrayView list = data.sliced(4);
            QByteArray joined;
            // A trailing backslash continues the list on the next line.
            bool terminated = true;
            // Each continuation line is trimmed and appended once its predecessor's backslash is
            // cut, so "hex:01,02,\" followed by "  03" gives "01,02,03". Running out of lines
            // leaves terminated false.
            if (list.endsWith('\\')) {
                joined = list.toByteArray();
                while (terminated && joined.endsWith('\\')) {
                    joined.chop(1);
                    QByteArrayView more;
                    terminated = lines.next(more);
                    joined += more.trimmed();
                }
                list = joined;
            }
            QByteArray bytes;
            if (!terminated || !parseHexBytes(list, bytes)) {
                // Recorded directly rather than through drop, since the continuation lines are
                // already consumed and lineNumber must name the first line.
                dropped.append({lineNumber, QString::fromUtf8(line),
                                QString::fromLatin1(terminated ? "invalid hex list" : "unterminated hex list"), currentKey, name});
                continue;
            }
            value = RegistryValue::fromBinary(bytes);
        } else {
            drop(QStringLiteral("unsupported value type"), name);
            continue;
        }
        // A repeated value name keeps the last value read.
        current->values.insert_or_assign(name, std::move(value));
    }
    // Still true only when the text held no line at all.
    if (empty)
        dropped.append({1, QString(), QStringLiteral("the file is empty"), QString(), QString()});
}

// ---- RegistryHive ----

RegistryHive::RegistryHive(QString filePath, RegistryRoot root) : m_filePath(std::move(filePath)), m_root(root) {}

QString RegistryHive::lockFilePath() const
{
    return m_filePath + QLatin1String(".lock");
}

QString RegistryHive::defaultPath(RegistryRoot root)
{
    // The configuration folder, the root's name and ".reg", such as ".../HKEY_CURRENT_USER.reg".
    return UserFolders::config() + QLatin1Char('/') + RegistryData::rootName(root) + QLatin1String(".reg");
}

RegistryData RegistryHive::read() const
{
    std::optional<RegistryData> data = readChecked();
    // Every failure gives an empty tree of this hive's root; the reason is not kept.
    return data ? std::move(*data) : RegistryData(m_root);
}

std::optional<RegistryData> RegistryHive::readChecked(QString *error, RegistryDamage *damage) const
{
    RegistryData data(m_root);
    QByteArray bytes;
    {
        // Writers replace the file by rename, so the lock only keeps us from racing a
        // writer that is about to mend a damaged file; reading goes on without it.
        FileLock lock;
        // With no folder there is no file either, so no lock is tried. A failed lock is ignored
        // here.
        if (QFileInfo(m_filePath).absoluteDir().exists())
            lock.lock(lockFilePath(), FileLock::Mode::Shared, LockTimeoutMs);
        const FileReadResult result = readWholeFile(m_filePath, bytes, error);
        if (result == FileReadResult::Missing)
            return data;
        if (result == FileReadResult::Failed)
            return std::nullopt;
        // On failure parse has emptied data, while bytes still hold the text for the steps below.
        if (data.parse(bytes))
            return data;
    }

    // Damaged: look again under the exclusive lock, and mend it if it still is.
    QList<RegistryLineError> dropped;
    FileLock lock;
    // Without the exclusive lock nothing is mended. damage gets the dropped lines but no kept
    // copy.
    if (!lock.lock(lockFilePath(), FileLock::Mode::Exclusive, LockTimeoutMs)) {
        // Cannot mend now: what parses is still the answer.
        data.parseKeepingWhatParses(bytes, dropped);
        if (damage)
            damage->droppedLines = dropped;
        return data;
    }
    // Read again, since another writer may have mended or replaced the file between the two locks.
    switch (readWholeFile(m_filePath, bytes, error)) {
    case FileReadResult::Failed: return std::nullopt;
    case FileReadResult::Missing: return RegistryData(m_root);
    case FileReadResult::Read: break;
    }
    data.parseKeepingWhatParses(bytes, dropped);
    // Mends only once the damaged copy is kept: the rewritten file holds only what parsed, so
    // dropped lines survive only in the copy. A write failure is only warned about, and the tree
    // is still answered.
    if (!dropped.isEmpty() && keepDamagedCopy(bytes, dropped, damage)) {
        QString reason;
        if (!writeFileAtomically(m_filePath, data.toText(), &reason))
            qWarning("Registry file %s cannot be mended: %s", qPrintable(m_filePath), qPrintable(reason));
    }
    return data;
}

bool RegistryHive::keepDamagedCopy(const QByteArray &bytes, const QList<RegistryLineError> &dropped,
                                   RegistryDamage *damage) const
{
    QString reason;
    // Answers whether the copy was made. With damage, the lines and the copy's path go to the
    // caller and nothing is logged. Without it, a warning is logged.
    const QString copy = copyAsideAsCorrupt(m_filePath, bytes, &reason);
    if (damage) {
        // The caller tells the user.
        damage->droppedLines = dropped;
        damage->keptCopy = copy;
        return !copy.isEmpty();
    }
    const RegistryLineError &first = dropped.first();
    if (copy.isEmpty()) {
        qWarning("Registry file %s has %lld damaged line(s) (line %d: %s) and cannot be copied aside: %s",
                 qPrintable(m_filePath), qlonglong(dropped.size()), first.line, qPrintable(first.reason),
                 qPrintable(reason));
        return false;
    }
    qWarning("Registry file %s has %lld damaged line(s) (line %d: %s); kept as %s, the other lines stay",
             qPrintable(m_filePath), qlonglong(dropped.size()), first.line, qPrintable(first.reason),
             qPrintable(copy));
    return true;
}

bool RegistryHive::modify(const std::function<void(RegistryData &)> &change, QString *error)
{
    // Order matters: folder, exclusive lock, stale temporaries, read, change, write. The lock
    // spans the whole read-modify-write.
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
        QList<RegistryLineError> dropped;
        data.parseKeepingWhatParses(before, dropped);
        if (!dropped.isEmpty()) {
            if (!keepDamagedCopy(before, dropped, nullptr)) {
                if (error)
                    *error = QStringLiteral("%1 is damaged and cannot be copied aside").arg(m_filePath);
                return false;
            }
            // Cleared so the comparison below cannot match the damaged bytes, and the mended text
            // is always written.
            before.clear();
        }
        break;
    }
    }

    change(data);
    const QByteArray after = data.toText();
    // A missing file with a change that does nothing still differs, because toText always writes
    // the header, so the file is created.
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
    // operator[] inserts an empty pointer first, so each path's hive is made once, under the
    // mutex.
    auto &hive = hives[path];
    if (!hive)
        hive = std::make_unique<RegistryHive>(path, root);
    return *hive;
}

} // namespace platform
