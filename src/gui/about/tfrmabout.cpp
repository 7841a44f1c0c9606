#include "gui/about/tfrmabout.h"

#include "gui/about/programtagline.h"

#include "gui/lang/applylanguage.h"
#include "lang/languagefile.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

QString TfrmAbout::licenceText()
{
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
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Orvalis"));
    auto *layout = new QVBoxLayout(this);

    auto *name = new QLabel(QStringLiteral("Orvalis"), this);
    name->setObjectName(QStringLiteral("lblProgram"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    layout->addWidget(name);

    auto *version = new QLabel(QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(version);

    auto *purpose = new QLabel(ProgramTagline + QStringLiteral(": DOC, DOCX, DOT, RTF, TXT and WRI documents become ePub books."), this);
    purpose->setObjectName(QStringLiteral("lblPurpose"));
    purpose->setWordWrap(true);
    layout->addWidget(purpose);

    auto *licences = new QTextBrowser(this);
    licences->setObjectName(QStringLiteral("memLicences"));
    licences->setHtml(licenceText());
    licences->setMinimumSize(440, 200);
    layout->addWidget(licences);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ApplyLanguage(this, LanguageFile);
}
