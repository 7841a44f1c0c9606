#pragma once

#include <QString>
#include <QStringList>

// The start's command words, matched against the first argument lower-cased and trimmed;
// Help is "--help" or "-h"; Add is "--add" with the documents after it (the menu entry's
// and the file manager's way to open documents: they go into the batch list). Worker and
// Submit take the queue's options after them; Printer its own word (start, stop …).
enum class CommandWord { None, PluginSettings, RemovePopMenu, InstallPopMenu, Help, Add, Worker, Submit, Printer };

// The arguments are those after the program's own name.
CommandWord ParseCommandWord(const QStringList &arguments);

// A document and an output path, both non-blank after trimming: the command-line conversion.
bool HasConversionPaths(const QStringList &arguments);

// A document path alone (as the file manager's verb gives it).
bool HasSingleDocumentPath(const QStringList &arguments);

// The documents after "--add", made absolute against the current folder; blank ones left out.
QStringList DocumentsToAdd(const QStringList &arguments);

// Whether the start shows windows and so needs a display: everything but the two command
// words that only change the verb, the usage, the queue's words and the command-line conversion.
bool StartNeedsDisplay(const QStringList &arguments);
