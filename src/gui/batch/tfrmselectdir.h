#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;

namespace Ui {
class TfrmSelectDir;
}

// The add-folder dialog "Add files of directory": a folder tree, "Include sub folder(s)"
// and the file filter. Created on first use and kept, so the tree keeps its state.
class TfrmSelectDir : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectDir(QWidget *parent = nullptr);
    ~TfrmSelectDir() override;

    // Prepares a showing: the tree opens at the folder (the home folder when it is empty or
    // gone), the check box, and the first filter entry (the last mask is not restored).
    void prepare(const QString &folder, bool subfolders);
    // Where the tree opens for the last folder used.
    static QString startFolder(const QString &lastFolder);
    QString selectedFolder() const;
    QString mask() const;
    bool includeSubfolders() const;

    QTreeView *stvDir() const;
    QComboBox *cbMask() const;
    QCheckBox *cbIncSub() const;
    QPushButton *bOk() const;
    QLineEdit *edtPath() const;

    static const QStringList &maskEntries();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectionChanged();
    void pathEdited(const QString &text);
    // Selects the folder with its ancestors expanded and keeps it in view while the tree
    // loads the folders above it.
    void openAt(const QString &folder);
    void scrollToStart();
    void followStart();
    void directoryLoaded(const QString &path);

    std::unique_ptr<Ui::TfrmSelectDir> ui;
    QFileSystemModel *m_model = nullptr;
    // The folder the tree opened at and keeps in view, until the user scrolls, clicks or
    // types in the tree, or the dialog closes.
    QString m_startFolder;
    QTimer *m_follow = nullptr;
    // While the tree follows the path field, the field keeps what is typed.
    bool m_typing = false;
};

// Shows the add-folder dialog (created once) with the three values; on OK answers true and
// hands the new values back through them.
bool SelectAddFolder(QWidget *parent, QString &folder, QString &mask, bool &subfolders);
