// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>

// The chart's long jobs (every position of a long list, every circle of a
// new layer) split into parts that run at once on the machine's cores. The
// caller's thread runs part 0 and returns when every part has ended; the
// parts must share nothing but what they only read.

// How many parts work items are worth splitting into, at least per_part
// items each, at most 8.
int sky_parts_for(std::size_t work, std::size_t per_part);

void sky_run_parts(int parts, const std::function<void(int part)> &job);

// The first item of a part when count items go into parts parts.
inline std::size_t sky_part_begin(std::size_t count, int part, int parts)
{
    return count * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
}
