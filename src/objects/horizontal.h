// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Avrel_object;

// Conversions to horizontal coordinates for the one observing site.
// Azimuth is counted from south toward west. None of them fails; while
// sidereal_time is unset (negative) every position is (0, 0).

struct Avrel_horizontal
{
    double azimuth = 0.0;
    double zenith_distance = 0.0;
};

namespace site {
constexpr double sin_latitude = 0.6902957888;
constexpr double cos_latitude = 0.7235272793;
constexpr double pi = 3.141592653589793;
constexpr double arcsec_to_radian = 4.84813681109536e-06;
constexpr double arcsec_per_pi = 648000.0;
constexpr double arcsec_per_circle = 1296000.0;
} // namespace site

// RA in seconds of time and Dec in arcseconds to azimuth and zenith
// distance in arcseconds.
Avrel_horizontal equatorial_to_horizontal(double ra, double dec);
// The same for a given sidereal time in seconds, which must be set (not
// negative).
Avrel_horizontal equatorial_to_horizontal_at(double ra, double dec, double sidereal);

// Azimuth and zenith distance (arcseconds) with the sines and cosines
// that the chart's projections take of them; see horizontal_terms.h.
struct Avrel_horizontal_detail
{
    double azimuth = 0.0;
    double zenith_distance = 0.0;
    double sin_azimuth = 0.0;
    double cos_azimuth = 1.0;
    double sin_zenith = 0.0;
};

// The sines and cosines computed from the two angles, as the projections
// have always computed them.
Avrel_horizontal_detail horizontal_detail(double azimuth, double zenith_distance);

// equatorial_to_horizontal at a given sidereal time, with the sines and
// cosines as above.
Avrel_horizontal_detail horizontal_detail_at(double sidereal, double ra, double dec);

// Hour angle in hours and Dec in degrees to azimuth and zenith distance in
// degrees; used for the chart's grid.
Avrel_horizontal hour_angle_to_horizontal(double ha, double dec);

// The record's equatorial rates (hour angle in seconds of time per second,
// Dec in arcseconds per second) turned into horizontal rates in arcseconds
// per second, given the parallactic angle in degrees. The azimuth member
// of the result is the azimuth rate, the other the zenith-distance rate.
Avrel_horizontal rates_to_horizontal(const Avrel_object &record, double ha_rate, double dec_rate, double pa);
