// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>

// The chart's long jobs (every position of a long list, every circle of a
// new layer) split into parts that run at once on the machine's cores. The
// caller's thread takes parts too and returns when every part has ended;
// the parts must share nothing but what they only read.

// How many threads work items are worth, at least per_part items each, at
// most 8.
int sky_parts_for(std::size_t work, std::size_t per_part);

// Runs job(part) for every part from 0 to parts - 1 on up to threads
// threads. The parts are handed out one by one to whichever thread is free,
// so that on a loaded machine a thread that is held back delays only the
// part it holds, and a helper that has not started when all parts are done
// is not waited for.
void sky_run_parts(int parts, int threads, const std::function<void(int part)> &job);

// The first item of a part when count items go into parts parts.
inline std::size_t sky_part_begin(std::size_t count, int part, int parts)
{
    return count * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
}
