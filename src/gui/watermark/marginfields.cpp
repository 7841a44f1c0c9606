/*
 * Converts watermark margins between their stored form and what the margin fields show, and keeps
 * the fields within page limits. A stored value strictly between 0 and 1 is a fraction of the
 * page; any other value is in points. UnitFactor gives points per unit. ShowMarginField records on
 * the QLineEdit what it showed, so ReadMarginField returns the stored value unchanged while the
 * field is untouched and parses the text otherwise.
 */
#include "gui/watermark/marginfields.h"

#include "gui/util/keyfilter.h"
#include "render/watermark/watermarkgeometry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QVariant>

#include <cmath>

double UnitFactor(TWmUnit unit)
{
    switch (unit) {
    case wmu_milli: return 2.83;
    case wmu_point: return 1.0;
    // Any unit other than millimetres and points, inches included, counts as 72 points.
    default: return 72.0;
    }
}

TWmUnit UnitOfIndex(int index)
{
    if (index == 1)
        return wmu_milli;
    if (index == 2)
        return wmu_point;
    return wmu_inch;
}

double FieldNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Empty, unparsable, infinite or NaN text reads as 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

double ReadMarginValue(const QString &text, bool percent, TWmUnit unit)
{
    const double number = FieldNumber(text);
    if (percent) {
        const double fraction = number / 100.0;
        // Per cent is stored as a fraction of the page. 150 gives 0.99, -5 gives 0.01 and 25 gives
        // 0.25.
        if (fraction > 1)
            return 0.99;
        if (fraction < 0)
            return 0.01;
        return fraction;
    }
    // Units become whole points: 10 mm times 2.83 is 28.3, stored as 28.
    return RoundHalfToEven(number * UnitFactor(unit));
}

TShownMargin ShowMarginValue(bool percent, int pageSize, double value, TWmUnit unit)
{
    TShownMargin shown;
    if (percent) {
        double c = value * 100.0;
        const bool fraction = value > 0 && value < 1;
        // A points value becomes per cent of the page size: 100 points on a 500-point page shows
        // 20. A page size of zero or less leaves the value times 100.
        if (!fraction)
            c = pageSize > 0 ? c / pageSize : c;
        if (c < 0)
            c = 1;
        if (c > 100)
            c = 99;
        shown.Position = RoundHalfToEven(c);
        // A stored fraction shows whole (0.12345 as 12.345); points turned into per cent
        // show rounded.
        shown.Text = fraction ? QString::number(c, 'g', 12) : QString::number(shown.Position);
        return shown;
    }
    double points = value;
    // A fraction first becomes points of the page: 0.1 of 600 is 60 points, and 60 / 2.83 shows as
    // 21.20 mm with position 21.
    if (value > 0 && value < 1)
        points = value * pageSize;
    const double units = points / UnitFactor(unit);
    if (unit == wmu_point) {
        // Points show truncated as a whole number, so 12.9 shows 12. Other units show two decimals
        // and a rounded position.
        shown.Position = int(std::trunc(units));
        shown.Text = QString::number(shown.Position);
    } else {
        shown.Position = RoundHalfToEven(units);
        shown.Text = QString::number(units, 'f', 2);
    }
    return shown;
}

namespace {

// What ShowMarginField last put into a field, so that reading a field nobody edited gives the
// stored value back exactly instead of its shown (and so rounded) form.
const char *const ShownTextProperty = "orvalisShownText";
const char *const ShownValueProperty = "orvalisShownValue";
const char *const ShownModeProperty = "orvalisShownMode";

int shownMode(bool percent, TWmUnit unit)
{
    // -1 marks per cent and units use their enum value. A record made under another mode is
    // therefore ignored on reading.
    return percent ? -1 : int(unit);
}

} // namespace

double ReadMarginField(const QLineEdit *edit, bool percent, TWmUnit unit)
{
    const QVariant shownText = edit->property(ShownTextProperty);
    // Any edit that changes the text, or a switch of per cent or unit, falls back to parsing,
    // which rounds.
    if (shownText.isValid() && shownText.toString() == edit->text()
        && edit->property(ShownModeProperty).toInt() == shownMode(percent, unit))
        return edit->property(ShownValueProperty).toDouble();
    return ReadMarginValue(edit->text(), percent, unit);
}

void ShowMarginField(QLineEdit *edit, QSpinBox *upDown, bool percent, int pageSize, double value, TWmUnit unit)
{
    const TShownMargin shown = ShowMarginValue(percent, pageSize, value, unit);
    if (upDown != nullptr) {
        // Signals are blocked so that showing a value does not set off the fields' change
        // handlers.
        const QSignalBlocker block(upDown);
        upDown->setValue(shown.Position);
    }
    const QSignalBlocker block(edit);
    edit->setText(shown.Text);
    // Only a value shown in its own kind reads back as itself: a fraction in per cent, points
    // in a unit. Points shown in per cent (or a fraction in a unit) become what the field says.
    const bool fraction = value > 0 && value < 1;
    edit->setProperty(ShownTextProperty, fraction == percent ? QVariant(shown.Text) : QVariant());
    edit->setProperty(ShownValueProperty, value);
    edit->setProperty(ShownModeProperty, shownMode(percent, unit));
}

int ClampedMarginPosition(double v, int opposite, bool percent, TWmUnit unit, TMarginSide side)
{
    const bool vertical = side == TMarginSide::Vertical;
    int limit = 0;
    int newValue = 0;
    if (percent) {
        limit = 100;
        newValue = 95;
    } else if (unit == wmu_milli) {
        limit = vertical ? 305 : 205;
        newValue = vertical ? 300 : 200;
    } else if (unit == wmu_point) {
        limit = vertical ? 830 : 570;
        newValue = vertical ? 825 : 565;
    } else {
        limit = vertical ? 12 : 9;
        newValue = vertical ? 11 : 8;
    }
    // The clamp trips when the typed value plus the opposite margin reaches the limit, and then
    // backs off to newValue minus the opposite margin. Vertical mm with opposite 20: typing 290
    // reaches 285, so the position becomes 280. -1 means no change.
    if (v >= limit - opposite)
        return newValue - opposite;
    return -1;
}

void ClampMargin(QLineEdit *edit, QSpinBox *upDown, const QSpinBox *opposite, bool percent, TWmUnit unit,
                 TMarginSide side)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return;
    // Any negative result, including a back-off that goes below zero, leaves the field as typed.
    const int position = ClampedMarginPosition(v, opposite->value(), percent, unit, side);
    if (position < 0)
        return;
    {
        const QSignalBlocker block(upDown);
        upDown->setValue(position);
    }
    const QSignalBlocker block(edit);
    // The edit shows the spin box's value after the spin box's own bounds, which may differ from
    // the position requested.
    edit->setText(QString::number(upDown->value()));
}

int MarginMaximum(bool percent, TWmUnit unit, TMarginSide side)
{
    if (percent)
        return 100;
    const int page = side == TMarginSide::Vertical ? MarginPageHeight : MarginPageWidth;
    // The page size in points is divided by points per unit and rounded up, so the last partial
    // unit stays reachable.
    return int(std::ceil(page / UnitFactor(unit)));
}

int MarginStep(bool percent, TWmUnit unit)
{
    if (percent)
        return 5;
    return unit == wmu_inch ? 1 : 10;
}

int TileGapStep(bool percent, TWmUnit unit)
{
    if (percent || unit == wmu_inch)
        return 1;
    return 2;
}

TWatermarkKeyFilter::TWatermarkKeyFilter(QObject *parent, QString allowed)
    : QObject(parent), m_allowed(std::move(allowed))
{
}

void TWatermarkKeyFilter::SetAllowed(const QString &allowed)
{
    m_allowed = allowed;
}

bool TWatermarkKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (!TypesCharacter(key))
            return false;
        // Every character of the key's text must be in the allowed set; one outside it drops the
        // whole key.
        for (const QChar c : key.text())
            if (!m_allowed.contains(c))
                return true;
    }
    return QObject::eventFilter(watched, event);
}

QString MarginFieldChars(bool percent, TWmUnit unit)
{
    // Per cent and points are whole numbers, so the decimal point is refused for them.
    return percent || unit == wmu_point ? QStringLiteral("0123456789") : QStringLiteral(".0123456789");
}

QString LengthFieldChars(TWmUnit unit)
{
    return unit == wmu_point ? QStringLiteral("0123456789") : QStringLiteral(".0123456789");
}
