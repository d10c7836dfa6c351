// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky_projection.h"

#include "objects/horizontal.h"

#include <cmath>

Avrel_sky_point sky_projection(int chart_size, bool krv_view, double azimuth, double zenith_distance)
{
    return sky_projection(chart_size, krv_view, horizontal_detail(azimuth, zenith_distance));
}

double sky_largest_stretch(int chart_size, bool krv_view)
{
    const double c = chart_size / 2;
    // Orthographic: c cos z along the radius, c across it. Equidistant:
    // 2c/pi along the radius and 2c/pi z / sin z across it, which grows
    // with z up to the cut.
    if (krv_view)
        return c;
    const double z = sky_hidden_zenith * site::arcsec_to_radian;
    return 2.0 * c / site::pi * z / std::sin(z);
}

Avrel_marker_sizes marker_sizes(int chart_size)
{
    // Tested from large to small, so a size of exactly 650 still gets the second row, and 349
    // falls through to the last.
    if (chart_size > 650)
        return {14, 4, 15, 5};
    if (chart_size >= 450)
        return {11, 3, 12, 4};
    if (chart_size >= 350)
        return {8, 2, 9, 3};
    return {5, 1, 6, 2};
}

void place_object(Avrel_object &entry, int chart_size, bool krv_view)
{
    const Avrel_horizontal position = equatorial_to_horizontal(entry.ra, entry.dec);
    entry.azimuth = position.azimuth;
    entry.zenith_distance = position.zenith_distance;
    Avrel_sky_point point;
    // A NaN zenith distance fails this test and is caught by the
    // projection instead.
    if (!(entry.zenith_distance >= sky_hidden_zenith))
        point = sky_projection(chart_size, krv_view, entry.azimuth, entry.zenith_distance);
    entry.screen_x = point.ok ? point.x : -1;
    entry.screen_y = point.ok ? point.y : -1;
}

void update_object_positions(const Avrel_objects &objects, int chart_size, bool krv_view)
{
    for (Avrel_object *entry : objects) {
        if (entry->no_coords) {
            entry->screen_x = -1;
            entry->screen_y = -1;
            continue;
        }
        place_object(*entry, chart_size, krv_view);
    }
}
