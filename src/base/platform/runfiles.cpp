#include "base/platform/runfiles.h"

#include "base/platform/processes.h"
#include "base/platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <unistd.h>

namespace platform::RunFiles {

namespace {

QMutex g_mutex;
QStringList g_paths;
QString g_record; // this process's record, fixed at its first note
qint64 g_recordPid = 0;

QString recordName(qint64 pid, quint64 startTime)
{
    return QStringLiteral("%1-%2").arg(pid).arg(startTime);
}

// One path a line, its bytes percent-encoded: any name, even one with a line break or
// bytes that are not UTF-8, reads back as it was.
QByteArray encodeRecord(const QStringList &paths)
{
    QByteArray text;
    for (const QString &path : paths)
        text += QFile::encodeName(path).toPercentEncoding() + '\n';
    return text;
}

QStringList decodeRecord(const QByteArray &text)
{
    QStringList paths;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty())
            paths << QFile::decodeName(QByteArray::fromPercentEncoding(line));
    }
    return paths;
}

// Rewrites the record whole (a new file renamed over the old one), or removes it when it
// names nothing. Called with the mutex held.
bool writeRecord()
{
    if (g_record.isEmpty())
        return false;
    if (g_paths.isEmpty())
        return QFile::remove(g_record) || !QFileInfo::exists(g_record);
    const QString next = g_record + QStringLiteral(".new");
    QFile file(next);
    const QByteArray text = encodeRecord(g_paths);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush()) {
        file.remove();
        return false;
    }
    file.close();
    return ::rename(QFile::encodeName(next).constData(), QFile::encodeName(g_record).constData()) == 0;
}

void removePath(const QString &path)
{
    // Only absolute paths are ever noted; anything else in a record was not written here.
    if (!QDir::isAbsolutePath(path))
        return;
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

QString recordFolder()
{
    const QString temp = UserFolders::temp();
    return temp.isEmpty() ? QString() : temp + QStringLiteral("/runs");
}

bool note(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QMutexLocker lock(&g_mutex);
    // A forked child keeps a record of its own, not its parent's.
    if (g_recordPid != ::getpid()) {
        g_paths.clear();
        g_record.clear();
        g_recordPid = ::getpid();
    }
    if (!g_paths.contains(absolute))
        g_paths << absolute;
    if (g_record.isEmpty()) {
        const QString folder = recordFolder();
        if (folder.isEmpty() || !UserFolders::makePrivatePath(folder))
            return false;
        g_record = folder + QLatin1Char('/') + recordName(::getpid(), ProcessStartTime(::getpid()));
    }
    return writeRecord();
}

void remove(const QString &path)
{
    removePath(QFileInfo(path).absoluteFilePath());
    forget(path);
}

void forget(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    if (g_paths.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        writeRecord();
}

void removeAll()
{
    QMutexLocker lock(&g_mutex);
    for (const QString &path : std::as_const(g_paths))
        removePath(path);
    g_paths.clear();
    writeRecord();
}

QStringList removeLeftovers()
{
    const QString folder = recordFolder();
    if (folder.isEmpty())
        return {};
    static const QRegularExpression name(QStringLiteral("^(\\d+)-(\\d+)(\\.new)?$"));
    QStringList removed;
    const QDir records(folder);
    for (const QString &entry : records.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        const quint64 startTime = match.captured(2).toULongLong();
        // A running process (this one included) still uses its files; a reused id is
        // another process, and the files are the ended one's. (A start time that could not
        // be read is taken as this id's.)
        const quint64 running = ProcessStartTime(pid);
        if (running != 0 && (running == startTime || startTime == 0))
            continue;
        QFile record(records.filePath(entry));
        if (record.open(QIODevice::ReadOnly)) {
            for (const QString &path : decodeRecord(record.readAll())) {
                if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
                    removePath(path);
                    removed << path;
                }
            }
            record.close();
        }
        record.remove();
    }
    return removed;
}

} // namespace platform::RunFiles
