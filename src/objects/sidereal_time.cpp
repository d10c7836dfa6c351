// SPDX-License-Identifier: GPL-3.0-or-later
#include "sidereal_time.h"

#include <QDateTime>

#include <cmath>

double sidereal_time = -1.0;

namespace {

// Local sidereal time at the site at the reference instant, which fixes the
// site's longitude.
constexpr qint64 reference_sidereal_seconds = 23332;
// The reference instant is midnight of 2025-01-01 at the site, which keeps
// UTC+3 all year (2024-12-31 21:00 UTC). Counting from the computer's own
// midnight would put the chart hours off on a computer set to another zone.
constexpr qint64 reference_utc_ms = 1735678800000;
constexpr qint64 seconds_per_day = 86400;

} // namespace

double clock_sidereal_estimate(const QDateTime &now)
{
    return clock_sidereal_estimate_ms(now.toMSecsSinceEpoch());
}

double clock_sidereal_estimate_ms(qint64 utc_ms)
{
    const qint64 elapsed_seconds = (utc_ms - reference_utc_ms) / 1000;
    const auto sidereal_seconds = static_cast<qint64>(
        std::trunc(static_cast<double>(elapsed_seconds) * sidereal_per_solar_second));
    // The remainder keeps the dividend's sign: before the reference minus
    // about 6.5 hours the estimate is negative, that is "unset".
    return static_cast<double>((sidereal_seconds + reference_sidereal_seconds) % seconds_per_day);
}

void clock_sidereal_time(const QDateTime &now)
{
    sidereal_time = clock_sidereal_estimate(now);
}

void clock_sidereal_time()
{
    clock_sidereal_time(QDateTime::currentDateTimeUtc());
}

double sidereal_within_day(double seconds)
{
    if (!std::isfinite(seconds))
        return 0.0;
    const double day = static_cast<double>(seconds_per_day);
    double within = std::fmod(seconds, day);
    if (within < 0.0)
        within += day;
    // A tiny negative remainder rounds up to a whole day.
    return within < day ? within : 0.0;
}

double advanced_sidereal_time(double seconds, qint64 elapsed_ms)
{
    return sidereal_within_day(seconds + static_cast<double>(elapsed_ms) / 1000.0 * sidereal_per_solar_second);
}
