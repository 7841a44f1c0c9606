#include "gui/watermark/editorwidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QSpinBox>

QLineEdit *MakeEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
        edit->setMaximumWidth(60);
    }
    return edit;
}

QSpinBox *MakeUpDown(QWidget *parent, const char *name, int minimum, int maximum, QLineEdit *buddy)
{
    auto *upDown = new QSpinBox(parent);
    upDown->setObjectName(QString::fromLatin1(name));
    upDown->setRange(minimum, maximum);
    upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Only the arrows count: the edit beside it is the field the user types into.
    upDown->setFixedWidth(18);
    upDown->setFocusPolicy(Qt::NoFocus);
    QObject::connect(upDown, &QSpinBox::valueChanged, buddy, [buddy](int value) {
        buddy->setText(QString::number(value));
    });
    return upDown;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

QSlider *MakeOpacityBar(QWidget *parent, const char *name, QGridLayout *grid, int row, int column)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 255);
    bar->setTickInterval(5);
    bar->setTickPosition(QSlider::TicksBelow);
    auto *row_ = new QHBoxLayout;
    row_->addWidget(MakeLabel(parent, "lblOpacityMin", QStringLiteral("0%")));
    row_->addWidget(bar, 1);
    row_->addWidget(MakeLabel(parent, "lblOpacityMax", QStringLiteral("100%")));
    grid->addLayout(row_, row, column);
    return bar;
}

QIcon FontListIcon(int kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font;
    font.setPixelSize(kind == 0 ? 12 : 10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kind == 0 ? QColor(160, 0, 0) : QColor(0, 0, 160));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, kind == 0 ? QStringLiteral("a") : QStringLiteral("TT"));
    return QIcon(pixmap);
}

QString FormatText(const QString &text, const QString &argument)
{
    QString result = text;
    const int at = result.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        result.replace(at, 2, argument);
    return result;
}
