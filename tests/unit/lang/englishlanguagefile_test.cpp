/*
 * Checks the English.lng beside the program against what the code expects of it. Every index in
 * UsedIndices needs a non-blank text, format texts need the right count of %s, and texts that a
 * value follows need a trailing blank. It also needs twelve Zoom texts, a Font section that keeps
 * every default, and a section for each form.
 */
#include "base/lang/languagefont.h"
#include "base/lang/languagestrings.h"
#include "base/util/inifile.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString ShippedFile = QStringLiteral(ORVALIS_PROGRAM_DIR "/English.lng");

// Every interface text the program shows.
const int UsedIndices[] = {21,  36,  37,  38,  60,  61,  62,  63,  71,  72,  73,  74,  75,  76,  79,
                           80,  81,  82,  83,  90,  99,  100, 101, 105, 106, 109, 110, 111, 112, 113,
                           114, 115, 116, 118, 124, 125, 126, 129, 130, 131, 132, 140, 141, 142, 143,
                           145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159};

} // namespace

TEST(EnglishLanguageFile, HasATextForEveryIndexTheProgramUses)
{
    ASSERT_TRUE(QFileInfo(ShippedFile).isFile()) << ShippedFile.toStdString();
    // Sized to the full count, then filled up to LastIndex from the Strings section.
    QStringList table(InterfaceStrings::Count, QString());
    LoadLanguageStrings(table, InterfaceStrings::LastIndex, ShippedFile, "Strings");
    for (int index : UsedIndices)
        EXPECT_FALSE(table[index].trimmed().isEmpty()) << "Strings[" << index << "]";
    // Texts used as formats carry the placeholders their callers fill.
    EXPECT_EQ(table[38].count("%s"), 1);
    EXPECT_EQ(table[74].count("%s"), 1);
    EXPECT_EQ(table[100].count("%s"), 2);
    EXPECT_EQ(table[141].count("%s"), 2);
    EXPECT_EQ(table[142].count("%s"), 3);
    EXPECT_EQ(table[143].count("%s"), 1);
    // Texts that a value follows directly end in a blank.
    for (int index : {79, 149, 150})
        EXPECT_TRUE(table[index].endsWith(' ')) << "Strings[" << index << "]";
}

TEST(EnglishLanguageFile, HasTheZoomTextsAFontSectionThatKeepsAndTheFormSections)
{
    IniFile ini;
    ASSERT_TRUE(ini.load(ShippedFile));
    // Zoom keys 0 through 11 must all be present and non-empty.
    for (int key = 0; key <= 11; ++key)
        EXPECT_FALSE(ini.value("Zoom", QString::number(key)).isEmpty()) << "Zoom " << key;

    const LanguageFont font = ReadLanguageFont(ini);
    // The Font section must change nothing: no positive size, no name, CharSet 1 and no BiDiMode.
    EXPECT_LE(font.Size, 0);
    EXPECT_TRUE(font.Name.isEmpty());
    EXPECT_EQ(font.CharSet, 1);
    EXPECT_FALSE(font.hasBiDiMode());

    for (const char *form : {"frmMain", "frmOption", "frmAddDirProgressing", "frmSelectFolder", "frmImage", "frmTextSet"})
        EXPECT_FALSE(ini.entries(form).isEmpty()) << form;
    // frmSelectDir must not be present as a section.
    EXPECT_FALSE(ini.hasSection("frmSelectDir"));
    EXPECT_EQ(ini.value("frmMain", "frmMain.Caption"), QString("Orvalis"));
    EXPECT_EQ(ini.value("frmMain", "sbtSorvaneAs.Caption"), QString("Convert And &Save As"));
}
