#include "rtffields.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

namespace {

// Field types that take their content from another file, program or address.
const char *const kOutsideFieldTypes[] = {"INCLUDE", "IMPORT", "LINK", "DDE", "DATABASE"};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool fetchesFromOutside(const QString &instruction)
{
    // Its field type is the first word; what comes before the first letter does not count.
    const QString text = instruction.toUpper();
    qsizetype first = 0;
    while (first < text.size() && !(text.at(first) >= 'A' && text.at(first) <= 'Z'))
        ++first;
    const QStringView type = QStringView(text).mid(first);
    return std::any_of(std::begin(kOutsideFieldTypes), std::end(kOutsideFieldTypes),
                       [&](const char *name) { return type.startsWith(QLatin1StringView(name)); });
}

struct Group {
    bool ignorable = false;  // began with \* : its text is no part of the instruction
    int unicodeFallback = 1; // \ucN: characters that stand in for each \uN
};

// An instruction being read: where its text begins, the group depth it belongs to and what
// it spells so far, once with the text of groups a reader may skip (\*) and once without.
struct Instruction {
    qsizetype start = 0;
    qsizetype depth = 0;
    QString everything;
    QString shown;

    bool fetchesFromOutside() const { return ::fetchesFromOutside(everything) || ::fetchesFromOutside(shown); }
};

} // namespace

QByteArray WithoutOutsideFields(const QByteArray &rtf)
{
    QList<Group> groups{Group{}};
    QList<Instruction> open;
    QList<std::pair<qsizetype, qsizetype>> cuts;
    int fallbackToSkip = 0;
    bool groupJustOpened = false;

    // Adds a character to every instruction being read, unless it stands in for a \uN.
    const auto spell = [&](QChar c) {
        if (fallbackToSkip > 0) {
            --fallbackToSkip;
            return;
        }
        for (Instruction &instruction : open) {
            instruction.everything.append(c);
            bool skippable = false;
            for (qsizetype depth = instruction.depth + 1; depth < groups.size() && !skippable; ++depth)
                skippable = groups.at(depth).ignorable;
            if (!skippable)
                instruction.shown.append(c);
        }
    };

    const qsizetype size = rtf.size();
    for (qsizetype i = 0; i < size;) {
        const char c = rtf.at(i);
        if (c == '{') {
            groups.append(Group{false, groups.last().unicodeFallback});
            groupJustOpened = true;
            ++i;
            continue;
        }
        const bool firstInGroup = groupJustOpened;
        groupJustOpened = false;
        if (c == '}') {
            const qsizetype depth = groups.size() - 1;
            if (!open.isEmpty() && open.last().depth == depth) {
                const Instruction ended = open.takeLast();
                if (ended.fetchesFromOutside())
                    cuts.append({ended.start, i});
            }
            if (groups.size() > 1)
                groups.removeLast();
            ++i;
            continue;
        }
        if (c != '\\') {
            if (c != '\r' && c != '\n')
                spell(QChar::fromLatin1(c));
            ++i;
            continue;
        }
        // A control symbol or a control word.
        if (i + 1 >= size)
            break;
        const char next = rtf.at(i + 1);
        if (!isLetter(next)) {
            if (next == '*' && firstInGroup)
                groups.last().ignorable = true;
            if (next == '\'' && i + 3 < size) {
                spell(QChar::fromLatin1(QByteArray::fromHex(rtf.mid(i + 2, 2)).append('\0').at(0)));
                i += 4;
                continue;
            }
            if (next == '\\' || next == '{' || next == '}')
                spell(QChar::fromLatin1(next));
            i += 2;
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && isLetter(rtf.at(end)))
            ++end;
        const QByteArray word = rtf.mid(i + 1, end - i - 1);
        const qsizetype numberStart = end;
        if (end < size && rtf.at(end) == '-')
            ++end;
        while (end < size && isDigit(rtf.at(end)))
            ++end;
        const bool hasNumber = end > numberStart && isDigit(rtf.at(end - 1));
        const long long number = hasNumber ? rtf.mid(numberStart, end - numberStart).toLongLong() : 0;
        if (end < size && rtf.at(end) == ' ')
            ++end;
        i = end;
        if (word == "bin" && hasNumber && number > 0) {
            i = std::min<qsizetype>(size, i + number);
        } else if (word == "fldinst") {
            open.append(Instruction{i, groups.size() - 1, {}, {}});
        } else if (word == "uc" && hasNumber) {
            groups.last().unicodeFallback = int(std::clamp<long long>(number, 0, 16));
        } else if (word == "u" && hasNumber) {
            spell(QChar(char16_t(number < 0 ? number + 65536 : number)));
            fallbackToSkip = groups.last().unicodeFallback;
        }
    }

    // A reader may take an instruction that the document never closes up to its end.
    for (const Instruction &unclosed : open) {
        if (unclosed.fetchesFromOutside())
            cuts.append({unclosed.start, size});
    }

    // An instruction inside one that goes is gone with it.
    QByteArray kept;
    kept.reserve(size);
    qsizetype from = 0;
    std::sort(cuts.begin(), cuts.end());
    for (const auto &[start, end] : cuts) {
        if (start < from)
            continue;
        kept += rtf.mid(from, start - from);
        from = end;
    }
    kept += rtf.mid(from);
    return kept;
}
