/*
 * Tests how a file on disk becomes a document row and how the list model handles such rows.
 * MakeDocumentRow builds a row's caption, sub-items and icon from a path. SizeText,
 * IconForDocument, TypeCodeFor and MatchesMask give the single fields and the add-folder filter.
 * TDocumentListModel sorts rows, removes duplicates and records conversion results. Row builds
 * rows by hand with eleven sub-items, the same count as AddedCount, so the model tests need no
 * real files.
 */
#include "base/batch/documentcompare.h"
#include "base/batch/documentlistmodel.h"
#include "base/batch/documentrow.h"
#include "base/batch/filemask.h"
#include "testenv.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

QString Folder(const QString &name)
{
    // Each folder sits under the test environment's root, and mkpath creates it only when it is
    // missing, so repeated runs reuse it.
    const QString folder = TestEnvironment::root() + QStringLiteral("/rows/") + name;
    QDir().mkpath(folder);
    return folder;
}

} // namespace

struct SizeCase {
    qint64 bytes;
    const char *text;
};

class SizeTextTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTextTest, WholeKibibytesPlusOne)
{
    // The default locale is fixed so that the thousands separator is a comma, as in "5,121 KB".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(SizeText(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

// The size is whole kibibytes plus one, even on exact multiples. 0 bytes gives 0 + 1 = 1 KB, 1024
// gives 1 + 1 = 2 KB, and 5 MiB = 5120 KiB gives 5,121 KB.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeTextTest,
                         ::testing::Values(SizeCase{0, "1 KB"}, SizeCase{1023, "1 KB"}, SizeCase{1024, "2 KB"},
                                           SizeCase{1536, "2 KB"}, SizeCase{2047, "2 KB"},
                                           SizeCase{1024LL * 1024 * 5, "5,121 KB"}));

TEST(DocumentRow, AddedRowCarriesElevenSubItemsAndTheKindsIcon)
{
    const QString folder = Folder(QStringLiteral("added"));
    // 1536 bytes and a mixed-case name with two dots show that the caption keeps the name as
    // written and the size sub-item holds raw bytes, not the KB text.
    const QString path = TestEnvironment::writeFile(folder + QStringLiteral("/Report.Final.DoCx"), QByteArray(1536, 'x'));
    const auto row = MakeDocumentRow(path, QStringLiteral("Waiting"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->caption, QStringLiteral("Report.Final.DoCx"));
    ASSERT_EQ(row->subItems.size(), rowfield::AddedCount);
    EXPECT_EQ(row->subItem(rowfield::Status), QStringLiteral("Waiting"));
    EXPECT_EQ(row->subItem(rowfield::FullPath), path);
    EXPECT_EQ(row->subItem(rowfield::SizeBytes), QStringLiteral("1536"));
    EXPECT_EQ(row->subItem(rowfield::TypeCode), QStringLiteral("3"));
    EXPECT_EQ(row->subItem(rowfield::Flag10), QStringLiteral("0"));
    EXPECT_EQ(row->icon, rowicon::WordDocument);
    bool ok = false;
    const double days = QLocale().toDouble(row->subItem(rowfield::DayCount), &ok);
    EXPECT_TRUE(ok);
    EXPECT_GT(days, 45000.0); // after 2023
}

TEST(DocumentRow, BlankMissingAndFolderPathsMakeNoRow)
{
    const QString folder = Folder(QStringLiteral("none"));
    // A name of blanks, a missing file and a folder each give an empty result, so callers must
    // test the result before using it.
    EXPECT_FALSE(MakeDocumentRow(QStringLiteral("   "), {}));
    EXPECT_FALSE(MakeDocumentRow(folder + QStringLiteral("/missing.doc"), {}));
    EXPECT_FALSE(MakeDocumentRow(folder, {}));
}

TEST(DocumentRow, WildcardIsALiteralNameFirstAndAPatternOtherwise)
{
    const QString folder = Folder(QStringLiteral("wild"));
    // A name holding '?' that exists as a file is taken literally first, so whatA.doc, which the
    // pattern would also match, is not picked.
    const QString literal = TestEnvironment::writeFile(folder + QStringLiteral("/what?.doc"), "a");
    TestEnvironment::writeFile(folder + QStringLiteral("/whatA.doc"), "bb");
    const auto exact = MakeDocumentRow(literal, {});
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->caption, QStringLiteral("what?.doc"));

    TestEnvironment::writeFile(folder + QStringLiteral("/notes.txt"), "ccc");
    const QString pattern = folder + QStringLiteral("/NOTES*");
    // With no file of that literal name, the last part is a pattern matched without regard to
    // case. The caption is the matched file's name, while FullPath keeps the pattern as given.
    const auto matched = MakeDocumentRow(pattern, {});
    ASSERT_TRUE(matched);
    EXPECT_EQ(matched->caption, QStringLiteral("notes.txt"));
    EXPECT_EQ(matched->subItem(rowfield::FullPath), pattern);
    EXPECT_EQ(matched->icon, rowicon::TextDocument);
}

TEST(DocumentRow, IconsAndTypeCodesByExtension)
{
    struct Case {
        const char *name;
        int icon;
        const char *type;
    };
    // Extensions match without regard to case. The type code is 3 for word-processor kinds and for
    // no extension, 2 for pdf and 1 for jpeg. IconForDocument returns its second argument, 7 here,
    // for kinds without an icon of their own.
    const Case cases[] = {{"a.doc", 0, "3"}, {"a.DOCX", 0, "3"}, {"a.rtf", 0, "3"}, {"a.Dot", 1, "3"},
                          {"a.wri", 2, "3"}, {"a.txt", 5, "3"}, {"a.pdf", 7, "2"},  {"a.jpeg", 7, "1"},
                          {"noext", 7, "3"}};
    for (const Case &c : cases) {
        EXPECT_EQ(IconForDocument(QString::fromLatin1(c.name), 7), c.icon) << c.name;
        EXPECT_EQ(TypeCodeFor(QString::fromLatin1(c.name)), QString::fromLatin1(c.type)) << c.name;
    }
}

TEST(FileMask, MatchesLikeTheAddFolderFilter)
{
    struct Case {
        const char *name;
        const char *mask;
        bool match;
    };
    // '*' matches any run, including dots and nothing, and '?' matches exactly one character.
    // Matching ignores case, accented letters too. "*.doc" misses "doc" because the dot is
    // literal, and "*.doc?" needs one more character after "doc".
    const Case cases[] = {{"REPORT.DOC", "*.doc", true}, {"report.docx", "*.doc", false}, {"report.docx", "*.doc?", true},
                          {"a.b.doc", "*.doc", true},    {"README", "*.*", true},         {"x.doc", "?.doc", true},
                          {"xy.doc", "?.doc", false},    {"", "*", true},                 {"doc", "*.doc", false},
                          {"été.RTF", "ÉTÉ.rtf", true}};
    for (const Case &c : cases)
        EXPECT_EQ(MatchesMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.match) << c.name << " " << c.mask;
}

namespace {

TDocumentRow Row(const char *caption, const char *status, const char *bytes, const char *days)
{
    TDocumentRow row;
    row.caption = QString::fromLatin1(caption);
    // The status is the first sub-item and the path the fourth, built from the caption so that
    // each row's path differs.
    row.subItems = QStringList{QString::fromLatin1(status), {}, {}, QStringLiteral("/p/") + row.caption,
                               QString::fromLatin1(bytes), QString::fromLatin1(days), {}, {}, QStringLiteral("3"), {},
                               QStringLiteral("0")};
    return row;
}

QStringList Captions(const TDocumentListModel &model)
{
    QStringList captions;
    for (const TDocumentRow &row : model.rows())
        captions << row.caption;
    return captions;
}

} // namespace

TEST(DocumentCompare, EachColumnHasItsOwnOrder)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TDocumentListModel model;
    model.appendRows({Row("b.doc", "Converted", "900", "45000.5"), Row("B.doc", "", "10000", "45000.25"),
                      Row("a.doc", "Failed", "3000000000", "44000")});
    // Column 0 sorts captions as B.doc, a.doc, b.doc: upper case comes before lower, as when
    // character codes are compared.
    model.sortRows(0, true);
    EXPECT_EQ(Captions(model), (QStringList{"B.doc", "a.doc", "b.doc"}));
    model.sortRows(1, true);
    // Column 1 sorts by status, and the empty status comes before any text.
    EXPECT_EQ(Captions(model).first(), QStringLiteral("B.doc")); // the empty status first
    // Column 2 compares byte counts as numbers, 900 < 10000 < 3000000000, the last being beyond 32
    // bits.
    model.sortRows(2, true);
    EXPECT_EQ(Captions(model), (QStringList{"b.doc", "B.doc", "a.doc"})); // beyond 32 bits stays in order
    model.sortRows(2, false);
    EXPECT_EQ(Captions(model), (QStringList{"a.doc", "B.doc", "b.doc"}));
    // Column 3 orders by day count, 44000 < 45000.25 < 45000.5, so the fraction decides between
    // B.doc and b.doc.
    model.sortRows(3, true);
    EXPECT_EQ(Captions(model), (QStringList{"a.doc", "B.doc", "b.doc"}));
}

TEST(DocumentCompare, DigitsSkipEveryOtherCharacter)
{
    // Only the digits are kept, in order: "1,234 x5" gives 12345, and an empty string gives 0.
    EXPECT_EQ(DigitsValue(QStringLiteral("1,234 x5")), 12345u);
    EXPECT_EQ(DigitsValue(QString()), 0u);
}

TEST(DocumentList, DuplicatesArePathsEqualAsWrittenLetterCaseIncluded)
{
    TDocumentListModel model;
    TDocumentRow a = Row("a.doc", "", "1", "1");
    TDocumentRow upper = a;
    upper.subItems[rowfield::FullPath] = a.subItem(rowfield::FullPath).toUpper();
    TDocumentRow b = Row("b.doc", "", "1", "1");
    // Rows are compared by FullPath exactly as written, so the upper-case copy stays. The later
    // repeats of a and b go, and first occurrences keep their positions.
    model.appendRows({a, b, upper, a, b});
    model.Removefilehaslisted();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.row(0).subItem(rowfield::FullPath), a.subItem(rowfield::FullPath));
    EXPECT_EQ(model.row(1).subItem(rowfield::FullPath), b.subItem(rowfield::FullPath));
    EXPECT_EQ(model.row(2).subItem(rowfield::FullPath), upper.subItem(rowfield::FullPath));
}

TEST(DocumentList, ResultIsAppendedOnceThenReplaced)
{
    TDocumentListModel model;
    model.appendRows({Row("a.doc", "", "1", "1")});
    // The first result grows the row from AddedCount to RunCount sub-items. A second call
    // overwrites the output file and finish time in place rather than appending again.
    model.setResult(0, QStringLiteral("/out/a.epub"), QStringLiteral("2024-01-31 14:05:09"));
    ASSERT_EQ(model.row(0).subItems.size(), rowfield::RunCount);
    model.setResult(0, QStringLiteral("/out2/a.epub"), QStringLiteral("2024-02-01 09:00:00"));
    ASSERT_EQ(model.row(0).subItems.size(), rowfield::RunCount);
    EXPECT_EQ(model.row(0).subItem(rowfield::OutputFile), QStringLiteral("/out2/a.epub"));
    EXPECT_EQ(model.row(0).subItem(rowfield::FinishTime), QStringLiteral("2024-02-01 09:00:00"));
}
