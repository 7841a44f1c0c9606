#pragma once

#include "gui/options/pages/optionbindings.h"
#include "gui/options/pages/toptionpage.h"
#include "base/settings/securityset.h"

#include <memory>

class QLabel;

namespace Ui {
class TTimeoutPage;
}

// The Timeout page: how long a conversion may take. Its value lives in SecuritySet, which
// the dialog writes with the Page Setting page.
class TTimeoutPage : public TOptionPage {
    Q_OBJECT
public:
    // charNotAllowed: the hint shown when typed characters are removed.
    explicit TTimeoutPage(const QLabel *charNotAllowed, QWidget *parent = nullptr);
    ~TTimeoutPage() override;

    void load() override;
    bool save(QStringList &failures) override;

private:
    // Leaving the field holds it within the range; anything not a number becomes the lowest.
    void leaveTimeout();

    std::unique_ptr<Ui::TTimeoutPage> ui;
    TOptionBindings<TSecuritySet> m_bindings;
};
