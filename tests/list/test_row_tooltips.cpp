// SPDX-License-Identifier: GPL-3.0-or-later
// The tooltip of an object row: hour angle, zenith distance, altitude and
// airmass now, or "below the horizon" against the profile that the TCS
// simulator serves for the telescope's present side.

#include "avrel_tcs_sim.h"
#include "common/verify_close.h"
#include "list/avrel_list.h"
#include "objects/avrel_object.h"
#include "objects/coordinate_text.h"
#include "objects/horizontal.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <memory>

// Asks an object list for the tooltip of one row at a time and checks the text against positions
// worked out independently. The list, the sky window and the simulator that feeds it are set up
// once and shared by the tests, so the start of each test or data row empties the list and
// restores the telescope's side and the global sidereal time. A tooltip depends on three things:
// the row's coordinates, that sidereal time, and the horizon profile of the side in use. The last
// test sends a tooltip event to the widget itself instead of calling the list's method.
class Test_row_tooltips : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void values_agree_with_erfa_data();
    void values_agree_with_erfa();
    void made_when_asked_for();
    void shown_by_the_row_under_the_mouse();

private:
    // findChild matches the object name exactly and gives null otherwise, so this string has to
    // follow the name set in the list window.
    QListWidget *rows() const { return list->findChild<QListWidget *>(QStringLiteral("avrel_obj_lst")); }
    QString write_profile(const char *name, const QByteArray &text) const;

    QTemporaryDir folder;
    Avrel_tcs_sim sim;
    Avrel_objects objects;
    Avrel_object telescope;
    std::unique_ptr<Avrel_list> list;
    std::unique_ptr<Avrel_sky> sky;
};

namespace {

// Seconds of time: 30000 is 08:20:00.
constexpr double sidereal = 30000.0;
// The profiles served: flat, at altitude 10 (Z 80) on the direct side and
// 25 (Z 65) on the reverse side.
constexpr double direct_zenith = 80.0;
constexpr double reverse_zenith = 65.0;

// "Zenith distance: 73.9°" gives 73.9.
double number_in(const QString &line)
{
    // Takes everything after the first separator. A line without one leaves an empty string, which
    // fails to convert and gives NaN, not a 0 that could pass for a reading.
    QString digits = line.section(QLatin1String(": "), 1);
    digits.remove(QChar(0x00B0));
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : std::nan("");
}

} // namespace

QString Test_row_tooltips::write_profile(const char *name, const QByteArray &text) const
{
    const QString path = folder.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qWarning("cannot write %s", qPrintable(path));
    // The file object closes on return, which flushes it, so the caller gets the path of a
    // finished file.
    return path;
}

void Test_row_tooltips::initTestCase()
{
    QVERIFY(folder.isValid());
    const QString direct = write_profile("direct.txt", "# direct\n0 10\n90 10\n180 10\n270 10\n");
    const QString reverse = write_profile("reverse.txt", "# reverse\n0 25\n90 25\n180 25\n270 25\n");
    QVERIFY2(sim.load_horizon(direct, reverse), qPrintable(sim.error()));
    QVERIFY2(sim.start(0), qPrintable(sim.error()));
    // Set before the windows are made, so that the simulator's host is already in the environment
    // when they start.
    qputenv("AVREL_TCS_HOST", sim.host().toLatin1());
    list = std::make_unique<Avrel_list>(nullptr, &objects);
    sky = std::make_unique<Avrel_sky>(nullptr, &objects, &telescope);
    list->set_sky_window(sky.get());
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    // The profiles arrive through the event loop, so wait for both sides; each has the four points
    // written above. Without them the rows that expect "below the horizon" would have no profile
    // to be judged by.
    QTRY_VERIFY_WITH_TIMEOUT(sky->horizon_count(true) == 4 && sky->horizon_count(false) == 4, 5000);
}

void Test_row_tooltips::cleanupTestCase()
{
    // The list goes before the sky window because it was given a plain pointer to it. The
    // simulator stops last, when both windows are gone.
    list->clear_list();
    list.reset();
    sky.reset();
    sim.stop();
}

// QtTest calls this before every data row too, so a flipped side or an unset sidereal time left by
// one case can't reach the next.
void Test_row_tooltips::init()
{
    list->clear_list();
    sky->set_tel_flip(false);
    sidereal_time = sidereal;
}

void Test_row_tooltips::values_agree_with_erfa_data()
{
    QTest::addColumn<double>("ha_hours");
    QTest::addColumn<double>("dec_degrees");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QString>("hour_angle");
    QTest::addColumn<bool>("below");
    QTest::newRow("south, high") << 0.0 << 20.0 << false << "+00:00:00" << false;
    // With the site's latitude near 43.65, cos Z = cos 43.65 x cos 67.5 = 0.277, so Z is about
    // 73.9, inside the direct limit of 80.
    QTest::newRow("east, low") << -4.5 << 0.0 << false << "-04:30:00" << false;
    QTest::newRow("north of the zenith") << 10.25 << 70.0 << false << "+10:15:00" << false;
    // Above the mathematical horizon but under the direct profile's Z 80.
    QTest::newRow("under the profile") << 5.5 << 0.0 << false << "+05:30:00" << true;
    QTest::newRow("below the mathematical horizon") << 0.0 << -60.0 << false << "+00:00:00" << true;
    // Z about 73.9: above the direct profile, below the reverse one.
    QTest::newRow("flipped: the reverse profile") << -4.5 << 0.0 << true << "-04:30:00" << true;
}

// The tooltip's numbers against ERFA's horizontal position for the site's
// latitude: degrees to within half their last shown digit (0.05) and the
// airmass (Pickering's formula of ERFA's altitude) to within 0.005.
void Test_row_tooltips::values_agree_with_erfa()
{
    QFETCH(double, ha_hours);
    QFETCH(double, dec_degrees);
    QFETCH(bool, flipped);
    QFETCH(QString, hour_angle);
    QFETCH(bool, below);
    sky->set_tel_flip(flipped);
    Avrel_object target;
    // Hour angle is sidereal time minus right ascension, solved here for the latter: -4.5 hours
    // gives 30000 + 16200 = 46200 s, or 12:50:00.
    target.set_object(QStringLiteral("T"), ra_to_text(sidereal - ha_hours * 3600.0), dec_to_text(dec_degrees * 3600.0),
                      QStringLiteral("2000.0"));
    list->insert_object(0, target.name, target.ra_text, target.dec_text, target.epoch_text);

    double az = 0.0;
    double el = 0.0;
    // ERFA works in radians, and an hour of hour angle is 15 degrees. The latitude is recovered
    // from the same sine the program uses.
    eraHd2ae(ha_hours * 15.0 * ERFA_DD2R, dec_degrees * ERFA_DD2R, std::asin(site::sin_latitude), &az, &el);
    const double altitude = el * ERFA_DR2D;
    const QStringList lines = list->row_tooltip(0).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("Hour angle: ") + hour_angle);
    QVERIFY2(lines.at(1).startsWith(QLatin1String("Zenith distance: ")), qPrintable(lines.at(1)));
    // The extra 1e-6 leaves room for binary rounding when a value lies halfway between two shown
    // digits.
    verify_close(number_in(lines.at(1)), 90.0 - altitude, 0.05 + 1e-6, "zenith distance");
    QVERIFY2(lines.at(2).startsWith(QLatin1String("Altitude: ")), qPrintable(lines.at(2)));
    verify_close(number_in(lines.at(2)), altitude, 0.05 + 1e-6, "altitude");
    // Checks the table's own expectation against ERFA: Z 73.9 is within 80 but beyond 65, so only
    // the flipped row counts as below.
    QCOMPARE(90.0 - altitude > (flipped ? reverse_zenith : direct_zenith), below);
    if (below) {
        QCOMPARE(lines.at(3), QStringLiteral("below the horizon"));
    } else {
        QVERIFY2(lines.at(3).startsWith(QLatin1String("Airmass: ")), qPrintable(lines.at(3)));
        // The power of a negative altitude would be NaN, so this is worked out only above the
        // profile. An altitude of 16.07 gives an airmass of about 3.57.
        const double pickering = 1.0
            / std::sin((altitude + 244.0 / (165.0 + 47.0 * std::pow(altitude, 1.1))) * ERFA_DD2R);
        verify_close(number_in(lines.at(3)), pickering, 0.005 + 1e-6, "airmass");
    }
}

// Nothing is kept from an earlier question: a new sidereal time moves the
// hour angle, and an unset one, or a comment row, has no tooltip.
void Test_row_tooltips::made_when_asked_for()
{
    // With right ascension equal to sidereal time the object is on the meridian, so adding 3600 s
    // later must show exactly one hour.
    list->insert_object(0, QStringLiteral("M 13"), ra_to_text(sidereal), QStringLiteral("+36:27:35"),
                        QStringLiteral("2000.0"));
    list->insert_comment(1, QStringLiteral("a comment"));
    QVERIFY(list->row_tooltip(0).startsWith(QLatin1String("Hour angle: +00:00:00\n")));
    sidereal_time = sidereal + 3600.0;
    QVERIFY(list->row_tooltip(0).startsWith(QLatin1String("Hour angle: +01:00:00\n")));
    QCOMPARE(list->row_tooltip(1), QString());
    sidereal_time = -1.0;
    QCOMPARE(list->row_tooltip(0), QString());
}

void Test_row_tooltips::shown_by_the_row_under_the_mouse()
{
    list->insert_object(0, QStringLiteral("Vega"), ra_to_text(sidereal), QStringLiteral("+38:47:01.3"),
                        QStringLiteral("2000.0"));
    list->insert_comment(1, QStringLiteral("a comment"));
    QWidget *viewport = rows()->viewport();
    auto ask_at = [&](int row) {
        const QPoint at = rows()->visualItemRect(rows()->item(row)).center();
        // visualItemRect is in viewport coordinates, so the event must go to the viewport and not
        // to the list widget. Sending it directly avoids waiting for the hover delay.
        QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
    };
    ask_at(0);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), list->row_tooltip(0));
    // Guards against the comparison above passing on two texts that both lack the full contents.
    QVERIFY(QToolTip::text().contains(QLatin1String("Airmass: ")));
    ask_at(1);
    // Qt hides a tooltip after a short timer, so this has to be polled.
    QTRY_VERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(Test_row_tooltips)
#include "test_row_tooltips.moc"
