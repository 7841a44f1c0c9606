/*
 * Edits the four document metadata fields, each an editable combo box whose list holds earlier
 * entries, and lets a tool button beside each one append a placeholder from one shared popup menu.
 * load reads the properties record and, when AppSettings exists, fills each combo with its stored
 * history and current value. save copies the four texts back into that record and writes it, then
 * passes the texts to AppSettings and saves that as well. The clicked button records its field in
 * m_macroField, and the chosen menu action appends its own text to that field.
 */
#include "gui/options/pages/propertiespage.h"

#include "base/settings/appsettings.h"
#include "base/settings/textlines.h"
#include "ui_propertiespage.h"

#include <QMenu>

namespace {

// Menu entries in display order; each "-" becomes a separator rather than an action.
const char *const MacroItems[] = {"%FirstFile_Title%", "%FirstFile_Subject%", "%FirstFile_Author%", "%FirstFile_Keywords%",
                                  "%FirstFile_FileName%", "-", "%LastFile_Title%", "%LastFile_Subject%",
                                  "%LastFile_Author%", "%LastFile_Keywords%", "%LastFile_FileName%", "-",
                                  "%Date%", "%Time%"};

// addItems on an emptied combo selects the first entry, so the index is reset to -1 first; that
// way no history entry is selected when the stored text goes into the edit.
void fillHistory(QComboBox *field, const QString &text, const QString &history)
{
    field->clear();
    field->addItems(textlines::split(history));
    field->setCurrentIndex(-1);
    field->setEditText(text);
}

} // namespace

TPropertiesPage::TPropertiesPage(QWidget *parent)
    : TOptionPage(parent)
    , ui(std::make_unique<Ui::TPropertiesPage>())
    , m_macroMenu(new QMenu(this))
{
    ui->setupUi(this);
    m_macroMenu->setObjectName(QStringLiteral("pmMacro"));
    // Built once for all four fields. An action that is triggered before any button has set
    // m_macroField does nothing.
    for (const char *item : MacroItems) {
        if (QLatin1String(item) == QLatin1String("-")) {
            m_macroMenu->addSeparator();
            continue;
        }
        QAction *action = m_macroMenu->addAction(QString::fromLatin1(item));
        connect(action, &QAction::triggered, this, [this, action] {
            if (m_macroField)
                m_macroField->setEditText(m_macroField->currentText() + action->text());
        });
    }
    // Pairs each macro button with the field it serves. A click records that field and then opens
    // the shared menu.
    const std::pair<QToolButton *, QComboBox *> macroButtons[] = {{ui->btnMacroTitle, ui->cmbTitle},
                                                                  {ui->btnMacroSubject, ui->cmbSubject},
                                                                  {ui->btnMacroAuthor, ui->cmbAuthor},
                                                                  {ui->btnMacroKeywords, ui->cmbKeywords}};
    for (const auto &[button, field] : macroButtons)
        connect(button, &QToolButton::clicked, this, [this, button = button, field = field] { popupMacroMenu(button, field); });
}

TPropertiesPage::~TPropertiesPage() = default;

void TPropertiesPage::popupMacroMenu(QToolButton *button, QComboBox *field)
{
    m_macroField = field;
    // Opens at the button's top-right corner, in screen coordinates.
    m_macroMenu->popup(button->mapToGlobal(QPoint(button->width(), 0)));
}

void TPropertiesPage::load()
{
    // The whole record is kept, so save changes only the four texts in it. Without AppSettings the
    // combos are left as they were.
    m_properties = LoadDocumentProperties();
    if (!AppSettings)
        return;
    fillHistory(ui->cmbTitle, m_properties.Title, AppSettings->PPDFPropertyTitles());
    fillHistory(ui->cmbSubject, m_properties.Subject, AppSettings->PPDFPropertySubjects());
    fillHistory(ui->cmbAuthor, m_properties.Author, AppSettings->PPDFPropertyAuthor());
    fillHistory(ui->cmbKeywords, m_properties.Keywords, AppSettings->PPDFPropertyKeywords());
}

bool TPropertiesPage::save(QStringList &failures)
{
    m_properties.Title = ui->cmbTitle->currentText();
    m_properties.Subject = ui->cmbSubject->currentText();
    m_properties.Author = ui->cmbAuthor->currentText();
    m_properties.Keywords = ui->cmbKeywords->currentText();
    QString error;
    // A failed properties write is reported, but the history update below still runs.
    bool saved = SaveDocumentProperties(m_properties, &error);
    if (!saved)
        failures << error;
    if (!AppSettings)
        return saved;
    // Assigning adds the text to the history.
    AppSettings->SetPPDFPropertyTitles(m_properties.Title);
    AppSettings->SetPPDFPropertySubjects(m_properties.Subject);
    AppSettings->SetPPDFPropertyAuthor(m_properties.Author);
    AppSettings->SetPPDFPropertyKeywords(m_properties.Keywords);
    // If either write fails the result is false, and both errors can end up in failures.
    if (!AppSettings->SaveToRegistry(&error)) {
        failures << error;
        saved = false;
    }
    return saved;
}
