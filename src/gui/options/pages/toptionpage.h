#pragma once

#include <QStringList>
#include <QWidget>

// One page of the options dialog: it fills its controls from the settings records, writes
// them back on "Ok" and keeps the enabling of its own controls.
class TOptionPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void load() = 0;
    // False, with the reasons added to failures, when something could not be saved.
    virtual bool save(QStringList &failures) = 0;
    virtual void applyEnabling() {}
};
