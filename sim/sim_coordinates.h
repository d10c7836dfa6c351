// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Astronomy of the simulated telescope, computed with ERFA so that the
// client's own formulas are checked against an independent computation.

// The site: the latitude whose sine the client uses, and the longitude that
// makes the client's clock estimate the true local sidereal time in UTC+3.
double sim_site_latitude_deg();
constexpr double sim_site_longitude_deg = 41.440;

// An ISO 8601 date and time as the simulator's and the tools' --utc take
// it: a time with an offset or a Z keeps it, one without any is UTC.
// False for any other text.
bool sim_utc_from_text(const QString &text, QDateTime *utc);

// Times are seconds since 1970-01-01 00:00:00 UTC (UT1 taken equal to UTC).
double sim_local_sidereal_hours(double utc_seconds);

// sidereal seconds per solar second: the hour-angle rate of a tracked star
constexpr double sim_sidereal_rate = 1.00273781191135448;

struct Avrel_sim_horizontal
{
    double azimuth_deg = 0; // 0 south, positive toward west, -180..180
    double zenith_deg = 0; // zenith distance
    double pa_deg = 0; // parallactic angle
};
Avrel_sim_horizontal sim_hour_angle_to_horizontal(double ha_hours, double dec_deg);

// Mean place of the given epoch (Julian years) carried to J2000 with the
// IAU 2006 precession.
void sim_to_j2000(double ra_hours, double dec_deg, double epoch, double *ra2000_hours, double *dec2000_deg);

// Coordinate texts as the TCS writes and reads them: 05:34:31.94, +22:00:52.2.
QByteArray sim_ra_text(double hours);
QByteArray sim_dec_text(double degrees);
// Strict readers: h:m:s and [+-]d:m:s with minutes and seconds below 60,
// hours below 24 and at most 90 degrees; *why says what is wrong.
bool sim_read_ra(const QByteArray &text, double *hours, QString *why);
bool sim_read_dec(const QByteArray &text, double *degrees, QString *why);

// Plain decimal number with a fixed count of decimals, never "-0.00".
QByteArray sim_number(double value, int decimals);

double sim_wrap_180(double degrees); // into [-180, 180)
double sim_wrap_24(double hours); // into [0, 24)
