#include "base/shellverb/popmenu.h"

#include "base/shellverb/desktopverb.h"
#include "base/shellverb/regop.h"

#include <QDebug>

QStringList PopMenuExtensions()
{
    return {QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("dot"),
            QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("wri")};
}

QString PopMenuCommand(const QString &programPath)
{
    return QStringLiteral("\"") + programPath + QStringLiteral("\" \"%1\"");
}

void InstallPopMenu(const QString &programPath, const QString &caption)
{
    TRegOp reg;
    for (const QString &extension : PopMenuExtensions()) {
        if (!reg.IsVerbInstalled(extension, PopMenuVerb))
            reg.InstallVerb(extension, PopMenuVerb, PopMenuCommand(programPath), caption);
    }
    QString error;
    if (!DesktopVerbEntry::install(programPath, caption, &error))
        qWarning().noquote() << "The desktop entry could not be written:" << error;
}

void RemovePopMenu()
{
    TRegOp reg;
    for (const QString &extension : PopMenuExtensions()) {
        if (reg.IsVerbInstalled(extension, PopMenuVerb))
            reg.RemoveVerb(extension, PopMenuVerb);
    }
    QString error;
    if (!DesktopVerbEntry::remove(&error))
        qWarning().noquote() << "The desktop entry could not be removed:" << error;
}
