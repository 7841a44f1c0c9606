#include "commandwords.h"
#include "orvalisentry.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // The command-line conversion and the verb's command words run without a display.
    std::unique_ptr<QCoreApplication> app;
    if (StartNeedsDisplay(arguments))
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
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
