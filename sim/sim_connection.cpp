// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_connection.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#define sim_poll WSAPoll
#define sim_close_socket closesocket
#define sim_shutdown_both SD_BOTH
using sim_socklen = int;
#else
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#define sim_poll poll
#define sim_close_socket close
#define sim_shutdown_both SHUT_RDWR
using sim_socklen = socklen_t;
#endif

namespace {

#ifdef MSG_NOSIGNAL
constexpr int send_flags = MSG_NOSIGNAL;
#else
constexpr int send_flags = 0;
#endif

// A wait for the peer looks at the stop flag this often.
constexpr int poll_slice_ms = 20;

thread_local Avrel_sim_connection *current_connection = nullptr;

void numeric_address(const sockaddr_storage &address, sim_socklen length, std::string &ip,
                     int &port)
{
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host,
                    service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV)
        == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

int milliseconds(time_t seconds, time_t microseconds)
{
    return int(seconds * 1000 + microseconds / 1000);
}

}  // namespace

Avrel_sim_connection::Avrel_sim_connection(socket_t socket, const std::atomic<bool> *stop_flag,
                                           int idle_ms, int read_ms, int write_ms)
    : sock(socket), stopping(stop_flag), idle_timeout_ms(idle_ms), read_timeout_ms(read_ms),
      write_timeout_ms(write_ms)
{
}

Avrel_sim_connection::~Avrel_sim_connection()
{
    if (reset_at_close) {
        // Closed with a zero linger time, the socket goes with a reset, not a FIN.
        linger abort = {};
        abort.l_onoff = 1;
        abort.l_linger = 0;
        setsockopt(sock, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&abort),
                   sizeof abort);
    } else {
        shutdown(sock, sim_shutdown_both);
    }
    sim_close_socket(sock);
}

Avrel_sim_connection *Avrel_sim_connection::current()
{
    return current_connection;
}

bool Avrel_sim_connection::wait_for(short events, int timeout_ms) const
{
    using steady = std::chrono::steady_clock;
    const steady::time_point give_up = steady::now() + std::chrono::milliseconds(timeout_ms);
    while (!*stopping) {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 give_up - steady::now())
                                 .count());
        if (left < 0)
            return false;
        pollfd watched = {};
        watched.fd = sock;
        watched.events = events;
        const int ready = sim_poll(&watched, 1, std::min(left, poll_slice_ms));
        if (ready < 0)
            return false;
        if (ready > 0)
            return true;  // readable, writable, or an error that the next call reports
    }
    return false;
}

bool Avrel_sim_connection::is_readable() const
{
    return buffer_begin < buffer_end
        || wait_for(POLLIN, got_bytes ? read_timeout_ms : idle_timeout_ms);
}

bool Avrel_sim_connection::is_writable() const
{
    return discard_writes || wait_for(POLLOUT, write_timeout_ms);
}

ssize_t Avrel_sim_connection::read(char *ptr, size_t size)
{
    // httplib reads the request line and headers a byte at a time.
    if (buffer_begin == buffer_end) {
        if (!is_readable())
            return -1;
        const auto got = recv(sock, buffer, int(sizeof buffer), 0);
        if (got <= 0)
            return got;
        got_bytes = true;
        buffer_begin = 0;
        buffer_end = size_t(got);
    }
    const size_t count = std::min(size, buffer_end - buffer_begin);
    std::memcpy(ptr, buffer + buffer_begin, count);
    buffer_begin += count;
    return ssize_t(count);
}

ssize_t Avrel_sim_connection::send_some(const char *ptr, size_t size)
{
    if (!wait_for(POLLOUT, write_timeout_ms))
        return -1;
    return send(sock, ptr, int(size), send_flags);
}

ssize_t Avrel_sim_connection::write(const char *ptr, size_t size)
{
    if (discard_writes)
        return ssize_t(size);
    return send_some(ptr, size);
}

bool Avrel_sim_connection::write_raw(const QByteArray &bytes)
{
    discard_writes = true;
    size_t done = 0;
    while (done < size_t(bytes.size())) {
        const ssize_t sent = send_some(bytes.constData() + done, size_t(bytes.size()) - done);
        if (sent <= 0)
            return false;
        done += size_t(sent);
    }
    return true;
}

void Avrel_sim_connection::reset()
{
    discard_writes = true;
    reset_at_close = true;
}

void Avrel_sim_connection::get_remote_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage address = {};
    sim_socklen length = sizeof address;
    if (getpeername(sock, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        numeric_address(address, length, ip, port);
}

void Avrel_sim_connection::get_local_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage address = {};
    sim_socklen length = sizeof address;
    if (getsockname(sock, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        numeric_address(address, length, ip, port);
}

bool Avrel_sim_http_server::process_and_close_socket(socket_t sock)
{
    Avrel_sim_connection connection(sock, stopping, milliseconds(keep_alive_timeout_sec_, 0),
                                    milliseconds(read_timeout_sec_, read_timeout_usec_),
                                    milliseconds(write_timeout_sec_, write_timeout_usec_));
    current_connection = &connection;
    bool closed = false;
    const bool served = process_request(connection, true, closed, nullptr);
    current_connection = nullptr;
    return served;
}
