// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs/command_form.h"
#include "tcs/poll_interval.h"
#include "tcs/state_display.h"

#include <QColor>
#include <QtTest>

// Checks, table by table, the pure decision functions behind a telescope link: how long to wait
// before the next poll, how a mode text is classified and coloured, which buttons a user level
// opens, what speed counts as fast, and whether a command form may be sent. A data slot builds
// rows of input and expected result, and its partner slot calls the function under test for one
// row at a time. The slots share no members, so their order does not matter. The three project
// types are registered as metatypes because addColumn and QFETCH identify the type of a table cell
// through Qt's metatype system.
Q_DECLARE_METATYPE(Avrel_form_error)
Q_DECLARE_METATYPE(Avrel_button_look)
Q_DECLARE_METATYPE(Avrel_tel_mode)

// The decisions of the telescope link that need no window: poll intervals,
// label colours, button looks and form validation.
class Test_tcs_logic : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: the one ending in _data runs first and fills the table,
    // then its partner runs for the rows. Renaming one half of a pair leaves the other without its
    // table, and QFETCH then finds no data.
    void interval_step_data();
    void interval_step();
    void interval_cycles_data();
    void interval_cycles();
    void tel_mode_kind_data();
    void tel_mode_kind();
    void mode_colors_data();
    void mode_colors();
    void level_buttons_rule_data();
    void level_buttons_rule();
    void offset_button_data();
    void offset_button();
    void fast_motion_data();
    void fast_motion();
    void form_data();
    void form();
};

void Test_tcs_logic::interval_step_data()
{
    // The rows must stream their values in this column order and with exactly these types, which
    // Qt Test asserts. That is why the intervals carry a u suffix and the speeds are written 0.0:
    // a plain 0 would be an int and not fit a double column.
    QTest::addColumn<unsigned int>("interval");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("vha");
    QTest::addColumn<double>("vdec");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<unsigned int>("next");

    const QString slew = QStringLiteral("Slewing");
    const QString track = QStringLiteral("Tracking");
    const QString stop = QStringLiteral("Stopped");
    const QString moving = QStringLiteral("Moving");
    // Slewing is polled in a range of 1000 to 2000. 5000 lies above it, so the result drops to the
    // lower end instead of stepping on by 200.
    QTest::newRow("slewing from the 5000 start") << 5000u << slew << slew << 0.0 << 0.0 << true << 1000u;
    QTest::newRow("tracking 4800 -> 5000") << 4800u << track << track << 0.0 << 0.0 << true << 5000u;
    // 5000 is the top of the tracking range. One more step would give 5200, so the interval
    // restarts at 3000. The row above reaches 5000 by an ordinary step, so the top value itself is
    // still used.
    QTest::newRow("tracking 5000 -> 3000") << 5000u << track << track << 0.0 << 0.0 << true << 3000u;
    QTest::newRow("standing 15000 -> 10000") << 15000u << stop << stop << 0.0 << 0.0 << true << 10000u;
    QTest::newRow("standing 14800 -> 15000") << 14800u << stop << stop << 0.0 << 0.0 << true << 15000u;
    // 5000 lies below the standing range of 10000 to 15000. The interval is not lifted to 10000 at
    // once but climbs from where it is: 5000 + 200 = 5200.
    QTest::newRow("standing from the 5000 start") << 5000u << stop << stop << 0.0 << 0.0 << true << 5200u;
    // The two mode texts differ and the ok flag is set, so the wait falls to 1000, although
    // tracking by itself would give 3000.
    QTest::newRow("mode change forces 1000") << 12000u << track << stop << 0.0 << 0.0 << true << 1000u;
    // Without the ok flag the difference is ignored and the first text decides: 12000 is above the
    // tracking top of 5000, so the result is the tracking start, 3000. A result of 12200 would
    // mean that the second text, Stopped, had been used.
    QTest::newRow("mode change without Ok keeps climbing") << 12000u << track << stop << 0.0 << 0.0 << false << 3000u;
    // Moving is polled like slewing once one speed is high enough. 0.02 in HA suffices, and so
    // does -0.2 in Dec in the next row, where the sign does not count. 3000 is then above the
    // slewing range and falls to 1000.
    QTest::newRow("moving fast in HA") << 3000u << moving << moving << 0.02 << 0.0 << true << 1000u;
    QTest::newRow("moving fast in Dec") << 3000u << moving << moving << 0.0 << -0.2 << true << 1000u;
    // Speeds of 0.01 and 0.1 do not yet count as fast, so 3000 takes an ordinary step to 3200.
    QTest::newRow("moving slowly") << 3000u << moving << moving << 0.01 << 0.1 << true << 3200u;
    // Fast motion does not pin the interval to 1000: 1800 is already inside the slewing range and
    // steps on to 2000.
    QTest::newRow("moving fast, short interval") << 1800u << moving << moving << 1.0 << 1.0 << true << 2000u;
    // The leading blank keeps the text from being read as a slew, so the interval takes a plain
    // step to 5200. Read as a slew, it would have fallen to 1000.
    QTest::newRow("slew matched on the begin only")
        << 5000u << QStringLiteral(" Slew") << QStringLiteral(" Slew") << 0.0 << 0.0 << true << 5200u;
}

void Test_tcs_logic::interval_step()
{
    QFETCH(unsigned int, interval);
    QFETCH(QString, mode);
    QFETCH(QString, shown);
    QFETCH(double, vha);
    QFETCH(double, vdec);
    QFETCH(bool, ok);
    QFETCH(unsigned int, next);
    QCOMPARE(next_poll_interval(interval, mode, shown, vha, vdec, ok), next);
}

void Test_tcs_logic::interval_cycles_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QList<unsigned int>>("cycle");

    // The last entry repeats the first, so the comparison covers the jump back from the top as
    // well as the steps of 200.
    QTest::newRow("slewing") << QStringLiteral("Slew") << QList<unsigned int>{1000, 1200, 1400, 1600, 1800, 2000, 1000};
    QTest::newRow("tracking") << QStringLiteral("Track") << QList<unsigned int>{3000, 3200, 3400, 3600, 3800, 4000,
                                                                                4200, 4400, 4600, 4800, 5000, 3000};
    // 10000 to 15000 in steps of 200 gives 26 values, and the first one added again at the end
    // makes 27.
    QList<unsigned int> standing;
    for (unsigned int i = 10000; i <= 15000; i += 200)
        standing << i;
    standing << 10000;
    QTest::newRow("standing") << QStringLiteral("Stop") << standing;
}

// The interval settles into its mode's cycle and goes round it.
void Test_tcs_logic::interval_cycles()
{
    QFETCH(QString, mode);
    QFETCH(QList<unsigned int>, cycle);
    unsigned int interval = first_poll_interval;
    // Leads the interval from its start value to the first value of the cycle. From the 5000 start
    // named in the table above, standing needs (10000 - 5000) / 200 = 25 steps, well inside the
    // bound of 40. If a rule does not reach the cycle, the bound ends the loop and the comparison
    // below fails, instead of the test hanging. The same text is passed as both modes, so the
    // mode-change rule stays out of play.
    for (int i = 0; i < 40 && interval != cycle.first(); ++i)
        interval = next_poll_interval(interval, mode, mode, 0.0, 0.0, true);
    // The value just reached is entry 0, so the loop starts at 1 and takes one step fewer than the
    // cycle has entries.
    QList<unsigned int> actual{interval};
    for (int i = 1; i < cycle.size(); ++i) {
        interval = next_poll_interval(interval, mode, mode, 0.0, 0.0, true);
        actual << interval;
    }
    QCOMPARE(actual, cycle);
}

// The one reading of TelMode that the colours, the poll interval, the
// offset button and the marker all follow.
void Test_tcs_logic::tel_mode_kind_data()
{
    using M = Avrel_tel_mode;
    QTest::addColumn<QString>("mode");
    QTest::addColumn<M>("kind");

    // The beginning of the text decides the kind. Stop, Slew, Mov and Track are enough, and an
    // ending such as the one in Stopped Off does not change the result.
    QTest::newRow("Stop") << QStringLiteral("Stop") << M::stop;
    QTest::newRow("Stopped") << QStringLiteral("Stopped") << M::stop;
    QTest::newRow("Stopped, drives Off") << QStringLiteral("Stopped Off") << M::stop;
    QTest::newRow("Slew") << QStringLiteral("Slew") << M::slew;
    QTest::newRow("Slewing") << QStringLiteral("Slewing") << M::slew;
    QTest::newRow("Mov") << QStringLiteral("Mov") << M::moving;
    QTest::newRow("Moving") << QStringLiteral("Moving") << M::moving;
    QTest::newRow("Track") << QStringLiteral("Track") << M::track;
    QTest::newRow("Tracking") << QStringLiteral("Tracking") << M::track;
    QTest::newRow("Parked") << QStringLiteral("Parked") << M::other;
    QTest::newRow("Unknown") << QStringLiteral("Unknown") << M::other;
    QTest::newRow("empty") << QString() << M::other;
    // The text is neither trimmed nor case-folded, and a shortened word does not match. Such
    // input, like the empty text above, lands in other instead of raising an error.
    QTest::newRow("matched on the begin only") << QStringLiteral(" Slew") << M::other;
    QTest::newRow("case matters") << QStringLiteral("tracking") << M::other;
    QTest::newRow("Sle is too short") << QStringLiteral("Sle") << M::other;
}

void Test_tcs_logic::tel_mode_kind()
{
    QFETCH(QString, mode);
    QFETCH(Avrel_tel_mode, kind);
    // The :: is required. Inside the class the plain name finds this test slot, which takes no
    // argument and hides the free function.
    QCOMPARE(::tel_mode_kind(mode), kind);
}

void Test_tcs_logic::mode_colors_data()
{
    QTest::addColumn<int>("label"); // 0 connection, 1 TCS mode, 2 telescope mode
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");

    QTest::newRow("connection on") << 0 << QStringLiteral("On") << QStringLiteral("Blue")
                                   << QStringLiteral("LightGreen");
    QTest::newRow("connection off") << 0 << QStringLiteral("Off") << QStringLiteral("Black")
                                    << QStringLiteral("Lightgray");
    QTest::newRow("Simulation") << 1 << QStringLiteral("Simulation") << QStringLiteral("White")
                                << QStringLiteral("Pink");
    QTest::newRow("Hardware") << 1 << QStringLiteral("Hardware") << QStringLiteral("Blue") << QStringLiteral("Cyan");
    // The TCS mode is matched with case: simul is not taken for Simulation and gets the same black
    // on light gray as Off.
    QTest::newRow("simul, wrong case") << 1 << QStringLiteral("simul") << QStringLiteral("Black")
                                       << QStringLiteral("Lightgray");
    QTest::newRow("Off mode") << 1 << QStringLiteral("Off") << QStringLiteral("Black") << QStringLiteral("Lightgray");
    QTest::newRow("Stopped") << 2 << QStringLiteral("Stopped") << QStringLiteral("Blue") << QStringLiteral("Yellow");
    QTest::newRow("Slewing") << 2 << QStringLiteral("Slewing") << QStringLiteral("White") << QStringLiteral("Blue");
    QTest::newRow("Moving") << 2 << QStringLiteral("Moving") << QStringLiteral("Blue") << QStringLiteral("LightCyan");
    QTest::newRow("Tracking") << 2 << QStringLiteral("Tracking") << QStringLiteral("Blue")
                              << QStringLiteral("LightGreen");
    // A mode outside the four known kinds gets red on yellow. The blank before Slew in the next
    // row puts that text in the same group, in line with tel_mode_kind.
    QTest::newRow("Parked") << 2 << QStringLiteral("Parked") << QStringLiteral("Red") << QStringLiteral("Yellow");
    QTest::newRow("blank before Slew") << 2 << QStringLiteral(" Slew") << QStringLiteral("Red")
                                       << QStringLiteral("Yellow");
}

void Test_tcs_logic::mode_colors()
{
    QFETCH(int, label);
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QString, background);
    // label selects the function under test. connect_colors takes the state as a bool, so the text
    // On becomes true and other text false. Values other than 0 and 1 go to tel_mode_colors.
    const Avrel_label_colors colors = label == 0 ? connect_colors(mode == QLatin1String("On"))
        : label == 1                             ? tcs_mode_colors(mode)
                                                 : tel_mode_colors(mode);
    QCOMPARE(colors.text, text);
    QCOMPARE(colors.background, background);
    // Every name must be a colour the toolkit knows.
    QVERIFY(QColor::isValidColor(colors.text));
    QVERIFY(QColor::isValidColor(colors.background));
}

void Test_tcs_logic::level_buttons_rule_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("on_tcs_host");
    QTest::addColumn<bool>("not_local");
    QTest::addColumn<Avrel_button_look>("send");
    QTest::addColumn<Avrel_button_look>("slew_stop");
    QTest::addColumn<Avrel_button_look>("set_offset");

    using L = Avrel_button_look;
    QTest::newRow("0") << 0 << false << false << L::disabled << L::disabled << L::disabled;
    QTest::newRow("negative") << -3 << false << false << L::disabled << L::disabled << L::disabled;
    QTest::newRow("1") << 1 << false << false << L::disabled << L::disabled << L::disabled;
    QTest::newRow("2") << 2 << true << true << L::enabled << L::disabled << L::disabled;
    // Where slew_stop is enabled, set_offset is reported as unchanged. The level alone cannot
    // settle that button, because offset_button_enabled also needs the telescope mode, so its
    // present look has to be left as it is.
    QTest::newRow("3 away from the TCS host") << 3 << false << false << L::enabled << L::enabled << L::unchanged;
    // At level 3 the place matters: on the TCS host and not local, slew_stop and set_offset are
    // disabled while send stays enabled. The next two rows each lift one part of this condition,
    // first by local use, then by level 4.
    QTest::newRow("3 on the TCS host") << 3 << true << true << L::enabled << L::disabled << L::disabled;
    QTest::newRow("3 on the TCS host, local") << 3 << true << false << L::enabled << L::enabled << L::unchanged;
    QTest::newRow("4 on the TCS host") << 4 << true << true << L::enabled << L::enabled << L::unchanged;
    QTest::newRow("7") << 7 << false << false << L::enabled << L::enabled << L::unchanged;
}

void Test_tcs_logic::level_buttons_rule()
{
    QFETCH(int, level);
    QFETCH(bool, on_tcs_host);
    QFETCH(bool, not_local);
    QFETCH(Avrel_button_look, send);
    QFETCH(Avrel_button_look, slew_stop);
    QFETCH(Avrel_button_look, set_offset);
    const Avrel_level_buttons buttons = level_buttons(level, on_tcs_host, not_local);
    QCOMPARE(buttons.send, send);
    QCOMPARE(buttons.slew_stop, slew_stop);
    QCOMPARE(buttons.set_offset, set_offset);
    // The level on display is clamped to 1..5, while level_buttons gets the raw value: -3 and 0
    // are shown as 1, and 7 is shown as 5.
    QCOMPARE(shown_level(level), qBound(1, level, 5));
    QCOMPARE(button_style(Avrel_button_look::enabled), QStringLiteral("color: black;"));
    QCOMPARE(button_style(Avrel_button_look::disabled), QStringLiteral("color: gray;"));
}

void Test_tcs_logic::offset_button_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("enabled");
    // Two conditions must hold together: a level of 3 or more and a telescope that slews or
    // tracks. The last three rows break one of them, first the level with 2, then the mode with
    // Stopped and Moving.
    QTest::newRow("3 slewing") << 3 << QStringLiteral("Slewing") << true;
    QTest::newRow("5 tracking") << 5 << QStringLiteral("Tracking") << true;
    QTest::newRow("2 tracking") << 2 << QStringLiteral("Tracking") << false;
    QTest::newRow("4 stopped") << 4 << QStringLiteral("Stopped") << false;
    QTest::newRow("4 moving") << 4 << QStringLiteral("Moving") << false;
}

void Test_tcs_logic::offset_button()
{
    QFETCH(int, level);
    QFETCH(QString, mode);
    QFETCH(bool, enabled);
    QCOMPARE(offset_button_enabled(level, mode), enabled);
}

void Test_tcs_logic::fast_motion_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("vha");
    QTest::addColumn<double>("vdec");
    QTest::addColumn<bool>("fast");
    // One axis suffices and the sign does not count: 2.0 in HA with Dec at rest is fast, and so is
    // -10.5 in Dec with HA at rest.
    QTest::newRow("slewing in HA") << QStringLiteral("Slewing") << 2.0 << 0.0 << true;
    QTest::newRow("slewing in Dec") << QStringLiteral("Slewing") << 0.0 << -10.5 << true;
    // Speeds of 1.1 in HA and 10.0 in Dec are not yet fast. This scale differs from the one
    // next_poll_interval uses for a Moving telescope, where 0.02 in HA already shortens the wait.
    QTest::newRow("limits not exceeded") << QStringLiteral("Slewing") << 1.1 << 10.0 << false;
    QTest::newRow("stopped") << QStringLiteral("Stopped") << 5.0 << 50.0 << false;
    // Off after the mode word means not fast, although the text begins with Slew and both speeds
    // are far above those that count as fast for Slewing.
    QTest::newRow("Off after the mode word") << QStringLiteral("Slew Off") << 5.0 << 50.0 << false;
    // Following the sky gives about 1.0027 in HA. This lies under the 1.1 that is still accepted,
    // so ordinary tracking is not reported as fast motion.
    QTest::newRow("tracking at sidereal rate") << QStringLiteral("Tracking") << 1.0027 << 0.0 << false;
}

void Test_tcs_logic::fast_motion()
{
    QFETCH(QString, mode);
    QFETCH(double, vha);
    QFETCH(double, vdec);
    QFETCH(bool, fast);
    QCOMPARE(moves_fast(mode, vha, vdec), fast);
    // The horizontal rates are judged without a mode and on a scale of their own. 16.0 and 10.0
    // together are still not fast, while -16.5 or 10.5 on one axis is.
    QCOMPARE(horizontal_rates_fast(16.0, 10.0), false);
    QCOMPARE(horizontal_rates_fast(-16.5, 0.0), true);
    QCOMPARE(horizontal_rates_fast(0.0, 10.5), true);
}

void Test_tcs_logic::form_data()
{
    // The last three columns describe the outcome. An accepted row expects E::none and the item
    // keys in order. A refused row expects an empty key list, because no items may be produced.
    // refused holds the offending text for RA and Dec errors and is empty for the other errors.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("ra");
    QTest::addColumn<QString>("dec");
    QTest::addColumn<QString>("epoch");
    QTest::addColumn<QString>("off_ha");
    QTest::addColumn<QString>("off_dec");
    QTest::addColumn<Avrel_form_error>("error");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QStringList>("keys");

    using E = Avrel_form_error;
    const QString ok_ra = QStringLiteral("12:30:00");
    const QString ok_dec = QStringLiteral("+45:00:00");
    const QString pw = QStringLiteral("pw");
    // Key order is part of the comparison. Cmd closes all three lists, and form relies on that
    // when it reads the command back from the last item.
    const QStringList full{QStringLiteral("User"),  QStringLiteral("Pass"), QStringLiteral("RA"), QStringLiteral("Dec"),
                           QStringLiteral("Epoch"), QStringLiteral("Mess"), QStringLiteral("Cmd")};
    // An unusable epoch is no error: the command is still accepted and just the Epoch item is left
    // out.
    const QStringList no_epoch{QStringLiteral("User"), QStringLiteral("Pass"), QStringLiteral("RA"),
                               QStringLiteral("Dec"),  QStringLiteral("Mess"), QStringLiteral("Cmd")};
    // A correction carries offsets in place of coordinates and has no Mess item. Its rows leave RA
    // and Dec empty and can still be accepted, so those fields do not count for Corr.
    const QStringList corr{QStringLiteral("User"), QStringLiteral("Pass"), QStringLiteral("offHA"),
                           QStringLiteral("offDec"), QStringLiteral("Cmd")};

    QTest::newRow("accepted") << "Send" << pw << ok_ra << ok_dec << "2000.0"
                              << ""
                              << "" << E::none << "" << full;
    QTest::newRow("empty password") << "Slew"
                                    << "" << ok_ra << ok_dec << "2000.0"
                                    << ""
                                    << "" << E::empty_password << "" << QStringList();
    // One character is enough: the password is checked for being there, not for its length.
    QTest::newRow("one-character password sent") << "Slew"
                                                 << "p" << ok_ra << ok_dec << "2000"
                                                 << ""
                                                 << "" << E::none << "" << full;
    QTest::newRow("RA without seconds") << "Send" << pw << "12:30" << ok_dec << ""
                                        << ""
                                        << "" << E::bad_ra << "12:30" << QStringList();
    // RA is checked for its form, three fields parted by colons, and not for its values: 25 hours
    // and 99 minutes pass.
    QTest::newRow("RA without range check") << "Send" << pw << "25:99:99.9" << ok_dec << "2000"
                                            << ""
                                            << "" << E::none << "" << full;
    // Blanks do not stand in for colons. The refused text is the cleaned one: the outer blanks are
    // gone and the double blank after 12 is single.
    QTest::newRow("RA with blanks") << "Send" << pw << " 12  30 00 " << ok_dec << ""
                                    << ""
                                    << "" << E::bad_ra << "12 30 00" << QStringList();
    QTest::newRow("RA empty") << "Send" << pw << "" << ok_dec << ""
                              << ""
                              << "" << E::bad_ra << "" << QStringList();
    // A run of signs before the degrees is accepted, and one-digit fields are enough.
    QTest::newRow("Dec sign run") << "Send" << pw << ok_ra << "+-5:0:0"
                                  << "2000"
                                  << ""
                                  << "" << E::none << "" << full;
    QTest::newRow("Dec without seconds") << "Send" << pw << ok_ra << "5:0"
                                         << ""
                                         << ""
                                         << "" << E::bad_dec << "5:0" << QStringList();
    // Both coordinates lack fields here. RA is tested first, so its error and its text are the
    // ones reported.
    QTest::newRow("Dec checked after RA") << "Send" << pw << "1"
                                          << "5:0"
                                          << ""
                                          << ""
                                          << "" << E::bad_ra << "1" << QStringList();
    // 1949.9 is just too early, while 1950 in the next row is kept, so the lower bound itself
    // belongs to the range.
    QTest::newRow("epoch 1949.9 left out") << "Send" << pw << ok_ra << ok_dec << "1949.9"
                                           << ""
                                           << "" << E::none << "" << no_epoch;
    QTest::newRow("epoch 1950 kept") << "Send" << pw << ok_ra << ok_dec << "1950"
                                     << ""
                                     << "" << E::none << "" << full;
    QTest::newRow("epoch 2099 left out") << "Send" << pw << ok_ra << ok_dec << "2099"
                                         << ""
                                         << "" << E::none << "" << no_epoch;
    QTest::newRow("epoch 950 left out") << "Send" << pw << ok_ra << ok_dec << "950"
                                        << ""
                                        << "" << E::none << "" << no_epoch;
    // Text that is not a plain number is treated like an epoch out of range. The nan row matters
    // because NaN compares false with both bounds, so a test for too low or too high would let it
    // through.
    QTest::newRow("epoch text left out") << "Send" << pw << ok_ra << ok_dec << "J2000"
                                         << ""
                                         << "" << E::none << "" << no_epoch;
    QTest::newRow("epoch nan left out") << "Send" << pw << ok_ra << ok_dec << "nan."
                                        << ""
                                        << "" << E::none << "" << no_epoch;
    // One sufficient offset is enough, and the axes differ in what suffices: 0.01 passes in HA,
    // while in the next rows 0.05 in Dec is refused and -0.06 passes by its magnitude.
    QTest::newRow("offsets 0.01 and 0") << "Corr" << pw << ""
                                        << ""
                                        << ""
                                        << "0.01"
                                        << "0" << E::none << "" << corr;
    QTest::newRow("offsets 0 and 0.05") << "Corr" << pw << ""
                                        << ""
                                        << ""
                                        << "0"
                                        << "0.05" << E::bad_offsets << "" << QStringList();
    QTest::newRow("offsets 0 and -0.06") << "Corr" << pw << ""
                                         << ""
                                         << ""
                                         << "0"
                                         << "-0.06" << E::none << "" << corr;
    QTest::newRow("offsets after Clear") << "Corr" << pw << ""
                                         << ""
                                         << ""
                                         << "0.0"
                                         << "0.0" << E::bad_offsets << "" << QStringList();
    // Both fields must hold a number. An HA offset of 1 is large enough, yet the empty Dec field
    // refuses the command.
    QTest::newRow("offset field empty") << "Corr" << pw << ""
                                        << ""
                                        << ""
                                        << "1"
                                        << "" << E::bad_offsets << "" << QStringList();
    QTest::newRow("offset not a number") << "Corr" << pw << ""
                                         << ""
                                         << ""
                                         << "1x"
                                         << "1" << E::bad_offsets << "" << QStringList();
    // Infinity would pass a plain test for size, so it has to be refused for not being finite.
    QTest::newRow("offset inf") << "Corr" << pw << ""
                                << ""
                                << ""
                                << "inf"
                                << "0" << E::bad_offsets << "" << QStringList();
}

void Test_tcs_logic::form()
{
    QFETCH(QString, command);
    QFETCH(QString, password);
    QFETCH(QString, ra);
    QFETCH(QString, dec);
    QFETCH(QString, epoch);
    QFETCH(QString, off_ha);
    QFETCH(QString, off_dec);
    QFETCH(Avrel_form_error, error);
    QFETCH(QString, refused);
    QFETCH(QStringList, keys);

    Avrel_command_texts texts;
    texts.user = QStringLiteral("guest");
    texts.password = password;
    texts.ra = ra;
    texts.dec = dec;
    texts.epoch = epoch;
    texts.off_ha = off_ha;
    texts.off_dec = off_dec;
    const Avrel_command_check check = check_command(command, texts);
    QCOMPARE(check.error, error);
    QCOMPARE(check.refused_text, refused);
    QStringList actual_keys;
    for (const auto &item : check.items)
        actual_keys << item.first;
    QCOMPARE(actual_keys, keys);
    // A refused form yields no items, and last() must not be called on an empty list, hence the
    // guard. For an accepted form the last item has to carry the command name as its value.
    if (!keys.isEmpty())
        QCOMPARE(check.items.last().second, command);
}

// Supplies main with an application object. The .moc include that follows is needed because the
// Q_OBJECT class is defined in a .cpp file: without it the meta-object code would not be built in
// and linking would fail.
QTEST_MAIN(Test_tcs_logic)
#include "test_tcs_logic.moc"
