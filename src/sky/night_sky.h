// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

// The Sun and the Moon for the one site, with ERFA: their altitudes, the
// Sun's risings, settings and twilights, the Moon's phase. Instants are
// milliseconds since 1970-01-01 00:00 UTC; UT1 is taken equal to UTC.

namespace night_site {
// The latitude whose sine the site's formulas use, and the longitude that
// makes the clock's sidereal estimate the site's own.
double latitude_degrees();
constexpr double longitude_degrees = 41.440;
} // namespace night_site

// The Sun's centre at sunset and sunrise (the almanac rule: refraction
// and the Sun's radius), and the three twilights.
constexpr double sunset_altitude = -0.833;
constexpr double civil_altitude = -6.0;
constexpr double nautical_altitude = -12.0;
constexpr double astronomical_altitude = -18.0;

struct Avrel_body_place
{
    // Right ascension and declination of date, degrees.
    double ra = 0.0;
    double dec = 0.0;
    // Degrees above the mathematical horizon, without refraction.
    double altitude = 0.0;
    // Degrees in the chart's convention: 0 is south, toward west, 0 to 360.
    double azimuth = 0.0;
};

// The Sun seen from the site (its parallax of 9" is left out).
Avrel_body_place sun_place(qint64 utc_ms);
// The Moon seen from the site: topocentric, its parallax (about 1 degree)
// taken into account.
Avrel_body_place moon_place(qint64 utc_ms);
// The Moon's illuminated fraction, 0 to 1.
double moon_illuminated_fraction(qint64 utc_ms);

// The instant in [from, to] at which the Sun's altitude crosses the given
// altitude downward (setting) or upward (rising), to 1 s; none when it
// does not cross there. The search steps by 10 minutes.
std::optional<qint64> sun_crossing(qint64 from, qint64 to, double altitude, bool setting);

// One night at the site, sunset to sunrise, with its twilights; an
// absent twilight (the Sun never so low) is left unset.
struct Avrel_night
{
    qint64 sunset = 0;
    qint64 sunrise = 0;
    std::optional<qint64> civil_dusk, nautical_dusk, astronomical_dusk;
    std::optional<qint64> astronomical_dawn, nautical_dawn, civil_dawn;
    bool operator==(const Avrel_night &other) const { return sunset == other.sunset && sunrise == other.sunrise; }
};

// The night in which the instant lies, or, in daytime, the coming night.
// None only where the Sun neither sets nor rises within two days.
std::optional<Avrel_night> night_at(qint64 utc_ms);
