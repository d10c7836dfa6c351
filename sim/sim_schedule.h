// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim_faults.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Faults switched on and off over wall-clock time, for rehearsals and the
// client's recovery tests. A schedule file has one fault a line,
//   START DURATION ENDPOINT FAULT[,FAULT...]
// START and DURATION in wall-clock seconds (decimals) from the schedule's
// origin, ENDPOINT and FAULT as in the fault option; blank lines and lines
// beginning with '#' are skipped.

struct Avrel_sim_timed_fault
{
    double start_s = 0; // seconds after the schedule's origin
    double duration_s = 0; // in force from start_s for this long
    QList<Avrel_sim_endpoint> endpoints;
    Avrel_sim_fault fault;
    QString text; // "ENDPOINT:FAULT", for logs
    int line = 0; // in the schedule file; 0 for an entry made in code

    bool in_force_at(double seconds) const { return seconds >= start_s && seconds < start_s + duration_s; }
};
using Avrel_sim_schedule = QList<Avrel_sim_timed_fault>;

// Bounds of a schedule: its file's size, and START and DURATION.
constexpr qint64 sim_max_schedule_bytes = 1 << 20;
constexpr double sim_max_schedule_seconds = 1e7;

// One entry from its parts, as a line of the file gives them; false with
// *error saying what is wrong.
bool make_sim_timed_fault(double start_s, double duration_s, const QString &fault_option, Avrel_sim_timed_fault *entry,
                          QString *error);

// Reads a schedule; on a fault false with *error naming the line (and the file).
bool parse_sim_schedule(const QByteArray &text, Avrel_sim_schedule *schedule, QString *error);
bool read_sim_schedule(const QString &file, Avrel_sim_schedule *schedule, QString *error);
