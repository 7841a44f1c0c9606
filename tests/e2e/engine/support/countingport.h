#pragma once

#include <atomic>
#include <thread>

// A port on this machine that counts who connects to it (and closes each connection at
// once): a web address a document must never reach.
class CountingPort {
public:
    CountingPort();
    ~CountingPort();
    CountingPort(const CountingPort &) = delete;
    CountingPort &operator=(const CountingPort &) = delete;

    // 0 when no port could be had.
    int port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};
