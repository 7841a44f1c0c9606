#pragma once

#include <QFont>
#include <QStringList>

class QComboBox;

// The font list of the page-number page: the fourteen standard PDF fonts first, then every
// scalable font installed here, in the font database's order.
QStringList PageNumberFontNames();
// Fills the list, with a small picture telling the two kinds apart.
void FillPageNumberFontList(QComboBox *list);

// A font to show a list entry in: the standard names map onto the nearest installed
// family and style; any other name is a family.
QFont PageNumberDisplayFont(const QString &name, int pointSize);
