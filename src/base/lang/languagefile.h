#pragma once

#include <QString>

// Full path of the language file in use, set at start-up.
extern QString LanguageFile;

// The language file named by the value "Language" directly under HKEY_CURRENT_USER, in the
// program folder: ".lng" is appended to a name that does not end in it (in any letter
// case); a missing value, a value that is not a string, a name that is not a plain file
// name, or a file that does not exist there gives the program folder's "English.lng"
// (whether or not that exists).
QString GetLanguageFile();
