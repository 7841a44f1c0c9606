#pragma once

#include "base/settings/documentoptions.h"
#include "base/watermark/watermarklist.h"
#include "base/watermark/watermarkliststore.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class TframeLayout;
class TPreviewBox;
class TBookmarkPage;
class TPropertiesPage;
class TSecurityPage;
class TStartUpPage;
class TUpDown;
class TViewerPage;
class TWaterMark;

// The options dialog: metadata, security, watermarks, viewer preferences, page numbers, print
// options, pages per sheet, start-up mode, bookmarks and the time-out. Created once, shown
// modally on demand; it reads the settings records and the document-option keys when it is
// created and writes all of them back on "Ok". "Cancel" saves nothing but keeps the edits in
// the controls, so the next "Ok" saves them.
class TfrmOption : public QDialog {
    Q_OBJECT
public:
    // The pages in their order.
    enum Page {
        PageProperties,
        PageSecurity,
        PageWatermark,
        PageViewer,
        PagePageNumber,
        PagePageSetting,
        PagePageLayout,
        PageStartUp,
        PageBookmark,
        PageTimeout,
        PageCount
    };

    explicit TfrmOption(QWidget *parent = nullptr);
    ~TfrmOption() override;

    // Chooses the page shown (the callers' "open on this page").
    void selectPage(int page);
    int currentPage() const;

    // Watermark page.
    void AddWaterMarktoListView(TWaterMark *entry);
    void LoadWaterMarkList();
    // Writes the list file in display order; false, with the reason, when it could not be
    // written (or a file that failed to load could not be set aside first).
    bool SaveWatermarkList(QString *error = nullptr);
    // Writes the check-status file while "Applying Watermark" is on; false, with the
    // reason, when it could not be written.
    bool SaveCheckStatus(QString *error = nullptr);
    void RestoreCheckStatus();
    void RefreshCaptions();
    void MoveListItem(bool up);
    const TWatermarkList &watermarkList() const { return m_watermarks; }

    // Page Number page.
    void LoadPageNumberPage();
    // False, saving nothing, when "Page begin", "Page end" or "Offset:" is not valid.
    bool SavePageNumberPage(QStringList *failures = nullptr);
    void RedrawPageNumberPreview();
    const QImage &pageNumberPreview() const { return m_pageNumberBitmap; }
    QString pageNumberPreviewText() const { return m_pageNumberText; }

    TframeLayout *frameLayout() const { return m_frameLayout; }

public Q_SLOTS:
    // "Ok": checks, saves every page and closes; stays open when the watermark check fails
    // or a record could not be written.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildWatermarkPage();
    QWidget *buildPageNumberPage();
    QWidget *buildPageSettingPage();
    QWidget *buildTimeoutPage();
    QWidget *buildBanner();

    void loadPageSettingPages(); // Page Setting, Timeout
    void savePageSettingPages();
    void applyEnablingRules();
    void loadWatermarkFile();

    // Fields that only take digits: other characters are removed as they arrive.
    void keepDigitsOnly(QLineEdit *edit, const QString &text);
    void leavePageRange();
    void leaveTimeout();

    // Watermark page handlers.
    void addWatermark(int kind);
    void btnAddTextWmClick();
    void btnAddImageWmClick();
    void editSelectedWatermark();
    void btndeleteClick();
    void btnMoveupClick();
    void btnMoveDownClick();
    void lvWatermarkSelectItem();
    void tellSetAside();
    // Saves the page's files after a change made on it; a failed save is told at once.
    void saveWatermarkChange(bool withCheckStatus);

    // Page Number page helpers.
    void checkNumberField(QLineEdit *edit);
    bool numberFieldValid(const QLineEdit *edit) const;
    void chooseColor();
    void previewClicked(int x);
    void applyExampleFont();

    QTabWidget *m_pages = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;

    // Properties
    TPropertiesPage *m_propertiesPage = nullptr;

    // Security
    TSecurityPage *m_securityPage = nullptr;

    // Watermark
    QCheckBox *m_applyWatermark = nullptr;
    QTreeWidget *m_watermarkView = nullptr;
    QWidget *m_watermarkToolbar = nullptr;
    QToolButton *m_editWatermark = nullptr;
    QToolButton *m_addTextWatermark = nullptr;
    QToolButton *m_addImageWatermark = nullptr;
    QToolButton *m_deleteWatermark = nullptr;
    QToolButton *m_moveDown = nullptr;
    QToolButton *m_moveUp = nullptr;
    QLabel *m_setAsideNotice = nullptr;
    TWatermarkList m_watermarks;
    std::unique_ptr<WatermarkListStore> m_watermarkStore;
    QString m_watermarkFile;
    QString m_fontListFile;

    // Viewer
    TViewerPage *m_viewerPage = nullptr;
    QStringList m_zoomTexts;

    // Page Number
    TPageNumberOptions m_pageNumber;
    int m_standardFont = -1;
    quint32 m_exampleColor = 0;
    QImage m_pageNumberBitmap;
    QString m_pageNumberText;
    QCheckBox *m_pageNumberCheck = nullptr;
    QGroupBox *m_pageNumberGroup = nullptr;
    QLineEdit *m_pageBegin = nullptr;
    QLineEdit *m_pageEnd = nullptr;
    QLineEdit *m_offset = nullptr;
    QRadioButton *m_typeNumber = nullptr;
    QRadioButton *m_typeRomanUpper = nullptr;
    QRadioButton *m_typeRomanLower = nullptr;
    QComboBox *m_position = nullptr;
    QLineEdit *m_prefix = nullptr;
    QComboBox *m_font = nullptr;
    QComboBox *m_size = nullptr;
    QPushButton *m_color = nullptr;
    QLabel *m_example = nullptr;
    TPreviewBox *m_previewBox = nullptr;

    // Page Setting
    QCheckBox *m_applyPageSetting = nullptr;
    QRadioButton *m_allPages = nullptr;
    QRadioButton *m_range = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    TUpDown *m_fromUpDown = nullptr;
    TUpDown *m_toUpDown = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QComboBox *m_printWhat = nullptr;
    QComboBox *m_print = nullptr;
    QComboBox *m_paperSize = nullptr;
    TUpDown *m_paperWidth = nullptr;
    TUpDown *m_paperHeight = nullptr;
    TUpDown *m_marginTop = nullptr;
    TUpDown *m_marginLeft = nullptr;
    TUpDown *m_marginBottom = nullptr;
    TUpDown *m_marginRight = nullptr;
    TUpDown *m_gutter = nullptr;
    QComboBox *m_gutterPosition = nullptr;
    QComboBox *m_firstPageTray = nullptr;
    QComboBox *m_otherPageTray = nullptr;
    QComboBox *m_sectionStart = nullptr;
    QCheckBox *m_suppressEndnotes = nullptr;
    QCheckBox *m_differentOddEven = nullptr;
    QCheckBox *m_differentFirstPage = nullptr;
    TUpDown *m_header = nullptr;
    TUpDown *m_footer = nullptr;
    QComboBox *m_verticalAlignment = nullptr;
    QList<QWidget *> m_pageSettingControls; // every control rule 4 governs

    // Page Layout
    TframeLayout *m_frameLayout = nullptr;

    // Start-Up
    TStartUpPage *m_startUpPage = nullptr;

    // Bookmark
    TBookmarkPage *m_bookmarkPage = nullptr;

    // Timeout
    QLineEdit *m_timeout = nullptr;
    TUpDown *m_timeoutUpDown = nullptr;
};
