#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// Controls of the option pages, created with the objectName the language file addresses
// and their built-in caption.
namespace optionwidgets {

QLabel *Label(QWidget *parent, const char *name, const QString &caption, QWidget *buddy = nullptr);
QCheckBox *Check(QWidget *parent, const char *name, const QString &caption);
QRadioButton *Radio(QWidget *parent, const char *name, const QString &caption);
QGroupBox *Group(QWidget *parent, const char *name, const QString &caption);
QLineEdit *Edit(QWidget *parent, const char *name, const QString &text = QString());
// A drop-down list the user cannot type into.
QComboBox *List(QWidget *parent, const char *name, const QStringList &items);

// A list position as stored: the entry at that position is selected, a position that does
// not exist selects nothing. Saving answers -1 when nothing is selected.
void SelectPosition(QComboBox *list, int position);

} // namespace optionwidgets
