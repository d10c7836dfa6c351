// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Faults that the simulator can play on each endpoint, for the client's
// reliability tests.

enum class Avrel_sim_endpoint { users, state, command, horizon };
enum class Avrel_sim_body_fault { none, garbage, overlong_line, nul_bytes, empty, no_final_newline };

struct Avrel_sim_fault
{
    int delay_ms = 0; // answer after this delay
    int http_status = 0; // 0: normal 200; else answer with this status (404, 500)
    bool hang = false; // accept, never answer until stop()
    bool close_mid_body = false; // send headers and part of the body, then drop the connection
    Avrel_sim_body_fault body = Avrel_sim_body_fault::none;
    int trickle_ms = 0; // the reply's body one byte every trickle_ms after the headers
    int oversize_mib = 0; // a body of this many MiB of reply lines, streamed
    int redirect_status = 0; // 301, 302, 303, 307, 308 to sim_redirect_location
    int reason_bytes = 0; // status 500 with a reason phrase this long
    bool reset = false; // read the request, then reset the connection

    bool any() const
    {
        return delay_ms > 0 || http_status != 0 || hang || close_mid_body || body != Avrel_sim_body_fault::none
            || trickle_ms > 0 || oversize_mib > 0 || redirect_status != 0 || reason_bytes > 0 || reset;
    }
};

// Length of the over-long line, newline not counted.
constexpr int sim_overlong_line_size = 1 << 20;
// Bounds of the values of the newer faults.
constexpr int sim_max_trickle_ms = 60000;
constexpr int sim_max_oversize_mib = 4096;
constexpr int sim_max_reason_bytes = 4 << 20;
// Where a redirect points: a loopback port on which nothing listens.
constexpr char sim_redirect_location[] = "http://127.0.0.1:1/elsewhere";

// The body as the fault makes it:
//  garbage: replaced by lines of binary junk that begin with no known key;
//  overlong_line: a line of sim_overlong_line_size bytes inserted after line 1;
//  nul_bytes: every line carries a NUL byte and junk before its newline;
//  empty: no bytes at all;  no_final_newline: the last newline removed.
QByteArray apply_body_fault(const QByteArray &body, Avrel_sim_body_fault fault);

// The reason phrase of the reason fault: "&Pass=" repeated, cut to size bytes.
QByteArray sim_hostile_reason(int size);

// "users", "state", "command", "horizon"
QString sim_endpoint_name(Avrel_sim_endpoint endpoint);

// The FAULT items, for help texts: "delay=MS, status=CODE, hang, ...".
QString sim_fault_forms();

// Both faults at once: the items that over has replace base's, its flags
// are added to base's.
Avrel_sim_fault sim_fault_over(const Avrel_sim_fault &base, const Avrel_sim_fault &over);

// The FAULT items that make this fault, in the order of sim_fault_forms():
// "delay=10,close"; empty for no fault.
QString sim_fault_text(const Avrel_sim_fault &fault);

// Reads a fault option "ENDPOINT:FAULT[,FAULT...]", ENDPOINT one of users,
// state, command, horizon or all; FAULT one of sim_fault_forms().
bool parse_sim_fault_option(const QString &text, QList<Avrel_sim_endpoint> *endpoints, Avrel_sim_fault *fault,
                            QString *error);
