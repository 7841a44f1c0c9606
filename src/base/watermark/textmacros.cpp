/*
 * Expands macro tokens in watermark texts and in document-information texts. The preview expanders
 * mostly rewrite the whole text with one case-insensitive replace-all per token.
 * ExpandDocumentMacros fills document fields with their own names and then runs ExpandUserMacros
 * and ExpandCharacterCodes. The date/time and page-number expanders follow as separate calls.
 * ExpandPropertyMacros instead scans once from left to right over real document values. Overloads
 * without a user, clock or format settings take the current ones and pass them to the full
 * overloads.
 */
#include "base/watermark/textmacros.h"

#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

// QString::replace changes every occurrence. The text is taken by value, so the caller's string is
// untouched.
QString replaceAllIgnoringCase(QString text, const QString &token, const QString &by)
{
    return text.replace(token, by, Qt::CaseInsensitive);
}

// Surrounding spaces and control characters removed, as a log-on name is shown.
QString trimControls(const QString &text)
{
    // Every code unit at or below U+0020, control characters included, is dropped from both ends
    // only; " \tbob\n" gives "bob".
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

// Returns the value of a hexadecimal digit in either letter case, so 'B' gives 11; any other
// character gives -1.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Code points above U+FFFF come out as a surrogate pair.
QString codeToCharacter(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

} // namespace

QString ExpandDocumentMacros(const QString &text)
{
    return ExpandDocumentMacros(text, CurrentUserAccount());
}

QString ExpandDocumentMacros(const QString &input, const QString &userAccount)
{
    QString text = input;
    auto replace = [&text](const QString &token, const QString &by) {
        text = replaceAllIgnoringCase(text, token, by);
    };
    // The preview has no document: each property shows its own name in the case asked for.
    auto replaceProperty = [&replace](const QString &name) {
        // For "Title": "%title%" gives "Title", "%Title:U%" gives "TITLE" and "%Title:l%" gives
        // "title"; the suffix also matches in any case.
        replace(u'%' + name + u'%', name);
        replace(u'%' + name + QStringLiteral(":U%"), name.toUpper());
        replace(u'%' + name + QStringLiteral(":L%"), name.toLower());
    };

    replaceProperty(QStringLiteral("Title"));
    replaceProperty(QStringLiteral("Subject"));
    replaceProperty(QStringLiteral("Author"));
    replaceProperty(QStringLiteral("Keywords"));
    replaceProperty(QStringLiteral("Filename"));
    replace(QStringLiteral("%FILENAME%"), QStringLiteral("FILENAME"));
    replace(QStringLiteral("%UserAccount%"), trimControls(userAccount));
    replaceProperty(QStringLiteral("Foldername"));
    replaceProperty(QStringLiteral("FileFullname"));
    replace(QStringLiteral("%PageTotal%"), QStringLiteral("(pagetotal)"));
    // User texts run after the document tokens and before the symbols and character codes. So
    // "%User:{ch:41}%" first becomes "{ch:41}", and ExpandCharacterCodes below then turns it into
    // "A".
    text = ExpandUserMacros(text);
    replace(QStringLiteral("%reg%"), QStringLiteral("\u00AE"));
    replace(QStringLiteral("%copyright%"), QStringLiteral("\u00A9"));
    replace(QStringLiteral("%copy%"), QStringLiteral("\u00A9"));
    return ExpandCharacterCodes(text);
}

QString ExpandUserMacros(const QString &input)
{
    static const QString opening = QStringLiteral("%User:");
    QString text = input;
    // Each round removes at least two "%" and adds none, so this ends.
    for (;;) {
        const qsizetype start = text.indexOf(opening, 0, Qt::CaseInsensitive);
        if (start < 0)
            break;
        // The search for the closing "%" starts after "%User:", so "%User:%" yields an empty
        // value.
        const qsizetype close = text.indexOf(u'%', start + opening.size());
        if (close < 0)
            break;
        const QString token = text.mid(start, close - start + 1);
        const QString value = text.mid(start + opening.size(), close - start - opening.size());
        // With "%user:Approved%", the token is the whole "%user:Approved%" and the value is
        // "Approved". Every copy of that token, in any letter case, goes in this one round.
        text = replaceAllIgnoringCase(text, token, value);
    }
    return text;
}

QString ExpandCharacterCodes(const QString &input)
{
    static const QString opening = QStringLiteral("{ch:");
    QString text = input;
    // Each round turns a token of at least five characters into one, so this ends.
    for (;;) {
        const qsizetype start = text.indexOf(opening);
        // Both searches start at the beginning of the text, so close is the first "}" anywhere. In
        // "a}{ch:41}", close lies before start and nothing is expanded.
        const qsizetype close = text.indexOf(u'}');
        if (start < 0 || close < 0 || close < start)
            break;
        const QString token = text.mid(start, close - start + 1);
        const QString code = text.mid(start + opening.size(), close - start - opening.size());
        char32_t value = 0;
        // Exactly two characters are read as hexadecimal: "41" gives 4*16+1 = 65, which is 'A'.
        // "zz" gives 0.
        if (code.size() == 2) {
            const int high = hexDigit(code[0]);
            const int low = hexDigit(code[1]);
            value = high >= 0 && low >= 0 ? char32_t(high * 16 + low) : 0;
        } else if (!code.isEmpty()) {
            // A code of any other non-empty length yields its first code point, so "{ch:AB1}"
            // gives 'A'. An empty code keeps the value 0.
            value = code.toUcs4().value(0);
        }
        // The search above is case-sensitive, but this replace is not: once "{ch:41}" is found,
        // "{CH:41}" elsewhere in the text also becomes 'A'.
        text = replaceAllIgnoringCase(text, token, codeToCharacter(value));
    }
    return text;
}

QString ExpandDateTimeMacros(const QString &text, TDateMethod dateMethod, TTimeMethod timeMethod,
                             const QString &timeFormat, const QString &dateFormat)
{
    return ExpandDateTimeMacros(text, dateMethod, timeMethod, timeFormat, dateFormat,
                                QDateTime::currentDateTime(), DateTimeFormatSettings::System());
}

QString ExpandDateTimeMacros(const QString &input, TDateMethod dateMethod, TTimeMethod timeMethod,
                             const QString &timeFormat, const QString &dateFormat,
                             const QDateTime &now, const DateTimeFormatSettings &forms)
{
    // All tokens are formatted from the same instant and the same forms, so the date and time
    // texts agree with each other.
    auto format = [&](const QString &pattern) { return FormatDateTime(pattern, now, forms); };
    QString date;
    switch (dateMethod) {
    // dm_sysshort uses "ddddd" and dm_custom uses the stored dateFormat. Every other method,
    // dm_syslong among them, uses "dddddd".
    case dm_sysshort: date = format(QStringLiteral("ddddd")); break;
    case dm_custom: date = format(dateFormat); break;
    default: date = format(QStringLiteral("dddddd"));
    }
    // Only tm_custom uses timeFormat; every other method uses "tt".
    const QString time = timeMethod == tm_custom ? format(timeFormat) : format(QStringLiteral("tt"));

    QString text = input;
    // "%LocalDate%" cannot match inside "%LocalDate(YY-MM-DD)%", because its "%" must follow
    // "LocalDate" directly, so this order is harmless.
    text = replaceAllIgnoringCase(text, QStringLiteral("%LocalDate%"), date);
    text = replaceAllIgnoringCase(text, QStringLiteral("%LocalTime%"), time);
    text = replaceAllIgnoringCase(text, QStringLiteral("%LocalDate(YY-MM-DD)%"),
                                  format(QStringLiteral("YY-MM-DD")));
    text = replaceAllIgnoringCase(text, QStringLiteral("%LocalDate(DD-MM-YY)%"),
                                  format(QStringLiteral("DD-MM-YY")));
    return text;
}

QString ExpandPageNumberMacros(const QString &input, int pageNumber)
{
    static const QString opening = QStringLiteral("%PageNumber:");
    QString text = input;
    // Only the first "%PageNumber:" in the text decides the start number.
    const qsizetype start = text.indexOf(opening, 0, Qt::CaseInsensitive);
    if (start >= 0) {
        const qsizetype close = text.indexOf(u'%', start + opening.size());
        if (close >= 0) {
            const QString startText = text.mid(start + opening.size(), close - start - opening.size());
            // An empty start, as in "%PageNumber:%", falls through to the plain "%PageNumber%"
            // replacement.
            if (!startText.isEmpty()) {
                bool ok = false;
                // On page 3, "%PageNumber:5%" gives 3+5-1 = 7, summed in 64 bits. A start that is
                // not a number, such as "x", counts from 1. Only copies with this exact start text
                // are replaced.
                int first = startText.toInt(&ok, 10);
                if (!ok)
                    first = 1;
                return replaceAllIgnoringCase(text, opening + startText + u'%',
                                              QString::number(qint64(pageNumber) + first - 1));
            }
        }
    }
    return replaceAllIgnoringCase(text, QStringLiteral("%PageNumber%"), QString::number(pageNumber));
}

QString ExpandPropertyMacros(const QString &text, const DocumentMacroValues &document)
{
    return ExpandPropertyMacros(text, document, QDateTime::currentDateTime(), DateTimeFormatSettings::System());
}

QString ExpandPropertyMacros(const QString &text, const DocumentMacroValues &document, const QDateTime &now,
                             const DateTimeFormatSettings &forms)
{
    // The table holds pointers to the document's fields, so it makes no copies of the strings.
    // Each macro name is compared ignoring case.
    const std::pair<QString, const QString *> fileValues[] = {
        {QStringLiteral("Title"), &document.Title},       {QStringLiteral("Subject"), &document.Subject},
        {QStringLiteral("Author"), &document.Author},     {QStringLiteral("Keywords"), &document.Keywords},
        {QStringLiteral("FileName"), &document.FileName},
    };
    // A name that is not a known macro gives nullopt, which leaves that text as typed.
    auto valueOf = [&](QStringView name) -> std::optional<QString> {
        if (name.compare(u"Date", Qt::CaseInsensitive) == 0)
            return FormatDateTime(QStringLiteral("ddddd"), now, forms);
        if (name.compare(u"Time", Qt::CaseInsensitive) == 0)
            return FormatDateTime(QStringLiteral("tt"), now, forms);
        // Both prefixes read the same field: "lastfile_author" and "FirstFile_Author" both give
        // document.Author.
        for (const QStringView file : {QStringView(u"FirstFile_"), QStringView(u"LastFile_")}) {
            if (!name.startsWith(file, Qt::CaseInsensitive))
                continue;
            for (const auto &[field, value] : fileValues) {
                if (name.mid(file.size()).compare(field, Qt::CaseInsensitive) == 0)
                    return *value;
            }
        }
        return std::nullopt;
    };

    QString expanded;
    qsizetype done = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'%', done);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'%', open + 1);
        if (close < 0)
            break;
        const std::optional<QString> value = valueOf(QStringView(text).mid(open + 1, close - open - 1));
        // With "50% %Date%", the pair around " " is no macro, so "50% " is copied. The scan then
        // resumes at the second "%", which opens "%Date%".
        if (value) {
            expanded += QStringView(text).mid(done, open - done);
            expanded += *value;
            done = close + 1;
        } else {
            // The closing "%" may open the next token.
            expanded += QStringView(text).mid(done, close - done);
            done = close;
        }
    }
    // The tail after the last pair is copied unchanged; when the text has no pair of "%", this is
    // the whole text.
    expanded += QStringView(text).mid(done);
    return expanded;
}

QString CurrentUserAccount()
{
    QString name;
    // The buffer holds the strings of the passwd entry. If the lookup fails or finds no entry,
    // name stays empty.
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd *found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        name = QString::fromLocal8Bit(found->pw_name);
    // An empty name from the password database falls back to the USER environment variable.
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return trimControls(name);
}
