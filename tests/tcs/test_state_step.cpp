// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/avrel_object.h"
#include "tcs/state_step.h"

#include "common/verify_close.h"

#include <QtTest>

#include <cmath>
#include <functional>

// The state reply applied to the telescope's picture, and the marker's
// extrapolation between polls: plain values in, plain values out.
class Test_state_step : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs each slot with the one named after it plus _data: the table slot runs first,
    // then the test slot once per row. A renamed test slot needs its table renamed too.
    void numbers_data();
    void numbers();
    void texts_data();
    void texts();
    void missing_keys_keep_their_values();
    void flip_data();
    void flip();
    void level_steps_data();
    void level_steps();
    void validity_and_user_data();
    void validity_and_user();
    void marker_data();
    void marker();
    void marker_starts_from_the_reading();
};

namespace {

using Number_field = std::function<std::optional<double>(const Avrel_state_step &)>;
using Text_field = std::function<std::optional<QString>(const Avrel_state_step &)>;

// Maps the field name in a data row to a reader of that field. A misspelt name makes
// QHash::value() return an empty std::function, and calling that throws instead of failing one
// check.
const QHash<QString, Number_field> &number_fields()
{
    // One shared table, built on first use. The loops take cbegin() and cend() from separate
    // calls, so both calls have to refer to the same object.
    static const QHash<QString, Number_field> fields{
        {QStringLiteral("ra"), [](const Avrel_state_step &s) { return s.ra; }},
        {QStringLiteral("dec"), [](const Avrel_state_step &s) { return s.dec; }},
        {QStringLiteral("hour_angle"), [](const Avrel_state_step &s) { return s.hour_angle; }},
        {QStringLiteral("azimuth"), [](const Avrel_state_step &s) { return s.azimuth; }},
        {QStringLiteral("zenith_distance"), [](const Avrel_state_step &s) { return s.zenith_distance; }},
        {QStringLiteral("sidereal_time"), [](const Avrel_state_step &s) { return s.sidereal_time; }},
        {QStringLiteral("vha"), [](const Avrel_state_step &s) { return s.vha; }},
        {QStringLiteral("vdec"), [](const Avrel_state_step &s) { return s.vdec; }},
        {QStringLiteral("off_ha"), [](const Avrel_state_step &s) { return s.off_ha; }},
        {QStringLiteral("off_dec"), [](const Avrel_state_step &s) { return s.off_dec; }},
        {QStringLiteral("pa"), [](const Avrel_state_step &s) { return s.pa; }},
    };
    return fields;
}

// Kept apart from the numbers because the PA key fills a field in each table, pa and pa_text;
// numbers() then checks only that no second number is set.
const QHash<QString, Text_field> &text_fields()
{
    static const QHash<QString, Text_field> fields{
        {QStringLiteral("object_name"), [](const Avrel_state_step &s) { return s.object_name; }},
        {QStringLiteral("ra2000_text"), [](const Avrel_state_step &s) { return s.ra2000_text; }},
        {QStringLiteral("dec2000_text"), [](const Avrel_state_step &s) { return s.dec2000_text; }},
        {QStringLiteral("pa_text"), [](const Avrel_state_step &s) { return s.pa_text; }},
        {QStringLiteral("tcs_mode"), [](const Avrel_state_step &s) { return s.tcs_mode; }},
        {QStringLiteral("tel_mode"), [](const Avrel_state_step &s) { return s.tel_mode; }},
    };
    return fields;
}

// The default stands for a guest at level 0 whose level has not been shown yet. Only tests on
// Level lines need another starting point.
Avrel_state_step step_of(const QByteArray &body, const Avrel_level_before &before = {QStringLiteral("guest"), 0, true})
{
    return state_step(read_state_reply(body), before);
}

} // namespace

// The unit and sign of every numeric key: hours and degrees become seconds
// of time and arcseconds, rates and offsets stay as sent.
void Test_state_step::numbers_data()
{
    // The values in a row must follow the columns in order and type, and QFETCH finds a column by
    // the name of its variable.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");

    QTest::newRow("RA hours to seconds of time") << QByteArray("RA=5.5\n") << QStringLiteral("ra") << 19800.0;
    QTest::newRow("Dec degrees to arcseconds, south")
        << QByteArray("Dec=-12.25\n") << QStringLiteral("dec") << -44100.0;
    QTest::newRow("HA hours to seconds of time, east")
        << QByteArray("HA=-1.5\n") << QStringLiteral("hour_angle") << -5400.0;
    QTest::newRow("A degrees to arcseconds, west") << QByteArray("A=30\n") << QStringLiteral("azimuth") << 108000.0;
    QTest::newRow("A east stays east") << QByteArray("A=-45.5\n") << QStringLiteral("azimuth") << -163800.0;
    // 180 x 3600 = 648000. With the rows above this fixes the convention: zero in the south, west
    // positive, and north given as plus 180, not minus.
    QTest::newRow("A north") << QByteArray("A=180\n") << QStringLiteral("azimuth") << 648000.0;
    QTest::newRow("Z degrees to arcseconds") << QByteArray("Z=45\n") << QStringLiteral("zenith_distance") << 162000.0;
    QTest::newRow("Stime hours to seconds") << QByteArray("Stime=6.5\n") << QStringLiteral("sidereal_time") << 23400.0;
    // 25.25 h is 90900 s, less one day of 86400 s leaves 4500 s.
    QTest::newRow("Stime beyond a day") << QByteArray("Stime=25.25\n") << QStringLiteral("sidereal_time") << 4500.0;
    // -1800 s plus 86400 s gives 84600 s. Negative hour angles and azimuths keep their sign, as
    // the HA and A rows show.
    QTest::newRow("Stime negative, into the day")
        << QByteArray("Stime=-0.5\n") << QStringLiteral("sidereal_time") << 84600.0;
    QTest::newRow("VHA as sent") << QByteArray("VHA=15.04\n") << QStringLiteral("vha") << 15.04;
    QTest::newRow("VDec as sent, sign kept") << QByteArray("VDec=-3.5\n") << QStringLiteral("vdec") << -3.5;
    QTest::newRow("offHA as sent") << QByteArray("offHA=-0.25\n") << QStringLiteral("off_ha") << -0.25;
    QTest::newRow("offDec as sent") << QByteArray("offDec=1.5\n") << QStringLiteral("off_dec") << 1.5;
    QTest::newRow("PA degrees as sent") << QByteArray("PA=-33.5\n") << QStringLiteral("pa") << -33.5;
    QTest::newRow("last line of a key wins") << QByteArray("A=10\nA=20\n") << QStringLiteral("azimuth") << 72000.0;
    // The field is set to 0 rather than left empty, so unreadable text still counts as a value
    // here. Sidereal time differs: see missing_keys_keep_their_values().
    QTest::newRow("not a number reads 0") << QByteArray("Z=high\n") << QStringLiteral("zenith_distance") << 0.0;
}

void Test_state_step::numbers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, field);
    QFETCH(double, expected);

    const std::optional<double> actual = number_fields().value(field)(step_of(body));
    // QVERIFY2 returns from the slot on failure, so the dereference below is not reached with an
    // empty optional.
    QVERIFY2(actual.has_value(), qPrintable(field + QStringLiteral(" not set")));
    verify_close(*actual, expected, 1e-9, field);
    // No other number is touched by the line.
    for (auto it = number_fields().cbegin(); it != number_fields().cend(); ++it) {
        // Reads the same body again for each of the other ten fields, so a key that leaks into a
        // second number fails its own row.
        if (it.key() != field)
            QVERIFY2(!it.value()(step_of(body)).has_value(), qPrintable(it.key() + QStringLiteral(" set too")));
    }
}

void Test_state_step::texts_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // The blank before M survives and the one after 31 goes: only the end of the value is trimmed.
    QTest::newRow("ObjName: end trimmed, blank after = kept")
        << QByteArray("ObjName= M 31 \n") << QStringLiteral("object_name") << QStringLiteral(" M 31");
    QTest::newRow("ra2000 as sent") << QByteArray("ra2000=00:42:44.3\n") << QStringLiteral("ra2000_text")
                                    << QStringLiteral("00:42:44.3");
    QTest::newRow("dec2000 as sent") << QByteArray("dec2000=+41:16:09\n") << QStringLiteral("dec2000_text")
                                     << QStringLiteral("+41:16:09");
    // The same line also sets the number pa, tested in numbers_data(); the text keeps the digits
    // exactly as sent.
    QTest::newRow("PA text") << QByteArray("PA=-33.5\n") << QStringLiteral("pa_text") << QStringLiteral("-33.5");
    QTest::newRow("TCSmode") << QByteArray("TCSmode=Simulation\n") << QStringLiteral("tcs_mode")
                             << QStringLiteral("Simulation");
    // Qt Test turns the plain literal "tel_mode" into a QString, so it matches the column type
    // although the other rows use QStringLiteral.
    QTest::newRow("TelMode keeps a blank after '='")
        << QByteArray("TelMode= Slewing\n") << "tel_mode" << QStringLiteral(" Slewing");
}

void Test_state_step::texts()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const std::optional<QString> actual = text_fields().value(field)(step_of(body));
    QVERIFY2(actual.has_value(), qPrintable(field + QStringLiteral(" not set")));
    QCOMPARE(*actual, expected);
}

void Test_state_step::missing_keys_keep_their_values()
{
    // A sidereal time that is no number is none, not 0 h.
    for (const QByteArray &stime :
         {QByteArray("Stime=nan\n"), QByteArray("Stime=inf\n"), QByteArray("Stime=1e300\n"), QByteArray("Stime\n")})
        QVERIFY2(!step_of(stime).sidereal_time.has_value(), stime.constData());
    // A valid reply with none of the tested keys, and one line without an equals sign. Every field
    // must come back empty, not 0, so that absent and zero stay distinct.
    const Avrel_state_step step = step_of("Hello\nState=Ok\n");
    for (auto it = number_fields().cbegin(); it != number_fields().cend(); ++it)
        QVERIFY2(!it.value()(step).has_value(), qPrintable(it.key()));
    for (auto it = text_fields().cbegin(); it != text_fields().cend(); ++it)
        QVERIFY2(!it.value()(step).has_value(), qPrintable(it.key()));
    // The flip is a bool and stands in neither table, so the loops above do not cover it.
    QVERIFY(!step.tel_flip.has_value());
    // The default starting level is still unshown, yet that alone makes no step: a Level line is
    // needed.
    QVERIFY(step.level_steps.isEmpty());
    QVERIFY(!step.user_seen);
    // Shows that the reply was accepted, so the empty fields above are not the result of a
    // rejected body.
    QVERIFY(step.state_ok);
}

// A flipped telescope has the other horizon profile; only "Yes..." flips.
void Test_state_step::flip_data()
{
    // Three outcomes are told apart: no line, a line that means unflipped, and a line that means
    // flipped. When present is false, the flipped column is not looked at.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("flipped");

    QTest::newRow("Yes") << QByteArray("TelFlip=Yes\n") << true << true;
    QTest::newRow("Yes and more") << QByteArray("TelFlip=Yes, west\n") << true << true;
    QTest::newRow("No") << QByteArray("TelFlip=No\n") << true << false;
    QTest::newRow("yes in lower case is no flip") << QByteArray("TelFlip=yes\n") << true << false;
    // The comparison starts right after the equals sign and blanks there are kept, so this value
    // does not begin with Yes.
    QTest::newRow("blank before Yes is no flip") << QByteArray("TelFlip= Yes\n") << true << false;
    // A key without an equals sign counts as present with an empty value, and so sets the flip to
    // false instead of leaving it alone.
    QTest::newRow("empty value") << QByteArray("TelFlip\n") << true << false;
    QTest::newRow("last line wins") << QByteArray("TelFlip=Yes\nTelFlip=No\n") << true << false;
    QTest::newRow("no line leaves it") << QByteArray("State=Ok\n") << false << false;
}

void Test_state_step::flip()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, present);
    QFETCH(bool, flipped);
    const Avrel_state_step step = step_of(body);
    QCOMPARE(step.tel_flip.has_value(), present);
    if (present)
        QCOMPARE(*step.tel_flip, flipped);
}

// Needed before the list can be a column type in addColumn and QFETCH; the macro has to stand at
// global scope.
Q_DECLARE_METATYPE(QList<Avrel_level_step>)

static bool operator==(const Avrel_level_step &a, const Avrel_level_step &b)
{
    // QList's own comparison finds this through the element type, which looks in that type's
    // namespace and not in an unnamed one. Hence static at global scope, outside the helpers'
    // namespace.
    return a.user == b.user && a.level == b.level && a.shown_level == b.shown_level;
}

namespace {

// Text for the failure message only: a step for guest with level 7 shown as 5 reads "guest L7
// shown 5", and an empty list gives an empty string.
QString steps_text(const QList<Avrel_level_step> &steps)
{
    QStringList parts;
    for (const Avrel_level_step &step : steps)
        parts << QStringLiteral("%1 L%2 shown %3").arg(step.user).arg(step.level).arg(step.shown_level);
    return parts.join(QStringLiteral("; "));
}

} // namespace

// Which "Level" lines are shown, under which user, in reply order.
void Test_state_step::level_steps_data()
{
    // user_level and level_unshown describe the state before the reply; the last column lists the
    // steps expected from it.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("user_level");
    QTest::addColumn<bool>("level_unshown");
    QTest::addColumn<QList<Avrel_level_step>>("steps");

    using Steps = QList<Avrel_level_step>;
    const QString guest = QStringLiteral("guest");
    const QString observer = QStringLiteral("observer");
    QTest::newRow("first level shown") << QByteArray("User=observer\nLevel=3\n") << 0 << true
                                       << Steps{{observer, 3, 3}};
    QTest::newRow("same level again is no step") << QByteArray("User=observer\nLevel=3\n") << 3 << false << Steps{};
    QTest::newRow("changed level") << QByteArray("User=observer\nLevel=4\n") << 3 << false << Steps{{observer, 4, 4}};
    // The level equals the stored 0, so only the unshown flag causes this step. The shown level is
    // raised to 1 while the step keeps the 0 that was sent.
    QTest::newRow("level 0 shown once after Set") << QByteArray("Level=0\n") << 0 << true << Steps{{guest, 0, 1}};
    QTest::newRow("level 0 not again") << QByteArray("Level=0\n") << 0 << false << Steps{};
    // The stored level is the clamped 5, but the comparison uses the 7 as sent. They differ each
    // time, so the step repeats.
    QTest::newRow("7 clamped to 5, again on every reply")
        << QByteArray("Level=7\n") << 5 << false << Steps{{guest, 7, 5}};
    QTest::newRow("-2 clamped to 1") << QByteArray("Level=-2\n") << 1 << false << Steps{{guest, -2, 1}};
    // Lines are taken in order: when Level is read, the user is still the guest from before the
    // reply.
    QTest::newRow("User after Level: the active user is shown")
        << QByteArray("Level=2\nUser=observer\n") << 0 << true << Steps{{guest, 2, 2}};
    // 2 against an unshown 0 is a step, the second 2 equals the first and is none, then 3 differs
    // from 2 and goes to observer, whose line came just before.
    QTest::newRow("each Level line against the one before") << QByteArray("Level=2\nLevel=2\nUser=observer\nLevel=3\n")
                                                            << 0 << true << Steps{{guest, 2, 2}, {observer, 3, 3}};
    // A new user alone gives no step.
    QTest::newRow("no Level line") << QByteArray("User=observer\nState=Ok\n") << 2 << false << Steps{};
}

void Test_state_step::level_steps()
{
    QFETCH(QByteArray, body);
    QFETCH(int, user_level);
    QFETCH(bool, level_unshown);
    QFETCH(QList<Avrel_level_step>, steps);
    const Avrel_state_step step = step_of(body, {QStringLiteral("guest"), user_level, level_unshown});
    QVERIFY2(
        step.level_steps == steps,
        qPrintable(QStringLiteral("got [%1], expected [%2]").arg(steps_text(step.level_steps), steps_text(steps))));
}

void Test_state_step::validity_and_user_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("state_ok");
    QTest::addColumn<bool>("user_seen");

    QTest::newRow("valid with a user") << QByteArray("User=guest\nState=Ok\n") << true << true;
    QTest::newRow("no State line") << QByteArray("User=guest\n") << false << true;
    // The earlier Ok does not stick. There is no User line either, so user_seen is false
    // independently of the state.
    QTest::newRow("last State line decides") << QByteArray("State=Ok\nState=Err\n") << false << false;
    QTest::newRow("empty body") << QByteArray() << false << false;
}

void Test_state_step::validity_and_user()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, state_ok);
    QFETCH(bool, user_seen);
    const Avrel_state_step step = step_of(body);
    QCOMPARE(step.state_ok, state_ok);
    QCOMPARE(step.user_seen, user_seen);
}

// A telescope on the celestial equator at the horizon (sin z = 1) with
// cos dec = 1: at parallactic angle 0 the azimuth rate is 15 x VHA and the
// zenith-distance rate minus VDec; at 90 degrees the two swap roles. The
// marker moves by 0.9 of the rate times the elapsed time, when the rates
// exceed 16 (azimuth) or 10 (zenith distance) arcseconds per second.
void Test_state_step::marker_data()
{
    QTest::addColumn<QString>("tel_mode");
    QTest::addColumn<bool>("state_ok");
    QTest::addColumn<double>("vha");
    QTest::addColumn<double>("vdec");
    QTest::addColumn<bool>("tel_flip");
    QTest::addColumn<double>("pa");
    // rated says that rates are computed at all, moves that a new position follows. Rates without
    // a position are possible, a position without rates is not expected in any row.
    QTest::addColumn<bool>("rated");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<double>("azimuth_rate");
    QTest::addColumn<double>("zenith_rate");

    const QString slew = QStringLiteral("Slewing");
    // 2 s after a reading at azimuth 1000", zenith distance 90 degrees.
    QTest::newRow("hour-angle motion moves west")
        << slew << true << 2.0 << 0.0 << false << 0.0 << true << true << 30.0 << 0.0;
    QTest::newRow("east") << slew << true << -2.0 << 0.0 << false << 0.0 << true << true << -30.0 << 0.0;
    QTest::newRow("north-going dec lowers the zenith distance")
        << slew << true << 0.0 << 20.0 << false << 0.0 << true << true << 0.0 << -20.0;
    QTest::newRow("flipped: dec rate reversed")
        << slew << true << 0.0 << 20.0 << true << 0.0 << true << true << 0.0 << 20.0;
    QTest::newRow("flip leaves the hour-angle rate")
        << slew << true << 2.0 << 0.0 << true << 0.0 << true << true << 30.0 << 0.0;
    // With cos dec and sin z both 1, azimuth is 15 VHA cos pa + VDec sin pa and zenith distance 15
    // VHA sin pa - VDec cos pa. At 90 degrees that leaves 20 and 15 x 2 = 30.
    QTest::newRow("parallactic angle 90")
        << slew << true << 2.0 << 20.0 << false << 90.0 << true << true << 20.0 << 30.0;
    QTest::newRow("parallactic angle 90, flipped")
        << slew << true << 2.0 << 20.0 << true << 90.0 << true << true << -20.0 << 30.0;
    QTest::newRow("tracking") << QStringLiteral("Tracking") << true << 2.0 << 0.0 << false << 0.0 << true << true
                              << 30.0 << 0.0;
    // 15 x 1.1 = 16.5 is over the 16 arcsecond limit, yet no rates are expected: the check that
    // leaves them out is separate from the one that decides on a move.
    QTest::newRow("VHA 1.1 is not fast") << slew << true << 1.1 << 0.0 << false << 0.0 << false << false << 0.0 << 0.0;
    QTest::newRow("VDec 10 is not fast") << slew << true << 0.0 << 10.0 << false << 0.0 << false << false << 0.0 << 0.0;
    // The size of VDec counts, not its sign; the zenith-distance rate is then plus 10.5.
    QTest::newRow("VDec -10.5 is fast") << slew << true << 0.0 << -10.5 << false << 0.0 << true << true << 0.0 << 10.5;
    QTest::newRow("VHA 1.2 gives 18\"/s, over 16")
        << slew << true << 1.2 << 0.0 << false << 0.0 << true << true << 18.0 << 0.0;
    // At 45 degrees VDec 11 gives 7.78"/s on each axis: worth no repaint.
    QTest::newRow("fast equatorial, slow horizontal rates") << slew << true << 0.0 << 11.0 << false << 45.0 << true
                                                            << false << 11.0 * std::sqrt(0.5) << -11.0 * std::sqrt(0.5);
    QTest::newRow("stopped") << QStringLiteral("Stopped") << true << 2.0 << 20.0 << false << 0.0 << false << false
                             << 0.0 << 0.0;
    QTest::newRow("Off anywhere") << QStringLiteral("Tracking Off") << true << 2.0 << 20.0 << false << 0.0 << false
                                  << false << 0.0 << 0.0;
    QTest::newRow("invalid state") << slew << false << 2.0 << 20.0 << false << 0.0 << false << false << 0.0 << 0.0;
    // 15 x 1e308 overflows to infinity. Rates exist but give no position, and marker() skips
    // comparing them, so the two zeros in this row are only fillers.
    QTest::newRow("absurd rate stays off the chart")
        << slew << true << 1e308 << 0.0 << false << 0.0 << true << false << 0.0 << 0.0;
}

void Test_state_step::marker()
{
    QFETCH(QString, tel_mode);
    QFETCH(bool, state_ok);
    QFETCH(double, vha);
    QFETCH(double, vdec);
    QFETCH(bool, tel_flip);
    QFETCH(double, pa);
    QFETCH(bool, rated);
    QFETCH(bool, moves);
    QFETCH(double, azimuth_rate);
    QFETCH(double, zenith_rate);

    Avrel_object telescope;
    telescope.dec = 0.0;
    // 90 x 3600 arcseconds. This sine and the declination of 0 set both geometric factors to 1,
    // which the expected rates in the table rely on.
    telescope.zenith_distance = 324000.0;
    const double read_azimuth = 1000.0;
    const double read_zenith = 324000.0;
    const Avrel_marker_step step = marker_step(
        {state_ok, tel_mode, vha, vdec, tel_flip, pa, read_azimuth, read_zenith, 2000}, telescope);

    // Both comparisons return on a mismatch, so the dereferences below are reached only when the
    // optionals hold what the row says.
    QCOMPARE(step.rates.has_value(), rated);
    QCOMPARE(step.position.has_value(), moves);
    if (rated && std::isfinite(step.rates->azimuth)) {
        verify_close(step.rates->azimuth, azimuth_rate, 1e-9, QStringLiteral("azimuth rate"));
        verify_close(step.rates->zenith_distance, zenith_rate, 1e-9, QStringLiteral("zenith rate"));
    }
    if (moves) {
        // For the first row: 1000 + 0.9 x 30 x 2 = 1054. The 2.0 is the 2000 ms of the reading in
        // seconds and must change with it.
        verify_close(step.position->azimuth, read_azimuth + 0.9 * azimuth_rate * 2.0, 1e-9, QStringLiteral("azimuth"));
        verify_close(step.position->zenith_distance, read_zenith + 0.9 * zenith_rate * 2.0, 1e-9,
                     QStringLiteral("zenith distance"));
    }
}

// The position comes from the reading and the time since, not from where
// the marker was last drawn; the rates use the record's declination and
// zenith distance.
void Test_state_step::marker_starts_from_the_reading()
{
    Avrel_object telescope;
    telescope.dec = 60.0 * 3600.0; // cos dec = 0.5
    telescope.zenith_distance = 30.0 * 3600.0; // sin z = 0.5
    // A decoy far from the reading's -5000: a position that started from the record would miss by
    // about 105000 arcseconds.
    telescope.azimuth = 99999.0;
    // The reading's zenith distance, 100000, differs on purpose from the record's 108000, so that
    // using one in place of the other changes the result.
    Avrel_marker_reading reading{true, QStringLiteral("Slewing"), 4.0, 0.0, false, 0.0, -5000.0, 100000.0, 500};
    // cos dec x VHA x 15 / sin z = 0.5 x 4 x 15 / 0.5 = 60 arcseconds per second.
    const double rate = 0.5 * 4.0 * 15.0 / 0.5;
    for (const qint64 elapsed : {500, 1500, 4000}) {
        reading.elapsed_ms = elapsed;
        const Avrel_marker_step step = marker_step(reading, telescope);
        QVERIFY(step.position.has_value());
        // Expected in turn: -4973, -4919 and -4784, each counted from -5000 with the full elapsed
        // time.
        verify_close(step.position->azimuth, -5000.0 + 0.9 * rate * elapsed / 1000.0, 1e-6,
                     QStringLiteral("azimuth after %1 ms").arg(elapsed));
        verify_close(step.position->zenith_distance, 100000.0, 1e-9, QStringLiteral("zenith distance"));
        // Puts the drawn position into the record, as a caller might. If the next pass built on
        // it, 1500 ms would give -4892 instead of -4919.
        telescope.azimuth = step.position->azimuth;
    }
}

// Runs without a GUI application, which plain values do not need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(Test_state_step)
#include "test_state_step.moc"
