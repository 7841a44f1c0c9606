/*
 * Tests GetLanguageFile and LoadInterfaceStrings. Each test gets a fresh program folder with
 * Deutsch.lng, Deutsch.LNG and English.lng, each holding a different text at index 130. Each case
 * sets the Language value in the current user's registry hive. GetLanguageFile must answer a file
 * beside the program, falling back to English.lng. LoadInterfaceStrings must fill Strings from the
 * chosen file and record that file in LanguageFile.
 */
#include "base/lang/languagefile.h"
#include "base/lang/languagestrings.h"

#include "base/platform/programfile.h"
#include "base/platform/registryhive.h"

#include "testenv.h"

#include <QDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::RegistryData;
using platform::RegistryValue;

// A value is set under the empty key path; nullopt deletes it, so the missing-value case can be
// tested.
void setLanguageValue(const std::optional<RegistryValue> &value)
{
    platform::registryHive(platform::RegistryRoot::CurrentUser).modify([&](RegistryData &data) {
        if (value)
            data.setValue(QString(), "Language", *value);
        else
            data.deleteValue(QString(), "Language");
    });
}

class GetLanguageFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A new numbered folder for each test, so files left by an earlier test never count.
        m_folder = TestEnvironment::root() + "/program-" + QString::number(++s_count);
        QDir().mkpath(m_folder);
        platform::SetProgramFolder(m_folder);
        TestEnvironment::writeFile(m_folder + "/Deutsch.lng", "[Strings]\n130=Hinweis\n");
        // Differs from Deutsch.lng only in the case of its extension, with a different text.
        TestEnvironment::writeFile(m_folder + "/Deutsch.LNG", "[Strings]\n130=HINWEIS\n");
        TestEnvironment::writeFile(m_folder + "/English.lng", "[Strings]\n130=Information\n");
    }
    void TearDown() override
    {
        // Removes the value and the program folder so later tests start without them.
        setLanguageValue(std::nullopt);
        platform::SetProgramFolder(QString());
    }
    QString inFolder(const QString &name) const { return QDir(m_folder).filePath(name); }

    QString m_folder;
    static inline int s_count = 0;
};

} // namespace

TEST_F(GetLanguageFileTest, ChoosesTheNamedFileBesideTheProgram)
{
    struct Case {
        std::optional<RegistryValue> value;
        QString expected;
    };
    // A bare name gets .lng added, and a name with either extension is used as written. A missing,
    // empty, non-string or unknown value, or one leading outside the folder, falls back to
    // English.lng.
    const Case cases[] = {
        {RegistryValue::fromString("Deutsch"), "Deutsch.lng"},
        {RegistryValue::fromString("Deutsch.LNG"), "Deutsch.LNG"},
        {RegistryValue::fromString("Deutsch.lng"), "Deutsch.lng"},
        {std::nullopt, "English.lng"},
        {RegistryValue::fromString(""), "English.lng"},
        {RegistryValue::fromDword(7), "English.lng"},
        {RegistryValue::fromBinary("Deutsch"), "English.lng"},
        {RegistryValue::fromString("Francais"), "English.lng"},
        {RegistryValue::fromString("../Deutsch"), "English.lng"},
    };
    for (const Case &c : cases) {
        setLanguageValue(c.value);
        EXPECT_EQ(GetLanguageFile(), inFolder(c.expected))
            << (c.value ? c.value->string.toStdString() : std::string("<missing>"));
    }
}

TEST_F(GetLanguageFileTest, AnswersEnglishEvenWhenItIsMissing)
{
    QFile::remove(inFolder("English.lng"));
    setLanguageValue(RegistryValue::fromString("Nowhere"));
    // The fallback path is answered without checking that the file exists.
    EXPECT_EQ(GetLanguageFile(), inFolder("English.lng"));
}

TEST_F(GetLanguageFileTest, StartUpLoadsTheChosenFileIntoStrings)
{
    setLanguageValue(RegistryValue::fromString("deutsch"));
    // Case-sensitive file systems: "deutsch.lng" is not "Deutsch.lng".
    LoadInterfaceStrings();
    EXPECT_EQ(LanguageFile, inFolder("English.lng"));
    EXPECT_EQ(Strings[130], QString("Information"));

    setLanguageValue(RegistryValue::fromString("Deutsch"));
    LoadInterfaceStrings();
    EXPECT_EQ(LanguageFile, inFolder("Deutsch.lng"));
    EXPECT_EQ(Strings[130], QString("Hinweis"));
    // Strings is global; clearing it keeps the German text away from later tests.
    Strings.clear();
}
