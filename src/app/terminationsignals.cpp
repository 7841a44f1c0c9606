#include "terminationsignals.h"

#include "base/platform/terminationhandler.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_wakePipe[2] = {-1, -1};
platform::ReplacedSignalHandlers g_replaced;

std::atomic<int> g_signalsReceived{0};
std::atomic<Cancellation *> g_stop{nullptr};

void onTerminationSignal(int signal)
{
    static_assert(std::atomic<int>::is_always_lock_free && std::atomic<Cancellation *>::is_always_lock_free);
    if (g_signalsReceived.fetch_add(1) > 0) {
        // A second signal while stopping ends at once; the next start removes what is left.
        static const char said[] = "orvalis: stopped at once by a second signal\n";
        [[maybe_unused]] const ssize_t told = ::write(STDERR_FILENO, said, sizeof said - 1);
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    if (Cancellation *stop = g_stop.load())
        stop->request(signal);
    const char byte = 1;
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(g_wakePipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(Cancellation *stop, QObject *parent)
    : QObject(parent)
{
    g_stop = stop;
    if (g_wakePipe[0] < 0 && ::pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_signalsReceived = 0;
    m_notifier = new QSocketNotifier(g_wakePipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onWake);

    g_replaced = platform::InstallTerminationHandler(onTerminationSignal, SA_RESTART, {SIGTERM, SIGINT});
}

TerminationSignals::~TerminationSignals()
{
    g_stop = nullptr;
    if (m_notifier) {
        g_replaced.restore();
    }
}

void TerminationSignals::onWake()
{
    char buffer[16];
    while (::read(g_wakePipe[0], buffer, sizeof buffer) > 0) {
    }
    m_received = true;
    Q_EMIT terminationRequested();
}
