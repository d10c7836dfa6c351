// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky_grid.h"

#include "objects/horizontal.h"
#include "sky/sky_projection.h"

#include <cmath>

namespace {

// Lowest declination of the grid: the site's southern horizon.
constexpr double grid_lowest_dec = -46.345194444444445;

class Segments
{
public:
    Segments(int chart_size, bool krv_view) : size(chart_size), krv(krv_view) { }

    // The grid point at hour angle ha (hours) and declination dec
    // (degrees); its zenith distance in degrees.
    double point(double ha, double dec, Avrel_sky_point *at) const
    {
        const Avrel_horizontal position = hour_angle_to_horizontal(ha, dec);
        if (!(position.zenith_distance > 90.0))
            *at = sky_projection(size, krv, position.azimuth * 3600.0, position.zenith_distance * 3600.0);
        return position.zenith_distance;
    }

    void line_to(const Avrel_sky_point &to, bool black)
    {
        if (previous.ok && to.ok)
            lines.push_back({previous.x, previous.y, to.x, to.y, black});
    }

    // The previous point carries over from one line to the next; it is
    // never joined to the next line's first point, which is not drawn.
    Avrel_sky_point previous;
    std::vector<Avrel_grid_segment> lines;

private:
    int size;
    bool krv;
};

} // namespace

std::vector<Avrel_grid_segment> hadec_grid_segments(int chart_size, bool krv_view)
{
    Segments grid(chart_size, krv_view);

    // Hour lines, from the pole down, denser away from the pole.
    for (int h = 0; h < 24; ++h) {
        double dec = 90.0;
        double z = 0.0;
        do {
            Avrel_sky_point point;
            z = grid.point(h, dec, &point);
            if (z > 90.0)
                break;
            if (dec < 76.0 || (dec < 81.0 && h % 2 == 0) || (dec < 86.0 && h % 6 == 0))
                grid.line_to(point, true);
            grid.previous = point;
            dec -= z < 78.0 ? 5.0 : 1.0;
        } while (dec > grid_lowest_dec && z < 89.0);
    }

    // Declination circles in two halves, each from the meridian round to
    // the north; finer near the horizon.
    double dec = 85.0;
    do {
        const bool black = std::fabs(dec) < 0.1;
        double ha = 0.0;
        double z = 0.0;
        do {
            Avrel_sky_point point;
            z = grid.point(ha, dec, &point);
            if (z > 90.0)
                break;
            if (ha > 0.1)
                grid.line_to(point, black);
            grid.previous = point;
            ha += z < 78.0 ? 0.5 : 0.1;
        } while (!(ha > 12.1) && z < 89.0);

        ha = 23.999;
        do {
            Avrel_sky_point point;
            z = grid.point(ha, dec, &point);
            if (z > 90.0)
                break;
            if (ha < 23.9)
                grid.line_to(point, black);
            grid.previous = point;
            ha -= z < 78.0 ? 0.5 : 0.1;
        } while (!(ha < 11.9) && z < 89.0);

        dec -= dec > 81.0 ? 5.0 : 10.0;
    } while (dec > grid_lowest_dec);
    return grid.lines;
}
