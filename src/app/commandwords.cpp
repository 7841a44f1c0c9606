/*
 * Reads the command line's first word, trimmed and in any case, as a command, and classifies what
 * the arguments hold otherwise. Two non-blank arguments mean a conversion; one means a single
 * document. StartNeedsDisplay combines both answers to decide whether the program must start with
 * a display.
 */
#include "commandwords.h"

#include <QFileInfo>

namespace {

QString argument(const QStringList &arguments, int index)
{
    // An index past the end gives an empty string, so a missing argument and a blank one are
    // treated alike.
    return index < arguments.size() ? arguments[index].trimmed() : QString();
}

} // namespace

CommandWord ParseCommandWord(const QStringList &arguments)
{
    // Lowered first, so "Worker" and "WORKER" both give Worker.
    const QString word = argument(arguments, 0).toLower();
    if (word == QLatin1String("plugin_settings"))
        return CommandWord::PluginSettings;
    if (word == QLatin1String("removepopmenu"))
        return CommandWord::RemovePopMenu;
    if (word == QLatin1String("installpopmenu"))
        return CommandWord::InstallPopMenu;
    if (word == QLatin1String("--help") || word == QLatin1String("-h"))
        return CommandWord::Help;
    if (word == QLatin1String("--add"))
        return CommandWord::Add;
    if (word == QLatin1String("worker"))
        return CommandWord::Worker;
    if (word == QLatin1String("submit"))
        return CommandWord::Submit;
    if (word == QLatin1String("printer"))
        return CommandWord::Printer;
    return CommandWord::None;
}

bool HasConversionPaths(const QStringList &arguments)
{
    // Only the first two are checked: ["a.pdf", "b.epub"] gives true, and so does the same list
    // with a third entry.
    return !argument(arguments, 0).isEmpty() && !argument(arguments, 1).isEmpty();
}

bool HasSingleDocumentPath(const QStringList &arguments)
{
    return !argument(arguments, 0).isEmpty() && argument(arguments, 1).isEmpty();
}

QStringList DocumentsToAdd(const QStringList &arguments)
{
    QStringList documents;
    // mid(1) skips the command word. For ["--add", " ", "x.pdf"] only x.pdf is kept, made absolute
    // against the current folder.
    for (const QString &path : arguments.mid(1)) {
        if (!path.trimmed().isEmpty())
            documents << QFileInfo(path).absoluteFilePath();
    }
    return documents;
}

bool StartNeedsDisplay(const QStringList &arguments)
{
    switch (ParseCommandWord(arguments)) {
    case CommandWord::RemovePopMenu:
    case CommandWord::InstallPopMenu:
    case CommandWord::Help:
    case CommandWord::Worker:
    case CommandWord::Submit:
    // These commands all start without a display.
    case CommandWord::Printer: return false;
    case CommandWord::PluginSettings:
    case CommandWord::Add: return true;
    case CommandWord::None: break;
    }
    // Without a command word, two paths are a conversion that needs no display; ["a.pdf"] or an
    // empty list needs one.
    return !HasConversionPaths(arguments);
}
