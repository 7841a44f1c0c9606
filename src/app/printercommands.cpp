#include "printercommands.h"

#include "base/printerapp/cupsqueue.h"
#include "base/printerapp/printedjob.h"
#include "base/printerapp/printercontrol.h"
#include "base/printerapp/printerplaces.h"

#include <cstdio>

using namespace printerapp;

namespace {

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

int fail(int code, const QString &reason)
{
    std::fprintf(stderr, "orvalis printer: %s\n", reason.toLocal8Bit().constData());
    return code;
}

int changeCode(QueueChange change)
{
    switch (change) {
    case QueueChange::Done:
    case QueueChange::Unchanged: return 0;
    case QueueChange::NotAllowed: return PrinterRightsExitCode;
    case QueueChange::Failed: break;
    }
    return PrintingSystemExitCode;
}

int start(const PrinterOwner &owner)
{
    if (owner.throughSudo)
        return fail(1,
                    QStringLiteral("start the printer as %1, without sudo: it prints for the user who runs it")
                        .arg(owner.name));
    QString message;
    switch (StartPrinter(owner.runtimeFolder, &message)) {
    case PrinterStart::AlreadyRunning: say(QStringLiteral("The Orvalis printer runs already.")); break;
    case PrinterStart::Started:
        say(QStringLiteral("The Orvalis printer runs; books printed to \"%1\" go to %2")
                .arg(QLatin1String(PrinterName), ConfiguredBookFolder()));
        break;
    case PrinterStart::Failed: return fail(PrinterNotRunningExitCode, message);
    }
    if (!ReadQueue(QLatin1String(QueueName)).exists) {
        say(QStringLiteral("Its queue is not installed yet: orvalis printer install"));
        return 0;
    }
    const QueueResult resumed = ResumeQueue(QLatin1String(QueueName));
    if (resumed.change == QueueChange::Done)
        say(resumed.message);
    else if (resumed.change != QueueChange::Unchanged)
        return fail(changeCode(resumed.change), resumed.message);
    return 0;
}

int stop(const PrinterOwner &owner)
{
    if (RunningPrinter(owner.runtimeFolder) == 0) {
        say(QStringLiteral("The Orvalis printer does not run."));
        return 0;
    }
    QString message;
    if (!StopPrinter(owner.runtimeFolder, &message))
        return fail(PrinterNotRunningExitCode, message);
    say(message.isEmpty() ? QStringLiteral("The Orvalis printer has ended.") : message);
    return 0;
}

int status(const PrinterOwner &owner)
{
    const qint64 pid = RunningPrinter(owner.runtimeFolder);
    const bool answers = pid != 0 && PrinterAnswers(owner.runtimeFolder);
    say(pid == 0
            ? QStringLiteral("The Orvalis printer does not run (orvalis printer start).")
            : QStringLiteral("The Orvalis printer runs (process %1)%2, on %3")
                  .arg(pid)
                  .arg(answers ? QString() : QStringLiteral(" but does not answer"), SocketPath(owner.runtimeFolder)));
    const QueueState queue = ReadQueue(QLatin1String(QueueName));
    const QString wanted = DeviceUri(SocketPath(owner.runtimeFolder));
    if (!queue.problem.isEmpty())
        say(QStringLiteral("The printing system cannot be asked about the queue: %1").arg(queue.problem));
    else if (!queue.exists)
        say(QStringLiteral("The queue %1 is not installed (orvalis printer install).").arg(QLatin1String(QueueName)));
    else
        say(QStringLiteral("The queue %1 is installed%2%3.")
                .arg(QLatin1String(QueueName),
                     queue.accepting ? QStringLiteral(" and accepts prints")
                                     : QStringLiteral(" but does not accept prints"),
                     queue.deviceUri.isEmpty() || queue.deviceUri == wanted
                         ? QString()
                         : QStringLiteral(", for another printer (%1)").arg(queue.deviceUri)));
    say(QStringLiteral("Books go to %1").arg(ConfiguredBookFolder()));
    if (pid == 0 || !answers)
        return PrinterNotRunningExitCode;
    return queue.exists && queue.accepting && (queue.deviceUri.isEmpty() || queue.deviceUri == wanted)
        ? 0
        : PrintingSystemExitCode;
}

int install(const PrinterOwner &owner, const QStringList &options)
{
    QString media = DefaultMedia();
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options.at(i) == QLatin1String("--media") && i + 1 < options.size()) {
            media = MediaNamed(options.at(++i));
            if (media.isEmpty())
                return fail(1, QStringLiteral("--media takes A4 or Letter"));
        } else {
            return fail(1, QStringLiteral("unknown option %1 (orvalis printer --help)").arg(options.at(i)));
        }
    }
    // The printing system makes the queue's description by asking the printer.
    if (!PrinterAnswers(owner.runtimeFolder)) {
        if (owner.throughSudo)
            return fail(PrinterNotRunningExitCode,
                        QStringLiteral("start the printer as %1 first: orvalis printer start").arg(owner.name));
        QString message;
        if (StartPrinter(owner.runtimeFolder, &message) == PrinterStart::Failed)
            return fail(PrinterNotRunningExitCode, message);
    }
    const QueueResult done =
        InstallQueue(QLatin1String(QueueName), DeviceUri(SocketPath(owner.runtimeFolder)), media, owner.name);
    if (done.change == QueueChange::Done || done.change == QueueChange::Unchanged) {
        say(done.message);
        return 0;
    }
    return fail(changeCode(done.change), done.message);
}

int remove()
{
    const QueueResult done = RemoveQueue(QLatin1String(QueueName));
    if (done.change == QueueChange::Done || done.change == QueueChange::Unchanged) {
        say(done.message);
        return 0;
    }
    return fail(changeCode(done.change), done.message);
}

} // namespace

QString PrinterUsageText()
{
    return QStringLiteral(
        "Usage: orvalis printer start|stop|status|install [--media A4|Letter]|remove\n"
        "The Orvalis printer lets every program print to \"Orvalis ePub\"; each print becomes a book in the\n"
        "folder the options name (start-up page; default: your documents folder, \"ePub books\").\n"
        "  start    runs the printer for you in the background (it listens only on a socket in your\n"
        "           runtime folder, never on the network)\n"
        "  stop     ends it; a print in hand is stopped\n"
        "  status   tells whether it runs, whether its queue is installed, and where books go\n"
        "  install  adds the printing system's queue Orvalis-ePub for you alone (starting the printer\n"
        "           first); the paper is your locale's unless --media says A4 or Letter. Needs the right\n"
        "           to add printers (the group lpadmin, or sudo). Installing twice changes nothing\n"
        "  remove   takes the queue away again\n"
        "Exit codes: 0 done, 1 wrong words, 24 the printer does not run or cannot start, 25 you may\n"
        "not change the printers, 26 the printing system failed or does not answer.\n");
}

int RunPrinterCommand(const QStringList &arguments)
{
    const QString word = arguments.value(0).trimmed().toLower();
    if (word.isEmpty() || word == QLatin1String("--help") || word == QLatin1String("-h")) {
        std::fputs(PrinterUsageText().toLocal8Bit().constData(), stdout);
        return word.isEmpty() ? 1 : 0;
    }
    const bool known = word == QLatin1String("install")
        || (arguments.size() == 1
            && (word == QLatin1String("start") || word == QLatin1String("stop") || word == QLatin1String("status")
                || word == QLatin1String("remove")));
    if (!known)
        return fail(
            1,
            QStringLiteral("unknown words: printer %1 (orvalis printer --help)").arg(arguments.join(QLatin1Char(' '))));
    if (word == QLatin1String("remove"))
        return remove();
    const PrinterOwner owner = FindOwner();
    if (owner.runtimeFolder.isEmpty())
        return fail(PrinterNotRunningExitCode, owner.problem);
    if (word == QLatin1String("install"))
        return install(owner, arguments.mid(1));
    if (word == QLatin1String("start"))
        return start(owner);
    return word == QLatin1String("stop") ? stop(owner) : status(owner);
}
