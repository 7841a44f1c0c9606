#pragma once

#include "base/watermark/watermarktypes.h"

#include <QObject>
#include <QString>

class QLineEdit;
class QSpinBox;

// The margin and length fields the two watermark editors share. Lengths are stored in
// points; the fields show them in the chosen unit, or margins in per cent of the reference
// page of 585 x 841 points. Numbers in these fields always use "." as the decimal point,
// whatever the locale, because the key filters admit only ".".

inline constexpr int MarginPageWidth = 585;
inline constexpr int MarginPageHeight = 841;

// Points per shown unit: inch 72, millimetre 2.83, point 1.
double UnitFactor(TWmUnit unit);
// The stored unit for a unit list index: 1 millimetre, 2 point, anything else inch.
TWmUnit UnitOfIndex(int index);

// A field's text as a number; 0 when it is not one.
double FieldNumber(const QString &text);

// The stored value of a field: in per cent a fraction (above 1 -> 0.99, below 0 -> 0.01);
// otherwise whole points.
double ReadMarginValue(const QString &text, bool percent, TWmUnit unit);

// What a field and its up-down show for a stored value. pageSize is 841 for top and
// bottom, 585 for left and right, 0 for the tile gaps.
struct TShownMargin {
    QString Text;
    int Position = 0;
};
TShownMargin ShowMarginValue(bool percent, int pageSize, double value, TWmUnit unit);

// ReadMarginField / ShowMarginField over the widgets. A field still showing what
// ShowMarginField put there reads back as the stored value itself, whatever its precision.
double ReadMarginField(const QLineEdit *edit, bool percent, TWmUnit unit);
void ShowMarginField(QLineEdit *edit, QSpinBox *upDown, bool percent, int pageSize, double value, TWmUnit unit);

// ClampMargin's arithmetic: keeps a margin of value v from reaching its opposite margin
// at position o. Answers the new up-down position, or -1 when nothing changes.
enum class TMarginSide { Vertical, Horizontal };
int ClampedMarginPosition(double v, int opposite, bool percent, TWmUnit unit, TMarginSide side);

// ClampMargin over the widgets; nothing happens for an empty or non-numeric field.
void ClampMargin(QLineEdit *edit, QSpinBox *upDown, const QSpinBox *opposite, bool percent, TWmUnit unit,
                 TMarginSide side);

// Ranges and steps of the up-downs after a change of unit or of per cent.
int MarginMaximum(bool percent, TWmUnit unit, TMarginSide side);
int MarginStep(bool percent, TWmUnit unit);
int TileGapStep(bool percent, TWmUnit unit);

// Key filters of the fields: characters not admitted are dropped; editing keys (Backspace,
// Delete, arrows, Home, End, selection, undo and the other shortcuts) always pass.
class TWatermarkKeyFilter : public QObject {
public:
    // allowed: the characters admitted.
    TWatermarkKeyFilter(QObject *parent, QString allowed);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void SetAllowed(const QString &allowed);

private:
    QString m_allowed;
};

// The characters a margin field admits, and those of the tile gap and image size fields.
QString MarginFieldChars(bool percent, TWmUnit unit);
QString LengthFieldChars(TWmUnit unit);
