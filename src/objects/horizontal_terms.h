// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/horizontal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// equatorial_to_horizontal for many objects at one sidereal time, as the
// sky chart needs it: what does not change with the sidereal time is
// computed once per object (Avrel_equatorial_terms) and once per sidereal
// time (Avrel_sidereal_terms), and the two arc tangents are taken by a
// table and a short series instead of the library's atan2 and acos. The
// results agree with equatorial_to_horizontal to about 1e-10 degrees, and
// exactly within 20 arcseconds of the zenith, where the plain formula is
// taken.
// Values beyond any real sky (not finite, RA or sidereal time beyond 1e6
// seconds, Dec beyond 1e7 arcseconds) go through the plain formula, so
// that they give exactly what it gives.
//
// Inline, because the chart calls it for every entry of the list.

struct Avrel_equatorial_terms
{
    double sin_dec = 0.0;
    double cos_dec = 1.0;
    // Of the RA as an angle.
    double sin_ra = 0.0;
    double cos_ra = 1.0;
};

struct Avrel_sidereal_terms
{
    double sidereal = -1.0;
    double sin_st = 0.0;
    double cos_st = 1.0;
};

namespace horizontal_terms {

// Beyond these the plain formula's own rounding of the hour angle grows
// past the agreement above.
constexpr double ra_limit = 1.0e6;
constexpr double dec_limit = 1.0e7;

inline bool apply(double ra, double dec)
{
    return std::fabs(ra) <= ra_limit && std::fabs(dec) <= dec_limit;
}

// atan(k / 32) for k = 0 to 32.
inline constexpr double atan_32nds[33] = {
    0.0,
    0.031239833430268277,
    0.06241880999595735,
    0.09347678115858947,
    0.12435499454676144,
    0.15499674192394097,
    0.18534794999569476,
    0.21535769969773805,
    0.24497866312686414,
    0.2741674511196588,
    0.3028848683749714,
    0.3310960767041321,
    0.35877067027057225,
    0.38588266939807375,
    0.4124104415973873,
    0.43833655985795783,
    0.4636476090008061,
    0.48833395105640554,
    0.5123894603107377,
    0.5358112379604637,
    0.5585993153435624,
    0.5807563535676704,
    0.6022873461349642,
    0.6231993299340659,
    0.6435011087932844,
    0.6632029927060933,
    0.6823165548747481,
    0.7008544078844502,
    0.7188299996216245,
    0.7362574289814281,
    0.7531512809621944,
    0.7695264804056583,
    0.7853981633974483,
};

// atan(t) for t in [0, 1]: the nearest 32nd from the table and the rest,
// |u| <= 1/64, by its series to u^7, whose first left-off term is below
// 1e-17. The series is taken in two halves, so that the chain of dependent
// steps stays short.
inline double atan_unit(double t)
{
    const int k = static_cast<int>(t * 32.0 + 0.5);
    const double c = k * (1.0 / 32.0);
    const double u = (t - c) / (1.0 + t * c);
    const double u2 = u * u;
    const double u4 = u2 * u2;
    return atan_32nds[k] + u * ((1.0 - u2 * (1.0 / 3.0)) + u4 * ((1.0 / 5.0) - u2 * (1.0 / 7.0)));
}

// a when the condition holds, else b, chosen by a mask rather than a
// branch: over a list the quadrants come in no order, and mispredicted
// branches would cost more than the arithmetic. Compilers turn a plain ?:
// of doubles into a branch as they see fit.
inline double choose(bool condition, double a, double b)
{
    std::uint64_t bits_a;
    std::uint64_t bits_b;
    std::memcpy(&bits_a, &a, sizeof a);
    std::memcpy(&bits_b, &b, sizeof b);
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(condition);
    const std::uint64_t bits = (bits_a & mask) | (bits_b & ~mask);
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

// atan2 for finite arguments.
inline double atan2_finite(double y, double x)
{
    const double ay = std::fabs(y);
    const double ax = std::fabs(x);
    // Kept from 0, where the low one is 0 too.
    const double r = atan_unit(std::min(ax, ay) / std::max(std::max(ax, ay), 1.0e-300));
    const double octant = choose(ay > ax, site::pi / 2.0 - r, r);
    const double half = choose(x < 0.0, site::pi - octant, octant);
    return std::copysign(half, y);
}

} // namespace horizontal_terms

inline Avrel_equatorial_terms equatorial_terms(double ra, double dec)
{
    Avrel_equatorial_terms terms;
    if (!horizontal_terms::apply(ra, dec))
        return terms;
    const double d = dec * site::pi / site::arcsec_per_pi;
    const double r = ra * 15.0 * site::arcsec_to_radian;
    terms.sin_dec = std::sin(d);
    terms.cos_dec = std::cos(d);
    terms.sin_ra = std::sin(r);
    terms.cos_ra = std::cos(r);
    return terms;
}

inline Avrel_sidereal_terms sidereal_terms(double sidereal)
{
    Avrel_sidereal_terms terms;
    terms.sidereal = sidereal;
    const double s = sidereal * 15.0 * site::arcsec_to_radian;
    terms.sin_st = std::sin(s);
    terms.cos_st = std::cos(s);
    return terms;
}

// The first half of horizontal_from_terms: the hour angle and the zenith
// distance. fast is false where the plain formula must be taken instead
// (values beyond any sky, the unset sidereal time, the zenith's
// neighbourhood); the other members are then not set.
struct Avrel_zenith_terms
{
    bool fast = false;
    double sin_h = 0.0;
    double cos_h = 1.0;
    double sin_z = 0.0;
    double cos_z = 1.0;
    double zenith_distance = 0.0;
};

inline Avrel_zenith_terms zenith_from_terms(const Avrel_sidereal_terms &sidereal, const Avrel_equatorial_terms &object,
                                            double ra, double dec)
{
    using namespace horizontal_terms;
    Avrel_zenith_terms zenith;
    if (sidereal.sidereal < 0.0 || !apply(ra, dec) || !(sidereal.sidereal <= ra_limit))
        return zenith;
    // The hour angle's sine and cosine from those of the sidereal time and
    // the RA; the plain formula's single wrap is a whole turn.
    zenith.sin_h = sidereal.sin_st * object.cos_ra - sidereal.cos_st * object.sin_ra;
    zenith.cos_h = sidereal.cos_st * object.cos_ra + sidereal.sin_st * object.sin_ra;
    zenith.cos_z = object.cos_dec * site::cos_latitude * zenith.cos_h + site::sin_latitude * object.sin_dec;
    // Near the zenith (1 - cos z)(1 + cos z) keeps the digits that
    // 1 - cos z squared would lose. The site's constants keep |cos z| < 1.
    // (The sine could also be had from x and y below, but the constants'
    // squares do not quite sum to 1, and near the zenith that would stray
    // from the arc cosine that the plain formula takes.)
    zenith.sin_z = std::sqrt((1.0 - zenith.cos_z) * (1.0 + zenith.cos_z));
    // Within some 20 arcseconds of the zenith the plain formula's arc
    // cosine turns its last bits into whole milliarcseconds, and the
    // azimuth is the ratio of two tiny numbers: only the plain formula
    // gives what it gives there.
    if (zenith.sin_z < 1.0e-4)
        return zenith;
    zenith.zenith_distance = atan2_finite(zenith.sin_z, zenith.cos_z) * site::arcsec_per_pi / site::pi;
    zenith.fast = true;
    return zenith;
}

// The position of the object at ra and dec, whose terms are given, at the
// sidereal time of the other terms; zenith is what zenith_from_terms gave
// for them.
inline Avrel_horizontal_detail horizontal_from_zenith(const Avrel_sidereal_terms &sidereal,
                                                      const Avrel_equatorial_terms &object, double ra, double dec,
                                                      const Avrel_zenith_terms &zenith)
{
    using namespace horizontal_terms;
    if (sidereal.sidereal < 0.0)
        return horizontal_detail(0.0, 0.0);
    if (!zenith.fast)
        return horizontal_detail_at(sidereal.sidereal, ra, dec);
    const double y = zenith.sin_h * object.cos_dec;
    const double x = site::sin_latitude * object.cos_dec * zenith.cos_h - site::cos_latitude * object.sin_dec;
    const double length = std::sqrt(x * x + y * y);
    const double inverse_length = 1.0 / std::max(length, 1.0e-300);

    Avrel_horizontal_detail detail;
    detail.azimuth = atan2_finite(y, x) * site::arcsec_per_pi / site::pi;
    detail.zenith_distance = zenith.zenith_distance;
    // At the zenith, like atan2(0, 0): azimuth 0.
    detail.sin_azimuth = y * inverse_length;
    detail.cos_azimuth = length > 0.0 ? x * inverse_length : 1.0;
    detail.sin_zenith = zenith.sin_z;
    return detail;
}

inline Avrel_horizontal_detail horizontal_from_terms(const Avrel_sidereal_terms &sidereal,
                                                     const Avrel_equatorial_terms &object, double ra, double dec)
{
    return horizontal_from_zenith(sidereal, object, ra, dec, zenith_from_terms(sidereal, object, ra, dec));
}
