// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/verify_close.h"
#include "objects/sidereal_time.h"
#include "objects/target_altitude.h"
#include "sky/night_plan.h"
#include "sky/night_sky.h"

#include <QDateTime>
#include <QtTest>

#include <erfa.h>
#include <erfam.h>

#include <cmath>

// The night plan's Sun and Moon against ERFA computed here another way,
// the rows' rises and sets against a plain scan of the same rule, the
// sort and the CSV bytes.
class Night_plan_test : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two must be renamed together. The last two slots have no such partner and run once.
    void sun_events_data();
    void sun_events();
    void moon_data();
    void moon();
    void rise_and_set_data();
    void rise_and_set();
    void sort_by_time_left();
    void csv_bytes();
};

namespace {

// The Julian Date of 1970-01-01 00:00 UTC. ERFA takes dates in two parts, so this goes in as the
// first and the days since 1970 as the second, which keeps more precision than one summed number.
constexpr double unix_epoch_jd = 2440587.5;

// The time is built as UTC explicitly, so the instants do not depend on the time zone of the
// machine running the test.
qint64 utc_ms(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch();
}

QString utc(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate);
}

// The observed (refraction-free) altitude of the Sun by eraAtco13, from
// its astrometric place; the client goes through eraPnm06a and the site
// vector instead.
double reference_sun_altitude(qint64 ms)
{
    const double utc2 = double(ms) / 86400000.0;
    double tai1, tai2, tt1, tt2;
    // The ephemeris runs on a uniform time scale, so UTC goes through TAI, which adds the leap
    // seconds, to TT.
    eraUtctai(unix_epoch_jd, utc2, &tai1, &tai2);
    eraTaitt(tai1, tai2, &tt1, &tt2);
    double pvh[2][3], pvb[2][3];
    eraEpv00(tt1, tt2, pvh, pvb);
    double sun[3];
    // pvh[0] is the Earth as seen from the Sun; its negative is the Sun as seen from the Earth.
    eraSxp(-1.0, pvh[0], sun);
    double ra, dec;
    eraC2s(sun, &ra, &dec);
    double aob, zob, hob, dob, rob, eo;
    // The zeros after the date and the site angles include UT1-UTC, height, polar motion and
    // pressure. Zero pressure is what turns refraction off; with a real one the altitudes near the
    // horizon would come out higher. The site is at longitude 41.440 degrees east and, from the
    // arcsine, latitude about 43.65 degrees north.
    eraAtco13(ra, dec, 0, 0, 0, 0, unix_epoch_jd, utc2, 0, 41.440 * ERFA_DD2R, std::asin(0.6902957888), 0, 0, 0, 0, 0,
              0, 0.55, &aob, &zob, &hob, &dob, &rob, &eo);
    return 90.0 - zob * ERFA_DR2D;
}

// The first instant within 20 hours after 'from' where the reference
// altitude passes 'altitude' in the given sense, by minute steps and a
// straight line between the two minutes around it.
qint64 reference_crossing(qint64 from, double altitude, bool setting)
{
    double before = reference_sun_altitude(from) - altitude;
    for (qint64 at = from + 60000; at < from + 20 * 3600000LL; at += 60000) {
        const double after = reference_sun_altitude(at) - altitude;
        // The strict test on 'before' skips a start lying exactly on the altitude and keeps the
        // divisor from being zero. With before = 0.15 and after = -0.05 the fraction is 0.15 /
        // 0.20 = 0.75, so the crossing is 45 s into the minute.
        if ((setting && before > 0 && after <= 0) || (!setting && before < 0 && after >= 0))
            return at - 60000 + qint64(60000.0 * before / (before - after));
        before = after;
    }
    // No crossing found. Zero is an instant in 1970, so a caller comparing it with a time in the
    // plan fails its one-minute tolerance.
    return 0;
}

// One point per whole degree of azimuth, given as zenith distance: an altitude of 20 is stored as
// 70. Both ends of the notch belong to it, and the "notch" may stand higher than the rest.
Avrel_horizon_points flat_profile(double altitude, double notch_from = 0, double notch_to = 0,
                                  double notch_altitude = 0)
{
    Avrel_horizon_points points;
    for (int i = 0; i < 360; ++i) {
        points[size_t(i)].azimuth = i;
        // The strict comparison makes the default 0 to 0 mean no notch; without it the point at
        // azimuth 0 would drop to altitude 0.
        const bool in_notch = notch_to > notch_from && i >= notch_from && i <= notch_to;
        points[size_t(i)].zenith_distance = 90.0 - (in_notch ? notch_altitude : altitude);
    }
    return points;
}

} // namespace

void Night_plan_test::sun_events_data()
{
    // 09:00 UTC is 12:00 at UTC+3, close to the Sun's transit at this longitude, so the search for
    // sunset starts with the Sun high.
    QTest::addColumn<qint64>("noon");
    QTest::newRow("equinox, 2025-03-20") << utc_ms(2025, 3, 20, 9);
    QTest::newRow("longest day, 2025-06-21") << utc_ms(2025, 6, 21, 9);
    QTest::newRow("autumn, 2025-09-22") << utc_ms(2025, 9, 22, 9);
    QTest::newRow("longest night, 2026-12-21") << utc_ms(2026, 12, 21, 9);
}

void Night_plan_test::sun_events()
{
    QFETCH(qint64, noon);
    const std::optional<Avrel_night> night = night_at(noon);
    QVERIFY(night);
    QVERIFY2(night->sunset > noon, qPrintable(utc(night->sunset)));
    // After midnight it is still the same night; after sunrise the next.
    QCOMPARE(night_at(night->sunset + 6 * 3600000LL)->sunset, night->sunset);
    const std::optional<Avrel_night> next = night_at(night->sunrise + 60000);
    // The lower bound rejects getting the same night back, whose sunset is before its sunrise. The
    // upper one rejects skipping a night, with ten minutes allowed for sunset moving from day to
    // day.
    QVERIFY(next && next->sunset > night->sunrise + 6 * 3600000LL
            && next->sunset < night->sunset + 86400000LL + 600000);
    // The order matters: the events are listed as they happen, and the search for one starts at
    // the one before. The twilight times exist even on the longest day, when the Sun still sinks
    // to about 90 - 43.65 - 23.44 = 22.9 degrees below the horizon.
    struct Event
    {
        const char *what;
        std::optional<qint64> time;
        double altitude;
        bool setting;
    } events[] = {
        {"sunset", night->sunset, -0.833, true},
        {"civil dusk", night->civil_dusk, -6, true},
        {"nautical dusk", night->nautical_dusk, -12, true},
        {"astronomical dusk", night->astronomical_dusk, -18, true},
        {"astronomical dawn", night->astronomical_dawn, -18, false},
        {"nautical dawn", night->nautical_dawn, -12, false},
        {"civil dawn", night->civil_dawn, -6, false},
        {"sunrise", night->sunrise, -0.833, false},
    };
    qint64 search_from = noon;
    for (const Event &event : events) {
        QVERIFY2(event.time, event.what);
        const qint64 expected = reference_crossing(search_from, event.altitude, event.setting);
        QVERIFY2(std::llabs(*event.time - expected) <= 60000,
                 qPrintable(QStringLiteral("%1: expected %2, got %3 (tolerance 1 min)")
                                .arg(QLatin1String(event.what), utc(expected), utc(*event.time))));
        // Going on from the reference time, not the plan's, keeps the expected values independent
        // of what is being tested.
        search_from = expected;
    }
}

void Night_plan_test::moon_data()
{
    QTest::addColumn<qint64>("at");
    QTest::newRow("2025-01-14 00:00 (near full)") << utc_ms(2025, 1, 14, 0);
    QTest::newRow("2025-03-06 18:00 (first quarter)") << utc_ms(2025, 3, 6, 18);
    QTest::newRow("2025-08-20 02:30 (waning crescent)") << utc_ms(2025, 8, 20, 2, 30);
    QTest::newRow("2026-05-31 21:00 (low after rising)") << utc_ms(2026, 5, 31, 21);
}

void Night_plan_test::moon()
{
    QFETCH(qint64, at);
    const double utc2 = double(at) / 86400000.0;
    double tai1, tai2, tt1, tt2;
    eraUtctai(unix_epoch_jd, utc2, &tai1, &tai2);
    eraTaitt(tai1, tai2, &tt1, &tt2);
    double moon_pv[2][3];
    eraMoon98(tt1, tt2, moon_pv);
    double ra, dec, distance;
    eraP2s(moon_pv[0], &ra, &dec, &distance);
    double aob, zob, hob, dob, rob, eo;
    eraAtco13(ra, dec, 0, 0, 0, 0, unix_epoch_jd, utc2, 0, 41.440 * ERFA_DD2R, std::asin(0.6902957888), 0, 0, 0, 0, 0,
              0, 0.55, &aob, &zob, &hob, &dob, &rob, &eo);
    // Geocentric to topocentric: the parallax in altitude.
    const double geocentric = ERFA_DPI / 2 - zob;
    // eraAtco13 was given zero parallax, as for a star, so the Moon's is taken off here. At 384400
    // km it is about 0.95 degrees on the horizon, more than the 0.5 tolerance, and shrinks with
    // the cosine of the altitude.
    const double parallax = std::asin(6378.137 / (distance * ERFA_DAU / 1000.0) * std::cos(geocentric));
    const double expected_altitude = (geocentric - parallax) * ERFA_DR2D;
    verify_close(moon_place(at).altitude, expected_altitude, 0.5, "Moon's altitude, degrees");

    // The illuminated fraction from the elongation (Meeus 48.2, 48.3).
    double pvh[2][3], pvb[2][3];
    eraEpv00(tt1, tt2, pvh, pvb);
    double sun[3];
    eraSxp(-1.0, pvh[0], sun);
    const double elongation = eraSepp(sun, moon_pv[0]);
    const double sun_distance = eraPm(sun);
    // atan2 is needed because the second argument turns negative near new Moon. At elongation 0
    // the phase angle is then 180 degrees and the fraction 0; at elongation 180 the angle is 0 and
    // the fraction 1.
    const double phase = std::atan2(sun_distance * std::sin(elongation),
                                    distance - sun_distance * std::cos(elongation));
    verify_close(moon_illuminated_fraction(at), (1 + std::cos(phase)) / 2, 0.02, "illuminated fraction");
}

void Night_plan_test::rise_and_set_data()
{
    QTest::addColumn<double>("dec");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<bool>("notched");
    QTest::addColumn<int>("times_up");
    // An empty text here means the row has real times, which the test then compares as clock
    // times; otherwise the cell must hold exactly this text.
    QTest::addColumn<QString>("rises");
    QTest::addColumn<QString>("sets");
    // The direct profile stands at 20 degrees, the reverse one at 5; a
    // notched direct profile has a wall of 60 degrees in the south-west
    // (azimuth 10 to 60) that hides the object for a while after transit.
    QTest::newRow("direct side") << 10.0 << false << false << 1 << QString() << QString();
    QTest::newRow("flipped: the reverse side's lower horizon") << 10.0 << true << false << 1 << QString() << QString();
    // At declination 10 the object transits at 90 - 43.65 + 10 = 56.35 degrees, under the 60
    // degree wall, so it stays hidden right across the notch.
    QTest::newRow("notch: up twice, first rise and last set") << 10.0 << false << true << 2 << QString() << QString();
    // The lowest altitude is 43.65 - 10 = 33.65 degrees, still above the profile's 20. In the next
    // row even the transit is at -13.65.
    QTest::newRow("circumpolar") << 80.0 << false << false << 1 << QStringLiteral("up all night")
                                 << QStringLiteral("up all night");
    QTest::newRow("far south") << -60.0 << false << false << 0 << QStringLiteral("does not rise")
                               << QStringLiteral("does not rise");
}

void Night_plan_test::rise_and_set()
{
    QFETCH(double, dec);
    QFETCH(bool, flipped);
    QFETCH(bool, notched);
    QFETCH(int, times_up);
    QFETCH(QString, rises);
    QFETCH(QString, sets);

    const Avrel_horizon_points direct = notched ? flat_profile(20.0, 10, 60, 60.0) : flat_profile(20.0);
    const Avrel_horizon_points reverse = flat_profile(5.0);
    const bool reverse_side = present_horizon_is_reverse(360, flipped);
    const Avrel_horizon_lookup horizon(reverse_side ? reverse : direct, 360);

    const std::optional<Avrel_night> night = night_at(utc_ms(2025, 1, 10, 9));
    QVERIFY(night);
    const Avrel_night_context context = night_context(*night, horizon, reverse_side);
    // The object transits near the night's middle.
    const qint64 middle = night->sunset + (night->sunrise - night->sunset) / 2;
    // An object transits when the sidereal time equals its right ascension, so taking the sidereal
    // time at the middle as the right ascension puts the transit there.
    const double ra = clock_sidereal_estimate_ms(middle);
    const Avrel_night_row row = night_row(ra, dec * 3600.0, context);
    // This also guards the front() and back() calls below: a failed QCOMPARE leaves the function,
    // and the rows that reach those calls expect at least one interval.
    QCOMPARE(int(row.up.size()), times_up);
    verify_close(double(row.transit - middle) / 1000.0, 0.0, 2.0, "transit from the night's middle, s");

    // A scan every 20 s of the rule the tooltips use finds the same times.
    const Avrel_horizon_points &profile = reverse_side ? reverse : direct;
    auto up_at = [&](qint64 at) {
        const Avrel_target_altitude where = target_altitude(ra, dec * 3600.0, clock_sidereal_estimate_ms(at));
        return !below_horizon(where, horizon_zenith_at(profile, 360, where.azimuth));
    };
    std::vector<qint64> crossings;
    bool was_up = up_at(night->sunset);
    for (qint64 at = night->sunset + 20000; at <= night->sunrise; at += 20000) {
        const bool up = up_at(at);
        // The sample recorded is the first after the change, so it can be up to 20 s late; the 60
        // s tolerance below covers that.
        if (up != was_up)
            crossings.push_back(at);
        was_up = up;
    }
    std::vector<qint64> found;
    // An interval already open at sunset or still open at sunrise has no crossing at that end, and
    // the scan sees none either. A circumpolar object therefore gives two empty lists. The
    // pairwise comparison needs the intervals in time order.
    for (const Avrel_up_time &up : row.up) {
        if (!up.from_sunset)
            found.push_back(up.rise);
        if (!up.to_sunrise)
            found.push_back(up.set);
    }
    QCOMPARE(found.size(), crossings.size());
    for (size_t i = 0; i < found.size(); ++i)
        QVERIFY2(std::llabs(found[i] - crossings[i]) <= 60000,
                 qPrintable(QStringLiteral("crossing %1: scan %2, plan %3 (tolerance 1 min)")
                                .arg(i)
                                .arg(utc(crossings[i]), utc(found[i]))));

    Avrel_plan_row plan;
    plan.night = row;
    plan.night_known = true;
    if (!rises.isEmpty()) {
        QCOMPARE(plan_cell_text(plan, Plan_column::rises), rises);
        QCOMPARE(plan_cell_text(plan, Plan_column::sets), sets);
    } else {
        // The first rise and the last set, in the site's time.
        const auto site = [](qint64 ms) {
            // The fixed offset of three hours keeps the expected text independent of the machine's
            // time zone.
            return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, 3 * 3600).toString(QStringLiteral("HH:mm"));
        };
        QCOMPARE(plan_cell_text(plan, Plan_column::rises), site(row.up.front().rise));
        QCOMPARE(plan_cell_text(plan, Plan_column::sets), site(row.up.back().set));
    }
    if (times_up == 2) {
        // Before the notch, the time left runs to the notch, not to the last set.
        const qint64 now = row.up.front().rise + 60000;
        const Avrel_now_row now_values = now_row(ra, dec * 3600.0, row, context, clock_sidereal_estimate_ms(now), now);
        verify_close(now_values.time_left, double(row.up.front().set - now) / 1000.0, 1.0, "time left, s");
    }
    if (flipped) {
        // The lower reverse horizon: up longer than on the direct side.
        const Avrel_night_row direct_row = night_row(ra, dec * 3600.0,
                                                     night_context(*night, Avrel_horizon_lookup(direct, 360), false));
        // At declination 10 the object is at 20 degrees about 71.8 degrees of hour angle from
        // transit, and at 5 degrees about 92.6. The difference is some 83 minutes at either end,
        // well over the 30 asked for.
        QVERIFY(row.up.front().rise < direct_row.up.front().rise - 30 * 60000);
        QVERIFY(row.up.back().set > direct_row.up.back().set + 30 * 60000);
    }
}

void Night_plan_test::sort_by_time_left()
{
    std::vector<Avrel_plan_row> rows(5);
    const double left[] = {600, 0, 7200, 60, 3600};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].now.time_left = left[i];
        // Row 3 holds 60 s but is marked unknown. If its value were used it would come second in
        // ascending order, so the expected orders show that the flag wins.
        rows[i].now_known = i != 3;
    }
    // Not yet computed goes last either way.
    QCOMPARE(plan_sort_order(rows, Plan_column::time_left, true), (std::vector<int>{1, 0, 4, 2, 3}));
    // Not simply the ascending order reversed, since row 3 stays at the end.
    QCOMPARE(plan_sort_order(rows, Plan_column::time_left, false), (std::vector<int>{2, 4, 0, 1, 3}));
    // By value, not by text: "2:00" after "1:00" after "0:10".
    QCOMPARE(plan_cell_text(rows[2], Plan_column::time_left), QStringLiteral("2:00"));
    QCOMPARE(plan_cell_text(rows[0], Plan_column::time_left), QStringLiteral("0:10"));
}

void Night_plan_test::csv_bytes()
{
    const QByteArray header = plan_csv_header("\r\n");
    // The three bytes are the UTF-8 byte order mark. The literal works because N is not a hex
    // digit; a first column starting with A to F would be read as part of the last escape.
    QVERIFY(header.startsWith("\xEF\xBB\xBFName,R.A.,Decl.,"));
    QVERIFY(header.endsWith("Moon angle\r\n"));

    Avrel_plan_row row;
    // One name tries several rules together: the leading equals sign gets an apostrophe before it,
    // the quotes are doubled, the comma forces quotes around the field, and the Cyrillic must come
    // out as UTF-8.
    row.name = QStringLiteral("=HYPERLINK(\"x\"), Вега");
    row.ra_text = QStringLiteral("18:36:56.34");
    row.dec_text = QStringLiteral("+38:47:01.3");
    row.night_known = true;
    row.night.up.push_back({utc_ms(2025, 1, 10, 15, 4), utc_ms(2025, 1, 11, 2, 30), false, false});
    row.night.transit = utc_ms(2025, 1, 10, 20, 0);
    // 85.25 is exact in binary, so the 85.3 expected below pins a half being rounded up; rounding
    // half to even would give 85.2.
    row.night.darkness_altitude = 85.25;
    row.night.moon_angle = 42.0;
    const QByteArray line = plan_csv_row(row, "\n");
    // The table shows a long name cut; the file keeps it whole.
    Avrel_plan_row long_name = row;
    long_name.name = QString(100000, QLatin1Char('w'));
    QCOMPARE(plan_cell_text(long_name, Plan_column::name).size(), 201);
    QVERIFY(plan_csv_row(long_name, "\n").startsWith(QByteArray(QByteArray(100000, 'w') + ',')));
    // Values not set above come out as empty fields, so the columns stay aligned. Times are full
    // UTC dates here, unlike the table's hours and minutes, and the plus sign of the declination
    // gets no apostrophe.
    QCOMPARE(QString::fromUtf8(line),
             QStringLiteral("\"'=HYPERLINK(\"\"x\"\"), Вега\",18:36:56.34,+38:47:01.3,,,,"
                            "2025-01-10T15:04:00Z,2025-01-10T20:00:00Z,2025-01-11T02:30:00Z,,85.3,42.0\n"));
}

// This main creates no GUI application, so the test runs without a display. The .moc include must
// stay after the class, because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(Night_plan_test)
#include "night_plan_test.moc"
