#include "platform/findghostscript.h"

#include "platform/process.h"
#include "util/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace platform {

namespace {

constexpr auto VersionQueryTimeout = std::chrono::seconds(10);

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

} // namespace

QList<GhostscriptInstallation> DiscoverGhostscript()
{
    QList<GhostscriptInstallation> found;
    QSet<QString> seen;
    for (const QString &candidate : candidateFolders()) {
        const QFileInfo folderInfo(candidate);
        if (!folderInfo.isAbsolute() || !folderInfo.isDir())
            continue; // a relative PATH entry would depend on the current folder
        const QString folder = util::IncludeTrailingBackslash(QDir::cleanPath(candidate));
        const QString gs = folder + QStringLiteral("gs");
        if (!isExecutableFile(gs))
            continue;
        const QString canonical = QFileInfo(gs).canonicalFilePath();
        if (seen.contains(canonical))
            continue;
        seen.insert(canonical);

        RunOptions options;
        options.timeout = VersionQueryTimeout;
        options.captureOutput = true;
        const RunResult run = RunProgram(gs, {QStringLiteral("--version")}, options);
        const QString version = QString::fromUtf8(run.output).trimmed();
        if (run.status != RunResult::Status::Finished || run.exitCode != 0 || version.isEmpty())
            continue;
        found.append({version, folder});
    }
    return found;
}

QString PickGhostscriptFolder(QList<GhostscriptInstallation> installations)
{
    // Of two installations reporting the same version, the one found first (earlier on
    // PATH) is visited first.
    std::reverse(installations.begin(), installations.end());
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
