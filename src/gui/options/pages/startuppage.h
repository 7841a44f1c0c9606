#pragma once

#include "gui/options/pages/optionbindings.h"
#include "gui/options/pages/toptionpage.h"
#include "base/settings/securityset.h"

#include <memory>

namespace Ui {
class TStartUpPage;
}

// The Start-Up page: whether Orvalis starts at log-on and what it shows then. Its values
// live in SecuritySet, which the dialog writes with the Page Setting page; the log-on entry
// is written after that.
class TStartUpPage : public TOptionPage {
    Q_OBJECT
public:
    explicit TStartUpPage(QWidget *parent = nullptr);
    ~TStartUpPage() override;

    void load() override;
    bool save(QStringList &failures) override;
    // Writes or removes the log-on entry. After the user changed the switch, a failure is
    // said, and so is success when tellSuccess is set (the page is in front).
    void writeAutoRunEntry(bool tellSuccess);

private:
    std::unique_ptr<Ui::TStartUpPage> ui;
    TOptionBindings<TSecuritySet> m_bindings;
    bool m_touched = false;
};
