#pragma once

#include <QString>

// The character-set value of a language file's "CharSet" name: the name upper-cased, with
// "_CHARSET" appended unless it holds it already, looked up among the standard Windows
// character-set names ("russian" gives RUSSIAN_CHARSET, 204). An unknown or empty name
// gives DEFAULT_CHARSET (1).
constexpr int DefaultCharSet = 1;
int CharSetFromName(const QString &name);
