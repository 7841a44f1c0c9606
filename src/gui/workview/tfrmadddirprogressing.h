#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class TfrmAddDirProgressing;
}

// The progress window shared by the folder scan and the batch run: created at start,
// only shown and hidden afterwards. A transient window of the main window, so it stays
// above Orvalis's own windows (not above other programs'), and questions asked during a
// run are parented to it; its frame does not close it: Cancel is the only way out.
class TfrmAddDirProgressing : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddDirProgressing(QWidget *parent = nullptr);
    ~TfrmAddDirProgressing() override;

    QLabel *labelSorvane() const;
    QLabel *fileName() const;
    QProgressBar *progressBar() const;
    QPushButton *button1() const;

    // A batch run's progress: the bar counts the documents done of all, the upper line says
    // which one of how many is converted and the lower line its name, shortened in the
    // middle when it does not fit (the whole name is the line's tip).
    void showRunProgress(int done, int count, const QString &documentName);

    // Set by Cancel while a folder scan runs; cleared each time the window is shown.
    bool ScanCancelled = false;

Q_SIGNALS:
    // Button1 ("&Cancel").
    void cancelClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmAddDirProgressing> ui;
};
