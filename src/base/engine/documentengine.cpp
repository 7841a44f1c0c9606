#include "base/engine/documentengine.h"

#include "base/engine/engineconnection.h"
#include "base/engine/userengine.h"
#include "base/platform/programfile.h"
#include "base/platform/userfolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>

#include <csignal>

namespace engine {

namespace {

constexpr auto kQuitGrace = std::chrono::seconds(5);
// A turn that has not begun within this is another client's document still being worked on.
constexpr auto kBusyNotice = std::chrono::milliseconds(300);
// A client is dropped by the engine when it stays silent for this long past its own limits
// (it waits for the printer between two requests).
constexpr auto kSilenceMargin = std::chrono::seconds(60);
// The engine's log is started afresh when it has grown past this.
constexpr qint64 kLogLimit = 1024 * 1024;
// Starts of the engine one request may make before it gives up.
constexpr int kStartAttempts = 20;
const QString kEngineWentAway = QStringLiteral("The document engine ended before it served this client");

bool processAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

// Ends an engine and whatever it started (its own session), and waits until it is gone and
// its lock free: its last threads may still hold it after the process shows as a zombie.
void killEngine(qint64 pid, const QString &socket)
{
    ::kill(-pid_t(pid), SIGKILL);
    ::kill(pid_t(pid), SIGKILL);
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    while ((processAlive(pid) || UserEnginePid(socket) == pid) && !deadline.hasExpired())
        QThread::msleep(10);
}

// What the engine said last in its log: why it ended, when it ended by itself.
QString lastLogLine(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(std::max<qint64>(0, file.size() - 4096));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return QString::fromLocal8Bit(lines.last()).trimmed();
}

qint64 seconds(std::chrono::milliseconds duration)
{
    return std::chrono::duration_cast<std::chrono::seconds>(duration).count();
}

// How often a wait asks whether it is to stop.
constexpr auto kStopCheckInterval = std::chrono::milliseconds(100);

// The engine's next line, waited for until the deadline or until `stop` answers true
// (*stopped is then set and the answer is TimedOut).
EngineConnection::ReadStatus readUntil(EngineConnection &connection, QByteArray *line, const QDeadlineTimer &deadline,
                                       const std::function<bool()> &stop, bool *stopped)
{
    for (;;) {
        const auto left = std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
        const auto status = connection.readLine(line, stop ? std::min(left, std::chrono::milliseconds(kStopCheckInterval)) : left);
        if (status != EngineConnection::ReadStatus::TimedOut || deadline.hasExpired())
            return status;
        if (stop && stop()) {
            *stopped = true;
            return status;
        }
    }
}

} // namespace

const QString DocumentEngine::StoppedText = QStringLiteral("The conversion was stopped");

DocumentEngine::DocumentEngine() = default;

DocumentEngine::~DocumentEngine()
{
    release();
}

DocumentEngine &DocumentEngine::instance()
{
    static DocumentEngine engine;
    return engine;
}

QString DocumentEngine::defaultProfileFolder()
{
    return platform::UserFolders::data() + "/Korvena/Tessivo/EngineProfile";
}

void DocumentEngine::setProgramPath(const QString &path)
{
    std::lock_guard lock(m_mutex);
    m_programPath = path;
}

QString DocumentEngine::programPath() const
{
    return m_programPath.isEmpty() ? platform::ProgramFile("vellengine") : m_programPath;
}

void DocumentEngine::setSocketPath(const QString &path)
{
    std::lock_guard lock(m_mutex);
    m_socketPath = path;
}

QString DocumentEngine::socketPath() const
{
    return m_socketPath.isEmpty() ? UserEngineSocket() : m_socketPath;
}

void DocumentEngine::setStartupTimeout(std::chrono::milliseconds timeout)
{
    std::lock_guard lock(m_mutex);
    m_startupTimeout = timeout;
}

void DocumentEngine::setDocumentTimeout(int seconds)
{
    std::lock_guard lock(m_mutex);
    m_documentTimeout = seconds > 0 ? std::chrono::milliseconds(std::chrono::seconds(seconds))
                                    : std::chrono::milliseconds(std::chrono::minutes(2));
}

std::chrono::milliseconds DocumentEngine::documentTimeout() const
{
    return m_documentTimeout;
}

void DocumentEngine::setIdleSeconds(int seconds)
{
    std::lock_guard lock(m_mutex);
    m_idleSeconds = std::max(seconds, 0);
}

void DocumentEngine::setNoticeHandler(std::function<void(const QString &)> handler)
{
    std::lock_guard lock(m_mutex);
    m_notice = std::move(handler);
}

void DocumentEngine::setStopCheck(std::function<bool()> check)
{
    std::lock_guard lock(m_mutex);
    m_stop = std::move(check);
}

bool DocumentEngine::stopRequested() const
{
    return m_stop && m_stop();
}

bool DocumentEngine::begin(QString *error)
{
    std::lock_guard lock(m_mutex);
    return ensureTurn(error);
}

bool DocumentEngine::open(const QString &path, QString *error)
{
    std::lock_guard lock(m_mutex);
    m_documentOpen = false;
    m_documentRefused = false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::optional<QJsonObject> answer = request({{"cmd", "open"}, {"path", absolute}}, m_documentTimeout, error);
    if (answer && answer->value("ok").toBool()) {
        m_documentOpen = true;
        return true;
    }
    // Nothing to work on: the next client need not wait for this one.
    endTurn();
    m_documentRefused = answer && !answer->value("engineEnds").toBool();
    return answer ? fail(answer->value("error").toString(), error) : false;
}

bool DocumentEngine::exportPdf(const QString &pdfPath, int item, QString *error)
{
    return exportPdf(pdfPath, item, PageSelection(), error);
}

bool DocumentEngine::exportPdf(const QString &pdfPath, int item, const PageSelection &pages, QString *error)
{
    std::lock_guard lock(m_mutex);
    m_documentRefused = false;
    if (!hasOpenDocument())
        return fail("No document is open", error);
    QJsonObject message{{"cmd", "export"}, {"path", QFileInfo(pdfPath).absoluteFilePath()}, {"item", item}};
    if (pages.pageType != PageSelection::PageType::AllPages)
        message.insert("pageType", int(pages.pageType));
    if (pages.fromPage)
        message.insert("from", *pages.fromPage);
    if (pages.toPage)
        message.insert("to", *pages.toPage);
    const std::optional<QJsonObject> answer = request(message, m_documentTimeout, error);
    if (!answer)
        return false;
    if (!answer->value("ok").toBool()) {
        m_documentRefused = !answer->value("engineEnds").toBool();
        return fail(answer->value("error").toString(), error);
    }
    return true;
}

bool DocumentEngine::close(QString *error)
{
    std::lock_guard lock(m_mutex);
    const bool wasOpen = hasOpenDocument();
    m_documentOpen = false;
    if (!wasOpen) {
        endTurn();
        return true;
    }
    const std::optional<QJsonObject> answer = request({{"cmd", "close"}}, m_documentTimeout, error);
    endTurn();
    return answer && (answer->value("ok").toBool() || fail(answer->value("error").toString(), error));
}

void DocumentEngine::release()
{
    std::lock_guard lock(m_mutex);
    endTurn();
}

void DocumentEngine::shutdown()
{
    std::lock_guard lock(m_mutex);
    if (m_connection && m_connection->sendLine(R"({"cmd":"quit"})")) {
        QByteArray answer;
        m_connection->readLine(&answer, kQuitGrace);
    }
    endTurn();
    if (EndUserEngine(socketPath(), kQuitGrace))
        RemoveEngineLeftovers(socketPath());
}

bool DocumentEngine::isRunning()
{
    return processId() != 0;
}

qint64 DocumentEngine::processId()
{
    std::lock_guard lock(m_mutex);
    return UserEnginePid(socketPath());
}

bool DocumentEngine::hasOpenDocument()
{
    std::lock_guard lock(m_mutex);
    return m_documentOpen && m_connection && m_connection->isConnected();
}

bool DocumentEngine::ensureTurn(QString *error)
{
    if (m_connection && m_connection->isConnected())
        return true;
    endTurn();
    return connectOrStart(error);
}

bool DocumentEngine::connectOrStart(QString *error)
{
    const QString socket = socketPath();
    m_connection = std::make_unique<EngineConnection>();
    const QDeadlineTimer deadline(m_startupTimeout);
    qint64 started = 0;
    int starts = 0;
    for (;;) {
        if (stopRequested()) {
            endTurn();
            return fail(StoppedText, error);
        }
        QString reason;
        switch (m_connection->connectTo(socket, &reason)) {
        case EngineConnection::Connect::Connected:
            if (awaitTurn(started, &reason))
                return true;
            // An engine killed a moment ago still takes connections until it is gone, and
            // then closes them unanswered: the next engine serves instead.
            if (reason != kEngineWentAway || ++starts >= kStartAttempts || deadline.hasExpired())
                return fail(reason, error);
            m_connection = std::make_unique<EngineConnection>();
            started = 0;
            QThread::msleep(50);
            continue;
        case EngineConnection::Connect::Failed: endTurn(); return fail(reason, error);
        case EngineConnection::Connect::NobodyListens: break;
        }
        if (started == 0) {
            // Whoever needs the engine first starts it; when two start it at once, the
            // engine's own lock lets one of them serve and the other end at once.
            const QString temp = platform::UserFolders::temp();
            const QString log = temp + "/engine.log";
            if (QFileInfo(log).size() > kLogLimit)
                QFile::remove(log);
            const QStringList arguments{"--serve",   socket,             "--profile", defaultProfileFolder(),
                                        "--temp",    UserEngineFolder(), "--idle",    QString::number(m_idleSeconds)};
            platform::UserFolders::makePrivatePath(QFileInfo(defaultProfileFolder()).absolutePath());
            if (!StartDetached(programPath(), arguments, log, &started, &reason)) {
                endTurn();
                return fail(reason, error);
            }
        } else if (!processAlive(started) && UserEnginePid(socket) == 0 && ++starts < kStartAttempts) {
            // It found an engine still ending (killed a moment ago) in its place and left
            // it the socket; once that one is gone a new start takes over.
            started = 0;
            QThread::msleep(50);
            continue;
        } else if (!processAlive(started) && UserEnginePid(socket) == 0) {
            endTurn();
            const QString said = lastLogLine(platform::UserFolders::temp() + "/engine.log");
            return fail("The document engine did not start" + (said.isEmpty() ? QString() : ": " + said), error);
        }
        if (deadline.hasExpired()) {
            if (processAlive(started)) {
                killEngine(started, socket);
                RemoveEngineLeftovers(socket);
            }
            endTurn();
            return fail(QString("The document engine did not start within %1 seconds").arg(seconds(m_startupTimeout)),
                        error);
        }
        QThread::msleep(10);
    }
}

bool DocumentEngine::awaitTurn(qint64 startedPid, QString *error)
{
    // An engine this client started greets once LibreOffice is up; a running one when the
    // clients before this one are done. (A start that lost the race to another client's
    // start ended at once: its client waits like any other.)
    const bool ownStart = startedPid != 0 && UserEnginePid(socketPath()) == startedPid;
    const std::chrono::milliseconds limit = ownStart ? m_startupTimeout : m_startupTimeout + m_documentTimeout;
    const QDeadlineTimer deadline(limit);
    QByteArray line;
    bool stopped = false;
    const std::function<bool()> stop = [this] { return stopRequested(); };
    EngineConnection::ReadStatus status = readUntil(*m_connection, &line, QDeadlineTimer(std::min(limit, std::chrono::milliseconds(kBusyNotice))), stop, &stopped);
    if (status == EngineConnection::ReadStatus::TimedOut && !deadline.hasExpired() && !stopped) {
        if (!ownStart && m_notice)
            m_notice("The document engine is busy with another Orvalis process; waiting for its turn");
        status = readUntil(*m_connection, &line, deadline, stop, &stopped);
    }
    if (stopped) {
        // Nothing of this client's is in the engine yet: it stays for the next client.
        endTurn();
        return fail(StoppedText, error);
    }
    if (status == EngineConnection::ReadStatus::TimedOut) {
        m_enginePid = UserEnginePid(socketPath());
        endStuckEngine();
        return fail(ownStart ? QString("The document engine did not start within %1 seconds").arg(seconds(limit))
                             : QString("The document engine did not answer within %1 seconds and was stopped")
                                   .arg(seconds(limit)),
                    error);
    }
    const QJsonObject hello = QJsonDocument::fromJson(line).object();
    const pid_t peer = m_connection->peerPid();
    if (status == EngineConnection::ReadStatus::Ended) {
        endTurn();
        return fail(kEngineWentAway, error);
    }
    if (status != EngineConnection::ReadStatus::Line || !hello.value("ready").toBool()) {
        endTurn();
        const QString reason = hello.value("error").toString();
        return fail("The document engine did not start" + (reason.isEmpty() ? QString() : ": " + reason), error);
    }
    if (hello.value("pid").toInteger() != peer) {
        endTurn();
        return fail("The document engine's socket is answered by another process", error);
    }
    m_enginePid = peer;
    const qint64 silence = seconds(m_documentTimeout * 2 + kSilenceMargin);
    const std::optional<QJsonObject> answer =
        request({{"cmd", "session"}, {"idle", m_idleSeconds}, {"silence", silence}}, m_documentTimeout, error);
    return answer.has_value();
}

std::optional<QJsonObject> DocumentEngine::request(QJsonObject message, std::chrono::milliseconds timeout,
                                                   QString *error)
{
    const bool opening = message.value("cmd").toString() == "open";
    if (opening && !ensureTurn(error))
        return std::nullopt;
    if (!m_connection || !m_connection->isConnected()) {
        fail("The document engine stopped unexpectedly", error);
        return std::nullopt;
    }
    const qint64 id = m_nextId++;
    message.insert("id", id);
    if (!m_connection->sendLine(QJsonDocument(message).toJson(QJsonDocument::Compact))) {
        endTurn();
        fail("The document engine stopped unexpectedly", error);
        return std::nullopt;
    }
    const QDeadlineTimer deadline(timeout);
    // A document request can be given up; closing is what removes the document's copy.
    const QString command = message.value("cmd").toString();
    std::function<bool()> stop;
    if (command == "open" || command == "export")
        stop = [this] { return stopRequested(); };
    for (;;) {
        QByteArray answerLine;
        bool stopped = false;
        const auto status = readUntil(*m_connection, &answerLine, deadline, stop, &stopped);
        if (stopped) {
            endStuckEngine();
            fail(StoppedText, error);
            return std::nullopt;
        }
        if (status == EngineConnection::ReadStatus::TimedOut) {
            endStuckEngine();
            fail(QString("The document engine did not answer within %1 seconds and was stopped").arg(seconds(timeout)),
                 error);
            return std::nullopt;
        }
        if (status == EngineConnection::ReadStatus::Ended) {
            endTurn();
            fail("The document engine stopped unexpectedly", error);
            return std::nullopt;
        }
        const QJsonObject answer = QJsonDocument::fromJson(answerLine).object();
        // Answers without our id belong to no request of ours.
        if (answer.value("id").toInteger(-1) == id)
            return answer;
    }
}

void DocumentEngine::endStuckEngine()
{
    const qint64 pid = m_enginePid;
    endTurn();
    // Only the engine that serves this user's socket, never a process that took its number since.
    if (pid > 0 && UserEnginePid(socketPath()) == pid) {
        killEngine(pid, socketPath());
        // The ended engine's files (the document's private copy among them) are not left
        // for the next engine's start.
        RemoveEngineLeftovers(socketPath());
    }
}

void DocumentEngine::endTurn()
{
    m_connection.reset();
    m_documentOpen = false;
    m_enginePid = 0;
}

bool DocumentEngine::fail(const QString &text, QString *error)
{
    if (error)
        *error = text;
    return false;
}

} // namespace engine
