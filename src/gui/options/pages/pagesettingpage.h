#pragma once

#include "gui/options/pages/optionbindings.h"
#include "gui/options/pages/toptionpage.h"
#include "base/settings/securityset.h"

#include <QList>

#include <memory>

class QLabel;

namespace Ui {
class TPageSettingPage;
}

// The Page Setting page: the print options handed to the document engine and the page setup
// values that are only stored (kept on a hidden panel, still loaded and saved). Its values
// live in SecuritySet; the dialog writes that record after the pages that share it.
class TPageSettingPage : public TOptionPage {
    Q_OBJECT
public:
    // charNotAllowed: the hint shown when typed characters are removed from the range.
    explicit TPageSettingPage(const QLabel *charNotAllowed, QWidget *parent = nullptr);
    ~TPageSettingPage() override;

    void load() override;
    bool save(QStringList &failures) override;
    // The range edits follow "All pages" only; everything else on the page, the range
    // spinners and labels included, follows "Apply Page Setting".
    void applyEnabling() override;

private:
    // Leaving a range edit orders the two values; anything not a number restores 1 to 100.
    void leavePageRange();

    std::unique_ptr<Ui::TPageSettingPage> ui;
    TOptionBindings<TSecuritySet> m_bindings;
    QList<QWidget *> m_governed;
};
