#include "sky_positions.h"

#include "sky/sky_projection.h"

#include <algorithm>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define AVREL_CLEAR_UPPER_STATE 1
#endif

namespace {

#ifdef AVREL_CLEAR_UPPER_STATE
__attribute__((target("avx"))) void clear_upper_state_avx()
{
    _mm256_zeroupper();
}
#endif

// Painting just before this runs library code on the wide vector registers
// and can leave their upper halves in use; the conversions below are
// compiled for the narrow ones, which then wait on those halves at every
// step and run at two thirds of their speed (measured: 12 against 8 ms for
// 100 000 entries). vzeroupper ends that state, where the processor has it.
void clear_upper_state()
{
#ifdef AVREL_CLEAR_UPPER_STATE
    static const bool has_avx = __builtin_cpu_supports("avx");
    if (has_avx)
        clear_upper_state_avx();
#endif
}

// Bit for bit, so that a NaN equals itself and -0 differs from 0: the
// positions are kept only while their inputs are exactly the same.
bool same_value(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

bool Avrel_sky_positions::same_list(const Avrel_objects &objects) const
{
    return records.size() == static_cast<std::size_t>(objects.size())
           && std::equal(records.cbegin(), records.cend(), objects.cbegin());
}

bool Avrel_sky_positions::update(const Avrel_objects &objects, int chart_size, bool krv_view,
                                 double sidereal)
{
    const bool list_kept = valid && same_list(objects);
    if (list_kept && chart_size == drawn_chart_size && krv_view == drawn_krv
        && same_value(sidereal, drawn_sidereal))
        return false;

    const std::size_t count = static_cast<std::size_t>(objects.size());
    // Moves are worth telling while they are few; beyond that a layer is
    // redrawn quicker than patched.
    const std::size_t move_limit = count / 8 + 16;
    changed.clear();
    all_moved = !list_kept;
    records.assign(objects.cbegin(), objects.cend());
    entries.resize(count);
    pixels.resize(count);

    clear_upper_state();
    const Avrel_sidereal_terms now = sidereal_terms(sidereal);
    auto next = objects.cbegin();
    for (std::size_t i = 0; i < count; ++i, ++next) {
        Avrel_object *record = *next;
        Entry &entry = entries[i];
        Pixel pixel;
        if (record->no_coords) {
            record->screen_x = -1;
            record->screen_y = -1;
        } else {
            // The terms depend on RA and Dec alone, so they outlive a
            // change of the list around them.
            if (!same_value(entry.ra, record->ra) || !same_value(entry.dec, record->dec)) {
                entry.ra = record->ra;
                entry.dec = record->dec;
                entry.terms = equatorial_terms(entry.ra, entry.dec);
            }
            const Avrel_horizontal_detail at = horizontal_from_terms(now, entry.terms, entry.ra, entry.dec);
            record->azimuth = at.azimuth;
            record->zenith_distance = at.zenith_distance;
            // Projected also when hidden: about half of a list is, in no
            // order, and the test is cheaper than a mispredicted branch.
            // A NaN zenith distance is caught by the projection.
            const Avrel_sky_point point = sky_projection(chart_size, krv_view, at);
            const bool shown = point.ok && !(at.zenith_distance >= sky_hidden_zenith);
            record->screen_x = shown ? point.x : -1;
            record->screen_y = shown ? point.y : -1;
            if (is_visible(*record))
                pixel = {record->screen_x, record->screen_y};
        }
        if (!all_moved && pixel != pixels[i]) {
            if (changed.size() < move_limit) {
                changed.push_back({pixels[i], pixel});
            } else {
                all_moved = true;
                changed.clear();
            }
        }
        pixels[i] = pixel;
    }

    valid = true;
    drawn_chart_size = chart_size;
    drawn_krv = krv_view;
    drawn_sidereal = sidereal;
    ++revision_count;
    return true;
}
