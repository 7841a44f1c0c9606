#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A pair of arrow buttons beside an edit: holds a position within a range (16-bit, as the
// stored options expect), steps it by an increment and shows it in the edit it belongs to.
// Typing a number in that edit moves the position along, held within the range.
class TUpDown : public QWidget {
    Q_OBJECT
    // Set from a form file; the position follows into the range.
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)
public:
    // Range 0 to 100, steps of 1, until set otherwise.
    explicit TUpDown(QWidget *parent = nullptr);

    void setBuddy(QLineEdit *edit);
    QLineEdit *buddy() const { return m_edit; }

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int increment() const { return m_increment; }
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setIncrement(int increment) { m_increment = increment; }
    int position() const { return m_position; }
    // Held within the range; the edit shows the result.
    void setPosition(int value);

Q_SIGNALS:
    void positionChanged(int position);

private:
    void step(int direction);
    void followEdit(const QString &text);

    int m_minimum = 0;
    int m_maximum = 100;
    int m_increment = 1;
    int m_position = 0;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_up;
    QToolButton *m_down;
};
