// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <httplib.h>

#include <QByteArray>

#include <atomic>
#include <string>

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
    // once. The request's first byte may take idle_timeout_ms, as httplib
    // waits for the next request on a kept-alive connection.
    Avrel_sim_connection(socket_t sock, const std::atomic<bool> *stopping, int idle_timeout_ms,
                         int read_timeout_ms, int write_timeout_ms);
    ~Avrel_sim_connection() override;  // closes: gracefully, or with a reset
    Avrel_sim_connection(const Avrel_sim_connection &) = delete;
    Avrel_sim_connection &operator=(const Avrel_sim_connection &) = delete;

    // The connection whose request is being handled on this thread, or null.
    static Avrel_sim_connection *current();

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
    int idle_timeout_ms;
    int read_timeout_ms;
    bool got_bytes = false;
    int write_timeout_ms;
    bool discard_writes = false;
    bool reset_at_close = false;
    char buffer[4096];
    size_t buffer_begin = 0;
    size_t buffer_end = 0;
};

// httplib's server with its connections served through Avrel_sim_connection,
// one request each.
class Avrel_sim_http_server final : public httplib::Server
{
public:
    explicit Avrel_sim_http_server(const std::atomic<bool> *stop_flag) : stopping(stop_flag) {}

private:
    bool process_and_close_socket(socket_t sock) override;

    const std::atomic<bool> *stopping;
};
