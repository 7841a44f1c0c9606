/*
 * Builds a small fixed-size progress dialog by hand for adding folders to the list: two bold text
 * lines, a logo block, a Cancel button and a bar ranging from 0 to 300. It is then localised
 * through its objectName. Escape and the frame cannot close it. Cancel sets ScanCancelled and
 * emits cancelClicked, and every show clears ScanCancelled again.
 */
#include "gui/mainwindow/tfrmadddirprogressing.h"

#include "gui/lang/applylanguage.h"
#include "lang/languagefile.h"
#include "gui/util/centeronscreen.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TfrmAddDirProgressing::TfrmAddDirProgressing(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAddDirProgressing"));
    setWindowTitle(QStringLiteral("Add directories to list"));
    setFixedSize(462, 115);

    QFont bold = font();
    bold.setBold(true);
    // Both labels start with the same placeholder text and differ only in their top offset; the
    // language file addresses them by these names.
    auto makeLine = [&](const char *name, int top) {
        auto *label = new QLabel(QStringLiteral("FileName"), this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(bold);
        label->setGeometry(100, top, 344, 20);
        return label;
    };
    m_upper = makeLine("labelSorvane", 14);
    m_lower = makeLine("FileName", 40);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Imagelogo"));
    logo->setGeometry(16, 14, 64, 64);
    logo->setStyleSheet(QStringLiteral("background-color: #2a6fb0; border-radius: 8px;"));

    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Button1"));
    m_cancel->setGeometry(362, 66, 84, 26);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        ScanCancelled = true;
        Q_EMIT cancelClicked();
    });

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    // Whoever drives the bar must scale its progress to 0 to 300.
    m_bar->setRange(0, 300);
    m_bar->setTextVisible(false);
    m_bar->setGeometry(0, 103, 462, 12);

    ApplyLanguage(this, LanguageFile);
}

void TfrmAddDirProgressing::showEvent(QShowEvent *event)
{
    // Cleared before the show, so a cancel from an earlier scan cannot end the next one.
    ScanCancelled = false;
    QDialog::showEvent(event);
    CenterOnScreen(this);
}

void TfrmAddDirProgressing::reject()
{
    // Escape and the frame do not close it; only Cancel ends the work it shows.
}

void TfrmAddDirProgressing::closeEvent(QCloseEvent *event)
{
    // The window manager's close button does nothing either.
    event->ignore();
}
