// ConvertToPDF/printerconfig: installs or removes the virtual printer "VELL WRITER".
//   printerconfig install     registers the printer with the printer side beside the program
//   printerconfig uninstall   removes it
// Exit code 0 on success; otherwise a one-line reason on standard error.

#include "base/platform/printerlist.h"
#include "base/printer/printernames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

int reportFailure(const QString &reason)
{
    std::fprintf(stderr, "printerconfig: %s\n", qPrintable(reason));
    return 1;
}

// The printer side lies in the program folder, one level above this installer.
QString printerSidePath()
{
    QDir programFolder(QCoreApplication::applicationDirPath());
    programFolder.cdUp();
    return QFileInfo(programFolder.filePath(QLatin1String(PrinterSideProgram))).absoluteFilePath();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString printer = QString::fromLatin1(VirtualPrinterName);
    QString error;

    if (arguments == QStringList{QStringLiteral("install")}) {
        const QString program = printerSidePath();
        if (!QFileInfo(program).isExecutable())
            return reportFailure(QStringLiteral("the printer side %1 is missing").arg(program));
        if (!platform::PrinterList::registerPrinter(printer, program, &error))
            return reportFailure(QStringLiteral("%1 cannot be installed: %2").arg(printer, error));
        return 0;
    }
    if (arguments == QStringList{QStringLiteral("uninstall")}) {
        if (!platform::PrinterList::unregisterPrinter(printer, &error))
            return reportFailure(QStringLiteral("%1 cannot be removed: %2").arg(printer, error));
        return 0;
    }
    return reportFailure(QStringLiteral("usage: printerconfig install | uninstall"));
}
