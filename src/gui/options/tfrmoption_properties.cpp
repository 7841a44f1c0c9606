// The Properties page: document metadata with the history of earlier entries, and the
// macro menu that appends a placeholder to a field.
#include "gui/options/optionwidgets.h"
#include "gui/options/tfrmoption.h"
#include "settings/appsettings.h"
#include "settings/textlines.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace optionwidgets;

namespace {

// Menu entries in display order. Each "-" becomes a separator, and every other string becomes an
// action whose text is appended verbatim to the chosen field.
const char *const MacroItems[] = {"%FirstFile_Title%", "%FirstFile_Subject%", "%FirstFile_Author%", "%FirstFile_Keywords%",
                                  "%FirstFile_FileName%", "-", "%LastFile_Title%", "%LastFile_Subject%",
                                  "%LastFile_Author%", "%LastFile_Keywords%", "%LastFile_FileName%", "-",
                                  "%Date%", "%Time%"};

// Replaces the drop-down with the history lines. Adding items to an empty combo makes the first
// one current, so the index is reset to -1 before the stored value is put in as edit text; the
// field then shows that value even when it is empty, and no history entry is selected.
void fillHistory(QComboBox *field, const QString &text, const QString &history)
{
    field->clear();
    field->addItems(textlines::split(history));
    field->setCurrentIndex(-1);
    field->setEditText(text);
}

} // namespace

QWidget *TfrmOption::buildPropertiesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *caption = Label(page, "lblPropertiesCaption",
                          QStringLiteral("Add some metadata to your PDF ( such as author, title, keywords and so on) "));
    caption->setWordWrap(true);
    layout->addWidget(caption);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);

    // One menu serves all four Macro buttons. The field it writes to is chosen when it pops up,
    // through m_macroField, not when it is built.
    m_macroMenu = new QMenu(this);
    m_macroMenu->setObjectName(QStringLiteral("pmMacro"));
    for (const char *item : MacroItems) {
        if (QLatin1String(item) == QLatin1String("-")) {
            m_macroMenu->addSeparator();
            continue;
        }
        QAction *action = m_macroMenu->addAction(QString::fromLatin1(item));
        // The action's text is read when the action is triggered, so the appended placeholder is
        // whatever text the action shows at that moment.
        connect(action, &QAction::triggered, this, [this, action] { appendMacro(action->text()); });
    }

    // Rows are built in the order title, subject, author, keywords. The row number becomes each
    // button's Tag, and appendMacro indexes its fields array in this same order.
    const struct {
        QComboBox **field;
        const char *name;
        const char *label;
        const char *caption;
        const char *button;
    } rows[] = {{&m_title, "cmbTitle", "lblTitle", "T&itle:", "btnMacroTitle"},
                {&m_subject, "cmbSubject", "lblSubject", "Sub&ject", "btnMacroSubject"},
                {&m_author, "cmbAuthor", "lblAuthor", "&Author", "btnMacroAuthor"},
                {&m_keywords, "cmbKeywords", "lblKeywords", "&Keywords", "btnMacroKeywords"}};
    int row = 0;
    for (const auto &r : rows) {
        auto *field = new QComboBox(page);
        field->setObjectName(QString::fromLatin1(r.name));
        field->setEditable(true);
        // NoInsert keeps typed text out of the drop-down list. The history only grows through the
        // settings setters in savePropertiesPage.
        field->setInsertPolicy(QComboBox::NoInsert);
        *r.field = field;
        grid->addWidget(Label(page, r.label, QString::fromLatin1(r.caption), field), row, 0);
        grid->addWidget(field, row, 1);
        auto *macro = new QToolButton(page);
        macro->setObjectName(QString::fromLatin1(r.button));
        macro->setText(QStringLiteral("Macro"));
        // Tag is the 1-based row number: Title 1, Subject 2, Author 3, Keywords 4. For example,
        // Tag 3 reaches fields[2], which is m_author, in appendMacro.
        macro->setProperty("Tag", row + 1);
        macro->setVisible(false); // shown only when the language file asks for it
        connect(macro, &QToolButton::clicked, this, [this, macro] { popupMacroMenu(macro); });
        grid->addWidget(macro, row, 2);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addStretch();
    return page;
}

void TfrmOption::popupMacroMenu(QToolButton *button)
{
    // The target is recorded before the menu opens. popup does not block, and the triggered
    // handler reads m_macroField later.
    m_macroField = button->property("Tag").toInt();
    // Opens the menu at the button's top-right corner, converted to screen coordinates.
    m_macroMenu->popup(button->mapToGlobal(QPoint(button->width(), 0)));
}

void TfrmOption::appendMacro(const QString &macro)
{
    QComboBox *fields[] = {m_title, m_subject, m_author, m_keywords};
    // Any value outside 1..4 leaves every field unchanged.
    if (m_macroField < 1 || m_macroField > 4)
        return;
    QComboBox *field = fields[m_macroField - 1];
    // Appends at the end of the text, not at the cursor: "Report " plus "%Date%" gives "Report
    // %Date%".
    field->setEditText(field->currentText() + macro);
}

void TfrmOption::loadPropertiesPage()
{
    // m_properties is refreshed even when AppSettings is missing. In that case the fields keep
    // whatever they showed before.
    m_properties = LoadDocumentProperties();
    if (!AppSettings)
        return;
    fillHistory(m_title, m_properties.Title, AppSettings->PPDFPropertyTitles());
    fillHistory(m_subject, m_properties.Subject, AppSettings->PPDFPropertySubjects());
    fillHistory(m_author, m_properties.Author, AppSettings->PPDFPropertyAuthor());
    fillHistory(m_keywords, m_properties.Keywords, AppSettings->PPDFPropertyKeywords());
}

bool TfrmOption::savePropertiesPage(QStringList &failures)
{
    // For an editable combo, currentText is the edit text, so typed values that are not in the
    // history are saved too.
    m_properties.Title = m_title->currentText();
    m_properties.Subject = m_subject->currentText();
    m_properties.Author = m_author->currentText();
    m_properties.Keywords = m_keywords->currentText();
    QString error;
    // A failure here is recorded, but the history update and settings save below still run.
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
    // A settings save failure also makes the result false, even when the document properties were
    // saved.
    if (!AppSettings->SaveToRegistry(&error)) {
        failures << error;
        saved = false;
    }
    return saved;
}
