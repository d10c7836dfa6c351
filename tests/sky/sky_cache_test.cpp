// SPDX-License-Identifier: GPL-3.0-or-later
// The chart keeps its disc, grid, circles and positions between repaints.
// Through a sequence of what happens in a night (list reads and edits,
// picks, state replies with and without the flip, failed reads, resizes,
// view switches) every picture equals, pixel for pixel, the one that
// painting everything afresh gives, and the repaints that should use what
// was kept do.

#include "list/avrel_list.h"
#include "objects/avrel_object.h"
#include "objects/horizontal.h"
#include "objects/object_row_tooltip.h"
#include "objects/sidereal_time.h"
#include "objects/target_altitude.h"
#include "sky/avrel_sky.h"
#include "sky/sky_pick.h"
#include "sky_test_support.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Drives one Avrel_sky and one Avrel_list through a single long run of steps. After a step,
// compare() paints the widget twice, first with whatever it kept and then with reference drawing
// on, and checks pictures, entry pixels and the selected entry's coordinates against each other.
// The sidereal time is a global shared by the sky and the checks, while state_ok and krv repeat
// what the sky was last told and must change along with it. Counters read from the sky show how
// much it recomputed, which pictures can't. The sentinel colour fills an image before painting, so
// an unpainted pixel stands out.
const QRgb sentinel = qRgb(255, 0, 255);

// A profile with one point per degree at a changing altitude, so that the
// horizon crosses circles and the telescope's cross.
QByteArray wavy_profile(const char *comment, int base)
{
    // The altitude climbs 7 degrees per degree of azimuth and wraps at 23. With base 5, azimuth 3
    // gives 5 + 21 = 26 and azimuth 4 gives 5 + 28 % 23 = 10, so the profile stays within 5 to 27.
    QByteArray body = QByteArray("# ") + comment + "\n";
    for (int azimuth = 0; azimuth < 360; ++azimuth)
        body += QByteArray::number(azimuth) + " " + QByteArray::number(base + (azimuth * 7) % 23) + "\n";
    return body;
}

// Object lines in two column forms, comments and blank lines.
QByteArray list_text(int lines, quint32 seed)
{
    // A fixed seed gives the same list on each run, so a failing step can be repeated.
    QRandomGenerator random(seed);
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        if (i % 10 == 9) {
            text += i % 20 == 19 ? "\n" : "# a comment line\n";
            continue;
        }
        const QByteArray ra = QByteArray::number(random.bounded(24)) + " " + QByteArray::number(random.bounded(60))
            + " " + QByteArray::number(random.bounded(60.0), 'f', 2);
        const QByteArray dec = QByteArray(random.bounded(3) ? "+" : "-") + QByteArray::number(random.bounded(90)) + " "
            + QByteArray::number(random.bounded(60)) + " " + QByteArray::number(random.bounded(60.0), 'f', 1);
        text += ra + " ; " + dec + (i % 2 ? " ; 2000.0 # Object " : " # Star ") + QByteArray::number(i) + "\n";
    }
    return text;
}

} // namespace

class Sky_cache_test : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void kept_layers_paint_what_fresh_painting_does();

private:
    QImage render();
    // Renders with what is kept, then afresh, and compares the pictures
    // and every entry's position.
    void compare(const char *step);
    void check_pick(const char *step);
    void read_file(const QByteArray &text);
    // What the state polling does with a reply, and with a failed read.
    void state_reply(double sidereal, double azimuth_deg, double zenith_deg, bool flipped);
    void failed_read();
    void press_on(int index);

    std::unique_ptr<Horizon_server> server;
    std::unique_ptr<Box_closer> closer;
    std::unique_ptr<QTemporaryDir> folder;
    Avrel_objects objects;
    Avrel_object telescope;
    Receiver receiver;
    // The list and the sky are given pointers to the records and the receiver declared above them,
    // so those must outlive both.
    std::unique_ptr<Avrel_list> list;
    std::unique_ptr<Avrel_sky> sky;
    int files = 0;
    bool state_ok = false;
    bool krv = false;
};

// The host variable has to be set before the sky is built, because the sky asks for its horizons
// from there without further calls. Both profiles must be complete before the first step; one
// arriving between the two paintings of compare() would make them differ for no fault of the kept
// layers.
void Sky_cache_test::init()
{
    sidereal_time = 30000.0;
    server = std::make_unique<Horizon_server>();
    server->direct_body = wavy_profile("direct", 5);
    server->reverse_body = wavy_profile("reverse", 12);
    qputenv("AVREL_TCS_HOST", server->host().toLatin1());
    closer = std::make_unique<Box_closer>();
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    telescope.no_coords = false;
    telescope.name = QStringLiteral("Telescope");
    list = std::make_unique<Avrel_list>(nullptr, &objects);
    sky = std::make_unique<Avrel_sky>(nullptr, &objects, &telescope);
    list->set_receiver(&receiver);
    list->set_sky_window(sky.get());
    sky->set_list_window(list.get());
    QTRY_COMPARE_WITH_TIMEOUT(sky->horizon_count(true), 360, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(sky->horizon_count(false), 360, 3000);
    sky->resize(550, 550);
}

// The two windows point at each other, so both links are cut before either is destroyed. A message
// box seen at any time during the run fails the test here.
void Sky_cache_test::cleanup()
{
    sky->set_list_window(nullptr);
    list->set_sky_window(nullptr);
    sky.reset();
    list->clear_list();
    list.reset();
    QVERIFY2(closer->seen.isEmpty(), qPrintable(closer->seen.value(0).text));
    closer.reset();
    server.reset();
    folder.reset();
}

QImage Sky_cache_test::render()
{
    QImage image(sky->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(sentinel);
    // The empty region means the whole widget. The empty flags leave out the window background and
    // child widgets that render() would draw by default, so they can't cover the sentinel where
    // the sky's own painting leaves a gap.
    sky->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

void Sky_cache_test::compare(const char *step)
{
    // The order matters: pixels, selected coordinates and the telescope's place are read after the
    // kept painting and before the reference one, which writes freshly computed values into the
    // same records.
    const QImage kept = render();
    QVector<Avrel_sky_pixel> kept_pixels;
    for (int i = 0; i < objects.size(); ++i)
        kept_pixels.append(sky->object_pixel(i));
    const int chosen = sky->selected_index();
    const Avrel_object *selected = chosen >= 0 && chosen < objects.size() ? objects.at(chosen) : nullptr;
    const double selected_azimuth = selected ? selected->azimuth : 0.0;
    const double selected_zenith = selected ? selected->zenith_distance : 0.0;
    const QPoint telescope_at(telescope.screen_x, telescope.screen_y);

    // Reference drawing is on for one picture only, so the next step starts from the normal way of
    // painting again.
    sky->set_reference_drawing(true);
    const QImage fresh = render();
    sky->set_reference_drawing(false);

    // The counter is touched only where pixels differ, and its value before the increment is 0
    // just once, so first holds the topmost, then leftmost difference while differing counts them
    // all.
    int differing = 0;
    QPoint first;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            if (kept.pixel(x, y) != fresh.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    if (differing > 0) {
        kept.save(folder->filePath(QStringLiteral("kept.png")));
        fresh.save(folder->filePath(QStringLiteral("fresh.png")));
    }
    // A failed check returns from compare() alone and the calling test goes on to its next step,
    // so the step name in the message tells where it happened.
    QVERIFY2(differing == 0,
             qPrintable(QStringLiteral("%1: %2 pixels differ, first at (%3, %4)")
                            .arg(QLatin1String(step))
                            .arg(differing)
                            .arg(first.x())
                            .arg(first.y())));
    // The reference drawing placed every record by the formula.
    const bool drawn = !objects.isEmpty() && !telescope.no_coords && sidereal_time >= 0.0;
    // With an empty list, a telescope without coordinates or a negative sidereal time there is no
    // fresh placement to compare with, and the loop is skipped. An entry without coordinates, such
    // as a comment line, or one that isn't visible must report the default pixel.
    for (int i = 0; drawn && i < objects.size(); ++i) {
        const Avrel_object &entry = *objects.at(i);
        const Avrel_sky_pixel wanted = entry.no_coords || !is_visible(entry)
            ? Avrel_sky_pixel()
            : Avrel_sky_pixel{entry.screen_x, entry.screen_y};
        const Avrel_sky_pixel &was = kept_pixels.at(i);
        QVERIFY2(was == wanted,
                 qPrintable(QStringLiteral("%1: entry %2 kept at (%3, %4), the formula's (%5, %6)")
                                .arg(QLatin1String(step))
                                .arg(i)
                                .arg(was.x)
                                .arg(was.y)
                                .arg(wanted.x)
                                .arg(wanted.y)));
    }
    if (drawn && selected && !selected->no_coords) {
        // 1e-9 degrees, in arcseconds.
        const Avrel_horizontal wanted = equatorial_to_horizontal(selected->ra, selected->dec);
        QVERIFY2(std::fabs(selected_azimuth - wanted.azimuth) <= 3.6e-6
                     && std::fabs(selected_zenith - wanted.zenith_distance) <= 3.6e-6,
                 qPrintable(QStringLiteral("%1: selected entry %2 at A %3, Z %4, the formula's A %5, Z %6")
                                .arg(QLatin1String(step))
                                .arg(chosen)
                                .arg(selected_azimuth, 0, 'g', 17)
                                .arg(selected_zenith, 0, 'g', 17)
                                .arg(wanted.azimuth, 0, 'g', 17)
                                .arg(wanted.zenith_distance, 0, 'g', 17)));
        // The tooltip's figures are the formula's too.
        const Avrel_target_altitude where = target_altitude(selected->ra, selected->dec, sidereal_time);
        QCOMPARE(list->row_tooltip(chosen), object_row_tooltip(where, sky->present_horizon_zenith(where.azimuth)));
        // target_altitude() gives degrees and the horizontal coordinates are in arcseconds: 30
        // degrees become 108000 before the two are compared.
        QVERIFY2(std::fabs(where.zenith_distance * 3600.0 - wanted.zenith_distance) <= 3.6e-6, step);
    }
    // The marker is checked only while the last reply was good. A direction that the projection
    // can't place must leave the telescope at (-1, -1).
    if (state_ok && !telescope.no_coords && sidereal_time >= 0.0) {
        const Avrel_sky_point wanted = sky_projection(sky->chart_side(), krv, telescope.azimuth,
                                                      telescope.zenith_distance);
        QCOMPARE(telescope_at, wanted.ok ? QPoint(wanted.x, wanted.y) : QPoint(-1, -1));
    }
}

// A press next to an entry picks what the formula's pixels choose.
void Sky_cache_test::check_pick(const char *step)
{
    // Seeding from the sidereal time varies the choice between calls yet repeats it between runs;
    // 30006.0 gives the seed 30006000.
    QRandomGenerator random(static_cast<quint32>(sidereal_time * 1000.0));
    int index = static_cast<int>(random.bounded(static_cast<quint32>(objects.size())));
    // Walks on from the random entry, wrapping at the end, to one with a place on the chart. It
    // needs at least one such entry, or it would not end.
    while (!(sky->object_pixel(index).x > 0))
        index = (index + 1) % objects.size();
    // bounded(9) yields 0 to 8, so the press lands up to 4 pixels off in either direction. A
    // neighbour may then be nearer, which is why the expected index is computed and not taken from
    // index.
    const QPoint at(sky->object_pixel(index).x + static_cast<int>(random.bounded(9)) - 4,
                    sky->object_pixel(index).y + static_cast<int>(random.bounded(9)) - 4);
    Avrel_objects placed;
    // The formula places separate copies, so the records under test keep their own positions. The
    // copies own the memory, placed only borrows it, and the order is kept so that indexes match.
    std::vector<std::unique_ptr<Avrel_object>> copies;
    for (const Avrel_object *entry : qAsConst(objects)) {
        copies.push_back(std::make_unique<Avrel_object>());
        copies.back()->ra = entry->ra;
        copies.back()->dec = entry->dec;
        copies.back()->no_coords = entry->no_coords;
        placed.append(copies.back().get());
    }
    update_object_positions(placed, sky->chart_side(), krv);
    const int wanted = pick_object(placed, at.x(), at.y(), sky->chart_side(), sky->chart_side());
    QTest::mousePress(sky.get(), Qt::LeftButton, {}, at);
    QVERIFY2(sky->selected_index() == wanted,
             qPrintable(QStringLiteral("%1: press at (%2, %3) chose %4, the formula's %5")
                            .arg(QLatin1String(step))
                            .arg(at.x())
                            .arg(at.y())
                            .arg(sky->selected_index())
                            .arg(wanted)));
}

void Sky_cache_test::read_file(const QByteArray &text)
{
    const QString name = folder->filePath(QStringLiteral("night%1.lst").arg(++files));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // The asker returns the prepared name instead of opening a dialog. It captures the name by
    // value because it stays set after this method returns. Reading goes on in the event loop,
    // hence the wait afterwards.
    list->set_open_file_asker([name](QWidget *, const QString &, const QString &, const QString &) { return name; });
    list->read_list_file();
    QTRY_VERIFY(!list->is_busy());
}

void Sky_cache_test::state_reply(double sidereal, double azimuth_deg, double zenith_deg, bool flipped)
{
    // The time and the telescope's fields are all set before telescope_changed() tells the sky.
    // Degrees become arcseconds, 44 giving 158400, and the hour angle follows from the fixed right
    // ascension: 30001 - 20000 = 10001.
    sidereal_time = sidereal;
    telescope.azimuth = azimuth_deg * 3600.0;
    telescope.zenith_distance = zenith_deg * 3600.0;
    telescope.ra = 20000.0;
    telescope.dec = 100000.0;
    telescope.hour_angle = sidereal - telescope.ra;
    sky->set_tel_flip(flipped);
    telescope.no_coords = false;
    sky->set_state_ok(true);
    state_ok = true;
    sky->telescope_changed();
}

// The telescope record keeps its last values; the state flag falls and the time is taken from the
// clock before the sky is told.
void Sky_cache_test::failed_read()
{
    sky->set_state_ok(false);
    state_ok = false;
    clock_sidereal_time();
    sky->telescope_changed();
}

void Sky_cache_test::press_on(int index)
{
    // The entry must be on the chart and must win the pick at its own pixel.
    const Avrel_sky_pixel at = sky->object_pixel(index);
    QVERIFY2(at.x > 0 && at.y > 0, qPrintable(QString::number(index)));
    QTest::mousePress(sky.get(), Qt::LeftButton, {}, QPoint(at.x, at.y));
    QCOMPARE(sky->selected_index(), index);
}

void Sky_cache_test::kept_layers_paint_what_fresh_painting_does()
{
    compare("empty list, no state");
    read_file(list_text(3000, 1));
    QCOMPARE(objects.size(), 3000);
    compare("list read, no state yet");

    state_reply(30001.0, 40.0, 30.0, false);
    compare("first state reply");
    // Taken after the first reply. Moving the telescope alone, with the sidereal time unchanged,
    // must not add to it.
    std::uint64_t updates = sky->position_updates();
    for (double azimuth : {41.0, 42.5, 44.0}) {
        telescope.azimuth = azimuth * 3600.0;
        sky->telescope_changed();
        compare("marker moved between polls");
    }
    QCOMPARE(sky->position_updates(), updates);

    // The sidereal time of successive replies: a few circles move each
    // time, and only those are drawn again.
    for (int second = 2; second <= 6; ++second) {
        state_reply(30000.0 + second * 1.0, 44.0 + second, 30.0, false);
        compare("next state reply");
    }
    // Five replies, 30002 to 30006, make five updates; the reference paintings in between must not
    // count.
    QCOMPARE(sky->position_updates(), updates + 5);

    // Many small steps of the sidereal time, each following the kept
    // times, then the TCS's fraction after the clock's whole second (a
    // step back) and a jump.
    QRandomGenerator random(11);
    // Continues from the last reply, so each step goes forward by 0.05 to just under 3.05 seconds.
    double lst = 30006.0;
    for (int step = 0; step < 60; ++step) {
        lst += 0.05 + random.bounded(3.0);
        state_reply(lst, 50.0 + step * 0.1, 30.0, false);
        compare("small step");
        // Fewer than 1500 of the 3000 entries may be recomputed for such a step. The step back of
        // 0.4 seconds below must recompute all 3000.
        QVERIFY2(sky->positions_computed() < static_cast<std::size_t>(objects.size()) / 2,
                 qPrintable(QString::number(sky->positions_computed())));
        if (step % 20 == 19)
            check_pick("after small steps");
    }
    state_reply(lst - 0.4, 56.0, 30.0, false);
    compare("step back");
    QCOMPARE(sky->positions_computed(), static_cast<std::size_t>(objects.size()));
    state_reply(lst + 3600.0, 57.0, 30.0, false);
    compare("an hour on");
    check_pick("after a jump");

    // Finds the first two visible entries. The conditional yields the variable itself, so the
    // first hit goes to visible and the second to other, which ends the loop. Visibility is read
    // from the records as the last compare() left them.
    int visible = -1;
    int other = -1;
    for (int i = 0; i < objects.size() && other < 0; ++i)
        if (!objects.at(i)->no_coords && is_visible(*objects.at(i)))
            (visible < 0 ? visible : other) = i;
    updates = sky->position_updates();
    press_on(visible);
    compare("picked");
    press_on(other);
    compare("picked another");
    press_on(other);
    // The press on an entry already chosen sends it to the receiver; the earlier presses, which
    // only changed the choice, must have sent nothing.
    QCOMPARE(receiver.names.size(), 1);
    compare("picked again");
    QCOMPARE(sky->position_updates(), updates);

    // A new first row shifts the index of every entry behind it, so whatever is kept by index has
    // to move along.
    list->insert_object(0, QStringLiteral("Inserted"), QStringLiteral("08:20:00.00"), QStringLiteral("+30:00:00.0"),
                        QStringLiteral("2000.0"));
    compare("object inserted at the top");
    list->insert_comment(7, QStringLiteral("a new comment"));
    compare("comment inserted");
    list->remove_row(20);
    compare("row removed");
    list->remove_row(objects.size() - 1);
    compare("last row removed");

    state_reply(30010.0, 200.0, 45.0, true);
    compare("state reply, telescope flipped");
    state_reply(30011.0, 202.0, 46.0, true);
    compare("next reply, still flipped");
    state_reply(30012.0, 204.0, 47.0, false);
    compare("flip over");

    failed_read();
    compare("failed read: clock sidereal time, no state");
    state_reply(30020.0, 100.0, 60.0, false);
    compare("good read again");

    // A kept picture of another size is of no use, so each resize tests a rebuild, also for a
    // window that isn't square. The last size restores the 550 pixels of init().
    for (const QSize &size : {QSize(800, 400), QSize(1000, 1000), QSize(300, 300), QSize(449, 460), QSize(550, 550)}) {
        sky->resize(size);
        compare("resized");
    }

    sky->set_view_krv(true);
    krv = true;
    compare("KRV view");
    state_reply(30021.0, 101.0, 61.0, false);
    compare("KRV view, next reply");
    check_pick("KRV view");
    sky->set_az_grid(true);
    compare("KRV view, A/Z grid");
    sky->set_view_krv(false);
    krv = false;
    compare("default view, A/Z grid");
    state_reply(30022.0, 102.0, 62.0, false);
    compare("A/Z grid, next reply");
    sky->set_az_grid(false);
    compare("default view, HA/Dec grid");

    read_file(list_text(500, 2));
    // Two rows were inserted and two removed since the first list, so it still counts 3000, and
    // reading adds to it instead of replacing it.
    QCOMPARE(objects.size(), 3000 + 500);
    compare("second list appended");
    sky->select_object(3200);
    compare("chosen in the list window");

    telescope.no_coords = true;
    sky->telescope_changed();
    compare("telescope without coordinates");
    telescope.no_coords = false;
    // Nothing tells the sky about this change; the painting itself has to notice the negative
    // time.
    sidereal_time = -1.0;
    compare("sidereal time unset");
    state_reply(30030.0, 10.0, 20.0, false);
    compare("sidereal time back");

    list->clear_list();
    compare("list cleared");
    // From 3500 entries to none and then 200: data kept per entry must shrink with the list.
    read_file(list_text(200, 3));
    compare("a short list read");
}

// The test class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(Sky_cache_test)
#include "sky_cache_test.moc"
