#pragma once

// Header only: the document engine takes nothing of the platform library but this.

#include <csignal>
#include <initializer_list>
#include <utility>
#include <vector>

namespace platform {

// The handlers an installation replaced, to be put back when the one installing them is done.
struct ReplacedSignalHandlers {
    std::vector<std::pair<int, struct sigaction>> handlers;

    void restore() const
    {
        for (const auto &[signal, action] : handlers)
            ::sigaction(signal, &action, nullptr);
    }
};

// Installs one handler for the signals that ask a process to end (the companions listen to a
// hang-up too; the program leaves that to its desktop session). `flags` are sigaction's, such
// as SA_RESTART; nothing is blocked beyond the signal being handled.
inline ReplacedSignalHandlers InstallTerminationHandler(void (*handler)(int), int flags,
                                                        std::initializer_list<int> which = {SIGTERM, SIGINT, SIGHUP})
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ReplacedSignalHandlers replaced;
    for (const int signal : which) {
        struct sigaction previous = {};
        ::sigaction(signal, &action, &previous);
        replaced.handlers.emplace_back(signal, previous);
    }
    return replaced;
}

} // namespace platform
