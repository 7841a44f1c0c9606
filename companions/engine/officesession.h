#pragma once

#include <QString>

#include <memory>

namespace lok {
class Office;
class Document;
}

// LibreOffice running inside this process through LibreOfficeKit, with at most one
// document loaded at a time.
class OfficeSession {
public:
    OfficeSession();
    OfficeSession(const OfficeSession &) = delete;
    OfficeSession &operator=(const OfficeSession &) = delete;
    ~OfficeSession();

    // The LibreOffice program folder: the hint when it holds the office library, else the
    // folder of the soffice found on PATH, else the usual install places. Empty when none.
    static QString findInstallPath(const QString &hint = {});

    // Starts LibreOffice with its user profile in profileFolder (created when missing).
    bool start(const QString &installPath, const QString &profileFolder, QString *error);

    // Loads a document, closing the one loaded before. A document that asks for a password
    // is not opened (one that asks only for a password to edit it opens read-only).
    bool load(const QString &path, QString *error);
    bool hasDocument() const { return m_document != nullptr; }
    // Stores the loaded document with one of LibreOffice's format names ("pdf", "fodt") and
    // that filter's options (for PDF, its export options as JSON); empty options: defaults.
    bool saveAs(const QString &path, const char *format, QString *error, const QByteArray &filterOptions = {});
    // Whether the loaded document holds tracked changes (insertions, deletions, moves,
    // changed attributes).
    bool hasTrackedChanges();
    // The pages of the loaded document as its layout has them; 0 without a document.
    int pageCount();
    void closeDocument();

    QString versionInfo();

private:
    static void takeCallback(int type, const char *payload, void *data);
    QString loadFailure(const QString &path);
    QString takeError(const QString &fallback);

    std::unique_ptr<lok::Office> m_office;
    std::unique_ptr<lok::Document> m_document;
    QString m_installPath;
    QByteArray m_loadingUrl;
    bool m_passwordAsked = false;
    QString m_loadError; // what LibreOffice reported while loading
};
