#include "officesession.h"

#include "documentkind.h"
#include "officeprofile.h"

// The page count (getParts) is in LibreOfficeKit's unstable part.
#define LOK_USE_UNSTABLE_API
#include <LibreOfficeKit/LibreOfficeKit.hxx>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cstdlib>
#include <malloc.h>

namespace {

bool holdsOfficeLibrary(const QString &folder)
{
    return !folder.isEmpty()
        && (QFileInfo::exists(folder + "/libsofficeapp.so") || QFileInfo::exists(folder + "/libmergedlo.so"));
}

QByteArray fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
}

// LibreOfficeKit's own words for any failed load; they say nothing a user can act on.
constexpr char kEmptyReference[] = "loadComponentFromURL returned an empty reference";

// Writer builds a comment's window from this definition when it lays out the document; an
// installation without Writer's window definitions (a "nogui" package) cannot load a
// document with a comment at all.
constexpr char kCommentWindowDefinition[] = "../share/config/soffice.cfg/modules/swriter/ui/annotation.ui";

} // namespace

OfficeSession::OfficeSession() = default;

OfficeSession::~OfficeSession()
{
    closeDocument();
}

QString OfficeSession::findInstallPath(const QString &hint)
{
    if (holdsOfficeLibrary(hint))
        return QDir::cleanPath(hint);
    // soffice on PATH is usually a symlink or wrapper in /usr/bin; its real folder is the one.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (!soffice.isEmpty()) {
        const QString folder = QFileInfo(QFileInfo(soffice).canonicalFilePath()).absolutePath();
        if (holdsOfficeLibrary(folder))
            return folder;
    }
    QStringList candidates{"/usr/lib/libreoffice/program", "/usr/lib64/libreoffice/program",
                           "/usr/local/lib/libreoffice/program"};
    const QStringList optEntries = QDir("/opt").entryList({"libreoffice*"}, QDir::Dirs, QDir::Name | QDir::Reversed);
    for (const QString &entry : optEntries)
        candidates << "/opt/" + entry + "/program";
    for (const QString &candidate : candidates) {
        if (holdsOfficeLibrary(candidate))
            return candidate;
    }
    return {};
}

bool OfficeSession::start(const QString &installPath, const QString &profileFolder, QString *error)
{
    if (!QDir().mkpath(profileFolder)) {
        *error = "The office profile folder cannot be made: " + profileFolder;
        return false;
    }
    if (!LockDownOfficeProfile(profileFolder, error))
        return false;
    // Headless rendering; LibreOfficeKit asks for it too, this also covers helpers it loads.
    ::setenv("SAL_USE_VCLPLUGIN", "svp", 1);
    const QByteArray install = QFile::encodeName(installPath);
    const QByteArray profile = fileUrl(profileFolder);
    lok::Office *office = lok::lok_cpp_init(install.constData(), profile.constData());
    if (!office) {
        *error = "LibreOffice could not be started from " + installPath;
        return false;
    }
    m_office.reset(office);
    m_installPath = installPath;
    // Without these a protected document fails to load with no word of why.
    m_office->setOptionalFeatures(LOK_FEATURE_DOCUMENT_PASSWORD | LOK_FEATURE_DOCUMENT_PASSWORD_TO_MODIFY);
    m_office->registerCallback(&OfficeSession::takeCallback, this);
    return true;
}

void OfficeSession::takeCallback(int type, const char *payload, void *data)
{
    auto *session = static_cast<OfficeSession *>(data);
    switch (type) {
    case LOK_CALLBACK_DOCUMENT_PASSWORD:
        // No password is known: loading ends.
        session->m_passwordAsked = true;
        // The answer is keyed by the URL the load was given; the request itself names the
        // document in a filter's own way (the binary Word filter gives the bare file name).
        session->m_office->setDocumentPassword(session->m_loadingUrl.constData(), nullptr);
        break;
    case LOK_CALLBACK_DOCUMENT_PASSWORD_TO_MODIFY:
        // Printing needs no editing: the document opens read-only.
        session->m_office->setDocumentPassword(session->m_loadingUrl.constData(), nullptr);
        break;
    case LOK_CALLBACK_ERROR: {
        const QJsonObject error = QJsonDocument::fromJson(QByteArray(payload)).object();
        if (error.value("classification").toString() == "error")
            session->m_loadError = error.value("message").toString().trimmed();
        break;
    }
    default:
        break;
    }
}

bool OfficeSession::load(const QString &path, QString *error)
{
    closeDocument();
    m_passwordAsked = false;
    m_loadError.clear();
    m_loadingUrl = fileUrl(path);
    lok::Document *document = m_office->documentLoad(m_loadingUrl.constData(), nullptr);
    if (!document) {
        *error = loadFailure(path);
        return false;
    }
    m_document.reset(document);
    return true;
}

QString OfficeSession::loadFailure(const QString &path)
{
    const QString reported = takeError({});
    // LibreOffice asks for the password of Word's binary documents; of an encrypted OOXML
    // package it only says that loading failed.
    QFile file(path);
    if (m_passwordAsked || (file.open(QIODevice::ReadOnly) && IsEncryptedOfficePackage(file.readAll())))
        return "The document is protected by a password";
    if (!QFileInfo::exists(QDir(m_installPath).filePath(kCommentWindowDefinition)))
        return "LibreOffice's Writer is installed without its window definitions, which documents with comments "
               "need (install the package libreoffice-writer instead of libreoffice-writer-nogui)";
    if (!m_loadError.isEmpty())
        return "LibreOffice could not read the document: " + m_loadError;
    if (!reported.isEmpty() && reported != QLatin1String(kEmptyReference))
        return reported;
    return QString("LibreOffice could not read the document %1: it is damaged, or not a document of the kind its "
                   "name says")
        .arg(QFileInfo(path).fileName());
}

bool OfficeSession::hasTrackedChanges()
{
    if (!m_document)
        return false;
    char *values = m_document->getCommandValues(".uno:AcceptTrackedChanges");
    if (!values)
        return false;
    const QJsonObject changes = QJsonDocument::fromJson(QByteArray(values)).object();
    std::free(values);
    return !changes.value("redlines").toArray().isEmpty();
}

bool OfficeSession::saveAs(const QString &path, const char *format, QString *error, const QByteArray &filterOptions)
{
    if (!m_document) {
        *error = "No document is open";
        return false;
    }
    const QByteArray url = fileUrl(path);
    if (!m_document->saveAs(url.constData(), format, filterOptions.isEmpty() ? nullptr : filterOptions.constData())) {
        *error = takeError("LibreOffice could not store the document");
        return false;
    }
    return true;
}

int OfficeSession::pageCount()
{
    return m_document ? m_document->getParts() : 0;
}

void OfficeSession::closeDocument()
{
    if (!m_document)
        return;
    m_document.reset();
    // What a large document took goes back to the system, so that the engine's memory limit
    // counts the next document and not the free memory the last one left behind.
    ::malloc_trim(0);
}

QString OfficeSession::versionInfo()
{
    if (!m_office)
        return {};
    char *info = m_office->getVersionInfo();
    if (!info)
        return {};
    const QString text = QString::fromUtf8(info);
    std::free(info);
    return text;
}

QString OfficeSession::takeError(const QString &fallback)
{
    char *raw = m_office->getError();
    QString text = raw ? QString::fromUtf8(raw).trimmed() : QString();
    if (raw)
        m_office->freeError(raw);
    return text.isEmpty() ? fallback : text;
}
