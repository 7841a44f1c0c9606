/*
 * Resolves the paths jobs carry against a shared root folder and refuses any that would reach
 * outside it. checkedJoin() judges a path by its text alone; document() and book() then resolve
 * links on disk, and every check compares against the link-resolved root through inside(). book()
 * checks the nearest existing folder before making missing ones, and checks again afterwards.
 */
#include "base/queue/storageroot.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace queue {

// A relative folder is taken against the current directory. m_canonical stays empty while the
// folder does not exist, and then every inside() test fails.
StorageRoot::StorageRoot(const QString &folder)
    : m_folder(QDir::cleanPath(QDir::current().absoluteFilePath(folder)))
    , m_canonical(QFileInfo(m_folder).canonicalFilePath())
{}

QString StorageRoot::problem() const
{
    if (m_canonical.isEmpty() || !QFileInfo(m_canonical).isDir())
        return QStringLiteral("the storage root %1 is not there").arg(m_folder);
    // X_OK on a folder asks for search permission, which reaching anything below it needs. errno
    // is read straight after the failing call.
    if (::access(QFile::encodeName(m_canonical).constData(), X_OK) != 0)
        return QStringLiteral("the storage root %1 cannot be entered: %2")
            .arg(m_folder, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

bool StorageRoot::inside(const QString &canonical) const
{
    // The added slash keeps a sibling out: with the root /srv/root, /srv/root2/a is not inside,
    // while /srv/root/a is.
    return !m_canonical.isEmpty() && !canonical.isEmpty()
        && (canonical == m_canonical || canonical.startsWith(m_canonical + QLatin1Char('/')));
}

QString StorageRoot::checkedJoin(const QString &relative, QString *reason) const
{
    if (relative.isEmpty() || relative.contains(QChar(0))) {
        *reason = QStringLiteral("the path \"%1\" is empty or holds a NUL").arg(relative);
        return {};
    }
    if (relative.startsWith(QLatin1Char('/'))) {
        *reason = QStringLiteral("the path %1 is absolute: jobs name paths inside the storage root").arg(relative);
        return {};
    }
    // Empty parts are dropped, so "a//b.pdf" joins as root/a/b.pdf. A ".." is refused by its text
    // before anything on disk is looked at.
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.contains(QStringLiteral(".."))) {
        *reason = QStringLiteral("the path %1 leaves the storage root (\"..\")").arg(relative);
        return {};
    }
    if (parts.isEmpty()) {
        *reason = QStringLiteral("the path \"%1\" names no file").arg(relative);
        return {};
    }
    return m_canonical + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QString StorageRoot::document(const QString &relative, QString *reason) const
{
    const QString joined = checkedJoin(relative, reason);
    if (joined.isEmpty())
        return {};
    const QFileInfo info(joined);
    // A dangling link gets past this test. Its canonical path is empty, so inside() then refuses
    // it as a link out of the root.
    if (!info.exists() && !info.isSymLink()) {
        *reason = QStringLiteral("the document %1 is not in the storage root").arg(relative);
        return {};
    }
    const QString canonical = info.canonicalFilePath();
    if (!inside(canonical)) {
        *reason = QStringLiteral("the document %1 is a link out of the storage root").arg(relative);
        return {};
    }
    // The resolved path: a link changed after this check cannot lead the engine elsewhere.
    return canonical;
}

QString StorageRoot::book(const QString &relative, QString *reason) const
{
    const QString joined = checkedJoin(relative, reason);
    if (joined.isEmpty())
        return {};
    // The nearest folder on the way that exists must lie inside before anything is made
    // below it: mkpath would follow a link out of the root.
    QString existing = QFileInfo(joined).absolutePath();
    // joined begins with the root, so the walk up stops at the root at the latest.
    while (!QFileInfo::exists(existing) && existing.size() > m_canonical.size())
        existing = QFileInfo(existing).absolutePath();
    if (!inside(QFileInfo(existing).canonicalFilePath())) {
        *reason = QStringLiteral("the book %1 would leave the storage root through a link").arg(relative);
        return {};
    }
    const QString folder = QFileInfo(joined).absolutePath();
    if (!QDir().mkpath(folder)) {
        *reason = QStringLiteral("the book's folder %1 cannot be made").arg(folder);
        return {};
    }
    // Checked again after mkpath, on the folder as it now resolves.
    if (!inside(QFileInfo(folder).canonicalFilePath())) {
        *reason = QStringLiteral("the book %1 would leave the storage root through a link").arg(relative);
        return {};
    }
    const QFileInfo book(joined);
    // Writing the book through a link at its own name would put it wherever the link points.
    if (book.isSymLink()) {
        *reason = QStringLiteral("the book %1 is a link").arg(relative);
        return {};
    }
    return joined;
}

QString StorageRoot::relativePath(const QString &absolute, QString *reason) const
{
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    if (canonical.isEmpty()) {
        *reason = QStringLiteral("%1 does not exist").arg(absolute);
        return {};
    }
    if (!inside(canonical) || canonical == m_canonical) {
        *reason = QStringLiteral("%1 is not inside the storage root %2").arg(absolute, m_folder);
        return {};
    }
    // Drops the root and its slash: with the root /srv/root, /srv/root/a/b.pdf gives a/b.pdf. The
    // root itself is refused above, since it leaves no relative part.
    return canonical.mid(m_canonical.size() + 1);
}

} // namespace queue
