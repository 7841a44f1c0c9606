/*
 * Runs a piece of test work in a forked child that has its own mount namespace. Inside it, a
 * folder is replaced by a tiny tmpfs or by a read-only bind of itself. The child sends what the
 * work answers back through a pipe, and the parent waits for it. If the namespace or the mount
 * cannot be set up, the child reports a skip instead of running the work.
 */
#include "fulldisk.h"

#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray InAMountNamespace(const QString &folder, const std::function<bool(const char *)> &mountFolder,
                             const std::function<QByteArray()> &work, bool *skipped)
{
    *skipped = false;
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The skip marker is sent unless unsharing, making mounts private and mounting the folder
        // all succeed.
        QByteArray report = "\x01skip";
        const QByteArray path = QFile::encodeName(folder);
        // Making "/" recursively private keeps the following mounts from spreading back into the
        // parent's namespace.
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && mountFolder(path.constData()))
            report = work();
        (void)!::write(channel[1], report.constData(), size_t(report.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[512];
    // Reading goes on until end of file, which comes once the child has written its report and
    // exited.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    if (report == "\x01skip") {
        *skipped = true;
        return {};
    }
    return report;
}

} // namespace

QByteArray OnASmallDisk(const QString &folder, const std::function<QByteArray()> &work, bool *skipped)
{
    return InAMountNamespace(
        folder, [](const char *path) { return ::mount("tmpfs", path, "tmpfs", 0, "size=16k") == 0; }, work, skipped);
}

QByteArray OnAReadOnlyFolder(const QString &folder, const std::function<QByteArray()> &work, bool *skipped)
{
    return InAMountNamespace(
        folder,
        [](const char *path) {
            // A bind mount cannot be made read-only in the same call, so the folder is first bound
            // over itself and then remounted read-only.
            return ::mount(path, path, nullptr, MS_BIND, nullptr) == 0
                && ::mount(nullptr, path, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        },
        work, skipped);
}

void FillDisk(const QString &folder)
{
    // Writes 4096-byte blocks and then single bytes until write stops accepting data, which uses
    // up every block the small tmpfs has left.
    const int filler = ::open(QFile::encodeName(folder + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
    const QByteArray block(4096, 'x');
    while (::write(filler, block.constData(), block.size()) > 0) {
    }
    // The last block may have gone in part.
    while (::write(filler, "x", 1) > 0) {
    }
    ::close(filler);
}
