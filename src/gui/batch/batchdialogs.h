#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The file and folder questions of the batch panel, in one place so widget tests can
// answer them instead of a person. Each member, when set, replaces the real dialog.
struct BatchDialogs {
    // The add dialog: several documents; empty on cancel.
    std::function<QStringList(QWidget *parent, const QString &initialFolder)> openDocuments;
    // A save dialog: the chosen file, empty on cancel.
    std::function<QString(QWidget *parent, const QString &filter, const QString &defaultSuffix)> saveFile;
    // An open dialog for one file, empty on cancel.
    std::function<QString(QWidget *parent, const QString &filter, const QString &defaultSuffix)> openFile;
    // The add-folder dialog: true on OK with the three values changed.
    std::function<bool(QWidget *parent, QString &folder, QString &mask, bool &subfolders)> selectAddFolder;

    // The dialogs in use; members left empty fall back to the real ones.
    static BatchDialogs &current();
};

// The add dialog's filter, as the Qt dialog takes it.
QString AddDocumentsFilter();

QStringList AskDocuments(QWidget *parent, const QString &initialFolder);
QString AskSaveFile(QWidget *parent, const QString &filter, const QString &defaultSuffix);
QString AskOpenFile(QWidget *parent, const QString &filter, const QString &defaultSuffix);
