/*
 * Formats a date and time from a format string in the classic run-time library syntax, and builds
 * the settings that syntax needs, either a fixed English set or one taken from a Qt locale.
 * FormatDateTime hands the format to a Formatter, which reads it left to right, turns each run of
 * one specifier into a field and appends the text. Date and time forms held in the settings are
 * expanded by the same reader. QtPatternToDateTimeFormat rewrites a locale's Qt patterns into this
 * syntax, and FromLocale stores the results with the locale's names, markers and separators.
 */
#include "base/watermark/datetimeformat.h"

namespace {

QString number(int value, int digits)
{
    // The width is a minimum only, and a longer number is never cut: number(5, 2) is "05",
    // number(2024, 1) is "2024".
    return QString::number(value).rightJustified(digits, u'0');
}

bool startsWithIgnoringCase(QStringView text, qsizetype at, QStringView prefix)
{
    return text.mid(at).startsWith(prefix, Qt::CaseInsensitive);
}

// Collects the output in m_out and holds the settings by reference, so the settings must outlive
// it. FormatDateTime uses one per call.
class Formatter {
public:
    Formatter(const QDateTime &dateTime, const DateTimeFormatSettings &settings)
        : m_date(dateTime.date())
        , m_time(dateTime.time())
        , m_settings(settings)
    {
    }

    QString result() const { return m_out; }

    // Nested forms (a date form inside "c" or "ddddd") are expanded one level deep only,
    // so a form that names itself cannot recurse.
    void append(QStringView format)
    {
        // The call from FormatDateTime runs at level 1, and a form it reaches runs at level 2. A
        // form named inside that form arrives at level 2 and adds no text.
        if (m_level >= 2)
            return;
        ++m_level;
        appendLevel(format);
        --m_level;
    }

private:
    void appendLevel(QStringView format)
    {
        // Holds the previous letter specifier, upper-cased, so that M right after H reads as
        // minutes. Only the first letter of a run sets it, and non-letters such as ":" leave it,
        // so "hh:mm" gives hours then minutes. Any other letter in between resets it: in "h x m"
        // the m is a month.
        QChar lastToken = u' ';
        qsizetype i = 0;
        const qsizetype size = format.size();
        while (i < size) {
            // starter keeps the case written, for counting repeats and for literal output; token
            // is the case-free specifier.
            const QChar starter = format[i++];
            QChar token = starter.toUpper();
            if (token >= u'A' && token <= u'Z') {
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            // Repetitions of the very same character (letter case included) form one field.
            auto count = [&] {
                int n = 1;
                while (i < size && format[i] == starter) {
                    ++i;
                    ++n;
                }
                return n;
            };
            switch (token.unicode()) {
            case u'Y': {
                const int n = count();
                // For the year 2024, "y" and "yy" give "24", and "yyy" or longer gives "2024".
                m_out += n <= 2 ? number(m_date.year() % 100, 2) : number(m_date.year(), 4);
                break;
            }
            case u'E':
                // The run length is only a minimum width, so "e" still gives "2024".
                m_out += number(m_date.year(), count());
                break;
            case u'G':
                count(); // no era names in the Gregorian calendar used here
                break;
            case u'M': {
                const int n = count();
                if (n <= 2)
                    m_out += number(m_date.month(), n);
                else
                    m_out += monthName(n == 3 ? m_settings.ShortMonthNames : m_settings.LongMonthNames);
                break;
            }
            case u'D': {
                const int n = count();
                if (n <= 2)
                    m_out += number(m_date.day(), n);
                else if (n == 3)
                    m_out += dayName(m_settings.ShortDayNames);
                else if (n == 4)
                    m_out += dayName(m_settings.LongDayNames);
                else if (n == 5)
                    append(m_settings.ShortDateFormat);
                else
                    append(m_settings.LongDateFormat);
                break;
            }
            case u'H': {
                const int n = count();
                int hour = m_time.hour();
                // On the 12-hour clock 0:30 shows 12 and 15:05 shows 3, while 12:xx stays 12.
                // Longer runs are capped at two digits.
                if (twelveHourClockFollows(format, i)) {
                    if (hour == 0)
                        hour = 12;
                    else if (hour > 12)
                        hour -= 12;
                }
                m_out += number(hour, qMin(n, 2));
                break;
            }
            case u'N':
                m_out += number(m_time.minute(), qMin(count(), 2));
                break;
            case u'S':
                m_out += number(m_time.second(), qMin(count(), 2));
                break;
            case u'Z':
                // For 5 milliseconds, "z" gives "5", "zz" "05" and "zzz" or longer "005".
                m_out += number(m_time.msec(), qMin(count(), 3));
                break;
            case u'T':
                // A single "t" gives the short time form; any longer run gives the long one.
                append(count() == 1 ? m_settings.ShortTimeFormat : m_settings.LongTimeFormat);
                break;
            case u'A':
                // No run is counted here: appendMarker decides how many characters the marker
                // spans and moves i.
                appendMarker(format, i);
                break;
            case u'C': {
                // Any run of c is one field. The test compares the whole time, milliseconds
                // included, with midnight, so 00:00:00.001 still shows the time.
                count();
                append(m_settings.ShortDateFormat);
                if (m_time != QTime(0, 0)) {
                    m_out += u' ';
                    append(m_settings.LongTimeFormat);
                }
                break;
            }
            case u'/':
                m_out += m_settings.DateSeparator;
                break;
            case u':':
                m_out += m_settings.TimeSeparator;
                break;
            case u'\'':
            case u'"': {
                // Copies everything up to the next quote of the same kind exactly as written, so
                // the other kind of quote stays literal inside. An unclosed quote takes the rest
                // of the format.
                const qsizetype start = i;
                while (i < size && format[i] != starter)
                    ++i;
                m_out += format.mid(start, i - start);
                if (i < size)
                    ++i;
                break;
            }
            default:
                // Characters that are not specifiers, unmapped letters included, come out in the
                // case written.
                m_out += starter;
            }
        }
    }

    // "am/pm", "a/p", "ampm", "aaa" and "aaaa"; `i` stands just after the "a".
    void appendMarker(QStringView format, qsizetype &i)
    {
        const qsizetype at = i - 1;
        const bool afternoon = m_time.hour() >= 12;
        if (startsWithIgnoringCase(format, at, u"am/pm")) {
            // The marker is copied from the format itself so its case is kept: "AM/pm" at 15:00
            // gives "pm". i then skips the other four characters.
            m_out += format.mid(at + (afternoon ? 3 : 0), 2);
            i += 4;
        } else if (startsWithIgnoringCase(format, at, u"a/p")) {
            m_out += format.mid(at + (afternoon ? 2 : 0), 1);
            i += 2;
        } else if (startsWithIgnoringCase(format, at, u"ampm")) {
            m_out += afternoon ? m_settings.TimePMString : m_settings.TimeAMString;
            i += 3;
        } else if (startsWithIgnoringCase(format, at, u"aaaa")) {
            m_out += dayName(m_settings.LongDayNames);
            i += 3;
        } else if (startsWithIgnoringCase(format, at, u"aaa")) {
            m_out += dayName(m_settings.ShortDayNames);
            i += 2;
        } else {
            // A lone "a" is output as written, and i is left just past it.
            m_out += format[at];
        }
    }

    // An hour is on the 12-hour clock when the next "a" after it (outside quotes, before
    // any further hour) starts an am/pm marker.
    static bool twelveHourClockFollows(QStringView format, qsizetype from)
    {
        bool quoted = false;
        for (qsizetype p = from; p < format.size(); ++p) {
            const QChar c = format[p];
            if (c == u'\'' || c == u'"') {
                // Either quote character toggles the state here, whereas appendLevel closes a
                // quote only at the same character.
                quoted = !quoted;
            } else if (!quoted && (c == u'a' || c == u'A')) {
                // A day-name "aaa" counts as no marker, so "h:nn aaa" keeps the 24-hour clock.
                return startsWithIgnoringCase(format, p, u"am/pm")
                    || startsWithIgnoringCase(format, p, u"a/p")
                    || startsWithIgnoringCase(format, p, u"ampm");
            } else if (!quoted && (c == u'h' || c == u'H')) {
                return false;
            }
        }
        return false;
    }

    QString monthName(const QStringList &names) const
    {
        // value() gives an empty string for an index outside the list, so a short list, or month 0
        // of an invalid date, yields an empty name.
        return names.value(m_date.month() - 1);
    }
    QString dayName(const QStringList &names) const
    {
        // dayOfWeek numbers Monday 1 to Sunday 7, so % 7 maps Sunday to 0 and Monday to 1,
        // matching the Sunday-first lists.
        return names.value(m_date.dayOfWeek() % 7); // Sunday first
    }

    QDate m_date;
    QTime m_time;
    const DateTimeFormatSettings &m_settings;
    QString m_out;
    int m_level = 0;
};

// Literal text in the target syntax: letters and the separator placeholders are quoted.
void appendLiteral(QString &out, QStringView text)
{
    for (const QChar c : text) {
        // An apostrophe is wrapped in double quotes, because a single-quoted run would end at it.
        // Letters and the characters / : " are quoted one by one, so "at" becomes 'a''t'. Digits,
        // spaces and other punctuation stand for themselves unquoted.
        if (c == u'\'')
            out += QStringLiteral("\"'\"");
        else if (c.isLetter() || c == u'/' || c == u':' || c == u'"')
            out += u'\'' + QString(c) + u'\'';
        else
            out += c;
    }
}

// Returns the first unquoted character that is not a letter, digit or space: "dd.MM.yyyy" gives
// "." and "M/d/yy" gives "/". The fallback is used when no such character exists.
QString firstSeparator(const QString &pattern, const QString &fallback)
{
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetterOrNumber() && !c.isSpace())
            return QString(c);
    }
    return fallback;
}

} // namespace

QString QtPatternToDateTimeFormat(const QString &pattern)
{
    QString out;
    const qsizetype size = pattern.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // '' is a quote character; 'text' is literal text in which '' is a quote.
            if (i + 1 < size && pattern[i + 1] == u'\'') {
                appendLiteral(out, u"'");
                i += 2;
                continue;
            }
            QString literal;
            ++i;
            while (i < size) {
                if (pattern[i] == u'\'') {
                    if (i + 1 < size && pattern[i + 1] == u'\'') {
                        literal += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += pattern[i++];
            }
            // Quoted Qt text is emitted again through appendLiteral: "'at' h" becomes "'a''t' h".
            appendLiteral(out, literal);
            continue;
        }
        // n is the length of the run of this same character; i advances past all of it below.
        qsizetype n = 1;
        while (i + n < size && pattern[i + n] == c)
            ++n;
        switch (c.unicode()) {
        case u'd':
            out += QString(qMin<qsizetype>(n, 4), u'd');
            break;
        case u'M':
            // Qt's M becomes m, which is a month in the target unless it directly follows an hour.
            out += QString(qMin<qsizetype>(n, 4), u'm');
            break;
        case u'y':
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case u'h':
        case u'H':
            // Both Qt hour letters become h. The target picks the 12-hour clock only when a marker
            // follows, which AP below supplies.
            out += QString(qMin<qsizetype>(n, 2), u'h');
            break;
        case u'm':
            // Qt minutes become n, so they are never read as a month.
            out += QString(qMin<qsizetype>(n, 2), u'n');
            break;
        case u's':
            out += QString(qMin<qsizetype>(n, 2), u's');
            break;
        case u'z':
            out += n >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
            break;
        case u'a':
        case u'A':
            // AP or ap becomes the locale markers, and the P is consumed with the run: "h:mm:ss
            // AP" becomes "h:nn:ss ampm".
            out += QStringLiteral("ampm");
            if (i + n < size && (pattern[i + n] == u'p' || pattern[i + n] == u'P'))
                ++n;
            break;
        case u't':
            // Time-zone names have no counterpart; drop the field and the space before it.
            while (out.endsWith(u' '))
                out.chop(1);
            break;
        default:
            // Every other run becomes quoted literal text. So a "/" in a Qt pattern stays the
            // locale's own character rather than the separator placeholder: "M/d/yyyy" becomes
            // "m'/'d'/'yyyy".
            appendLiteral(out, pattern.mid(i, n));
        }
        i += n;
    }
    // Trimming removes the space left at the start when the pattern begins with a dropped time
    // zone, as in "t HH:mm".
    return out.trimmed();
}

DateTimeFormatSettings DateTimeFormatSettings::English()
{
    DateTimeFormatSettings s;
    // These forms are already in this syntax: "/" is the date separator and "AMPM" matches the
    // locale-marker specifier whatever its case.
    s.ShortDateFormat = QStringLiteral("M/d/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    s.ShortTimeFormat = QStringLiteral("h:mm AMPM");
    s.LongTimeFormat = QStringLiteral("h:mm:ss AMPM");
    s.DateSeparator = QStringLiteral("/");
    s.TimeSeparator = QStringLiteral(":");
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return s;
}

DateTimeFormatSettings DateTimeFormatSettings::FromLocale(const QLocale &locale)
{
    DateTimeFormatSettings s;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    s.ShortDateFormat = QtPatternToDateTimeFormat(shortDate);
    s.LongDateFormat = QtPatternToDateTimeFormat(locale.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = QtPatternToDateTimeFormat(shortTime);
    s.LongTimeFormat = QtPatternToDateTimeFormat(locale.timeFormat(QLocale::LongFormat));
    // Separators are read from the raw Qt patterns, before the patterns are translated.
    s.DateSeparator = firstSeparator(shortDate, QStringLiteral("/"));
    s.TimeSeparator = firstSeparator(shortTime, QStringLiteral(":"));
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    for (int month = 1; month <= 12; ++month) {
        s.ShortMonthNames << locale.monthName(month, QLocale::ShortFormat);
        s.LongMonthNames << locale.monthName(month, QLocale::LongFormat);
    }
    // QLocale numbers Monday 1 to Sunday 7, so 7 comes first to make the lists Sunday-first, as
    // dayName expects.
    for (int day : {7, 1, 2, 3, 4, 5, 6}) {
        s.ShortDayNames << locale.dayName(day, QLocale::ShortFormat);
        s.LongDayNames << locale.dayName(day, QLocale::LongFormat);
    }
    return s;
}

DateTimeFormatSettings DateTimeFormatSettings::System()
{
    return FromLocale(QLocale::system());
}

QString FormatDateTime(const QString &format, const QDateTime &dateTime,
                       const DateTimeFormatSettings &settings)
{
    Formatter formatter(dateTime, settings);
    // An empty format is read as "c": the short date, plus the long time unless it is midnight.
    formatter.append(format.isEmpty() ? QStringView(u"c") : QStringView(format));
    return formatter.result();
}
