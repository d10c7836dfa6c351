#ifndef AVREL_SIM_FAULTS_H
#define AVREL_SIM_FAULTS_H

#include <QByteArray>
#include <QList>
#include <QString>

// Faults that the simulator can play on each endpoint, for the client's
// reliability tests.

enum class Avrel_sim_endpoint { users, state, command, horizon };
enum class Avrel_sim_body_fault {
    none,
    garbage,
    overlong_line,
    nul_bytes,
    empty,
    no_final_newline
};

struct Avrel_sim_fault {
    int delay_ms = 0;             // answer after this delay
    int http_status = 0;          // 0: normal 200; else answer with this status (404, 500)
    bool hang = false;            // accept, never answer until stop()
    bool close_mid_body = false;  // send headers and part of the body, then drop the connection
    Avrel_sim_body_fault body = Avrel_sim_body_fault::none;

    bool any() const
    {
        return delay_ms > 0 || http_status != 0 || hang || close_mid_body
            || body != Avrel_sim_body_fault::none;
    }
};

// Length of the over-long line, newline not counted.
constexpr int sim_overlong_line_size = 1 << 20;

// The body as the fault makes it:
//  garbage: replaced by lines of binary junk that begin with no known key;
//  overlong_line: a line of sim_overlong_line_size bytes inserted after line 1;
//  nul_bytes: every line carries a NUL byte and junk before its newline;
//  empty: no bytes at all;  no_final_newline: the last newline removed.
QByteArray apply_body_fault(const QByteArray &body, Avrel_sim_body_fault fault);

// "users", "state", "command", "horizon"
QString sim_endpoint_name(Avrel_sim_endpoint endpoint);

// Reads a fault option "ENDPOINT:FAULT[,FAULT...]", ENDPOINT one of users,
// state, command, horizon or all; FAULT one of delay=MS, status=CODE, hang,
// close, body=garbage|overlong|nul|empty|nonewline.
bool parse_sim_fault_option(const QString &text, QList<Avrel_sim_endpoint> *endpoints,
                            Avrel_sim_fault *fault, QString *error);

#endif
