// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <httplib.h>

#include <QByteArray>

#include <atomic>
#include <string>

// What reading a request's head came to.
enum class Avrel_sim_head {
    complete, // up to its empty line, within the bounds
    too_large, // more header lines or bytes than allowed
    timed_out, // begun, not ended in time
    closed, // nothing came, or the peer went away or the server is stopping
};

// Bounds of a request's head, checked before httplib sees any of it:
// httplib bounds each line but not their number.
struct Avrel_sim_head_limits
{
    int max_header_lines = 100;
    int max_bytes = 64 * 1024;
    int within_ms = 5000; // from the connection's start to the head's end
};

// The reason phrase the simulator writes after a status code.
QByteArray sim_status_reason(int status);
// "NNN Reason" and a line end: the body of an answer that is its status.
QByteArray sim_status_body(int status);
// The content type of every answer.
extern const char sim_content_type[];
// A whole answer as written without httplib, ending the connection.
QByteArray sim_raw_answer(int status, const QByteArray &reason, const QByteArray &body);

// httplib writes its own status line and reason phrase and always answers;
// some faults need the bytes on the wire in their own hands. So every
// accepted connection is served through an Avrel_sim_connection: httplib
// reads and writes through it as through its own socket stream, and a fault
// may write raw bytes in place of httplib's reply or end the connection with
// a reset.
class Avrel_sim_connection final : public httplib::Stream
{
public:
    // stopping: set when the server stops; a wait for the peer then ends at
    // once.
    Avrel_sim_connection(socket_t socket, const std::atomic<bool> *stop_flag, int read_ms, int write_ms);
    ~Avrel_sim_connection() override; // closes: gracefully, or with a reset
    Avrel_sim_connection(const Avrel_sim_connection &) = delete;
    Avrel_sim_connection &operator=(const Avrel_sim_connection &) = delete;

    // The connection whose request is being handled on this thread, or null.
    static Avrel_sim_connection *current();

    // Reads the request's head into the connection's buffer, from which
    // httplib then reads it.
    Avrel_sim_head read_head(const Avrel_sim_head_limits &limits);
    // Answers with this status and a short plain body without reading the
    // request, then reads and drops what the peer still sends for up to
    // drain_ms, so that it sees the answer rather than a reset.
    void refuse(int status, int drain_ms);

    // Writes these bytes as the whole reply; what httplib writes afterwards
    // is dropped. False when the peer went away.
    bool write_raw(const QByteArray &bytes);
    // No reply at all: httplib's is dropped and the connection is reset.
    void reset();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override { return sock; }

private:
    friend class Avrel_sim_http_server;
    bool wait_for(short events, int timeout_ms) const;
    ssize_t send_some(const char *ptr, size_t size);

    socket_t sock;
    const std::atomic<bool> *stopping;
    int read_timeout_ms;
    int write_timeout_ms;
    bool discard_writes = false;
    bool reset_at_close = false;
    // Bytes received and not yet handed to httplib: the head, then whatever
    // came with it.
    std::string pending;
    size_t pending_at = 0;
};

// httplib's server with its connections served through Avrel_sim_connection,
// one request each, with its head read and bounded first.
class Avrel_sim_http_server final : public httplib::Server
{
public:
    explicit Avrel_sim_http_server(const std::atomic<bool> *stop_flag) : stopping(stop_flag) { }

    // What this thread does with the connections it is given: serve them,
    // answer 503 (those over the connection limit), or close them at once.
    enum class Admission { serve, refuse, drop };
    static void set_admission_on_this_thread(Admission admission);

private:
    bool process_and_close_socket(socket_t sock) override;

    const std::atomic<bool> *stopping;
};
