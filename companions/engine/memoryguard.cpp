#include "memoryguard.h"

#include "enginechannel.h"
#include "limitsetting.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace MemoryGuard {

namespace {

// A 1,700-page document takes LibreOffice about 500 MiB; four times that is left for it.
constexpr qint64 kLargestDefault = 2048 * kMiB;
constexpr auto kWatchInterval = std::chrono::milliseconds(50);
// What the engine's exit status says when it ended over its limit.
constexpr int kExitOverLimit = 9;

std::atomic<qint64> g_limit{0};
// The answer to send should the limit be reached, made while memory was there to make it.
std::timed_mutex g_mutex;
EngineChannel *g_channel = nullptr;
QByteArray g_answer;
QByteArray g_reason;

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// Answers the request being worked on and ends the engine; called by the watch or by a
// failed allocation, so it allocates nothing.
[[noreturn]] void endOverLimit()
{
    if (g_mutex.try_lock_for(std::chrono::milliseconds(200))) {
        if (g_channel)
            g_channel->sendLine(g_answer);
        std::fputs(g_reason.constData(), stderr);
    }
    ::_exit(kExitOverLimit);
}

QByteArray reasonText()
{
    return QStringLiteral("The document needs more memory than the document engine may use (%1 MiB)")
        .arg(g_limit.load() / kMiB)
        .toUtf8();
}

// The limit when none is given: half the machine's memory, at most 2 GiB.
qint64 DefaultLimitBytes()
{
    const qint64 physical = qint64(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    return physical > 0 ? std::clamp(physical / 2, 512 * kMiB, kLargestDefault) : kLargestDefault;
}

} // namespace

qint64 LimitBytes(const QString &option)
{
    return LimitSettingBytes(option, "VELLENGINE_MEMORY_LIMIT_MB", DefaultLimitBytes());
}

void Watch(qint64 limitBytes)
{
    g_limit = limitBytes;
    g_reason = "vellengine: " + reasonText() + "\n";
    const rlimit data{rlim_t(2 * limitBytes), rlim_t(2 * limitBytes)};
    if (::setrlimit(RLIMIT_DATA, &data) != 0)
        std::perror("vellengine: the data limit cannot be set");
    std::set_new_handler([] { endOverLimit(); });
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(kWatchInterval);
            if (residentBytes() > g_limit.load())
                endOverLimit();
        }
    }).detach();
}

Request::Request(EngineChannel &channel, const QJsonValue &id)
{
    // The engine ends after this answer: the document is not refused, the machine's limit is too low.
    QJsonObject answer{{"ok", false}, {"error", QString::fromUtf8(reasonText())}, {"engineEnds", true}};
    if (!id.isUndefined())
        answer.insert("id", id);
    const QByteArray line = QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
    std::lock_guard lock(g_mutex);
    g_channel = &channel;
    g_answer = line;
}

Request::~Request()
{
    std::lock_guard lock(g_mutex);
    g_channel = nullptr;
}

} // namespace MemoryGuard
