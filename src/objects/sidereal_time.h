// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QDateTime;

// The process-wide local sidereal time in seconds; negative while unset.
// Set from the clock at start and after a failed TCS read, and from the
// TCS's own value with every good state reply. Nothing advances it in
// between: all conversions between two polls use the same value.
extern double sidereal_time;

// Sets sidereal_time from the computer's clock. The estimate depends on the
// instant only, not on the computer's time zone.
void clock_sidereal_time();
// The same estimate for a given instant (local, UTC or any offset); used by the
// above.
void clock_sidereal_time(const QDateTime &now);
// The estimate itself, without touching sidereal_time.
double clock_sidereal_estimate(const QDateTime &now);

// Seconds of sidereal time brought into [0, 86400).
double sidereal_within_day(double seconds);
// A sidereal time read elapsed_ms ago, advanced at the sidereal rate to
// now and brought into the day.
double advanced_sidereal_time(double seconds, qint64 elapsed_ms);
