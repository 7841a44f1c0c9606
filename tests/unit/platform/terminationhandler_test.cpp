/*
 * Checks that InstallTerminationHandler puts a handler with the given flags on the signals asked
 * for, that the ReplacedSignalHandlers it returns put the earlier handlers back, and that nested
 * installs undo in reverse order.
 */
#include "base/platform/terminationhandler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace {

// Written from inside the signal handler, hence volatile sig_atomic_t.
volatile sig_atomic_t g_handled = 0;

void recordSignal(int signal)
{
    g_handled = signal;
}

struct sigaction currentAction(int signal)
{
    // A null new action makes sigaction only read the current one.
    struct sigaction action = {};
    ::sigaction(signal, nullptr, &action);
    return action;
}

} // namespace

TEST(TerminationHandler, HandlesEachSignalAskedForWithItsFlagsAndPutsTheOldHandlersBack)
{
    const std::map<int, void (*)(int)> before = {{SIGTERM, currentAction(SIGTERM).sa_handler},
                                                {SIGINT, currentAction(SIGINT).sa_handler},
                                                {SIGHUP, currentAction(SIGHUP).sa_handler}};
    // Without a signal list it sets SIG_IGN on SIGTERM, SIGINT and SIGHUP, as the checks after
    // each restore show.
    const platform::ReplacedSignalHandlers outer = platform::InstallTerminationHandler(SIG_IGN, 0);
    const platform::ReplacedSignalHandlers replaced =
        platform::InstallTerminationHandler(recordSignal, SA_RESTART, {SIGTERM, SIGHUP});

    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        EXPECT_EQ(currentAction(signal).sa_handler, &recordSignal);
        EXPECT_TRUE(currentAction(signal).sa_flags & SA_RESTART);
        g_handled = 0;
        // raise runs the handler before it returns, so g_handled can be checked straight after.
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_EQ(g_handled, signal);
    }
    // A signal not asked for keeps what it had.
    EXPECT_EQ(currentAction(SIGINT).sa_handler, SIG_IGN);

    // Undoing the inner install gives back the outer SIG_IGN, not the state from before the test.
    replaced.restore();
    for (const int signal : {SIGTERM, SIGHUP})
        EXPECT_EQ(currentAction(signal).sa_handler, SIG_IGN) << signal;
    outer.restore();
    for (const auto &[signal, handler] : before)
        EXPECT_EQ(currentAction(signal).sa_handler, handler) << signal;
}
