#pragma once

#include <QChar>
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace Ui {
class TfrmSelectFolder;
}

// The work folder dialog, shown when no drive holds a work folder: the user picks one of
// the drives mapped to a folder of this system and OK creates "$VELL/tmp/" there. Component names are those the language
// file addresses in its section "frmSelectFolder".
class TfrmSelectFolder : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectFolder(QWidget *parent = nullptr);
    ~TfrmSelectFolder() override;

    // The work folder that belongs to an entry of cmbDir; an index outside the list gives
    // the first drive's.
    QString FolderForIndex(int index) const;
    // The work folder of the selected entry.
    QString selectedFolder() const;

    QComboBox *cmbDir = nullptr;
    QLabel *Labeldir = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *btnok = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmSelectFolder> ui;
    QList<QChar> m_drives; // the letters of cmbDir's entries

private Q_SLOTS:
    void cmbDirChange();
    void btnokClick();
    void BitBtn2Click();
};
