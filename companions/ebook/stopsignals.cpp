/*
 * Ends the converter tidily on a stop signal with a self-pipe: the handler only sets a flag and
 * writes the signal number to the pipe. A detached thread blocks reading it, then ends the process
 * tree, removes recorded run files and exits.
 */
#include "stopsignals.h"

#include "base/platform/processes.h"
#include "base/platform/runfiles.h"
#include "base/platform/terminationhandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

int g_wake[2] = {-1, -1};
std::atomic<bool> g_stopping{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void onStopSignal(int signal)
{
    // The flag is set before the write, so LeaveTheEndToAStop already waits when the ending
    // starts.
    g_stopping.store(true);
    // errno is restored because write can change it under the interrupted code.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &number, 1);
    errno = saved;
}

void endTidily()
{
    unsigned char signal = 0;
    // An interrupted read is retried; any other failure ends the thread without ending the
    // process.
    while (::read(g_wake[0], &signal, 1) != 1) {
        if (errno != EINTR)
            return;
    }
    std::fprintf(stderr, "ebook: stopped by signal %d; nothing of the book is kept\n", int(signal));
    std::fflush(stderr);
    // Their work is wanted by nobody now: no grace.
    platform::KillProcessTree(::getpid(), std::chrono::milliseconds(0));
    platform::RunFiles::removeAll();
    ::_exit(128 + signal);
}

} // namespace

void LeaveTheEndToAStop()
{
    // Once the flag is set, this never returns.
    while (g_stopping.load())
        ::pause();
}

void EndTidilyOnStopSignals()
{
    // Without the pipe no handler is installed and signals keep their default action.
    if (::pipe2(g_wake, O_CLOEXEC) != 0)
        return;
    std::thread(endTidily).detach();
    platform::InstallTerminationHandler(onStopSignal, SA_RESTART);
}
