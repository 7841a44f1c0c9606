#pragma once

#include "gui/options/pages/toptionpage.h"
#include "base/settings/documentoptions.h"

#include <memory>

class QComboBox;
class QMenu;
class QToolButton;

namespace Ui {
class TPropertiesPage;
}

// The Properties page: document metadata with the history of earlier entries, and the
// macro menu that appends a placeholder to a field.
class TPropertiesPage : public TOptionPage {
    Q_OBJECT
public:
    explicit TPropertiesPage(QWidget *parent = nullptr);
    ~TPropertiesPage() override;

    void load() override;
    bool save(QStringList &failures) override;

private:
    void popupMacroMenu(QToolButton *button, QComboBox *field);

    std::unique_ptr<Ui::TPropertiesPage> ui;
    QMenu *m_macroMenu;
    // The field the macro menu was opened for.
    QComboBox *m_macroField = nullptr;
    TDocumentProperties m_properties;
};
