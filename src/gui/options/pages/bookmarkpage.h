#pragma once

#include "gui/options/pages/optionbindings.h"
#include "gui/options/pages/toptionpage.h"
#include "base/settings/securityset.h"

#include <memory>

namespace Ui {
class TBookmarkPage;
}

// The Bookmark page: whether the Word table of contents becomes bookmarks, and to which
// level. Its values live in SecuritySet, which the dialog writes with the Page Setting page.
class TBookmarkPage : public TOptionPage {
    Q_OBJECT
public:
    explicit TBookmarkPage(QWidget *parent = nullptr);
    ~TBookmarkPage() override;

    void load() override;
    bool save(QStringList &failures) override;
    void applyEnabling() override;

private:
    std::unique_ptr<Ui::TBookmarkPage> ui;
    TOptionBindings<TSecuritySet> m_bindings;
};
