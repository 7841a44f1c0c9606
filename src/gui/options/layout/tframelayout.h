#pragma once

#include "gui/options/pages/toptionpage.h"

#include <QImage>
#include <QList>

#include <memory>

class QLineEdit;
struct TLayoutPreviewValues;

namespace Ui {
class TframeLayout;
}

// The "Page Layout" page: pages per sheet, their order, the gutters between them and the
// sheet margins (inches), with a picture of the sheet. Its values live in AppSettings.
class TframeLayout : public TOptionPage {
    Q_OBJECT
public:
    static constexpr int PreviewWidth = 221;
    static constexpr int PreviewHeight = 247;

    explicit TframeLayout(QWidget *parent = nullptr);
    ~TframeLayout() override;

    // From AppSettings: when the options dialog is created and every time it shows.
    void load() override;
    // Into AppSettings, then saves it.
    bool save(QStringList &failures) override;
    // Gutters, their order and the margins only mean something with several pages a sheet.
    void applyEnabling() override;

    void RedrawPreview();

    // The values as the edits hold them: not a number counts 0 (1 for pages per sheet).
    TLayoutPreviewValues Values() const;
    const QImage &PreviewImage() const { return m_preview; }

private:
    QList<QLineEdit *> marginEdits() const;
    // The gutters and the margins.
    QList<QLineEdit *> numberEdits() const;

    std::unique_ptr<Ui::TframeLayout> ui;
    QList<QWidget *> m_gutterControls;
    QImage m_preview;
};

// A number as a layout edit shows it: shortest general form, the locale's decimal separator.
QString LayoutNumberText(double value);
// An edit's text as a number: the locale's separator or "."; 0 when it is not a number.
double LayoutNumberValue(const QString &text);
