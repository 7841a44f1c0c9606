#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmAbout;
}

// The about box: the program's name and version and the licences of the components it
// uses.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    ~TfrmAbout() override;

    // The text of the licence list, as shown.
    static QString licenceText();

private:
    std::unique_ptr<Ui::TfrmAbout> ui;
};
