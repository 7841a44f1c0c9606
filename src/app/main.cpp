#include "commandwords.h"
#include "displayaccess.h"
#include "orvalisentry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char **argv)
{
    // As Qt names files: a path given here opens the file it names.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);

    // The command-line conversion, the usage and the verb's command words run without a
    // display; the windows need one, and Qt would abort without it.
    std::unique_ptr<QCoreApplication> app;
    if (StartNeedsDisplay(arguments)) {
        QString reason;
        if (!DisplayAvailable(&reason)) {
            std::fputs(NoDisplayMessage(arguments, reason).toLocal8Bit().constData(), stderr);
            return NoDisplayExitCode;
        }
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Orvalis"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVALIS_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Korvena"));

    try {
        return RunOrvalis(arguments);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Orvalis: %s\n", error.what());
        return 1;
    }
}
