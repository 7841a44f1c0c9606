#pragma once

#include "gui/options/pages/optionbindings.h"
#include "gui/options/pages/toptionpage.h"
#include "base/settings/documentoptions.h"

#include <memory>

namespace Ui {
class TSecurityPage;
}

// The Security page: whether the document is protected, its two passwords and what the
// permissions password allows. Passwords are masked unless the user asks to see them.
class TSecurityPage : public TOptionPage {
    Q_OBJECT
public:
    explicit TSecurityPage(QWidget *parent = nullptr);
    ~TSecurityPage() override;

    void load() override;
    bool save(QStringList &failures) override;
    void applyEnabling() override;

private:
    std::unique_ptr<Ui::TSecurityPage> ui;
    TDocumentSecurity m_security;
    TOptionBindings<TDocumentSecurity> m_bindings;
};
