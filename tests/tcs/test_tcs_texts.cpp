// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs/command_form.h"
#include "tcs/command_reply.h"
#include "tcs/console.h"
#include "tcs/error_text.h"
#include "tcs/tcs_request.h"
#include "tcs/users_reply.h"

#include <QElapsedTimer>
#include <QtTest>

// What a TCS text may become before it is shown or written: the password
// masked by what it is, every text cut to 1000 characters, control bytes
// escaped on the console, and the share of a long reply that is used.
class Test_tcs_texts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls each slot without the _data suffix once per row of its _data partner. The last
    // two slots have no table and run once.
    void masking_data();
    void masking();
    void masking_long_texts_data();
    void masking_long_texts();
    void cut_data();
    void cut();
    void console_escaping_data();
    void console_escaping();
    void users_beyond_the_box();
    void command_lines_beyond_the_console();
};

namespace {

// No server is started: the host only becomes part of URLs compared as text. masked_state spells
// it out again, so the two must change together.
const QString host = QStringLiteral("127.0.0.1:8642");
// The blank gives the password two spellings, raw and with %20, and both must be masked. Its 14
// raw characters enter the length sums further down.
const QString two_words = QStringLiteral("Sekr3t w0rdtwo");

// The user is fixed to guest, so that masked_state is the expected URL whatever the password.
QUrl state_of(const QString &password)
{
    return state_url(host, QStringLiteral("guest"), password);
}

// The texts Qt writes for a failed request (QHttpThreadDelegate).
QString transfer_error(const QString &url_text)
{
    return QStringLiteral("Error transferring %1 - server replied: Internal Server Error").arg(url_text);
}

const QString masked_state = QStringLiteral("http://127.0.0.1:8642/tcs/atcs_get.cgi?User=guest&Pass=***");

} // namespace

void Test_tcs_texts::masking_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");

    // One URL, four spellings of it: the rows differ only in how the blank and the rest are
    // encoded in the text, and each must end as the same masked URL.
    const QUrl spaced = state_of(two_words);
    QTest::newRow("blank decoded, as Qt writes it")
        << spaced << transfer_error(spaced.toString()) << transfer_error(masked_state);
    QTest::newRow("encoded") << spaced << transfer_error(QString::fromLatin1(spaced.toEncoded()))
                             << transfer_error(
                                    QStringLiteral("http://127.0.0.1:8642/tcs/atcs_get.cgi?User=guest&Pass=***"));
    QTest::newRow("display form") << spaced << transfer_error(spaced.toDisplayString()) << transfer_error(masked_state);
    QTest::newRow("fully decoded") << spaced << transfer_error(QUrl::fromPercentEncoding(spaced.toEncoded()))
                                   << transfer_error(masked_state);

    // The first row takes the spelling QUrl::toString() gives; the second has a raw tab and no URL
    // around it, so the value alone must be found.
    const QUrl tab = state_of(QStringLiteral("Sekr3t\tw0rdtwo"));
    QTest::newRow("tab") << tab << transfer_error(tab.toString()) << transfer_error(masked_state);
    QTest::newRow("tab, decoded") << tab << QStringLiteral("x Sekr3t\tw0rdtwo y") << QStringLiteral("x *** y");
    const QUrl nbsp = state_of(QStringLiteral("Sekr3t\u00a0w0rdtwo"));
    // Guards the row below: it is meant to test a decoded U+00A0 in the text, and would test
    // something else if toString() kept it encoded.
    QVERIFY(nbsp.toString().contains(QChar(0x00a0)));
    QTest::newRow("non-breaking space") << nbsp << transfer_error(nbsp.toString()) << transfer_error(masked_state);

    // With no Pass= in front, only the value can give the password away. The characters touching
    // it, such as the exclamation mark, must stay.
    QTest::newRow("password alone, raw") << spaced << QStringLiteral("wrong password Sekr3t w0rdtwo!")
                                         << QStringLiteral("wrong password ***!");
    QTest::newRow("password alone, encoded")
        << spaced << QStringLiteral("p=Sekr3t%20w0rdtwo&") << QStringLiteral("p=***&");
    // Each occurrence gets its own three asterisks, so two copies side by side give six and are
    // not merged.
    QTest::newRow("password alone, twice") << spaced << two_words + two_words << QStringLiteral("******");

    // The password holds the characters that divide a query. A mask that simply stopped at the
    // first & or # of a decoded password would leave its tail readable.
    const QUrl delimiters = state_of(QStringLiteral("p&ss=w%rd#1"));
    QTest::newRow("delimiters in the password")
        << delimiters << transfer_error(delimiters.toString()) << transfer_error(masked_state);
    QTest::newRow("delimiters, password decoded")
        << delimiters << QStringLiteral("[p&ss=w%rd#1]") << QStringLiteral("[***]");

    // Here the password is not the last item: masking has to end before &Cmd=Stop, which stays
    // readable.
    const QUrl stop = command_url(host, check_stop(QStringLiteral("guest"), two_words).items);
    QTest::newRow("items after the password")
        << stop << transfer_error(stop.toString())
        << transfer_error(QStringLiteral("http://127.0.0.1:8642/tcs/atcs_send.cgi?User=guest"
                                         "&Pass=***&Cmd=Stop"));

    // A single letter is masked in its place in the URL only. Replacing it everywhere would also
    // hit the p of http and of Stop, so the loose p at the end stays too.
    const QUrl short_password = command_url(host, check_stop(QStringLiteral("guest"), QStringLiteral("p")).items);
    QTest::newRow("one character: the URL only")
        << short_password << transfer_error(short_password.toString()) + QStringLiteral(" p")
        << transfer_error(QStringLiteral("http://127.0.0.1:8642/tcs/atcs_send.cgi?User=guest&Pass=***&Cmd=Stop"))
            + QStringLiteral(" p");

    // User=guest must survive although it equals the password; only the value after Pass= is
    // replaced.
    const QUrl user_like_password = state_of(QStringLiteral("guest"));
    QTest::newRow("user named like the password")
        << user_like_password << transfer_error(user_like_password.toString()) << transfer_error(masked_state);
    // A request without a password must leave the text as it is, and not treat an empty password
    // as a match.
    QTest::newRow("no password in the request")
        << users_url(host) << transfer_error(users_url(host).toString()) << transfer_error(users_url(host).toString());
    // Neither the word Pass, nor a Pass= with another value, nor the first half of the password
    // counts as the password.
    QTest::newRow("not the password") << spaced << QStringLiteral("Passenger Pass=x Sekr3t")
                                      << QStringLiteral("Passenger Pass=x Sekr3t");
}

void Test_tcs_texts::masking()
{
    QFETCH(QUrl, url);
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(masked_error_text(text, url), masked);
}

void Test_tcs_texts::masking_long_texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");

    const QString ellipsis(QChar(0x2026));
    // 175000 times 6 characters is 1,050,000, each piece looking like the start of a password
    // item. A search that rescanned the rest at each one would show in the time.
    const QString items = QStringLiteral("&Pass=").repeated(175000);
    QTest::newRow("1 MB reason of &Pass=")
        << transfer_error(state_of(two_words).toString() + items)
        << QString(QStringLiteral("Error transferring ") + masked_state + items).left(999) + ellipsis;
    // The limit counts masked characters: 333 times 3 asterisks is 999, and the ellipsis makes
    // 1000.
    QTest::newRow("1 MB of the password")
        << two_words.repeated(75000) << QStringLiteral("***").repeated(333) + ellipsis;
    // Each 13-letter copy fails only at the last letter of the password, the costliest kind of
    // near match; nothing may be masked.
    const QString almost = QStringLiteral("Sekr3t w0rdtw").repeated(80000);
    QTest::newRow("1 MB of its first letters") << almost << almost.left(999) + ellipsis;
    // Masking has to come before the cut. Raw, the text has 995 + 14 = 1009 characters; masked it
    // has 998, fits, and gets no ellipsis. Cut first, it would show the first letters of the
    // password.
    QTest::newRow("password on the cut") << QString(995, QLatin1Char('x')) + two_words
                                         << QString(995, QLatin1Char('x')) + QStringLiteral("***");
    // 999 + 3 is over the limit, so the asterisks themselves fall to the cut and only the ellipsis
    // follows.
    QTest::newRow("password after the cut")
        << QString(999, QLatin1Char('x')) + two_words << QString(999, QLatin1Char('x')) + ellipsis;
}

// However long the text, the password does not show, the result holds at
// most 1000 characters, and masking takes no time to speak of.
void Test_tcs_texts::masking_long_texts()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);

    // The long texts are built in the data function, outside the time measured.
    QElapsedTimer clock;
    clock.start();
    const QString shown = masked_error_text(text, state_of(two_words));
    const qint64 took = clock.elapsed();
    QCOMPARE(shown, masked);
    QVERIFY(shown.size() <= tcs_text_limit);
    // A freeze of seconds, not a speed figure.
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("%1 ms").arg(took)));
}

void Test_tcs_texts::cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cut");

    const QString full(tcs_text_limit, QLatin1Char('a'));
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("at the limit") << full << full;
    // The ellipsis counts toward the limit: 1001 characters become 999 and the ellipsis.
    QTest::newRow("one more") << full + QLatin1Char('b') << full.left(999) + QChar(0x2026);
    // This character takes two UTF-16 units, at positions 998 and 999. Keeping 999 units would
    // split it, so the cut falls back to 998 and the result is one short of the limit.
    const QString pair = QStringLiteral("\U0001F52D");
    QTest::newRow("no half of a surrogate pair") << QString(998, QLatin1Char('a')) + pair + QStringLiteral("tail")
                                                 << QString(998, QLatin1Char('a')) + QChar(0x2026);
}

void Test_tcs_texts::cut()
{
    QFETCH(QString, text);
    QFETCH(QString, cut);
    QCOMPARE(cut_tcs_text(text), cut);
    // A mask built without a password must still cut, and exactly as cut_tcs_text() does.
    QCOMPARE(Avrel_text_mask().apply(text), cut);
}

void Test_tcs_texts::console_escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("plain") << QStringLiteral("Stop accepted") << QByteArray("Stop accepted");
    // Only ESC and BEL are rewritten; without them the rest of the sequence is plain text.
    QTest::newRow("terminal escape") << QStringLiteral("\x1b[31mred\x1b]0;title\x07")
                                     << QByteArray("\\x1b[31mred\\x1b]0;title\\x07");
    QTest::newRow("tab kept") << QStringLiteral("a\tb") << QByteArray("a\tb");
    // One line end at the very end is dropped, be it CRLF, CR or LF. Any other CR or LF is
    // escaped, so a text cannot overwrite its line or pose as a second one.
    QTest::newRow("CRLF line end") << QStringLiteral("State=Ok\r\n") << QByteArray("State=Ok");
    QTest::newRow("CR at the end") << QStringLiteral("State=Ok\r") << QByteArray("State=Ok");
    QTest::newRow("CR inside") << QStringLiteral("over\rwrite") << QByteArray("over\\x0dwrite");
    // Only the last CR belongs to the CRLF; the one before it is shown.
    QTest::newRow("two CRs") << QStringLiteral("a\r\r\n") << QByteArray("a\\x0d");
    QTest::newRow("newline inside") << QStringLiteral("one\ntwo\n") << QByteArray("one\\x0atwo");
    // The length is given because fromLatin1() would otherwise stop at the NUL.
    QTest::newRow("NUL and DEL") << QString::fromLatin1("a\0b\x7f", 4) << QByteArray("a\\x00b\\x7f");
    QTest::newRow("backspace") << QStringLiteral("pass\b\b\b\b") << QByteArray("pass\\x08\\x08\\x08\\x08");
    QTest::newRow("Cyrillic as UTF-8") << QStringLiteral("наблюдатель")
                                       << QByteArray("\xd0\xbd\xd0\xb0\xd0\xb1\xd0\xbb\xd1\x8e\xd0\xb4\xd0\xb0"
                                                     "\xd1\x82\xd0\xb5\xd0\xbb\xd1\x8c");
    QTest::newRow("Latin-1 letter as UTF-8") << QStringLiteral("obs\u00e9rver") << QByteArray("obs\xc3\xa9rver");
    // U+009B is the one-character form of ESC [, and is escaped as its two UTF-8 bytes. U+00A0 in
    // the next row lies just past the C1 range and passes.
    QTest::newRow("C1 escape introducer") << QStringLiteral("\u009b31m") << QByteArray("\\xc2\\x9b31m");
    // The literal is split because the compiler would read the b as a further hex digit of \xa0.
    QTest::newRow("NBSP kept") << QStringLiteral("a\u00a0b")
                               << QByteArray("a\xc2\xa0"
                                             "b");
    // Direction controls are escaped by code point, not by byte; unescaped, this one would display
    // the name's end reversed.
    QTest::newRow("right-to-left override") << QStringLiteral("list\u202etsl.exe") << QByteArray("list\\u202etsl.exe");
    QTest::newRow("every embedding and isolate")
        << QStringLiteral("\u202a\u202b\u202c\u202d\u2066\u2067\u2068\u2069")
        << QByteArray("\\u202a\\u202b\\u202c\\u202d\\u2066\\u2067\\u2068\\u2069");
    // These four stand directly outside the ranges U+202A to U+202E and U+2066 to U+2069, so a
    // range one too wide fails here.
    QTest::newRow("neighbours of the controls kept")
        << QStringLiteral("\u2029\u202f\u2065\u206a") << QByteArray("\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa");
    QTest::newRow("beyond the BMP kept") << QStringLiteral("\U0001F52D") << QByteArray("\xf0\x9f\x94\xad");
}

void Test_tcs_texts::console_escaping()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QCOMPARE(console_text(text), written);
}

void Test_tcs_texts::users_beyond_the_box()
{
    QByteArray body;
    for (int i = 0; i < users_box_limit + 250; ++i)
        body += "user" + QByteArray::number(i) + " Observer\n";
    // A line without a second word or a line end still counts: 250 users over the limit and this
    // one make 251.
    body += "last";
    // Starts at a value no count can have, so a counter never written is noticed.
    int left_out = -1;
    const QList<Avrel_user_entry> users = read_users_reply(body, users_box_limit, &left_out);
    QCOMPARE(users.size(), users_box_limit);
    QCOMPARE(users.last().name, QStringLiteral("user999"));
    QCOMPARE(left_out, 251);

    // The counter still holds 251 and must be set back to 0; the final newline adds no entry.
    read_users_reply("a\nb\n", users_box_limit, &left_out);
    QCOMPARE(left_out, 0);
}

void Test_tcs_texts::command_lines_beyond_the_console()
{
    QByteArray body = "Slew accepted\nState=Ok\n";
    for (int i = 2; i < command_line_limit + 10; ++i)
        body += "line " + QByteArray::number(i) + '\n';
    Avrel_command_reply reply = read_command_reply(body + "State=Refused\nmore\n");
    QCOMPARE(reply.lines.size(), command_line_limit);
    QCOMPARE(reply.lines.last(), QStringLiteral("line 99\n"));
    QCOMPARE(reply.left_out, 12);
    // The verdict of the last State line counts, shown or not.
    QVERIFY(reply.verdict.has_value());
    // The second line said Ok, but the later State=Refused overrules it.
    QCOMPARE(*reply.verdict, false);

    reply = read_command_reply(body + "State=Ok");
    QCOMPARE(*reply.verdict, true);
    // Without a State line among those left out, the second line decides.
    reply = read_command_reply(body.replace("State=Ok", "State=Err"));
    // replace() changed body itself, which now has its 10 extra lines and no State line among
    // them.
    QCOMPARE(reply.left_out, 10);
    // Compared as an optional, so a missing verdict fails the test instead of being dereferenced.
    QCOMPARE(reply.verdict, std::optional<bool>(false));
    reply = read_command_reply("Stop accepted\nState=Ok\n");
    QCOMPARE(reply.left_out, 0);
    QCOMPARE(reply.lines.size(), 2);
}

// The texts need no windows, so the test runs on a QCoreApplication, without a display.
QTEST_GUILESS_MAIN(Test_tcs_texts)
#include "test_tcs_texts.moc"
