#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

// The work folder dialog, shown when no drive holds a work folder: the user picks a drive
// (C: to F:) and OK creates "$VELL/tmp/" there. Component names are those the language
// file addresses in its section "frmSelectFolder".
class TfrmSelectFolder : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectFolder(QWidget *parent = nullptr);

    // The work folder that belongs to an entry of cmbDir: C:, D:, E:, F: for 0 to 3; any
    // other index gives C:'s.
    static QString FolderForIndex(int index);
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

private Q_SLOTS:
    void cmbDirChange();
    void btnokClick();
    void BitBtn2Click();
};
