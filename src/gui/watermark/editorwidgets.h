#pragma once

#include <QIcon>
#include <QString>

class QLineEdit;
class QSpinBox;

// Small helpers for the controls of the two watermark editors.

// An up-down beside an edit: its value changes show in the edit as a whole number.
void FollowUpDown(QSpinBox *upDown, QLineEdit *buddy);

// Icons of the font list: 0 standard font, 1 TrueType font.
QIcon FontListIcon(int kind);

// Interface text n with "%s" replaced by the argument.
QString FormatText(const QString &text, const QString &argument);
