// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Interval of the next timer poll after a timer-driven reply without
// error, from the interval in force and what the telescope does: it climbs
// by 200 ms per poll and falls back to the start of its mode's cycle
// (slewing 1000-2000, tracking 3000-5000, standing 10000-15000); a mode
// that has just changed forces one 1000 ms step.
unsigned int next_poll_interval(unsigned int interval, const QString &tel_mode, const QString &shown_tel_mode,
                                double vha, double vdec, bool state_ok);

// After a reply that was read but not valid.
constexpr unsigned int failed_read_interval = 15000;
// After a transport or HTTP failure.
constexpr unsigned int network_failure_interval = 60000;
// First poll after the password Set button.
constexpr unsigned int first_poll_interval = 5000;
// Polling after a command.
constexpr unsigned int command_poll_interval = 1000;
