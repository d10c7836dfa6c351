// SPDX-License-Identifier: GPL-3.0-or-later
#include "../sky/sky_test_support.h"
#include "app/avrel_night_chart.h"
#include "app/avrel_night_plan.h"
#include "list/avrel_list.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The night plan window as the main window wires it: beside a list window
// and a sky window whose horizon comes from a loopback server, at a fixed
// instant of a January night.
class Test_night_plan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rows_follow_the_list();
    void hidden_plan_catches_up_when_shown();
    void flip_switches_the_profile();
    void sort_by_time_left_and_the_minute();
    void click_picks_then_hands_over();
    void language_switch();
    void save_plan_as_csv();
    void save_refused();
    void chart_shows_the_night();

private:
    // Looked up anew on each call because init builds a new plan for every test, so a stored
    // pointer would refer to a deleted table.
    QTableView *table() const { return plan->findChild<QTableView *>(QStringLiteral("avrel_plan_tbl")); }
    // Returns the text as displayed. The row counts in the table's current order, which after
    // sorting is no longer the index into plan_rows(); shown_order() translates between the two.
    QString cell(int shown_row, Plan_column column) const
    {
        return table()->model()->index(shown_row, int(column)).data().toString();
    }
    int shown_row_of(const QString &name) const;
    void wait_for_horizon();

    Horizon_server server;
    Box_closer boxes;
    // Shared by the list, the sky and the plan, and kept through all tests. It is declared before
    // those windows and is therefore destroyed after them. Its contents are emptied in cleanup.
    Avrel_objects objects;
    Avrel_object telescope;
    Receiver receiver;
    std::unique_ptr<Avrel_sky> sky;
    std::unique_ptr<Avrel_list> list;
    std::unique_ptr<Avrel_night_plan> plan;
    // The plan reads this flag and the time below through the callbacks installed in init, so a
    // test changes the telescope side or the hour just by assigning to them.
    bool flipped = false;
    qint64 now_ms = 0;
};

namespace {

// 22:00 at the site.
const qint64 january_night = QDateTime(QDate(2025, 1, 10), QTime(19, 0), Qt::UTC).toMSecsSinceEpoch();

// A skyline at 15 degrees with a wall of 50 degrees in the south-east (the
// TCS counts azimuth from north: 120 to 160); the reverse side at 5.
QByteArray profile(const char *name, double altitude, bool wall)
{
    // Builds a comment line and then 180 lines of azimuth and altitude in steps of 2 degrees. With
    // the wall, azimuth 118 gives "118 15" and azimuth 120 gives "120 50"; both ends of the wall
    // are included.
    QByteArray body = QByteArray("# ") + name + " horizon\n";
    for (int azimuth = 0; azimuth < 360; azimuth += 2) {
        const bool in_wall = wall && azimuth >= 120 && azimuth <= 160;
        body += QByteArray::number(azimuth) + ' ' + QByteArray::number(in_wall ? 50.0 : altitude) + '\n';
    }
    return body;
}

} // namespace

void Test_night_plan::initTestCase()
{
    // The bodies and the host variable are set before init creates the first sky window, so its
    // requests find the profiles ready. The two sides differ clearly, which lets a test tell which
    // one was used.
    server.direct_body = profile("direct", 15.0, true);
    server.reverse_body = profile("reverse", 5.0, false);
    qputenv("AVREL_TCS_HOST", server.host().toLatin1());
}

void Test_night_plan::init()
{
    // The receiver, the flip flag, the clock and the telescope belong to the test object and
    // survive from one test to the next, so they are put back by hand. Only the windows are
    // rebuilt.
    receiver.names.clear();
    flipped = false;
    now_ms = january_night;
    telescope.no_coords = false;
    // The list and the sky refer to each other, so both are created first and linked afterwards.
    // The plan comes last because it needs both.
    sky = std::make_unique<Avrel_sky>(nullptr, &objects, &telescope);
    list = std::make_unique<Avrel_list>(nullptr, &objects);
    list->set_sky_window(sky.get());
    list->set_receiver(&receiver);
    sky->set_list_window(list.get());
    plan = std::make_unique<Avrel_night_plan>(nullptr, &objects);
    plan->set_windows(list.get(), sky.get());
    // The flip source and the clock are installed before the plan is shown and before objects
    // arrive, so that the rows are computed for the fixed January night and not for the real time.
    plan->set_flip_source([this] { return flipped; });
    plan->set_clock([this] { return now_ms; });
    plan->show();
    QVERIFY(QTest::qWaitForWindowExposed(plan.get()));

    // The plan is already visible here, so these insertions exercise its following of the list. A
    // hidden plan would put the work off.
    list->insert_object(0, QStringLiteral("Vega"), QStringLiteral("18:36:56.34"), QStringLiteral("+38:47:01.3"),
                        QStringLiteral("2000.0"));
    list->insert_object(1, QStringLiteral("Sirius"), QStringLiteral("06:45:08.92"), QStringLiteral("-16:42:58.0"),
                        QStringLiteral("2000.0"));
    // The comment takes list entry 2 but gets no row in the plan. From here on the two numberings
    // differ: Polaris is entry 3 of the list and row 2 of the plan.
    list->insert_comment(2, QStringLiteral("winter"));
    list->insert_object(3, QStringLiteral("Polaris"), QStringLiteral("02:31:49.09"), QStringLiteral("+89:15:50.8"),
                        QStringLiteral("2000.0"));
    list->insert_object(4, QStringLiteral("Capella"), QStringLiteral("05:16:41.36"), QStringLiteral("+45:59:52.8"),
                        QStringLiteral("2000.0"));
    list->insert_object(5, QStringLiteral("Canopus"), QStringLiteral("06:23:57.11"), QStringLiteral("-52:41:44.4"),
                        QStringLiteral("2000.0"));
    // The rows are computed in the background of the event loop, so each test starts only when
    // this has finished and the cells have their values.
    QTRY_VERIFY(!plan->is_computing());
}

void Test_night_plan::cleanup()
{
    // The plan goes first because it was given pointers to the list and the sky. The list is
    // cleared while it still exists, since the shared objects would otherwise carry this test's
    // entries into the next one.
    plan.reset();
    list->clear_list();
    list.reset();
    sky.reset();
}

int Test_night_plan::shown_row_of(const QString &name) const
{
    // Gives the first row with this name in displayed order, or -1 if there is none. Callers that
    // use the result as an index need a name that is in the list.
    for (int row = 0; row < table()->model()->rowCount(); ++row)
        if (cell(row, Plan_column::name) == name)
            return row;
    return -1;
}

void Test_night_plan::wait_for_horizon()
{
    // Both profiles arrive from the server some time after the sky window is created. The plan is
    // then recomputed explicitly, so the rows surely use them and not the state before their
    // arrival.
    QTRY_VERIFY(sky->horizon_count(true) > 0 && sky->horizon_count(false) > 0);
    plan->recompute();
    QTRY_VERIFY(!plan->is_computing());
}

void Test_night_plan::rows_follow_the_list()
{
    // Comments are left out; list order until sorted.
    QCOMPARE(table()->model()->rowCount(), 5);
    const QStringList names{QStringLiteral("Vega"), QStringLiteral("Sirius"), QStringLiteral("Polaris"),
                            QStringLiteral("Capella"), QStringLiteral("Canopus")};
    for (int row = 0; row < names.size(); ++row)
        QCOMPARE(cell(row, Plan_column::name), names[row]);
    QCOMPARE(cell(0, Plan_column::ra), QStringLiteral("18:36:56.34"));
    QCOMPARE(cell(2, Plan_column::rises), QStringLiteral("up all night"));
    QCOMPARE(cell(4, Plan_column::rises), QStringLiteral("does not rise"));
    QCOMPARE(cell(4, Plan_column::airmass), QStringLiteral("below the horizon"));
    // Sirius at 22:00 in January: east of the meridian, up.
    QVERIFY2(cell(1, Plan_column::hour_angle).startsWith(QLatin1Char('-')),
             qPrintable(cell(1, Plan_column::hour_angle)));
    QVERIFY(cell(1, Plan_column::airmass).toDouble() > 1.0);

    list->remove_row(0);
    QTRY_VERIFY(!plan->is_computing());
    QCOMPARE(table()->model()->rowCount(), 4);
    QCOMPARE(cell(0, Plan_column::name), QStringLiteral("Sirius"));
    // The entry is the index in the list window. With Vega gone, Sirius has moved from entry 1 to
    // entry 0, and its kept row has to follow.
    QCOMPARE(plan->plan_rows().front().entry, 0);

    // Rows kept through an insertion and a removal have their own night.
    list->insert_object(1, QStringLiteral("Betelgeuse"), QStringLiteral("05:55:10.31"), QStringLiteral("+07:24:25.4"),
                        QStringLiteral("2000.0"));
    // The list now reads Sirius, Betelgeuse, the comment, Polaris, Capella, Canopus, so this
    // removes Polaris and leaves four objects. Insertion and removal come without waiting in
    // between, so the plan has to cope with a change during a pending computation.
    list->remove_row(3);
    QTRY_VERIFY(!plan->is_computing());
    QCOMPARE(table()->model()->rowCount(), 4);
    for (const Avrel_plan_row &row : plan->plan_rows()) {
        // Each night is calculated again directly from the row's own coordinates. A row that had
        // taken over the result of a neighbour while the indices shifted would differ in its
        // transit.
        const Avrel_night_row fresh = night_row(row.ra, row.dec, *plan->night());
        QVERIFY2(row.night_known && row.night.transit == fresh.transit && row.night.up.size() == fresh.up.size(),
                 qPrintable(row.name));
    }
    list->clear_list();
    QTRY_VERIFY(!plan->is_computing());
    QCOMPARE(table()->model()->rowCount(), 0);
}

void Test_night_plan::hidden_plan_catches_up_when_shown()
{
    plan->hide();
    list->remove_row(0);
    // Lets the event loop run, so that a computation scheduled by the removal would have started
    // by now. None may, and the table still shows Vega although the list no longer has it.
    QTest::qWait(20);
    QVERIFY(!plan->is_computing());
    QCOMPARE(cell(0, Plan_column::name), QStringLiteral("Vega"));
    plan->show();
    QTRY_VERIFY(!plan->is_computing());
    QCOMPARE(table()->model()->rowCount(), 4);
    QCOMPARE(cell(0, Plan_column::name), QStringLiteral("Sirius"));
}

void Test_night_plan::flip_switches_the_profile()
{
    wait_for_horizon();
    // Sirius rises in the south-east, behind the direct side's wall.
    const int sirius = shown_row_of(QStringLiteral("Sirius"));
    // A copy, not a reference, because the flip makes the plan compute its rows anew. The shown
    // row can serve as an index here since this test does not sort the table.
    const Avrel_night_row direct = plan->plan_rows()[size_t(sirius)].night;
    QVERIFY(!plan->night()->reverse_side);

    flipped = true;
    // The plan looks at the flip every two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(plan->night() && plan->night()->reverse_side, 5000);
    QTRY_VERIFY(!plan->is_computing());
    const Avrel_night_row reverse = plan->plan_rows()[size_t(sirius)].night;
    // Times are in milliseconds, so the rise must come more than 1,800,000 ms, or half an hour,
    // earlier. On the reverse side the skyline is at 5 degrees and has no wall to wait behind.
    QVERIFY2(reverse.up.front().rise < direct.up.front().rise - 30 * 60 * 1000,
             qPrintable(QStringLiteral("rise %1 on the reverse side, %2 on the direct one")
                            .arg(reverse.up.front().rise)
                            .arg(direct.up.front().rise)));
    // The row's verdict now is the tooltips' rule against the reverse profile.
    const Avrel_plan_row &row = plan->plan_rows()[size_t(sirius)];
    // The horizon is handled as a distance from the zenith, so the fallback of 90 degrees stands
    // for a flat horizon. The argument false selects the reverse side.
    const double horizon = sky->horizon_count(false) > 0
        ? horizon_zenith_at(sky->horizon_points(false), sky->horizon_count(false), row.now.where.azimuth)
        : 90.0;
    QCOMPARE(row.now.below, below_horizon(row.now.where, horizon));
    QVERIFY(
        plan->findChild<QLabel *>(QStringLiteral("avrel_plan_legend_lab"))->text().contains(QStringLiteral("reverse")));
}

void Test_night_plan::sort_by_time_left_and_the_minute()
{
    const int column = int(Plan_column::time_left);
    table()->sortByColumn(column, Qt::DescendingOrder);
    // Walks the table from top to bottom and looks up each row's numeric value through
    // shown_order(), so the order is judged by seconds and not by the displayed text. Equal values
    // are allowed, as several objects may have no time left.
    auto check_sorted = [this] {
        // Larger than the number of seconds in any night, so the first row always passes.
        double previous = 1e9;
        for (int row = 0; row < table()->model()->rowCount(); ++row) {
            const Avrel_plan_row &plan_row = plan->plan_rows()[size_t(plan->shown_order()[size_t(row)])];
            QVERIFY2(plan_row.now.time_left <= previous, qPrintable(plan_row.name));
            previous = plan_row.now.time_left;
        }
    };
    check_sorted();
    // Polaris stays up until sunrise: the most time left.
    QCOMPARE(cell(0, Plan_column::name), QStringLiteral("Polaris"));
    QCOMPARE(cell(table()->model()->rowCount() - 1, Plan_column::time_left), QStringLiteral("0:00"));

    // Five hours later the order is taken again from the new values.
    const double polaris_before = plan->plan_rows()[size_t(plan->shown_order()[0])].now.time_left;
    // Moves the plan's clock from 19:00 to 00:00 UTC. refresh_now() takes the new time at once, so
    // the test need not wait for the regular update.
    now_ms += 5 * 3600 * 1000;
    plan->refresh_now();
    QTRY_VERIFY(!plan->is_computing());
    check_sorted();
    const double polaris_after = plan->plan_rows()[size_t(plan->shown_order()[0])].now.time_left;
    // Polaris is limited by sunrise alone, so its time left must shrink by exactly the time that
    // passed, 18,000 seconds.
    QCOMPARE(polaris_before - polaris_after, 5 * 3600.0);
}

void Test_night_plan::click_picks_then_hands_over()
{
    const int sirius = shown_row_of(QStringLiteral("Sirius"));
    QVERIFY(sirius >= 0);
    QTableView *view = table();
    // Makes the table large enough for the row to be visible, since the click needs a point that
    // lies inside the viewport.
    view->resize(900, 300);
    plan->show();
    QVERIFY(QTest::qWaitForWindowExposed(plan.get()));
    const QPoint centre = view->visualRect(view->model()->index(sirius, 0)).center();

    // The click goes to the viewport, because that is the widget which receives the mouse in an
    // item view and whose coordinates visualRect() uses. This first click only selects, and it
    // does so in the plan, the sky and the list alike.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(sky->selected_index(), 1);
    QCOMPARE(list->findChild<QListWidget *>(QStringLiteral("avrel_obj_lst"))->currentRow(), 1);
    QCOMPARE(list->last_chosen_row(), 1);
    QVERIFY(receiver.names.isEmpty());
    QCOMPARE(plan->chosen_entry(), 1);

    // A second click on the row already chosen hands the object to the receiver, exactly once.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(receiver.names, QStringList{QStringLiteral("Sirius")});
}

void Test_night_plan::language_switch()
{
    QTranslator russian;
    QVERIFY(russian.load(QStringLiteral(AVREL_APP_DIR "/avrel_obj_list_ru_RU.qm")));
    QCoreApplication::installTranslator(&russian);
    // Installing a translator does not change texts already set, so the plan has to fetch them
    // again. The checks cover the title, a button, a header and a cell, whose text is made by the
    // model.
    plan->retranslate();
    QCOMPARE(plan->windowTitle(), QStringLiteral("План ночи"));
    QCOMPARE(plan->findChild<QPushButton *>(QStringLiteral("avrel_plan_save_btn"))->text(),
             QStringLiteral("Сохранить план…"));
    QCOMPARE(table()->model()->headerData(int(Plan_column::rises), Qt::Horizontal).toString(),
             QStringLiteral("Восход"));
    QCOMPARE(cell(2, Plan_column::rises), QStringLiteral("над горизонтом всю ночь"));
    QVERIFY(
        plan->findChild<QLabel *>(QStringLiteral("avrel_plan_legend_lab"))->text().startsWith(QStringLiteral("Луна")));

    // Restores English for the tests that follow. Retranslating once more shows that the switch
    // works in both directions.
    QCoreApplication::removeTranslator(&russian);
    plan->retranslate();
    QCOMPARE(plan->windowTitle(), QStringLiteral("Night plan"));
    QCOMPARE(cell(2, Plan_column::rises), QStringLiteral("up all night"));
}

void Test_night_plan::save_plan_as_csv()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.csv"));
    // Replaces the file dialog, which would wait for a user. The path is captured by value, so the
    // callback stays valid after this test's local variables are gone.
    plan->set_save_file_asker([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    plan->findChild<QPushButton *>(QStringLiteral("avrel_plan_save_btn"))->click();
    // The file is written after the click returns, so reading it has to wait until the plan
    // reports that saving is over.
    QTRY_VERIFY(!plan->is_saving());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file begins with the UTF-8 byte order mark, directly followed by the header line.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFName,R.A.,Decl.,HA now,"));
    const QList<QByteArray> lines = bytes.split('\n');
    // Header, five rows and nothing after the last line end.
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines.last().isEmpty());
    QVERIFY2(lines[1].startsWith("Vega,18:36:56.34,+38:47:01.3,"), lines[1].constData());
    QVERIFY2(lines[3].contains(",up all night,"), lines[3].constData());
    // Sirius rises, transits and sets: three ISO 8601 UTC times.
    QCOMPARE(lines[2].count("Z,"), 3);
    // The night runs past midnight, so the date may be the 10th or the 11th. The shortened prefix
    // accepts both.
    QVERIFY2(lines[2].contains(",2025-01-1"), lines[2].constData());
    QVERIFY(boxes.seen.isEmpty());
}

void Test_night_plan::save_refused()
{
    QTemporaryDir folder;
    // The folder does not exist, so the file cannot be created there. The refusal is reported by
    // the return value and by one message box, and no save may be left running.
    const QString path = folder.filePath(QStringLiteral("no such folder/plan.csv"));
    QVERIFY(!plan->save_plan(path));
    QVERIFY(!plan->is_saving());
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen.first().text.startsWith(QStringLiteral("Cannot save the night plan to ")),
             qPrintable(boxes.seen.first().text));
    QVERIFY(!QFile::exists(path));
    // The record of boxes is shared by all tests. It is emptied so that the expected message does
    // not show up in a later test.
    boxes.seen.clear();
}

void Test_night_plan::chart_shows_the_night()
{
    wait_for_horizon();
    plan->show();
    QVERIFY(QTest::qWaitForWindowExposed(plan.get()));
    plan->choose_row(shown_row_of(QStringLiteral("Sirius")));
    auto *chart = plan->findChild<Avrel_night_chart *>(QStringLiteral("avrel_plan_chart"));
    QVERIFY(chart);
    const QImage picture = chart->grab().toImage();
    const Avrel_night &night = plan->night()->night;
    const QRectF area = chart->plot_area();
    // Deep in the night, near the top: the darkest shade. Just after
    // sunset, the lightest twilight.
    const QColor dark = picture.pixelColor(int(chart->x_of(*night.astronomical_dusk + 3600000)), int(area.top() + 3));
    // Five minutes after sunset, while the dark sample lies an hour after astronomical dusk. Both
    // are taken 3 pixels below the top edge of the plot. Only their brightness is compared, so the
    // exact shades may change.
    const QColor civil = picture.pixelColor(int(chart->x_of(night.sunset + 5 * 60000)), int(area.top() + 3));
    QVERIFY2(dark.lightness() < 70, qPrintable(dark.name()));
    QVERIFY2(civil.lightness() > dark.lightness() + 60, qPrintable(civil.name()));
    // The now line in red, at 22:00.
    // Antialiased: the reddest of the pixels around it.
    QColor now_line;
    for (int dx = -1; dx <= 1; ++dx) {
        const QColor c = picture.pixelColor(int(chart->x_of(now_ms)) + dx, int(area.center().y()));
        // A default QColor reports zero for red and green, so the first pixel with more red than
        // green replaces it, and the strongest of the three columns remains.
        if (c.red() - c.green() > now_line.red() - now_line.green())
            now_line = c;
    }
    QVERIFY2(now_line.red() > 180 && now_line.green() < 100, qPrintable(now_line.name()));
    // Sirius's curve passes through its altitude now.
    const Avrel_plan_row &sirius = plan->plan_rows()[size_t(shown_row_of(QStringLiteral("Sirius")))];
    const int y = qRound(chart->y_of(sirius.now.where.altitude));
    bool green = false;
    for (int dy = -3; dy <= 3; ++dy) {
        // Looks 4 pixels to the right of the now line, so that its red does not hide the curve,
        // and accepts a green pixel up to 3 rows above or below because the curve has moved a
        // little by then.
        const QColor c = picture.pixelColor(qRound(chart->x_of(now_ms)) + 4, y + dy);
        green = green || (c.green() > 180 && c.red() < 150);
    }
    QVERIFY2(green, qPrintable(QStringLiteral("no curve at y %1").arg(y)));
    // If this variable holds a file name, the plan window is saved there as a picture to look at.
    // Without it the test writes nothing.
    const QString keep = qEnvironmentVariable("AVREL_NIGHT_PLAN_PICTURE");
    if (!keep.isEmpty())
        QVERIFY(plan->grab().save(keep));
}

QTEST_MAIN(Test_night_plan)
#include "test_night_plan.moc"
