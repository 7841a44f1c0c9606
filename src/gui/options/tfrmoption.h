#pragma once

#include "base/watermark/watermarklist.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <memory>

class TBookmarkPage;
class TPageNumberPage;
class TPageSettingPage;
class TPropertiesPage;
class TSecurityPage;
class TStartUpPage;
class TTimeoutPage;
class TViewerPage;
class TWatermarkPage;
class TframeLayout;

namespace Ui {
class TfrmOption;
}

// The options dialog: the frame that holds the pages (metadata, security, watermarks, viewer
// preferences, page numbers, print options, pages per sheet, start-up mode, bookmarks and
// the time-out). Created once, shown modally on demand; the pages read the settings records
// when it is created and write them back on "Ok". "Cancel" saves nothing but keeps the edits
// in the controls, so the next "Ok" saves them.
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

    const TWatermarkList &watermarkList() const;
    const QImage &pageNumberPreview() const;
    QString pageNumberPreviewText() const;
    TframeLayout *frameLayout() const { return m_frameLayout; }

public Q_SLOTS:
    // "Ok": checks, saves every page and closes; stays open when the watermark check fails
    // or a record could not be written.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addPages();

    std::unique_ptr<Ui::TfrmOption> ui;
    TPropertiesPage *m_propertiesPage = nullptr;
    TSecurityPage *m_securityPage = nullptr;
    TWatermarkPage *m_watermarkPage = nullptr;
    TViewerPage *m_viewerPage = nullptr;
    TPageNumberPage *m_pageNumberPage = nullptr;
    TPageSettingPage *m_pageSettingPage = nullptr;
    TframeLayout *m_frameLayout = nullptr;
    TStartUpPage *m_startUpPage = nullptr;
    TBookmarkPage *m_bookmarkPage = nullptr;
    TTimeoutPage *m_timeoutPage = nullptr;
};
