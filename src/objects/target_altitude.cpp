// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_altitude.h"

#include "objects/horizontal.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Turns an equatorial position and a sidereal time into hour angle, azimuth, zenith distance,
// altitude and airmass, and finds the horizon's height at an azimuth. The lookup sorts the horizon
// points once, then interpolates linearly between the two neighbours around the circle. Both
// halves bring azimuths into one turn through normal_azimuth, so they can be compared.
constexpr double degrees_per_radian = 180.0 / site::pi;

double normal_azimuth(double azimuth)
{
    // fmod keeps the dividend's sign: -30 stays -30 and becomes 330.
    const double turned = std::fmod(azimuth, 360.0);
    return turned < 0.0 ? turned + 360.0 : turned;
}

} // namespace

Avrel_target_altitude target_altitude(double ra, double dec, double sidereal)
{
    const Avrel_horizontal position = equatorial_to_horizontal_at(ra, dec, sidereal);
    // The remainder takes the shorter way round, within 12 hours either side: sidereal 3600 and ra
    // 82800 differ by -79200 s, giving +2 h.
    Avrel_target_altitude where;
    where.hour_angle = std::remainder(sidereal - ra, 86400.0) / 3600.0;
    where.azimuth = normal_azimuth(position.azimuth / 3600.0);
    where.zenith_distance = position.zenith_distance / 3600.0;
    where.altitude = 90.0 - where.zenith_distance;
    where.airmass = pickering_airmass(where.altitude);
    return where;
}

double pickering_airmass(double altitude)
{
    // Written negated so that NaN also yields 0, which stands for no airmass.
    if (!(altitude >= 0.0))
        return 0.0;
    const double h = std::min(altitude, 90.0);
    // The added term keeps the sine above zero at the horizon: altitude 0 gives about 38.7.
    return 1.0 / std::sin((h + 244.0 / (165.0 + 47.0 * std::pow(h, 1.1))) / degrees_per_radian);
}

Avrel_horizon_lookup::Avrel_horizon_lookup(const Avrel_horizon_points &points, int count)
{
    count = std::min(count, horizon_capacity);
    // Without points the list stays empty and zenith_at answers 90, the flat horizon.
    if (count <= 0)
        return;
    // The TCS lists its points from north; the chart's azimuth starts in the
    // south, so the order given is not the order around the circle.
    sorted.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Avrel_horizon_point &point = points[static_cast<size_t>(i)];
        sorted.emplace_back(normal_azimuth(point.azimuth), point.zenith_distance);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
}

double Avrel_horizon_lookup::zenith_at(double azimuth) const
{
    if (sorted.empty())
        return 90.0;
    const double at = normal_azimuth(azimuth);
    const auto next = std::lower_bound(sorted.begin(), sorted.end(), at,
                                       [](const auto &point, double value) { return point.first < value; });
    std::pair<double, double> upper = next != sorted.end() ? *next : sorted.front();
    std::pair<double, double> lower = next != sorted.begin() ? *(next - 1) : sorted.back();
    // Across 0/360 the neighbour on the far side is a turn away.
    if (next == sorted.end())
        upper.first += 360.0;
    if (next == sorted.begin())
        lower.first -= 360.0;
    // Points (350, 80) and (10, 84) at azimuth 0: lower becomes -10, the span is 20 and the result
    // 82. A single point is its own neighbour a turn away, so its value holds everywhere.
    const double span = upper.first - lower.first;
    if (!(span > 0.0))
        return upper.second;
    return lower.second + (at - lower.first) / span * (upper.second - lower.second);
}

// Sorts the points anew at each call; for many azimuths keep one Avrel_horizon_lookup.
double horizon_zenith_at(const Avrel_horizon_points &points, int count, double azimuth)
{
    return Avrel_horizon_lookup(points, count).zenith_at(azimuth);
}

bool present_horizon_is_reverse(int reverse_count, bool flipped)
{
    // With no reverse points the direct horizon serves the flipped side too.
    return flipped && reverse_count > 0;
}

double present_horizon_zenith_at(const Avrel_horizon_points &direct, int direct_count,
                                 const Avrel_horizon_points &reverse, int reverse_count, bool flipped, double azimuth)
{
    if (present_horizon_is_reverse(reverse_count, flipped))
        return horizon_zenith_at(reverse, reverse_count, azimuth);
    return horizon_zenith_at(direct, direct_count, azimuth);
}
