#pragma once

#include "gui/options/pages/toptionpage.h"
#include "base/settings/documentoptions.h"

#include <QImage>

#include <memory>

class QLineEdit;

namespace Ui {
class TPageNumberPage;
}

// The Page Number page: page numbers at the bottom of the produced pages, with a strip that
// shows the number as it will look.
class TPageNumberPage : public TOptionPage {
    Q_OBJECT
public:
    explicit TPageNumberPage(QWidget *parent = nullptr);
    ~TPageNumberPage() override;

    void load() override;
    // False, saving nothing and adding no reason, when "Page begin", "Page end" or
    // "Offset:" is not valid (the fields show it themselves).
    bool save(QStringList &failures) override;

    void RedrawPageNumberPreview();
    const QImage &pageNumberPreview() const { return m_pageNumberBitmap; }
    QString pageNumberPreviewText() const { return m_pageNumberText; }

private:
    void checkNumberField(QLineEdit *edit);
    bool numberFieldValid(const QLineEdit *edit) const;
    void chooseColor();
    void previewClicked(int x);
    void applyExampleFont();

    std::unique_ptr<Ui::TPageNumberPage> ui;
    TPageNumberOptions m_pageNumber;
    quint32 m_exampleColor = 0;
    QImage m_pageNumberBitmap;
    QString m_pageNumberText;
};
