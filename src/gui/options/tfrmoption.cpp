#include "gui/options/tfrmoption.h"

#include "gui/about/programtagline.h"

#include "gui/dialogs/userprompt.h"
#include "gui/lang/applylanguage.h"
#include "gui/options/layout/tframelayout.h"
#include "gui/options/pages/bookmarkpage.h"
#include "gui/options/pages/propertiespage.h"
#include "gui/options/pages/securitypage.h"
#include "gui/options/pages/startuppage.h"
#include "gui/options/pages/viewerpage.h"
#include "gui/options/updown.h"
#include "gui/util/centeronscreen.h"
#include "base/lang/languagefile.h"
#include "base/lang/languagestrings.h"
#include "base/settings/appsettings.h"
#include "base/settings/mergesetting.h"
#include "base/settings/securityset.h"
#include "base/watermark/watermarkfolder.h"

#include <QComboBox>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 625;
constexpr int ClientHeight = 530;
constexpr int BannerHeight = 105;

const char *const BuiltInZoomTexts[] = {"Default", "Fit Page", "Fit Width", "1600%", "800%", "400%",
                                        "200%",    "150%",     "100%",      "75%",   "50%",  "25%"};

} // namespace

TfrmOption::TfrmOption(QWidget *parent)
    : QDialog(parent)
    , m_pageNumberBitmap(210, 13, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("Options"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    // Where Tahoma is missing its replacement is wider; a narrower face of the same family
    // keeps the ten page captions on one row.
    tahoma.setStretch(QFont::SemiCondensed);
    setFont(tahoma);
    setFixedSize(ClientWidth, ClientHeight);
    m_pageNumberBitmap.fill(Qt::white);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(buildBanner());
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcOption"));
    // Ten captions on one row of a 625 pixel window: tight tabs.
    m_pages->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 4px 3px 4px; }"));
    // What a page's settings mean for the books, said on the page itself.
    const QString noBookChange = QStringLiteral("These settings do not change an ePub book.");
    const QString propertiesNote =
        QStringLiteral("The title and author set here go into every book converted, until they are cleared.");
    const struct {
        QWidget *page;
        const char *name;
        const char *caption;
        QString note;
    } pages[] = {
        {m_propertiesPage = new TPropertiesPage, "tsProperties", "&Properties", propertiesNote},
        {m_securityPage = new TSecurityPage, "tsSecurity", "S&ecurity", noBookChange},
        {buildWatermarkPage(), "tsWatermark", "&Watermark", noBookChange},
        {m_viewerPage = new TViewerPage, "tsViewer", "&Viewer", noBookChange},
        {buildPageNumberPage(), "tsPageNumber", "Page &Number", noBookChange},
        {buildPageSettingPage(), "tsPageSetting", "Pa&ge Setting", {}},
        {nullptr, "tsPageLayout", "Page &Layout", noBookChange},
        {m_startUpPage = new TStartUpPage, "tsStartUp", "&Start-Up ", {}},
        {m_bookmarkPage = new TBookmarkPage, "tsBookmark", "&Bookmark", {}},
        {buildTimeoutPage(), "tsTimeout", "&Timeout", {}},
    };
    for (const auto &p : pages) {
        QWidget *page = p.page;
        if (!page) {
            page = new QWidget;
            m_frameLayout = new TframeLayout(page);
            auto *frame = new QVBoxLayout(page);
            frame->addWidget(m_frameLayout);
        }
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
            column->addWidget(page, 1);
            page = noted;
        }
        page->setObjectName(QString::fromLatin1(p.name));
        m_pages->addTab(page, QString::fromLatin1(p.caption));
    }
    layout->addWidget(m_pages, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &TfrmOption::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmOption::reject);

    // Creation, in its order: interface texts, the watermark folder, then every page.
    ApplyLanguage(this, LanguageFile);
    for (const char *text : BuiltInZoomTexts)
        m_zoomTexts << QString::fromLatin1(text);
    LoadLanguageStrings(m_zoomTexts, 11, LanguageFile, QStringLiteral("Zoom"));
    for (QString &text : m_zoomTexts)
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));

    PrepareWatermarkFolder();
    m_watermarkFile = WatermarkListFilePath();
    m_fontListFile = WatermarkFontListFilePath();
    m_watermarkStore = std::make_unique<WatermarkListStore>(m_watermarkFile);

    m_viewerPage->setZoomTexts(m_zoomTexts);

    m_propertiesPage->load();
    m_securityPage->load();
    LoadPageNumberPage();
    m_viewerPage->load();
    m_applyWatermark->setChecked(MergeSetting && MergeSetting->ifWatermark);
    loadPageSettingPages();
    m_bookmarkPage->load();
    m_startUpPage->load();
    m_frameLayout->LoadFromSettings();
    selectPage(PageProperties);
    loadWatermarkFile();

    // The enabling rules follow every change of the controls they depend on.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(m_allPages),
                                    static_cast<QAbstractButton *>(m_range), static_cast<QAbstractButton *>(m_applyWatermark),
                                    static_cast<QAbstractButton *>(m_applyPageSetting)})
        connect(button, &QAbstractButton::toggled, this, &TfrmOption::applyEnablingRules);
    applyEnablingRules();
}

TfrmOption::~TfrmOption()
{
    // The rows own the entries; the list only refers to them.
    m_watermarks.Clear();
}

QWidget *TfrmOption::buildBanner()
{
    QPixmap banner(ClientWidth, BannerHeight);
    {
        QPainter painter(&banner);
        QLinearGradient gradient(0, 0, ClientWidth, BannerHeight);
        gradient.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
        gradient.setColorAt(1, QColor(0x5B, 0x9B, 0xD5));
        painter.fillRect(banner.rect(), gradient);
        painter.setPen(Qt::white);
        QFont heading(QStringLiteral("Tahoma"));
        heading.setPixelSize(30);
        heading.setBold(true);
        painter.setFont(heading);
        painter.drawText(QRect(24, 18, ClientWidth - 48, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvalis"));
        QFont line(QStringLiteral("Tahoma"));
        line.setPixelSize(14);
        painter.setFont(line);
        painter.drawText(QRect(24, 62, ClientWidth - 48, 26), Qt::AlignLeft | Qt::AlignVCenter,
                         ProgramTagline);
    }
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("imgBanner"));
    label->setFixedHeight(BannerHeight);
    label->setPixmap(banner);
    return label;
}

void TfrmOption::selectPage(int page)
{
    if (page >= 0 && page < m_pages->count())
        m_pages->setCurrentIndex(page);
}

int TfrmOption::currentPage() const
{
    return m_pages->currentIndex();
}

void TfrmOption::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterOnScreen(this);
    m_frameLayout->LoadFromSettings();
    m_propertiesPage->load();
}

void TfrmOption::accept()
{
    // 1. A switched-on watermark needs at least one checked watermark.
    if (m_applyWatermark->isChecked()) {
        bool anyChecked = false;
        for (int i = 0; i < m_watermarkView->topLevelItemCount(); ++i)
            anyChecked = anyChecked || m_watermarkView->topLevelItem(i)->checkState(0) == Qt::Checked;
        if (!anyChecked) {
            UserPrompt::current().warn(this, Strings[159], Strings[158]);
            selectPage(PageWatermark);
            return;
        }
    }

    QStringList failures;
    // 2. Invalid number fields skip the page-number options only.
    SavePageNumberPage(&failures);
    // 3. - 4.
    m_propertiesPage->save(failures);
    m_securityPage->save(failures);
    // 5. - 6.
    m_viewerPage->save(failures);
    QString error;
    if (MergeSetting && !MergeSetting->SaveToRegistry(&error))
        failures << error;
    if (MergeSetting && MergeSetting->oiDefaultDPI == 0)
        MergeSetting->oiDefaultDPI = 300.0;
    // 7.
    if (MergeSetting)
        MergeSetting->ifWatermark = m_applyWatermark->isChecked();
    if (!SaveCheckStatus(&error))
        failures << error;
    // 8.
    savePageSettingPages();
    m_bookmarkPage->save(failures);
    m_startUpPage->save(failures);
    if (SecuritySet && !SecuritySet->SaveToRegistry(&error))
        failures << error;
    m_startUpPage->writeAutoRunEntry(currentPage() == PageStartUp);
    // 9.
    if (!m_frameLayout->SaveToSettings(&error))
        failures << error;

    if (!failures.isEmpty()) {
        // Nothing the user changed is thrown away: the dialog stays open to try again.
        auto *notice = findChild<QLabel *>(QStringLiteral("lblSaveFailed"));
        UserPrompt::current().ask(this, QMessageBox::Critical, Strings[130],
                                  (notice ? notice->text() : QString()) + QStringLiteral("\n") + failures.join(QLatin1Char('\n')),
                                  QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // 10.
    QDialog::accept();
}

void TfrmOption::applyEnablingRules()
{
    auto setEnabled = [](QWidget *widget, bool enabled) {
        if (widget->isEnabled() != enabled)
            widget->setEnabled(enabled);
    };
    // 2. and 4. The range edits follow "All pages" only; everything else on the page,
    // the range spinners and labels included, follows "Apply Page Setting".
    setEnabled(m_from, !m_allPages->isChecked());
    setEnabled(m_to, !m_allPages->isChecked());
    for (QWidget *control : std::as_const(m_pageSettingControls))
        setEnabled(control, m_applyPageSetting->isChecked());
    // 3. The watermark list and its tool column follow the switch.
    const bool watermarks = m_applyWatermark->isChecked();
    setEnabled(m_watermarkView, watermarks);
    setEnabled(m_addTextWatermark, watermarks);
    setEnabled(m_addImageWatermark, watermarks);
    if (m_watermarkToolbar->isHidden() == watermarks)
        m_watermarkToolbar->setHidden(!watermarks);
}
