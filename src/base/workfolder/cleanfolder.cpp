#include "base/workfolder/cleanfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the window responsive while a large folder is emptied on the user-interface thread.
void pumpEventsNowAndThen(int &counter)
{
    if (++counter % 128 != 0)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

// Works on an open folder descriptor, so a folder swapped for a link meanwhile is never
// entered: every step opens relative to its parent with O_NOFOLLOW.
int cleanFolderAt(int folderFd, int &pumpCounter)
{
    DIR *dir = ::fdopendir(folderFd);
    if (!dir) {
        ::close(folderFd);
        return 0;
    }
    int deleted = 0;
    while (dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const int childFd = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0)
                deleted += cleanFolderAt(childFd, pumpCounter);
        } else if (::unlinkat(::dirfd(dir), name, 0) == 0) {
            ++deleted;
        }
        pumpEventsNowAndThen(pumpCounter);
    }
    ::closedir(dir);
    return deleted;
}

} // namespace

int CleanFolder(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int pumpCounter = 0;
    return cleanFolderAt(fd, pumpCounter);
}
