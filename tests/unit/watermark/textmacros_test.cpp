/*
 * Checks the expanders for macros in watermark text. ExpandDocumentMacros turns document tokens
 * into placeholder words and inserts the account name. ExpandCharacterCodes turns {ch:hex} into
 * characters. Separate functions expand user text, page numbers, date and time, and document
 * property values. Tokens match without regard to letter case.
 */
#include "base/watermark/textmacros.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Passes a fixed account name so that %UserAccount% results do not depend on who runs the tests.
QString documentMacros(const QString &text)
{
    return ExpandDocumentMacros(text, QStringLiteral("alice"));
}

struct MacroCase {
    const char16_t *text;
    const char16_t *expected;
};

class DocumentMacrosTest : public testing::TestWithParam<MacroCase> {};

TEST_P(DocumentMacrosTest, ShowsPlaceholderWords)
{
    EXPECT_EQ(documentMacros(QString::fromUtf16(GetParam().text)),
              QString::fromUtf16(GetParam().expected));
}

// A document token gives its placeholder word, with :U making it upper case and :L lower case, and
// %PageTotal% giving "(pagetotal)". %User:text% gives its text, but without a closing percent sign
// it stays as typed. {ch:41}{ch:42} are the code points 0x41 and 0x42, giving AB.
INSTANTIATE_TEST_SUITE_P(Examples, DocumentMacrosTest, testing::Values(
    MacroCase{u"%Title% by %Author:U%", u"Title by AUTHOR"},
    MacroCase{u"%title:l% %SUBJECT% %Keywords:U%", u"title Subject KEYWORDS"},
    MacroCase{u"%FILENAME% %Filename:L% %foldername:u% %FileFullname%",
              u"Filename filename FOLDERNAME FileFullname"},
    MacroCase{u"%PageTotal%", u"(pagetotal)"},
    MacroCase{u"%User:Checked by QA%", u"Checked by QA"},
    MacroCase{u"%user:Approved% and %USER:Approved%", u"Approved and Approved"},
    MacroCase{u"%User:no end", u"%User:no end"},
    MacroCase{u"%copyright% 2024 %reg%", u"\u00A9 2024 \u00AE"},
    MacroCase{u"%COPY%", u"\u00A9"},
    MacroCase{u"by %UserAccount%", u"by alice"},
    MacroCase{u"{ch:41}{ch:42}", u"AB"},
    MacroCase{u"{ch:A9} Korvena", u"\u00A9 Korvena"},
    MacroCase{u"{ch:x}", u"x"},
    MacroCase{u"{ch:abc}", u"a"},
    MacroCase{u"\u00C4rger \u6F22\u5B57 %Title%", u"\u00C4rger \u6F22\u5B57 Title"}));

// A non-hexadecimal code ("zz"), an empty code and a signed code ("+1") each become character zero
// rather than staying as text.
TEST(ExpandCharacterCodes, NonHexadecimalAndEmptyCodesGiveCharacterZero)
{
    EXPECT_EQ(ExpandCharacterCodes(QStringLiteral("{ch:zz}")), QString(QChar(0)));
    EXPECT_EQ(ExpandCharacterCodes(QStringLiteral("{ch:}")), QString(QChar(0)));
    EXPECT_EQ(ExpandCharacterCodes(QStringLiteral("a{ch:+1}b")), QStringLiteral("a") + QChar(0) + u'b');
}

TEST(ExpandCharacterCodes, ReplacesEveryOccurrenceIgnoringCase)
{
    EXPECT_EQ(ExpandCharacterCodes(QStringLiteral("{ch:41}-{CH:41}-{ch:41}")), QStringLiteral("A-A-A"));
}

TEST(ExpandCharacterCodes, ABraceBeforeTheFirstCodeEndsTheExpansion)
{
    // A closing brace found before any code ends the expansion, so the code after it stays. A code
    // without its closing brace also stays as typed.
    EXPECT_EQ(ExpandCharacterCodes(QStringLiteral("x} {ch:41}")), QStringLiteral("x} {ch:41}"));
    EXPECT_EQ(ExpandCharacterCodes(QStringLiteral("{ch:41")), QStringLiteral("{ch:41"));
}

TEST(ExpandCharacterCodes, CodesAboveLatinOneStayUnicode)
{
    // Hexadecimal codes are code points: nothing re-reads the text as single bytes.
    EXPECT_EQ(ExpandCharacterCodes(QStringLiteral("{ch:E9}t\u00E9")), QStringLiteral("\u00E9t\u00E9"));
    // A non-ASCII character after the prefix comes out as that same character.
    EXPECT_EQ(ExpandCharacterCodes(QString::fromUtf16(u"{ch:\u20AC}")), QStringLiteral("\u20AC"));
}

TEST(ExpandUserMacros, AUserTextThatLooksLikeATokenEnds)
{
    // The user text runs to the next percent sign, so the first "%User:%" has empty text and
    // expands to nothing, leaving "User:%".
    EXPECT_EQ(ExpandUserMacros(QStringLiteral("%User:%User:%")), QStringLiteral("User:%"));
}

TEST(ExpandPageNumberMacros, StartValueCountsFromItsNumber)
{
    // The start value is the first page's number: page 3 with start 5 gives 5 + 3 − 1 = 7. A start
    // that is not a number, such as x, gives the page number itself, 4.
    EXPECT_EQ(ExpandPageNumberMacros(QStringLiteral("Page %PageNumber:5%"), 1), QStringLiteral("Page 5"));
    EXPECT_EQ(ExpandPageNumberMacros(QStringLiteral("Page %PageNumber:5%"), 3), QStringLiteral("Page 7"));
    EXPECT_EQ(ExpandPageNumberMacros(QStringLiteral("%pagenumber:x%"), 4), QStringLiteral("4"));
}

TEST(ExpandPageNumberMacros, WithAStartValueThePlainTokenStays)
{
    // Once the text holds a token with a start value, a plain %PageNumber% is not expanded.
    // Without one, every plain token gets the page number in any letter case.
    EXPECT_EQ(ExpandPageNumberMacros(QStringLiteral("%PageNumber:10% of %PageNumber%"), 1),
              QStringLiteral("10 of %PageNumber%"));
    EXPECT_EQ(ExpandPageNumberMacros(QStringLiteral("%PAGENUMBER% / %PageNumber%"), 2),
              QStringLiteral("2 / 2"));
    // An empty start, "%PageNumber:%", does not count as a start value and stays as typed.
    EXPECT_EQ(ExpandPageNumberMacros(QStringLiteral("%PageNumber:% %PageNumber%"), 2),
              QStringLiteral("%PageNumber:% 2"));
}

TEST(ExpandDateTimeMacros, EachMethodPicksItsForm)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    const auto english = DateTimeFormatSettings::English();
    auto expand = [&](const char *text, TDateMethod date, TTimeMethod time, const char *timeFormat,
                      const char *dateFormat) {
        return ExpandDateTimeMacros(QString::fromLatin1(text), date, time, QString::fromLatin1(timeFormat),
                                    QString::fromLatin1(dateFormat), now, english);
    };
    // The date method picks the long or short date form or the custom date format. The time method
    // picks the long time or the custom time format. A format in parentheses after LocalDate is
    // used instead of the method.
    EXPECT_EQ(expand("%LocalDate% %LocalTime%", dm_syslong, tm_systime, "", ""),
              QStringLiteral("Tuesday, March 5, 2024 2:07:09 PM"));
    EXPECT_EQ(expand("%localdate%", dm_sysshort, tm_systime, "", ""), QStringLiteral("3/5/2024"));
    EXPECT_EQ(expand("%LocalDate%|%LocalTime%", dm_custom, tm_custom, "hh.nn", "yyyy-mm-dd"),
              QStringLiteral("2024-03-05|14.07"));
    EXPECT_EQ(expand("%LocalDate(YY-MM-DD)% %LOCALDATE(DD-MM-YY)%", dm_syslong, tm_systime, "", ""),
              QStringLiteral("24-03-05 05-03-24"));
    // Values outside the enumerations, possible only through the list file.
    EXPECT_EQ(expand("%LocalDate%", TDateMethod(7), TTimeMethod(9), "", ""),
              QStringLiteral("Tuesday, March 5, 2024"));
    EXPECT_EQ(expand("%LocalTime%", TDateMethod(7), TTimeMethod(9), "", ""), QStringLiteral("2:07:09 PM"));
}

TEST(ExpandDateTimeMacros, TheCurrentTimeIsUsedByDefault)
{
    // Only the two-digit year at the start is checked, because the rest depends on the current
    // day. The length 8 is that of YY-MM-DD.
    const QString year = QString::number(QDate::currentDate().year() % 100).rightJustified(2, u'0');
    const QString text = ExpandDateTimeMacros(QStringLiteral("%LocalDate(YY-MM-DD)%"), dm_syslong,
                                              tm_systime, QString(), QString());
    EXPECT_TRUE(text.startsWith(year + u'-')) << text.toStdString();
    EXPECT_EQ(text.size(), 8);
}

// Spaces, tabs and line endings around an account name are trimmed. The one-argument
// ExpandDocumentMacros uses the name from CurrentUserAccount.
TEST(CurrentUserAccount, IsTheTrimmedLogOnName)
{
    const QString account = CurrentUserAccount();
    EXPECT_FALSE(account.isEmpty());
    EXPECT_EQ(account, account.trimmed());
    EXPECT_EQ(ExpandDocumentMacros(QStringLiteral("[%UserAccount%]")), u'[' + account + u']');
    EXPECT_EQ(ExpandDocumentMacros(QStringLiteral("%UserAccount%"), QStringLiteral(" \tbob\r\n")),
              QStringLiteral("bob"));
}

} // namespace

namespace {

// The name also becomes the gtest test name through the generator lambda at the end of the
// instantiation, so it may hold only letters, digits and underscores.
struct PropertyMacroCase {
    const char *name;
    const char16_t *text;
    const char16_t *expected;
};

// Cases show by name in test listings.
void PrintTo(const PropertyMacroCase &c, std::ostream *os)
{
    *os << c.name;
}

class PropertyMacros : public testing::TestWithParam<PropertyMacroCase> {};

} // namespace

TEST_P(PropertyMacros, BecomeTheDocumentsValuesTheDateAndTheTime)
{
    // Aggregate initialisation fills the values in the order title, subject, author, keywords and
    // file name, as the expected texts show.
    const DocumentMacroValues document{QStringLiteral("Harbour Chronicle"), QStringLiteral("Lighthouses"),
                                       QStringLiteral("Ada Gardener"), QStringLiteral("sea; ships"),
                                       QStringLiteral("Report.Final")};
    const QDateTime now(QDate(2024, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(ExpandPropertyMacros(QString::fromUtf16(GetParam().text), document, now,
                                   DateTimeFormatSettings::English()),
              QString::fromUtf16(GetParam().expected));
}

// FirstFile_ and LastFile_ tokens read the same single set of values. %Date% gives the short date
// and %Time% the long time. Tokens this expander does not know, such as %Title%, stay. A percent
// sign that does not start a known token, as in "100%", is left alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, PropertyMacros,
    testing::Values(
        PropertyMacroCase{"first_file_values", u"%FirstFile_Title% by %FirstFile_Author%", u"Harbour Chronicle by Ada Gardener"},
        PropertyMacroCase{"last_file_values", u"%LastFile_Subject%: %LastFile_Keywords% (%LastFile_FileName%)",
                          u"Lighthouses: sea; ships (Report.Final)"},
        PropertyMacroCase{"first_file_name", u"%FirstFile_FileName%", u"Report.Final"},
        PropertyMacroCase{"date_is_the_short_date", u"Printed %Date%", u"Printed 3/7/2024"},
        PropertyMacroCase{"time_is_the_long_time", u"at %Time%", u"at 2:05:09 PM"},
        PropertyMacroCase{"letter_case_ignored", u"%firstfile_title% %DATE% %lastFILE_filename%",
                          u"Harbour Chronicle 3/7/2024 Report.Final"},
        PropertyMacroCase{"every_occurrence", u"%Date%-%Date%", u"3/7/2024-3/7/2024"},
        PropertyMacroCase{"adjacent_tokens", u"%FirstFile_Title%%Time%", u"Harbour Chronicle2:05:09 PM"},
        PropertyMacroCase{"percent_before_a_token", u"100% %Date%", u"100% 3/7/2024"},
        PropertyMacroCase{"unknown_tokens_stay", u"%Title% %FirstFile_Pages% %Date", u"%Title% %FirstFile_Pages% %Date"},
        PropertyMacroCase{"no_macros", u"Annual report", u"Annual report"},
        PropertyMacroCase{"empty", u"", u""},
        PropertyMacroCase{"unicode_text_kept", u"\u00C4rger \u6F22\u5B57 %Date%", u"\u00C4rger \u6F22\u5B57 3/7/2024"}),
    [](const auto &info) { return std::string(info.param.name); });

// A value is never read again for macros: a title that holds "%Date%" keeps it as its text.
TEST(PropertyMacroExpansion, AValueHoldingATokenStaysAsItIs)
{
    // Each token is replaced once by its value, and the result is not scanned again for tokens.
    DocumentMacroValues document;
    document.Title = QStringLiteral("Due %Date%");
    document.FileName = QStringLiteral("%FirstFile_Title%");
    const QDateTime now(QDate(2024, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(ExpandPropertyMacros(QStringLiteral("%FirstFile_Title% / %FirstFile_FileName% / %Date%"), document, now,
                                   DateTimeFormatSettings::English()),
              QStringLiteral("Due %Date% / %FirstFile_Title% / 3/7/2024"));
}

// Without a given moment the macros take the current date and time in the user's forms.
TEST(PropertyMacroExpansion, DateAndTimeAreTodaysInTheUsersForms)
{
    // The two-argument call uses the current moment and the system settings, which is why the
    // expected text is built with DateTimeFormatSettings::System().
    const QString expanded = ExpandPropertyMacros(QStringLiteral("%Date%"), {});
    const QDate today = QDate::currentDate();
    const QString expected = FormatDateTime(QStringLiteral("ddddd"), QDateTime(today, QTime(12, 0)),
                                            DateTimeFormatSettings::System());
    // Midnight may pass between the two readings.
    const QString tomorrow = FormatDateTime(QStringLiteral("ddddd"), QDateTime(today.addDays(1), QTime(12, 0)),
                                            DateTimeFormatSettings::System());
    EXPECT_TRUE(expanded == expected || expanded == tomorrow) << expanded.toStdString();
    // For the time, only the absence of a leftover token is checked, because the exact seconds
    // cannot be predicted.
    EXPECT_FALSE(ExpandPropertyMacros(QStringLiteral("%Time%"), {}).contains(u'%'));
}
