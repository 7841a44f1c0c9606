#pragma once

#include <QDialog>

// The options dialog. For now a shell: the window the program creates at start and shows
// modally from every settings button and from "plugin_settings"; its pages come later.
class TfrmOption : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOption(QWidget *parent = nullptr);
};
