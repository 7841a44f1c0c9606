/*
 * Builds the options dialog. Ten pages are created and wrapped as tabs, then language texts are
 * applied, and each page is loaded and has its enabled state set before the Properties page is
 * selected. Each time the dialog is shown it is centred, and the page-layout frame and the
 * properties page are reloaded. Ok runs a fixed save sequence over the pages and the MergeSetting
 * and SecuritySet records, collecting every failure text into one list, and the dialog closes only
 * when that list is empty. The page pointers are assigned in addPages, so it must run before any
 * other method touches them.
 */
#include "gui/options/tfrmoption.h"

#include "gui/about/programtagline.h"
#include "gui/util/enterpressesbuttons.h"
#include "gui/dialogs/userprompt.h"
#include "gui/lang/applylanguage.h"
#include "gui/options/layout/tframelayout.h"
#include "gui/options/pages/bookmarkpage.h"
#include "gui/options/pages/pagenumberpage.h"
#include "gui/options/pages/pagesettingpage.h"
#include "gui/options/pages/propertiespage.h"
#include "gui/options/pages/securitypage.h"
#include "gui/options/pages/startuppage.h"
#include "gui/options/pages/timeoutpage.h"
#include "gui/options/pages/viewerpage.h"
#include "gui/options/pages/watermarkpage.h"
#include "gui/util/centeronscreen.h"
#include "base/lang/languagefile.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/settings/mergesetting.h"
#include "base/settings/securityset.h"
#include "ui_tfrmoption.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Built-in zoom captions in the order they are handed to the viewer page; the language file may
// replace them during construction.
const char *const BuiltInZoomTexts[] = {"Default", "Fit Page", "Fit Width", "1600%", "800%", "400%",
                                        "200%",    "150%",     "100%",      "75%",   "50%",  "25%"};

// Paints the banner: a diagonal two-colour gradient over the whole size, then a bold 30-pixel
// heading and a 14-pixel tagline, both inset 24 pixels on each side (hence width - 48).
QPixmap bannerPicture(QSize size)
{
    QPixmap banner(size);
    QPainter painter(&banner);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
    gradient.setColorAt(1, QColor(0x5B, 0x9B, 0xD5));
    painter.fillRect(banner.rect(), gradient);
    painter.setPen(Qt::white);
    QFont heading(QStringLiteral("Tahoma"));
    heading.setPixelSize(30);
    heading.setBold(true);
    painter.setFont(heading);
    painter.drawText(QRect(24, 18, size.width() - 48, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvalis"));
    QFont line(QStringLiteral("Tahoma"));
    line.setPixelSize(14);
    painter.setFont(line);
    painter.drawText(QRect(24, 62, size.width() - 48, 26), Qt::AlignLeft | Qt::AlignVCenter, ProgramTagline);
    return banner;
}

} // namespace

TfrmOption::TfrmOption(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmOption>())
{
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    // Where Tahoma is missing its replacement is wider; a narrower face of the same family
    // keeps the ten page captions on one row.
    tahoma.setStretch(QFont::SemiCondensed);
    // The font is set on the dialog itself, so every child widget created below inherits it unless
    // it sets its own.
    setFont(tahoma);
    ui->setupUi(this);
    // The pixmap is made after setupUi, so it takes the dialog's designed width and the banner
    // label's maximum height.
    ui->imgBanner->setPixmap(bannerPicture(QSize(width(), ui->imgBanner->maximumHeight())));
    // The pages must exist before the language, zoom texts and loading steps below, because those
    // steps use the page pointers assigned here.
    addPages();
    connect(ui->btnOk, &QPushButton::clicked, this, &TfrmOption::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmOption::reject);

    // Creation, in its order: interface texts, then every page.
    ApplyLanguage(this, LanguageFile);
    EnterPressesButtons(this);
    QStringList zoomTexts;
    for (const char *text : BuiltInZoomTexts)
        zoomTexts << QString::fromLatin1(text);
    LoadLanguageStrings(zoomTexts, 11, LanguageFile, QStringLiteral("Zoom"));
    // Texts from the language file may carry CR LF pairs; they are reduced to single newlines
    // before the viewer page receives them.
    for (QString &text : zoomTexts)
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_viewerPage->setZoomTexts(zoomTexts);

    // Each page loads first and then applies its enabling, so enabled states follow the loaded
    // values. Pages are loaded in this list's order, not in tab order.
    for (TOptionPage *page : std::initializer_list<TOptionPage *>{
             m_propertiesPage, m_securityPage, m_pageNumberPage, m_viewerPage, m_watermarkPage, m_pageSettingPage,
             m_timeoutPage, m_bookmarkPage, m_startUpPage, m_frameLayout}) {
        page->load();
        page->applyEnabling();
    }
    selectPage(PageProperties);
}

TfrmOption::~TfrmOption() = default;

// Creates the ten pages and assigns each page pointer inside the table initialiser. Each page is
// then added as a tab, wrapped first when it needs a margin frame or a note.
void TfrmOption::addPages()
{
    // What a page's settings mean for the books, said on the page itself.
    const QString noBookChange = QStringLiteral("These settings do not change an ePub book.");
    const QString propertiesNote =
        QStringLiteral("The title and author set here go into every book converted, until they are cleared.");
    const QString pageSettingNote =
        QStringLiteral("While Apply Page Setting is ticked, the page range, Print what and Print decide which pages "
                       "go into every book converted. Orientation and paper size do not change an ePub book.");
    // One row per tab: the page widget, the tab's object name, the caption with its mnemonic, and
    // a note. An empty note means the page gets no note label.
    const struct {
        QWidget *page;
        const char *name;
        const char *caption;
        QString note;
    } pages[] = {
        {m_propertiesPage = new TPropertiesPage, "tsProperties", "&Properties", propertiesNote},
        {m_securityPage = new TSecurityPage, "tsSecurity", "S&ecurity", noBookChange},
        {m_watermarkPage = new TWatermarkPage, "tsWatermark", "&Watermark", noBookChange},
        {m_viewerPage = new TViewerPage, "tsViewer", "&Viewer", noBookChange},
        {m_pageNumberPage = new TPageNumberPage, "tsPageNumber", "Page &Number", noBookChange},
        {m_pageSettingPage = new TPageSettingPage(ui->lblCharNotAllowed), "tsPageSetting", "Pa&ge Setting",
         pageSettingNote},
        {m_frameLayout = new TframeLayout, "tsPageLayout", "Page &Layout", noBookChange},
        {m_startUpPage = new TStartUpPage, "tsStartUp", "&Start-Up ", {}},
        {m_bookmarkPage = new TBookmarkPage, "tsBookmark", "&Bookmark", {}},
        {m_timeoutPage = new TTimeoutPage(ui->lblCharNotAllowed), "tsTimeout", "&Timeout", {}},
    };
    for (const auto &p : pages) {
        QWidget *tab = p.page;
        if (p.page == m_frameLayout) {
            // The sheet frame keeps a plain page's margins.
            tab = new QWidget;
            (new QVBoxLayout(tab))->addWidget(m_frameLayout);
        }
        // A page with a note becomes a zero-margin column: the word-wrapped note on top, and the
        // page below taking all extra height (stretch 1).
        if (!p.note.isEmpty()) {
            auto *noted = new QWidget;
            auto *column = new QVBoxLayout(noted);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            auto *note = new QLabel(p.note, noted);
            note->setObjectName(QStringLiteral("lblBookNote"));
            note->setWordWrap(true);
            note->setContentsMargins(8, 4, 8, 0);
            column->addWidget(note);
            column->addWidget(tab, 1);
            tab = noted;
        }
        // The name goes on the outermost wrapper, so a lookup by name finds the tab itself rather
        // than the page inside it.
        tab->setObjectName(QString::fromLatin1(p.name));
        ui->pcOption->addTab(tab, QString::fromLatin1(p.caption));
    }
    // The buttons come after the pages when tabbing, as they are placed.
    QWidget *lastOnPages = previousInFocusChain();
    while (lastOnPages != this && !(lastOnPages->focusPolicy() & Qt::TabFocus))
        lastOnPages = lastOnPages->previousInFocusChain();
    setTabOrder(lastOnPages, ui->btnOk);
    setTabOrder(ui->btnOk, ui->btnCancel);
}

void TfrmOption::selectPage(int page)
{
    // Out-of-range indices, including PageCount and negative values, are ignored and leave the
    // current tab unchanged.
    if (page >= 0 && page < ui->pcOption->count())
        ui->pcOption->setCurrentIndex(page);
}

int TfrmOption::currentPage() const
{
    return ui->pcOption->currentIndex();
}

// These accessors read from pages created in addPages, so they are only valid on a constructed
// dialog.
const TWatermarkList &TfrmOption::watermarkList() const
{
    return m_watermarkPage->watermarkList();
}

const QImage &TfrmOption::pageNumberPreview() const
{
    return m_pageNumberPage->pageNumberPreview();
}

QString TfrmOption::pageNumberPreviewText() const
{
    return m_pageNumberPage->pageNumberPreviewText();
}

// The base class runs first, then the window is centred. Reloading on every show means that after
// Cancel these two pages show stored values again, while the other pages keep their edits.
void TfrmOption::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterOnScreen(this);
    m_frameLayout->load();
    m_frameLayout->applyEnabling();
    m_propertiesPage->load();
}

void TfrmOption::accept()
{
    // 1. A switched-on watermark needs at least one checked watermark.
    if (m_watermarkPage->switchedOnWithNothingChecked()) {
        UserPrompt::current().warn(this, Strings[WatermarkCaptionText], Strings[NoWatermarkCheckedText]);
        // Switching to the watermark page shows the user where the problem is. Nothing has been
        // saved at this point.
        selectPage(PageWatermark);
        return;
    }

    // Each page appends its failure texts here instead of stopping, so one Ok reports every
    // failure together.
    QStringList failures;
    // 2. Invalid number fields skip the page-number options only.
    m_pageNumberPage->save(failures);
    // 3. - 4.
    m_propertiesPage->save(failures);
    m_securityPage->save(failures);
    // 5. - 6.
    m_viewerPage->save(failures);
    // The same error string serves both record saves; it is only read when a save returns false.
    QString error;
    if (MergeSetting && !MergeSetting->SaveToRegistry(&error))
        failures << error;
    // A default DPI of zero is replaced after the record has been written, so the 300 lives in
    // memory only until the next save.
    if (MergeSetting && MergeSetting->oiDefaultDPI == 0)
        MergeSetting->oiDefaultDPI = 300.0;
    // 7.
    m_watermarkPage->save(failures);
    // 8. The pages that share SecuritySet, then the record, then the log-on entry.
    m_timeoutPage->save(failures);
    m_pageSettingPage->save(failures);
    m_bookmarkPage->save(failures);
    m_startUpPage->save(failures);
    if (SecuritySet && !SecuritySet->SaveToRegistry(&error))
        failures << error;
    // The flag passed tells the Start-Up page whether it is the tab currently shown.
    m_startUpPage->writeAutoRunEntry(currentPage() == PageStartUp);
    // 9.
    m_frameLayout->save(failures);

    if (!failures.isEmpty()) {
        // Nothing the user changed is thrown away: the dialog stays open to try again.
        UserPrompt::current().ask(this, QMessageBox::Critical, Strings[MessageCaptionText],
                                  ui->lblSaveFailed->text() + QStringLiteral("\n") + failures.join(QLatin1Char('\n')),
                                  QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // 10.
    QDialog::accept();
}
