#include "base/conversion/printeranswerwatch.h"

#include "base/workfolder/exchangefiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

PrinterAnswerWatch::PrinterAnswerWatch(const QString &workFolder)
{
    if (workFolder.isEmpty())
        return;
    m_fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_fd >= 0
        && ::inotify_add_watch(m_fd, QFile::encodeName(workFolder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR)
            < 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

PrinterAnswerWatch::~PrinterAnswerWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PrinterAnswerWatch::waitForAnswer(std::chrono::milliseconds limit)
{
    if (m_fd < 0) {
        QThread::msleep(static_cast<unsigned long>(limit.count()));
        return false;
    }
    const QDeadlineTimer deadline(limit);
    for (;;) {
        pollfd watch{m_fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        alignas(inotify_event) char buffer[4096];
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            continue;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            if (event->len > 0 && ::strcasecmp(event->name, ProcessResultFileName) == 0)
                return true;
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
        if (deadline.hasExpired())
            return false;
    }
}
