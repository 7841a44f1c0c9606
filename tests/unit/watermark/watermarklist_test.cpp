/*
 * Checks how a TWatermarkList is written to and read from its XML list file. The file has a
 * WaterMarks root holding a version element and one element per entry, named by kind; the Name
 * attribute holds the entry name and the child elements hold the published settings in order. The
 * cases cover the round trip of all five kinds and how missing, malformed, unknown or out-of-range
 * values are handled. They also cover the text forms of numbers and the rules of the list itself:
 * removal without deletion, loading by appending, and the name check that ignores letter case.
 */
#include "watermarktesthelpers.h"

#include "testenv.h"
#include "base/watermark/imagewatermark.h"
#include "base/watermark/livewatermark.h"
#include "base/watermark/myrtti.h"
#include "base/watermark/pdfwatermark.h"
#include "base/watermark/shapewatermark.h"
#include "base/watermark/textwatermark.h"
#include "base/watermark/watermarkfile.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>

namespace {

using TestEnvironment::readFile;

// A parse failure fails the current test but still returns the empty document, so later lookups
// give null elements instead of crashing.
QDomDocument readDocument(const QString &path)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(readFile(path)));
    return document;
}

// Collects the tag names of direct child elements in document order, skipping text and other
// nodes, so tests can compare the exact element order.
QStringList childNames(const QDomElement &element)
{
    QStringList names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names;
}

// Lists setting names in the order GetPublishedValues gives them; the written file must follow
// this order element for element.
QStringList settingNames(const TComponent &settings)
{
    QStringList names;
    for (const auto &[name, text] : Tmyrtti::GetPublishedValues(settings))
        names << name;
    return names;
}

class WatermarkListFile : public testing::Test {
protected:
    // Each case gets its own temporary directory, which is removed with its files when the case
    // ends.
    QTemporaryDir dir;
};

TEST_F(WatermarkListFile, TextAndImageAreWrittenWithEverySettingInOrder)
{
    OwnedWatermarkList owned;
    owned.add(QStringLiteral("Draft stamp"), WatermarkKind::Text);
    owned.add(QStringLiteral("Logo"), WatermarkKind::Image);
    const QString path = dir.filePath(QStringLiteral("Default.wm"));
    ASSERT_TRUE(owned.list.SaveToFile(path));

    const QDomElement root = readDocument(path).documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("WaterMarks"));
    // The version comes first, then one element per entry in list order. The image entry's tag is
    // spelled IamgeWM, and loading reads back that same spelling.
    EXPECT_EQ(childNames(root), (QStringList{"WatermarkVersion", "TextWM", "IamgeWM"}));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("WatermarkVersion")).text(), QStringLiteral("1.1"));

    const QDomElement text = root.firstChildElement(QStringLiteral("TextWM"));
    EXPECT_EQ(text.attribute(QStringLiteral("Name")), QStringLiteral("Draft stamp"));
    // The 52 children match the published text settings one for one and in the same order.
    EXPECT_EQ(childNames(text).size(), 52);
    EXPECT_EQ(childNames(text), settingNames(*owned.list.Items(0)->TextWM));
    EXPECT_EQ(text.firstChildElement(QStringLiteral("fontcolor")).text(), QStringLiteral("16711680"));
    EXPECT_EQ(text.firstChildElement(QStringLiteral("Percentage")).text(), QStringLiteral("1"));
    // Floating settings are written with eight decimals, while integers and ordinals are written
    // as plain decimal numbers.
    EXPECT_EQ(text.firstChildElement(QStringLiteral("shadowdistance")).text(), QStringLiteral("10.00000000"));
    EXPECT_EQ(text.firstChildElement(QStringLiteral("Position")).text(), QStringLiteral("4"));

    const QDomElement image = root.firstChildElement(QStringLiteral("IamgeWM"));
    EXPECT_EQ(image.attribute(QStringLiteral("Name")), QStringLiteral("Logo"));
    EXPECT_EQ(childNames(image).size(), 37);
    EXPECT_EQ(childNames(image), settingNames(*owned.list.Items(1)->ImageWM));
    // Name and Tag are published but are never written as child elements; Name is stored only as
    // the attribute.
    EXPECT_FALSE(childNames(image).contains(QStringLiteral("Name")));
    EXPECT_FALSE(childNames(image).contains(QStringLiteral("Tag")));
}

TEST_F(WatermarkListFile, AllFiveKindsReadBackWithEveryValue)
{
    OwnedWatermarkList written;
    const int kinds[] = {WatermarkKind::Text, WatermarkKind::Image, WatermarkKind::Shape,
                         WatermarkKind::PdfPage, WatermarkKind::Live};
    for (int kind : kinds) {
        // Names carry the five characters XML must escape. Multiplying kind by 100 seeds different
        // non-default values for each kind, so a mixed-up entry or a dropped escape shows up.
        TWaterMark *entry = written.add(QStringLiteral("Kind %1 <\"&'>").arg(kind), kind);
        setEveryValueAwayFromDefault(*entry->Settings(), kind * 100);
    }
    const QString path = dir.filePath(QStringLiteral("all.wm"));
    ASSERT_TRUE(written.list.SaveToFile(path));

    OwnedWatermarkList read;
    ASSERT_TRUE(read.list.LoadFromFile(path));
    EXPECT_EQ(read.list.Version, QStringLiteral("1.1"));
    ASSERT_EQ(read.list.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const TWaterMark &before = *written.list.Items(i);
        const TWaterMark &after = *read.list.Items(i);
        EXPECT_EQ(after.Kind, before.Kind);
        EXPECT_EQ(after.Name, before.Name);
        const TComponent &b = *before.Settings();
        const TComponent &a = *after.Settings();
        int compared = 0;
        // Every published setting except Name and Tag must match and must differ from its default.
        // A setting that saving or loading skipped would come back at its default and fail here.
        for (const published::Property &p : b.publishedProperties()) {
            if (p.name == QLatin1String("Name") || p.name == QLatin1String("Tag"))
                continue;
            EXPECT_TRUE(p.get(a) == p.get(b)) << after.Name.toStdString() << ": " << p.name.toStdString();
            EXPECT_FALSE(p.get(a) == p.defaultValue) << p.name.toStdString();
            ++compared;
        }
        // The count shows that only Name and Tag were skipped and every other setting was
        // compared.
        EXPECT_EQ(compared, b.publishedProperties().count() - 2);
    }

    // Written back, the file is the same file.
    const QString again = dir.filePath(QStringLiteral("again.wm"));
    // Byte-for-byte equality means both the values and the element order survive a load followed
    // by a save.
    ASSERT_TRUE(read.list.SaveToFile(again));
    EXPECT_EQ(readFile(again), readFile(path));
}

TEST_F(WatermarkListFile, AMissingSettingKeepsItsDefault)
{
    const QString path = writeListFile(dir, "nosize.wm",
                                       "<TextWM Name=\"Small\"><Text>Hello</Text><fontname>Arial</fontname></TextWM>");
    OwnedWatermarkList owned;
    ASSERT_TRUE(owned.list.LoadFromFile(path));
    ASSERT_EQ(owned.list.Count(), 1);
    const TextWatermark &mark = *owned.list.Items(0)->TextWM;
    // fontsize has no element, so it keeps the 24 that a new text watermark starts with.
    EXPECT_EQ(mark.fontsize, 24);
    EXPECT_EQ(mark.Text, QStringLiteral("Hello"));
    EXPECT_EQ(mark.fontname, QStringLiteral("Arial"));
    EXPECT_EQ(owned.list.Items(0)->Name, QStringLiteral("Small"));
}

TEST_F(WatermarkListFile, AnIntegerThatDoesNotParseStopsLoadingAfterItsEntry)
{
    const QString path = writeListFile(dir, "broken.wm",
                                       "<TextWM Name=\"Before\"><Opacity>128</Opacity></TextWM>\n"
                                       "<TextWM Name=\"Broken\"><Text>Read</Text><Opacity>half</Opacity>"
                                       "<Rotation>90</Rotation></TextWM>\n"
                                       "<IamgeWM Name=\"After\"/>\n<TextWM Name=\"Later\"/>");
    OwnedWatermarkList owned;
    // A setting that fails to parse makes the load return false and stops it. Entries already read
    // stay, and the broken entry is kept with the settings read before it. Nothing after it is
    // read: not Rotation, and neither of the two later entries.
    EXPECT_FALSE(owned.list.LoadFromFile(path));
    ASSERT_EQ(owned.list.Count(), 2);
    EXPECT_EQ(owned.list.Items(0)->TextWM->Opacity, 128);
    const TWaterMark &broken = *owned.list.Items(1);
    EXPECT_EQ(broken.Name, QStringLiteral("Broken"));
    EXPECT_EQ(broken.TextWM->Text, QStringLiteral("Read")); // read before the failure
    // Opacity stays at its default 255 because the text half was not accepted.
    EXPECT_EQ(broken.TextWM->Opacity, 255);
    EXPECT_EQ(broken.TextWM->Rotation, 0);                  // after it: not read
}

TEST_F(WatermarkListFile, OrdinalTextsMustBeDecimalIntegers)
{
    struct Case {
        const char *opacity;
        bool loads;
        qint32 value;
    } cases[] = {{"200", true, 200}, {" 7 ", true, 7}, {"-3", true, -3}, {"", false, 255},
                 {"0x10", false, 255}, {"1.5", false, 255}, {"99999999999", false, 255}};
    for (const Case &c : cases) {
        // The same file name is rewritten on each pass, and each pass loads into a new list.
        const QString path = writeListFile(dir, "ordinal.wm",
                                           QByteArray("<TextWM Name=\"T\"><Opacity>") + c.opacity + "</Opacity></TextWM>");
        OwnedWatermarkList owned;
        EXPECT_EQ(owned.list.LoadFromFile(path), c.loads) << c.opacity;
        ASSERT_EQ(owned.list.Count(), 1);
        EXPECT_EQ(owned.list.Items(0)->TextWM->Opacity, c.value) << c.opacity;
    }
}

TEST_F(WatermarkListFile, MarginsAreWrittenWithEightDecimalsAndReadAsPlainDecimals)
{
    OwnedWatermarkList owned;
    TextWatermark &mark = *owned.add(QStringLiteral("M"), WatermarkKind::Text)->TextWM;
    mark.marTop = 0.25;
    mark.marLeft = 0.123456789;
    // 0.00001 would need an exponent in its shortest form, so it is written as 0.00000000, while
    // 0.123456789 is cut to 0.12345678.
    mark.marRight = 0.00001;
    mark.marBottom = 72;
    const QString path = dir.filePath(QStringLiteral("margins.wm"));
    ASSERT_TRUE(owned.list.SaveToFile(path));
    const QDomElement text = readDocument(path).documentElement().firstChildElement(QStringLiteral("TextWM"));
    EXPECT_EQ(text.firstChildElement(QStringLiteral("marTop")).text(), QStringLiteral("0.25000000"));
    EXPECT_EQ(text.firstChildElement(QStringLiteral("marLeft")).text(), QStringLiteral("0.12345678"));
    EXPECT_EQ(text.firstChildElement(QStringLiteral("marRight")).text(), QStringLiteral("0.00000000"));
    EXPECT_EQ(text.firstChildElement(QStringLiteral("marBottom")).text(), QStringLiteral("72.00000000"));

    OwnedWatermarkList read;
    ASSERT_TRUE(read.list.LoadFromFile(path));
    EXPECT_EQ(read.list.Items(0)->TextWM->marTop, 0.25);

    // The hand-written margins use the short forms -0.5, 5. and .5. Unlike a bad integer, the bad
    // float 1E3 does not make the load fail.
    const QString hand = writeListFile(dir, "hand.wm",
                                       "<TextWM Name=\"H\"><marTop>-0.5</marTop><marLeft>12.25</marLeft>"
                                       "<marRight>5.</marRight><marBottom>.5</marBottom>"
                                       "<shadowdistance>1E3</shadowdistance></TextWM>");
    OwnedWatermarkList handRead;
    ASSERT_TRUE(handRead.list.LoadFromFile(hand)); // a float that does not parse reads as 0
    const TextWatermark &h = *handRead.list.Items(0)->TextWM;
    EXPECT_EQ(h.marTop, -0.5);
    EXPECT_EQ(h.marLeft, 12.25);
    EXPECT_EQ(h.marRight, 5.0);
    EXPECT_EQ(h.marBottom, 0.5);
    EXPECT_EQ(h.shadowdistance, 0.0);
}

TEST_F(WatermarkListFile, AShapeWithoutSettingsComesBackWithEveryDefault)
{
    // An element with no settings makes an entry holding every shape default.
    const QString path = writeListFile(dir, "shape.wm", "<ShapeWM Name=\"Circle\"></ShapeWM>");
    OwnedWatermarkList owned;
    ASSERT_TRUE(owned.list.LoadFromFile(path));
    ASSERT_EQ(owned.list.Count(), 1);
    EXPECT_EQ(owned.list.Items(0)->Kind, WatermarkKind::Shape);
    const ShapeWatermark &shape = *owned.list.Items(0)->ShapeWM;
    EXPECT_EQ(shape.Shapetype, st_circle);
    EXPECT_EQ(shape.LineWeight, 2);
    EXPECT_EQ(shape.ArcRadius, 5.0);

    const QString out = dir.filePath(QStringLiteral("shape-out.wm"));
    ASSERT_TRUE(owned.list.SaveToFile(out));
    const QDomElement element = readDocument(out).documentElement().firstChildElement(QStringLiteral("ShapeWM"));
    EXPECT_EQ(element.attribute(QStringLiteral("Name")), QStringLiteral("Circle"));
    // Saving writes all 40 shape settings even though the file had none, and Shapetype goes out as
    // 2, the ordinal of st_circle.
    EXPECT_EQ(childNames(element).size(), 40);
    EXPECT_EQ(element.firstChildElement(QStringLiteral("Shapetype")).text(), QStringLiteral("2"));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("ArcRadius")).text(), QStringLiteral("5.00000000"));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("LineColor")).text(), QStringLiteral("16711680"));
}

TEST_F(WatermarkListFile, ALiveStampWithAnEmptyFormatKeepsItEmpty)
{
    const QString path = writeListFile(dir, "live.wm",
                                       "<DynamicWM Name=\"Stamp\"><LiveFormat></LiveFormat><LiveFontSize>12</LiveFontSize></DynamicWM>");
    OwnedWatermarkList owned;
    ASSERT_TRUE(owned.list.LoadFromFile(path));
    ASSERT_EQ(owned.list.Count(), 1);
    EXPECT_EQ(owned.list.Items(0)->Name, QStringLiteral("Stamp"));
    EXPECT_TRUE(owned.list.Items(0)->LiveWM->LiveFormat.isEmpty());

    const QString out = dir.filePath(QStringLiteral("live-out.wm"));
    ASSERT_TRUE(owned.list.SaveToFile(out));
    const QDomElement element = readDocument(out).documentElement().firstChildElement(QStringLiteral("DynamicWM"));
    EXPECT_EQ(childNames(element).size(), 28);
    const QDomElement format = element.firstChildElement(QStringLiteral("LiveFormat"));
    // An empty setting is still written as an empty element rather than left out, which keeps all
    // 28 children.
    ASSERT_FALSE(format.isNull());
    EXPECT_TRUE(format.text().isEmpty());
    EXPECT_EQ(element.firstChildElement(QStringLiteral("LiveFontSize")).text(), QStringLiteral("12"));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("IsBackGround")).text(), QStringLiteral("0"));
}

TEST_F(WatermarkListFile, ElementNamesAreMatchedExactlyAndOthersSkipped)
{
    // Tag names are matched with case. textwm, the unknown Comment element, the lower-case setting
    // text and the unknown Future setting are all skipped without failing the load.
    const QString path = writeListFile(dir, "names.wm",
                                       "<textwm Name=\"lower\"/><Comment>ignored</Comment>"
                                       "<PDFWM Name=\"Page\"><curPage>3</curPage><UnitOfWm>2</UnitOfWm></PDFWM>"
                                       "<TextWM><text>lower-case setting</text><Future>1</Future></TextWM>");
    OwnedWatermarkList owned;
    ASSERT_TRUE(owned.list.LoadFromFile(path));
    ASSERT_EQ(owned.list.Count(), 2);
    EXPECT_EQ(owned.list.Items(0)->PdfWM->curPage, 3);
    EXPECT_EQ(owned.list.Items(0)->PdfWM->UnitOfWm, wmu_point);
    // The TextWM without a Name attribute loads with an empty name. Its Text keeps the value a new
    // text watermark starts with, because the setting was spelled text, not Text.
    EXPECT_TRUE(owned.list.Items(1)->Name.isEmpty());
    EXPECT_EQ(owned.list.Items(1)->TextWM->Text, QStringLiteral("vell watermark"));
}

TEST_F(WatermarkListFile, ValuesOutsideTheirEnumerationAreKeptAsRead)
{
    const QString path = writeListFile(dir, "range.wm",
                                       "<TextWM Name=\"Odd\"><Position>12</Position><Rotation>400</Rotation></TextWM>");
    OwnedWatermarkList owned;
    ASSERT_TRUE(owned.list.LoadFromFile(path));
    EXPECT_EQ(int(owned.list.Items(0)->TextWM->Position), 12);
    const QString out = dir.filePath(QStringLiteral("range-out.wm"));
    ASSERT_TRUE(owned.list.SaveToFile(out));
    const QDomElement element = readDocument(out).documentElement().firstChildElement(QStringLiteral("TextWM"));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("Position")).text(), QStringLiteral("12"));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("Rotation")).text(), QStringLiteral("400"));
}

TEST_F(WatermarkListFile, TextsKeepTheirCharactersAndSpaces)
{
    // Leading and trailing spaces, markup characters, CR LF, a tab and a character outside the
    // Basic Multilingual Plane must all survive. The name puts quotes, a tab and an ampersand into
    // an attribute.
    const QString tricky = QStringLiteral("  <b>&amp;\r\n\"%Title%\"\t\u00A9 \u6F22\u5B57 \U0001F600  ");
    OwnedWatermarkList owned;
    TWaterMark *entry = owned.add(QStringLiteral("Line one\r\nline \"two\"\t&"), WatermarkKind::Text);
    entry->TextWM->Text = tricky;
    // A single space must not be trimmed away, unlike the spaces around numbers.
    entry->TextWM->DTDateFormat = QStringLiteral(" ");
    const QString path = dir.filePath(QStringLiteral("texts.wm"));
    ASSERT_TRUE(owned.list.SaveToFile(path));
    OwnedWatermarkList read;
    ASSERT_TRUE(read.list.LoadFromFile(path));
    EXPECT_EQ(read.list.Items(0)->TextWM->Text, tricky);
    EXPECT_EQ(read.list.Items(0)->TextWM->DTDateFormat, QStringLiteral(" "));
    EXPECT_EQ(read.list.Items(0)->Name, entry->Name);
}

TEST_F(WatermarkListFile, CharactersXmlCannotHoldAreLeftOutRatherThanSpoilingTheFile)
{
    OwnedWatermarkList owned;
    // NUL, ESC and BEL cannot appear in XML 1.0, so saving drops them. The second entry still
    // loading shows the file stayed well-formed.
    owned.add(QStringLiteral("Bell\a"), WatermarkKind::Text)->TextWM->Text = QStringLiteral("a") + QChar(0) + QChar(0x1B) + u'b';
    owned.add(QStringLiteral("Second"), WatermarkKind::Text);
    const QString path = dir.filePath(QStringLiteral("controls.wm"));
    ASSERT_TRUE(owned.list.SaveToFile(path));
    OwnedWatermarkList read;
    ASSERT_TRUE(read.list.LoadFromFile(path));
    ASSERT_EQ(read.list.Count(), 2);
    EXPECT_EQ(read.list.Items(0)->TextWM->Text, QStringLiteral("ab"));
    EXPECT_EQ(read.list.Items(0)->Name, QStringLiteral("Bell"));
}

TEST_F(WatermarkListFile, AFileThatIsNotWellFormedGivesNoEntries)
{
    // An unclosed root, mismatched tags, an empty file, bytes that are not XML and an undefined
    // entity each make the load fail before any entry is added.
    for (const QByteArray &bytes : {QByteArray("<WaterMarks><TextWM Name=\"A\"><Text>x</Text></TextWM>"),
                                    QByteArray("<WaterMarks><TextWM Name=\"A\"></WaterMarks>"),
                                    QByteArray(""), QByteArray("\xFF\xFE\x00garbage", 10),
                                    QByteArray("<WaterMarks>&undefined;</WaterMarks>")}) {
        const QString path = TestEnvironment::writeFile(dir.filePath(QStringLiteral("bad.wm")), bytes);
        OwnedWatermarkList owned;
        EXPECT_FALSE(owned.list.LoadFromFile(path)) << bytes.constData();
        EXPECT_EQ(owned.list.Count(), 0);
    }
}

TEST_F(WatermarkListFile, ADocumentWithoutTheListHoldsNoEntries)
{
    // A root other than WaterMarks loads successfully with no entries; a TextWM below another root
    // is not taken.
    const QString other = TestEnvironment::writeFile(dir.filePath(QStringLiteral("other.wm")),
                                                     "<Settings><TextWM Name=\"A\"/></Settings>");
    OwnedWatermarkList owned;
    EXPECT_TRUE(owned.list.LoadFromFile(other));
    EXPECT_EQ(owned.list.Count(), 0);

    const QString empty = TestEnvironment::writeFile(dir.filePath(QStringLiteral("empty.wm")), "<WaterMarks/>");
    EXPECT_TRUE(owned.list.LoadFromFile(empty));
    EXPECT_EQ(owned.list.Count(), 0);
}

TEST_F(WatermarkListFile, AMissingFileLeavesTheListAlone)
{
    OwnedWatermarkList owned;
    owned.add(QStringLiteral("Kept"), WatermarkKind::Text);
    // Version is set so the check can show that a failed open leaves it untouched, along with the
    // entries.
    owned.list.Version = QStringLiteral("0.9");
    EXPECT_FALSE(owned.list.LoadFromFile(dir.filePath(QStringLiteral("missing.wm"))));
    EXPECT_EQ(owned.list.Count(), 1);
    EXPECT_EQ(owned.list.Version, QStringLiteral("0.9"));
}

TEST_F(WatermarkListFile, LoadingAppendsToTheEntriesAlreadyThere)
{
    const QString path = writeListFile(dir, "one.wm", "<TextWM Name=\"Loaded\"/>");
    OwnedWatermarkList owned;
    owned.add(QStringLiteral("Present"), WatermarkKind::Image);
    // Loading adds after the existing entries and does not clear the list first.
    ASSERT_TRUE(owned.list.LoadFromFile(path));
    ASSERT_EQ(owned.list.Count(), 2);
    EXPECT_EQ(owned.list.Items(0)->Name, QStringLiteral("Present"));
    EXPECT_EQ(owned.list.Items(1)->Name, QStringLiteral("Loaded"));
}

TEST_F(WatermarkListFile, EntriesOfAnUnknownKindWriteNothing)
{
    OwnedWatermarkList owned;
    // Kind value 2 matches none of the written element names, so that entry produces no element at
    // all, not even an empty one.
    owned.add(QStringLiteral("Unused kind"), 2);
    owned.add(QStringLiteral("Text"), WatermarkKind::Text);
    const QString path = dir.filePath(QStringLiteral("kind2.wm"));
    ASSERT_TRUE(owned.list.SaveToFile(path));
    EXPECT_EQ(childNames(readDocument(path).documentElement()), (QStringList{"WatermarkVersion", "TextWM"}));
}

TEST(TWatermarkList, RemoveClosesTheGapAndNeverDestroys)
{
    OwnedWatermarkList owned;
    TWaterMark *a = owned.add(QStringLiteral("a"), WatermarkKind::Text);
    TWaterMark *b = owned.add(QStringLiteral("b"), WatermarkKind::Image);
    TWaterMark *c = owned.add(QStringLiteral("c"), WatermarkKind::Text);
    TWaterMark stranger(QStringLiteral("x"), WatermarkKind::Text);

    // Remove looks entries up by pointer, so an entry never added gives false and changes nothing.
    EXPECT_FALSE(owned.list.Remove(&stranger));
    EXPECT_EQ(owned.list.Count(), 3);
    // Removing b moves c down to index 1. b is not deleted, so its settings can still be read.
    EXPECT_TRUE(owned.list.Remove(b));
    ASSERT_EQ(owned.list.Count(), 2);
    EXPECT_EQ(owned.list.Items(0), a);
    EXPECT_EQ(owned.list.Items(1), c);
    EXPECT_EQ(b->ImageWM->Opacity, 255); // still alive
    delete b;
    // b is no longer in the list, so removing it again gives false.
    EXPECT_FALSE(owned.list.Remove(b));

    {
        // The temporary list ends without deleting a, which the owned list still holds.
        TWatermarkList temporary;
        temporary.Add(a);
    }
    EXPECT_EQ(a->Name, QStringLiteral("a"));
}

// Names compare without regard to letter case, including accented letters outside ASCII.
TEST(TWatermarkFile, NameIsFreeUnlessAnEntryHasItInAnyLetterCase)
{
    OwnedWatermarkList owned;
    EXPECT_TRUE(TWatermarkFile::IsNameFree(QStringLiteral("Draft"), owned.list));
    owned.add(QStringLiteral("Draft"), WatermarkKind::Text);
    owned.add(QStringLiteral("\u00C9bauche"), WatermarkKind::Text);
    EXPECT_FALSE(TWatermarkFile::IsNameFree(QStringLiteral("DRAFT"), owned.list));
    EXPECT_FALSE(TWatermarkFile::IsNameFree(QStringLiteral("\u00E9bauche"), owned.list));
    EXPECT_TRUE(TWatermarkFile::IsNameFree(QStringLiteral("Draft 2"), owned.list));
}

TEST(ImageWatermarkFile, LoadImageFileKeepsTheFileBytesAsBase64)
{
    QTemporaryDir dir;
    // Eight leading bytes are followed by 300 bytes of i * 7 wrapping around, so the data covers
    // byte values beyond ASCII.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 300; ++i)
        bytes += char(i * 7);
    const QString path = TestEnvironment::writeFile(dir.filePath(QStringLiteral("logo.png")), bytes);
    ImageWatermark mark;
    ASSERT_TRUE(mark.LoadImageFile(path));
    // ImageSteam keeps the exact file bytes as Base64 text, and ImageBytes decodes them back.
    EXPECT_EQ(mark.ImageSteam, QString::fromLatin1(bytes.toBase64()));
    EXPECT_EQ(mark.ImageBytes(), bytes);

    // A file that cannot be opened returns false and leaves the image already loaded in place.
    EXPECT_FALSE(mark.LoadImageFile(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_EQ(mark.ImageBytes(), bytes);
}

} // namespace
