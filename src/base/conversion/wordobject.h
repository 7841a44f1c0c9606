#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

// The document engine session of one conversion, in the shape the conversion drives it:
// create, open a document, print it to the virtual printer, free. The engine process
// itself (LibreOffice) stays warm between documents; freeing closes the document only.

class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString &message, bool documentRefused = false)
        : std::runtime_error(message.toStdString())
        , m_documentRefused(documentRefused)
    {}
    QString text() const { return QString::fromStdString(what()); }
    // The engine refused the document for a reason of its own (DocumentEngine::documentRefused).
    bool documentRefused() const { return m_documentRefused; }

private:
    bool m_documentRefused;
};

class TWordObject {
public:
    // Takes the turn with the engine, which is started when none runs; throws EngineError
    // when it cannot be started or reached.
    TWordObject();
    // Closes the open document, if any, and ends the turn; errors are swallowed.
    ~TWordObject();

    // The engine never shows a window; kept so the session reads as the conversion drives it.
    void SetVisible(bool visible);
    // Loads a private copy of the document; throws EngineError with the engine's text.
    void OpenDocument(const QString &path);
    // Renders the open document and hands it to the virtual printer as a print job for
    // the work folder. pageType 0..2 and item 0..6 pass as given; other values fall back
    // to all pages and the document's content. The range applies only with useRange.
    // The engine renders the selected pages only; the job names the document.
    // Throws EngineError when the document cannot be rendered, the work folder cannot take
    // the job (a full disk) or the printer not reached.
    void PrintDocument(int pageType, int item, int fromPage, int toPage, bool useRange, const QString &workFolder);
    // The process of the printer side the last print started, 0 before any.
    qint64 PrinterSideProcess() const { return m_printerSide; }
    // Drops the open document; throws EngineError when the engine fails.
    void CloseDocument();

private:
    bool m_documentOpen = false;
    QString m_documentPath;
    QString m_jobPdf;
    qint64 m_printerSide = 0;
};

// The one engine session of the process, or none. Only one conversion runs at a time.
extern std::unique_ptr<TWordObject> WordObject;

// Logs "WordObject Create OK", or "WordObject Create Faild :" with the reason when the engine
// cannot be started (WordObject is then none); false with the reason then.
bool CreateWordObject(QString *reason = nullptr);
// Why a document did not open: the engine did not start, the engine refused the document for
// a reason of the document's own, or the engine failed with it.
enum class OpenFailure { None, EngineNotStarted, DocumentRefused, EngineFailed };
// Creates the session and opens the document. False with the reason and its kind when either fails.
bool OpenWordDocument(const QString &path, QString *reason = nullptr, OpenFailure *failure = nullptr);
void FreeWordObject();
