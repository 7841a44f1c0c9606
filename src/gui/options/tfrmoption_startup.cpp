// The Start-Up, Bookmark and Timeout pages: small pages whose values live in SecuritySet
// (loaded and saved with the Page Setting page), plus the auto-run entry.
#include "gui/dialogs/userprompt.h"
#include "gui/options/leavewatcher.h"
#include "gui/options/optionwidgets.h"
#include "gui/options/tfrmoption.h"
#include "gui/options/updown.h"
#include "lang/languagestrings.h"
#include "platform/programfile.h"
#include "settings/autorun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace optionwidgets;

QWidget *TfrmOption::buildStartUpPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_autoRun = Check(page, "chkAutoRun", QStringLiteral("&Run Orvalis automatically when I log on"));
    layout->addWidget(m_autoRun);
    auto *group = Group(page, "grpStartUpMode", QStringLiteral("Show at start-up"));
    auto *groupLayout = new QVBoxLayout(group);
    m_startWizard = Radio(group, "rbStartWizard", QStringLiteral("The &wizard page"));
    m_startBatch = Radio(group, "rbStartBatch", QStringLiteral("&Batch mode"));
    m_startHotDirectory =
        Radio(group, "rbStartHotDirectory", QStringLiteral("&Hot directory mode, with monitoring started"));
    m_startWizard->setChecked(true);
    for (QRadioButton *radio : {m_startWizard, m_startBatch, m_startHotDirectory})
        groupLayout->addWidget(radio);
    layout->addWidget(group);
    layout->addStretch();
    connect(m_autoRun, &QCheckBox::clicked, this, [this] { m_startUpTouched = true; });
    return page;
}

void TfrmOption::saveStartUpEntry()
{
    QString error;
    const bool done = SetAutoRun(m_autoRun->isChecked(), platform::ProgramFile(QStringLiteral("orvalis")), &error);
    if (done && m_startUpTouched && currentPage() == PageStartUp)
        UserPrompt::current().inform(this, Strings[130], Strings[154]);
    else if (!done && m_startUpTouched)
        UserPrompt::current().ask(this, QMessageBox::Critical, Strings[130], Strings[155], QMessageBox::Ok, QMessageBox::Ok);
    m_startUpTouched = false;
}

QWidget *TfrmOption::buildBookmarkPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *note = Label(page, "lblBookmarkNote",
                       QStringLiteral("Note: It may take a long time to convert MS Word TOC (table of contents) to PDF "
                                      "bookmark while converting!"));
    note->setWordWrap(true);
    layout->addWidget(note);
    m_bookmark = Check(page, "chkBookmark", QStringLiteral("Convert the Word table of contents to &bookmarks"));
    layout->addWidget(m_bookmark);
    auto *level = new QHBoxLayout;
    m_maxLevel = List(page, "cmbMaxLevel", {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    m_maxLevelLabel = Label(page, "lblMaxLevel", QStringLiteral("Max TOC Outline Level:"), m_maxLevel);
    level->addWidget(m_maxLevelLabel);
    level->addWidget(m_maxLevel);
    level->addStretch();
    layout->addLayout(level);

    // The illustration: the table of contents on the left becomes the bookmark tree.
    auto *illustration = new QHBoxLayout;
    auto *toc = Group(page, "grpTocPicture", QStringLiteral("MS WORD Table of Contents"));
    auto *tocLayout = new QVBoxLayout(toc);
    tocLayout->addWidget(Label(toc, "lblTocSample", QStringLiteral("1 Introduction ........ 1\n"
                                                                   "   1.1 Purpose ........ 2\n"
                                                                   "2 Chapter ............ 5")));
    auto *arrow = Label(page, "lblTocArrow", QStringLiteral("\u2192"));
    QFont big = arrow->font();
    big.setPointSize(20);
    arrow->setFont(big);
    auto *bookmarks = Group(page, "grpBookmarkPicture", QStringLiteral("PDF Bookmark"));
    auto *bookmarkLayout = new QVBoxLayout(bookmarks);
    bookmarkLayout->addWidget(Label(bookmarks, "lblBookmarkSample", QStringLiteral("\u25BE Introduction\n"
                                                                                  "     Purpose\n"
                                                                                  "\u25B8 Chapter")));
    illustration->addWidget(toc);
    illustration->addWidget(arrow);
    illustration->addWidget(bookmarks);
    layout->addLayout(illustration);
    layout->addStretch();
    return page;
}

QWidget *TfrmOption::buildTimeoutPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    m_timeout = Edit(page, "edtTimeout");
    m_timeout->setMaximumWidth(70);
    m_timeoutUpDown = new TUpDown(page, 60, 3600);
    m_timeoutUpDown->setObjectName(QStringLiteral("udTimeout"));
    m_timeoutUpDown->setBuddy(m_timeout);
    row->addWidget(Label(page, "lblTimeout", QStringLiteral("Time&out:"), m_timeout));
    row->addWidget(m_timeout);
    row->addWidget(m_timeoutUpDown);
    row->addWidget(Label(page, "lblSeconds", QStringLiteral("(Seconds)")));
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    connect(m_timeout, &QLineEdit::textChanged, this, [this](const QString &text) { keepDigitsOnly(m_timeout, text); });
    TLeaveWatcher::install(m_timeout, [this] { leaveTimeout(); });
    return page;
}

void TfrmOption::leaveTimeout()
{
    bool ok = false;
    const int value = m_timeout->text().toInt(&ok);
    const int held = ok ? std::clamp(value, 60, 3600) : 60;
    m_timeoutUpDown->setPosition(held);
    m_timeout->setText(QString::number(held));
}
