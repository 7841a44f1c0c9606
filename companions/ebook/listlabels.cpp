/*
 * Reads list item labels and works out how a list is numbered. ParseListLabel sorts one label into
 * a bullet, an outline number, or a number with every reading it allows (decimal, roman, letters),
 * using RomanValue and AlphaValue. LeadingLabel applies it to the first word of an item's text.
 * NumberListItems parses each label, then tries the numbering styles in a fixed order through
 * Consecutive, which records the start and each value that breaks the count. When no style fits,
 * bullets make a labelled unordered list, and only after that does the ListNumbering attribute
 * decide.
 */
#include "listlabels.h"

#include <QRegularExpression>

namespace {

bool IsBulletGlyph(QStringView text)
{
    // Only a single character can be a bullet. Since "o" counts as one, a lone "o" never reaches
    // the number readings.
    if (text.size() != 1)
        return false;
    const char16_t c = text[0].unicode();
    static const QString bullets = QStringLiteral(u"•◦▪▫■□●○◆◇►▶▸‣⁃∙·–—-*+→➢➤✓✔❖➔⦿⦾");
    // Word's Symbol and Wingdings bullets come through in the private use area.
    return bullets.contains(QChar(c)) || (c >= 0xF000 && c <= 0xF0FF) || c == u'o';
}

int RomanValue(const QString &roman)
{
    // The pattern rejects malformed numerals such as "iiii" or "vx", so the arithmetic below only
    // sees well-formed ones.
    static const QRegularExpression valid("^m{0,3}(cm|cd|d?c{0,3})(xc|xl|l?x{0,3})(ix|iv|v?i{0,3})$");
    const QString lower = roman.toLower();
    if (lower.isEmpty() || !valid.match(lower).hasMatch())
        return 0;
    int total = 0;
    int previous = 0;
    // Read from right to left, a letter smaller than the largest seen so far subtracts. For "xiv":
    // v adds 5, i subtracts 1, x adds 10, giving 14.
    for (auto it = lower.crbegin(); it != lower.crend(); ++it) {
        static const QString letters = QStringLiteral("ivxlcdm");
        static const int values[] = {1, 5, 10, 50, 100, 500, 1000};
        const int value = values[letters.indexOf(*it)];
        total += value < previous ? -value : value;
        previous = std::max(previous, value);
    }
    return total;
}

int AlphaValue(const QString &letters)
{
    // a..z, then aa, bb, ... as word processors count on.
    if (letters.isEmpty() || letters.size() > 3 || letters.count(letters[0]) != letters.size())
        return 0;
    // "c" gives 3, "bb" gives 2 + 26 = 28, and "aaa" gives 1 + 52 = 53. The letter count is
    // case-sensitive, so "Aa" gives 0.
    return (letters[0].toLower().unicode() - u'a' + 1) + 26 * int(letters.size() - 1);
}

bool Consecutive(const std::vector<ListLabel> &labels, QChar type, int *start, std::vector<std::optional<int>> *values)
{
    // Each call starts from empty values. The first item sets the start and never gets a value of
    // its own.
    values->assign(labels.size(), std::nullopt);
    int expected = 0;
    int matched = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        std::optional<int> value;
        for (const ListLabel::Reading &reading : labels[i].readings) {
            if (reading.type == type)
                value = reading.value;
        }
        if (!value)
            return false;
        if (i == 0)
            *start = *value;
        else if (*value != expected)
            (*values)[i] = *value;
        else
            ++matched;
        expected = *value + 1;
    }
    // Numbers that mostly jump about are not a numbering.
    return labels.size() < 3 || matched * 2 >= int(labels.size() - 1);
}

} // namespace

ListLabel ParseListLabel(QStringView text)
{
    ListLabel label;
    const QStringView trimmed = text.trimmed();
    if (IsBulletGlyph(trimmed)) {
        label.kind = ListLabel::Kind::Bullet;
        return label;
    }
    // An outline number ("1.2", "2.1.3.") counts by its last part within its own list.
    static const QRegularExpression outline("^(?:[0-9]{1,4}\\.){1,8}([0-9]{1,4})[.)]?$");
    // "2.1.3." gives the decimal number 3.
    if (const QRegularExpressionMatch parts = outline.match(trimmed.toString()); parts.hasMatch()) {
        label.kind = ListLabel::Kind::Number;
        label.readings.push_back({QLatin1Char('1'), parts.captured(1).toInt()});
        return label;
    }
    // The first alternative needs closing punctuation after the core, as in "b)", "4." or "(iv)".
    // The second takes a bare number of up to four digits, which lands in group 3.
    static const QRegularExpression numbered("^[(\\[]?([0-9]{1,4}|[a-zA-Z]{1,3}|[ivxlcdmIVXLCDM]{1,8})([.)\\]:]|\\.\\))$|^([0-9]{1,4})$");
    const QRegularExpressionMatch match = numbered.match(trimmed.toString());
    if (!match.hasMatch())
        return label;
    const QString core = match.captured(1).isEmpty() ? match.captured(3) : match.captured(1);
    bool isNumber = false;
    const int number = core.toInt(&isNumber);
    if (isNumber) {
        label.readings.push_back({QLatin1Char('1'), number});
    } else {
        // The case of the whole core picks the upper or lower style. "i" gets roman 1 and letter
        // 9, and "ii" gets roman 2 and letter 35.
        const bool upper = core == core.toUpper();
        if (const int roman = RomanValue(core))
            label.readings.push_back({upper ? QLatin1Char('I') : QLatin1Char('i'), roman});
        if (const int alpha = AlphaValue(core))
            label.readings.push_back({upper ? QLatin1Char('A') : QLatin1Char('a'), alpha});
    }
    if (!label.readings.empty())
        label.kind = ListLabel::Kind::Number;
    return label;
}

QString LeadingLabel(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && !trimmed[end].isSpace())
        ++end;
    const QStringView word = trimmed.left(end);
    // A bare number is a label only when it stands alone before the text ("3 Sow the beans" is
    // rarely meant); a number needs its punctuation.
    const ListLabel label = ParseListLabel(word);
    // A label with no text after it is no leading label.
    if (label.kind == ListLabel::Kind::None || end == trimmed.size())
        return {};
    // So "3" as a first word is refused while "3." or "3)" is kept. "1.2" passes because it
    // contains a period.
    if (label.kind == ListLabel::Kind::Number && word.back().isDigit() && !word.contains(QLatin1Char('.')))
        return {};
    return word.toString();
}

ListNumbering NumberListItems(const std::vector<QString> &labels, const QString &listNumberingAttribute)
{
    ListNumbering numbering;
    std::vector<ListLabel> parsed;
    // Both flags start false when there are no labels, so an empty list falls through to the
    // attribute.
    bool allBullets = !labels.empty();
    bool allNumbers = !labels.empty();
    for (const QString &text : labels) {
        parsed.push_back(ParseListLabel(text));
        allBullets = allBullets && parsed.back().kind == ListLabel::Kind::Bullet;
        allNumbers = allNumbers && parsed.back().kind == ListLabel::Kind::Number;
    }
    if (allNumbers) {
        for (const QChar type : {QLatin1Char('1'), QLatin1Char('i'), QLatin1Char('I'), QLatin1Char('a'), QLatin1Char('A')}) {
            // A list that starts at "i" counts in roman numerals; one that runs h, i, j in letters.
            if (Consecutive(parsed, type, &numbering.start, &numbering.values)) {
                numbering.ordered = true;
                numbering.labelled = true;
                numbering.type = type;
                return numbering;
            }
        }
        // No style counts on, so whatever the last attempt left is cleared and the start goes back
        // to 1 before the attribute is consulted.
        numbering.values.clear();
        numbering.start = 1;
    }
    if (allBullets) {
        // All the same glyph, or the list is a mix of things that are not a bullet style.
        numbering.labelled = true;
        return numbering;
    }
    static const QHash<QString, QChar> ordered{{"Decimal", '1'}, {"UpperRoman", 'I'}, {"LowerRoman", 'i'},
                                                {"UpperAlpha", 'A'}, {"LowerAlpha", 'a'}};
    // An attribute missing from the table, or empty, leaves the list unordered. In this branch
    // labelled stays false.
    if (ordered.contains(listNumberingAttribute)) {
        numbering.ordered = true;
        numbering.type = ordered.value(listNumberingAttribute);
    }
    return numbering;
}
