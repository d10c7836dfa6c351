// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_connection.h"

// With QT_USE_QSTRINGBUILDER the byte arrays' + comes from here.
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
// Winsock and POSIX name these calls and constants differently. With one name for each, the
// methods below need no platform branches.
#define sim_poll WSAPoll
#define sim_close_socket closesocket
#define sim_shutdown_both SD_BOTH
#define sim_shutdown_send SD_SEND
using sim_socklen = int;
#else
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#define sim_poll poll
#define sim_close_socket close
#define sim_shutdown_both SHUT_RDWR
#define sim_shutdown_send SHUT_WR
using sim_socklen = socklen_t;
#endif

namespace {

#ifdef MSG_NOSIGNAL
// Sending to a peer that has already closed would otherwise raise SIGPIPE, which ends the whole
// process by default. With the flag, send() just returns an error.
constexpr int send_flags = MSG_NOSIGNAL;
#else
constexpr int send_flags = 0;
#endif

// A wait for the peer looks at the stop flag this often.
constexpr int poll_slice_ms = 20;

// Set only while process_request() runs on this thread, so a request handler can reach its own
// connection. Each thread has its own copy, so parallel requests do not mix.
thread_local Avrel_sim_connection *current_connection = nullptr;
// Stays in force on the thread until it is set again. A thread that never sets it serves normally.
thread_local Avrel_sim_http_server::Admission admission = Avrel_sim_http_server::Admission::serve;

// A refused connection's peer gets this long to take the answer.
constexpr int refused_drain_ms = 1000;
// Over the connection limit the refusals are answered one after another on
// one thread, so each drain is short.
constexpr int busy_drain_ms = 200;

// The numeric flags avoid a name lookup, which could block, and make the service a plain number
// that atoi() can read. On failure ip and port keep what the caller put there.
void numeric_address(const sockaddr_storage &address, sim_socklen length, std::string &ip, int &port)
{
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV)
        == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

// Joins the separate seconds and microseconds of an httplib timeout: 5 s and 300000 us give 5300.
// Anything below a millisecond is cut off.
int milliseconds(time_t seconds, time_t microseconds)
{
    return int(seconds * 1000 + microseconds / 1000);
}

using steady = std::chrono::steady_clock;

// The cast cuts towards zero, so 0.9 ms left and 0.5 ms overdue both give 0. The result is
// negative only from a full millisecond past the time.
int milliseconds_until(steady::time_point when)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(when - steady::now()).count());
}

} // namespace

QByteArray sim_status_reason(int status)
{
    switch (status) {
    case 301: return QByteArrayLiteral("Moved Permanently");
    case 302: return QByteArrayLiteral("Found");
    case 303: return QByteArrayLiteral("See Other");
    case 307: return QByteArrayLiteral("Temporary Redirect");
    case 308: return QByteArrayLiteral("Permanent Redirect");
    case 400: return QByteArrayLiteral("Bad Request");
    case 403: return QByteArrayLiteral("Forbidden");
    case 404: return QByteArrayLiteral("Not Found");
    case 408: return QByteArrayLiteral("Request Timeout");
    case 431: return QByteArrayLiteral("Request Header Fields Too Large");
    case 500: return QByteArrayLiteral("Internal Server Error");
    case 502: return QByteArrayLiteral("Bad Gateway");
    case 503: return QByteArrayLiteral("Service Unavailable");
    default: return QByteArrayLiteral("Error");
    }
}

// For 503 this is "503 Service Unavailable" and a line end, 24 bytes. A status missing from the
// table above gets "Error" as its reason.
QByteArray sim_status_body(int status)
{
    return QByteArray::number(status) + ' ' + sim_status_reason(status) + '\n';
}

const char sim_content_type[] = "text/plain; charset=utf-8";

// Builds the complete answer for write_raw(), which bypasses httplib. The length is counted from
// the body, and "Connection: close" fits the one request served per connection.
QByteArray sim_raw_answer(int status, const QByteArray &reason, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + sim_content_type
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

Avrel_sim_connection::Avrel_sim_connection(socket_t socket, const std::atomic<bool> *stop_flag, int read_ms,
                                           int write_ms)
    : sock(socket), stopping(stop_flag), read_timeout_ms(read_ms), write_timeout_ms(write_ms)
{ }

// The connection owns the socket and closes it here on every path, so nobody else may close it.
Avrel_sim_connection::~Avrel_sim_connection()
{
    if (reset_at_close) {
        // Closed with a zero linger time, the socket goes with a reset, not a FIN.
        linger abort = {};
        abort.l_onoff = 1;
        abort.l_linger = 0;
        setsockopt(sock, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&abort), sizeof abort);
    } else {
        shutdown(sock, sim_shutdown_both);
    }
    sim_close_socket(sock);
}

Avrel_sim_connection *Avrel_sim_connection::current()
{
    return current_connection;
}

// Waits in slices of at most 20 ms so that a stop is noticed quickly: a 50 ms wait polls for about
// 20, 20 and 10 ms. False means timeout, stop or a failed poll, and callers cannot tell which.
bool Avrel_sim_connection::wait_for(short events, int timeout_ms) const
{
    const steady::time_point give_up = steady::now() + std::chrono::milliseconds(timeout_ms);
    while (!*stopping) {
        const int left = milliseconds_until(give_up);
        if (left < 0)
            return false;
        pollfd watched = {};
        watched.fd = sock;
        watched.events = events;
        const int ready = sim_poll(&watched, 1, std::min(left, poll_slice_ms));
        if (ready < 0)
            return false;
        if (ready > 0)
            return true; // readable, writable, or an error that the next call reports
    }
    return false;
}

// Bytes already buffered count as readable. Polling the socket alone could time out although
// read_head() has the whole request in the buffer.
bool Avrel_sim_connection::is_readable() const
{
    return pending_at < pending.size() || wait_for(POLLIN, read_timeout_ms);
}

bool Avrel_sim_connection::is_writable() const
{
    return discard_writes || wait_for(POLLOUT, write_timeout_ms);
}

// Collects the head in the pending buffer without consuming it, so read() later hands httplib the
// same bytes. One deadline covers the whole head, so a peer sending a byte now and then does not
// prolong it.
Avrel_sim_head Avrel_sim_connection::read_head(const Avrel_sim_head_limits &limits)
{
    const steady::time_point give_up = steady::now() + std::chrono::milliseconds(limits.within_ms);
    size_t scanned = 0; // bytes looked at for line ends
    size_t line_begin = 0; // where the line being read began
    int lines = 0; // the request line and the header lines so far
    char chunk[4096];
    for (;;) {
        for (; scanned < pending.size(); ++scanned) {
            if (pending[scanned] != '\n')
                continue;
            // The index counts from 0: with a bound of 8 bytes, a line end at index 7 is the
            // eighth byte and passes, one at index 8 is too far.
            if (scanned >= size_t(limits.max_bytes))
                return Avrel_sim_head::too_large;
            const size_t length = scanned - line_begin;
            const bool empty = length == 0 || (length == 1 && pending[line_begin] == '\r');
            line_begin = scanned + 1;
            // A blank line ends the head only once another line has come before it. One at the
            // very start is counted as a line and reading goes on.
            if (empty && lines > 0)
                return Avrel_sim_head::complete;
            // The request line is not a header, hence the minus one. With a limit of 2, the third
            // header makes 4 lines, 3 without the request line, and is refused.
            if (++lines - 1 > limits.max_header_lines)
                return Avrel_sim_head::too_large;
        }
        if (pending.size() > size_t(limits.max_bytes))
            return Avrel_sim_head::too_large;
        const int left = milliseconds_until(give_up);
        // A peer that sent nothing, or a stop, ends without an answer. Only a head begun but not
        // finished in time counts as timed out and gets the 408.
        if (left <= 0 || !wait_for(POLLIN, left))
            return pending.empty() || *stopping ? Avrel_sim_head::closed : Avrel_sim_head::timed_out;
        // Never more than one byte past the bound, so the buffer stays small.
        const size_t room = size_t(limits.max_bytes) + 1 - pending.size();
        const auto got = recv(sock, chunk, int(std::min(sizeof chunk, room)), 0);
        if (got <= 0)
            return Avrel_sim_head::closed;
        pending.append(chunk, size_t(got));
    }
}

// Closing a socket with unread input can make TCP send a reset, which may destroy the answer
// before the peer has read it. So only the sending side is closed first, and input is read and
// dropped until the peer closes or drain_ms is over. That time bounds the whole drain, not each
// read.
void Avrel_sim_connection::refuse(int status, int drain_ms)
{
    write_raw(sim_raw_answer(status, sim_status_reason(status), sim_status_body(status)));
    shutdown(sock, sim_shutdown_send);
    const steady::time_point give_up = steady::now() + std::chrono::milliseconds(drain_ms);
    char dropped[4096];
    for (int left = drain_ms; left > 0 && wait_for(POLLIN, left); left = milliseconds_until(give_up)) {
        if (recv(sock, dropped, int(sizeof dropped), 0) <= 0)
            break;
    }
}

ssize_t Avrel_sim_connection::read(char *ptr, size_t size)
{
    // httplib reads the request line and headers a byte at a time.
    if (pending_at == pending.size()) {
        if (!is_readable())
            return -1;
        pending.resize(4096);
        const auto got = recv(sock, &pending[0], int(pending.size()), 0);
        pending_at = 0;
        // Shrunk to what really came. After an error or the peer's end the buffer is empty and
        // pending_at equals its size, so the next call tries the socket again.
        pending.resize(got > 0 ? size_t(got) : 0);
        if (got <= 0)
            return got;
    }
    // May return less than asked: with 100 bytes buffered and 30 of them consumed, a request for
    // 200 gets 70.
    const size_t count = std::min(size, pending.size() - pending_at);
    std::memcpy(ptr, pending.data() + pending_at, count);
    pending_at += count;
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
    // Claims that everything was sent, so httplib finishes its own answer normally while none of
    // it reaches the peer.
    if (discard_writes)
        return ssize_t(size);
    return send_some(ptr, size);
}

// Discarding is switched on first, so that httplib's answer cannot follow these bytes. They go
// through send_some() because write() would now drop them. After false, part of them may already
// be out.
bool Avrel_sim_connection::write_raw(const QByteArray &bytes)
{
    discard_writes = true;
    size_t done = 0;
    while (done < size_t(bytes.size())) {
        const ssize_t sent = send_some(bytes.constData() + done, size_t(bytes.size()) - done);
        if (sent <= 0)
            return false;
        // send() may take only a part: if 6000 of 10000 bytes went, the next round offers the
        // remaining 4000.
        done += size_t(sent);
    }
    return true;
}

// Only sets flags. The reset itself goes out when the destructor closes the socket, after the
// handler has returned.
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

// Must be called on the thread that will run process_and_close_socket(), as the value is not seen
// by other threads.
void Avrel_sim_http_server::set_admission_on_this_thread(Admission on_this_thread)
{
    admission = on_this_thread;
}

bool Avrel_sim_http_server::process_and_close_socket(socket_t sock)
{
    // Lives on the stack, so each return below closes the socket through the destructor.
    Avrel_sim_connection connection(sock, stopping, milliseconds(read_timeout_sec_, read_timeout_usec_),
                                    milliseconds(write_timeout_sec_, write_timeout_usec_));
    // Closes without reading or answering anything.
    if (admission == Admission::drop)
        return true;
    if (admission == Admission::refuse) {
        connection.refuse(503, busy_drain_ms);
        return true;
    }
    // The head is read and bounded here before httplib parses any of it. A head that fails gets
    // its answer from refuse(), and no handler runs.
    switch (connection.read_head(Avrel_sim_head_limits())) {
    case Avrel_sim_head::complete: break;
    case Avrel_sim_head::too_large: connection.refuse(431, refused_drain_ms); return true;
    case Avrel_sim_head::timed_out: connection.refuse(408, refused_drain_ms); return true;
    case Avrel_sim_head::closed: return true;
    }
    current_connection = &connection;
    bool closed = false;
    // Called once with its close argument true, so there is no keep-alive: one connection carries
    // one request.
    const bool served = process_request(connection, true, closed, nullptr);
    // Cleared before the connection goes out of scope, otherwise current() would return a dangling
    // pointer on this thread.
    current_connection = nullptr;
    return served;
}
