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
// The same for an instant in milliseconds since 1970-01-01 00:00 UTC, for
// callers that look at many instants.
double clock_sidereal_estimate_ms(qint64 utc_ms);

constexpr double sidereal_per_solar_second = 1.002737909350795;

// The site keeps UTC+3 all year; its times are shown in this zone.
constexpr int site_utc_offset_seconds = 3 * 3600;

// Seconds of sidereal time brought into [0, 86400).
double sidereal_within_day(double seconds);
// A sidereal time read elapsed_ms ago, advanced at the sidereal rate to
// now and brought into the day.
double advanced_sidereal_time(double seconds, qint64 elapsed_ms);
