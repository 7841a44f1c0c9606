// vellengine: the document engine. LibreOffice runs inside this process and stays loaded
// across documents; the client sends one request per line and gets one answer per line:
//
//   {"id":1,"cmd":"open","path":"/abs/doc.docx"}        -> {"id":1,"ok":true}
//   {"id":2,"cmd":"export","path":"/abs/out.pdf","item":0}
//   {"id":2,"cmd":"export","path":"/abs/out.pdf","item":0,"pageType":2,"from":2,"to":9}
//   {"id":3,"cmd":"close"}   {"id":4,"cmd":"ping"}   {"id":5,"cmd":"quit"}
//
// A failure answers {"id":n,"ok":false,"error":"..."} with LibreOffice's own text where it
// gives one. Once LibreOffice is up the engine says {"ok":true,"ready":true,"pid":...}.
// An export is a tagged PDF; pageType (0 all, 1 odd, 2 even pages), from and to select its
// pages, as a print job would.
//
// With --serve the engine is the user's shared one: it listens on that socket and serves one
// client at a time (the greeting comes when a client's turn begins; the others wait), closes
// the client's document when it leaves, and ends when no client came for the idle time.
// A client may send {"cmd":"session","idle":seconds,"silence":seconds} first: the idle time
// from then on (0: end with the last client) and how long the engine waits for its next
// request before it drops the client.
//
// The engine ends when its memory passes its limit (--memory-limit in MiB, else the
// environment's VELLENGINE_MEMORY_LIMIT_MB, else half the machine's memory up to 2 GiB),
// answering the request it was working on with the reason. It refuses a document larger than
// its document limit (--document-limit in MiB, else VELLENGINE_DOCUMENT_LIMIT_MB, else 1 GiB)
// before reading it.
//
// Usage: vellengine --profile <folder> --temp <folder> [--office <LibreOffice program folder>]
//                   [--serve <socket> [--idle <seconds>]] [--memory-limit <MiB>] [--document-limit <MiB>]

#include "acceptedchanges.h"
#include "enginechannel.h"
#include "engineserver.h"
#include "filenamefields.h"
#include "memoryguard.h"
#include "officesession.h"
#include "pdfexport.h"
#include "base/platform/terminationhandler.h"
#include "base/printer/pageselection.h"
#include "privatecopy.h"
#include "propertiespage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

// What Word's print item numbers name; only the document itself and its properties can be
// rendered here.
const char *const kItemNames[] = {"DocumentContent", "Properties", "Comments", "Styles",
                                  "AutoTextEntries", "KeyAssignments", "Envelope"};
constexpr int kItemContent = 0;
constexpr int kItemProperties = 1;

struct Options {
    QString profile;
    QString temp;
    QString office;
    QString serve;
    int idleSeconds = 600;
    QString memoryLimit;
    QString documentLimit;
};

// A shared engine waits at most a day for work and drops a silent client after ten minutes
// unless its client says otherwise.
constexpr int kLongestIdleSeconds = 24 * 60 * 60;
constexpr auto kDefaultSilence = std::chrono::minutes(10);
// "0" ends the engine with its last client; a batch reconnects between documents within this.
constexpr auto kLastClientGrace = std::chrono::seconds(1);

bool parseOptions(int argc, char **argv, Options *options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QString value = QFile::decodeName(argv[i + 1]);
        if (name == "--profile")
            options->profile = value;
        else if (name == "--temp")
            options->temp = value;
        else if (name == "--office")
            options->office = value;
        else if (name == "--serve")
            options->serve = value;
        else if (name == "--idle")
            options->idleSeconds = std::clamp(value.toInt(), 0, kLongestIdleSeconds);
        else if (name == "--memory-limit")
            options->memoryLimit = value;
        else if (name == "--document-limit")
            options->documentLimit = value;
        else
            return false;
    }
    return argc % 2 == 1 && !options->profile.isEmpty() && !options->temp.isEmpty();
}

// The pages an export request selects; an unknown page type takes all pages, as Word does.
PageSelection requestedPages(const QJsonObject &request)
{
    PageSelection pages;
    const int type = request.value("pageType").toInt(0);
    if (type == 1 || type == 2)
        pages.pageType = static_cast<PageSelection::PageType>(type);
    if (request.value("from").isDouble())
        pages.fromPage = request.value("from").toInt();
    if (request.value("to").isDouble())
        pages.toPage = request.value("to").toInt();
    return pages;
}

// The engine is useless without its client; if the client dies while LibreOffice is busy
// (or stuck), nobody would ever read the answer.
void endWithParent()
{
    const pid_t parent = ::getppid();
    std::thread([parent] {
        for (;;) {
            ::sleep(1);
            if (::getppid() != parent)
                ::_exit(3);
        }
    }).detach();
}

// Moves a finished file to where the client wants it; a partly written target never appears.
bool placeFile(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::rename(source.constData(), target.constData()) == 0)
        return true;
    if (errno == EXDEV) {
        const QString part = to + ".part";
        QFile::remove(part);
        if (QFile::copy(from, part)
            && ::rename(QFile::encodeName(part).constData(), target.constData()) == 0)
            return true;
        QFile::remove(part);
    }
    *error = QString("The PDF cannot be written to %1: %2").arg(to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

class Engine {
public:
    Engine(OfficeSession &office, QString temp, qint64 documentLimit)
        : m_office(office), m_temp(std::move(temp)), m_documentLimit(documentLimit)
    {
    }

    QJsonObject handle(const QJsonObject &request, bool *quit)
    {
        const QString command = request.value("cmd").toString();
        QString error;
        bool ok = false;
        if (command == "ping") {
            ok = true;
        } else if (command == "open") {
            ok = open(request.value("path").toString(), &error);
        } else if (command == "export") {
            ok = exportPdf(request.value("path").toString(), request.value("item").toInt(kItemContent),
                           requestedPages(request), &error);
        } else if (command == "close") {
            close();
            ok = true;
        } else if (command == "quit") {
            close();
            ok = true;
            *quit = true;
        } else {
            error = "Unknown request: " + command;
        }
        QJsonObject answer{{"ok", ok}};
        if (request.contains("id"))
            answer.insert("id", request.value("id"));
        if (!ok)
            answer.insert("error", error);
        return answer;
    }

    void close()
    {
        m_office.closeDocument();
        if (!m_documentFolder.isEmpty())
            QDir(m_documentFolder).removeRecursively();
        m_documentFolder.clear();
        m_source.clear();
        m_loaded.clear();
    }

private:
    bool open(const QString &path, QString *error)
    {
        close();
        if (path.isEmpty() || !QFileInfo(path).isAbsolute()) {
            *error = "The document path must be absolute: " + path;
            return false;
        }
        if (!QFileInfo::exists(path)) {
            *error = "The document does not exist: " + path;
            return false;
        }
        m_documentFolder = QDir(m_temp).filePath(QString("document-%1").arg(++m_serial));
        PrivateCopy copy;
        if (!MakePrivateCopy(path, m_documentFolder, m_documentLimit, &copy, error)) {
            close();
            return false;
        }
        m_loaded = copy.path;
        if (!m_office.load(m_loaded, error)
            || ((copy.namesItsFile || m_office.hasTrackedChanges()) && !loadCorrectedCopy(path, error))) {
            close();
            return false;
        }
        m_source = path;
        return true;
    }

    // The book shows the document as it reads with every change accepted, whatever the
    // document's own display setting, and its file-name fields show the user's document name,
    // not the private copy's path. LibreOfficeKit runs an accept command only after the export
    // has already been made, so the private copy is stored as flat OpenDocument, corrected
    // there, and that copy is the one printed.
    bool loadCorrectedCopy(const QString &source, QString *error)
    {
        const QString flat = QDir(m_documentFolder).filePath("corrected.fodt");
        if (!m_office.saveAs(flat, "fodt", error))
            return false;
        QFile file(flat);
        if (!file.open(QIODevice::ReadWrite)) {
            *error = "The engine's copy of the document cannot be read: " + file.errorString();
            return false;
        }
        const QByteArray accepted = WithUsersFileName(WithChangesAccepted(file.readAll()), source);
        if (!file.resize(0) || file.write(accepted) != accepted.size() || !file.flush()) {
            *error = "The engine's copy of the document cannot be written: " + file.errorString();
            return false;
        }
        file.close();
        m_loaded = flat;
        return m_office.load(m_loaded, error);
    }

    bool exportPdf(const QString &target, int item, const PageSelection &pages, QString *error)
    {
        if (!m_office.hasDocument()) {
            *error = "No document is open";
            return false;
        }
        if (target.isEmpty() || !QFileInfo(target).isAbsolute()) {
            *error = "The PDF path must be absolute: " + target;
            return false;
        }
        // Word prints the document for a number it does not know.
        if (item < 0 || item > 6)
            item = kItemContent;
        if (item != kItemContent && item != kItemProperties) {
            *error = QString("%1 cannot be printed by the document engine").arg(kItemNames[item]);
            return false;
        }
        const QString rendered = QDir(m_documentFolder).filePath("rendered.pdf");
        QFile::remove(rendered);
        const bool done = item == kItemContent ? renderPdf(rendered, pages, error)
                                               : renderProperties(rendered, pages, error);
        return done && placeFile(rendered, target, error);
    }

    // LibreOffice renders only the selected pages, so the PDF's structure tree and outline
    // describe exactly the pages it holds; selecting pages from a finished PDF would leave
    // a tree pointing at pages that are gone.
    bool renderPdf(const QString &pdf, const PageSelection &pages, QString *error)
    {
        QList<int> selected;
        if (!pages.takesEveryPage()) {
            const int pageCount = m_office.pageCount();
            selected = SelectPages(pageCount, pages);
            if (selected.isEmpty()) {
                *error = QString("No page of the %1 pages lies in the requested range").arg(pageCount);
                return false;
            }
            if (selected.size() == pageCount)
                selected.clear();
        }
        return m_office.saveAs(pdf, "pdf", error, PdfExportOptions(selected));
    }

    // The properties page is a small document of its own; the open document is loaded again
    // afterwards so that it stays the one the client works with.
    bool renderProperties(const QString &pdf, const PageSelection &pages, QString *error)
    {
        const QString flat = QDir(m_documentFolder).filePath("properties-source.fodt");
        if (!m_office.saveAs(flat, "fodt", error))
            return false;
        QFile flatFile(flat);
        if (!flatFile.open(QIODevice::ReadOnly)) {
            *error = "The document's properties cannot be read";
            return false;
        }
        const PropertyList properties = ReadDocumentProperties(flatFile.readAll(), m_source);
        flatFile.close();

        const QString page = QDir(m_documentFolder).filePath("properties.fodt");
        QFile pageFile(page);
        const QByteArray pageBytes = PropertiesPageDocument(properties);
        if (!pageFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || pageFile.write(pageBytes) != pageBytes.size()) {
            *error = "The properties page cannot be written";
            return false;
        }
        pageFile.close();

        const bool rendered = m_office.load(page, error) && renderPdf(pdf, pages, error);
        QString reloadError;
        if (!m_office.load(m_loaded, &reloadError) && rendered) {
            *error = reloadError;
            return false;
        }
        return rendered;
    }

    OfficeSession &m_office;
    const QString m_temp;
    const qint64 m_documentLimit;
    QString m_documentFolder;
    QString m_source;
    QString m_loaded; // the copy LibreOffice has open
    int m_serial = 0;
};


// Starts LibreOffice with its private temporary folder; answers the error when it cannot.
QString startOffice(OfficeSession &office, const Options &options, const QString &profile)
{
    const QString installPath = OfficeSession::findInstallPath(options.office);
    if (installPath.isEmpty())
        return "LibreOffice is not installed";
    // LibreOffice's own temporary files go into the engine's folder, which is removed even
    // when the engine had to be killed.
    const QString officeTemp = QDir(options.temp).filePath("office");
    if (!QDir().mkpath(officeTemp))
        return "The engine's folder cannot be made: " + options.temp;
    ::setenv("TMPDIR", QFile::encodeName(officeTemp).constData(), 1);
    QString error;
    if (!office.start(installPath, profile, &error))
        return error.isEmpty() ? QString("LibreOffice did not start") : error;
    return {};
}

// Answers one request line; false when the channel is gone.
bool answerRequest(Engine &engine, EngineChannel &channel, const QByteArray &line, bool *quit)
{
    QJsonParseError parseError{};
    const QJsonDocument request = QJsonDocument::fromJson(line, &parseError);
    QJsonObject answer;
    if (request.isObject()) {
        const MemoryGuard::Request working(channel, request.object().value("id"));
        answer = engine.handle(request.object(), quit);
    } else {
        answer = QJsonObject{{"ok", false}, {"error", "Malformed request: " + parseError.errorString()}};
    }
    return channel.send(answer);
}

int runForOneClient(const Options &options)
{
    EngineChannel channel;
    if (!channel.claimStandardStreams()) {
        std::fprintf(stderr, "vellengine: standard streams unavailable\n");
        return 2;
    }
    endWithParent();

    OfficeSession office;
    const QString error = startOffice(office, options, options.profile);
    if (!error.isEmpty()) {
        channel.send({{"ok", false}, {"error", error}});
        return 1;
    }
    if (!channel.send({{"ok", true}, {"ready", true}, {"pid", qint64(::getpid())}, {"office", office.versionInfo()}}))
        return 1;

    Engine engine(office, options.temp, DocumentLimitBytes(options.documentLimit));
    bool quit = false;
    QByteArray line;
    while (!quit && channel.readLine(&line) == EngineChannel::Read::Line) {
        if (!line.trimmed().isEmpty() && !answerRequest(engine, channel, line, &quit))
            break;
    }
    engine.close();
    return 0;
}

// One client's turn with the shared engine; its document is closed when it leaves.
void serveClient(Engine &engine, EngineChannel &channel, int *idleSeconds, bool *quit)
{
    std::chrono::milliseconds silence = kDefaultSilence;
    QByteArray line;
    while (!*quit && channel.readLine(&line, silence) == EngineChannel::Read::Line) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        if (request.value("cmd").toString() == "session") {
            *idleSeconds = std::clamp(request.value("idle").toInt(*idleSeconds), 0, kLongestIdleSeconds);
            const int seconds = request.value("silence").toInt(0);
            if (seconds > 0)
                silence = std::chrono::seconds(std::min(seconds, kLongestIdleSeconds));
            if (!channel.send({{"id", request.value("id")}, {"ok", true}}))
                break;
            continue;
        }
        if (!answerRequest(engine, channel, line, quit))
            break;
    }
    engine.close();
}

int runShared(const Options &options)
{
    EngineServer server(options.serve);
    QString error;
    switch (server.claim(&error)) {
    case EngineServer::Claim::Claimed: break;
    case EngineServer::Claim::AlreadyServed: return 0; // another start won the race
    case EngineServer::Claim::Failed:
        std::fprintf(stderr, "vellengine: %s\n", qPrintable(error));
        return 2;
    }
    // The user's only engine owns its folder; what is in it was left by one that died.
    QDir(options.temp).removeRecursively();
    QDir().mkpath(options.temp);
    // Another program of ours may hold the usual profile (a benchmark's engine, say); two
    // offices never write one profile, so this one then takes a profile of its own.
    QString profile = options.profile;
    QDir().mkpath(QFileInfo(profile).absolutePath());
    QLockFile profileLock(profile + ".lock");
    if (!profileLock.tryLock(0))
        profile = QDir(options.temp).filePath("profile");

    OfficeSession office;
    error = startOffice(office, options, profile);
    if (!error.isEmpty()) {
        // Whoever is waiting learns why, instead of running into its time-out.
        while (std::unique_ptr<EngineChannel> client = server.nextClient(std::chrono::seconds(1)))
            client->send({{"ok", false}, {"error", error}});
        std::fprintf(stderr, "vellengine: %s\n", qPrintable(error));
        return 1;
    }
    const QJsonObject greeting{{"ok", true}, {"ready", true}, {"pid", qint64(::getpid())}, {"office", office.versionInfo()}};
    // Asked to end, the shared engine ends at once: LibreOffice's own handlers would take
    // their time while the engine went on answering clients. (Set after LibreOffice has
    // installed its own.) Its folder and socket are tidied by the next engine.
    platform::InstallTerminationHandler([](int) { ::_exit(0); }, SA_RESTART);

    Engine engine(office, options.temp, DocumentLimitBytes(options.documentLimit));
    int idleSeconds = options.idleSeconds;
    bool quit = false;
    while (!quit) {
        const std::chrono::milliseconds idle = idleSeconds > 0 ? std::chrono::milliseconds(std::chrono::seconds(idleSeconds))
                                                                : std::chrono::milliseconds(kLastClientGrace);
        std::unique_ptr<EngineChannel> client = server.nextClient(idle);
        if (!client)
            break;
        if (client->send(greeting))
            serveClient(engine, *client, &idleSeconds, &quit);
        else
            engine.close();
    }
    QDir(options.temp).removeRecursively();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: vellengine --profile <folder> --temp <folder> [--office <folder>] "
                             "[--serve <socket> [--idle <seconds>]] [--memory-limit <MiB>] [--document-limit <MiB>]\n");
        return 2;
    }
    if (DocumentLimitBytes(options.documentLimit) <= 0) {
        std::fprintf(stderr, "vellengine: the document limit is not a positive number of MiB (--document-limit or "
                             "VELLENGINE_DOCUMENT_LIMIT_MB)\n");
        return 2;
    }
    const qint64 memoryLimit = MemoryGuard::LimitBytes(options.memoryLimit);
    if (memoryLimit <= 0) {
        std::fprintf(stderr, "vellengine: the memory limit is not a positive number of MiB (--memory-limit or "
                             "VELLENGINE_MEMORY_LIMIT_MB)\n");
        return 2;
    }
    MemoryGuard::Watch(memoryLimit);
    return options.serve.isEmpty() ? runForOneClient(options) : runShared(options);
}
