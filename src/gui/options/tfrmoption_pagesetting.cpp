// The Page Setting page: the print options handed to the document engine and the page setup
// values that are only stored (kept on a hidden panel, still loaded and saved). Also the
// Start-Up, Bookmark and Timeout values, which live in the same record.
#include "gui/options/leavewatcher.h"
#include "gui/options/optionwidgets.h"
#include "gui/options/tfrmoption.h"
#include "gui/options/updown.h"
#include "base/settings/securityset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace optionwidgets;

namespace {

// Tray names for the two tray lists; only the final entry differs between them. The list index,
// not the name, is what gets stored.
QStringList trays(const QString &last)
{
    return {"PrinterDefaultBin",      "PrinterUpperBin",        "PrinterOnlyBin",          "PrinterLowerBin",
            "PrinterMiddleBin",       "PrinterManualFeed",      "PrinterEnvelopeFeed",     "PrinterManualEnvelopeFeed",
            "dPrinterAutomaticSheetFeed", "PrinterTractorFeed", "PrinterSmallFormatBin",   "PrinterLargeFormatBin",
            "PrinterLargeCapacityBin", "PrinterPaperCassette",  last};
}

} // namespace

// Builds the page: the Apply switch, the page range frame, orientation, the three print lists, and
// a hidden grid of page setup values that are stored but not shown. Controls are collected into
// m_pageSettingControls as they are made; the From and To edits are left out.
QWidget *TfrmOption::buildPageSettingPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_applyPageSetting = Check(page, "chkApplyPageSetting", QStringLiteral("&Apply Page Setting"));
    layout->addWidget(m_applyPageSetting);
    auto &governed = m_pageSettingControls;

    // An edit with its spinner; the edit is read-only where only the arrows change it.
    auto spinner = [this, &governed](QWidget *parent, const char *editName, const char *upDownName, int minimum,
                                     int maximum, int increment, bool readOnly) {
        auto *edit = Edit(parent, editName);
        edit->setReadOnly(readOnly);
        edit->setMaximumWidth(60);
        auto *upDown = new TUpDown(parent, minimum, maximum, increment);
        upDown->setObjectName(QString::fromLatin1(upDownName));
        upDown->setBuddy(edit);
        governed << upDown;
        return std::pair{edit, upDown};
    };

    auto *top = new QHBoxLayout;
    // A frame, not a group: the range edits stay usable while the rest of the page is greyed.
    auto *range = new QFrame(page);
    range->setObjectName(QStringLiteral("pnlPageRange"));
    range->setFrameShape(QFrame::StyledPanel);
    auto *rangeGrid = new QGridLayout(range);
    auto *rangeLabel = Label(range, "lblPageRange", QStringLiteral("Page range"));
    rangeGrid->addWidget(rangeLabel, 0, 0, 1, 7);
    m_allPages = Radio(range, "rbAllPages", QStringLiteral("A&ll pages"));
    m_range = Radio(range, "rbRange", QStringLiteral("Range(&X)"));
    m_allPages->setChecked(true);
    // From and To both run from 1 to 20000 in steps of 1.
    auto [from, fromUpDown] = spinner(range, "edtFrom", "udFrom", 1, 20000, 1, false);
    auto [to, toUpDown] = spinner(range, "edtTo", "udTo", 1, 20000, 1, false);
    m_from = from;
    m_to = to;
    m_fromUpDown = fromUpDown;
    m_toUpDown = toUpDown;
    auto *fromLabel = Label(range, "lblFrom", QStringLiteral("Fro&m"), m_from);
    auto *toLabel = Label(range, "lblTo", QStringLiteral("T&o"), m_to);
    rangeGrid->addWidget(m_allPages, 1, 0, 1, 6);
    rangeGrid->addWidget(m_range, 2, 0);
    rangeGrid->addWidget(fromLabel, 2, 1);
    rangeGrid->addWidget(m_from, 2, 2);
    rangeGrid->addWidget(m_fromUpDown, 2, 3);
    rangeGrid->addWidget(toLabel, 2, 4);
    rangeGrid->addWidget(m_to, 2, 5);
    rangeGrid->addWidget(m_toUpDown, 2, 6);
    rangeGrid->setColumnStretch(7, 1);
    top->addWidget(range, 1);
    // Only the frame's labels and radios are governed here; the From and To edits stay out of the
    // list.
    governed << rangeLabel << m_allPages << m_range << fromLabel << toLabel;

    auto *orientation = Group(page, "grpOrientation", QStringLiteral("Orientation"));
    auto *orientationLayout = new QVBoxLayout(orientation);
    m_portrait = Radio(orientation, "rbPortrait", QStringLiteral("Por&trait"));
    m_landscape = Radio(orientation, "rbLandscape", QStringLiteral("Lan&dscape"));
    m_portrait->setChecked(true);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    top->addWidget(orientation);
    governed << orientation << m_portrait << m_landscape;
    layout->addLayout(top);

    auto *grid = new QGridLayout;
    m_printWhat = List(page, "cmbPrintWhat",
                       {"DocumentContent", "Properties", "Comments", "Styles", "AutoTextEntries", "KeyAssignments", "Envelope"});
    m_print = List(page, "cmbPrint", {"All pages in range", "Odd Pages Only", "Even Pages Only"});
    m_paperSize = List(page, "cmbPaperSize",
                       {"Letter", "Tabloid", "Ledger", "Legal", "Statement", "Excutive", "A3", "A4", "A5", "US Standard Fanfold"});
    auto *printWhatLabel = Label(page, "lblPrintWhat", QStringLiteral("Print w&hat:"), m_printWhat);
    auto *printLabel = Label(page, "lblPrint", QStringLiteral("P&rint:"), m_print);
    auto *paperLabel = Label(page, "lblPaperSize", QStringLiteral("Paper &size:"), m_paperSize);
    grid->addWidget(printWhatLabel, 0, 0);
    grid->addWidget(m_printWhat, 0, 1);
    grid->addWidget(printLabel, 1, 0);
    grid->addWidget(m_print, 1, 1);
    grid->addWidget(paperLabel, 2, 0);
    grid->addWidget(m_paperSize, 2, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    governed << m_printWhat << m_print << m_paperSize << printWhatLabel << printLabel << paperLabel;

    // Page setup values that are stored but not shown.
    auto *setup = new QWidget(page);
    setup->setObjectName(QStringLiteral("pnlPageSetup"));
    // Though hidden, these controls are still filled by loadPageSettingPages and read back by
    // savePageSettingPages, so their stored values survive each save.
    setup->setVisible(false);
    auto *setupGrid = new QGridLayout(setup);
    int row = 0;
    // Puts one labelled spinner on the next setup row and governs its label and edit. It returns
    // the TUpDown, because load and save go through its position.
    auto addSpinner = [&](const char *labelName, const char *caption, const char *editName, const char *upDownName,
                          int minimum, int maximum, int increment, bool readOnly) {
        auto [edit, upDown] = spinner(setup, editName, upDownName, minimum, maximum, increment, readOnly);
        auto *label = Label(setup, labelName, QString::fromLatin1(caption), edit);
        setupGrid->addWidget(label, row, 0);
        setupGrid->addWidget(edit, row, 1);
        setupGrid->addWidget(upDown, row, 2);
        governed << label << edit;
        ++row;
        return upDown;
    };
    // Puts one labelled list on the next setup row, governs both, and returns the list so it can
    // be kept in a member.
    auto addList = [&](const char *labelName, const char *caption, QComboBox *list) {
        auto *label = Label(setup, labelName, QString::fromLatin1(caption), list);
        setupGrid->addWidget(label, row, 0);
        setupGrid->addWidget(list, row, 1);
        governed << label << list;
        ++row;
        return list;
    };
    // Each value has its own range and step; for example, width runs from 500 to 2000 in steps of
    // 5. The four margin edits are read-only, so only their arrows change them.
    m_paperWidth = addSpinner("lblWidth", "Width:", "edtWidth", "udWidth", 500, 2000, 5, false);
    m_paperHeight = addSpinner("lblHeight", "Height:", "edtHeight", "udHeight", 500, 2000, 1, false);
    m_marginTop = addSpinner("lblMargTop", "Top(mm):", "edtMargTop", "udMargTop", 0, 800, 1, true);
    m_marginLeft = addSpinner("lblMargLeft", "Left(mm):", "edtMargLeft", "udMargLeft", 0, 800, 1, true);
    m_marginBottom = addSpinner("lblMargBottom", "Bottom(mm):", "edtMargBottom", "udMargBottom", 0, 800, 1, true);
    m_marginRight = addSpinner("lblMargRight", "Right(mm):", "edtMargRight", "udMargRight", 0, 800, 1, true);
    m_gutter = addSpinner("lblGutter", "Gutter(mm):", "edtGutter", "udGutter", 10, 400, 5, false);
    m_gutterPosition = addList("lblGutterPosition", "Gutter postion:", List(setup, "cmbGutterPosition", {"Left", "Top"}));
    m_firstPageTray = addList("lblFirstPage", "First page:", List(setup, "cmbFirstPage", trays("PrinterFormSource")));
    m_otherPageTray = addList("lblOtherPage", "Otherpage:", List(setup, "cmbOtherPage", trays("PrinterFormSourcea")));
    m_sectionStart = addList("lblSectionStart", "Section start:",
                             List(setup, "cmbSectionStart", {"Contiunous", "New column", "Even page", "Odd page"}));
    m_suppressEndnotes = Check(setup, "chkSuppressEndnotes", QStringLiteral("Suppress endnotes"));
    m_differentOddEven = Check(setup, "chkDifferentOddEven", QStringLiteral("Different odd and even"));
    m_differentFirstPage = Check(setup, "chkDifferentFirstPage", QStringLiteral("Different first page"));
    // The three checks each take their own row and span all three grid columns.
    for (QCheckBox *check : {m_suppressEndnotes, m_differentOddEven, m_differentFirstPage}) {
        setupGrid->addWidget(check, row++, 0, 1, 3);
        governed << check;
    }
    m_header = addSpinner("lblHeader", "Header:", "edtHeader", "udHeader", 10, 400, 5, false);
    m_footer = addSpinner("lblFooter", "Footer:", "edtFooter", "udFooter", 1, 8000, 1, false);
    m_verticalAlignment = addList("lblVerticalAlignment", "Vertical alignment:",
                                  List(setup, "cmbVerticalAlignment", {"Top", "Center", "Justified", "Bottom"}));
    layout->addWidget(setup);
    layout->addStretch();

    // Range edits: digits only while typing, ordered and completed on leaving.
    auto *hint = Label(page, "lblCharNotAllowed", QStringLiteral("char is not allow"));
    hint->setVisible(false);
    for (QLineEdit *edit : {m_from, m_to}) {
        // Typing removes non-digits at once; leaving either edit puts the pair in order and fills
        // it in.
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString &text) { keepDigitsOnly(edit, text); });
        TLeaveWatcher::install(edit, [this] { leavePageRange(); });
    }
    return page;
}

// Drops every character outside 0-9; for example, "12a3" becomes "123" and gets the hint tooltip.
// All-digit text clears the tooltip and returns, which also ends the second textChanged raised by
// setText below.
void TfrmOption::keepDigitsOnly(QLineEdit *edit, const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits == text) {
        edit->setToolTip(QString());
        return;
    }
    // The label is looked up on each call; without it, a built-in text is used.
    auto *hint = findChild<QLabel *>(QStringLiteral("lblCharNotAllowed"));
    edit->setText(digits);
    edit->setToolTip(hint ? hint->text() : QStringLiteral("char is not allow"));
}

// If either edit does not parse (empty, for example), the pair resets to 1 and 100. Otherwise the
// smaller value goes to From and the larger to To through the spinners, and the edits then show
// the positions the spinners accepted. For example, From 50 and To 7 become 7 and 50.
void TfrmOption::leavePageRange()
{
    bool fromOk = false, toOk = false;
    const int from = m_from->text().toInt(&fromOk);
    const int to = m_to->text().toInt(&toOk);
    if (!fromOk || !toOk) {
        m_fromUpDown->setPosition(1);
        m_toUpDown->setPosition(100);
        m_from->setText(QStringLiteral("1"));
        m_to->setText(QStringLiteral("100"));
        return;
    }
    m_fromUpDown->setPosition(std::min(from, to));
    m_toUpDown->setPosition(std::max(from, to));
    m_from->setText(QString::number(m_fromUpDown->position()));
    m_to->setText(QString::number(m_toUpDown->position()));
}

void TfrmOption::loadPageSettingPages()
{
    // Without a SecuritySet record, every control keeps its built-in default.
    if (!SecuritySet)
        return;
    const TSecuritySet &s = *SecuritySet;
    m_applyPageSetting->setChecked(s.hifPagerange);
    (s.hPagerange ? m_range : m_allPages)->setChecked(true);
    m_fromUpDown->setPosition(s.hPrintFrom);
    m_toUpDown->setPosition(s.hPrintTo);
    // Orientation 0 is landscape and 1 is portrait; any other value leaves the current choice.
    if (s.hOrientation == 0)
        m_landscape->setChecked(true);
    else if (s.hOrientation == 1)
        m_portrait->setChecked(true);
    SelectPosition(m_printWhat, s.hMulitplepages);
    SelectPosition(m_print, s.hPrint);
    SelectPosition(m_paperSize, s.hPapersize);
    m_paperWidth->setPosition(s.hPaperwidth);
    m_paperHeight->setPosition(s.hPaperHeight);
    m_marginTop->setPosition(s.hmargtop);
    m_marginLeft->setPosition(s.hmargleft);
    m_marginRight->setPosition(s.hmargright);
    m_marginBottom->setPosition(s.hmargbottom);
    m_gutter->setPosition(s.hGutter);
    SelectPosition(m_gutterPosition, s.hGutterPostion);
    SelectPosition(m_firstPageTray, s.hFirstpage);
    SelectPosition(m_otherPageTray, s.hOtherpage);
    SelectPosition(m_sectionStart, s.hSectionstart);
    m_suppressEndnotes->setChecked(s.hSuppressendnotes);
    m_differentOddEven->setChecked(s.hDifferentoddandeven);
    m_differentFirstPage->setChecked(s.hDifferentfirstpage);
    m_header->setPosition(s.hHeader);
    m_footer->setPosition(s.hFooter);
    SelectPosition(m_verticalAlignment, s.hVerticalalignment);

    // The Timeout page's spinner reads the same record, so it is loaded here too.
    m_timeoutUpDown->setPosition(s.hTimeout);

}

void TfrmOption::savePageSettingPages()
{
    if (!SecuritySet)
        return;
    TSecuritySet &s = *SecuritySet;
    // Values go only into the in-memory record here; accept writes the record out after all the
    // pages that share it have saved.
    s.hTimeout = m_timeoutUpDown->position();


    s.hifPagerange = m_applyPageSetting->isChecked();
    // The range flag is stored as the inverse of All pages, so true means Range.
    s.hPagerange = !m_allPages->isChecked();
    s.hPrintFrom = m_fromUpDown->position();
    s.hPrintTo = m_toUpDown->position();
    // Uses the same codes as loading: 0 for landscape, 1 for portrait.
    s.hOrientation = m_landscape->isChecked() ? 0 : 1;
    // List indices are stored as they are; a list with no selection stores -1.
    s.hMulitplepages = m_printWhat->currentIndex();
    s.hPrint = m_print->currentIndex();
    s.hPapersize = m_paperSize->currentIndex();
    s.hPaperwidth = m_paperWidth->position();
    s.hPaperHeight = m_paperHeight->position();
    s.hmargtop = m_marginTop->position();
    s.hmargleft = m_marginLeft->position();
    s.hmargright = m_marginRight->position();
    s.hmargbottom = m_marginBottom->position();
    s.hGutter = m_gutter->position();
    s.hGutterPostion = m_gutterPosition->currentIndex();
    s.hFirstpage = m_firstPageTray->currentIndex();
    s.hOtherpage = m_otherPageTray->currentIndex();
    s.hSectionstart = m_sectionStart->currentIndex();
    s.hSuppressendnotes = m_suppressEndnotes->isChecked();
    s.hDifferentoddandeven = m_differentOddEven->isChecked();
    s.hDifferentfirstpage = m_differentFirstPage->isChecked();
    s.hHeader = m_header->position();
    s.hFooter = m_footer->position();
    s.hVerticalalignment = m_verticalAlignment->currentIndex();
}
