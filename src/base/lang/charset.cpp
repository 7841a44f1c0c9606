/*
 * Turns a language file's CharSet name into the numeric Windows character-set value by a linear
 * scan of a fixed table of 19 names.
 */
#include "base/lang/charset.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<const char *, int>, 19> CharSets{{
    {"ANSI_CHARSET", 0},
    {"DEFAULT_CHARSET", 1},
    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},
    {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},
    {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},
    {"TURKISH_CHARSET", 162},
    {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178},
    {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};

} // namespace

int CharSetFromName(const QString &name)
{
    QString key = name.toUpper();
    // "Russian" becomes "RUSSIAN_CHARSET"; a name that already contains "_CHARSET" anywhere is
    // compared unchanged.
    if (!key.contains(QStringLiteral("_CHARSET")))
        key += QStringLiteral("_CHARSET");
    for (const auto &[charSetName, value] : CharSets) {
        if (key == QLatin1String(charSetName))
            return value;
    }
    // Any unmatched name, including an empty one (which becomes "_CHARSET"), gives
    // DEFAULT_CHARSET.
    return DefaultCharSet;
}
