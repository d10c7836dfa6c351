// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky_pick.h"

int pick_object(const Avrel_objects &objects, int x, int y, int chart_size, int second_size)
{
    long long best = static_cast<long long>(chart_size) * chart_size
                     + static_cast<long long>(second_size) * second_size;
    int chosen = -1;
    for (int i = 0; i < objects.size(); ++i) {
        const Avrel_object &entry = *objects.at(i);
        if (entry.no_coords || entry.screen_x <= 0 || entry.screen_y <= 0)
            continue;
        const long long dx = static_cast<long long>(entry.screen_x) - x;
        const long long dy = static_cast<long long>(entry.screen_y) - y;
        // Far entries are passed over before squaring, which could overflow
        // even in 64 bits for positions near the int range's ends.
        if (dx > 10 || dx < -10 || dy > 10 || dy < -10)
            continue;
        const long long distance = dx * dx + dy * dy;
        if (distance <= sky_pick_limit && distance < best) {
            best = distance;
            chosen = i;
        }
    }
    return chosen;
}
