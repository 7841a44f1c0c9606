// orvalis-printer: the Orvalis printer, run by the user (never by root for another user).
//   orvalis-printer [--book-folder <folder>]   (default: the folder the options name)
// Listens only on a Unix-domain socket in the user's runtime folder, which the printing
// system's queue "Orvalis-ePub" sends to; makes each print a book in the book folder.
// Ends on SIGTERM or SIGINT, after the print in hand has been stopped.
// Exit codes: 0 stopped, 2 no place to run (runtime folder, socket), 3 already running.

#include "booknotices.h"
#include "epubdriver.h"

#include "base/platform/userfolders.h"
#include "base/printerapp/printedjob.h"
#include "base/printerapp/printerplaces.h"
#include "base/util/cancellation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

int fail(int code, const QString &reason)
{
    std::fprintf(stderr, "orvalis-printer: %s\n", qPrintable(reason));
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    // The signals that end the printer go to the printer's own thread (below), never to Qt's.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QString bookFolder;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--book-folder") && i + 1 < arguments.size())
            bookFolder = QFileInfo(arguments.at(++i)).absoluteFilePath();
        else
            return fail(2, QStringLiteral("usage: orvalis-printer [--book-folder <folder>]"));
    }

    QString error;
    const QString runtime = printerapp::OwnRuntimeFolder(&error);
    if (runtime.isEmpty())
        return fail(2, error);
    const QString folder = printerapp::PrinterFolder(runtime);
    const QString state = printerapp::StateFolder();
    if (!platform::UserFolders::makePrivatePath(printerapp::JobsFolder(runtime))
        || !platform::UserFolders::makePrivatePath(state + QLatin1String("/spool")))
        return fail(2, QStringLiteral("%1 or %2 cannot be made").arg(folder, state));
    // Only the user and the printing system's backend may reach the socket.
    if (!printerapp::LetBackendEnter(runtime, &error) || !printerapp::LetBackendEnter(folder, &error))
        return fail(2, error);

    const QByteArray pidPath = QFile::encodeName(printerapp::ProcessIdPath(runtime));
    const int pidFile = ::open(pidPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (pidFile < 0 || ::flock(pidFile, LOCK_EX | LOCK_NB) != 0)
        return fail(3, QStringLiteral("the Orvalis printer runs already for this user"));
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(pidFile, 0) != 0 || ::pwrite(pidFile, pid.constData(), size_t(pid.size()), 0) != pid.size())
        return fail(2, QStringLiteral("%1 cannot be written").arg(QString::fromLocal8Bit(pidPath)));

    const QString socketPath = printerapp::SocketPath(runtime);
    QFile::remove(socketPath); // left by a printer that was killed; ours alone, by the lock
    pappl_system_t *system = papplSystemCreate(
        PAPPL_SOPTIONS_NO_TLS, "Orvalis printer", 0, nullptr, QFile::encodeName(state + QLatin1String("/spool")),
        QFile::encodeName(state + QLatin1String("/printer.log")), PAPPL_LOGLEVEL_INFO, nullptr, false);
    if (!system || !papplSystemAddListeners(system, QFile::encodeName(socketPath).constData()))
        return fail(2, QStringLiteral("cannot listen on %1").arg(socketPath));

    const auto stop = std::make_shared<Cancellation>();
    BookNotices notices;
    EpubDriverSetup setup;
    setup.bookFolder = bookFolder;
    setup.jobsFolder = printerapp::JobsFolder(runtime);
    setup.stop = stop;
    setup.told = [&notices](const QString &jobName, const QString &book, const QString &reason) {
        QMetaObject::invokeMethod(
            &notices, [&notices, jobName, book, reason] { notices.tell(jobName, book, reason); }, Qt::QueuedConnection);
    };
    AddEpubDriver(system, &setup);
    pappl_printer_t *printer = papplPrinterCreate(system, 0, printerapp::PrinterName, EpubDriverName,
                                                  "MFG:Korvena;MDL:Orvalis ePub;CMD:PDF;", "file:///dev/null");
    if (!printer)
        return fail(2, QStringLiteral("the printer cannot be made"));
    // Never announced on the network: only this machine's printing system sends to it.
    papplPrinterSetDNSSDName(printer, nullptr);
    papplPrinterSetMaxCompletedJobs(printer, 50);

    // A print in hand is stopped as soon as the printer is asked to end.
    QTimer shutdownWatch;
    QObject::connect(&shutdownWatch, &QTimer::timeout, [&] {
        if (papplSystemIsShutdown(system))
            stop->request();
    });
    shutdownWatch.start(250);
    std::thread printing([&] {
        // The ending signals reach this thread alone, where they wake the printer's own wait.
        pthread_sigmask(SIG_UNBLOCK, &endSignals, nullptr);
        papplSystemRun(system);
        stop->request();
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    std::fprintf(stderr, "orvalis-printer: listening on %s; books go to %s\n", qPrintable(socketPath),
                 qPrintable(bookFolder.isEmpty() ? printerapp::ConfiguredBookFolder() : bookFolder));
    const int code = app.exec();
    printing.join();
    // The system is not deleted: a client thread may still be finishing with it, and the
    // process ends here anyway.
    // The socket stays: the queue's backend finds nobody listening and waits for the printer,
    // where a missing socket would make the printing system stop the queue.
    ::unlink(pidPath.constData());
    ::close(pidFile);
    return code;
}
