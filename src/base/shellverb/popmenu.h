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
// the desktop entry. False, with the reason, when the classes-root hive cannot be read or a
// key cannot be written (the types handled before it stay registered), or the desktop
// entry cannot be written.
bool InstallPopMenu(const QString &programPath, const QString &caption, QString *error = nullptr);

// Removes the verb from each type where it is installed, and the desktop entry. False, with
// the reason, when the classes-root hive cannot be read or written, or the desktop entry
// cannot be removed.
bool RemovePopMenu(QString *error = nullptr);
