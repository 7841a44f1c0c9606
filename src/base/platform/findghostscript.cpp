/*
 * Finds the Ghostscript "gs" executables in PATH and a few fixed folders, then picks one.
 * DiscoverGhostscript walks the folders that candidateFolders lists and drops duplicates by
 * canonical path. It asks each new executable for its version through a VersionCache, which keeps
 * learned versions in the user's runtime folder between runs. PickGhostscriptFolder orders the
 * results by version text and returns the first folder still holding an executable "gs".
 */
#include "base/platform/findghostscript.h"

#include "base/platform/atomicfile.h"
#include "base/platform/runprogram.h"
#include "base/platform/userfolders.h"
#include "base/util/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace platform {

namespace {

constexpr auto VersionQueryTimeout = std::chrono::seconds(10);

// This order is the discovery order that breaks ties between equal versions: PATH as listed, then
// /usr/bin, /usr/local/bin and each /opt subfolder's bin by name. The caller filters out
// duplicates and missing folders.
QStringList candidateFolders()
{
    QStringList folders = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QStringLiteral("/usr/bin") << QStringLiteral("/usr/local/bin");
    const QDir opt(QStringLiteral("/opt"));
    for (const QString &entry : opt.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        folders << opt.filePath(entry) + QStringLiteral("/bin");
    return folders;
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// What "gs --version" answered, per executable as it is on disk (its path, size and time),
// remembered in the user's runtime folder: asking costs a start of Ghostscript, and every
// command line asks. A replaced executable is asked again.
class VersionCache {
public:
    // Lines read as "key<TAB>version". A line that does not split into exactly two fields, such as
    // the empty piece after the last newline, is skipped, and a missing file leaves the cache
    // empty.
    VersionCache() : m_path(UserFolders::runtime() + QStringLiteral("/orvalis-gs-versions"))
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 2)
                m_versions.insert(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]));
        }
    }

    // The key "<canonical path>|<size>|<modification time in ms>" changes when the executable is
    // rebuilt or replaced, so its old entry simply stops matching.
    static QString keyOf(const QString &canonical)
    {
        const QFileInfo info(canonical);
        return canonical + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
            + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    QString find(const QString &key) const { return m_versions.value(key); }
    // Tabs and newlines delimit the file, so a key holding either, or a version holding a newline,
    // is not remembered at all.
    void remember(const QString &key, const QString &version)
    {
        if (key.contains(QLatin1Char('\n')) || key.contains(QLatin1Char('\t')) || version.contains(QLatin1Char('\n')))
            return;
        m_versions.insert(key, version);
        m_changed = true;
    }
    ~VersionCache()
    {
        // With no runtime folder, m_path would name a file in the root folder, so nothing is
        // written then. Otherwise the whole table is rewritten, but only when something new was
        // learned.
        if (!m_changed || UserFolders::runtime().isEmpty())
            return;
        QByteArray text;
        for (auto it = m_versions.cbegin(); it != m_versions.cend(); ++it)
            text += it.key().toUtf8() + '\t' + it.value().toUtf8() + '\n';
        writeFileAtomically(m_path, text);
    }

private:
    QString m_path;
    QHash<QString, QString> m_versions;
    bool m_changed = false;
};

} // namespace

QList<GhostscriptInstallation> DiscoverGhostscript()
{
    QList<GhostscriptInstallation> found;
    QSet<QString> seen;
    VersionCache cache;
    for (const QString &candidate : candidateFolders()) {
        const QFileInfo folderInfo(candidate);
        if (!folderInfo.isAbsolute() || !folderInfo.isDir())
            continue; // a relative PATH entry would depend on the current folder
        const QString folder = util::IncludeTrailingBackslash(QDir::cleanPath(candidate));
        const QString gs = folder + QStringLiteral("gs");
        if (!isExecutableFile(gs))
            continue;
        // Resolving links lets a gs reached through two PATH folders, or linked from another
        // folder, count once, under the folder where it was first met.
        const QString canonical = QFileInfo(gs).canonicalFilePath();
        if (seen.contains(canonical))
            continue;
        seen.insert(canonical);

        const QString key = VersionCache::keyOf(canonical);
        const QString known = cache.find(key);
        if (!known.isEmpty()) {
            found.append({known, folder});
            continue;
        }
        RunOptions options;
        options.timeout = VersionQueryTimeout;
        options.captureOutput = true;
        const RunResult run = RunProgram(gs, {QStringLiteral("--version")}, options);
        const QString version = QString::fromUtf8(run.output).trimmed();
        // A timeout, a non-zero exit or an empty answer leaves the executable out and uncached, so
        // the next run asks it again.
        if (run.status != RunResult::Status::Finished || run.exitCode != 0 || version.isEmpty())
            continue;
        found.append({version, folder});
        cache.remember(key, version);
    }
    return found;
}

QString PickGhostscriptFolder(QList<GhostscriptInstallation> installations)
{
    // Of two installations reporting the same version, the one found first (earlier on
    // PATH) is visited first.
    std::reverse(installations.begin(), installations.end());
    // Example: found [A 9.10, B 10.0, C 9.10] reverses to [C, B, A]. The stable text sort gives
    // [B, C, A], because "1" sorts before "9". Walking from the end tries A, C, B, so A, found
    // first, wins the tie.
    std::stable_sort(installations.begin(), installations.end(),
                     [](const GhostscriptInstallation &a, const GhostscriptInstallation &b) {
                         return a.version < b.version;
                     });
    for (auto it = installations.crbegin(); it != installations.crend(); ++it) {
        const QString folder = util::IncludeTrailingBackslash(it->folder);
        if (!folder.isEmpty() && isExecutableFile(folder + QStringLiteral("gs")))
            return folder;
    }
    return {};
}

QString FindGhostscript()
{
    return PickGhostscriptFolder(DiscoverGhostscript());
}

} // namespace platform
