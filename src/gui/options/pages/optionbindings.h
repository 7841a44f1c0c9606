#pragma once

#include "gui/options/optionwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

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
        m_load.push_back([list, field](const Record &record) { optionwidgets::SelectPosition(list, record.*field); });
        m_save.push_back([list, field](Record &record) { record.*field = list->currentIndex(); });
    }

    void add(QLineEdit *edit, QString Record::*field)
    {
        m_load.push_back([edit, field](const Record &record) { edit->setText(record.*field); });
        m_save.push_back([edit, field](Record &record) { record.*field = edit->text(); });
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
