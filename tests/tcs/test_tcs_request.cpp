// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs/command_form.h"
#include "tcs/tcs_request.h"

#include <QNetworkRequest>
#include <QUrlQuery>
#include <QtTest>

// Request URLs: exact bytes, item order, and values that survive the trip
// unchanged whatever they hold.
class Test_tcs_request : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs each function with its _data namesake: the _data one fills the table, then the
    // other runs once for every row.
    void urls_data();
    void urls();
    void values_stay_values_data();
    void values_stay_values();
    void transfer_timeout();
};

namespace {

// Nothing connects to this address; the URLs are only built and compared.
const QString host = QStringLiteral("127.0.0.1:8642");

// A complete form that the rows copy and alter in the fields they are about. It fills the offsets
// as well as the coordinates, so the rows also show which fields each command leaves out.
Avrel_command_texts form_texts()
{
    Avrel_command_texts texts;
    texts.user = QStringLiteral("guest");
    texts.password = QStringLiteral("plume");
    texts.name = QStringLiteral("M 31");
    texts.ra = QStringLiteral("00:42:44.3");
    texts.dec = QStringLiteral("+41:16:09");
    texts.epoch = QStringLiteral("2000.0");
    texts.off_ha = QStringLiteral("0.0");
    texts.off_dec = QStringLiteral("0.0");
    return texts;
}

} // namespace

// The URLs are built here, while the table is being filled; urls() only compares them with the
// expected bytes.
void Test_tcs_request::urls_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("users list: no query")
        << users_url(host) << QByteArray("http://127.0.0.1:8642/tcs/avrel_users_all.cgi");
    QTest::newRow("state with user and password")
        << state_url(host, QStringLiteral("guest"), QStringLiteral("plume"))
        << QByteArray("http://127.0.0.1:8642/tcs/atcs_get.cgi?User=guest&Pass=plume");
    // A state request carries credentials only from two password characters on. With "p" or an
    // empty password the user name is dropped too, while "pq" below sends both.
    QTest::newRow("state, one-character password: no query at all")
        << state_url(host, QStringLiteral("guest"), QStringLiteral("p"))
        << QByteArray("http://127.0.0.1:8642/tcs/atcs_get.cgi");
    QTest::newRow("state, empty password: no query at all")
        << state_url(host, QStringLiteral("guest"), QString()) << QByteArray("http://127.0.0.1:8642/tcs/atcs_get.cgi");
    QTest::newRow("state, two-character password")
        << state_url(host, QStringLiteral("obs"), QStringLiteral("pq"))
        << QByteArray("http://127.0.0.1:8642/tcs/atcs_get.cgi?User=obs&Pass=pq");

    // The two-character rule belongs to state requests alone; a command sends even a password of
    // one character.
    QTest::newRow("stop, one-character password still sent")
        << command_url(host, check_stop(QStringLiteral("guest"), QStringLiteral("p")).items)
        << QByteArray("http://127.0.0.1:8642/tcs/atcs_send.cgi?User=guest&Pass=p&Cmd=Stop");

    // The exact bytes pin the item order too: credentials first, then coordinates, epoch, name and
    // message, with Cmd last. The blank in the name becomes %20, whereas plus and colons are not
    // encoded.
    QTest::newRow("slew: name with a blank, plus and colons as they are")
        << command_url(host, check_command(QStringLiteral("Slew"), form_texts()).items)
        << QByteArray("http://127.0.0.1:8642/tcs/atcs_send.cgi?User=guest&Pass=plume&RA=00:42:44.3"
                      "&Dec=+41:16:09&Epoch=2000.0&Name=M%2031&Mess=from%20Avrel_Obj_List&Cmd=Slew");

    // A name of blanks alone counts as no name, and the epoch 1949.9 is not sent. Both items are
    // left out entirely rather than sent with an empty value.
    Avrel_command_texts bare = form_texts();
    bare.name = QStringLiteral("   ");
    bare.epoch = QStringLiteral("1949.9");
    QTest::newRow("send without name and epoch")
        << command_url(host, check_command(QStringLiteral("Send"), bare).items)
        << QByteArray("http://127.0.0.1:8642/tcs/atcs_send.cgi?User=guest&Pass=plume&RA=00:42:44.3"
                      "&Dec=+41:16:09&Mess=from%20Avrel_Obj_List&Cmd=Send");

    // Outer blanks go and inner runs shrink to one, so "  NGC   7331  " is sent as NGC%207331. The
    // texts are not turned into numbers: "+-34:24:56.5" keeps both signs and the epoch "2000"
    // gains no decimals.
    Avrel_command_texts spaced = form_texts();
    spaced.name = QStringLiteral("  NGC   7331  ");
    spaced.ra = QStringLiteral(" 22:37:04 ");
    spaced.dec = QStringLiteral("+-34:24:56.5");
    spaced.epoch = QStringLiteral("2000");
    QTest::newRow("fields simplified, sign run kept")
        << command_url(host, check_command(QStringLiteral("Send"), spaced).items)
        << QByteArray("http://127.0.0.1:8642/tcs/atcs_send.cgi?User=guest&Pass=plume&RA=22:37:04"
                      "&Dec=+-34:24:56.5&Epoch=2000&Name=NGC%207331&Mess=from%20Avrel_Obj_List&Cmd=Send");

    // Offsets travel as text too: a conversion to a number and back could turn "-0" into "0". Corr
    // sends no coordinates, name or message.
    Avrel_command_texts offsets = form_texts();
    offsets.off_ha = QStringLiteral("0.01");
    offsets.off_dec = QStringLiteral("-0");
    QTest::newRow("corr: offsets as typed")
        << command_url(host, check_command(QStringLiteral("Corr"), offsets).items)
        << QByteArray("http://127.0.0.1:8642/tcs/atcs_send.cgi?User=guest&Pass=plume&offHA=0.01"
                      "&offDec=-0&Cmd=Corr");

    // The query is a single word without an equals sign, so it must not become a key with an empty
    // value ("dir=").
    QTest::newRow("direct horizon: the bare word")
        << horizon_url(host, true) << QByteArray("http://127.0.0.1:8642/tcs/avrel_horizon.php?dir");
    QTest::newRow("reverse horizon") << horizon_url(host, false)
                                     << QByteArray("http://127.0.0.1:8642/tcs/avrel_horizon.php?rev");
    // Every request of a host with a path goes below that path.
    const QString with_path = host + QStringLiteral("/x");
    QTest::newRow("host with a path: horizon")
        << horizon_url(with_path, false) << QByteArray("http://127.0.0.1:8642/x/tcs/avrel_horizon.php?rev");
    QTest::newRow("host with a path: state")
        << state_url(with_path, QStringLiteral("guest"), QStringLiteral("plume"))
        << QByteArray("http://127.0.0.1:8642/x/tcs/atcs_get.cgi?User=guest&Pass=plume");

    // A percent sign in the value is itself encoded, so "%26" becomes "%2526" and one decoding
    // gives "%26" back, not "&". The characters & = # would end or split an item and are encoded;
    // semicolon, plus and colon stay.
    QTest::newRow("password with delimiters")
        << state_url(host, QStringLiteral("a&b=c"), QStringLiteral("p%26s#s; x+y:z"))
        << QByteArray("http://127.0.0.1:8642/tcs/atcs_get.cgi?User=a%26b%3Dc&Pass=p%2526s%23s;%20x+y:z");
}

void Test_tcs_request::urls()
{
    QFETCH(QUrl, url);
    QFETCH(QByteArray, expected);
    // Compares encoded bytes and not QUrl objects, because the encoding itself is under test.
    QCOMPARE(url.toEncoded(), expected);
}

// Each value would change the query if it were pasted in as it is. All are longer than one
// character, since state_url() would otherwise leave the credentials out.
void Test_tcs_request::values_stay_values_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("ampersand") << QStringLiteral("p&Cmd=Slew");
    QTest::newRow("equals") << QStringLiteral("a=b");
    QTest::newRow("hash") << QStringLiteral("x#y");
    QTest::newRow("encoded ampersand") << QStringLiteral("p%26ss");
    // Must come back as the six characters typed, not as "AB".
    QTest::newRow("encoded letter") << QStringLiteral("%41%42");
    // A percent sign with no hex digits after it is not a valid escape, so it has to be encoded
    // before it can be read back.
    QTest::newRow("lone percent") << QStringLiteral("100%");
    QTest::newRow("semicolon") << QStringLiteral("a;Cmd=Stop");
    QTest::newRow("blanks") << QStringLiteral("a b  c");
    QTest::newRow("plus and colon") << QStringLiteral("+45:00:00");
    QTest::newRow("cyrillic") << QStringLiteral("наблюдатель");
}

// Whatever a user name or password holds, the server reads back exactly two
// items with exactly the values given.
void Test_tcs_request::values_stay_values()
{
    QFETCH(QString, value);
    // The same value in both places checks the first and the last item of the query at once.
    const QUrl url = state_url(host, value, value);
    // The query is split while still encoded and decoded only afterwards. Decoding first would
    // turn an encoded ampersand into a separator.
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    const auto items = query.queryItems(QUrl::FullyDecoded);
    // Pasted in raw, "p&Cmd=Slew" would give four items here: User, Cmd, Pass and Cmd again.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).first, QStringLiteral("User"));
    QCOMPARE(items.at(0).second, value);
    QCOMPARE(items.at(1).first, QStringLiteral("Pass"));
    QCOMPARE(items.at(1).second, value);
    // A bare # would start the fragment, which is not sent to the server, and so cut the query
    // short.
    QVERIFY(!url.toEncoded().contains('#'));
}

void Test_tcs_request::transfer_timeout()
{
    // An odd value, so that a match can hardly come from a default.
    const QNetworkRequest request = tcs_request(users_url(host), 1234);
    QCOMPARE(request.transferTimeout(), 1234);
    // The password never goes to the host a redirect names.
    QCOMPARE(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
             int(QNetworkRequest::ManualRedirectPolicy));
    QCOMPARE(request.url(), users_url(host));
    // The list holds only headers set on the request itself, so whatever else is sent comes from
    // the network manager.
    QVERIFY(request.rawHeaderList().isEmpty());
}

QTEST_GUILESS_MAIN(Test_tcs_request)
#include "test_tcs_request.moc"
