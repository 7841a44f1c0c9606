#include "enginetestsupport.h"

#include "testworld.h"

#include <QFile>

#include <cerrno>
#include <csignal>

std::unique_ptr<engine::DocumentEngine> MakeTestEngine()
{
    TestWorld::process();
    auto documentEngine = std::make_unique<engine::DocumentEngine>();
    documentEngine->setProgramPath(QStringLiteral(ORVALIS_PROGRAM_DIR "/vellengine"));
    return documentEngine;
}

QString CorpusFile(const QString &relativePath)
{
    return QStringLiteral(ORVALIS_CORPUS_DIR "/") + relativePath;
}

bool ProcessAlive(qint64 pid)
{
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
        return false;
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}
