#pragma once

#include <QString>

#include "base/lang/charset.h"

class IniFile;

// The language file's section "Font": how every localised form's font is adjusted.
struct LanguageFont {
    // Point size; 0 or less keeps the form's size.
    int Size = -1;
    // Face name; empty keeps the form's face.
    QString Name;
    // Character-set value (see CharSetFromName).
    int CharSet = DefaultCharSet;
    // 0 left to right, 1 right to left, 2 right to left without alignment, 3 right to left
    // for reading only; any other value keeps the current direction.
    int BiDiMode = -1;

    bool hasBiDiMode() const { return BiDiMode >= 0 && BiDiMode <= 3; }
};

// Missing or non-numeric numbers read as their "keep" defaults.
LanguageFont ReadLanguageFont(const IniFile &file);
