// SPDX-License-Identifier: GPL-3.0-or-later
#include "night_sky.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double unix_epoch_jd = 2440587.5;
constexpr double ms_per_day = 86400000.0;
constexpr qint64 minute_ms = 60 * 1000;

struct Julian_dates
{
    double utc2 = 0.0; // with unix_epoch_jd as the first part
    double tt2 = 0.0;
};

Julian_dates julian_dates(qint64 utc_ms)
{
    Julian_dates dates;
    dates.utc2 = static_cast<double>(utc_ms) / ms_per_day;
    double tai1 = 0.0, tai2 = 0.0, tt1 = 0.0, tt2 = 0.0;
    // Outside ERFA's leap-second table (a status below 0) TT - UTC is taken
    // as now: 69.184 s.
    if (eraUtctai(unix_epoch_jd, dates.utc2, &tai1, &tai2) >= 0 && eraTaitt(tai1, tai2, &tt1, &tt2) == 0)
        dates.tt2 = (tt1 - unix_epoch_jd) + tt2;
    else
        dates.tt2 = dates.utc2 + 69.184 / ERFA_DAYSEC;
    return dates;
}

// A geocentric position in the GCRS (au) seen from the site: right
// ascension and declination of date, altitude and azimuth.
Avrel_body_place place_from_site(double gcrs[3], const Julian_dates &dates)
{
    // Precession and nutation move the equator by well under an arcsecond
    // in an hour: one matrix serves each hour of searching.
    thread_local double npb_hour = -1.0;
    thread_local double npb[3][3];
    const double hour = std::floor(dates.tt2 * 24.0);
    if (hour != npb_hour) {
        eraPnm06a(unix_epoch_jd, (hour + 0.5) / 24.0, npb);
        npb_hour = hour;
    }
    double of_date[3];
    eraRxp(npb, gcrs, of_date);

    const double gast = eraGst06(unix_epoch_jd, dates.utc2, unix_epoch_jd, dates.tt2, npb);
    const double longitude = night_site::longitude_degrees * ERFA_DD2R;
    const double latitude = night_site::latitude_degrees() * ERFA_DD2R;
    double site_itrs[3];
    eraGd2gc(ERFA_WGS84, longitude, latitude, 0.0, site_itrs);
    // The site in the true equator and equinox of date (polar motion left
    // out), in au.
    const double angle = gast;
    double site[3] = {(site_itrs[0] * std::cos(angle) - site_itrs[1] * std::sin(angle)) / ERFA_DAU,
                      (site_itrs[0] * std::sin(angle) + site_itrs[1] * std::cos(angle)) / ERFA_DAU,
                      site_itrs[2] / ERFA_DAU};
    double topocentric[3];
    eraPmp(of_date, site, topocentric);

    double ra = 0.0, dec = 0.0;
    eraC2s(topocentric, &ra, &dec);
    const double hour_angle = eraAnpm(gast + longitude - ra);
    double azimuth = 0.0, elevation = 0.0;
    eraHd2ae(hour_angle, dec, latitude, &azimuth, &elevation);

    Avrel_body_place place;
    place.ra = eraAnp(ra) * ERFA_DR2D;
    place.dec = dec * ERFA_DR2D;
    place.altitude = elevation * ERFA_DR2D;
    // ERFA counts azimuth from north through east.
    place.azimuth = std::fmod(azimuth * ERFA_DR2D + 180.0, 360.0);
    return place;
}

void sun_gcrs(const Julian_dates &dates, double out[3])
{
    double heliocentric[2][3], barycentric[2][3];
    eraEpv00(unix_epoch_jd, dates.tt2, heliocentric, barycentric);
    for (int i = 0; i < 3; ++i)
        out[i] = -heliocentric[0][i];
}

void moon_gcrs(const Julian_dates &dates, double out[3])
{
    double pv[2][3];
    eraMoon98(unix_epoch_jd, dates.tt2, pv);
    for (int i = 0; i < 3; ++i)
        out[i] = pv[0][i];
}

} // namespace

double night_site::latitude_degrees()
{
    return std::asin(0.6902957888) * ERFA_DR2D;
}

Avrel_body_place sun_place(qint64 utc_ms)
{
    const Julian_dates dates = julian_dates(utc_ms);
    double sun[3];
    sun_gcrs(dates, sun);
    return place_from_site(sun, dates);
}

Avrel_body_place moon_place(qint64 utc_ms)
{
    const Julian_dates dates = julian_dates(utc_ms);
    double moon[3];
    moon_gcrs(dates, moon);
    return place_from_site(moon, dates);
}

double moon_illuminated_fraction(qint64 utc_ms)
{
    const Julian_dates dates = julian_dates(utc_ms);
    double sun[3], moon[3];
    sun_gcrs(dates, sun);
    moon_gcrs(dates, moon);
    // The phase angle at the Moon, between the Sun and the Earth.
    double to_sun[3], to_earth[3];
    eraPmp(sun, moon, to_sun);
    eraSxp(-1.0, moon, to_earth);
    const double phase = eraSepp(to_sun, to_earth);
    return (1.0 + std::cos(phase)) / 2.0;
}

std::optional<qint64> sun_crossing(qint64 from, qint64 to, double altitude, bool setting)
{
    constexpr qint64 step = 10 * minute_ms;
    auto above = [altitude](qint64 at) { return sun_place(at).altitude > altitude; };
    qint64 before = from;
    bool before_above = above(before);
    while (before < to) {
        const qint64 after = std::min(before + step, to);
        const bool after_above = above(after);
        if (before_above == setting && after_above != setting) {
            qint64 low = before, high = after;
            while (high - low > 1000) {
                const qint64 middle = low + (high - low) / 2;
                (above(middle) == setting ? low : high) = middle;
            }
            return high;
        }
        before = after;
        before_above = after_above;
    }
    return std::nullopt;
}

std::optional<Avrel_night> night_at(qint64 utc_ms)
{
    constexpr qint64 day_ms = 24 * 60 * minute_ms;
    std::optional<qint64> sunset;
    if (sun_place(utc_ms).altitude > sunset_altitude)
        sunset = sun_crossing(utc_ms, utc_ms + day_ms, sunset_altitude, true);
    else // the Sun is down for less than 20 hours here, and sets once in them
        sunset = sun_crossing(utc_ms - 20 * 60 * minute_ms, utc_ms, sunset_altitude, true);
    if (!sunset)
        return std::nullopt;
    const std::optional<qint64> sunrise = sun_crossing(*sunset, *sunset + day_ms, sunset_altitude, false);
    if (!sunrise)
        return std::nullopt;
    Avrel_night night;
    night.sunset = *sunset;
    night.sunrise = *sunrise;
    night.civil_dusk = sun_crossing(night.sunset, night.sunrise, civil_altitude, true);
    night.nautical_dusk = sun_crossing(night.sunset, night.sunrise, nautical_altitude, true);
    night.astronomical_dusk = sun_crossing(night.sunset, night.sunrise, astronomical_altitude, true);
    night.astronomical_dawn = sun_crossing(night.sunset, night.sunrise, astronomical_altitude, false);
    night.nautical_dawn = sun_crossing(night.sunset, night.sunrise, nautical_altitude, false);
    night.civil_dawn = sun_crossing(night.sunset, night.sunrise, civil_altitude, false);
    return night;
}
