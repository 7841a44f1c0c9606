/*
 * Checks FormatDateTime, which expands classic date and time specifiers using a settings object of
 * separators, named date and time forms, and day and month names. Most cases use one fixed Tuesday
 * afternoon at 14:07:09.045 with the English settings. FromLocale builds settings whose forms must
 * reproduce QLocale's own long date, short date and short time output. QtPatternToDateTimeFormat
 * turns a Qt pattern into this specifier language, and its result is fed back through
 * FormatDateTime.
 */
#include "base/watermark/datetimeformat.h"

#include <gtest/gtest.h>

namespace {

const QDateTime Afternoon(QDate(2024, 3, 5), QTime(14, 7, 9, 45)); // a Tuesday

struct FormatCase {
    const char *format;
    const char *expected;
};

class FormatDateTimeTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTimeTest, FollowsTheClassicSpecifiers)
{
    EXPECT_EQ(FormatDateTime(QString::fromLatin1(GetParam().format), Afternoon,
                             DateTimeFormatSettings::English()),
              QString::fromLatin1(GetParam().expected));
}

// dddddd and ddddd give the long and short date forms, and tt and t give the long and short times.
// Both c and an empty format give the short date plus the long time. m means the minute only right
// after an hour field, so the last mm of "hh:mm:ss mm" is the month, 03. am/pm keeps its written
// case, a/p gives one letter, and ampm gives PM. Quoted text is copied as is, and an unterminated
// quote runs to the end.
INSTANTIATE_TEST_SUITE_P(Formats, FormatDateTimeTest, testing::Values(
    FormatCase{"dddddd", "Tuesday, March 5, 2024"},
    FormatCase{"ddddd", "3/5/2024"},
    FormatCase{"tt", "2:07:09 PM"},
    FormatCase{"t", "2:07 PM"},
    FormatCase{"YY-MM-DD", "24-03-05"},
    FormatCase{"DD-MM-YY", "05-03-24"},
    FormatCase{"yyyy", "2024"},
    FormatCase{"y", "24"},
    FormatCase{"d/m/yy", "5/3/24"},
    FormatCase{"ddd dddd mmm mmmm", "Tue Tuesday Mar March"},
    FormatCase{"hh:mm", "14:07"},         // m after an hour is the minute
    FormatCase{"hh:mm:ss mm", "14:07:09 03"}, // ... but only right after it
    FormatCase{"nn:ss", "07:09"},
    FormatCase{"h:nn am/pm", "2:07 pm"},
    FormatCase{"h:nn AM/PM", "2:07 PM"},
    FormatCase{"h a/p", "2 p"},
    FormatCase{"hh ampm", "02 PM"},
    FormatCase{"aaa aaaa", "Tue Tuesday"},
    FormatCase{"z zzz", "45 045"},
    FormatCase{"'Date:' d", "Date: 5"},
    FormatCase{"\"hh\" h", "hh 14"},
    FormatCase{"c", "3/5/2024 2:07:09 PM"},
    FormatCase{"", "3/5/2024 2:07:09 PM"},
    FormatCase{"'print at:' x!", "print at: x!"},
    FormatCase{"'unterminated", "unterminated"}));

// At midnight the twelve-hour clock shows 12 while plain h shows 0, and c drops the time part
// entirely.
TEST(FormatDateTime, MidnightOnTheTwelveHourClockIsTwelveAndCLeavesOutTheTime)
{
    const QDateTime midnight(QDate(2024, 12, 31), QTime(0, 0));
    const auto english = DateTimeFormatSettings::English();
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), midnight, english), QStringLiteral("12 am"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h"), midnight, english), QStringLiteral("0"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), midnight, english), QStringLiteral("12/31/2024"));
}

TEST(FormatDateTime, UsesTheSeparatorsOfTheForms)
{
    auto forms = DateTimeFormatSettings::English();
    forms.DateSeparator = QStringLiteral(".");
    // The / and : in a format are replaced by the settings' separators rather than copied, so
    // "hh:nn" becomes 14h07.
    forms.TimeSeparator = QStringLiteral("h");
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Afternoon, forms),
              QStringLiteral("05.03.2024 14h07"));
}

TEST(FormatDateTime, AFormThatNamesItselfEndsAfterOneLevel)
{
    auto forms = DateTimeFormatSettings::English();
    // The short date form names ddddd itself. Expansion stops after one level, so the inner ddddd
    // adds nothing and only the brackets remain.
    forms.ShortDateFormat = QStringLiteral("[ddddd]");
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), Afternoon, forms), QStringLiteral("[]"));
}

// The forms taken from a locale format exactly as the locale itself does.
TEST(DateTimeFormatSettings, LocaleFormsMatchTheLocale)
{
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::French, QLocale::France),
                                  QLocale(QLocale::Japanese, QLocale::Japan)}) {
        const auto forms = DateTimeFormatSettings::FromLocale(locale);
        EXPECT_EQ(FormatDateTime(QStringLiteral("dddddd"), Afternoon, forms),
                  locale.toString(Afternoon.date(), QLocale::LongFormat)) << locale.name().toStdString();
        EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), Afternoon, forms),
                  locale.toString(Afternoon.date(), QLocale::ShortFormat)) << locale.name().toStdString();
        EXPECT_EQ(FormatDateTime(QStringLiteral("t"), Afternoon, forms),
                  locale.toString(Afternoon.time(), QLocale::ShortFormat)) << locale.name().toStdString();
    }
}

TEST(QtPatternToDateTimeFormat, TranslatesFieldsAndQuotesLiterals)
{
    EXPECT_EQ(QtPatternToDateTimeFormat(QStringLiteral("dddd, MMMM d, yyyy")),
              QStringLiteral("dddd, mmmm d, yyyy"));
    EXPECT_EQ(QtPatternToDateTimeFormat(QStringLiteral("HH:mm:ss")), QStringLiteral("hh':'nn':'ss"));
    EXPECT_EQ(QtPatternToDateTimeFormat(QStringLiteral("h:mm AP t")), QStringLiteral("h':'nn ampm"));
    const QString quoted = QtPatternToDateTimeFormat(QStringLiteral("d 'de' MMMM 'o''clock'"));
    EXPECT_EQ(FormatDateTime(quoted, Afternoon, DateTimeFormatSettings::English()),
              QStringLiteral("5 de March o'clock"));
}

} // namespace
