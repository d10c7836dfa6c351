// SPDX-License-Identifier: GPL-3.0-or-later
// The sky window's painting, rendered into images and checked at pixels
// that the projection computes, and its mouse picking.

#include "list/avrel_list.h"
#include "objects/avrel_object.h"
#include "objects/horizontal.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"
#include "sky/sky_markers.h"
#include "sky/sky_projection.h"
#include "sky_test_support.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Pure magenta marks pixels that the chart has not painted. The tests compare colours exactly, so
// these constants match solid strokes and fills but not antialiased blends.
const QRgb sentinel = qRgb(255, 0, 255);
const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);

// The site is given as the sine and cosine of its latitude. Taking atan2 of the pair recovers the
// angle with its sign, and the factor turns radians into degrees.
double site_latitude_deg()
{
    return std::atan2(site::sin_latitude, site::cos_latitude) * 180.0 / site::pi;
}

// A profile of 36 points every 10 degrees at one altitude.
QByteArray ring_profile(const char *comment, int altitude)
{
    // The loop stops at 350, so north is not repeated at 360 and a parsed ring has 36 points.
    // Altitude 30 gives lines such as "0 30" and "10 30" after the comment line.
    QByteArray body = QByteArray("# ") + comment + "\n";
    for (int azimuth = 0; azimuth < 360; azimuth += 10)
        body += QByteArray::number(azimuth) + " " + QByteArray::number(altitude) + "\n";
    return body;
}

int count_colour(const QImage &image, QRgb colour, const QRect &area)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=
    // in the loops. The area has to lie within the image, because pixel() has no valid answer
    // outside it.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                ++count;
    return count;
}

// Text is antialiased: its pixels are blends of the pen with the paper.
int count_reddish(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Grey, black and white have equal channels and fail the margin of 60. A half blend of
            // red with white, about (255, 128, 128), passes since 255 > 188, while a faint (255,
            // 200, 200) does not. The sentinel is full red as well, but its blue is equally high.
            if (pixel != sentinel && qRed(pixel) > qGreen(pixel) + 60 && qRed(pixel) > qBlue(pixel) + 60)
                ++count;
        }
    return count;
}

// Comparing these strings instead of raw QRgb values makes a failed QCOMPARE print readable
// channels. Alpha is left out of the text.
QString rgb_text(QRgb colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

} // namespace

// Qt Test runs the private slots on one shared fixture object, with init() before and cleanup()
// after each test function or data row. A typical test builds the window with make_sky(), adds
// entries or points the telescope, calls render(), and then reads pixels at places computed by
// sky_projection() or reported by the window. Drawing positions are known only after a render, so
// chart_pixel() has to follow one.
class Sky_paint_test : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tiny_window_paints_nothing();
    void wide_window_draws_chart_in_upper_left();
    void telescope_cross_only_when_state_ok();
    void horizon_follows_flip_flag();
    void empty_chosen_profile_draws_nothing();
    void grid_kinds_data();
    void grid_kinds();
    void selection_below_4_degrees_has_no_cross();
    void unset_sidereal_time_draws_no_objects();
    void absurd_entries_stay_inside();
    void stamped_circles_match_plain_drawing_data();
    void stamped_circles_match_plain_drawing();
    void chart_matches_reference_drawing_data();
    void chart_matches_reference_drawing();

    void view_state_entry_points();
    void press_picks_nearest_entry();
    void right_press_does_nothing();
    void second_pick_hands_over();
    void double_click_picks_like_a_press();

private:
    void make_sky(const QByteArray &direct, const QByteArray &reverse);
    QImage render(const QSize &size);
    Avrel_object &add_entry(double ra, double dec);
    // RA and Dec of a point on the meridian at the given zenith distance
    // (south of the zenith when positive).
    void add_meridian_entry(double zenith_deg);
    QPoint telescope_at(double azimuth_deg, double zenith_deg, int chart_size = 550);
    // Where the chart last placed entry index.
    QPoint chart_pixel(int index) const;

    // Supplies the two horizon profiles, direct and reverse, that the window requests when it is
    // built.
    std::unique_ptr<Horizon_server> server;
    std::unique_ptr<Box_closer> closer;
    // Owns the entries made by add_entry(), while objects holds plain pointers to them. Holding
    // them through unique_ptr keeps the addresses stable when the vector grows.
    std::vector<std::unique_ptr<Avrel_object>> records;
    Avrel_objects objects;
    Avrel_object telescope;
    // Declared last so that it is also destroyed first, before the list and the telescope whose
    // addresses it was given.
    std::unique_ptr<Avrel_sky> sky;
};

void Sky_paint_test::init()
{
    // Sidereal time is a global in seconds, and some tests set it to -1 for "unset", so it is
    // restored before each run. The value 20000 is 5 h 33 min 20 s. The telescope is also shared
    // between tests and gets its coordinates back here.
    sidereal_time = 20000.0;
    server = std::make_unique<Horizon_server>();
    closer = std::make_unique<Box_closer>();
    telescope.no_coords = false;
    telescope.azimuth = 0.0;
    telescope.zenith_distance = 0.0;
}

void Sky_paint_test::cleanup()
{
    // The window goes first because it was given pointers to the list and the telescope. The list
    // is emptied before the records it points to are freed.
    sky.reset();
    objects.clear();
    records.clear();
    // A message box recorded during the test makes it fail, with the box's text as the reason.
    // value(0) yields an empty default when nothing was recorded, so building the message needs no
    // check.
    QVERIFY2(closer->seen.isEmpty(), qPrintable(closer->seen.value(0).text));
    closer.reset();
    server.reset();
}

void Sky_paint_test::make_sky(const QByteArray &direct, const QByteArray &reverse)
{
    // Bodies and host must be in place before the window is constructed, since its two requests
    // are expected with no further call from the test.
    server->direct_body = direct;
    server->reverse_body = reverse;
    qputenv("AVREL_TCS_HOST", server->host().toLatin1());
    sky = std::make_unique<Avrel_sky>(nullptr, &objects, &telescope);
    QTRY_COMPARE_WITH_TIMEOUT(server->queries.size(), 2, 3000);
    // Both replies parsed: nothing is pending any more, so a third request
    // would be sent.
    QTest::qWait(100);
}

QImage Sky_paint_test::render(const QSize &size)
{
    // The widget takes the image's size first, so widget coordinates and image pixels coincide and
    // the tests can use either without an offset.
    sky->resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(sentinel);
    // Without the window background, so that what the chart leaves alone
    // keeps the sentinel colour.
    sky->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// RA is in seconds of time and Dec in arcseconds. Entries may be added before or after the window
// exists; an existing window is told at once, because appending to the list does not notify it.
// The returned reference stays valid until cleanup().
Avrel_object &Sky_paint_test::add_entry(double ra, double dec)
{
    records.push_back(std::make_unique<Avrel_object>());
    Avrel_object &entry = *records.back();
    entry.no_coords = false;
    entry.ra = ra;
    entry.dec = dec;
    entry.name = QStringLiteral("entry %1").arg(records.size());
    entry.epoch_text = QStringLiteral("2000.0");
    objects.append(&entry);
    if (sky)
        sky->list_changed();
    return entry;
}

// Reports the position from the last painting. An entry that was not placed, such as one too low
// in the sky, gives x = -1.
QPoint Sky_paint_test::chart_pixel(int index) const
{
    const Avrel_sky_pixel pixel = sky->object_pixel(index);
    return QPoint(pixel.x, pixel.y);
}

void Sky_paint_test::add_meridian_entry(double zenith_deg)
{
    // An RA equal to the sidereal time means hour angle zero, so the entry is on the meridian.
    // There the zenith distance is latitude minus declination, which is solved here for the
    // declination.
    add_entry(sidereal_time, (site_latitude_deg() - zenith_deg) * 3600.0);
}

QPoint Sky_paint_test::telescope_at(double azimuth_deg, double zenith_deg, int chart_size)
{
    // The telescope stores arcseconds, so 40 degrees becomes 144000. The returned pixel is for the
    // default view, not the KRV one, and chart_size must equal the chart's side, which is the
    // shorter side of a wide window. Nothing is repainted until the next render().
    telescope.azimuth = azimuth_deg * 3600.0;
    telescope.zenith_distance = zenith_deg * 3600.0;
    const Avrel_sky_point point = sky_projection(chart_size, false, telescope.azimuth, telescope.zenith_distance);
    return QPoint(point.x, point.y);
}

void Sky_paint_test::tiny_window_paints_nothing()
{
    make_sky(QByteArray(), QByteArray());
    // The shorter side decides: 99 pixels leave the whole image untouched, while 100 are enough
    // for a chart.
    QImage image = render(QSize(300, 99));
    QCOMPARE(count_colour(image, sentinel, image.rect()), 300 * 99);
    image = render(QSize(300, 100));
    QCOMPARE(sky->chart_side(), 100);
    const int whites = count_colour(image, white, image.rect());
    // A disc 100 pixels across covers about 7850 pixels, so 5000 white ones leave room for the rim
    // and the grid lines.
    QVERIFY2(whites > 5000, qPrintable(QString::number(whites)));
    // The chart occupies columns 0 to 99, so column 150 is beside it and keeps the sentinel.
    QCOMPARE(image.pixel(150, 50), sentinel);
}

void Sky_paint_test::wide_window_draws_chart_in_upper_left()
{
    make_sky(QByteArray(), QByteArray());
    // Off the grid's lines: hour angle 1.5 h, declination 22.5 degrees.
    add_entry(sidereal_time - 5400.0, 22.5 * 3600.0);
    sky->set_state_ok(true);
    // The chart is 400 pixels wide in this window, so the default size of 550 would give the wrong
    // pixel.
    const QPoint tel = telescope_at(90.0, 50.0, 400);
    const QImage image = render(QSize(800, 400));
    QCOMPARE(sky->chart_side(), 400);

    // The disc's rim touches the left and top edges; right of it nothing
    // is drawn below the telescope's texts.
    QCOMPARE(image.pixel(0, 200), black);
    QCOMPARE(image.pixel(200, 0), black);
    QCOMPARE(image.pixel(200, 400 - 1) == sentinel, false);
    // Starts three pixels beyond the 400-pixel chart and at row 70, clear of the text rows checked
    // just below. All 397 x 330 pixels must still be sentinel.
    const QRect right_side(403, 70, 800 - 403, 400 - 70);
    QCOMPARE(count_colour(image, sentinel, right_side), right_side.width() * right_side.height());
    QVERIFY(count_reddish(image, QRect(250, 0, 550, 66)) > 50);

    // Telescope cross of the 350-449 row: arm 8, gap 2, circle offset 9,
    // pen width 1.
    QCOMPARE(rgb_text(image.pixel(tel + QPoint(8, 0))), rgb_text(red));
    QCOMPARE(rgb_text(image.pixel(tel + QPoint(2, 0))), rgb_text(red));
    // One pixel from the centre is inside the gap. The checks at 10 and 11 further down bound the
    // circle on the outside, so a wider pen would be noticed.
    QVERIFY(image.pixel(tel + QPoint(1, 0)) != red);
    QCOMPARE(rgb_text(image.pixel(tel + QPoint(0, -8))), rgb_text(red));
    QCOMPARE(rgb_text(image.pixel(tel + QPoint(9, 0))), rgb_text(red));
    QVERIFY(image.pixel(tel + QPoint(10, 0)) != red);
    QVERIFY(image.pixel(tel + QPoint(11, 0)) != red);

    // Object circle of radius 3 with a 2-pixel pen: its ring ends 4
    // pixels from the centre.
    const QPoint at = chart_pixel(0);
    QCOMPARE(rgb_text(image.pixel(at + QPoint(3, 0))), rgb_text(black));
    QCOMPARE(rgb_text(image.pixel(at + QPoint(-3, 0))), rgb_text(black));
    // Grid lines are black too, so this check and the one for the centre work only because the
    // entry was placed away from them.
    QVERIFY(image.pixel(at + QPoint(5, 0)) != black);
    QVERIFY(image.pixel(at) != black);
}

void Sky_paint_test::telescope_cross_only_when_state_ok()
{
    make_sky(QByteArray(), QByteArray());
    const QPoint tel = telescope_at(-60.0, 40.0);
    // A known value that the first render must leave alone: the telescope's screen position is
    // written only when the cross is drawn.
    telescope.screen_x = 0;

    QImage image = render(QSize(550, 550));
    // Both profiles are empty, so no red horizon can hide a cross that was drawn by mistake.
    QCOMPARE(count_colour(image, red, image.rect()), 0);
    QCOMPARE(telescope.screen_x, 0);

    sky->set_state_ok(true);
    image = render(QSize(550, 550));
    QCOMPARE(QPoint(telescope.screen_x, telescope.screen_y), tel);
    // Arm 11, gap 3 at 550 pixels; the centre stays open.
    for (const QPoint &offset : {QPoint(5, 0), QPoint(-5, 0), QPoint(0, 5), QPoint(0, -5), QPoint(-11, 0)})
        QVERIFY2(image.pixel(tel + offset) == red,
                 qPrintable(QStringLiteral("(%1, %2): %3")
                                .arg(offset.x())
                                .arg(offset.y())
                                .arg(rgb_text(image.pixel(tel + offset)))));
    QVERIFY(image.pixel(tel) != red);
    QVERIFY(image.pixel(tel + QPoint(1, 0)) != red);
    // The five texts in the upper right corner, outside the disc.
    const int text_pixels = count_reddish(image, QRect(400, 0, 150, 80));
    QVERIFY2(text_pixels > 50, qPrintable(QString::number(text_pixels)));

    // Unset sidereal time or a telescope without coordinates: no cross.
    telescope.no_coords = true;
    image = render(QSize(550, 550));
    QVERIFY(image.pixel(tel + QPoint(5, 0)) != red);
}

void Sky_paint_test::horizon_follows_flip_flag()
{
    make_sky(ring_profile("direct", 30), ring_profile("reverse", 10));
    QCOMPARE(sky->horizon_count(true), 36);
    QCOMPARE(sky->horizon_count(false), 36);
    // Removes the red telescope cross, so that red at the checked vertices comes from the horizon
    // line.
    telescope.no_coords = true;
    sky->set_state_ok(true);
    sky->resize(550, 550);

    // The vertex due south (north-counted azimuth 180) of each ring.
    const Avrel_sky_point direct = sky_projection(550, false, 360.0 * 3600.0, 60.0 * 3600.0);
    const Avrel_sky_point reverse = sky_projection(550, false, 360.0 * 3600.0, 80.0 * 3600.0);
    QImage image = render(QSize(550, 550));
    QCOMPARE(rgb_text(image.pixel(direct.x, direct.y)), rgb_text(red));
    QVERIFY(image.pixel(reverse.x, reverse.y) != red);

    // With the flag off the direct profile is drawn, with it on the reverse one. The pixel checks
    // swap accordingly, which shows that one ring replaces the other instead of being added to it.
    sky->set_tel_flip(true);
    image = render(QSize(550, 550));
    QVERIFY(image.pixel(direct.x, direct.y) != red);
    QCOMPARE(rgb_text(image.pixel(reverse.x, reverse.y)), rgb_text(red));

    // In the KRV view the same vertex lies north of the centre.
    sky->set_view_krv(true);
    const Avrel_sky_point krv = sky_projection(550, true, 360.0 * 3600.0, 80.0 * 3600.0);
    image = render(QSize(550, 550));
    QCOMPARE(rgb_text(image.pixel(krv.x, krv.y)), rgb_text(red));
    // Point 18 is the vertex at azimuth 180, since the profile has a point every 10 degrees. The
    // stored points follow the view used in the last painting.
    QCOMPARE(sky->horizon_points(false)[18].x, krv.x);

    // Neither the state nor a list: no horizon.
    sky->set_state_ok(false);
    image = render(QSize(550, 550));
    QCOMPARE(count_colour(image, red, image.rect()), 0);
}

void Sky_paint_test::empty_chosen_profile_draws_nothing()
{
    // The reverse reply holds just a comment line and parses to zero points. With the flip flag
    // set that empty profile is the chosen one, and the chart must not fall back to the 36 direct
    // points.
    make_sky(ring_profile("direct", 30), QByteArray("# reverse\n"));
    QCOMPARE(sky->horizon_count(true), 36);
    QCOMPARE(sky->horizon_count(false), 0);
    telescope.no_coords = true;
    sky->set_state_ok(true);
    sky->set_tel_flip(true);
    const QImage image = render(QSize(550, 550));
    QCOMPARE(count_colour(image, red, image.rect()), 0);
}

void Sky_paint_test::grid_kinds_data()
{
    QTest::addColumn<bool>("krv");
    QTest::addColumn<bool>("az_grid");
    QTest::newRow("default, HA/Dec") << false << false;
    QTest::newRow("default, A/Z") << false << true;
    QTest::newRow("KRV, HA/Dec") << true << false;
    QTest::newRow("KRV, A/Z") << true << true;
}

void Sky_paint_test::grid_kinds()
{
    QFETCH(bool, krv);
    QFETCH(bool, az_grid);
    make_sky(QByteArray(), QByteArray());
    sky->set_view_krv(krv);
    sky->set_az_grid(az_grid);
    const QImage image = render(QSize(550, 550));

    // Hour line 0 meets the equator on the meridian at the site's
    // latitude; the A/Z grid has its west line and its 30-degree circle.
    const Avrel_sky_point equator = sky_projection(550, krv, 0.0, site_latitude_deg() * 3600.0);
    const Avrel_sky_point west = sky_projection(550, krv, 90.0 * 3600.0, 45.0 * 3600.0);
    const Avrel_sky_point circle = sky_projection(550, krv, 90.0 * 3600.0, 30.0 * 3600.0);
    // Horizontal distance from the centre at 275 to the 30-degree circle. Its sign depends on the
    // view, but a circle is symmetric, so the point r above or below the centre lies on it either
    // way.
    const int r = circle.x - 275;
    if (az_grid) {
        QCOMPARE(rgb_text(image.pixel(west.x, west.y)), rgb_text(black));
        QCOMPARE(rgb_text(image.pixel(275, 275 - r)), rgb_text(black));
        // Grey 0x80 belongs to the HA/Dec grid, so its absence here and its large count in the
        // other branch tell the two grids apart.
        QCOMPARE(count_colour(image, qRgb(0x80, 0x80, 0x80), image.rect()), 0);
    } else {
        QCOMPARE(rgb_text(image.pixel(equator.x, equator.y)), rgb_text(black));
        QVERIFY(count_colour(image, qRgb(0x80, 0x80, 0x80), image.rect()) > 1000);
    }
}

void Sky_paint_test::selection_below_4_degrees_has_no_cross()
{
    make_sky(QByteArray(), QByteArray());
    add_meridian_entry(30.0);
    // At zenith distance 88 the altitude is 2 degrees, under the 4-degree limit for being placed
    // on the chart.
    add_meridian_entry(88.0);
    // Six text lines of height 15, which is 550 * 0.028 = 15.4 truncated, so the area is 200 x 90
    // pixels.
    const QRect text_area(0, 0, 200, 6 * static_cast<int>(550 * 0.028));

    sky->select_object(0);
    QImage image = render(QSize(550, 550));
    const QPoint at(chart_pixel(0).x(), chart_pixel(0).y());
    // The selection cross is diagonal with an open centre: blue six pixels out along both axes,
    // but not at (1, 1).
    QCOMPARE(rgb_text(image.pixel(at + QPoint(6, 6))), rgb_text(blue));
    QCOMPARE(rgb_text(image.pixel(at + QPoint(-6, 6))), rgb_text(blue));
    QVERIFY(image.pixel(at + QPoint(1, 1)) != blue);

    sky->select_object(1);
    QCOMPARE(sky->selected_index(), 1);
    image = render(QSize(550, 550));
    QCOMPARE(chart_pixel(1).x(), -1);
    // Counts pure blue, the colour of the cross. The dark blue texts do not match it and are
    // checked separately below.
    QCOMPARE(count_colour(image, blue, image.rect()), 0);
    // Its texts are still written, in dark blue at the left.
    int bluish = 0;
    for (int y = text_area.top(); y <= text_area.bottom(); ++y)
        for (int x = text_area.left(); x <= text_area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qBlue(pixel) > qRed(pixel) + 40 && qBlue(pixel) > qGreen(pixel) + 40 && pixel != sentinel)
                ++bluish;
        }
    QVERIFY2(bluish > 50, qPrintable(QString::number(bluish)));
}

void Sky_paint_test::unset_sidereal_time_draws_no_objects()
{
    make_sky(QByteArray(), QByteArray());
    add_meridian_entry(30.0);
    sky->set_state_ok(true);
    telescope_at(10.0, 20.0);
    // The entry, the telescope and the state are all valid at this point, so the unset sidereal
    // time alone must suppress the drawing.
    sidereal_time = -1.0;
    const QImage image = render(QSize(550, 550));
    QCOMPARE(count_colour(image, red, image.rect()), 0);
    // The grid collapses into the centre, which is all that is not white
    // inside the disc.
    const int blacks = count_colour(image, black, QRect(100, 100, 350, 350));
    QVERIFY2(blacks <= 4, qPrintable(QString::number(blacks)));
}

void Sky_paint_test::absurd_entries_stay_inside()
{
    make_sky(QByteArray("10 1e300\n20 nan\n30 -1e300\n40 5\n"), QByteArray());
    // Four right ascensions times five declinations give 20 entries, mixing infinite-looking
    // sizes, NaN and 96039 s, which is more than a day's 86400, with ordinary values.
    const double huge = 1e300;
    for (double ra : {-huge, huge, 96039.0, std::nan("")})
        for (double dec : {-huge, huge, -5.0, 5.0, 1e9})
            add_entry(ra, dec);
    sky->set_state_ok(true);
    telescope_at(std::nan(""), 1e300);
    sky->select_object(3);
    // Nothing to compare: the rendering must simply come back.
    for (int size : {100, 550, 1000}) {
        const QImage image = render(QSize(size, size));
        QCOMPARE(image.width(), size);
    }
    // A telescope at NaN and 1e300 has no place on the chart and is marked with -1.
    QCOMPARE(telescope.screen_x, -1);
}

void Sky_paint_test::stamped_circles_match_plain_drawing_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("pen_width");
    QTest::addColumn<QPoint>("shift");
    QTest::newRow("r 2") << 2 << 2 << QPoint();
    QTest::newRow("r 3") << 3 << 2 << QPoint();
    QTest::newRow("r 4") << 4 << 2 << QPoint();
    QTest::newRow("r 5") << 5 << 2 << QPoint();
    QTest::newRow("r 4 pen 1") << 4 << 1 << QPoint();
    QTest::newRow("r 4 pen 3") << 4 << 3 << QPoint();
    QTest::newRow("r 5 shifted painter") << 5 << 2 << QPoint(-37, 11);
}

void Sky_paint_test::stamped_circles_match_plain_drawing()
{
    QFETCH(int, radius);
    QFETCH(int, pen_width);
    QFETCH(QPoint, shift);

    QVector<QPoint> centres;
    // A seed derived from the row, 402 for radius 4 and pen 2, makes a failure repeatable. The
    // centres reach 20 pixels past the image's edges, so some circles are cut off or missed
    // entirely.
    QRandomGenerator random(radius * 100 + pen_width);
    for (int i = 0; i < 3000; ++i)
        centres.append(QPoint(random.bounded(-20, 420), random.bounded(-20, 320)));
    // The edges and beyond, where the stamp is clipped.
    for (int t = -8; t <= 8; ++t)
        centres << QPoint(t, 150) << QPoint(400 + t, 150) << QPoint(200, t) << QPoint(200, 300 + t);
    // Centres far outside the image, the last near the limits of int, where adding offsets
    // carelessly would overflow.
    centres << QPoint(-1000000, 5) << QPoint(5, 1000000) << QPoint(2000000000, -2000000000);

    QImage images[2];
    // Both images get the same centres, pen and translation, so a difference can come only from
    // the drawing routine. The painter ends with each pass, which completes the image before it is
    // compared.
    for (int kind = 0; kind < 2; ++kind) {
        images[kind] = QImage(400, 300, QImage::Format_ARGB32_Premultiplied);
        images[kind].fill(white);
        QPainter painter(&images[kind]);
        painter.translate(shift);
        painter.setPen(QPen(QColor(0, 0, 0), pen_width));
        painter.setBrush(Qt::NoBrush);
        if (kind == 0)
            draw_object_circles_plain(painter, centres, radius);
        else
            draw_object_circles(painter, centres, radius);
    }
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            QVERIFY2(images[0].pixel(x, y) == images[1].pixel(x, y),
                     qPrintable(QStringLiteral("(%1, %2): plain %3, stamped %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(rgb_text(images[0].pixel(x, y)), rgb_text(images[1].pixel(x, y)))));
}

void Sky_paint_test::chart_matches_reference_drawing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("krv");
    QTest::newRow("1000") << QSize(1000, 1000) << false;
    QTest::newRow("550 krv") << QSize(550, 550) << true;
    QTest::newRow("800x400") << QSize(800, 400) << false;
    QTest::newRow("300") << QSize(300, 300) << true;
}

void Sky_paint_test::chart_matches_reference_drawing()
{
    QFETCH(QSize, size);
    QFETCH(bool, krv);
    make_sky(ring_profile("direct", 15), QByteArray("# reverse\n"));
    QRandomGenerator random(7);
    // Declinations run from -40 to 90 degrees and right ascensions over a full day, so entries lie
    // above and below the horizon and many circles overlap. The fixed seed repeats the same sky.
    for (int i = 0; i < 5000; ++i)
        add_entry(random.bounded(86400.0), (random.bounded(130.0) - 40.0) * 3600.0);
    sky->set_state_ok(true);
    sky->set_view_krv(krv);
    sky->select_object(17);
    telescope_at(30.0, 40.0);

    // Nothing but this switch changes between the two renders. Horizon, telescope and selection
    // are set as well, so the comparison covers the whole chart and not just the circles.
    sky->set_reference_drawing(true);
    const QImage plain = render(size);
    sky->set_reference_drawing(false);
    const QImage fast = render(size);
    // The counter is incremented only for a pixel that differs, and its old value of 0 singles out
    // the first one for the message.
    int differing = 0;
    QPoint first;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (plain.pixel(x, y) != fast.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    QVERIFY2(
        differing == 0,
        qPrintable(QStringLiteral("%1 pixels differ, first at (%2, %3)").arg(differing).arg(first.x()).arg(first.y())));
}

void Sky_paint_test::view_state_entry_points()
{
    make_sky(QByteArray(), QByteArray());
    QCOMPARE(sky->objectName(), QStringLiteral("Avrel_sky"));
    QCOMPARE(sky->windowTitle(), QStringLiteral("Avrel Sky"));
    QCOMPARE(sky->size(), QSize(550, 550));
    QCOMPARE(sky->frameShape(), QFrame::StyledPanel);
    QCOMPARE(sky->frameShadow(), QFrame::Raised);
    QCOMPARE(sky->selected_index(), -1);

    sky->select_object(3);
    QCOMPARE(sky->selected_index(), -1); // empty list
    add_meridian_entry(10.0);
    add_meridian_entry(20.0);
    // Indices are clamped: 5 in a list of two becomes 1, while a negative index clears the
    // selection to -1.
    sky->select_object(5);
    QCOMPARE(sky->selected_index(), 1);
    sky->select_object(-4);
    QCOMPARE(sky->selected_index(), -1);
    sky->select_object(1);
    objects.removeLast();
    // The window learns of removals through this call. A selection past the new end moves to the
    // last entry, and to -1 once the list is empty.
    sky->list_changed();
    QCOMPARE(sky->selected_index(), 0);
    objects.clear();
    sky->list_changed();
    QCOMPARE(sky->selected_index(), -1);
}

void Sky_paint_test::press_picks_nearest_entry()
{
    make_sky(QByteArray(), QByteArray());
    for (double z : {10.0, 20.0, 30.0, 40.0, 50.0, 60.0})
        add_meridian_entry(z);
    // Picking works on the positions from the last painting, so the chart must be rendered before
    // the first press.
    render(QSize(550, 550));
    const QPoint fourth = chart_pixel(3);
    QTest::mousePress(sky.get(), Qt::LeftButton, {}, QPoint(fourth.x() + 9, fourth.y()));
    QCOMPARE(sky->selected_index(), 3);
    // An offset of (7, 7) is about 9.9 pixels away and still within reach. It picks the entry that
    // is already selected, and without a list window the selection simply stays.
    QTest::mousePress(sky.get(), Qt::LeftButton, {}, QPoint(fourth.x() + 7, fourth.y() + 7));
    QCOMPARE(sky->selected_index(), 3);
    // A miss keeps the selection.
    QTest::mousePress(sky.get(), Qt::LeftButton, {}, QPoint(fourth.x() + 10, fourth.y()));
    QCOMPARE(sky->selected_index(), 3);
    const QPoint first = chart_pixel(0);
    QTest::mousePress(sky.get(), Qt::LeftButton, {}, QPoint(first.x() - 7, first.y() - 7));
    QCOMPARE(sky->selected_index(), 0);
    // The telescope's cross is not an entry.
    sky->set_state_ok(true);
    const QPoint tel = telescope_at(90.0, 70.0);
    render(QSize(550, 550));
    QTest::mousePress(sky.get(), Qt::LeftButton, {}, tel);
    QCOMPARE(sky->selected_index(), 0);
    // With the sidereal time unset the press only repaints.
    sidereal_time = -1.0;
    // The press lands exactly where the fourth entry was last drawn, so it would change the
    // selection from 0 to 3 if picking were still active.
    QTest::mousePress(sky.get(), Qt::LeftButton, {}, QPoint(fourth.x(), fourth.y()));
    QCOMPARE(sky->selected_index(), 0);
}

namespace {

// Counts the paint events of the widget it is installed on. Returning false lets the events
// through, so the widget still paints as usual.
class Paint_counter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

void Sky_paint_test::right_press_does_nothing()
{
    make_sky(QByteArray(), QByteArray());
    add_meridian_entry(30.0);
    // Repaint requests reach a widget as paint events only while it is visible. The wait after
    // exposure lets the initial paints pass before counting starts.
    sky->show();
    QVERIFY(QTest::qWaitForWindowExposed(sky.get()));
    QTest::qWait(50);
    const QPoint at(chart_pixel(0).x(), chart_pixel(0).y());
    QVERIFY(at.x() > 0);
    Paint_counter counter;
    sky->installEventFilter(&counter);

    QTest::mousePress(sky.get(), Qt::RightButton, {}, at);
    // A repaint is queued rather than immediate, so the event loop has to run before a count of
    // zero means anything.
    QTest::qWait(100);
    QCOMPARE(sky->selected_index(), -1);
    QCOMPARE(counter.paints, 0);

    // Well away from the entry, so nothing is picked, yet a left press still repaints. This also
    // proves that the counter works.
    QTest::mousePress(sky.get(), Qt::LeftButton, {}, at + QPoint(30, 30));
    QTRY_VERIFY(counter.paints > 0);
    QCOMPARE(sky->selected_index(), -1);
    sky->removeEventFilter(&counter);
}

void Sky_paint_test::second_pick_hands_over()
{
    make_sky(QByteArray(), QByteArray());
    // The list window and the sky share the same object list, so a row number and a chart index
    // mean the same entry.
    Avrel_list list(nullptr, &objects);
    Receiver receiver;
    list.set_receiver(&receiver);
    list.set_sky_window(sky.get());
    sky->set_list_window(&list);
    // The RA 05:33:20 below is the 20000 s set in init(), which puts the objects on the meridian.
    // Declinations step down by 10 degrees and are cut to whole degrees, so neighbours stay far
    // enough apart to pick singly.
    const double lat = site_latitude_deg();
    for (int i = 0; i < 6; ++i)
        list.insert_object(i, QStringLiteral("object %1").arg(i), QStringLiteral("05:33:20.00"),
                           QStringLiteral("%1:00:00").arg(static_cast<int>(lat - 10.0 * i)), QStringLiteral("2000.0"));
    QCOMPARE(objects.size(), 6);
    render(QSize(550, 550));
    const auto press = [this](int index) { QTest::mousePress(sky.get(), Qt::LeftButton, {}, chart_pixel(index)); };

    press(3);
    QCOMPARE(sky->selected_index(), 3);
    QCOMPARE(list.last_chosen_row(), 3);
    press(5);
    QCOMPARE(sky->selected_index(), 5);
    QCOMPARE(list.last_chosen_row(), 5);
    // Picks of two different objects only move the selection and the list's row. The receiver gets
    // a name when the object already selected is picked again.
    QVERIFY(receiver.names.isEmpty());
    press(5);
    QCOMPARE(receiver.names, QStringList{QStringLiteral("object 5")});
    // The list is local to this test while the window lives until cleanup(), so the objects are
    // cleared and the link is cut before the list is destroyed.
    list.clear_list();
    sky->set_list_window(nullptr);
}

void Sky_paint_test::double_click_picks_like_a_press()
{
    make_sky(QByteArray(), QByteArray());
    add_meridian_entry(30.0);
    add_meridian_entry(50.0);
    render(QSize(550, 550));
    const QPoint at(chart_pixel(1).x(), chart_pixel(1).y());
    QMouseEvent double_click(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The event is sent directly, without the press that normally precedes a double click, so the
    // pick must come from the double-click handling itself.
    QApplication::sendEvent(sky.get(), &double_click);
    QCOMPARE(sky->selected_index(), 1);
    QMouseEvent right(QEvent::MouseButtonDblClick, QPointF(chart_pixel(0).x(), chart_pixel(0).y()), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(sky.get(), &right);
    // The right double click was on entry 0, so an unchanged 1 shows that the button is ignored.
    QCOMPARE(sky->selected_index(), 1);
}

// Supplies main() with the application object that widgets need. The moc output is included
// afterwards because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(Sky_paint_test)
#include "sky_paint_test.moc"
