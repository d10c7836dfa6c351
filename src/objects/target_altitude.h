// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/horizon_profile.h"

#include <utility>
#include <vector>

// Where a target stands for the one site at a given sidereal time: what an
// object row's tooltip shows and what a slew is checked against. The
// site's own formula, without precession or refraction.
struct Avrel_target_altitude
{
    // Hours, from -12 (east of the meridian) to +12 (west).
    double hour_angle = 0.0;
    // Degrees in the chart's convention: 0 is south, toward west, 0 to 360.
    double azimuth = 0.0;
    // Degrees; beyond 90 below the mathematical horizon.
    double zenith_distance = 0.0;
    // Degrees, 90 minus the zenith distance.
    double altitude = 0.0;
    // Pickering's airmass; 0 (none) below the mathematical horizon.
    double airmass = 0.0;
};

// RA in seconds of time, Dec in arcseconds and the local sidereal time in
// seconds, which the caller has checked is set (not negative).
Avrel_target_altitude target_altitude(double ra, double dec, double sidereal);

// Pickering (2002): 1 / sin(h + 244 / (165 + 47 h^1.1)), h in degrees from
// 0 to 90. Gives 0 for a negative altitude, where the formula means nothing.
double pickering_airmass(double altitude);

// A horizon profile put in azimuth order once, for looking it up often.
// zenith_at gives the horizon's zenith distance in degrees at an azimuth
// in degrees (the chart's convention, any turn), interpolated linearly
// between the two profile points that neighbour it in azimuth, across
// 0/360. The points need not be in order. Without points it is 90, the
// mathematical horizon.
class Avrel_horizon_lookup
{
public:
    Avrel_horizon_lookup() = default;
    Avrel_horizon_lookup(const Avrel_horizon_points &points, int count);
    double zenith_at(double azimuth) const;
    bool operator==(const Avrel_horizon_lookup &other) const { return sorted == other.sorted; }
    bool operator!=(const Avrel_horizon_lookup &other) const { return !(*this == other); }

private:
    std::vector<std::pair<double, double>> sorted;
};

// Avrel_horizon_lookup(points, count).zenith_at(azimuth).
double horizon_zenith_at(const Avrel_horizon_points &points, int count, double azimuth);

// The same for the profile of the telescope's present side, as the chart
// draws it: the reverse profile while flipped, except that a flipped
// telescope with only the direct profile loaded uses the direct one.
// Whether the profile of the telescope's present side is the reverse one.
bool present_horizon_is_reverse(int reverse_count, bool flipped);

double present_horizon_zenith_at(const Avrel_horizon_points &direct, int direct_count,
                                 const Avrel_horizon_points &reverse, int reverse_count, bool flipped, double azimuth);

// Whether the target stands lower than the horizon at its azimuth.
inline bool below_horizon(const Avrel_target_altitude &where, double horizon_zenith)
{
    return where.zenith_distance > horizon_zenith;
}
