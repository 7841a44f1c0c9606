/*
 * Reads, installs, resumes and removes a CUPS print queue. ReadQueue asks the scheduler over IPP
 * for the queue's attributes, and when IPP shows no device address it asks lpstat. InstallQueue,
 * ResumeQueue and RemoveQueue each read the queue first, then run lpadmin or cupsenable through
 * runAdministration, then read the queue again to confirm the change. A tool that is refused for
 * lack of rights gives NotAllowed together with instructions. InstallQueue also polls until the
 * scheduler has built the queue's description.
 */
#include "base/printerapp/cupsqueue.h"

#include "base/platform/runprogram.h"

#include <QThread>

#include <chrono>
#include <cstdint>
#include <cups/cups.h>
#include <langinfo.h>

using namespace std::chrono_literals;

namespace printerapp {

namespace {

// This is the time limit for each lpadmin or cupsenable run.
constexpr auto LpadminTimeLimit = 2min;
// The scheduler makes the queue's description from the printer after lpadmin has answered.
constexpr auto DescriptionWait = 60s;

// Answers the first string value of the named attribute, whatever its tag, or an empty string when
// the attribute is absent or holds no string.
QString attributeText(ipp_t *response, const char *name)
{
    ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char *text = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

// Runs lpstat -v for the queue with a 30-second limit and reads its output as local 8-bit text.
// The answer is empty when no output line matches.
QString deviceUriFromLpstat(const QString &queue)
{
    platform::RunOptions options;
    options.timeout = 30s;
    options.captureOutput = true;
    const platform::RunResult run =
        platform::RunProgram(QStringLiteral("lpstat"), {QStringLiteral("-v"), queue}, options);
    // A line that begins "device for <queue>: " yields everything after that prefix, trimmed.
    const QString prefix = QStringLiteral("device for %1: ").arg(queue);
    for (const QString &line : QString::fromLocal8Bit(run.output).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return {};
}

// A queue counts as ready only when it exists, accepts jobs, has its description and sends to
// exactly the expected device URI.
bool isReady(const QueueState &state, const QString &deviceUri)
{
    return state.exists && state.accepting && state.described && state.deviceUri == deviceUri;
}

QueueResult result(QueueChange change, const QString &message)
{
    return {change, message};
}

// Checks the tool's lowercased error output for phrases of refused rights. Any other failure is
// treated as an ordinary one.
bool refusedForRights(const platform::RunResult &run)
{
    const QString said = QString::fromLocal8Bit(run.errors).toLower();
    return said.contains(QLatin1String("forbidden")) || said.contains(QLatin1String("not authorized"))
        || said.contains(QLatin1String("unauthorized")) || said.contains(QLatin1String("not allowed"));
}

// The hint names the user from $USER, or the literal text "$USER" when that variable is unset,
// together with the subcommand word to repeat with sudo.
QString whatToDoForRights(const QString &word)
{
    return QStringLiteral("You may not change the printers of this computer. Ask to be made a member of the group "
                          "lpadmin (sudo adduser %1 lpadmin, then log in again), or run: sudo orvalis printer %2")
        .arg(qEnvironmentVariable("USER", QStringLiteral("$USER")), word);
}

// lpadmin or cupsenable, which may ask the scheduler for its administrator's rights.
platform::RunResult runAdministration(const QString &tool, const QStringList &arguments)
{
    // Only the error output is captured, because refusedForRights reads it.
    platform::RunOptions options;
    options.timeout = LpadminTimeLimit;
    options.captureErrors = true;
    return platform::RunProgram(tool, arguments, options);
}

} // namespace

// A queue the scheduler does not know leaves exists false and problem empty. Any other IPP failure
// leaves exists false and puts the error text in problem.
QueueState ReadQueue(const QString &queue)
{
    QueueState state;
    // Connects to the scheduler named by cupsServer() on the IPP port, blocking, with a connect
    // timeout of 10000 ms.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr);
    if (!http) {
        state.problem =
            QStringLiteral("the printing system does not answer (%1)").arg(QString::fromUtf8(cupsLastErrorString()));
        return state;
    }
    // Every later read or write on the connection waits up to 30 seconds.
    httpSetTimeout(http, 30.0, nullptr, nullptr);
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    // The printer URI always names localhost, whatever server was connected to, and the queue name
    // is escaped into the path.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    // Only the attributes used below are requested. media-supported is requested just to learn
    // whether the description exists.
    static const char *const wanted[] = {"printer-is-accepting-jobs", "printer-state", "device-uri",
                                         "printer-make-and-model", "media-supported"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    ipp_t *response = cupsDoRequest(http, request, "/");
    const ipp_status_t status = cupsLastError();
    // Statuses up to OK_CONFLICTING count as success. NOT_FOUND means there is no such queue,
    // which is not recorded as a problem.
    if (response && status <= IPP_STATUS_OK_CONFLICTING) {
        state.exists = true;
        ipp_attribute_t *accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        ipp_attribute_t *printerState = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
        // A missing attribute, or a printer the scheduler has stopped, counts as not accepting,
        // even when printer-is-accepting-jobs is true.
        state.accepting = accepting && ippGetBoolean(accepting, 0) && printerState
            && ippGetInteger(printerState, 0) != IPP_PSTATE_STOPPED;
        state.makeAndModel = attributeText(response, "printer-make-and-model");
        // A queue with no media list, no make and model, or the "Local Raw Printer" model has not
        // yet been described from the printer.
        state.described = ippFindAttribute(response, "media-supported", IPP_TAG_ZERO) != nullptr
            && !state.makeAndModel.isEmpty() && state.makeAndModel != QLatin1String("Local Raw Printer");
        state.deviceUri = attributeText(response, "device-uri");
    } else if (status != IPP_STATUS_ERROR_NOT_FOUND) {
        state.problem = QString::fromUtf8(cupsLastErrorString());
    }
    ippDelete(response);
    httpClose(http);
    // The scheduler shows the device address only to its administrators over IPP; lpstat asks otherwise.
    if (state.exists && state.deviceUri.isEmpty())
        state.deviceUri = deviceUriFromLpstat(queue);
    return state;
}

QString DefaultMedia()
{
    // The paper of the user's locale (LC_PAPER), as the C library knows it.
    const auto width = int(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    // nl_langinfo(_NL_PAPER_WIDTH) gives the width in millimetres packed into the pointer value.
    // 216 is the width of Letter (8.5 inches), and every other width, including A4's 210, gives
    // A4.
    return width == 216 ? QStringLiteral("na_letter_8.5x11in") : QStringLiteral("iso_a4_210x297mm");
}

QString MediaNamed(const QString &name)
{
    // Short names and IPP names are accepted in any case, with spaces around them. " Letter "
    // gives na_letter_8.5x11in, and "Legal" gives an empty answer.
    const QString lower = name.trimmed().toLower();
    if (lower == QLatin1String("a4") || lower == QLatin1String("iso_a4_210x297mm"))
        return QStringLiteral("iso_a4_210x297mm");
    if (lower == QLatin1String("letter") || lower == QLatin1String("na_letter_8.5x11in"))
        return QStringLiteral("na_letter_8.5x11in");
    return {};
}

QStringList InstallArguments(const QString &queue, const QString &deviceUri, const QString &media, const QString &owner)
{
    // -E after -p enables the queue and lets it accept jobs. The everywhere model has the
    // scheduler build the description from the printer. The queue is not shared, and only the
    // owner may use it.
    return {QStringLiteral("-p"),
            queue,
            QStringLiteral("-E"),
            QStringLiteral("-v"),
            deviceUri,
            QStringLiteral("-m"),
            QStringLiteral("everywhere"),
            QStringLiteral("-D"),
            QStringLiteral("Orvalis ePub"),
            QStringLiteral("-o"),
            QStringLiteral("media=") + media,
            QStringLiteral("-o"),
            QStringLiteral("printer-is-shared=false"),
            QStringLiteral("-u"),
            QStringLiteral("allow:") + owner};
}

// Reading first means an unreachable scheduler fails before lpadmin runs. A queue that is already
// as wanted answers Unchanged without needing administration rights.
QueueResult InstallQueue(const QString &queue, const QString &deviceUri, const QString &media, const QString &owner)
{
    const QueueState before = ReadQueue(queue);
    if (!before.problem.isEmpty())
        return result(QueueChange::Failed, before.problem);
    if (isReady(before, deviceUri))
        return result(QueueChange::Unchanged, QStringLiteral("The queue %1 is installed already.").arg(queue));
    // One queue of that name serves one user's printer: another user's is never taken over.
    if (before.exists && !before.deviceUri.isEmpty() && before.deviceUri != deviceUri)
        return result(QueueChange::Failed,
                      QStringLiteral("the queue %1 sends to another printer (%2), another user's or an older one: "
                                     "take it away first with orvalis printer remove")
                          .arg(queue, before.deviceUri));

    const platform::RunResult run =
        runAdministration(QStringLiteral("lpadmin"), InstallArguments(queue, deviceUri, media, owner));
    // A failed lpadmin answers NotAllowed when its errors speak of rights, and otherwise Failed
    // with lpadmin's own description of the failure.
    if (!run.succeeded()) {
        if (refusedForRights(run))
            return result(QueueChange::NotAllowed, whatToDoForRights(QStringLiteral("install")));
        return result(QueueChange::Failed, run.describeFailure(QStringLiteral("lpadmin")));
    }
    // lpadmin answers before the description is made, and answers success even when it cannot be.
    const auto deadline = std::chrono::steady_clock::now() + DescriptionWait;
    // Re-reads the whole state every 250 ms until the queue is ready or DescriptionWait has
    // passed. On timeout, the last reading is the one reported.
    QueueState after;
    for (;;) {
        after = ReadQueue(queue);
        if (isReady(after, deviceUri))
            return result(QueueChange::Done,
                          QStringLiteral("The queue %1 is installed: print to \"Orvalis ePub\" "
                                         "from any program.")
                              .arg(queue));
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        QThread::msleep(250);
    }
    // On timeout the failure is reported by the first unmet condition: first no queue, then no
    // description, otherwise not accepting jobs.
    if (!after.exists)
        return result(QueueChange::Failed, QStringLiteral("the printing system did not keep the queue %1").arg(queue));
    if (!after.described)
        return result(QueueChange::Failed,
                      QStringLiteral("the printing system made no description for the queue %1 from the Orvalis "
                                     "printer (is it running? orvalis printer start)")
                          .arg(queue));
    return result(QueueChange::Failed, QStringLiteral("the queue %1 does not accept jobs").arg(queue));
}

// cupsenable runs only for an existing queue that does not accept jobs. A scheduler that cannot be
// read also answers Unchanged, with an empty message.
QueueResult ResumeQueue(const QString &queue)
{
    const QueueState before = ReadQueue(queue);
    if (!before.exists || before.accepting)
        return result(QueueChange::Unchanged, QString());
    const platform::RunResult run = runAdministration(QStringLiteral("cupsenable"), {queue});
    // Done is answered only when a fresh read after a successful cupsenable shows the queue
    // accepting jobs.
    if (run.succeeded() && ReadQueue(queue).accepting)
        return result(QueueChange::Done, QStringLiteral("The queue %1 prints again.").arg(queue));
    // Every failure gives the same manual instructions. The result is NotAllowed only when
    // cupsenable's errors speak of refused rights. It is Failed otherwise, including when
    // cupsenable succeeded but the queue still does not accept jobs.
    return result(refusedForRights(run) ? QueueChange::NotAllowed : QueueChange::Failed,
                  QStringLiteral("The queue %1 was stopped while the printer was not running; let it print again "
                                 "with: cupsenable %1 (this needs the right to change printers)")
                      .arg(queue));
}

// Removes the queue with lpadmin -x and confirms with a fresh read that it is gone. A queue that
// is already absent answers Unchanged.
QueueResult RemoveQueue(const QString &queue)
{
    const QueueState before = ReadQueue(queue);
    if (!before.problem.isEmpty())
        return result(QueueChange::Failed, before.problem);
    if (!before.exists)
        return result(QueueChange::Unchanged, QStringLiteral("The queue %1 is not installed.").arg(queue));
    const platform::RunResult run = runAdministration(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
    if (!run.succeeded()) {
        if (refusedForRights(run))
            return result(QueueChange::NotAllowed, whatToDoForRights(QStringLiteral("remove")));
        return result(QueueChange::Failed, run.describeFailure(QStringLiteral("lpadmin")));
    }
    if (ReadQueue(queue).exists)
        return result(QueueChange::Failed, QStringLiteral("the printing system still has the queue %1").arg(queue));
    return result(QueueChange::Done, QStringLiteral("The queue %1 is removed.").arg(queue));
}

} // namespace printerapp
