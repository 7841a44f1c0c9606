#pragma once

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

// How work is stopped. Cancel, the window's close and the termination signals request it;
// the work it was handed to (a batch run, the hot-directory service, the command line, the
// print step, the ePub converter) looks at it wherever it can stop, and ends what it
// started. Each run gets a fresh one, so a stop meant for one run never reaches the next.
class Cancellation {
public:
    Cancellation() = default;
    // Also requested whenever one of `followed` is, which it keeps alive: a background step
    // that outlives the call that started it (an ePub converter) ends with its run's stop as
    // well as with the program's.
    explicit Cancellation(std::vector<std::shared_ptr<const Cancellation>> followed)
        : m_followed(std::move(followed))
    {
    }
    Cancellation(const Cancellation &) = delete;
    Cancellation &operator=(const Cancellation &) = delete;

    // Safe in a signal handler. `signal` names the termination signal that asked, 0 when
    // the user did.
    void request(int signal = 0) noexcept
    {
        m_signal.store(signal);
        m_requested.store(true);
    }
    bool isRequested() const noexcept
    {
        if (m_requested.load())
            return true;
        for (const auto &followed : m_followed) {
            if (followed && followed->isRequested())
                return true;
        }
        return false;
    }
    // For work that outlives its runs (the background ePub converters): the next run starts
    // unstopped.
    void reset() noexcept
    {
        m_requested.store(false);
        m_signal.store(0);
    }
    int signal() const noexcept
    {
        if (m_requested.load())
            return m_signal.load();
        for (const auto &followed : m_followed) {
            if (followed && followed->isRequested())
                return followed->signal();
        }
        return 0;
    }

private:
    static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
                  "a signal handler may request a stop");
    std::atomic<bool> m_requested{false};
    std::atomic<int> m_signal{0};
    const std::vector<std::shared_ptr<const Cancellation>> m_followed;
};
