// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"

// Squared pixel distance up to which a press picks an entry (a distance
// below 10 pixels).
constexpr long long sky_pick_limit = 99;

// The list index of the entry nearest to the press at (x, y) within the
// pick distance, from the positions the last painting stored; -1 when none
// is near. Comments and entries off the chart are never picked; of two
// entries at the same distance the earlier one wins.
int pick_object(const Avrel_objects &objects, int x, int y, int chart_size, int second_size);
