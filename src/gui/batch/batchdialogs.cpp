/*
 * Shows the batch panel's file questions. Each Ask function first looks for the matching hook in
 * the BatchDialogs instance. When a hook is set, it returns the hook's answer and shows nothing.
 * Otherwise it runs a modal QFileDialog. Single-file open and save share AskFile, which differs
 * between them only in accept mode and file mode. Every question answers empty on cancel. The
 * add-documents filter lists six extensions and is built in one function, so the dialog and any
 * hook can use the same text.
 */
#include "gui/batch/batchdialogs.h"

#include <QFileDialog>

namespace {

QString AskFile(QWidget *parent, const QString &filter, const QString &defaultSuffix, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // A save may name a file that does not exist yet; an open must pick an existing file.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Gives an empty text on cancel, and also on an accept with nothing selected.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

BatchDialogs &BatchDialogs::current()
{
    // A single instance for the whole process; tests set its members before the panel asks.
    static BatchDialogs dialogs;
    return dialogs;
}

QString AddDocumentsFilter()
{
    // The first entry offers all six extensions at once. Qt takes the patterns from the last
    // parentheses of each entry, so the commas and semicolons in its label are only text.
    return QStringLiteral("All(*.docx;*.doc;*.dot;*.rtf;*.txt,*.wri) (*.docx *.doc *.dot *.rtf *.txt *.wri);;"
                          "Word Document (DOC,DOCX) (*.doc *.docx);;"
                          "Word Template (DOT) (*.dot);;"
                          "Rich Text Format (RTF) (*.rtf);;"
                          "Text File (TXT) (*.txt);;"
                          "WRI File (WRI) (*.wri)");
}

QStringList AskDocuments(QWidget *parent, const QString &initialFolder)
{
    if (BatchDialogs::current().openDocuments)
        return BatchDialogs::current().openDocuments(parent, initialFolder);
    // An empty initialFolder leaves the start folder to the dialog.
    QFileDialog dialog(parent, QString(), initialFolder);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(AddDocumentsFilter());
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Every selected file, in the order the dialog gives them; empty on cancel.
    return dialog.selectedFiles();
}

QString AskSaveFile(QWidget *parent, const QString &filter, const QString &defaultSuffix)
{
    if (BatchDialogs::current().saveFile)
        return BatchDialogs::current().saveFile(parent, filter, defaultSuffix);
    return AskFile(parent, filter, defaultSuffix, QFileDialog::AcceptSave);
}

QString AskOpenFile(QWidget *parent, const QString &filter, const QString &defaultSuffix)
{
    if (BatchDialogs::current().openFile)
        return BatchDialogs::current().openFile(parent, filter, defaultSuffix);
    return AskFile(parent, filter, defaultSuffix, QFileDialog::AcceptOpen);
}
