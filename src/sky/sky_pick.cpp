// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky_pick.h"

#include <algorithm>

namespace {

// The pick rule for one candidate, looked at in list order: the nearest
// within the limit, the earlier of two at the same distance.
struct Nearest
{
    long long best = 0;
    int chosen = -1;

    // Best starts at the sum of the squared sizes, so a candidate must also lie nearer than that:
    // with sizes 3 and 4 it starts at 25, and an entry 5 pixels off is not taken.
    Nearest(int chart_size, int second_size)
        : best(static_cast<long long>(chart_size) * chart_size + static_cast<long long>(second_size) * second_size)
    { }
    void consider(int index, int entry_x, int entry_y, int x, int y)
    {
        // A coordinate of 0 or less means the entry has no pixel on the chart.
        if (entry_x <= 0 || entry_y <= 0)
            return;
        const long long dx = static_cast<long long>(entry_x) - x;
        const long long dy = static_cast<long long>(entry_y) - y;
        // Far entries are passed over before squaring, which could overflow
        // even in 64 bits for positions near the int range's ends.
        if (dx > 10 || dx < -10 || dy > 10 || dy < -10)
            return;
        const long long distance = dx * dx + dy * dy;
        // The index test settles ties whatever order the candidates come in, which the grid needs
        // because it visits them bucket by bucket. Offsets of 9 and 4 give 97 and pass; 10 and 0
        // give 100 and fail, though both are inside the square tested above.
        if (distance <= sky_pick_limit && (distance < best || (distance == best && index < chosen))) {
            best = distance;
            chosen = index;
        }
    }
};

} // namespace

int pick_object(const Avrel_objects &objects, int x, int y, int chart_size, int second_size)
{
    Nearest nearest(chart_size, second_size);
    for (int i = 0; i < objects.size(); ++i) {
        const Avrel_object &entry = *objects.at(i);
        if (!entry.no_coords)
            nearest.consider(i, entry.screen_x, entry.screen_y, x, y);
    }
    return nearest.chosen;
}

// The result -1 covers both an entry without a pixel and one beyond the grid; callers tell them
// apart by testing for positive coordinates.
int Avrel_pick_grid::bucket_of(const Avrel_sky_pixel &pixel) const
{
    if (pixel.x <= 0 || pixel.y <= 0 || pixel.x >= grid_reach || pixel.y >= grid_reach)
        return -1;
    const int column = pixel.x >> bucket_shift;
    const int row = pixel.y >> bucket_shift;
    if (column >= columns || row >= rows)
        return -1;
    // Buckets are 16 pixels wide and stored row by row: with 8 columns, pixel (100, 35) is in
    // column 6, row 2, so bucket 22.
    return row * columns + column;
}

void Avrel_pick_grid::build(const std::vector<Avrel_sky_pixel> &pixels)
{
    int right = 0;
    int bottom = 0;
    for (const Avrel_sky_pixel &pixel : pixels) {
        if (pixel.x > 0 && pixel.y > 0 && pixel.x < grid_reach && pixel.y < grid_reach) {
            right = std::max(right, pixel.x);
            bottom = std::max(bottom, pixel.y);
        }
    }
    // A bucket's margin beyond the farthest pixel, so that small moves
    // stay inside.
    columns = (right >> bucket_shift) + 2;
    // A lowest pixel at y = 100 is in row 6, which gives 8 rows reaching down to y = 127. Without
    // any pixel the grid is still 2 by 2.
    rows = (bottom >> bucket_shift) + 2;
    std::vector<int> sizes(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    for (const Avrel_sky_pixel &pixel : pixels) {
        const int bucket = bucket_of(pixel);
        if (bucket >= 0)
            ++sizes[static_cast<std::size_t>(bucket)];
    }
    buckets.assign(sizes.size(), std::vector<int>());
    for (std::size_t b = 0; b < sizes.size(); ++b)
        buckets[b].reserve(static_cast<std::size_t>(sizes[b]));
    outside.clear();
    // Going up through the indices leaves each bucket sorted, which the binary searches in move()
    // rely on.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Avrel_sky_pixel &pixel = pixels[i];
        const int bucket = bucket_of(pixel);
        if (bucket >= 0)
            buckets[static_cast<std::size_t>(bucket)].push_back(static_cast<int>(i));
        else if (pixel.x > 0 && pixel.y > 0)
            outside.push_back(static_cast<int>(i));
    }
    stale = false;
}

void Avrel_pick_grid::move(int index, const Avrel_sky_pixel &from, const Avrel_sky_pixel &to)
{
    // A stale grid may have no buckets yet, and build() will read the final pixels anyway.
    if (stale)
        return;
    const int old_bucket = bucket_of(from);
    const int new_bucket = bucket_of(to);
    // To or from beyond the grid: built again at the next pick.
    if (((to.x > 0 && to.y > 0) && new_bucket < 0) || ((from.x > 0 && from.y > 0) && old_bucket < 0) || index < 0) {
        // A negative index names no entry a bucket could hold, so it also calls for a rebuild.
        stale = true;
        return;
    }
    // Buckets hold indices only and pick() reads the current pixels, so a move from x = 33 to x =
    // 40 within column 2 changes nothing here.
    if (old_bucket == new_bucket)
        return;
    if (old_bucket >= 0) {
        std::vector<int> &entries = buckets[static_cast<std::size_t>(old_bucket)];
        const auto at = std::lower_bound(entries.begin(), entries.end(), index);
        // The equality test keeps another entry from being erased when this index is not in the
        // bucket.
        if (at != entries.end() && *at == index)
            entries.erase(at);
    }
    if (new_bucket >= 0) {
        std::vector<int> &entries = buckets[static_cast<std::size_t>(new_bucket)];
        entries.insert(std::lower_bound(entries.begin(), entries.end(), index), index);
    }
}

// The stale flag is not tested here, so the caller must run build() first when it is set, and pass
// the pixels the grid was kept in step with.
int Avrel_pick_grid::pick(const std::vector<Avrel_sky_pixel> &pixels, int x, int y, int chart_size,
                          int second_size) const
{
    Nearest nearest(chart_size, second_size);
    for (const int i : outside) {
        const Avrel_sky_pixel &pixel = pixels[static_cast<std::size_t>(i)];
        nearest.consider(i, pixel.x, pixel.y, x, y);
    }
    // The buckets that a pixel within 10 of the press can lie in.
    const long long low_x = std::max(1LL, static_cast<long long>(x) - 10);
    // The 64-bit sums cannot overflow for a press near the int range's ends.
    const long long low_y = std::max(1LL, static_cast<long long>(y) - 10);
    const long long high_x = std::min(static_cast<long long>(columns) << bucket_shift, static_cast<long long>(x) + 10);
    const long long high_y = std::min(static_cast<long long>(rows) << bucket_shift, static_cast<long long>(y) + 10);
    // A press too far outside the grid leaves an empty range, and only the outside entries count.
    if (low_x > high_x || low_y > high_y)
        return nearest.chosen;
    const int first_column = static_cast<int>(low_x >> bucket_shift);
    // The upper limit above is one pixel past the last column, so the column is clamped again. A
    // press at x = 100 spans 90 to 110, columns 5 and 6.
    const int last_column = std::min(columns - 1, static_cast<int>(high_x >> bucket_shift));
    const int first_row = static_cast<int>(low_y >> bucket_shift);
    const int last_row = std::min(rows - 1, static_cast<int>(high_y >> bucket_shift));
    for (int row = first_row; row <= last_row; ++row)
        for (int column = first_column; column <= last_column; ++column)
            for (const int i : buckets[static_cast<std::size_t>(row * columns + column)]) {
                const Avrel_sky_pixel &pixel = pixels[static_cast<std::size_t>(i)];
                nearest.consider(i, pixel.x, pixel.y, x, y);
            }
    return nearest.chosen;
}
