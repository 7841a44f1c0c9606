#include "rtffields.h"

#include <QBuffer>
#include <QIODevice>
#include <QString>

#include <algorithm>

namespace {

// Field types that take their content from another file, program or address.
const char *const kOutsideFieldTypes[] = {"INCLUDE", "IMPORT", "LINK", "DDE", "DATABASE"};
const char kFileNameType[] = "FILENAME";
// An instruction's type is known from this many characters from its first letter on: the
// longest type looked for.
constexpr qsizetype kTypeLetters = 8;
// Word nests fields a few deep; an instruction nested deeper than this goes whole, so that
// each character is looked at by a bounded number of instructions.
constexpr qsizetype kDeepestFields = 32;
// A control word is at most 32 letters and its number at most 10 digits; what is longer is
// read past, not kept.
constexpr qsizetype kLongestControlWord = 32;
constexpr qsizetype kLongestNumber = 10;
// The deadline is looked at once every this many bytes.
constexpr qint64 kDeadlineStride = 1 << 16;
constexpr qsizetype kReadChunk = 1 << 16;

bool isLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Reads a device forward, with a few bytes of look-ahead, keeping only a chunk in memory.
class ByteReader {
public:
    explicit ByteReader(QIODevice &device) : m_device(device) {}

    // The byte `ahead` places on, or -1 past the end.
    int peek(qsizetype ahead = 0)
    {
        if (m_at + ahead >= m_buffer.size() && !fill(ahead + 1))
            return -1;
        return static_cast<unsigned char>(m_buffer.at(m_at + ahead));
    }

    void skip(qint64 count)
    {
        const qint64 held = m_buffer.size() - m_at;
        if (count <= held) {
            m_at += count;
            return;
        }
        m_offset += m_buffer.size();
        m_buffer.clear();
        m_at = 0;
        m_offset += m_device.skip(count - held);
    }

    qint64 position() const { return m_offset + m_at; }

private:
    bool fill(qsizetype needed)
    {
        m_buffer.remove(0, m_at);
        m_offset += m_at;
        m_at = 0;
        while (m_buffer.size() < needed) {
            const QByteArray more = m_device.read(kReadChunk);
            if (more.isEmpty())
                return false;
            m_buffer += more;
        }
        return true;
    }

    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    qint64 m_offset = 0;
};

// The first letters of an instruction's text, upper case, from its first letter on: all
// that tells its type.
class TypeLetters {
public:
    void add(QChar c)
    {
        const QChar upper = c.toUpper();
        if (m_letters.isEmpty() && !(upper >= u'A' && upper <= u'Z'))
            return;
        if (!known())
            m_letters.append(upper);
    }
    bool known() const { return m_letters.size() >= kTypeLetters; }
    bool startsWith(const char *name) const { return m_letters.startsWith(QLatin1StringView(name)); }
    bool fetchesFromOutside() const
    {
        return std::any_of(std::begin(kOutsideFieldTypes), std::end(kOutsideFieldTypes),
                           [&](const char *name) { return startsWith(name); });
    }

private:
    QString m_letters;
};

struct Group {
    bool ignorable = false;       // began with \* : its text is no part of the instruction
    int unicodeFallback = 1;      // \ucN: characters that stand in for each \uN
    qsizetype deepestIgnorable = -1; // the deepest group up to this one that began with \*
};

// An instruction being read: where its text begins, the group depth it belongs to and what
// it spells, once with the text of groups a reader may skip (\*) and once without.
struct Instruction {
    qint64 start = 0;
    qsizetype depth = 0;
    TypeLetters everything;
    TypeLetters shown;
    bool tooDeep = false;

    bool known() const { return tooDeep || (everything.known() && shown.known()); }
    bool fetchesFromOutside() const { return tooDeep || everything.fetchesFromOutside() || shown.fetchesFromOutside(); }
    bool namesItsFile() const { return everything.startsWith(kFileNameType) || shown.startsWith(kFileNameType); }
};

class FieldReader {
public:
    explicit FieldReader(QIODevice &device) : m_reader(device) {}

    std::optional<RtfFields> read(const QDeadlineTimer &deadline)
    {
        qint64 nextLook = kDeadlineStride;
        while (step()) {
            if (m_reader.position() >= nextLook) {
                if (deadline.hasExpired())
                    return std::nullopt;
                nextLook = m_reader.position() + kDeadlineStride;
            }
        }
        // A reader may take an instruction that the document never closes up to its end.
        while (!m_open.isEmpty())
            end(m_open.takeLast(), m_reader.position());
        return m_fields;
    }

private:
    // Reads one token; false at the end.
    bool step()
    {
        const int c = m_reader.peek();
        if (c < 0)
            return false;
        if (c == '{') {
            const Group &outer = m_groups.last();
            m_groups.append(Group{false, outer.unicodeFallback, outer.deepestIgnorable});
            m_groupJustOpened = true;
            m_reader.skip(1);
            return true;
        }
        const bool firstInGroup = m_groupJustOpened;
        m_groupJustOpened = false;
        if (c == '}') {
            const qsizetype depth = m_groups.size() - 1;
            if (!m_open.isEmpty() && m_open.last().depth == depth)
                end(m_open.takeLast(), m_reader.position());
            if (m_groups.size() > 1)
                m_groups.removeLast();
            m_reader.skip(1);
            return true;
        }
        if (c != '\\') {
            if (c != '\r' && c != '\n')
                spell(QChar::fromLatin1(char(c)));
            m_reader.skip(1);
            return true;
        }
        // A control symbol or a control word.
        const int next = m_reader.peek(1);
        if (next < 0)
            return false;
        if (!isLetter(next)) {
            controlSymbol(char(next), firstInGroup);
            return true;
        }
        controlWord();
        return true;
    }

    void controlSymbol(char symbol, bool firstInGroup)
    {
        if (symbol == '*' && firstInGroup) {
            m_groups.last().ignorable = true;
            m_groups.last().deepestIgnorable = m_groups.size() - 1;
        }
        if (symbol == '\'' && m_reader.peek(3) >= 0) {
            const char digits[] = {char(m_reader.peek(2)), char(m_reader.peek(3))};
            const QByteArray hex(digits, 2);
            spell(QChar::fromLatin1(QByteArray::fromHex(hex).append('\0').at(0)));
            m_reader.skip(4);
            return;
        }
        if (symbol == '\\' || symbol == '{' || symbol == '}')
            spell(QChar::fromLatin1(symbol));
        m_reader.skip(2);
    }

    void controlWord()
    {
        m_reader.skip(1);
        QByteArray word;
        for (int c = m_reader.peek(); isLetter(c); c = m_reader.peek()) {
            if (word.size() < kLongestControlWord)
                word.append(char(c));
            m_reader.skip(1);
        }
        const bool negative = m_reader.peek() == '-';
        if (negative)
            m_reader.skip(1);
        QByteArray digits;
        for (int c = m_reader.peek(); isDigit(c); c = m_reader.peek()) {
            if (digits.size() < kLongestNumber)
                digits.append(char(c));
            m_reader.skip(1);
        }
        const bool hasNumber = !digits.isEmpty();
        if (m_reader.peek() == ' ')
            m_reader.skip(1);
        const long long number = negative ? -digits.toLongLong() : digits.toLongLong();
        if (word == "bin" && hasNumber && number > 0) {
            m_reader.skip(number);
        } else if (word == "fldinst") {
            beginInstruction();
        } else if (word == "uc" && hasNumber) {
            m_groups.last().unicodeFallback = int(std::clamp<long long>(number, 0, 16));
        } else if (word == "u" && hasNumber) {
            spell(QChar(char16_t(number < 0 ? number + 65536 : number)));
            m_fallbackToSkip = m_groups.last().unicodeFallback;
        }
    }

    void beginInstruction()
    {
        // Inside an instruction that goes whole, every instruction goes with it.
        if (!m_open.isEmpty() && m_open.last().tooDeep)
            return;
        Instruction instruction{m_reader.position(), m_groups.size() - 1, {}, {}, false};
        instruction.tooDeep = m_open.size() >= kDeepestFields;
        m_open.append(instruction);
    }

    // Adds a character to every instruction being read whose type is not known yet, unless it
    // stands in for a \uN.
    void spell(QChar c)
    {
        if (m_fallbackToSkip > 0) {
            --m_fallbackToSkip;
            return;
        }
        const qsizetype deepestIgnorable = m_groups.last().deepestIgnorable;
        for (Instruction &instruction : m_open) {
            if (instruction.known())
                continue;
            instruction.everything.add(c);
            if (deepestIgnorable <= instruction.depth)
                instruction.shown.add(c);
        }
    }

    void end(const Instruction &instruction, qint64 to)
    {
        if (instruction.namesItsFile())
            m_fields.namesItsFile = true;
        if (!instruction.fetchesFromOutside())
            return;
        // Instructions end inner first: those inside this one go with it.
        QList<ByteRange> &ranges = m_fields.outsideInstructions;
        while (!ranges.isEmpty() && ranges.last().from >= instruction.start)
            ranges.removeLast();
        ranges.append({instruction.start, to});
    }

    ByteReader m_reader;
    QList<Group> m_groups{Group{}};
    QList<Instruction> m_open;
    RtfFields m_fields;
    int m_fallbackToSkip = 0;
    bool m_groupJustOpened = false;
};

} // namespace

std::optional<RtfFields> ReadRtfFields(QIODevice &rtf, QDeadlineTimer deadline)
{
    return FieldReader(rtf).read(deadline);
}

QByteArray WithoutOutsideFields(const QByteArray &rtf)
{
    QBuffer buffer;
    buffer.setData(rtf);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<RtfFields> fields = ReadRtfFields(buffer);
    QByteArray kept;
    kept.reserve(rtf.size());
    qint64 from = 0;
    for (const ByteRange &range : fields->outsideInstructions) {
        kept += rtf.mid(from, range.from - from);
        from = range.to;
    }
    kept += rtf.mid(from);
    return kept;
}
