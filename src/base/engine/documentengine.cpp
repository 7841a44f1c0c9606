#include "engine/documentengine.h"

#include "engine/engineprocess.h"
#include "platform/programfile.h"
#include "platform/userfolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QTemporaryDir>

namespace engine {

namespace {

constexpr auto kQuitGrace = std::chrono::seconds(5);

QString engineFolderBase()
{
    const QString temp = platform::UserFolders::temp();
    return temp.isEmpty() ? QDir::tempPath() : temp;
}

} // namespace

DocumentEngine::DocumentEngine() = default;

DocumentEngine::~DocumentEngine()
{
    shutdown();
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

bool DocumentEngine::open(const QString &path, QString *error)
{
    std::lock_guard lock(m_mutex);
    m_documentOpen = false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::optional<QJsonObject> answer = request({{"cmd", "open"}, {"path", absolute}}, m_documentTimeout, error);
    if (!answer)
        return false;
    if (!answer->value("ok").toBool())
        return fail(answer->value("error").toString(), error);
    m_documentOpen = true;
    return true;
}

bool DocumentEngine::exportPdf(const QString &pdfPath, int item, QString *error)
{
    return exportPdf(pdfPath, item, PageSelection(), error);
}

bool DocumentEngine::exportPdf(const QString &pdfPath, int item, const PageSelection &pages, QString *error)
{
    std::lock_guard lock(m_mutex);
    if (!m_documentOpen || !isRunning())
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
    if (!answer->value("ok").toBool())
        return fail(answer->value("error").toString(), error);
    return true;
}

bool DocumentEngine::close(QString *error)
{
    std::lock_guard lock(m_mutex);
    const bool wasOpen = m_documentOpen;
    m_documentOpen = false;
    if (!wasOpen || !isRunning())
        return true;
    const std::optional<QJsonObject> answer = request({{"cmd", "close"}}, m_documentTimeout, error);
    return answer && (answer->value("ok").toBool() || fail(answer->value("error").toString(), error));
}

void DocumentEngine::shutdown()
{
    std::lock_guard lock(m_mutex);
    if (m_process && !m_process->hasEnded()) {
        QByteArray answer;
        if (m_process->sendLine(R"({"cmd":"quit"})"))
            m_process->readLine(&answer, kQuitGrace);
        m_process->waitForEnd(kQuitGrace);
    }
    discardEngine();
}

bool DocumentEngine::isRunning()
{
    std::lock_guard lock(m_mutex);
    return m_process && !m_process->hasEnded();
}

qint64 DocumentEngine::processId()
{
    std::lock_guard lock(m_mutex);
    return isRunning() ? qint64(m_process->pid()) : 0;
}

bool DocumentEngine::hasOpenDocument()
{
    std::lock_guard lock(m_mutex);
    return m_documentOpen && isRunning();
}

bool DocumentEngine::ensureStarted(QString *error)
{
    if (m_process && m_process->hasEnded())
        discardEngine();
    if (m_process)
        return true;

    m_folder = std::make_unique<QTemporaryDir>(engineFolderBase() + "/engine-XXXXXX");
    if (!m_folder->isValid()) {
        const QString reason = m_folder->errorString();
        m_folder.reset();
        return fail("The document engine has no temporary folder: " + reason, error);
    }
    // One engine at a time keeps the shared profile; another one gets a profile of its own
    // (slower to start, but two offices never write one profile).
    QString profile = defaultProfileFolder();
    platform::UserFolders::makePrivatePath(QFileInfo(profile).absolutePath());
    m_profileLock = std::make_unique<QLockFile>(profile + ".lock");
    if (!m_profileLock->tryLock(0)) {
        m_profileLock.reset();
        profile = m_folder->filePath("profile");
    }

    const QString program = programPath();
    auto process = std::make_unique<EngineProcess>();
    QString startError;
    if (!process->start(program, {"--profile", profile, "--temp", m_folder->filePath("work")},
                        m_folder->filePath("engine.log"), &startError)) {
        discardEngine();
        return fail(startError, error);
    }
    QByteArray line;
    const EngineProcess::ReadStatus status = process->readLine(&line, m_startupTimeout);
    const QJsonObject hello = QJsonDocument::fromJson(line).object();
    if (status == EngineProcess::ReadStatus::Line && hello.value("ready").toBool()) {
        m_process = std::move(process);
        return true;
    }
    process->kill();
    discardEngine();
    if (status == EngineProcess::ReadStatus::TimedOut)
        return fail(QString("The document engine did not start within %1 seconds")
                        .arg(std::chrono::duration_cast<std::chrono::seconds>(m_startupTimeout).count()),
                    error);
    const QString reason = hello.value("error").toString();
    return fail("The document engine did not start" + (reason.isEmpty() ? QString() : ": " + reason), error);
}

std::optional<QJsonObject> DocumentEngine::request(QJsonObject message, std::chrono::milliseconds timeout,
                                                   QString *error)
{
    const qint64 id = m_nextId++;
    message.insert("id", id);
    const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (!ensureStarted(error))
        return std::nullopt;
    if (!m_process->sendLine(line)) {
        // It ended just now, between two requests: a fresh engine takes the request.
        discardEngine();
        if (!ensureStarted(error))
            return std::nullopt;
        if (!m_process->sendLine(line)) {
            discardEngine();
            fail("The document engine stopped unexpectedly", error);
            return std::nullopt;
        }
    }
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        QByteArray answerLine;
        const auto status = m_process->readLine(&answerLine, std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
        if (status == EngineProcess::ReadStatus::TimedOut) {
            discardEngine();
            fail(QString("The document engine did not answer within %1 seconds and was stopped")
                     .arg(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()),
                 error);
            return std::nullopt;
        }
        if (status == EngineProcess::ReadStatus::Ended) {
            discardEngine();
            fail("The document engine stopped unexpectedly", error);
            return std::nullopt;
        }
        const QJsonObject answer = QJsonDocument::fromJson(answerLine).object();
        // Answers without our id belong to no request of ours.
        if (answer.value("id").toInteger(-1) == id)
            return answer;
    }
}

void DocumentEngine::discardEngine()
{
    m_process.reset(); // kills it if it still runs
    m_documentOpen = false;
    m_profileLock.reset();
    m_folder.reset(); // removes the engine's private copies
}

bool DocumentEngine::fail(const QString &text, QString *error)
{
    if (error)
        *error = text;
    return false;
}

} // namespace engine
