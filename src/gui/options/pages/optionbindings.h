#pragma once

#include "gui/options/updown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>
#include <vector>

// The load and save of the controls that stand one to one for a field of a settings
// record, written once as a table: each control is named with its field, and both ways
// follow from that.
template <class Record>
class TOptionBindings {
public:
    void add(QCheckBox *box, bool Record::*field)
    {
        m_load.push_back([box, field](const Record &record) { box->setChecked(record.*field); });
        m_save.push_back([box, field](Record &record) { record.*field = box->isChecked(); });
    }

    // A list position: a stored position the list does not have selects nothing, and
    // nothing selected saves -1.
    void add(QComboBox *list, qint32 Record::*field)
    {
        m_load.push_back([list, field](const Record &record) {
            list->setCurrentIndex(record.*field >= 0 && record.*field < list->count() ? record.*field : -1);
        });
        m_save.push_back([list, field](Record &record) { record.*field = list->currentIndex(); });
    }

    void add(QLineEdit *edit, QString Record::*field)
    {
        m_load.push_back([edit, field](const Record &record) { edit->setText(record.*field); });
        m_save.push_back([edit, field](Record &record) { record.*field = edit->text(); });
    }

    // A spinner's position: a stored value outside its range shows, and is saved, as the
    // nearest bound.
    void add(TUpDown *upDown, qint32 Record::*field)
    {
        m_load.push_back([upDown, field](const Record &record) { upDown->setPosition(record.*field); });
        m_save.push_back([upDown, field](Record &record) { record.*field = upDown->position(); });
    }

    // A choice among radio buttons, stored as the position of the checked one. A stored
    // position without a button, or no button checked, changes nothing.
    void add(QList<QRadioButton *> choice, qint32 Record::*field)
    {
        m_load.push_back([choice, field](const Record &record) {
            if (record.*field >= 0 && record.*field < choice.size())
                choice.at(record.*field)->setChecked(true);
        });
        m_save.push_back([choice, field](Record &record) {
            for (qsizetype i = 0; i < choice.size(); ++i) {
                if (choice.at(i)->isChecked()) {
                    record.*field = qint32(i);
                    return;
                }
            }
        });
    }

    void load(const Record &record) const
    {
        for (const auto &load : m_load)
            load(record);
    }

    void save(Record &record) const
    {
        for (const auto &save : m_save)
            save(record);
    }

private:
    std::vector<std::function<void(const Record &)>> m_load;
    std::vector<std::function<void(Record &)>> m_save;
};
