#pragma once

#include <QIcon>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QWidget;

// Small builders for the controls the two watermark editors share.

QLineEdit *MakeEdit(QWidget *parent, const char *name, int maxLength = 0);
// An up-down beside an edit: its value changes show in the edit as a whole number.
QSpinBox *MakeUpDown(QWidget *parent, const char *name, int minimum, int maximum, QLineEdit *buddy);
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &caption, QWidget *buddy = nullptr);
// The opacity track bar 0..255 with ticks every 5 and its end labels "0%" and "100%".
QSlider *MakeOpacityBar(QWidget *parent, const char *name, QGridLayout *grid, int row, int column);

// Icons of the font list: 0 standard font, 1 TrueType font.
QIcon FontListIcon(int kind);

// Interface text n with "%s" replaced by the argument.
QString FormatText(const QString &text, const QString &argument);
