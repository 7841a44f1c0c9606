/*
 * Polls the size a listing reports for a file until two reads one settling delay apart agree,
 * sleeping through a replaceable function.
 */
#include "base/hotdir/stablesize.h"

#include <QFileInfo>
#include <QThread>

qint64 ListedFileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

bool WaitForStableSize(const QString &path, const StableSizeWait &wait)
{
    auto sleep = wait.sleep ? wait.sleep : [](std::chrono::milliseconds d) {
        QThread::msleep(static_cast<unsigned long>(d.count()));
    };
    qint64 before = ListedFileSize(path);
    // A missing file also reads as 0, so it returns true at once.
    if (before == 0)
        return true;
    std::chrono::milliseconds waited{0};
    for (;;) {
        sleep(wait.settlingDelay);
        waited += wait.settlingDelay;
        const qint64 now = ListedFileSize(path);
        if (now == before)
            return true;
        // Example: with a delay of 1 s and a limit of 3 s, the size is read at 1, 2 and 3 s; if
        // the third read still differs, the answer is false.
        if (waited >= wait.limit)
            return false;
        before = now;
    }
}
