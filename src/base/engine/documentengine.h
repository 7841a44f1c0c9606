#pragma once

#include "printer/pageselection.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

class QLockFile;
class QTemporaryDir;

namespace engine {

class EngineProcess;

// The client of the document engine (vellengine in the program folder): LibreOffice in a
// process of its own that stays warm across documents. Every request has a time limit;
// an engine that crashes or stops answering is killed, and the next request starts a new
// one. Safe to use from any thread, one request at a time.
class DocumentEngine {
public:
    DocumentEngine();
    DocumentEngine(const DocumentEngine &) = delete;
    DocumentEngine &operator=(const DocumentEngine &) = delete;
    // Ends the engine (a short polite quit, then a kill).
    ~DocumentEngine();

    // The process-wide engine.
    static DocumentEngine &instance();

    // The engine program; ProgramFile("vellengine") unless set. Takes effect at the next start.
    void setProgramPath(const QString &path);
    QString programPath() const;

    // How long the engine may take to start and say it is ready.
    void setStartupTimeout(std::chrono::milliseconds timeout);
    // How long one document request (open, export) may take, in seconds, as the time-out
    // setting gives it; 0 or less means the default of two minutes.
    void setDocumentTimeout(int seconds);
    std::chrono::milliseconds documentTimeout() const;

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
    // Drops the open document; the engine stays running.
    bool close(QString *error = nullptr);
    // Ends the engine: asks it to quit, and kills it when it does not within a few seconds.
    void shutdown();

    bool isRunning();
    // The engine's process id, 0 when none runs.
    qint64 processId();
    bool hasOpenDocument();

    // The office profile used when no other engine holds it.
    static QString defaultProfileFolder();

private:
    bool ensureStarted(QString *error);
    std::optional<QJsonObject> request(QJsonObject message, std::chrono::milliseconds timeout, QString *error);
    void discardEngine();
    bool fail(const QString &text, QString *error);

    std::recursive_mutex m_mutex;
    QString m_programPath;
    std::chrono::milliseconds m_startupTimeout{std::chrono::seconds(60)};
    std::chrono::milliseconds m_documentTimeout{std::chrono::minutes(2)};
    std::unique_ptr<EngineProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QLockFile> m_profileLock;
    bool m_documentOpen = false;
    qint64 m_nextId = 1;
};

} // namespace engine
