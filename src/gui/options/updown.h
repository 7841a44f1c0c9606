#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A pair of arrow buttons beside an edit: holds a position within a range (16-bit, as the
// stored options expect), steps it by an increment and shows it in the edit it belongs to.
// Typing a number in that edit moves the position along, held within the range.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(QWidget *parent, int minimum, int maximum, int increment = 1);

    void setBuddy(QLineEdit *edit);
    QLineEdit *buddy() const { return m_edit; }

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int position() const { return m_position; }
    // Held within the range; the edit shows the result.
    void setPosition(int value);

Q_SIGNALS:
    void positionChanged(int position);

private:
    void step(int direction);
    void followEdit(const QString &text);

    int m_minimum;
    int m_maximum;
    int m_increment;
    int m_position;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_up;
    QToolButton *m_down;
};
