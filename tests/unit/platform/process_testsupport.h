#pragma once

// Small helpers shared by the process tests: real helper programs in a private folder
// and bounded waits for processes to go away.

#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>

namespace ProcessTestSupport {

// A fresh folder under the redirected temporary folder.
inline QString freshFolder(const QString &name)
{
    const QString path = TestEnvironment::root() + "/tmp/" + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// Writes an executable shell script.
inline QString writeScript(const QString &path, const QByteArray &body)
{
    TestEnvironment::writeFile(path, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A copy of a system program under another name, so its processes carry that name.
inline QString copyProgram(const QString &source, const QString &folder, const QString &name)
{
    const QString target = folder + "/" + name;
    QFile::remove(target);
    QFile::copy(source, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return target;
}

// Alive means running: a zombie (ended, not yet collected by its parent) counts as gone.
inline bool isAlive(qint64 pid)
{
    QFile stat("/proc/" + QString::number(pid) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size())
        return false;
    const char state = text.at(close + 2);
    return state != 'Z' && state != 'X';
}

// Polls until the condition holds or the limit runs out; answers the condition.
inline bool waitUntil(const std::function<bool()> &condition, int limitMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Reads a process id that a helper script wrote into a file, waiting for it to appear.
inline qint64 waitForPidFile(const QString &path)
{
    qint64 pid = 0;
    waitUntil([&] {
        pid = TestEnvironment::readFile(path).trimmed().toLongLong();
        return pid > 0;
    });
    return pid;
}

} // namespace ProcessTestSupport
