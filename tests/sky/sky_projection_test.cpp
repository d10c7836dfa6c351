// SPDX-License-Identifier: GPL-3.0-or-later
// Pure parts of the sky chart: projection, entry positions, marker sizes,
// texts, horizon replies and picking.

#include "objects/avrel_object.h"
#include "objects/coordinate_text.h"
#include "objects/horizontal.h"
#include "objects/horizontal_terms.h"
#include "objects/sidereal_time.h"
#include "sky/horizon_reply.h"
#include "sky/sky_pick.h"
#include "sky/sky_positions.h"
#include "sky/sky_projection.h"
#include "sky/sky_texts.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Checks the sky chart's calculations with plain numbers and texts, without drawing a chart. Two
// kinds of check are mixed: tables of expected results worked out by hand, and comparisons in
// which a faster method (kept sky positions, a pick grid) must agree entry by entry with the
// straightforward one. The sidereal time is a global that update_object_positions takes no
// argument for, so a test sets it before placing entries, and init resets it before each test.
// Positions are passed as raw pointers in a list, and the index in that list is what the kept
// pixels, moves and picks refer to.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_value = std::numeric_limits<double>::infinity();

// Owns the records of a list built by a test.
struct Entries
{
    // Each record has its own heap allocation, so the pointers in list and the references handed
    // out by add stay valid while this vector grows. Holding the records by value would leave both
    // dangling at the next reallocation.
    std::vector<std::unique_ptr<Avrel_object>> records;
    Avrel_objects list;

    // Stores the record, then appends its address to list, so a new entry's index is the list size
    // before the call. Removing an entry from list leaves its record alive here.
    Avrel_object &add(double ra, double dec, bool comment = false)
    {
        records.push_back(std::make_unique<Avrel_object>());
        Avrel_object &entry = *records.back();
        entry.ra = ra;
        entry.dec = dec;
        entry.no_coords = comment;
        list.append(&entry);
        return entry;
    }
    // Sets the pixel directly, so a picking test can choose exact distances without running a
    // projection.
    Avrel_object &add_at(int x, int y, bool comment = false)
    {
        Avrel_object &entry = add(0.0, 0.0, comment);
        entry.screen_x = x;
        entry.screen_y = y;
        return entry;
    }
};

// pick_object's choice, and the grid's, which must be the same; -2 when
// they differ.
int pick_both(const Entries &entries, int x, int y)
{
    // One pixel per entry in list order, so an index chosen by the grid means the same entry as an
    // index from the scan.
    std::vector<Avrel_sky_pixel> pixels;
    // The grid is given pixels alone and cannot see no_coords, so a comment has to be passed as a
    // default pixel.
    for (const Avrel_object *entry : entries.list)
        pixels.push_back(entry->no_coords ? Avrel_sky_pixel() : Avrel_sky_pixel{entry->screen_x, entry->screen_y});
    Avrel_pick_grid grid;
    grid.build(pixels);
    const int scanned = pick_object(entries.list, x, y, 550, 550);
    // No choice is reported as -1, so -2 cannot be mistaken for a real answer and fails whichever
    // result the caller expects.
    return grid.pick(pixels, x, y, 550, 550) == scanned ? scanned : -2;
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data fills
// the table for the slot of the same name without it, which then runs once per row.
class Sky_projection_test : public QObject
{
    Q_OBJECT

private slots:
    // Sets 10 hours, in seconds of time. Qt Test calls init before every test function and every
    // data row, so a sidereal time changed by one test does not leak into the next.
    void init() { sidereal_time = 36000.0; }

    void projection_data();
    void projection();
    void unprojectable_data();
    void unprojectable();
    void marker_sizes_by_chart_data();
    void marker_sizes_by_chart();

    void positions_at_86_degrees();
    void positions_of_comments_and_bad_entries();
    void positions_of_absurd_coordinates();
    void edge_positions_are_not_visible();
    void kept_positions_agree_with_formula_data();
    void kept_positions_agree_with_formula();
    void kept_pixels_follow_small_steps_data();
    void kept_pixels_follow_small_steps();
    void kept_positions_report_their_moves();
    void kept_times_round_down_data();
    void kept_times_round_down();

    void telescope_texts_fold_azimuth();
    void selection_texts_wrap_hour_angle_data();
    void selection_texts_wrap_hour_angle();

    void horizon_reply_data();
    void horizon_reply();
    void horizon_reply_stops_at_360_points();
    void horizon_reply_survives_long_lines();
    void horizon_load_zenith_limit();

    void pick_data();
    void pick();
    void pick_ties_keep_the_earlier_entry();
    void pick_skips_comments_and_hidden_entries();
    void pick_grid_chooses_as_the_scan();
};

// Angles are given in degrees for legibility and converted by the test. Azimuth 0 is south and
// grows toward west, so east is -90.
void Sky_projection_test::projection_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("krv");
    QTest::addColumn<double>("azimuth_deg");
    QTest::addColumn<double>("zenith_deg");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    // Default view: zenith at the centre, south at the bottom, west at the
    // right, the horizon on the rim. Truncation toward zero puts north and
    // east one pixel inside the rim.
    QTest::newRow("default zenith") << 550 << false << 123.0 << 0.0 << 275 << 275;
    // The horizon is a full radius from the centre: 275 + 0.5 truncates to 275, and 275 + 275 =
    // 550.
    QTest::newRow("default south horizon") << 550 << false << 0.0 << 90.0 << 275 << 550;
    QTest::newRow("default west horizon") << 550 << false << 90.0 << 90.0 << 550 << 275;
    // The offset is -275 + 0.5 = -274.5, which truncates toward zero to -274, so y = 275 - 274 = 1
    // rather than 0.
    QTest::newRow("default north horizon") << 550 << false << 180.0 << 90.0 << 275 << 1;
    QTest::newRow("default east horizon") << 550 << false << -90.0 << 90.0 << 1 << 275;
    // The distance from the centre is proportional to the zenith distance: 45/90 of 275 is 137.5,
    // plus 0.5 is 138, giving 275 + 138 = 413.
    QTest::newRow("default south 45") << 550 << false << 0.0 << 45.0 << 275 << 413;
    // The half size is a whole number, 551 / 2 = 275, so the pixel is the same as for a chart of
    // 550.
    QTest::newRow("default odd size") << 551 << false << 0.0 << 90.0 << 275 << 550;
    // KRV view: orthographic, south at the top, west at the right.
    QTest::newRow("krv zenith") << 550 << true << 77.0 << 0.0 << 275 << 275;
    QTest::newRow("krv south horizon") << 550 << true << 0.0 << 90.0 << 275 << 1;
    QTest::newRow("krv west horizon") << 550 << true << 90.0 << 90.0 << 550 << 275;
    QTest::newRow("krv north horizon") << 550 << true << 180.0 << 90.0 << 275 << 550;
    // Here the distance follows the sine: 275 * sin 45 is about 194.45. Upward that is -194.45 +
    // 0.5 = -193.95, truncated to -193, so y = 275 - 193 = 82. The linear view would give a
    // different offset, so this row tells the two apart.
    QTest::newRow("krv south 45") << 550 << true << 0.0 << 45.0 << 275 << 82;
    // The sine of 30 degrees is one half, so the point lies 100 pixels right of the centre at 200.
    // The row also shows that the radius scales with the chart size.
    QTest::newRow("krv 400 west 30") << 400 << true << 90.0 << 30.0 << 300 << 200;
}

void Sky_projection_test::projection()
{
    QFETCH(int, size);
    QFETCH(bool, krv);
    QFETCH(double, azimuth_deg);
    QFETCH(double, zenith_deg);
    QFETCH(int, x);
    QFETCH(int, y);

    // The projection takes arcseconds, 3600 to a degree.
    const Avrel_sky_point point = sky_projection(size, krv, azimuth_deg * 3600.0, zenith_deg * 3600.0);
    QVERIFY(point.ok);
    QVERIFY2(point.x == x && point.y == y,
             qPrintable(QStringLiteral("expected (%1, %2), got (%3, %4)").arg(x).arg(y).arg(point.x).arg(point.y)));
}

// Inputs that must be refused through ok, because converting a NaN or an out-of-range double to
// int is undefined behaviour in C++.
void Sky_projection_test::unprojectable_data()
{
    QTest::addColumn<bool>("krv");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("zenith");

    QTest::newRow("nan azimuth") << false << nan_value << 1000.0;
    QTest::newRow("nan zenith") << false << 1000.0 << nan_value;
    QTest::newRow("inf azimuth") << false << inf_value << 1000.0;
    QTest::newRow("inf zenith") << false << 0.0 << inf_value;
    // The sine of an infinite angle is NaN, so the orthographic view has to refuse infinity as
    // well, although a finite sine would keep its points within the radius.
    QTest::newRow("-inf zenith krv") << true << 0.0 << -inf_value;
    QTest::newRow("huge zenith") << false << 0.0 << 1e300;
    // On the linear scale 1e12 arcseconds is 1e12 * 275 / 324000, about 8.5e8 pixels. That would
    // still fit in an int, so the row requires a limit lower than the range of int.
    QTest::newRow("zenith beyond the pixel limit") << false << 0.0 << 1e12;
}

void Sky_projection_test::unprojectable()
{
    QFETCH(bool, krv);
    QFETCH(double, azimuth);
    QFETCH(double, zenith);
    const Avrel_sky_point point = sky_projection(550, krv, azimuth, zenith);
    QVERIFY2(!point.ok, qPrintable(QStringLiteral("projected to (%1, %2)").arg(point.x).arg(point.y)));
}

// The rows stand on both sides of each change of size: 650 and 651, 449 and 450, 349 and 350. In
// every row the offset is the arm plus 1 and the radius is the gap plus 1.
void Sky_projection_test::marker_sizes_by_chart_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("arm");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("radius");

    QTest::newRow("651") << 651 << 14 << 4 << 15 << 5;
    QTest::newRow("650") << 650 << 11 << 3 << 12 << 4;
    QTest::newRow("450") << 450 << 11 << 3 << 12 << 4;
    QTest::newRow("449") << 449 << 8 << 2 << 9 << 3;
    QTest::newRow("350") << 350 << 8 << 2 << 9 << 3;
    QTest::newRow("349") << 349 << 5 << 1 << 6 << 2;
    QTest::newRow("100") << 100 << 5 << 1 << 6 << 2;
}

void Sky_projection_test::marker_sizes_by_chart()
{
    QFETCH(int, size);
    const Avrel_marker_sizes sizes = marker_sizes(size);
    QTEST(sizes.arm, "arm");
    QTEST(sizes.gap, "gap");
    QTEST(sizes.circle_offset, "offset");
    QTEST(sizes.radius, "radius");
}

void Sky_projection_test::positions_at_86_degrees()
{
    // On the meridian the zenith distance grows as the declination falls;
    // narrow the declination down to the two neighbouring doubles around
    // 86 degrees.
    const double ra = sidereal_time;
    double above = 0.0; // zenith distance below 86 degrees
    double below = -90.0 * 3600.0;
    // Bisection with an invariant: above stays short of the limit and below stays at or past it.
    // It ends when no double lies between them; the range of 324000 arcseconds needs some
    // fifty-odd halvings, well under the cap of 200.
    for (int i = 0; i < 200 && std::nextafter(above, below) != below; ++i) {
        const double middle = (above + below) / 2.0;
        // A right ascension equal to the sidereal time makes the hour angle 0, which keeps the
        // search on the meridian. Equality with the limit counts as hidden, hence >=.
        if (equatorial_to_horizontal(ra, middle).zenith_distance >= sky_hidden_zenith)
            below = middle;
        else
            above = middle;
    }

    Entries entries;
    Avrel_object &hidden = entries.add(ra, below);
    Avrel_object &shown = entries.add(ra, above);
    update_object_positions(entries.list, 550, false);

    // 309600 is 86 * 3600. The upper bound shows that the search really ended at the limit, so the
    // entry is hidden by the limit itself and not by lying far below it.
    QVERIFY2(hidden.zenith_distance >= 309600.0 && hidden.zenith_distance < 309600.0 + 1e-6,
             qPrintable(QString::number(hidden.zenith_distance, 'f', 9)));
    QCOMPARE(hidden.screen_x, -1);
    QCOMPARE(hidden.screen_y, -1);
    QVERIFY(!is_visible(hidden));
    QVERIFY2(shown.zenith_distance < 309600.0, qPrintable(QString::number(shown.zenith_distance, 'f', 9)));
    QVERIFY(is_visible(shown));
    // Due south, near the rim: 86/90 of the radius below the centre.
    const int expected_y = static_cast<int>(shown.zenith_distance * 275.0 / 324000.0 + 0.5) + 275;
    QCOMPARE(shown.screen_x, 275);
    QCOMPARE(shown.screen_y, expected_y);
}

void Sky_projection_test::positions_of_comments_and_bad_entries()
{
    Entries entries;
    Avrel_object &comment = entries.add(0.0, 0.0, true);
    Avrel_object &nan_entry = entries.add(nan_value, 0.0);
    // An object on the meridian whose declination equals the latitude of the site stands at the
    // zenith, so it must fall on the chart's centre, 275 in both directions.
    Avrel_object &zenith = entries.add(sidereal_time, 43.6535 * 3600.0);
    // A marker value: if the update computed or cleared angles for comments, the 7 would be gone.
    comment.azimuth = 7.0;
    update_object_positions(entries.list, 550, true);

    QCOMPARE(comment.screen_x, -1);
    QCOMPARE(comment.screen_y, -1);
    QCOMPARE(comment.azimuth, 7.0); // a comment's record is left alone
    QCOMPARE(nan_entry.screen_x, -1);
    QCOMPARE(nan_entry.screen_y, -1);
    QCOMPARE(zenith.screen_x, 275);
    QCOMPARE(zenith.screen_y, 275);
}

// Which numbers the parsers return for malformed texts is not checked here; the test asks only
// that the resulting position is either inside the chart or the off-chart pair.
void Sky_projection_test::positions_of_absurd_coordinates()
{
    // Whatever the numbers, an entry lands inside the chart or off it.
    Entries entries;
    entries.add(ra_from_text(QStringLiteral("25:99:99")), dec_from_text(QStringLiteral("+45")));
    entries.add(ra_from_text(QStringLiteral("12:00:00")), dec_from_text(QStringLiteral("+-5")));
    entries.add(1e300, 1e300);
    entries.add(-1e300, -1e300);
    // Five full turns of declination, so trigonometric functions see an ordinary angle while the
    // number itself is out of range.
    entries.add(0.0, 5.0 * 3600.0 * 360.0);
    entries.add(0.0, -5.0);
    // The same records are placed twice, so the second view also has to overwrite whatever the
    // first one left in them.
    for (bool krv : {false, true}) {
        update_object_positions(entries.list, 550, krv);
        for (const Avrel_object *entry : qAsConst(entries.list)) {
            // Off the chart means -1 in both coordinates. A record with -1 in one coordinate and a
            // real value in the other satisfies neither condition and fails.
            const bool off = entry->screen_x == -1 && entry->screen_y == -1;
            const bool inside = entry->screen_x >= 0 && entry->screen_x <= 550 && entry->screen_y >= 0
                && entry->screen_y <= 550;
            QVERIFY2(off || inside, qPrintable(QStringLiteral("(%1, %2)").arg(entry->screen_x).arg(entry->screen_y)));
        }
    }
}

// Both coordinates must be greater than 0 for an entry to be visible. One coordinate on the edge
// is enough to hide it, however good the other is, and 1 is the first value that counts.
void Sky_projection_test::edge_positions_are_not_visible()
{
    Avrel_object entry;
    entry.screen_x = 0;
    entry.screen_y = 200;
    QVERIFY(!is_visible(entry));
    entry.screen_x = 200;
    entry.screen_y = 0;
    QVERIFY(!is_visible(entry));
    entry.screen_y = 1;
    QVERIFY(is_visible(entry));
}

namespace {

// Difference of two azimuths in arcseconds, across the +-180 degree seam.
double azimuth_difference(double a, double b)
{
    // A full circle is 1296000 arcseconds. Azimuths 647999 and -647999 differ by 1295998 directly
    // but by 2 across the seam, and the smaller is returned. The two values must be within one
    // turn of each other, or the result turns negative.
    const double d = std::fabs(a - b);
    return std::min(d, 1296000.0 - d);
}

bool same_number(double a, double b)
{
    // NaN compares unequal to itself, so two NaN results need their own test; equal infinities are
    // caught by ==.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The pixel the chart must keep for a record that update_object_positions
// has placed.
Avrel_sky_pixel formula_pixel(const Avrel_object &record)
{
    // A default pixel stands for no circle. Comments and invisible entries both map to it,
    // including those on the edges with a coordinate of 0. The record's screen fields must be up
    // to date for the current sidereal time, chart size and view.
    if (record.no_coords || !is_visible(record))
        return Avrel_sky_pixel();
    return {record.screen_x, record.screen_y};
}

} // namespace

void Sky_projection_test::kept_positions_agree_with_formula_data()
{
    QTest::addColumn<double>("lst");
    QTest::addColumn<bool>("krv");
    for (bool krv : {false, true}) {
        const char *view = krv ? "KRV" : "default";
        // addRow takes a printf-style format, which lets the view be part of the row's name.
        QTest::addRow("lst 0, %s", view) << 0.0 << krv;
        // With so early a sidereal time nearly every right ascension is larger, so the difference
        // of the two is negative and has to be wrapped.
        QTest::addRow("lst 100 (hour angles wrap), %s", view) << 100.0 << krv;
        QTest::addRow("lst 21600.5, %s", view) << 21600.5 << krv;
        QTest::addRow("lst 47123.456, %s", view) << 47123.456 << krv;
        QTest::addRow("lst 86399.999, %s", view) << 86399.999 << krv;
        QTest::addRow("lst unset, %s", view) << -1.0 << krv;
    }
}

// The chart's kept positions against update_object_positions, which uses
// equatorial_to_horizontal itself: 100 000 entries over the whole sky,
// the places where the formula is delicate, and values beyond any sky.
void Sky_projection_test::kept_positions_agree_with_formula()
{
    QFETCH(double, lst);
    QFETCH(bool, krv);
    // 1e-9 degrees, in arcseconds.
    const double tolerance = 1e-9 * 3600.0;

    // Two separate sets of equal records: update_object_positions writes its results into plain,
    // and the kept positions are computed from records it has not touched.
    Entries kept;
    Entries plain;
    // The constant seed makes every run use the same sky, so an entry number in a failure message
    // can be found again.
    QRandomGenerator random(20250101);
    // Adds to both sets in one step, which keeps the indexes equal; the comparisons below rely on
    // that.
    const auto add = [&](double ra, double dec, bool comment = false) {
        kept.add(ra, dec, comment);
        plain.add(ra, dec, comment);
    };
    for (int i = 0; i < 100000; ++i)
        add(random.bounded(86400.0), (random.bounded(180.0) - 90.0) * 3600.0);
    // The site gives the sine and cosine of its latitude. atan2 turns them into radians, and
    // 648000 / pi converts radians to arcseconds.
    const double latitude = std::atan2(site::sin_latitude, site::cos_latitude) * 648000.0 / site::pi;
    const double st = lst < 0.0 ? 0.0 : lst;
    // Right ascensions are made as st - ha and left unwrapped, so many are negative; at sidereal
    // time 100 and hour angle 3600 the value is -3500.
    for (double ha : {0.0, 0.001, 3600.0, 43200.0, 86399.999}) {
        // At the zenith the azimuth has no natural value and small rounding differences swing it
        // widely, so the two calculations must round alike here to stay within the tolerance.
        add(st - ha, latitude); // at the zenith and around it
        add(st - ha, latitude - 1e-7);
        add(st - ha, latitude + 19.0);
        add(st - ha, latitude - 25.0);
        add(st - ha, 324000.0); // the poles
        add(st - ha, -324000.0);
        add(st - ha, 0.0);
    }
    add(0.0, 0.0, true);
    // Each odd value is used twice, once as right ascension and once as declination, paired with
    // an ordinary number so that one bad coordinate is tested at a time.
    for (double odd : {nan_value, inf_value, -inf_value, 1e300, -1e300, 2e6, 96039.0, -5e5})
        add(odd, 20000.0), add(1000.0, odd);

    // Set after the entries are made and before either calculation, so that the global and the
    // sidereal time passed to the kept positions agree.
    sidereal_time = lst;
    const Avrel_sidereal_terms now = sidereal_terms(lst);
    for (int size : {550, 1000}) {
        // A fresh object for each size starts without earlier results, so this test covers the
        // full computation; the stepwise one has its own test.
        Avrel_sky_positions positions;
        positions.update(kept.list, size, krv, sidereal_time);
        update_object_positions(plain.list, size, krv);
        double worst_azimuth = 0.0;
        double worst_zenith = 0.0;
        for (int i = 0; i < kept.list.size(); ++i) {
            const Avrel_object &b = *plain.list.at(i);
            // Builds the start of a message when called, so the text is not formatted for the many
            // entries that agree.
            const auto where = [&] {
                return QStringLiteral("entry %1 (RA %2, Dec %3), chart %4: ")
                    .arg(i)
                    .arg(b.ra, 0, 'g', 17)
                    .arg(b.dec, 0, 'g', 17)
                    .arg(size);
            };
            const Avrel_sky_pixel pixel = positions.circles()[static_cast<std::size_t>(i)];
            const Avrel_sky_pixel wanted = formula_pixel(b);
            if (pixel != wanted)
                QFAIL(qPrintable(where()
                                 + QStringLiteral("pixel (%1, %2), formula's (%3, %4)")
                                       .arg(pixel.x)
                                       .arg(pixel.y)
                                       .arg(wanted.x)
                                       .arg(wanted.y)));
            // Comments have had their pixel compared, but they have no computed angles to compare.
            if (b.no_coords)
                continue;
            // The pixels come from the kept terms; their angles against
            // the formula's.
            const Avrel_horizontal_detail a = horizontal_from_terms(now, equatorial_terms(b.ra, b.dec), b.ra, b.dec);
            // A difference involving NaN is NaN and infinity minus infinity is NaN too, so these
            // results must match as values instead of within a tolerance.
            if (!std::isfinite(b.azimuth) || !std::isfinite(b.zenith_distance)) {
                if (!same_number(a.azimuth, b.azimuth) || !same_number(a.zenith_distance, b.zenith_distance))
                    QFAIL(qPrintable(where()
                                     + QStringLiteral("%1, %2 against %3, %4")
                                           .arg(a.azimuth)
                                           .arg(a.zenith_distance)
                                           .arg(b.azimuth)
                                           .arg(b.zenith_distance)));
                continue;
            }
            const double da = azimuth_difference(a.azimuth, b.azimuth);
            const double dz = std::fabs(a.zenith_distance - b.zenith_distance);
            worst_azimuth = std::max(worst_azimuth, da);
            worst_zenith = std::max(worst_zenith, dz);
            // Written as a negated <= so that a NaN difference fails; testing for > tolerance
            // would let it pass.
            if (!(da <= tolerance && dz <= tolerance))
                QFAIL(qPrintable(where()
                                 + QStringLiteral("azimuth %1 against %2, zenith distance %3 against %4 "
                                                  "(tolerance %5 arcseconds)")
                                       .arg(a.azimuth, 0, 'g', 17)
                                       .arg(b.azimuth, 0, 'g', 17)
                                       .arg(a.zenith_distance, 0, 'g', 17)
                                       .arg(b.zenith_distance, 0, 'g', 17)
                                       .arg(tolerance)));
        }
        qDebug("chart %d: largest difference %.3g degrees in azimuth, %.3g in zenith distance", size,
               worst_azimuth / 3600.0, worst_zenith / 3600.0);
    }
}

// Small forward steps compute only the entries whose pixel can have
// changed; after each, every pixel is the formula's at that sidereal time.
// Steps back, jumps and the day's wrap are among them.
void Sky_projection_test::kept_pixels_follow_small_steps_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("krv");
    QTest::newRow("550, default") << 550 << false;
    QTest::newRow("550, KRV") << 550 << true;
    QTest::newRow("1000, default") << 1000 << false;
    QTest::newRow("300, KRV") << 300 << true;
}

void Sky_projection_test::kept_pixels_follow_small_steps()
{
    QFETCH(int, size);
    QFETCH(bool, krv);
    Entries kept;
    Entries plain;
    QRandomGenerator random(777);
    const double latitude = std::atan2(site::sin_latitude, site::cos_latitude) * 648000.0 / site::pi;
    for (int i = 0; i < 30000; ++i) {
        // Comments fall on indexes ending in 9, so they take nothing away from the special
        // declinations at indexes ending in 3 and 7.
        const bool comment = i % 50 == 49;
        double ra = random.bounded(86400.0);
        // Every tenth near the zenith's declination or a pole, where the
        // chart's point moves fastest or not at all.
        double dec = i % 10 == 3 ? latitude + random.bounded(2.0) - 1.0
            : i % 10 == 7        ? 324000.0 - random.bounded(30.0)
                                 : (random.bounded(180.0) - 90.0) * 3600.0;
        kept.add(ra, dec, comment);
        plain.add(ra, dec, comment);
    }
    // One object lives through all the steps, since what it kept from the previous step is exactly
    // what is being tested.
    Avrel_sky_positions positions;
    // Small steps across the day's wrap come first.
    double lst = 86390.0;
    // The first update computes everything and is the baseline, so it is not counted among the
    // small steps. It stands 10 seconds before the wrap, and steps average about 2 seconds, so the
    // wrap comes early.
    positions.update(kept.list, size, krv, lst);
    std::size_t small_computed = 0;
    int small_steps = 0;
    bool wrapped_small = false;
    for (int step = 0; step < 120; ++step) {
        double by = 0.01 + random.bounded(4.0);
        // Steps 29, 59, 89 and 119 go back and steps 39 and 79 jump an hour. Step 119 meets both
        // conditions and goes back, because this one is tested first.
        if (step % 30 == 29)
            by = -0.3; // the TCS's fraction after the clock's estimate
        else if (step % 40 == 39)
            by = 3600.0;
        // Uses the class's own limit, so the expectation follows if that constant is changed.
        const bool small = by > 0.0 && by <= Avrel_sky_positions::small_step;
        const double was = lst;
        // Adding a day before fmod keeps the result in 0 to 86400 for steps back as well: 0.1 -
        // 0.3 becomes 86399.8.
        lst = std::fmod(lst + by + 86400.0, 86400.0);
        // A forward step that ends at a smaller time can only have crossed the end of the day.
        wrapped_small = wrapped_small || (small && lst < was);
        QVERIFY(positions.update(kept.list, size, krv, lst));
        if (small) {
            // The day's wrap too is a small step.
            QVERIFY2(positions.computed() < static_cast<std::size_t>(kept.list.size()) / 2,
                     qPrintable(QStringLiteral("step %1: %2 computed").arg(step).arg(positions.computed())));
            small_computed += positions.computed();
            ++small_steps;
        } else {
            // A step back or a jump makes the kept times useless, so every entry must be computed
            // again.
            QCOMPARE(positions.computed(), static_cast<std::size_t>(kept.list.size()));
        }
        // The reference calculation reads the global, so it must be moved to the same time as the
        // kept positions before the comparison.
        sidereal_time = lst;
        update_object_positions(plain.list, size, krv);
        // Every entry is compared, also those the step skipped; a change missed by skipping would
        // show up nowhere else.
        for (int i = 0; i < plain.list.size(); ++i) {
            const Avrel_sky_pixel pixel = positions.circles()[static_cast<std::size_t>(i)];
            const Avrel_sky_pixel wanted = formula_pixel(*plain.list.at(i));
            if (pixel != wanted)
                QFAIL(qPrintable(QStringLiteral("step %1 to %2: entry %3 at (%4, %5), formula's (%6, %7)")
                                     .arg(step)
                                     .arg(lst, 0, 'f', 6)
                                     .arg(i)
                                     .arg(pixel.x)
                                     .arg(pixel.y)
                                     .arg(wanted.x)
                                     .arg(wanted.y)));
        }
    }
    // Guards the test itself: with other steps or another seed the wrap might not be crossed by a
    // small step, and that case would silently go untested.
    QVERIFY(wrapped_small);
    // The point of keeping times: a small step looks at few entries.
    const double share = static_cast<double>(small_computed) / small_steps / kept.list.size();
    qDebug("a small step computed %.1f %% of the entries", 100.0 * share);
    QVERIFY2(share < 0.5, qPrintable(QString::number(share)));
}

// What a circle layer is patched with: each entry whose circle appeared,
// went or moved, with its old and new centre.
void Sky_projection_test::kept_positions_report_their_moves()
{
    Entries entries;
    QRandomGenerator random(5);
    for (int i = 0; i < 20000; ++i)
        entries.add(random.bounded(86400.0), (random.bounded(180.0) - 90.0) * 3600.0);
    Avrel_sky_positions positions;
    sidereal_time = 30000.0;
    QVERIFY(positions.update(entries.list, 550, false, sidereal_time));
    QVERIFY(positions.moved_all());
    // The revision goes up by one for each update that changes something, so a repeated call with
    // the same time, size and view must leave it alone and return false.
    const std::uint64_t first = positions.revision();
    QVERIFY(!positions.update(entries.list, 550, false, sidereal_time));
    QCOMPARE(positions.revision(), first);

    using Pixel = Avrel_sky_positions::Pixel;
    for (double step : {1.0, 5.0}) {
        // A copy is needed, because the update below replaces what circles() refers to.
        const std::vector<Pixel> before = positions.circles();
        sidereal_time += step;
        QVERIFY(positions.update(entries.list, 550, false, sidereal_time));
        QCOMPARE(positions.revision(), first + (step == 1.0 ? 1 : 2));
        QVERIFY(!positions.moved_all());
        QVERIFY(!positions.list_revised());
        const std::vector<Pixel> &after = positions.circles();
        int changed = 0;
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                ++changed;
        QVERIFY2(changed > 0, "the step moves some circle");
        // The expected moves are counted independently from the two sets of pixels. Together with
        // the checks of each move this catches both a change that is not reported and a report
        // without a change.
        QCOMPARE(static_cast<int>(positions.moves().size()), changed);
        for (const Avrel_sky_positions::Move &move : positions.moves()) {
            QVERIFY(move.from != move.to);
            QVERIFY(before[static_cast<std::size_t>(move.index)] == move.from);
            QVERIFY(after[static_cast<std::size_t>(move.index)] == move.to);
        }
    }

    // An entry inserted or removed is told as its circle coming or going;
    // the others keep theirs. The list is read only when told.
    Avrel_object &extra = entries.add(sidereal_time, 100000.0);
    // The new entry goes to row 3, so all later rows shift by one. Comparing old and new pixels
    // row by row would report thousands of false moves; the update has to recognise the shifted
    // entries.
    entries.list.move(entries.list.size() - 1, 3);
    // Without recheck an edited list is not noticed: the update returns false and the count
    // remains 20000, although the list now holds 20001 entries.
    QVERIFY(!positions.update(entries.list, 550, false, sidereal_time));
    QCOMPARE(positions.count(), 20000);
    positions.recheck();
    QVERIFY(positions.update(entries.list, 550, false, sidereal_time));
    QVERIFY(positions.list_revised());
    QVERIFY(!positions.moved_all());
    // The shifted entries keep their earlier results under their new indexes, so the inserted one
    // is the only one computed.
    QCOMPARE(positions.computed(), std::size_t(1));
    QCOMPARE(static_cast<int>(positions.moves().size()), 1);
    // A move from the default pixel means that the circle has appeared; a move to it means that
    // the circle has gone.
    QVERIFY(positions.moves()[0].from == Pixel());
    // Places the new entry by the plain formula, which supplies the expected pixel. On the
    // meridian with declination 100000 arcseconds it stands some 16 degrees from the zenith, well
    // inside the chart.
    update_object_positions(entries.list, 550, false);
    QVERIFY(is_visible(extra));
    QVERIFY(positions.moves()[0].to == (Pixel{extra.screen_x, extra.screen_y}));
    // Looks for an entry that has a circle, since removing a hidden one would produce no move.
    // Starting at 10 stays clear of the inserted entry in row 3.
    int row = 10;
    while (positions.circles()[static_cast<std::size_t>(row)] == Pixel())
        ++row;
    // Taken by value before the removal, because the row will belong to another entry afterwards.
    const Pixel gone = positions.circles()[static_cast<std::size_t>(row)];
    entries.list.removeAt(row);
    positions.recheck();
    QVERIFY(positions.update(entries.list, 550, false, sidereal_time));
    QCOMPARE(static_cast<int>(positions.moves().size()), 1);
    QVERIFY(positions.moves()[0].from == gone);
    QVERIFY(positions.moves()[0].to == Pixel());

    // A record changed in place is found when told.
    extra.dec = -200000.0;
    // The new declination is about -55.6 degrees, which on the meridian puts the entry some 99
    // degrees from the zenith and so off the chart. Its old circle stays until recheck asks for
    // the records to be read again.
    QVERIFY(!positions.update(entries.list, 550, false, sidereal_time));
    positions.recheck();
    QVERIFY(positions.update(entries.list, 550, false, sidereal_time));
    QCOMPARE(static_cast<int>(positions.moves().size()), 1);
    // The removed row was 10 or later, so the changed entry is still in row 3.
    QVERIFY(positions.circles()[3] == Pixel());

    // Most circles moving at once is told as a whole.
    sidereal_time += 7200.0;
    QVERIFY(positions.update(entries.list, 550, false, sidereal_time));
    QVERIFY(positions.moved_all());
    // The list of moves is left empty in this case, so moved_all must be consulted first; an empty
    // list alone does not mean that nothing moved.
    QVERIFY(positions.moves().empty());
}

// An entry's kept time may come early, never late: rounded to the nearest
// float, half of them would let a pixel change unseen for a moment.
void Sky_projection_test::kept_times_round_down_data()
{
    constexpr float float_max = std::numeric_limits<float>::max();
    constexpr float float_inf = std::numeric_limits<float>::infinity();
    QTest::addColumn<double>("time");
    QTest::addColumn<float>("wanted");
    QTest::newRow("a float as it is") << 1024.5 << 1024.5f;
    // The nearest float lies just above 0.1 and would be late, so the next one toward zero is
    // wanted.
    QTest::newRow("0.1, whose nearest float is above") << 0.1 << std::nextafter(0.1f, 0.0f);
    // For a negative number the nearest float already lies below, so it is kept and must not be
    // lowered once more.
    QTest::newRow("-0.1, whose nearest float is below") << -0.1 << -0.1f;
    // Above 2^24 floats are 2 apart, so 16777219 lies midway between 16777218 and 16777220.
    // Default rounding picks the latter, which is late. In the next row it picks the lower
    // neighbour, which is right as it stands.
    QTest::newRow("a tie that rounds up to even") << 16777219.0 << 16777218.0f;
    QTest::newRow("a tie that rounds down to even") << 16777217.0 << 16777216.0f;
    // At this size floats are 1/128 apart. A third of a second is 42.67 such steps, and 42 / 128 =
    // 0.328125, while rounding to nearest would give 43 steps.
    QTest::newRow("a night of small steps") << 86400.0 + 1.0 / 3.0 << 86400.328125f;
    // Conversion would give negative zero, which is later than the time, so the smallest negative
    // float is wanted.
    QTest::newRow("below 0 by less than any float") << -1e-50 << -std::numeric_limits<float>::denorm_min();
    // The largest float is early but finite. Infinity would be late, and it is the value that
    // stands for never.
    QTest::newRow("beyond the floats") << 1e300 << float_max;
    QTest::newRow("below the floats") << -1e300 << -float_inf;
    QTest::newRow("never") << inf_value << float_inf;
    QTest::newRow("due at once") << -inf_value << -float_inf;
    // A time that cannot be known is treated as due at once, so the entry is computed again
    // instead of being left out for good.
    QTest::newRow("not a number") << nan_value << -float_inf;
}

void Sky_projection_test::kept_times_round_down()
{
    QFETCH(double, time);
    QFETCH(float, wanted);
    const float kept = sky_time_down(time);
    // Compares the bytes, since == would accept 0 for -0 and the test would miss a wrong sign.
    QVERIFY2(std::memcmp(&kept, &wanted, sizeof kept) == 0,
             qPrintable(QStringLiteral("%1 kept as %2, wanted %3")
                            .arg(time, 0, 'g', 17)
                            .arg(double(kept), 0, 'g', 17)
                            .arg(double(wanted), 0, 'g', 17)));
    // The latest such float: the next one up is after the time.
    if (std::isfinite(time) && std::fabs(time) < 1e38)
        QVERIFY(double(kept) <= time && double(std::nextafter(kept, std::numeric_limits<float>::infinity())) > time);
}

// Hour angles and right ascensions are stored in seconds of time and the other angles in
// arcseconds, so each is divided by 3600 for printing: 3600 * 1.25 becomes HA = 1.250.
void Sky_projection_test::telescope_texts_fold_azimuth()
{
    Avrel_object telescope;
    telescope.ra = 3600.0 * 5.5;
    telescope.dec = -3600.0 * 12.25;
    telescope.hour_angle = 3600.0 * 1.25;
    telescope.azimuth = 270.0 * 3600.0;
    telescope.zenith_distance = 30.5 * 3600.0;
    const QStringList expected{QStringLiteral("R.A. = 05:30:00.00"), QStringLiteral("Decl. = -12:15:00.0"),
                               QStringLiteral("HA = 1.250"), QStringLiteral("A = -90.000"),
                               QStringLiteral("Z = 30.500")};
    QCOMPARE(telescope_texts(telescope), expected);
    // The fold applies to azimuths above 180 degrees: 270 becomes -90, while exactly 180 is
    // printed as it is.
    telescope.azimuth = 180.0 * 3600.0;
    QCOMPARE(telescope_texts(telescope).at(3), QStringLiteral("A = 180.000"));
}

void Sky_projection_test::selection_texts_wrap_hour_angle_data()
{
    QTest::addColumn<double>("stime");
    QTest::addColumn<double>("ra");
    QTest::addColumn<QString>("hour_angle");

    QTest::newRow("positive") << 36000.0 << 28800.0 << QStringLiteral("HA = 2.000");
    // The hour angle is sidereal time minus right ascension: 3600 - 7200 = -3600 seconds, or -1
    // hour, and adding 24 gives 23.
    QTest::newRow("negative wraps") << 3600.0 << 7200.0 << QStringLiteral("HA = 23.000");
    // One second short of 24 hours is 23.99972, which three decimals would show as 24.000. The
    // text must start again at 0.000 instead.
    QTest::newRow("just below 24 becomes 0") << 0.0 << 1.0 << QStringLiteral("HA = 0.000");
}

void Sky_projection_test::selection_texts_wrap_hour_angle()
{
    QFETCH(double, stime);
    QFETCH(double, ra);
    Avrel_object entry;
    entry.ra = ra;
    // An object's azimuth is printed as stored, without folding.
    entry.azimuth = -100.0 * 3600.0;
    entry.zenith_distance = 45.0 * 3600.0;
    const QStringList texts = selection_texts(entry, stime);
    // Checked first because at() on a shorter list would stop the whole program instead of failing
    // this test.
    QCOMPARE(texts.size(), 5);
    QTEST(texts.at(2), "hour_angle");
    QCOMPARE(texts.at(3), QStringLiteral("A = -100.000"));
    QCOMPARE(texts.at(4), QStringLiteral("Z = 45.000"));
}

// A line holds an azimuth and an altitude in degrees. The parser turns the azimuth by 180 degrees,
// taking off 360 when the sum exceeds it, and returns 90 minus the altitude: "270 10" gives 270 +
// 180 - 360 = 90 and 90 - 10 = 80.
void Sky_projection_test::horizon_reply_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("first_azimuth");
    QTest::addColumn<double>("first_zenith");
    QTest::addColumn<double>("last_azimuth");
    QTest::addColumn<double>("last_zenith");

    QTest::newRow("north on the horizon") << QByteArray("0 0\n") << false << 1 << 180.0 << 90.0 << 180.0 << 90.0;
    QTest::newRow("west at 10 degrees") << QByteArray("270 10\n") << false << 1 << 90.0 << 80.0 << 90.0 << 80.0;
    QTest::newRow("azimuth wraps past 360") << QByteArray("190 5\n") << false << 1 << 10.0 << 85.0 << 10.0 << 85.0;
    // The sum is exactly 360 and is not reduced, since reduction starts above 360.
    QTest::newRow("180 stays 360") << QByteArray("180 5\n") << false << 1 << 360.0 << 85.0 << 360.0 << 85.0;
    QTest::newRow("blank line is a point") << QByteArray("\n") << false << 1 << 180.0 << 90.0 << 180.0 << 90.0;
    // With a count of 0 there is no point to look at; the four zeros merely fill the columns.
    QTest::newRow("empty reply") << QByteArray() << false << 0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("only comments") << QByteArray("# reverse\n# 10 20\n") << true << 0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("reverse comment") << QByteArray("# reverse profile\n10 5\n# direct\n20 6\n") << true << 2 << 190.0
                                     << 85.0 << 200.0 << 84.0;
    QTest::newRow("direct wins within a line")
        << QByteArray("# direct, not reverse\n10 5\n") << false << 1 << 190.0 << 85.0 << 190.0 << 85.0;
    QTest::newRow("second comment names it")
        << QByteArray("# skyline\n# reverse\n10 5\n") << true << 1 << 190.0 << 85.0 << 190.0 << 85.0;
    // Comments decide the direction only as long as no point has been read.
    QTest::newRow("late reverse ignored")
        << QByteArray("10 5\n# reverse\n20 6\n") << false << 2 << 190.0 << 85.0 << 200.0 << 84.0;
    QTest::newRow("hash with numbers is a comment")
        << QByteArray("# 10 20\n30 40\n") << false << 1 << 210.0 << 50.0 << 210.0 << 50.0;
    // A hash opens a comment only in the first column. After blanks it is an unreadable field, and
    // unreadable fields count as 0, so the line yields a point.
    QTest::newRow("indented hash is a point")
        << QByteArray("  # reverse\n") << false << 1 << 180.0 << 90.0 << 180.0 << 90.0;
    QTest::newRow("garbage fields") << QByteArray("abc def\n") << false << 1 << 180.0 << 90.0 << 180.0 << 90.0;
    QTest::newRow("missing altitude") << QByteArray("45\n") << false << 1 << 225.0 << 90.0 << 225.0 << 90.0;
    QTest::newRow("nan and inf read as 0")
        << QByteArray("nan inf\n-inf 1e999\n") << false << 2 << 180.0 << 90.0 << 180.0 << 90.0;
    // At 1e300 adding 180 or taking off 360 is lost in rounding, so the value comes back
    // unchanged; finite numbers are not limited here.
    QTest::newRow("huge but finite") << QByteArray("1e300 -1e300\n") << false << 1 << 1e300 << 1e300 << 1e300 << 1e300;
    QTest::newRow("extra fields ignored")
        << QByteArray("10 20 30 garbage\n") << false << 1 << 190.0 << 70.0 << 190.0 << 70.0;
    QTest::newRow("tabs and carriage returns")
        << QByteArray("\t 10 \t 20  \r\n 30\t40\r\n") << false << 2 << 190.0 << 70.0 << 210.0 << 50.0;
    QTest::newRow("no line end at the end")
        << QByteArray("10 20\n30 40") << false << 2 << 190.0 << 70.0 << 210.0 << 50.0;
    // The length is given because a QByteArray made from a plain literal would end at the NUL. For
    // a point, the text after the NUL is ignored, so the altitude is missing and reads as 0.
    QTest::newRow("text ends at NUL") << QByteArray("10\0 20\n", 7) << false << 1 << 190.0 << 90.0 << 190.0 << 90.0;
    QTest::newRow("NUL first") << QByteArray("\0 10 20\n", 8) << false << 1 << 180.0 << 90.0 << 180.0 << 90.0;
    // In a comment, unlike in a point, the search goes on past the NUL and still finds the word.
    QTest::newRow("NUL in a comment") << QByteArray("#\0reverse\n10 5\n", 15) << true << 1 << 190.0 << 85.0 << 190.0
                                      << 85.0;
}

void Sky_projection_test::horizon_reply()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(double, first_azimuth);
    QFETCH(double, first_zenith);
    QFETCH(double, last_azimuth);
    QFETCH(double, last_zenith);

    const Avrel_horizon_reply reply = parse_horizon_reply(bytes);
    QTEST(reply.reverse, "reverse");
    QCOMPARE(reply.count, count);
    if (count == 0)
        return;
    // Exact arithmetic on small whole numbers; tolerance 1e-9 degrees.
    const Avrel_horizon_point &first = reply.points[0];
    const Avrel_horizon_point &last = reply.points[static_cast<size_t>(count - 1)];
    // The tolerance is absolute up to 1 and relative above it, because 1e-9 would be meaningless
    // beside a value of 1e300.
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); };
    QVERIFY2(near(first.azimuth, first_azimuth) && near(first.zenith_distance, first_zenith),
             qPrintable(QStringLiteral("first: expected (%1, %2), got (%3, %4)")
                            .arg(first_azimuth)
                            .arg(first_zenith)
                            .arg(first.azimuth)
                            .arg(first.zenith_distance)));
    QVERIFY2(near(last.azimuth, last_azimuth) && near(last.zenith_distance, last_zenith),
             qPrintable(QStringLiteral("last: expected (%1, %2), got (%3, %4)")
                            .arg(last_azimuth)
                            .arg(last_zenith)
                            .arg(last.azimuth)
                            .arg(last.zenith_distance)));
}

// The heading yields no point, so point i comes from line i. Of 400 lines the first 360 are kept;
// the last of these has azimuth 359 + 180 - 360 = 179 and zenith distance 90 - 9 = 81.
void Sky_projection_test::horizon_reply_stops_at_360_points()
{
    QByteArray bytes("# direct\n");
    for (int i = 0; i < 400; ++i)
        bytes += QByteArray::number(i) + " " + QByteArray::number(i % 50) + "\n";
    const Avrel_horizon_reply reply = parse_horizon_reply(bytes);
    QCOMPARE(reply.count, 360);
    QCOMPARE(reply.points[359].azimuth, 180.0 + 359.0 - 360.0);
    QCOMPARE(reply.points[359].zenith_distance, 90.0 - 359 % 50);
}

void Sky_projection_test::horizon_reply_survives_long_lines()
{
    // Megabytes of blanks before the first number, a number of a million digits and an unfinished
    // last line without a line end: each is still one line and gives one point, so the count is 3.
    QByteArray bytes(2 * 1024 * 1024, ' ');
    bytes += "10 20\n";
    bytes += QByteArray(1024 * 1024, '9') + " 5\n";
    bytes += QByteArray(1024 * 1024, 'x');
    const Avrel_horizon_reply reply = parse_horizon_reply(bytes);
    QCOMPARE(reply.count, 3);
    QCOMPARE(reply.points[0].azimuth, 190.0);
    QCOMPARE(reply.points[0].zenith_distance, 70.0);
    // A million nines overflow to infinity, which reads as 0.
    QCOMPARE(reply.points[1].azimuth, 180.0);
    QCOMPARE(reply.points[1].zenith_distance, 85.0);
    QCOMPARE(reply.points[2].azimuth, 180.0);
}

// Converts degrees to arcseconds with a ceiling of 89.99 degrees, which is 323964. 89.995 degrees
// would be 323982 and is held at the ceiling.
void Sky_projection_test::horizon_load_zenith_limit()
{
    QCOMPARE(horizon_load_zenith(30.0), 108000.0);
    QCOMPARE(horizon_load_zenith(89.99), 89.99 * 3600.0);
    QCOMPARE(horizon_load_zenith(89.995), 323964.0);
    QCOMPARE(horizon_load_zenith(1e300), 323964.0);
}

// An entry is within reach when the squared distance is below 100, so exactly 10 pixels is already
// too far. The numbers in the row names are those squares.
void Sky_projection_test::pick_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("picked");

    QTest::newRow("on the spot") << 0 << 0 << true;
    QTest::newRow("9 right (81)") << 9 << 0 << true;
    QTest::newRow("10 right (100)") << 10 << 0 << false;
    QTest::newRow("9 up (81)") << 0 << -9 << true;
    QTest::newRow("7 and 7 (98)") << 7 << 7 << true;
    QTest::newRow("-7 and -7 (98)") << -7 << -7 << true;
    QTest::newRow("7 and 8 (113)") << 7 << 8 << false;
    QTest::newRow("far away") << 4000 << 4000 << false;
}

void Sky_projection_test::pick()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, picked);
    Entries entries;
    // A first entry far from all the presses makes the expected index 1, so a result of 0 by
    // default would be noticed.
    entries.add_at(400, 30);
    entries.add_at(200, 300);
    QCOMPARE(pick_both(entries, 200 + dx, 300 + dy), picked ? 1 : -1);
}

void Sky_projection_test::pick_ties_keep_the_earlier_entry()
{
    Entries entries;
    entries.add_at(100, 100);
    entries.add_at(106, 100);
    entries.add_at(103, 106);
    // The squared distances are 9, 9 and 36. The first two tie and index 0 wins. The entry added
    // next is at a squared distance of 1 and wins despite its later index.
    QCOMPARE(pick_both(entries, 103, 100), 0);
    // A nearer later entry still wins.
    entries.add_at(103, 101);
    QCOMPARE(pick_both(entries, 103, 100), 3);
}

void Sky_projection_test::pick_skips_comments_and_hidden_entries()
{
    Entries entries;
    entries.add_at(100, 100, true);
    entries.add_at(-1, -1);
    entries.add_at(0, 5);
    entries.add_at(5, 0);
    QCOMPARE(pick_both(entries, 100, 100), -1);
    // The press falls exactly on the off-chart marker, so plain distance would choose the hidden
    // entry at 0 pixels.
    QCOMPARE(pick_both(entries, -1, -1), -1);
    // The edge entries are at squared distances 5 and 25, well within reach, and are refused only
    // because one of their coordinates is 0.
    QCOMPARE(pick_both(entries, 1, 3), -1);
    // Positions far off the chart never overflow the distance.
    entries.add_at(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    // The difference between the largest int and -5 does not fit in an int, so the distance must
    // be computed in a wider type.
    QCOMPARE(pick_both(entries, -5, -5), -1);
}

// Crowded pixels, presses everywhere, and the grid kept through moves:
// always the entry that looking at every entry in list order chooses.
void Sky_projection_test::pick_grid_chooses_as_the_scan()
{
    QRandomGenerator random(99);
    Entries entries;
    std::vector<Avrel_sky_pixel> pixels;
    // Writes the record and its pixel together, because the scan reads the one and the grid the
    // other; they must agree for the comparison to mean anything.
    const auto place = [&](Avrel_object &entry, std::size_t i) {
        // Some off the chart, some on its edges, most on a small square.
        const int kind = static_cast<int>(random.bounded(20));
        // One kind in twenty each gives x = -1, x from 0 to 2, y = 0 and y = 20000. The other
        // sixteen fall on 120 by 120 pixels, so crowded that equal distances are common and the
        // tie rule is tested throughout.
        entry.screen_x = kind == 0 ? -1
            : kind == 1            ? static_cast<int>(random.bounded(3))
                                   : 1 + static_cast<int>(random.bounded(120));
        entry.screen_y = kind == 2 ? 0 : kind == 3 ? 20000 : 1 + static_cast<int>(random.bounded(120));
        pixels[i] = entry.no_coords ? Avrel_sky_pixel() : Avrel_sky_pixel{entry.screen_x, entry.screen_y};
    };
    for (std::size_t i = 0; i < 5000; ++i) {
        Avrel_object &entry = entries.add(0.0, 0.0, i % 17 == 0);
        // The pixel must exist before place is called, since place assigns to pixels[i].
        pixels.emplace_back();
        place(entry, i);
    }
    Avrel_pick_grid grid;
    grid.build(pixels);
    int picked = 0;
    for (int round = 0; round < 20; ++round) {
        for (int press = 0; press < 300; ++press) {
            // From -10 to 129, so some presses lie outside the chart or beyond the crowded square.
            const int x = static_cast<int>(random.bounded(140)) - 10;
            const int y = static_cast<int>(random.bounded(140)) - 10;
            const int scanned = pick_object(entries.list, x, y, 550, 550);
            const int bucketed = grid.pick(pixels, x, y, 550, 550);
            QVERIFY2(scanned == bucketed,
                     qPrintable(QStringLiteral("round %1, press (%2, %3): scan %4, grid %5")
                                    .arg(round)
                                    .arg(x)
                                    .arg(y)
                                    .arg(scanned)
                                    .arg(bucketed)));
            picked += scanned >= 0;
        }
        for (int moved = 0; moved < 200; ++moved) {
            const std::size_t i = random.bounded(static_cast<quint32>(pixels.size()));
            // The old pixel must be saved before place overwrites it, because the grid is told
            // where the entry was as well as where it is now.
            const Avrel_sky_pixel from = pixels[i];
            place(*entries.list.at(static_cast<int>(i)), i);
            grid.move(static_cast<int>(i), from, pixels[i]);
        }
        // The grid is rebuilt only when it reports itself stale; otherwise the next round picks
        // from the grid as the moves have left it, which is the case under test.
        if (grid.is_stale())
            grid.build(pixels);
    }
    // Of 6000 presses more than 1000 must hit an entry; without this, two methods that found
    // nothing would agree perfectly.
    QVERIFY(picked > 1000);
}

// Runs the tests without creating an application object, which these calculations do not need. The
// .moc include after it is required because a class with Q_OBJECT is declared in a source file.
QTEST_APPLESS_MAIN(Sky_projection_test)
#include "sky_projection_test.moc"
