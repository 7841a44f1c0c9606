/*
 * Builds the about dialog from its designer form. It enlarges the program label, fills in the
 * version from the application, writes the purpose line from ProgramTagline, and shows the licence
 * list as HTML. Last, it applies the language file to the finished dialog. licenceText is static,
 * so it can be read without a dialog. The form object is owned through a unique pointer and freed
 * by the defaulted destructor, which is out of line, where Ui::TfrmAbout is complete.
 */
#include "gui/about/tfrmabout.h"

#include "gui/about/programtagline.h"
#include "ui_tfrmabout.h"
#include "gui/util/enlargefont.h"

#include "gui/lang/applylanguage.h"
#include "base/lang/languagefile.h"

#include <QCoreApplication>

QString TfrmAbout::licenceText()
{
    // %1 takes the Qt version reported at run time by qVersion, not the version the program was
    // built against.
    return QStringLiteral(
        "<p>Orvalis uses these components, each under its own licence:</p><ul>"
        "<li><b>Qt %1</b> — GNU Lesser General Public License v3</li>"
        "<li><b>LibreOffice</b> (document engine, through LibreOfficeKit) — Mozilla Public License 2.0</li>"
        "<li><b>calibre</b> (ebook-convert) — GNU General Public License v3</li>"
        "<li><b>Ghostscript</b> — GNU Affero General Public License v3</li>"
        "<li><b>qpdf</b> — Apache License 2.0</li>"
        "<li><b>GoogleTest</b> (tests only) — BSD 3-Clause License</li>"
        "</ul><p>The components are separate programs or libraries installed from the "
        "system's packages; their sources are available from their projects.</p>")
        .arg(QString::fromLatin1(qVersion()));
}

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmAbout>())
{
    ui->setupUi(this);
    // The program label is drawn 1.6 times its normal font size.
    EnlargeFont(ui->lblProgram, 1.6);
    ui->lblVersion->setText(QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()));
    ui->lblPurpose->setText(ProgramTagline + QStringLiteral(": DOC, DOCX, DOT, RTF, TXT and WRI documents become ePub books."));
    ui->memLicences->setHtml(licenceText());
    // Runs after every label and the licence text have been set.
    ApplyLanguage(this, LanguageFile);
}

TfrmAbout::~TfrmAbout() = default;
