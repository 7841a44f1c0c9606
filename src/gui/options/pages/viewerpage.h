#pragma once

#include "gui/options/pages/optionbindings.h"
#include "gui/options/pages/toptionpage.h"
#include "base/settings/mergesetting.h"

#include <memory>

namespace Ui {
class TViewerPage;
}

// The Viewer page: how a reader opens the produced document. Its values live in
// MergeSetting.
class TViewerPage : public TOptionPage {
    Q_OBJECT
public:
    explicit TViewerPage(QWidget *parent = nullptr);
    ~TViewerPage() override;

    // The magnification entries, as the language file names them.
    void setZoomTexts(const QStringList &texts);

    void load() override;
    bool save(QStringList &failures) override;

private:
    std::unique_ptr<Ui::TViewerPage> ui;
    TOptionBindings<TMergeSetting> m_bindings;
};
