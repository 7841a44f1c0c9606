/*
 * Converts a hive tree to and from the registry editor's text form. Writing walks the tree
 * depth-first: a header, then each key as a bracketed full path followed by its values. Strings
 * are quoted with escapes, dwords are eight hex digits and binaries are wrapped hex lists. Reading
 * resets the tree, skips a UTF-8 byte order mark and goes line by line, keeping the current key.
 * Lines it cannot use go to `dropped` with their key and value name, while every other line is
 * still applied. Key lines go through createKey and find, so the path rules of direct edits hold
 * here too.
 */
#include "base/platform/registrytext.h"

#include "base/platform/registrydata.h"

#include <utility>

namespace platform {

namespace {

constexpr QByteArrayView kHeader = "Windows Registry Editor Version 5.00";
constexpr QByteArrayView kEol = "\r\n";

// ---- writing ----

void appendQuoted(QByteArray &out, const QString &text)
{
    out += '"';
    // Escaping works on UTF-8 bytes; multi-byte sequences never contain ASCII bytes, so a
    // backslash or quote byte is always the real character. Other control characters, such as tab,
    // are written raw.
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
            // The width counts from the value line's start. For "@=hex:" (6 columns) each byte
            // adds 3, so the break comes after the 24th byte at 78 columns; continuation lines
            // start at 2 columns and hold 25 bytes.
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
    // The empty name is the key's default value, written "@"; reading turns "@" back into an empty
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
        // Zero-padded lowercase hex, so 255 gives "dword:000000ff", which parseHex reads back
        // within its 8-digit limit.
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
        // Every key below the root is written even without values, so empty keys survive a round
        // trip; an empty hive is just the header and a blank line.
        out += '[';
        out += path.toUtf8();
        out += ']';
        out += kEol;
        for (const auto &[name, value] : node.values)
            appendValue(out, name, value);
        out += kEol;
    }
    // The child's stored spelling builds the path, and subkeys follow the map's case-insensitive
    // order, so the same tree always gives the same text.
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
        // Only LF splits lines; a CR inside a line stays in it, and a final line without LF is
        // still returned.
        qsizetype end = m_text.indexOf('\n', m_pos);
        if (end < 0)
            end = m_text.size();
        line = m_text.sliced(m_pos, end - m_pos);
        if (line.endsWith('\r'))
            line.chop(1);
        // Stepping past the LF means a text ending in LF yields no extra empty line.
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
    // The fast path scans for the closing quote and gives up at the first backslash; the slow path
    // then starts over from `start` and decodes escapes byte by byte.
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
            // Only the four escapes the writer produces are accepted; "\t", for example, fails the
            // whole string.
            default: return false;
            }
        } else {
            bytes += c;
        }
    }
    // No closing quote on the line, so the string is unterminated.
    return false;
}

// The value of one to `maxDigits` hex digits, as a dword's or a hex list item's.
bool parseHex(QByteArrayView digits, qsizetype maxDigits, quint32 &out)
{
    // The digit limit keeps the value within 32 bits: 8 digits for a dword, 2 for a byte. Empty
    // input, such as a bare "dword:", fails.
    if (digits.isEmpty() || digits.size() > maxDigits)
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
    // An empty list is an empty binary value, which matches what appendHex writes for no bytes.
    if (list.isEmpty())
        return true;
    out.reserve(list.size() / 3 + 1);
    qsizetype start = 0;
    for (;;) {
        qsizetype comma = list.indexOf(',', start);
        // Items are trimmed, so "00, ff" reads; an empty item from a doubled or trailing comma
        // fails.
        const QByteArrayView item = list.sliced(start, (comma < 0 ? list.size() : comma) - start).trimmed();
        quint32 byte = 0;
        if (!parseHex(item, 2, byte))
            return false;
        out += char(byte);
        if (comma < 0)
            return true;
        start = comma + 1;
    }
}

} // namespace

QByteArray RegistryText::write(const RegistryData &data)
{
    QByteArray out;
    out.reserve(4096);
    out += kHeader;
    out += kEol;
    out += kEol;
    appendNode(out, *data.m_root, RegistryData::rootName(data.m_rootKind), true);
    return out;
}

void RegistryText::read(QByteArrayView text, RegistryData &target, QList<RegistryLineError> &dropped)
{
    // The tree is rebuilt from scratch; the root kind is kept, and it decides which root name key
    // lines must start with.
    target.m_root = std::make_unique<RegistryNode>();
    dropped.clear();
    QByteArrayView rest(text);
    // A UTF-8 byte order mark is skipped so the header still compares equal.
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    LineReader lines(rest);

    const QString rootPrefix = RegistryData::rootName(target.m_rootKind);
    RegistryNode *current = nullptr;
    QString currentKey;
    QByteArrayView line;
    const auto drop = [&](const QString &reason, const QString &valueName = QString()) {
        // The key is recorded only while a key line is in force; after a failed key line it is
        // empty.
        dropped.append({lines.number(), QString::fromUtf8(line), reason, current ? currentKey : QString(), valueName});
        // A dropped hex list takes its continuation lines with it.
        QByteArrayView more = line.trimmed();
        // Continuation lines of a dropped line are consumed here, so they are not reported again
        // as separate bad lines; only the first line is listed.
        while (more.endsWith('\\') && lines.next(more))
            more = more.trimmed();
    };

    bool empty = true;
    while (lines.next(line)) {
        const int lineNumber = lines.number();
        const QByteArrayView trimmed = line.trimmed();
        // Only the very first line is checked as the header, whatever it holds; a blank or comment
        // first line is dropped with this reason.
        if (std::exchange(empty, false)) {
            if (trimmed == kHeader)
                continue;
            // Keys and values of a hive that lost its header line are still taken.
            if (!trimmed.startsWith('[') && !trimmed.startsWith('"') && !trimmed.startsWith('@')) {
                drop(QStringLiteral("not the registry file's header"));
                continue;
            }
            // A headerless file that starts with a key or value is read on, but this entry still
            // makes parse report failure, so a hive read mends the file with a header.
            dropped.append({1, QString(), QStringLiteral("the header line is missing"), QString(), QString()});
        }
        if (trimmed.isEmpty() || trimmed.startsWith(';'))
            continue;

        if (trimmed.startsWith('[')) {
            current = nullptr; // values below a key line that cannot be read have no key
            if (!trimmed.endsWith(']') || trimmed.size() < 2) {
                drop(QStringLiteral("unterminated key"));
                continue;
            }
            // Empty parts are skipped, so "[HKEY_CURRENT_USER\\Software\]" is the same key as
            // "[HKEY_CURRENT_USER\Software]".
            QStringList parts = QString::fromUtf8(trimmed.sliced(1, trimmed.size() - 2)).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
            // The root name compares case-insensitively; a key of the other root, such as
            // HKEY_CLASSES_ROOT in the current user's hive, is dropped along with all its values.
            if (parts.isEmpty() || parts.first().compare(rootPrefix, Qt::CaseInsensitive) != 0) {
                drop(QStringLiteral("key outside this hive's root"));
                continue;
            }
            parts.removeFirst();
            const QString relative = parts.join(QLatin1Char('\\'));
            // A bare root line leaves `relative` empty; createKey then does nothing and find
            // returns the root, so its values land on the root itself.
            target.createKey(relative);
            current = target.find(relative);
            // createKey refuses control characters, so find fails; `current` stays null, no key is
            // recorded, and the values below are dropped as outside a key.
            if (!current)
                drop(QStringLiteral("invalid key name"));
            currentKey = relative;
            continue;
        }

        QString name;
        qsizetype pos = 0;
        if (trimmed.startsWith('@')) {
            pos = 1;
        } else if (!trimmed.startsWith('"') || !readQuoted(trimmed, pos, name)) {
            drop(QStringLiteral("not a value line"));
            continue;
        }
        if (!current) {
            drop(QStringLiteral("value outside a key"), name);
            continue;
        }
        // The '=' must follow the name directly, so "a" = "b" with spaces is dropped as missing
        // '='.
        if (pos >= trimmed.size() || trimmed[pos] != '=') {
            drop(QStringLiteral("missing '='"), name);
            continue;
        }
        const QByteArrayView data = trimmed.sliced(pos + 1);

        RegistryValue value;
        if (data.startsWith('"')) {
            qsizetype end = 0;
            QString s;
            // The string must end exactly at its closing quote; anything after it, such as a
            // trailing comment, fails the line.
            if (!readQuoted(data, end, s) || end != data.size()) {
                drop(QStringLiteral("invalid string"), name);
                continue;
            }
            value = RegistryValue::fromString(s);
        } else if (data.startsWith("dword:")) {
            quint32 v = 0;
            if (!parseHex(data.sliced(6), 8, v)) {
                drop(QStringLiteral("invalid dword"), name);
                continue;
            }
            value = RegistryValue::fromDword(v);
        } else if (data.startsWith("hex:")) {
            QByteArrayView list = data.sliced(4);
            QByteArray joined;
            // A trailing backslash continues the list on the next line.
            bool terminated = true;
            if (list.endsWith('\\')) {
                joined = list.toByteArray();
                while (terminated && joined.endsWith('\\')) {
                    joined.chop(1);
                    QByteArrayView more;
                    // Continuation lines are pulled from the same reader, so they are counted but
                    // never seen by the main loop; running out of lines leaves the list
                    // unterminated.
                    terminated = lines.next(more);
                    joined += more.trimmed();
                }
                list = joined;
            }
            QByteArray bytes;
            if (!terminated || !parseHexBytes(list, bytes)) {
                // The error is reported at the value's first line; the drop helper is not used
                // because the continuation lines were already consumed above.
                dropped.append({lineNumber, QString::fromUtf8(line),
                                QString::fromLatin1(terminated ? "invalid hex list" : "unterminated hex list"), currentKey, name});
                continue;
            }
            value = RegistryValue::fromBinary(bytes);
        } else {
            drop(QStringLiteral("unsupported value type"), name);
            continue;
        }
        // A repeated name, in any case, overwrites the earlier value and keeps the earlier
        // spelling; repeated key sections merge into one key.
        current->values.insert_or_assign(name, std::move(value));
    }
    // No line at all, as in a zero-byte file or one holding only a byte order mark, is reported as
    // a dropped line so that parse fails.
    if (empty)
        dropped.append({1, QString(), QStringLiteral("the file is empty"), QString(), QString()});
}

} // namespace platform
