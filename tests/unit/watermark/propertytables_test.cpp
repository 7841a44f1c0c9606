/*
 * Compares each watermark class's published property table with an expected list of names, kinds
 * and defaults in declaration order. The expected lists are built from small helper functions and
 * from shared blocks for margins, links and identity that several classes repeat. Every table must
 * start with Name and Tag and then match its list entry by entry. Further tests check that new
 * objects hold the same defaults in their fields, that each object gets its own brace-wrapped
 * GUID, and what CopyFrom carries over for the text and image classes.
 */
#include "base/watermark/imagewatermark.h"
#include "base/watermark/livewatermark.h"
#include "base/watermark/pdfwatermark.h"
#include "base/watermark/shapewatermark.h"
#include "base/watermark/textwatermark.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <vector>

// Each class's published settings as the watermark model defines them: name, kind, default,
// in declaration order. `Name` and `Tag` of the component base come first in every table.
namespace {

using published::Kind;
using published::Value;

// One expected row. The default is held in the same Value type the tables use, so it is compared
// directly with the table's default.
struct Expected {
    const char *name;
    Kind kind;
    Value value;
};

Expected boolean(const char *name, bool value) { return {name, Kind::Boolean, qint64(value)}; }
Expected integer(const char *name, qint64 value) { return {name, Kind::Integer, qint64(value)}; }
// Colours are plain integers in the tables, so this helper gives the same row as integer and only
// marks the intent at the call site.
Expected colour(const char *name, qint64 value) { return {name, Kind::Integer, qint64(value)}; }
Expected enumeration(const char *name, qint64 ordinal) { return {name, Kind::Enumeration, ordinal}; }
Expected real(const char *name, double value) { return {name, Kind::Float, value}; }
Expected text(const char *name, const char *value = "") { return {name, Kind::String, QString::fromLatin1(value)}; }
// Sets always default to empty, so only the name is taken.
Expected set(const char *name) { return {name, Kind::Set, qint64(0)}; }

// Concatenates the blocks in the order given, so each shared block sits where it belongs in the
// class's declaration order.
std::vector<Expected> join(std::initializer_list<std::vector<Expected>> parts)
{
    std::vector<Expected> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The four margins are doubles that default to zero. The link block defaults to web links, opening
// in a new window, and page numbers starting at 1.
const std::vector<Expected> Margins = {
    real("marTop", 0), real("marLeft", 0), real("marRight", 0), real("marBottom", 0)};

const std::vector<Expected> Link = {
    boolean("LinkAdd", false), boolean("LinkIsWeb", true), text("LinkWeb"),
    boolean("LinkIsPage", false), integer("LinkPage", 1), enumeration("linkPageMethod", 0),
    integer("linkPageCount", 1), boolean("LinkIsFile", false), text("LinkFile"),
    integer("LinkFilePage", 1), boolean("LinkBorder", false), boolean("LinkOpenNew", true)};

// MarkGuid defaults to empty text in the tables, even though construction fills the field with a
// new GUID, as a test below checks.
const std::vector<Expected> Identity = {text("MarkGuid"), boolean("wmSelected", false)};

// 20 leading settings, 4 margins, 10 shadow and page settings, 12 link settings, 4 date and time
// settings and 2 identity settings give 52. Spellings and letter case differ between classes, such
// as Percentage here against percentage elsewhere. Names are compared exactly, so they must stay
// as written.
const std::vector<Expected> TextTable = join({
    {boolean("TextList", false), text("Text", "vell watermark"), text("PreViewImgStream"),
     enumeration("Unitofwm", 0), boolean("Percentage", true), integer("StandardFont", 4),
     text("fontname", "Tahoma"), colour("fontcolor", 16711680), integer("fontsize", 24),
     set("fontstyle"), boolean("highlight", false), colour("highlightColor", 16777215),
     boolean("IsBackground", false), integer("Opacity", 255), integer("Rotation", 0),
     enumeration("Layout", 0), boolean("IsTile", false), integer("Tilew", 5), integer("Tileh", 5),
     enumeration("Position", 4)},
    Margins,
    {boolean("Embed", true), boolean("Shadowuse", false), integer("Shadowopacity", 100),
     integer("shadowangle", 30), real("shadowdistance", 10.0), colour("shadowColor", 8421504),
     boolean("PageNo", false), text("PageRange"), boolean("PageOnlyEven", false),
     boolean("PageOnlyOdd", false)},
    Link,
    {enumeration("DTDateMethod", 0), text("DTDateFormat"), enumeration("DTTimeMethod", 0),
     text("DtTimeFormat")},
    Identity,
});

// 12 + 4 + 4 + 12 + 3 + 2 = 37. Layout defaults to ordinal 2 here, unlike the text and shape
// classes.
const std::vector<Expected> ImageTable = join({
    {enumeration("Unitofwm", 0), boolean("percentage", true), text("ImageSteam"),
     text("PreViewImgSteam"), enumeration("Layout", 2), boolean("Istile", false),
     integer("imagewidth", 0), integer("imageheight", 0), boolean("IsBackground", false),
     integer("Opacity", 255), integer("Rotation", 0), enumeration("position", 4)},
    Margins,
    {boolean("PageNo", false), text("pagerange"), boolean("pageonlyeven", false),
     boolean("pageonlyodd", false)},
    Link,
    {boolean("TransEnable", false), colour("TransColor", 16777215), boolean("GifType", false)},
    Identity,
});

// 11 + 4 + 11 + 12 + 2 = 40. Unitofwm comes after the margins in this class, not before them.
const std::vector<Expected> ShapeTable = join({
    {text("PreViewImgSteam"), enumeration("Shapetype", 2), integer("ShapeWidth", 0),
     integer("ShapeHeight", 0), boolean("IsTitle", false), enumeration("Layout", 0),
     integer("Opacity", 255), integer("Rotation", 0), boolean("IsBackground", false),
     enumeration("position", 4), boolean("percentage", true)},
    Margins,
    {enumeration("Unitofwm", 0), colour("FillColor", 0), boolean("Fill", false),
     colour("LineColor", 16711680), integer("LineWeight", 2), enumeration("lineDashStyle", 0),
     real("ArcRadius", 5.0), boolean("pageno", false), text("pagerange"),
     boolean("pageonlyeven", false), boolean("pageonlyodd", false)},
    Link,
    Identity,
});

// 13 + 4 + 4 + 2 = 23. This class has no link block.
const std::vector<Expected> PdfTable = join({
    {integer("curPage", 1), text("PreviewImgStream"), boolean("percentage", true),
     enumeration("UnitOfWm", 0), text("pdfsteam"), integer("Opacity", 255),
     boolean("allpage", true), text("pdfpagerange"), boolean("IsBackground", false),
     enumeration("Layout", 0), integer("pdfWidth", 0), integer("pdfheight", 0),
     enumeration("position", 4)},
    Margins,
    {boolean("Pageno", false), text("pagerange"), boolean("pageonlyeven", false),
     boolean("pageonlyodd", false)},
    Identity,
});

// 20 + 4 + 2 + 2 = 28. This class also has no link block, and its page settings sit in the leading
// block.
const std::vector<Expected> LiveTable = join({
    {text("PreviewImgStream"), text("LiveFormat", "print at:{mm-dd-yy}"), integer("LiveposX", 0),
     integer("LiveposY", 0), boolean("LiveBorder", true), colour("BorderColor", 14333120),
     integer("BorderWidth", 1), integer("BorderStyle", 0), boolean("NeedFillColor", true),
     colour("BorderFillColor", 14333120), integer("LiveFont", 0), integer("LiveFontSize", 24),
     colour("LiveFontColor", 16711680), enumeration("Position", 4), boolean("PageNo", false),
     text("pagerange"), boolean("pageonlyeven", false), boolean("pageonlyodd", false),
     enumeration("Unitofwm", 0), boolean("percentage", true)},
    Margins,
    {integer("Opacity", 255), boolean("IsBackGround", false)},
    Identity,
});

// Holds references to a class's static table and to one of this file's expected vectors, both of
// which live for the whole run. The separate settings count guards against an expected list that
// was joined wrongly.
struct ClassCase {
    const char *className;
    const published::Table &table;
    const std::vector<Expected> &expected;
    std::size_t settings;
};

void PrintTo(const ClassCase &c, std::ostream *os) { *os << c.className; }

class PropertyTableTest : public testing::TestWithParam<ClassCase> {};

TEST_P(PropertyTableTest, NamesKindsOrderAndDefaultsAreTheModels)
{
    const ClassCase &c = GetParam();
    ASSERT_EQ(c.expected.size(), c.settings);
    // The table holds the settings plus Name and Tag, for the text class 52 + 2 = 54. The loop
    // below therefore reads the table at i + 2.
    ASSERT_EQ(std::size_t(c.table.count()), c.settings + 2);
    EXPECT_EQ(c.table.at(0).name, QStringLiteral("Name"));
    EXPECT_EQ(c.table.at(1).name, QStringLiteral("Tag"));
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const published::Property &p = c.table.at(int(i) + 2);
        const Expected &e = c.expected[i];
        EXPECT_EQ(p.name, QString::fromLatin1(e.name)) << "position " << i;
        // On a kind mismatch, published::kindName puts the table's actual kind in the message by
        // name.
        EXPECT_EQ(p.kind, e.kind) << e.name << " is " << published::kindName(p.kind);
        EXPECT_TRUE(p.defaultValue == e.value) << e.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, PropertyTableTest, testing::Values(
    ClassCase{"TextWatermark", TextWatermark::staticProperties(), TextTable, 52},
    ClassCase{"ImageWatermark", ImageWatermark::staticProperties(), ImageTable, 37},
    ClassCase{"ShapeWatermark", ShapeWatermark::staticProperties(), ShapeTable, 40},
    ClassCase{"PdfWatermark", PdfWatermark::staticProperties(), PdfTable, 23},
    ClassCase{"TliveWatermark", TliveWatermark::staticProperties(), LiveTable, 28}));

// Upper-case hexadecimal groups of 8, 4, 4, 4 and 12 digits with their hyphens make 36 characters.
// The braces bring this to the 38 checked below.
const QRegularExpression RegistryGuid(QStringLiteral(
    "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));

TEST(WatermarkConstruction, ANewTextWatermarkHasTheModelsLook)
{
    const TextWatermark mark;
    EXPECT_EQ(mark.Text, QStringLiteral("vell watermark"));
    EXPECT_EQ(mark.fontname, QStringLiteral("Tahoma"));
    EXPECT_EQ(mark.fontsize, 24);
    EXPECT_EQ(mark.fontcolor, 16711680);
    EXPECT_EQ(mark.Opacity, 255);
    EXPECT_EQ(mark.Position, WM_MM);
    // The constructed fields agree with the table's ordinals. Position ordinal 4 is WM_MM, and
    // Layout ordinal 0 is wm_fit here, while the image class's ordinal 2 is wm_origin.
    EXPECT_EQ(mark.Layout, wm_fit);
    EXPECT_EQ(mark.marTop + mark.marLeft + mark.marRight + mark.marBottom, 0.0);
    EXPECT_TRUE(mark.Percentage);
    EXPECT_EQ(mark.StandardFont, 4);
    // StandardFont indexes StandardFontNames, so that array needs at least five entries.
    EXPECT_STREQ(StandardFontNames[mark.StandardFont], "Helvetica");
    EXPECT_TRUE(mark.LinkIsWeb);
    EXPECT_TRUE(mark.LinkOpenNew);
    EXPECT_EQ(mark.LinkPage, 1);
}

TEST(WatermarkConstruction, ANewImageWatermarkHasNoImage)
{
    const ImageWatermark mark;
    EXPECT_TRUE(mark.ImageSteam.isEmpty());
    EXPECT_EQ(mark.Layout, wm_origin);
    EXPECT_EQ(mark.imagewidth, 0);
    EXPECT_EQ(mark.imageheight, 0);
    EXPECT_EQ(mark.position, WM_MM);
    EXPECT_EQ(mark.TransColor, 16777215);
}

TEST(WatermarkConstruction, EveryObjectGetsItsOwnRegistryFormGuid)
{
    const TextWatermark a, b;
    const ImageWatermark c;
    const ShapeWatermark d;
    const PdfWatermark e;
    const TliveWatermark f;
    const QStringList guids = {a.MarkGuid, b.MarkGuid, c.MarkGuid, d.MarkGuid, e.MarkGuid, f.MarkGuid};
    for (const QString &guid : guids) {
        EXPECT_EQ(guid.size(), 38);
        EXPECT_TRUE(RegistryGuid.match(guid).hasMatch()) << guid.toStdString();
    }
    // A set of the six GUIDs has six members only when no two are equal. This includes the two
    // text objects built one after the other.
    EXPECT_EQ(QSet<QString>(guids.begin(), guids.end()).size(), guids.size());
}

TEST(TextWatermarkCopyFrom, CopiesEverySettingButSelectionAndPreview)
{
    TextWatermark source;
    source.Text = QStringLiteral("Confidential %Title%");
    source.fontstyle = TFontStyles(fsBold | fsUnderline);
    source.marLeft = 0.25;
    source.Position = WM_RB;
    source.LinkWeb = QStringLiteral("https://example.org/");
    source.DtTimeFormat = QStringLiteral("hh:nn");
    source.PreViewImgStream = QStringLiteral("preview");
    source.wmSelected = true;
    source.Name = QStringLiteral("component");

    TextWatermark copy;
    copy.PreViewImgStream = QStringLiteral("kept");
    // The copy takes the source's GUID along with its settings. It keeps its own preview, and it
    // does not take the source's selection or component Name.
    copy.CopyFrom(source);
    EXPECT_EQ(copy.MarkGuid, source.MarkGuid);
    EXPECT_EQ(copy.Text, source.Text);
    EXPECT_EQ(copy.fontstyle, source.fontstyle);
    EXPECT_EQ(copy.marLeft, 0.25);
    EXPECT_EQ(copy.Position, WM_RB);
    EXPECT_EQ(copy.LinkWeb, source.LinkWeb);
    EXPECT_EQ(copy.DtTimeFormat, source.DtTimeFormat);
    EXPECT_EQ(copy.PreViewImgStream, QStringLiteral("kept"));
    EXPECT_FALSE(copy.wmSelected);
    EXPECT_TRUE(copy.Name.isEmpty());
}

TEST(ImageWatermarkCopyFrom, CopiesThePreviewTooButNotTheSelection)
{
    ImageWatermark source;
    source.ImageSteam = QStringLiteral("iVBORw0KGgo=");
    source.PreViewImgSteam = QStringLiteral("preview");
    source.TransEnable = true;
    source.LinkAdd = true;
    source.wmSelected = true;

    ImageWatermark copy;
    // Unlike the text class, the image class copies its preview along with the image data. The
    // selection is still not copied.
    copy.CopyFrom(source);
    EXPECT_EQ(copy.MarkGuid, source.MarkGuid);
    EXPECT_EQ(copy.ImageSteam, source.ImageSteam);
    EXPECT_EQ(copy.PreViewImgSteam, source.PreViewImgSteam);
    EXPECT_TRUE(copy.TransEnable);
    EXPECT_TRUE(copy.LinkAdd);
    EXPECT_FALSE(copy.wmSelected);
}

} // namespace
