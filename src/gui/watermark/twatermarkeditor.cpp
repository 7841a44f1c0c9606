/*
 * Base dialog of both watermark editors. setUpShared wires the controls they share, and Open runs
 * the editing cycle through the hooks loadEntry, LoadControls, ApplyControls, opened and
 * TimerStaTimer. m_ready gates the cycle: while it is false, clampMargin and ChangeUnitMode do
 * nothing, and the subclasses' ApplyControls returns at once, so controls can be filled without
 * overwriting the working copy. okClick checks the subclass, the name and, in add mode, that the
 * name is free, before storeInto; Tag is 1 only after OK.
 */
#include "gui/watermark/twatermarkeditor.h"

#include "gui/dialogs/userprompt.h"
#include "gui/util/enterpressesbuttons.h"
#include "gui/util/keyfilter.h"
#include "gui/watermark/editorwidgets.h"
#include "gui/watermark/marginfields.h"
#include "gui/watermark/positionbuttons.h"
#include "gui/watermark/watermarkpreviewframe.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarkfile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// Margins in the order top, left, bottom, right: each one's opposite lies two further on.
constexpr int MarginCount = 4;

// Indices 0 and 2 (top, bottom) are vertical and measured against the page height 841; indices 1
// and 3 are horizontal and measured against the width 585.
TMarginSide sideOf(int margin)
{
    return margin % 2 == 0 ? TMarginSide::Vertical : TMarginSide::Horizontal;
}

int pageSizeOf(int margin)
{
    return sideOf(margin) == TMarginSide::Vertical ? MarginPageHeight : MarginPageWidth;
}

} // namespace

TWatermarkEditor::TWatermarkEditor(QWidget *parent)
    : QDialog(parent)
    , TimerSta(new QTimer(this))
    , m_marginKeys(new TWatermarkKeyFilter(this, MarginFieldChars(true, wmu_inch)))
    , m_lengthKeys(new TWatermarkKeyFilter(this, LengthFieldChars(wmu_inch)))
{
    TimerSta->setObjectName(QStringLiteral("TimerSta"));
    // Repeats every 200 ms once Open starts it, calling TimerStaTimer to refresh enabling; done
    // stops it.
    TimerSta->setInterval(200);
}

void TWatermarkEditor::setUpShared(const SharedControls &controls)
{
    m_shared = controls;
    const auto &c = m_shared;
    for (int i = 0; i < MarginCount; ++i)
        FollowUpDown(c.marginUpDowns[i], c.margins[i]);
    FollowUpDown(c.rotationUpDown, c.rotation);
    for (size_t i = 0; i < c.lengths.size(); ++i) {
        FollowUpDown(c.lengthUpDowns[i], c.lengths[i]);
        c.lengths[i]->installEventFilter(m_lengthKeys);
    }
    for (QLineEdit *edit : c.margins) {
        TTypedLengthLimit::install(edit, 4);
        edit->installEventFilter(m_marginKeys);
    }

    EnterPressesButtons(this);
    // The name field holds a preset name: typing replaces it rather than adding to it.
    c.name->installEventFilter(this);

    const auto apply = [this] { ApplyControls(); };
    connect(c.ok, &QPushButton::clicked, this, &TWatermarkEditor::okClick);
    connect(c.cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(TimerSta, &QTimer::timeout, this, &TWatermarkEditor::TimerStaTimer);
    // A change of unit or of per cent reloads every control through ChangeUnitMode.
    connect(c.unit, &QComboBox::currentIndexChanged, this, &TWatermarkEditor::ChangeUnitMode);
    connect(c.percentage, &QCheckBox::toggled, this, &TWatermarkEditor::ChangeUnitMode);
    connect(c.positions, &TPositionButtons::positionClicked, this, apply);
    // The up-down follows what is typed.
    connect(c.rotation, &QLineEdit::textEdited, this, [upDown = c.rotationUpDown](const QString &text) {
        const QSignalBlocker block(upDown);
        upDown->setValue(int(FieldNumber(text)));
    });
    connect(c.rotation, &QLineEdit::textChanged, this, apply);
    for (QLineEdit *edit : c.lengths)
        connect(edit, &QLineEdit::textChanged, this, apply);
    for (int i = 0; i < MarginCount; ++i) {
        QLineEdit *edit = c.margins[i];
        connect(edit, &QLineEdit::textEdited, this, [this, i] { clampMargin(i); });
        connect(edit, &QLineEdit::textChanged, this, apply);
        // An emptied margin becomes "0" when editing ends, and textChanged then applies it.
        connect(edit, &QLineEdit::editingFinished, this, [edit] {
            if (edit->text().trimmed().isEmpty())
                edit->setText(QStringLiteral("0"));
        });
        connect(c.marginUpDowns[i], &QSpinBox::valueChanged, this, [this, i] { clampMargin(i); });
    }
}

bool TWatermarkEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_shared.name && event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, m_shared.name, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

void TWatermarkEditor::Open(TWaterMark *entry, bool addMode, const TWatermarkList *list)
{
    m_entry = entry;
    m_addMode = addMode;
    m_list = list;
    Tag = 0;
    // m_ready stays false through loadEntry and LoadControls. The single ApplyControls after it is
    // set writes the controls back and draws the first preview.
    m_ready = false;
    loadEntry(entry);
    LoadControls();
    m_ready = true;
    ApplyControls();
    opened();
    // Called once now, so enabling is right before the first 200 ms tick.
    TimerStaTimer();
    TimerSta->start();
}

void TWatermarkEditor::setHeading(const QString &text)
{
    m_shared.heading->setText(text);
}

QString TWatermarkEditor::heading() const
{
    return m_shared.heading->text();
}

QImage TWatermarkEditor::PreviewPicture() const
{
    return m_shared.preview->Picture();
}

bool TWatermarkEditor::percentMode() const
{
    return m_shared.percentage->isChecked();
}

TWmUnit TWatermarkEditor::unitMode() const
{
    return UnitOfIndex(m_shared.unit->currentIndex());
}

void TWatermarkEditor::ChangeUnitMode()
{
    if (!m_ready)
        return;
    // The subclass stores the new unit and per cent in its working copy first. LoadControls then
    // shows the same stored values in the new mode; only their display changes.
    storeUnitMode(unitMode(), percentMode());
    m_ready = false;
    LoadControls();
    m_ready = true;
    ApplyControls();
}

void TWatermarkEditor::showMargins(const Margins &margins)
{
    const bool percent = percentMode();
    const TWmUnit unit = unitMode();
    const double values[MarginCount] = {margins.top, margins.left, margins.bottom, margins.right};
    for (int i = 0; i < MarginCount; ++i) {
        QSpinBox *upDown = m_shared.marginUpDowns[i];
        // Ranges and steps are set before the values, so ShowMarginField's positions fall within
        // the range of the new mode.
        upDown->setRange(0, MarginMaximum(percent, unit, sideOf(i)));
        upDown->setSingleStep(MarginStep(percent, unit));
    }
    for (int i = 0; i < MarginCount; ++i)
        ShowMarginField(m_shared.margins[i], m_shared.marginUpDowns[i], percent, pageSizeOf(i), values[i], unit);
    // The key filters follow the mode, so the characters admitted match what the fields now show.
    m_marginKeys->SetAllowed(MarginFieldChars(percent, unit));
    m_lengthKeys->SetAllowed(LengthFieldChars(unit));
}

TWatermarkEditor::Margins TWatermarkEditor::readMargins() const
{
    const bool percent = percentMode();
    const TWmUnit unit = unitMode();
    const auto read = [&](int i) { return ReadMarginField(m_shared.margins[i], percent, unit); };
    return {read(0), read(1), read(2), read(3)};
}

void TWatermarkEditor::clampMargin(int margin)
{
    if (!m_ready)
        return;
    // The opposite margin lies two indices on: top 0 and bottom 2, left 1 and right 3; for
    // example, margin 3 gives (3 + 2) % 4 = 1.
    const int opposite = (margin + 2) % MarginCount;
    ClampMargin(m_shared.margins[margin], m_shared.marginUpDowns[margin], m_shared.marginUpDowns[opposite],
                percentMode(), unitMode(), sideOf(margin));
    ApplyControls();
}

void TWatermarkEditor::warn(const QString &text)
{
    UserPrompt::current().ask(this, QMessageBox::Warning, QStringLiteral("Warnning"), text, QMessageBox::Ok,
                              QMessageBox::Ok);
}

void TWatermarkEditor::okClick()
{
    // A failing check returns without closing, and the entry is left untouched.
    if (!readyForOk())
        return;
    const QString name = m_shared.name->text();
    if (name.isEmpty())
        return warn(Strings[WatermarkNameMissingText]);
    // Uniqueness is checked only in add mode and only when a list was given.
    if (m_addMode && m_list != nullptr && !TWatermarkFile::IsNameFree(name, *m_list))
        return warn(FormatText(Strings[WatermarkNameTakenText], name));
    if (m_entry != nullptr)
        m_entry->Name = name;
    storeInto(m_entry);
    Tag = 1;
    done(QDialog::Accepted);
}

void TWatermarkEditor::done(int result)
{
    // Escape and the window's close button end here without OK.
    if (result != QDialog::Accepted)
        Tag = 0;
    // Stopped on every ending, with OK or without.
    TimerSta->stop();
    QDialog::done(result);
}

void TWatermarkEditor::closeEvent(QCloseEvent *event)
{
    Tag = 0;
    QDialog::closeEvent(event);
}
