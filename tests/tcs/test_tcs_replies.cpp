// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs/command_reply.h"
#include "tcs/state_reply.h"
#include "tcs/users_reply.h"

#include <QtTest>

#include <cmath>

// Feeds raw reply bytes to the readers for state, command and user-list replies and compares the
// plain values that come out. The state reader turns key lines into entries of key, text, number
// and integer, and settles validity and an error text for the body as a whole. stime_seconds is
// tested beside it, since it folds an hour value into one day. The bodies are built in memory, so
// neither a server nor a window is needed and the slots do not depend on each other. In all three
// kinds of reply a NUL byte cuts off the rest of its line.
Q_DECLARE_METATYPE(Avrel_state_key)

// Reply readers: bytes in, plain values out.
class Test_tcs_replies : public QObject
{
    Q_OBJECT

private slots:
    void state_keys_data();
    void state_keys();
    void state_error_text_data();
    void state_error_text();
    void state_validity_data();
    void state_validity();
    void state_bad_numbers_data();
    void state_bad_numbers();
    void stime_data();
    void stime();
    // This slot has no _data partner, so it runs once with fixed input.
    void huge_lines();
    void command_lines_data();
    void command_lines();
    void command_verdict_data();
    void command_verdict();
    void users_data();
    void users();
};

void Test_tcs_replies::state_keys_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<Avrel_state_key>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("number");

    using K = Avrel_state_key;
    // The number column is the value read as a number, and 0.0 where the value is not one, as for
    // a user name.
    QTest::newRow("User") << QByteArray("User=guest") << true << K::user << QStringLiteral("guest") << 0.0;
    QTest::newRow("Level") << QByteArray("Level=3") << true << K::level << QStringLiteral("3") << 3.0;
    QTest::newRow("Stime") << QByteArray("Stime=12.5") << true << K::stime << QStringLiteral("12.5") << 12.5;
    QTest::newRow("RA 5.5 hours") << QByteArray("RA=5.5") << true << K::ra << QStringLiteral("5.5") << 5.5;
    QTest::newRow("Dec") << QByteArray("Dec=-12.25") << true << K::dec << QStringLiteral("-12.25") << -12.25;
    // The value starts after the first equals sign, so the second one stays in it. 1=2 as a whole
    // is no number, and the result is 0, not the leading 1.
    QTest::newRow("Dec with a second equals sign reads 0")
        << QByteArray("Dec=1=2") << true << K::dec << QStringLiteral("1=2") << 0.0;
    // The match is tied to the beginning of the line. HA=1.5 contains A=1.5 but must not be taken
    // for the azimuth, and the same holds for VHA and HA below.
    QTest::newRow("HA before A") << QByteArray("HA=1.5") << true << K::ha << QStringLiteral("1.5") << 1.5;
    QTest::newRow("A") << QByteArray("A=10") << true << K::azimuth << QStringLiteral("10") << 10.0;
    QTest::newRow("Z") << QByteArray("Z=45") << true << K::zenith << QStringLiteral("45") << 45.0;
    QTest::newRow("VHA") << QByteArray("VHA=15.04") << true << K::vha << QStringLiteral("15.04") << 15.04;
    QTest::newRow("VDec") << QByteArray("VDec=-3") << true << K::vdec << QStringLiteral("-3") << -3.0;
    QTest::newRow("offHA") << QByteArray("offHA=0.25") << true << K::off_ha << QStringLiteral("0.25") << 0.25;
    QTest::newRow("offDec") << QByteArray("offDec=-1.5") << true << K::off_dec << QStringLiteral("-1.5") << -1.5;
    // Two leading blanks are enough to lose the line, because a key must stand at its very
    // beginning. In rows with matched false the key, value and number are fillers: state_keys
    // returns before it compares them.
    QTest::newRow("ObjName trimmed") << QByteArray("  ObjName= M 31  ") << false << K::obj_name << QString() << 0.0;
    // The trailing blanks and the carriage return are cut, while the blank inside the name stays.
    // The zenith row further down keeps its trailing blank, so this cut does not apply to all
    // keys.
    QTest::newRow("ObjName trailing blanks cut")
        << QByteArray("ObjName=M 31  \r") << true << K::obj_name << QStringLiteral("M 31") << 0.0;
    // Case keeps ra2000 apart from RA. The value is text with colons, so the number stays 0.0.
    QTest::newRow("ra2000 after RA=") << QByteArray("ra2000=00:42:44.3") << true << K::ra2000
                                      << QStringLiteral("00:42:44.3") << 0.0;
    QTest::newRow("dec2000") << QByteArray("dec2000=+41:16:09") << true << K::dec2000 << QStringLiteral("+41:16:09")
                             << 0.0;
    QTest::newRow("PA") << QByteArray("PA=-33.5") << true << K::pa << QStringLiteral("-33.5") << -33.5;
    // PA is matched without its equals sign, so PArking counts as a PA line. There is then no
    // value, which gives an empty text and the number 0. RA is stricter: RAx=1 below is no key
    // line.
    QTest::newRow("PA catches PArk") << QByteArray("PArking") << true << K::pa << QString() << 0.0;
    QTest::newRow("TCSmode trimmed") << QByteArray("TCSmode=Simulation \t") << true << K::tcs_mode
                                     << QStringLiteral("Simulation") << 0.0;
    QTest::newRow("TelFlip") << QByteArray("TelFlip=Yes") << true << K::tel_flip << QStringLiteral("Yes") << 0.0;
    // The blank after the equals sign survives. This matters to users of the value, since
    // tel_mode_kind does not recognise a mode behind a leading blank.
    QTest::newRow("TelMode blank after equals kept")
        << QByteArray("TelMode= Slewing") << true << K::tel_mode << QStringLiteral(" Slewing") << 0.0;
    QTest::newRow("State") << QByteArray("State=Ok") << true << K::state << QStringLiteral("Ok") << 0.0;
    QTest::newRow("Statement is a State line") << QByteArray("Statement") << true << K::state << QString() << 0.0;
    QTest::newRow("Username is a User line")
        << QByteArray("Username=x") << true << K::user << QStringLiteral("x") << 0.0;
    QTest::newRow("lower case is no key") << QByteArray("state=Ok") << false << K::user << QString() << 0.0;
    QTest::newRow("RA without equals is no key") << QByteArray("RAx=1") << false << K::user << QString() << 0.0;
    // The explicit length 8 is needed: without it QByteArray would stop at the NUL and the bytes
    // after it would not reach the reader. What is left of the line is Lev, which matches no key.
    QTest::newRow("NUL cuts the key") << QByteArray("Lev\0el=3", 8) << false << K::user << QString() << 0.0;
    QTest::newRow("NUL cuts the value") << QByteArray("Level=3\0"
                                                      "9",
                                                      9)
                                        << true << K::level << QStringLiteral("3") << 3.0;
    QTest::newRow("number with blanks") << QByteArray("Z= 45.5 ") << true << K::zenith << QStringLiteral(" 45.5 ")
                                        << 45.5;
    // The whole value has to be a number with a decimal point. 45,5 gives 0, not 45 and not 45.5.
    QTest::newRow("comma is no decimal point")
        << QByteArray("Z=45,5") << true << K::zenith << QStringLiteral("45,5") << 0.0;
}

void Test_tcs_replies::state_keys()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, matched);
    QFETCH(Avrel_state_key, key);
    QFETCH(QString, value);
    QFETCH(double, number);

    const Avrel_state_reply reply = read_state_reply(line + '\n');
    QCOMPARE(reply.entries.size(), matched ? 1 : 0);
    // Has to return here, because first() must not be called on an empty list.
    if (!matched)
        return;
    const Avrel_state_entry entry = reply.entries.first();
    QCOMPARE(entry.key, key);
    QCOMPARE(entry.value, value);
    // A NaN fails this check as well, since a comparison with NaN is false.
    QVERIFY2(std::fabs(entry.number - number) < 1e-12,
             qPrintable(QStringLiteral("number %1, expected %2 (tolerance 1e-12)").arg(entry.number).arg(number)));
}

void Test_tcs_replies::state_error_text_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error_text");

    // An empty body has no line to quote, so a fixed text takes its place. It keeps its equals
    // sign, unlike the quoted lines below.
    QTest::newRow("empty body") << QByteArray() << QStringLiteral("State=Err");
    // By default the text is the first line with its equals signs turned into blanks. It is filled
    // for a good reply too, as the next row shows, so a non-empty text does not by itself mean
    // failure; valid() tells that.
    QTest::newRow("first line, equals signs blanked")
        << QByteArray("User=guest\nLevel=1\n") << QStringLiteral("User guest");
    QTest::newRow("State=Ok first") << QByteArray("State=Ok\n") << QStringLiteral("State Ok");
    // A line that begins with Permiss takes precedence over the first line, and a later one over
    // an earlier one. Both equals signs in Permiss=again=x become blanks.
    QTest::newRow("last Permiss line wins")
        << QByteArray("Hello=1\nPermission=denied\nLevel=0\nPermiss=again=x\n") << QStringLiteral("Permiss again x");
    // The first line counts even when it is blank: the reader does not go on to User=x.
    QTest::newRow("blank first line") << QByteArray("\nUser=x\n") << QString();
    QTest::newRow("NUL in the first line") << QByteArray("Err\0or=1\n", 9) << QStringLiteral("Err");
}

void Test_tcs_replies::state_error_text()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error_text);
    QCOMPARE(read_state_reply(body).error_text, error_text);
}

void Test_tcs_replies::state_validity_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("entries");

    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("State=Ok") << QByteArray("User=guest\nState=Ok\n") << true << 2;
    QTest::newRow("no final newline") << QByteArray("User=guest\nState=Ok") << true << 2;
    QTest::newRow("State=Ok trimmed") << QByteArray("State=Ok \r\n") << true << 1;
    // A later State line overrules an earlier one, in both directions as this row and the next
    // show. Both lines still become entries, hence the count of 2.
    QTest::newRow("last State line decides") << QByteArray("State=Ok\nState=Err\n") << false << 2;
    QTest::newRow("Ok after Err") << QByteArray("State=Err\nState=Ok\n") << true << 2;
    // Without a State line the reply is invalid, however well its other lines were read.
    QTest::newRow("no State line") << QByteArray("User=guest\nLevel=2\n") << false << 2;
    QTest::newRow("State=ok is not Ok") << QByteArray("State=ok\n") << false << 1;
    QTest::newRow("garbage") << QByteArray("\x01\xff\xfe<html>\n\n\n=====\n") << false << 0;
    // A flood of key lines: only the first ones are entries, but the last
    // State line decides wherever it stands.
    QTest::newRow("State=Err past the limit")
        << (QByteArray("State=Ok\n") + QByteArray("Level=1\n").repeated(200000) + "State=Err\n") << false
        << state_reply_entry_limit;
    // The Level lines fill the list to its limit, so State=Ok gets no entry and still makes the
    // reply valid. Validity therefore has to be tracked apart from the entries and cannot be
    // worked out from them afterwards.
    QTest::newRow("State=Ok as the 1001st key line")
        << (QByteArray("Level=1\n").repeated(state_reply_entry_limit) + "State=Ok\n") << true
        << state_reply_entry_limit;
    // The reverse case: State=Ok comes first and twice the limit of other key lines follow. The
    // list stops at the limit and the verdict stands.
    QTest::newRow("State=Ok within the limit, other keys after it")
        << ("State=Ok\n" + QByteArray("A=1\n").repeated(2 * state_reply_entry_limit)) << true
        << state_reply_entry_limit;
}

void Test_tcs_replies::state_validity()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(int, entries);
    const Avrel_state_reply reply = read_state_reply(body);
    QCOMPARE(reply.valid(), valid);
    QCOMPARE(reply.entries.size(), entries);
}

void Test_tcs_replies::state_bad_numbers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("integer");

    // A value that is no finite number becomes 0, but the line still yields its entry. Code that
    // reads number from an entry is thus spared nan and inf.
    QTest::newRow("nan") << QByteArray("Z=nan") << 0.0 << 0;
    QTest::newRow("inf") << QByteArray("Z=inf") << 0.0 << 0;
    QTest::newRow("-inf") << QByteArray("Z=-inf") << 0.0 << 0;
    QTest::newRow("overflow") << QByteArray("Z=1e400") << 0.0 << 0;
    QTest::newRow("level nan") << QByteArray("Level=nan") << 0.0 << 0;
    QTest::newRow("level 1e300") << QByteArray("Level=1e300") << 0.0 << 0;
    QTest::newRow("huge value") << QByteArray("Stime=1e300") << 0.0 << 0;
    // 9007199254740992 is 2 to the power of 53. From this magnitude on a double can no longer tell
    // neighbouring whole numbers apart, and the value is dropped to 0. One less, in the next row,
    // is kept.
    QTest::newRow("beyond whole-number doubles") << QByteArray("RA=-9007199254740992") << 0.0 << 0;
    QTest::newRow("largest kept") << QByteArray("RA=9007199254740991") << 9007199254740991.0 << 0;
    // number and integer are judged apart: 99999999999 fits a double but not an int, so number
    // keeps it and integer is 0.
    QTest::newRow("level beyond int") << QByteArray("Level=99999999999") << 99999999999.0 << 0;
    // A level with a fraction is neither rounded nor truncated: integer becomes 0, not 3 or 4.
    QTest::newRow("level 3.5") << QByteArray("Level=3.5") << 3.5 << 0;
    QTest::newRow("level with blanks") << QByteArray("Level= 7 ") << 7.0 << 7;
    QTest::newRow("level hex is no number") << QByteArray("Level=0x3") << 0.0 << 0;
}

void Test_tcs_replies::state_bad_numbers()
{
    QFETCH(QByteArray, line);
    QFETCH(double, number);
    QFETCH(int, integer);
    // The line goes in without a newline, unlike in state_keys, so a last line that is not ended
    // must be read too.
    const Avrel_state_reply reply = read_state_reply(line);
    QCOMPARE(reply.entries.size(), 1);
    // QCOMPARE compares doubles with a relative tolerance, so where 0.0 is expected nothing but an
    // exact zero passes.
    QCOMPARE(reply.entries.first().number, number);
    QCOMPARE(reply.entries.first().integer, integer);
}

void Test_tcs_replies::stime_data()
{
    QTest::addColumn<double>("hours");
    QTest::addColumn<double>("seconds");

    QTest::newRow("within a day") << 12.5 << 45000.0;
    QTest::newRow("zero") << 0.0 << 0.0;
    // Whole days fall away first: 25.25 - 24 = 1.25 hours, and 1.25 * 3600 = 4500. At 48 nothing
    // remains, which gives 0 and not 86400.
    QTest::newRow("beyond 24") << 25.25 << 4500.0;
    QTest::newRow("48 exactly") << 48.0 << 0.0;
    // Negative hours count back from the end of the day: -1.5 + 24 = 22.5, and 22.5 * 3600 =
    // 81000. A plain remainder would keep the sign and give -5400.
    QTest::newRow("negative, into the day") << -1.5 << 81000.0;
    QTest::newRow("half an hour before 0 h") << -0.5 << 84600.0;
    QTest::newRow("a whole day back") << -24.0 << 0.0;
    // In a double, -1e-17 + 24 rounds to exactly 24, which would come out as 86400, just outside
    // the day. The expected 0 guards that upper end.
    QTest::newRow("just below 0") << -1e-17 << 0.0;
    QTest::newRow("nan") << std::nan("") << 0.0;
}

void Test_tcs_replies::stime()
{
    QFETCH(double, hours);
    QFETCH(double, seconds);
    const double actual = stime_seconds(hours);
    QVERIFY2(std::fabs(actual - seconds) < 1e-6,
             qPrintable(QStringLiteral("%1 s, expected %2 s (tolerance 1e-6)").arg(actual).arg(seconds)));
}

// Values far beyond any integer stay finite and within one day, and go
// nowhere near an integer conversion.
void Test_tcs_replies::huge_lines()
{
    // The exact result for 1e300 is of no interest, so just the range is checked: 0 is allowed and
    // 86400 is not.
    const double huge = stime_seconds(1e300);
    QVERIFY2(std::isfinite(huge) && huge >= 0.0 && huge < 86400.0, qPrintable(QString::number(huge)));

    // A 1 MB line is one line: it feeds its key, the lines around it stay.
    const QByteArray long_value(1 << 20, '7');
    // The 1048576 digits stand between two ordinary lines. Three entries and a valid reply show
    // that the long line was not split and did not swallow State=Ok, and the size check shows that
    // its value was kept whole.
    const QByteArray body = "User=guest\nObjName=" + long_value + "\nState=Ok\n";
    const Avrel_state_reply reply = read_state_reply(body);
    QCOMPARE(reply.entries.size(), 3);
    QCOMPARE(reply.last(Avrel_state_key::obj_name).value.size(), long_value.size());
    QVERIFY(reply.valid());
}

void Test_tcs_replies::command_lines_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("one line, newline kept")
        << QByteArray("Command accepted\n") << QStringList{QStringLiteral("Command accepted\n")};
    QTest::newRow("two lines") << QByteArray("Slewing\nState=Ok\n")
                               << QStringList{QStringLiteral("Slewing\n"), QStringLiteral("State=Ok\n")};
    QTest::newRow("three lines, last without newline")
        << QByteArray("Sent\nObject stored\nState=Ok")
        << QStringList{QStringLiteral("Sent\n"), QStringLiteral("Object stored\n"), QStringLiteral("State=Ok")};
    // The NUL drops the rest of its line together with the newline, so the first text is a bare
    // Ok. Reading resumes after that newline, and State=Ok is still found.
    QTest::newRow("NUL cuts the line and its newline")
        << QByteArray("Ok\0junk\nState=Ok\n", 17) << QStringList{QStringLiteral("Ok"), QStringLiteral("State=Ok\n")};
    // A newline ends a line and does not open another: this body gives two lines, not three, and
    // the blank one is kept.
    QTest::newRow("empty second line") << QByteArray("Ok\n\n")
                                       << QStringList{QStringLiteral("Ok\n"), QStringLiteral("\n")};
}

void Test_tcs_replies::command_lines()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, lines);
    const Avrel_command_reply reply = read_command_reply(body);
    QCOMPARE(QStringList(reply.lines), lines);
    QCOMPARE(reply.empty(), lines.isEmpty());
}

void Test_tcs_replies::command_verdict_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("state_line");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("Ok") << QByteArray("State=Ok\n") << true << true;
    QTest::newRow("Ok with blanks") << QByteArray("State=Ok  \r\n") << true << true;
    QTest::newRow("Err") << QByteArray("State=Err\n") << true << false;
    // Blanks are cut at the end of the value but not at its start, so a blank before Ok makes it a
    // refusal.
    QTest::newRow("blank after equals") << QByteArray("State= Ok\n") << true << false;
    // Beginning with State is enough to give a verdict. Without an equals sign there is no value
    // that could be Ok, so the verdict is false.
    QTest::newRow("no equals") << QByteArray("StateOk\n") << true << false;
    QTest::newRow("NUL cuts the value") << QByteArray("State=Ok\0no\n", 12) << true << true;
    QTest::newRow("indented is no State line") << QByteArray(" State=Ok\n") << false << false;
    QTest::newRow("other line") << QByteArray("Slewing started\n") << false << false;
}

void Test_tcs_replies::command_verdict()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, state_line);
    QFETCH(bool, accepted);
    // There are three outcomes: no State line, State with Ok, and State with something else.
    // value_or(false) folds the first and the last together, so has_value is compared separately.
    const std::optional<bool> verdict = state_line_verdict(line);
    QCOMPARE(verdict.has_value(), state_line);
    QCOMPARE(verdict.value_or(false), accepted);
}

void Test_tcs_replies::users_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("box_texts");

    // The first word is the name, and the rest goes into the parentheses with its double blank
    // made single. The empty line is not skipped: it yields an entry with an empty name, whose box
    // text is a blank followed by empty parentheses.
    QTest::newRow("three words, one word, empty line")
        << QByteArray("observer Main  observer\nguest\n\nguest2 Second guest\n")
        << QStringList{QStringLiteral("observer"), QStringLiteral("guest"), QString(), QStringLiteral("guest2")}
        << QStringList{QStringLiteral("observer (Main observer)"), QStringLiteral("guest ()"), QStringLiteral(" ()"),
                       QStringLiteral("guest2 (Second guest)")};
    QTest::newRow("blanks and tabs simplified")
        << QByteArray("  \tivanov\t  Ivan \t Ivanov \r\n") << QStringList{QStringLiteral("ivanov")}
        << QStringList{QStringLiteral("ivanov (Ivan Ivanov)")};
    QTest::newRow("no final newline") << QByteArray("a\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                      << QStringList{QStringLiteral("a ()"), QStringLiteral("b ()")};
    QTest::newRow("empty body") << QByteArray() << QStringList() << QStringList();
    QTest::newRow("NUL cuts the line") << QByteArray("petrov P\0hidden\n", 16) << QStringList{QStringLiteral("petrov")}
                                       << QStringList{QStringLiteral("petrov (P)")};
    // The bytes are decoded as UTF-8. Read as Latin-1, each Cyrillic letter would turn into two
    // characters.
    QTest::newRow("UTF-8 description") << QByteArray("sidorov Сидоров С.\n") << QStringList{QStringLiteral("sidorov")}
                                       << QStringList{QStringLiteral("sidorov (Сидоров С.)")};
}

void Test_tcs_replies::users()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, names);
    QFETCH(QStringList, box_texts);
    const QList<Avrel_user_entry> entries = read_users_reply(body);
    QStringList actual_names;
    QStringList actual_texts;
    for (const Avrel_user_entry &entry : entries) {
        actual_names << entry.name;
        actual_texts << entry.box_text();
        // Checks the way back: the text guest2 (Second guest) must give guest2 again. Entries from
        // empty lines are left out because they have no name to recover.
        if (!entry.name.isEmpty())
            QCOMPARE(user_from_box_text(entry.box_text()), entry.name);
    }
    QCOMPARE(actual_names, names);
    QCOMPARE(actual_texts, box_texts);
}

// A QCoreApplication is enough here, since the readers deal in bytes and text and need no display.
QTEST_GUILESS_MAIN(Test_tcs_replies)
#include "test_tcs_replies.moc"
