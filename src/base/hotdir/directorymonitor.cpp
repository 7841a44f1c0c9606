#include "base/hotdir/directorymonitor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files count once they are complete: closed after writing, or moved in whole.
constexpr uint32_t WatchMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE;

QString SystemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString JoinRelative(const QString &prefix, const QString &name)
{
    return prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
}

} // namespace

// The monitor's second thread: waits on the inotify descriptor and on the monitor's own
// wake-up descriptor, and hands every record to the monitor's thread.
class TWaitThread : public QThread {
public:
    TWaitThread(DirectoryMonitor *monitor, int inotify, const QString &root, bool subtree)
        : m_monitor(monitor)
        , m_inotify(inotify)
        , m_root(root)
        , m_subtree(subtree)
    {
    }

    // Given before the thread runs: the monitor forgets its descriptors at once when it stops.
    void setWakeUp(int wakeUp) { m_wakeUp = wakeUp; }

    // Adds the watch for a folder (relative to the root); false with errno set on failure.
    bool watch(const QString &relative, bool isRoot)
    {
        const QString path = relative.isEmpty() ? m_root : m_root + QLatin1Char('/') + relative;
        uint32_t mask = WatchMask;
        if (!isRoot)
            mask |= IN_ONLYDIR | IN_DONT_FOLLOW;
        const int wd = inotify_add_watch(m_inotify, QFile::encodeName(path).constData(), mask);
        if (wd < 0)
            return false;
        m_watches.insert(wd, relative);
        return true;
    }

    // Watches every folder below a watched one (symbolic links are not followed). Answers
    // the files found there, relative to the root, for folders that arrived whole.
    QStringList watchBelow(const QString &relative)
    {
        QStringList files;
        const QString base = relative.isEmpty() ? m_root : m_root + QLatin1Char('/') + relative;
        QDirIterator it(base, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        const QDir root(m_root);
        while (it.hasNext()) {
            it.next();
            const QString rel = root.relativeFilePath(it.filePath());
            if (it.fileInfo().isDir())
                watch(rel, false);
            else
                files << rel;
        }
        return files;
    }

protected:
    void run() override
    {
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_wakeUp, POLLIN, 0}};
        for (;;) {
            fds[0].revents = fds[1].revents = 0;
            const int ready = ::poll(fds, 2, -1);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Changes that happened before the stop are still handed over.
            if (fds[0].revents & POLLIN) {
                const ssize_t length = ::read(m_inotify, buffer.data(), buffer.size());
                if (length > 0)
                    handle(buffer.constData(), length);
            }
            if (fds[1].revents)
                return;
        }
    }

private:
    void send(int action, const QString &name)
    {
        DirectoryMonitor *monitor = m_monitor;
        QMetaObject::invokeMethod(
            monitor, [monitor, action, name] { monitor->dispatch(action, name); }, Qt::BlockingQueuedConnection);
    }

    // Files created here, by inode, until their close is seen.
    void rememberCreated(const QString &relative)
    {
        struct stat info {};
        if (::stat(QFile::encodeName(m_root + QLatin1Char('/') + relative).constData(), &info) != 0)
            return;
        if (m_createdByInode.size() > 10000)
            m_createdByInode.clear();
        m_createdByInode.insert(quint64(info.st_ino), relative);
    }

    void forgetCreated(const QString &relative)
    {
        struct stat info {};
        if (::stat(QFile::encodeName(m_root + QLatin1Char('/') + relative).constData(), &info) == 0)
            m_createdByInode.remove(quint64(info.st_ino));
    }

    void forgetBelow(const QString &relative)
    {
        const QString prefix = relative + QLatin1Char('/');
        for (auto it = m_watches.begin(); it != m_watches.end();) {
            if (it.value() == relative || it.value().startsWith(prefix)) {
                inotify_rm_watch(m_inotify, it.key());
                it = m_watches.erase(it);
            } else {
                ++it;
            }
        }
    }

    void handle(const char *data, ssize_t length)
    {
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(data + offset);
            offset += ssize_t(sizeof(inotify_event)) + event->len;

            if (event->mask & IN_Q_OVERFLOW) {
                if (m_subtree)
                    watchBelow(QString());
                send(DirectoryOverflow, QString());
                continue;
            }
            if (event->mask & IN_IGNORED) {
                m_watches.remove(event->wd);
                continue;
            }
            const auto folder = m_watches.constFind(event->wd);
            if (folder == m_watches.constEnd() || event->len == 0)
                continue;
            const QString name = JoinRelative(folder.value(), QFile::decodeName(event->name));
            const bool isDir = event->mask & IN_ISDIR;

            if (event->mask & IN_CLOSE_WRITE) {
                const QString leaf = QFile::decodeName(event->name);
                if (leaf.startsWith(QLatin1Char('#'))) {
                    // A file written unnamed (O_TMPFILE) and linked in under its name: its
                    // close carries the inode instead of the name it got.
                    bool ok = false;
                    const quint64 inode = leaf.mid(1).toULongLong(&ok);
                    const QString linked = ok ? m_createdByInode.take(inode) : QString();
                    if (!linked.isEmpty())
                        send(DirectoryAdded, linked);
                    continue;
                }
                forgetCreated(name);
                send(DirectoryAdded, name);
            } else if (event->mask & IN_CREATE) {
                // A new file is reported when it is closed; a new folder at once.
                if (!isDir) {
                    rememberCreated(name);
                    continue;
                }
                QStringList inside;
                if (m_subtree) {
                    watch(name, false);
                    inside = watchBelow(name);
                }
                send(DirectoryAdded, name);
                // Whatever was written there before its watch existed.
                for (const QString &file : std::as_const(inside))
                    send(DirectoryAdded, file);
            } else if (event->mask & IN_DELETE) {
                send(DirectoryRemoved, name);
            } else if (event->mask & IN_MOVED_FROM) {
                if (isDir && m_subtree)
                    forgetBelow(name);
                send(DirectoryRenamedOld, name);
            } else if (event->mask & IN_MOVED_TO) {
                QStringList inside;
                if (isDir && m_subtree) {
                    watch(name, false);
                    inside = watchBelow(name);
                }
                send(DirectoryRenamedNew, name);
                for (const QString &file : std::as_const(inside))
                    send(DirectoryRenamedNew, file);
            }
        }
    }

    DirectoryMonitor *m_monitor;
    int m_inotify;
    int m_wakeUp = -1;
    QString m_root;
    bool m_subtree;
    QHash<int, QString> m_watches; // watch descriptor -> folder relative to the root
    QHash<quint64, QString> m_createdByInode;
};

DirectoryMonitor::DirectoryMonitor(QObject *parent)
    : QObject(parent)
{
}

DirectoryMonitor::~DirectoryMonitor()
{
    Stop();
}

bool DirectoryMonitor::isRunning() const
{
    return m_waitThread != nullptr;
}

void DirectoryMonitor::Start()
{
    Stop();
    directory = directory.trimmed();
    QString root = directory;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);

    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        throw DirectoryMonitorError(SystemMessage(errno));
    auto fail = [this](const QString &text) {
        ::close(m_inotify);
        m_inotify = -1;
        if (m_wakeUp >= 0)
            ::close(m_wakeUp);
        m_wakeUp = -1;
        throw DirectoryMonitorError(text);
    };

    auto *thread = new TWaitThread(this, m_inotify, root, includeSubdirectories);
    if (root.isEmpty() || !thread->watch(QString(), true)) {
        const int error = root.isEmpty() ? ENOENT : errno;
        delete thread;
        fail(SystemMessage(error));
    }
    if (!QFileInfo(root).isDir()) {
        delete thread;
        fail(QStringLiteral("Please input split directory firstly"));
    }
    m_wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeUp < 0) {
        const int error = errno;
        delete thread;
        fail(SystemMessage(error));
    }
    if (includeSubdirectories)
        thread->watchBelow(QString());
    thread->setWakeUp(m_wakeUp);
    m_waitThread = thread;
    m_waitThread->start();
}

namespace {

// Waits for the wait thread while handling the records it may still hand over, then
// closes its descriptors.
void FinishWaitThread(QThread *thread, int inotify, int wakeUp)
{
    while (!thread->wait(QDeadlineTimer(10)))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    delete thread;
    ::close(inotify);
    ::close(wakeUp);
}

} // namespace

void DirectoryMonitor::Stop()
{
    if (!m_waitThread)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeUp, &one, sizeof one);
    QThread *thread = m_waitThread;
    const int inotify = m_inotify;
    const int wakeUp = m_wakeUp;
    m_waitThread = nullptr;
    m_inotify = m_wakeUp = -1;
    if (m_dispatching > 0) {
        // Stopped from a record's handler: the wait thread waits for that handler to
        // return, so it is finished afterwards.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [thread, inotify, wakeUp] { FinishWaitThread(thread, inotify, wakeUp); },
            Qt::QueuedConnection);
        return;
    }
    FinishWaitThread(thread, inotify, wakeUp);
}

void DirectoryMonitor::dispatch(int action, const QString &fileName)
{
    // Records still in flight while Stop waits are delivered too: nothing that arrived
    // before the stop is lost.
    ++m_dispatching;
    Q_EMIT DirChange(action, fileName);
    --m_dispatching;
}
