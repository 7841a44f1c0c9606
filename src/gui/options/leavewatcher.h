#pragma once

#include <QObject>

#include <functional>

// Runs an action when a field loses the keyboard focus ("on leaving").
class TLeaveWatcher : public QObject {
    Q_OBJECT
public:
    static void install(QObject *field, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TLeaveWatcher(QObject *parent, std::function<void()> action);
    std::function<void()> m_action;
};
