/*
 * Reads a language file's [Font] section into a LanguageFont. Size and BiDiMode fall back to -1
 * when missing or not an integer, Name is trimmed and may be empty, and CharSet goes through
 * CharSetFromName.
 */
#include "base/lang/languagefont.h"

#include "base/lang/charset.h"
#include "base/util/inifile.h"

namespace {

const QString FontSection = QStringLiteral("Font");

int readInteger(const IniFile &file, const QString &key, int defaultValue)
{
    bool ok = false;
    // Values keep their blanks, so they are trimmed first: " 12 " gives 12, while "12pt" gives the
    // default.
    const int value = file.value(FontSection, key).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

} // namespace

LanguageFont ReadLanguageFont(const IniFile &file)
{
    LanguageFont font;
    font.Size = readInteger(file, QStringLiteral("Size"), -1);
    font.Name = file.value(FontSection, QStringLiteral("Name")).trimmed();
    font.CharSet = CharSetFromName(file.value(FontSection, QStringLiteral("CharSet")).trimmed());
    font.BiDiMode = readInteger(file, QStringLiteral("BiDiMode"), -1);
    return font;
}
