/*
 * Implements the shared progress dialog. It asks for a title bar without the usual buttons, sets
 * ScanCancelled and emits a signal on Cancel, and otherwise refuses to close. showRunProgress
 * fills its bar and two text lines for a batch run.
 */
#include "gui/workview/tfrmadddirprogressing.h"

#include "gui/lang/applylanguage.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagefile.h"
#include "base/lang/languagestrings.h"
#include "gui/util/centeronscreen.h"
#include "ui_tfrmadddirprogressing.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

TfrmAddDirProgressing::TfrmAddDirProgressing(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TfrmAddDirProgressing>())
{
    ui->setupUi(this);
    connect(ui->Button1, &QPushButton::clicked, this, [this] {
        // The flag is set before the signal, so a slot or a scan loop polling the flag already
        // sees it true.
        ScanCancelled = true;
        Q_EMIT cancelClicked();
    });
    ApplyLanguage(this, LanguageFile);
}

TfrmAddDirProgressing::~TfrmAddDirProgressing() = default;

QLabel *TfrmAddDirProgressing::labelSorvane() const
{
    return ui->labelSorvane;
}

QLabel *TfrmAddDirProgressing::fileName() const
{
    return ui->FileName;
}

QProgressBar *TfrmAddDirProgressing::progressBar() const
{
    return ui->ProgressBar1;
}

QPushButton *TfrmAddDirProgressing::button1() const
{
    return ui->Button1;
}

void TfrmAddDirProgressing::showRunProgress(int done, int count, const QString &documentName)
{
    // A maximum of at least 1 avoids the 0..0 range, which QProgressBar shows as a busy indicator;
    // done is clamped into that range.
    ui->ProgressBar1->setRange(0, std::max(count, 1));
    ui->ProgressBar1->setValue(std::clamp(done, 0, std::max(count, 1)));
    // The count shown is one-based: done 2 of count 5 reads "(3/5)".
    ui->labelSorvane->setText(Strings[ConvertingText] + QStringLiteral(" (%1/%2)").arg(done + 1).arg(count));
    ui->FileName->setText(ui->FileName->fontMetrics().elidedText(documentName, Qt::ElideMiddle, ui->FileName->width()));
    ui->FileName->setToolTip(documentName);
}

void TfrmAddDirProgressing::showEvent(QShowEvent *event)
{
    // The flag is reset on each show, so a Cancel from an earlier scan does not stop the next one.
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
