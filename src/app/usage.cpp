#include "usage.h"

#include "base/platform/programfile.h"

#include <QFile>

QString UsageText()
{
    const QString path = platform::ProgramFile(QStringLiteral("Command line.txt"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString::fromUtf8(file.readAll());
    return QStringLiteral("usage: orvalis                              the main window\n"
                          "       orvalis <document> <book>.epub      convert one document, no display needed\n"
                          "       orvalis --add <document>...         the main window with these documents listed\n"
                          "       orvalis plugin_settings | installpopmenu | removepopmenu\n"
                          "(%1 cannot be read: %2)\n")
        .arg(path, file.errorString());
}
