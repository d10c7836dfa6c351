// SPDX-License-Identifier: GPL-3.0-or-later
#include "horizontal.h"

#include "avrel_object.h"
#include "sidereal_time.h"

#include <algorithm>
#include <cmath>

namespace {

// An angle of many turns (an RA or Dec beyond any sky) brought exactly
// within one turn, in arcseconds, before its sine and cosine are taken.
// Left to them, mingw's sin and cos reduce an argument beyond 2^63 in the
// x87 unit, and gave the chart's threads and the formula different values
// for the same entry, which the chart then put elsewhere.
double within_turn(double arcsec)
{
    return std::fabs(arcsec) < site::arcsec_per_circle ? arcsec : std::fmod(arcsec, site::arcsec_per_circle);
}

} // namespace

Avrel_horizontal equatorial_to_horizontal_at(double ra, double dec, double sidereal)
{
    double hour_angle = within_turn((sidereal - ra) * 15.0);
    if (hour_angle < 0.0)
        hour_angle += site::arcsec_per_circle;

    const double h = hour_angle * site::arcsec_to_radian;
    const double d = within_turn(dec) * site::pi / site::arcsec_per_pi;
    const double z = std::acos(std::cos(d) * site::cos_latitude * std::cos(h) + site::sin_latitude * std::sin(d));
    const double a = std::atan2(std::sin(h) * std::cos(d),
                                site::sin_latitude * std::cos(d) * std::cos(h) - site::cos_latitude * std::sin(d));
    return {a * site::arcsec_per_pi / site::pi, z * site::arcsec_per_pi / site::pi};
}

namespace {

Avrel_horizontal horizontal_at(double sidereal, double ra, double dec)
{
    if (sidereal < 0.0)
        return {};
    return equatorial_to_horizontal_at(ra, dec, sidereal);
}

} // namespace

Avrel_horizontal equatorial_to_horizontal(double ra, double dec)
{
    return horizontal_at(sidereal_time, ra, dec);
}

Avrel_horizontal_detail horizontal_detail(double azimuth, double zenith_distance)
{
    Avrel_horizontal_detail detail;
    detail.azimuth = azimuth;
    detail.zenith_distance = zenith_distance;
    const double a = azimuth * site::pi / site::arcsec_per_pi;
    detail.sin_azimuth = std::sin(a);
    detail.cos_azimuth = std::cos(a);
    detail.sin_zenith = std::sin(zenith_distance * site::pi / site::arcsec_per_pi);
    return detail;
}

Avrel_horizontal_detail horizontal_detail_at(double sidereal, double ra, double dec)
{
    const Avrel_horizontal plain = horizontal_at(sidereal, ra, dec);
    return horizontal_detail(plain.azimuth, plain.zenith_distance);
}

Avrel_horizontal hour_angle_to_horizontal(double ha, double dec)
{
    // The sidereal time cancels out again in the hour angle, but while it is unset the result is
    // still (0, 0).
    const Avrel_horizontal arcsec = equatorial_to_horizontal(sidereal_time - ha * 3600.0, dec * 3600.0);
    return {arcsec.azimuth / 3600.0, arcsec.zenith_distance / 3600.0};
}

Avrel_horizontal rates_to_horizontal(const Avrel_object &record, double ha_rate, double dec_rate, double pa)
{
    const double k = std::cos(record.dec * site::pi / site::arcsec_per_pi) * ha_rate * 15.0;
    const double c = pa * site::pi / 180.0;
    // Near the zenith the azimuth rate grows without bound; the floor keeps
    // it finite.
    const double divisor = std::max(0.0001, std::sin(record.zenith_distance * site::pi / site::arcsec_per_pi));
    return {(k * std::cos(c) + dec_rate * std::sin(c)) / divisor, k * std::sin(c) - dec_rate * std::cos(c)};
}
