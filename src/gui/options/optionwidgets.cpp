/*
 * Creates each option control as a child of the given parent, gives it an objectName built from a
 * Latin-1 name, and sets its caption, text or items; SelectPosition turns a stored position into a
 * combo box selection.
 */
#include "gui/options/optionwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace optionwidgets {

QLabel *Label(QWidget *parent, const char *name, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    // With a buddy, the label's mnemonic moves the focus to that control; without one, the label
    // only shows text.
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QCheckBox *Check(QWidget *parent, const char *name, const QString &caption)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(QString::fromLatin1(name));
    return check;
}

QRadioButton *Radio(QWidget *parent, const char *name, const QString &caption)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

QGroupBox *Group(QWidget *parent, const char *name, const QString &caption)
{
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

QLineEdit *Edit(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QComboBox *List(QWidget *parent, const char *name, const QStringList &items)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    return list;
}

void SelectPosition(QComboBox *list, int position)
{
    // Positions outside 0 to count-1 become -1, which clears the selection: with three entries, 3
    // or -2 select nothing.
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

} // namespace optionwidgets
