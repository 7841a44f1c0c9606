#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// Date and time formatting in the classic run-time library syntax that watermark list
// files carry ("dddddd", "ddddd", "tt", "YY-MM-DD", "hh:nn:ss am/pm" ...), so that a custom
// format written on another machine reads the same here.
//
// Specifiers, letter case ignored:
//   c        short date, then " " and the long time unless the time is midnight
//   d dd     day (1-31, 01-31)        ddd dddd  short, long day name
//   ddddd    short date form          dddddd    long date form
//   m mm     month (after h or hh: minutes)     mmm mmmm  short, long month name
//   yy       two-digit year           yyyy      four-digit year (y and yy: two digits)
//   h hh     hour (12-hour when an am/pm specifier follows)
//   n nn     minutes                  s ss      seconds
//   z zzz    milliseconds             t tt      short, long time form
//   am/pm a/p  12-hour markers in the letter case written; ampm  the locale's markers
//   aaa aaaa short, long day name     e ee      year          g  era name (none here)
//   /        date separator           :         time separator
//   'x' "x"  literal text;            any other character stands for itself
struct DateTimeFormatSettings {
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString DateSeparator;
    QString TimeSeparator;
    QString TimeAMString;
    QString TimePMString;
    QStringList ShortMonthNames; // January first
    QStringList LongMonthNames;
    QStringList ShortDayNames; // Sunday first
    QStringList LongDayNames;

    // United States English, the run-time library's own defaults; fixed, for tests and as
    // a fallback.
    static DateTimeFormatSettings English();
    // The forms of a locale, its date and time patterns translated into this syntax.
    static DateTimeFormatSettings FromLocale(const QLocale &locale);
    // The forms of the user's locale.
    static DateTimeFormatSettings System();
};

// Translates a Qt date/time pattern ("dddd, MMMM d, yyyy", "h:mm:ss AP") into this
// syntax; literal text is quoted, time-zone fields are left out.
QString QtPatternToDateTimeFormat(const QString &pattern);

// An empty format stands for "c".
QString FormatDateTime(const QString &format, const QDateTime &dateTime,
                       const DateTimeFormatSettings &settings);
