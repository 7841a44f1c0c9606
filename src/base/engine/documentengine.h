#pragma once

#include "base/printer/pageselection.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace engine {

class EngineConnection;

// The client of the user's shared document engine (vellengine in the program folder):
// LibreOffice in a process of its own, kept warm between documents and between the user's
// Orvalis processes, and started by whichever client needs it first. A client holds the
// engine from opening a document to closing it; another client's turn waits meanwhile.
// Every request has a time limit; an engine that crashes or stops answering is ended, and
// the next request starts a new one. Safe to use from any thread, one request at a time.
class DocumentEngine {
public:
    DocumentEngine();
    DocumentEngine(const DocumentEngine &) = delete;
    DocumentEngine &operator=(const DocumentEngine &) = delete;
    // Lets go of the engine, which stays warm for the next client.
    ~DocumentEngine();

    // The process-wide client.
    static DocumentEngine &instance();

    // The engine program; ProgramFile("vellengine") unless set. Takes effect at the next start.
    void setProgramPath(const QString &path);
    QString programPath() const;
    // Where the engine listens; UserEngineSocket() unless set.
    void setSocketPath(const QString &path);
    QString socketPath() const;

    // How long the engine may take to start and say it is ready.
    void setStartupTimeout(std::chrono::milliseconds timeout);
    // How long one document request (open, export) may take, in seconds, as the time-out
    // setting gives it; 0 or less means the default of two minutes. Also how long a turn
    // is waited for while the engine serves another client.
    void setDocumentTimeout(int seconds);
    std::chrono::milliseconds documentTimeout() const;
    // How long the engine stays warm without a client, in seconds; 0 ends it with its last
    // client. Sent to the engine at every turn.
    void setIdleSeconds(int seconds);
    // Told what the engine is doing that the user may wonder about (a turn waited for).
    void setNoticeHandler(std::function<void(const QString &)> handler);
    // Asked while a start, a turn or a document request is waited for: once it answers true
    // the wait ends with StoppedText. A document the engine is still opening or rendering is
    // given up by ending the engine (it works for this client alone), so that nothing of the
    // document stays behind; closing a document is never cut short.
    void setStopCheck(std::function<bool()> check);
    static const QString StoppedText;

    // Takes this client's turn with the engine, starting the engine when none runs; false
    // with the reason when it cannot be started or reached (open takes the turn itself when
    // this was not called).
    bool begin(QString *error = nullptr);
    // Loads a private copy of the document (the file itself is only read), replacing the
    // document opened before. On failure the error is LibreOffice's own text where it gave one.
    bool open(const QString &path, QString *error = nullptr);
    // Renders the open document as a tagged PDF (its structure tree and heading outline) at
    // pdfPath. item is Word's print item: 0 the document, 1 its properties; 2 to 6 cannot be
    // rendered and fail; other values print the document. With a page selection only those
    // pages are rendered, so the structure tree describes exactly them; a selection that
    // leaves no page fails.
    bool exportPdf(const QString &pdfPath, int item = 0, QString *error = nullptr);
    bool exportPdf(const QString &pdfPath, int item, const PageSelection &pages, QString *error = nullptr);
    // Drops the open document and ends this client's turn; the engine stays running.
    bool close(QString *error = nullptr);
    // Whether the last open or export failed for a reason of the document's own: the engine
    // read it, refused it (damaged, protected, not of its kind, too large to load) and runs
    // on. False when the engine itself failed: it crashed, hung, could not start, or ended
    // over its memory limit (another machine may have the memory).
    bool documentRefused() const { return m_documentRefused; }
    // Ends this client's turn without ending the engine.
    void release();
    // Ends the engine itself (a polite quit, then a kill), whoever it serves.
    void shutdown();

    // Whether the user's engine runs, and its process id (0 when none).
    bool isRunning();
    qint64 processId();
    bool hasOpenDocument();

    // The office profile the shared engine uses.
    static QString defaultProfileFolder();

private:
    bool ensureTurn(QString *error);
    bool connectOrStart(QString *error);
    bool awaitTurn(qint64 startedPid, QString *error);
    bool stopRequested() const;
    std::optional<QJsonObject> request(QJsonObject message, std::chrono::milliseconds timeout, QString *error);
    void endStuckEngine();
    void endTurn();
    bool fail(const QString &text, QString *error);

    std::recursive_mutex m_mutex;
    QString m_programPath;
    QString m_socketPath;
    std::chrono::milliseconds m_startupTimeout{std::chrono::seconds(60)};
    std::chrono::milliseconds m_documentTimeout{std::chrono::minutes(2)};
    int m_idleSeconds = 600;
    std::function<void(const QString &)> m_notice;
    std::function<bool()> m_stop;
    std::unique_ptr<EngineConnection> m_connection;
    qint64 m_enginePid = 0;
    bool m_documentOpen = false;
    bool m_documentRefused = false;
    qint64 m_nextId = 1;
};

} // namespace engine
