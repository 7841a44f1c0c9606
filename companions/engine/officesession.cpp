#include "officesession.h"

#include "officeprofile.h"

// The page count (getParts) is in LibreOfficeKit's unstable part.
#define LOK_USE_UNSTABLE_API
#include <LibreOfficeKit/LibreOfficeKit.hxx>

#include <QDir>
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
    return true;
}

bool OfficeSession::load(const QString &path, QString *error)
{
    closeDocument();
    const QByteArray url = fileUrl(path);
    lok::Document *document = m_office->documentLoad(url.constData(), nullptr);
    if (!document) {
        *error = takeError("LibreOffice could not load the document");
        return false;
    }
    m_document.reset(document);
    return true;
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
