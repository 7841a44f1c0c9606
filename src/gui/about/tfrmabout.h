#pragma once

#include <QDialog>

// The about box: the program's name and version and the licences of the components it
// uses.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    // The text of the licence list, as shown.
    static QString licenceText();
};
