#pragma once

#include <QString>
#include <QStringList>

// The command words "installpopmenu" and "removepopmenu": the verb "velltessivo" for the
// six document types, in the classes-root hive and as a desktop entry.

inline const QString PopMenuVerb = QStringLiteral("velltessivo");

// "doc", "docx", "dot", "txt", "rtf", "wri", in this order.
QStringList PopMenuExtensions();

// The verb's command: the program's full path in double quotes, a blank, "%1" in double quotes.
QString PopMenuCommand(const QString &programPath);

// Installs the verb on each type where it is missing, with the caption Strings[ConvertToEpubVerbText], then
// the desktop entry. A key that cannot be written throws TRegOpError after the types
// handled before it were registered.
void InstallPopMenu(const QString &programPath, const QString &caption);

// Removes the verb from each type where it is installed, and the desktop entry.
void RemovePopMenu();
