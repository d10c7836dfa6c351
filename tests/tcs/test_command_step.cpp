// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs/command_reply.h"
#include "tcs/error_text.h"

#include <QtTest>

#include <optional>

using Optional_text = std::optional<QString>;
using Optional_verdict = std::optional<bool>;
// QTest stores table cells as meta types, so both optional types must be declared before addColumn
// and QFETCH can use them.
Q_DECLARE_METATYPE(Optional_text)
Q_DECLARE_METATYPE(Optional_verdict)

// The TCS's answer to a command applied to the main window: every field of
// the step for each case, so that a field changed by mistake fails too.
class Test_command_step : public QObject
{
    Q_OBJECT

private slots:
    void step_data();
    void step();
};

namespace {

// Only the source of the password to mask, s3cret; no request is made to this host.
const QUrl command_url(QStringLiteral("http://tcs.example:8642/tcs/atcs_send.cgi?User=obs&Pass=s3cret&Cmd=Slew"));

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Cells are streamed in the order of the addColumn calls, and step() fetches them by the same
// names and types. A new column therefore needs a cell in every row and a QFETCH.
void Test_command_step::step_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Optional_text>("status_text");
    QTest::addColumn<Optional_text>("pending_message");
    QTest::addColumn<QStringList>("out_lines");
    QTest::addColumn<Optional_verdict>("state_ok");
    QTest::addColumn<Optional_text>("err_line");

    // An optional without a value is not the same as one holding an empty string. The first stands
    // for a field the answer does not touch, the second for a text that is set to empty, and the
    // comparison in step() tells them apart.
    const Optional_text none;
    const Optional_verdict no_verdict;
    QTest::newRow("empty answer changes nothing")
        << QByteArray() << none << none << QStringList() << no_verdict << none;
    // Here pending_message holds an empty string, unlike in the row above: any line at all
    // replaces the earlier message, even if there is no second line to show.
    QTest::newRow("one line: no message, no verdict")
        << QByteArray("Command accepted\n") << Optional_text(text("Command accepted\n")) << Optional_text(QString())
        << QStringList{text("Command accepted\n")} << no_verdict << none;
    QTest::newRow("second line is the message")
        << QByteArray("Sent\nObject stored\n") << Optional_text(text("Sent\n"))
        << Optional_text(text("Object stored\n")) << QStringList{text("Sent\n"), text("Object stored\n")} << no_verdict
        << none;
    // The State line gives the verdict and is kept out of the message, yet it still appears among
    // the output lines.
    QTest::newRow("State=Ok second: verdict, no message")
        << QByteArray("Slewing\nState=Ok\n") << Optional_text(text("Slewing\n")) << Optional_text(QString())
        << QStringList{text("Slewing\n"), text("State=Ok\n")} << Optional_verdict(true) << none;
    QTest::newRow("State=Err second") << QByteArray("Refused\nState=Err\n") << Optional_text(text("Refused\n"))
                                      << Optional_text(QString()) << QStringList{text("Refused\n"), text("State=Err\n")}
                                      << Optional_verdict(false) << none;
    // Err comes first and Ok last, so the verdict is true. The last line has no line end; it must
    // still be read, and it is passed on without one being added.
    QTest::newRow("the last State line decides")
        << QByteArray("Sent\nMessage\nState=Err\nState=Ok") << Optional_text(text("Sent\n"))
        << Optional_text(text("Message\n"))
        << QStringList{text("Sent\n"), text("Message\n"), text("State=Err\n"), text("State=Ok")}
        << Optional_verdict(true) << none;
    // The first line is the status text whatever it says, so the verdict stays unset.
    QTest::newRow("a first line is never the verdict")
        << QByteArray("State=Ok\n") << Optional_text(text("State=Ok\n")) << Optional_text(QString())
        << QStringList{text("State=Ok\n")} << no_verdict << none;
    // The password must be gone from all three places that carry the text: the status, the message
    // and the output lines.
    QTest::newRow("the password is masked in every line")
        << QByteArray("Bad password s3cret\ns3cret again\n") << Optional_text(text("Bad password ***\n"))
        << Optional_text(text("*** again\n")) << QStringList{text("Bad password ***\n"), text("*** again\n")}
        << no_verdict << none;

    // Past the console's lines only the verdict and the count are kept.
    QByteArray flood = "Slew accepted\nState=Ok\n";
    QStringList flood_lines{text("Slew accepted\n"), text("State=Ok\n")};
    for (int i = 2; i < command_line_limit; ++i) {
        flood += "line " + QByteArray::number(i) + '\n';
        flood_lines << QStringLiteral("line %1\n").arg(i);
    }
    // Two lines go past the limit, so the count is 2. The last of them overrides the State=Ok of
    // line two, and a value such as Refused counts as false just as Err does.
    QTest::newRow("a State line left out still decides")
        << (flood + "more\nState=Refused\n") << Optional_text(text("Slew accepted\n")) << Optional_text(QString())
        << flood_lines << Optional_verdict(false)
        << Optional_text(text("Avrel command reply: 2 more lines not written"));
    // With no State line among those left out, the State=Ok of line two stands. The wording keeps
    // "lines" for a count of one.
    QTest::newRow("left out without a State line")
        << (flood + "more\n") << Optional_text(text("Slew accepted\n")) << Optional_text(QString()) << flood_lines
        << Optional_verdict(true) << Optional_text(text("Avrel command reply: 1 more lines not written"));
}

void Test_command_step::step()
{
    QFETCH(QByteArray, body);
    QFETCH(Optional_text, status_text);
    QFETCH(Optional_text, pending_message);
    QFETCH(QStringList, out_lines);
    QFETCH(Optional_verdict, state_ok);
    QFETCH(Optional_text, err_line);

    // The reader gets the raw body and no mask; masking happens when the step is built from the
    // reply.
    const Avrel_command_step step = command_step(read_command_reply(body), Avrel_text_mask(command_url));
    QCOMPARE(step.status_text, status_text);
    QCOMPARE(step.pending_message, pending_message);
    QCOMPARE(step.out_lines, out_lines);
    // Compared as optionals, so a missing verdict does not pass for false.
    QCOMPARE(step.state_ok, state_ok);
    QCOMPARE(step.err_line, err_line);
}

QTEST_GUILESS_MAIN(Test_command_step)
#include "test_command_step.moc"
