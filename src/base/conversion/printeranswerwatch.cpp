#include "base/conversion/printeranswerwatch.h"

#include "base/workfolder/exchangefiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <system_error>
#include <thread>
#include <cstring>
#include <strings.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

PrinterAnswerWatch::PrinterAnswerWatch(const QString &workFolder, qint64 printerSide)
{
    if (printerSide > 0) {
        // A process handle that cannot be mistaken for a later process of the same number.
        m_printerSideFd = int(::syscall(SYS_pidfd_open, pid_t(printerSide), 0));
        if (m_printerSideFd < 0 && errno == ESRCH)
            m_printerSideEnded = true;
    }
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
    if (m_fd >= 0) {
        // Closing a watch waits for the kernel's grace period, 10 to 20 ms; the conversion's
        // next step need not wait for it.
        try {
            std::thread([fd = m_fd] { ::close(fd); }).detach();
        } catch (const std::system_error &) {
            ::close(m_fd);
        }
    }
    if (m_printerSideFd >= 0)
        ::close(m_printerSideFd);
}

bool PrinterAnswerWatch::waitForAnswer(std::chrono::milliseconds limit)
{
    if (m_fd < 0 && m_printerSideFd < 0) {
        QThread::msleep(static_cast<unsigned long>(limit.count()));
        return false;
    }
    const QDeadlineTimer deadline(limit);
    for (;;) {
        // A negative descriptor is left out of the poll.
        pollfd watches[2] = {{m_fd, POLLIN, 0}, {m_printerSideFd, POLLIN, 0}};
        const int ready = ::poll(watches, 2, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        if (watches[1].revents != 0) {
            // Its end is told once; later waits watch the folder alone.
            ::close(m_printerSideFd);
            m_printerSideFd = -1;
            m_printerSideEnded = true;
            return true;
        }
        if (watches[0].revents == 0)
            continue;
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
