/*
 * Opens a listening socket on the loopback interface and runs a thread that accepts and counts
 * connections until destruction. The port number is read back from the socket, and the destructor
 * stops the thread before closing the socket.
 */
#include "countingport.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CountingPort::CountingPort()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // reports which; if any step fails, m_port stays 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) == 0 && ::listen(m_socket, 8) == 0
        && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
        while (!m_stop) {
            pollfd watch{m_socket, POLLIN, 0};
            // The 50 ms timeout lets the loop see m_stop soon after the destructor sets it.
            if (::poll(&watch, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client >= 0) {
                ++m_connections;
                ::close(client);
            }
        }
    });
}

CountingPort::~CountingPort()
{
    m_stop = true;
    // Joining before the close keeps the thread from polling a closed descriptor.
    m_thread.join();
    ::close(m_socket);
}
