// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_faults.h"
#include "sim_users.h"
#include "tcs_replies.h"
#include "telescope_model.h"

#include "tcs/command_reply.h"
#include "tcs/state_reply.h"
#include "tcs/users_reply.h"

#include <QtTest>

// Feeds reply bodies built by the simulator's functions straight into the client's readers, with
// no network between them. A body may first be damaged by apply_body_fault(), to show which damage
// the readers tolerate. Expected values come from the telescope state or user list that the body
// was made from, besides a few fixed texts and counts. The user list must be loaded before any
// other test runs, and the tests only read it afterwards. The metatype declaration lets a body
// fault be a data column.
Q_DECLARE_METATYPE(Avrel_sim_body_fault)

// The client's readers against every reply form the simulator produces:
// its bodies are built by the simulator's own functions, so a change of
// wire format on either side shows here.
class Test_tcs_sim_forms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void state_forms_data();
    void state_forms();
    void refused_state();
    void users_forms_data();
    void users_forms();
    void command_forms_data();
    void command_forms();

private:
    Avrel_sim_users users;
    QByteArray credentials(const QByteArray &name) const;
};

void Test_tcs_sim_forms::initTestCase()
{
    QString error;
    // The build must define AVREL_SOURCE_DIR as a string literal, since it is joined to the path
    // at compile time.
    QVERIFY2(read_sim_users(QStringLiteral(AVREL_SOURCE_DIR "/sim/data/users.txt"), &users, &error), qPrintable(error));
    // With an empty list users_forms() would compare zero entries with zero users and pass without
    // checking anything.
    QVERIFY(!users.isEmpty());
}

// Gives the first two items of a query, without a leading separator; further items are appended
// with their own "&". The bytes go in as they are, with no percent-encoding.
QByteArray Test_tcs_sim_forms::credentials(const QByteArray &name) const
{
    for (const Avrel_sim_user &user : users) {
        if (user.name == name)
            return "User=" + user.name + "&Pass=" + user.password;
    }
    // A name that is not in the list still gets a well-formed query, which serves the refused
    // case.
    return "User=" + name + "&Pass=none";
}

// The keys column counts distinct keys, not lines. A missing newline, an over-long line or NUL
// bytes must cost none of the 20, whereas garbage and an empty body must give none at all.
void Test_tcs_sim_forms::state_forms_data()
{
    QTest::addColumn<Avrel_sim_body_fault>("fault");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("keys");

    using F = Avrel_sim_body_fault;
    QTest::newRow("plain") << F::none << true << 20;
    QTest::newRow("no final newline") << F::no_final_newline << true << 20;
    QTest::newRow("over-long line") << F::overlong_line << true << 20;
    QTest::newRow("NUL bytes") << F::nul_bytes << true << 20;
    QTest::newRow("garbage") << F::garbage << false << 0;
    QTest::newRow("empty") << F::empty << false << 0;
}

void Test_tcs_sim_forms::state_forms()
{
    QFETCH(Avrel_sim_body_fault, fault);
    QFETCH(bool, valid);
    QFETCH(int, keys);

    Avrel_telescope_model model(1.8e9);
    model.slew(make_sim_target(QStringLiteral("M 31"), 0.712, 41.27, 2000.0));
    model.advance_to(1.8e9 + 5.0);
    // One snapshot serves both the body and the expected values, so the two sides cannot differ by
    // a movement of the model.
    const Avrel_telescope_state telescope = model.state();
    const QByteArray body = apply_body_fault(sim_state_reply(telescope, users, credentials("observer")), fault);
    const Avrel_state_reply reply = read_state_reply(body);

    QCOMPARE(reply.valid(), valid);
    QSet<int> seen;
    // A set, so that a key occurring twice counts once; the cast to int gives it a type it can
    // hash.
    for (const Avrel_state_entry &entry : reply.entries)
        seen.insert(static_cast<int>(entry.key));
    QCOMPARE(seen.size(), keys);
    if (!valid) {
        // An empty body has no text to show, so this one has to come from the reader itself. For
        // garbage only the refusal is checked.
        if (fault == Avrel_sim_body_fault::empty)
            QCOMPARE(reply.error_text, QStringLiteral("State=Err"));
        return;
    }
    QCOMPARE(reply.last(Avrel_state_key::user).value, QStringLiteral("observer"));
    // The level is that of the observer in users.txt, so a change there has to be matched here.
    QCOMPARE(reply.last(Avrel_state_key::level).integer, 3);
    QCOMPARE(reply.last(Avrel_state_key::obj_name).value, QStringLiteral("M 31"));
    QCOMPARE(reply.last(Avrel_state_key::tel_mode).value, QString::fromLatin1(telescope.mode_text()));
    QCOMPARE(reply.last(Avrel_state_key::tcs_mode).value, QStringLiteral("Simulation"));
    // Leaves room for the rounding of the printed values: 1e-4 is 0.36 seconds of time for RA in
    // hours and 0.36 arcseconds for the zenith distance in degrees.
    const double tolerance = 1e-4;
    const double ra = reply.last(Avrel_state_key::ra).number;
    QVERIFY2(
        qAbs(ra - telescope.ra_hours) < tolerance,
        qPrintable(
            QStringLiteral("RA %1 h, expected %2 h (tolerance %3)").arg(ra).arg(telescope.ra_hours).arg(tolerance)));
    const double z = reply.last(Avrel_state_key::zenith).number;
    QVERIFY2(qAbs(z - telescope.zenith_deg) < tolerance,
             qPrintable(QStringLiteral("Z %1 deg, expected %2 deg (tolerance %3)")
                            .arg(z)
                            .arg(telescope.zenith_deg)
                            .arg(tolerance)));
    // Compared in seconds: the model's hours are multiplied by 3600, so 1.5 h would be 5400 s. The
    // 0.01 s allowed is much tighter than the RA check.
    const double stime = stime_seconds(reply.last(Avrel_state_key::stime).number);
    QVERIFY2(
        qAbs(stime - telescope.lst_hours * 3600.0) < 0.01,
        qPrintable(
            QStringLiteral("Stime %1 s, expected %2 s (tolerance 0.01)").arg(stime).arg(telescope.lst_hours * 3600.0)));
}

void Test_tcs_sim_forms::refused_state()
{
    const Avrel_telescope_model model(1.8e9);
    // The name exists and only the password is wrong. The reply must then carry no user, so a
    // client cannot take it for a successful login.
    const Avrel_state_reply reply = read_state_reply(sim_state_reply(model.state(), users, "User=observer&Pass=wrong"));
    QVERIFY(!reply.valid());
    QVERIFY(!reply.has(Avrel_state_key::user));
    QVERIFY2(reply.error_text.startsWith(QStringLiteral("Permission denied ")), qPrintable(reply.error_text));
    // The text is for people to read, so no raw key=value line may get into it.
    QVERIFY(!reply.error_text.contains(QLatin1Char('=')));

    // No credentials at all: answered for the guest.
    const Avrel_state_reply anonymous = read_state_reply(sim_state_reply(model.state(), users, QByteArray()));
    QVERIFY(anonymous.valid());
    QCOMPARE(anonymous.last(Avrel_state_key::user).value, QStringLiteral("guest"));
}

// Only damage that must leave every user readable is listed here.
void Test_tcs_sim_forms::users_forms_data()
{
    QTest::addColumn<Avrel_sim_body_fault>("fault");
    QTest::newRow("plain") << Avrel_sim_body_fault::none;
    QTest::newRow("no final newline") << Avrel_sim_body_fault::no_final_newline;
    QTest::newRow("NUL bytes") << Avrel_sim_body_fault::nul_bytes;
}

void Test_tcs_sim_forms::users_forms()
{
    QFETCH(Avrel_sim_body_fault, fault);
    const QList<Avrel_user_entry> entries = read_users_reply(apply_body_fault(sim_users_reply(users), fault));
    // A failed comparison leaves the function, so the loop below never indexes past the shorter
    // list.
    QCOMPARE(entries.size(), users.size());
    for (int i = 0; i < users.size(); ++i) {
        QCOMPARE(entries.at(i).name, QString::fromUtf8(users.at(i).name));
        // Names must survive each kind of damage; descriptions are compared only for the undamaged
        // body. The expected side is simplified because the reader collapses runs of blanks.
        if (fault == Avrel_sim_body_fault::none)
            QCOMPARE(entries.at(i).description, QString::fromUtf8(users.at(i).description).simplified());
    }
}

// The lines column is the number of lines the reader must find, and accepted is the verdict it
// must reach.
void Test_tcs_sim_forms::command_forms_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("accepted");

    // Begins with "&" because it is appended directly to the credentials.
    const QByteArray target = "&RA=01:00:00&Dec=+30:00:00&Epoch=2000.0&Name=Target&Mess=from%20Avrel_Obj_List";
    QTest::newRow("stop") << QByteArray("observer") << QByteArray("&Cmd=Stop") << 2 << true;
    QTest::newRow("send") << QByteArray("student") << QByteArray(target + "&Cmd=Send") << 2 << true;
    QTest::newRow("slew") << QByteArray("observer") << QByteArray(target + "&Cmd=Slew") << 3 << true;
    QTest::newRow("corr while slewing") << QByteArray("operator") << QByteArray("&offHA=1&offDec=2&Cmd=Corr") << 4
                                        << true;
    // The same student may send this target but not slew to it, so this refusal comes from the
    // level and not from the password.
    QTest::newRow("level too low") << QByteArray("student") << QByteArray(target + "&Cmd=Slew") << 2 << false;
    // "nobody" is expected to be missing from the user list, so credentials() gives it the
    // password "none".
    QTest::newRow("wrong password") << QByteArray("nobody") << QByteArray("&Cmd=Stop") << 2 << false;
}

void Test_tcs_sim_forms::command_forms()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, items);
    QFETCH(int, lines);
    QFETCH(bool, accepted);

    // Every row gets a model of its own, because a command may change it. The slew is begun and
    // moved on by 1 so that the command meets a telescope already at work, as the Corr row needs.
    Avrel_telescope_model model(1.8e9);
    model.slew(make_sim_target(QStringLiteral("Park"), 3.0, 10.0, 2000.0));
    model.advance_to(1.8e9 + 1.0);
    // Built once, outside the loop: a second call would act on a model that the first had already
    // changed.
    const QByteArray body = sim_command_reply(&model, users, credentials(user) + items);
    // The verdict stands near the end of the body, so a missing final newline must not lose it.
    for (const Avrel_sim_body_fault fault : {Avrel_sim_body_fault::none, Avrel_sim_body_fault::no_final_newline}) {
        const Avrel_command_reply reply = read_command_reply(apply_body_fault(body, fault));
        QCOMPARE(reply.lines.size(), lines);
        // first() needs a line to be there; the count checked just above, at least 2 in each row,
        // guarantees one.
        QVERIFY2(!reply.lines.first().startsWith(QLatin1String("State")), qPrintable(reply.lines.first()));
        // The verdict is the last State line after the first.
        QVERIFY(reply.verdict.has_value());
        QCOMPARE(*reply.verdict, accepted);
    }
}

QTEST_GUILESS_MAIN(Test_tcs_sim_forms)
#include "test_tcs_sim_forms.moc"
