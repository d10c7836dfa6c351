// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_tcs_sim.h"
#include "common/under_wine.h"
#include "tcs/command_form.h"
#include "tcs/error_text.h"
#include "tcs/tcs_reply.h"
#include "tcs/tcs_request.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// Sends single requests through Avrel_tcs_reply, to the simulator or to bare local sockets, and
// checks the signals, error code, text, body and time that come back. run() does one request from
// start to finish and returns an Outcome for the tests to compare; only the abort case handles its
// reply itself, as it must act while the reply is pending. One simulator serves the whole run: it
// is started first, and its faults and log are cleared before each test and data row, so a count
// of logged requests starts from nothing. The metatype declaration lets a fault be a data column.
Q_DECLARE_METATYPE(Avrel_sim_fault)

// One TCS request against the simulator's faults: every way a reply can go
// wrong ends by the error path (error notification, then finish from the
// event loop) with its own code and text, in bounded time and memory.
class Test_tcs_reply : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void answered();
    void faults_data();
    void faults();
    void refused_and_aborted();
    void long_reason_masked_and_cut();
    void horizon_limit_data();
    void horizon_limit();
    void streamed_without_length();

private:
    // What run() saw of one reply. The code starts at -1, which is neither NoError (0) nor an
    // error that Qt reports, so a reply that never ends cannot pass as a success.
    struct Outcome
    {
        // Signal names in order of arrival; comparing the whole list checks both the order and
        // that nothing came twice.
        QStringList signals_seen;
        int code = -1;
        QString text;
        QByteArray body;
        int status = 0;
        qint64 took_ms = 0;
    };
    Outcome run(const QUrl &url, int timeout_ms, qint64 limit = tcs_reply_limit);

    Avrel_tcs_sim sim;
};

namespace {

// The blank matters: it is percent-encoded in a URL, so a mask that looked for the plain text or
// stopped at the blank would leave part of the password readable.
const QString two_words = QStringLiteral("Sekr3t w0rdtwo");

} // namespace

void Test_tcs_reply::initTestCase()
{
    // When this check fails, Qt Test skips the other tests, so none of them runs without a
    // simulator.
    QVERIFY2(sim.start(0), qPrintable(sim.error()));
}

// Qt Test calls this before every test function and, for a test with data, before every row.
void Test_tcs_reply::init()
{
    sim.clear_faults();
    sim.clear_log();
}

// Spins the event loop until the reply finishes, recording into locals that the handlers capture
// by reference.
Test_tcs_reply::Outcome Test_tcs_reply::run(const QUrl &url, int timeout_ms, qint64 limit)
{
    Outcome outcome;
    QNetworkAccessManager network;
    QElapsedTimer clock;
    clock.start();
    Avrel_tcs_reply *reply = Avrel_tcs_reply::get(network, url, timeout_ms, limit);
    bool done = false;
    // The handlers are attached after get() has returned, so a signal emitted inside get() would
    // be missed here. This works because errors are reported from the event loop.
    connect(reply, &QNetworkReply::errorOccurred, this, [&](QNetworkReply::NetworkError code) {
        outcome.signals_seen << QStringLiteral("error");
        outcome.code = code;
    });
    connect(reply, &QNetworkReply::finished, this, [&] {
        outcome.signals_seen << QStringLiteral("finished");
        outcome.took_ms = clock.elapsed();
        // Text, body and status are read inside the handler, as a client would find them at the
        // moment of finish.
        outcome.text = reply->errorString();
        outcome.body = reply->readAll();
        outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // errorOccurred is not emitted for a success, so 0 is set here; after a failure the code
        // from that signal stays.
        if (reply->error() == QNetworkReply::NoError)
            outcome.code = 0;
        done = true;
    });
    // Twice the longest timeout the tests pass (10 s), so a reply that never finishes is recorded
    // as "no finish" instead of blocking the run.
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        outcome.signals_seen << QStringLiteral("no finish");
    // Nothing more arrives afterwards.
    QTest::qWait(50);
    reply->deleteLater();
    return outcome;
}

void Test_tcs_reply::answered()
{
    const Outcome outcome = run(users_url(sim.host()), 5000);
    QCOMPARE(outcome.signals_seen, QStringList{QStringLiteral("finished")});
    QCOMPARE(outcome.code, 0);
    QCOMPARE(outcome.status, 200);
    QVERIFY2(outcome.body.startsWith(QByteArray(sim.users().first().name + ' ')), outcome.body.constData());
}

void Test_tcs_reply::faults_data()
{
    QTest::addColumn<Avrel_sim_fault>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // Steady bytes keep the connection busy, so a timeout that restarted with each byte would
    // never fire. With 600 ms allowed, it must end after about 12 bytes (600 / 50).
    Avrel_sim_fault trickle;
    trickle.trickle_ms = 50;
    QTest::newRow("a byte every 50 ms") << trickle << int(QNetworkReply::TimeoutError)
                                        << QStringLiteral("no complete reply within 600 ms");
    Avrel_sim_fault hang;
    hang.hang = true;
    QTest::newRow("no answer") << hang << int(QNetworkReply::TimeoutError)
                               << QStringLiteral("no complete reply within 600 ms");
    Avrel_sim_fault oversize;
    oversize.oversize_mib = 200;
    QTest::newRow("200 MiB") << oversize << int(QNetworkReply::UnknownContentError)
                             << QStringLiteral("reply larger than 1 MiB");
    // Twice the 1 MiB limit, so the refusal is also shown for a reply of modest size.
    Avrel_sim_fault just_over;
    just_over.oversize_mib = 2;
    QTest::newRow("2 MiB") << just_over << int(QNetworkReply::UnknownContentError)
                           << QStringLiteral("reply larger than 1 MiB");
    const QList<QPair<int, QString>> redirects = {{301, QStringLiteral("Moved Permanently")},
                                                  {302, QStringLiteral("Found")},
                                                  {303, QStringLiteral("See Other")},
                                                  {307, QStringLiteral("Temporary Redirect")},
                                                  {308, QStringLiteral("Permanent Redirect")}};
    // Each status gets its own row; 301, for example, expects "HTTP 301 Moved Permanently, not
    // followed".
    for (const auto &redirect : redirects) {
        Avrel_sim_fault fault;
        fault.redirect_status = redirect.first;
        QTest::addRow("redirect %d", redirect.first)
            << fault << int(QNetworkReply::UnknownContentError)
            << QStringLiteral("HTTP %1 %2, not followed").arg(redirect.first).arg(redirect.second);
    }
    Avrel_sim_fault reset;
    reset.reset = true;
    QTest::newRow("connection reset") << reset << int(QNetworkReply::RemoteHostClosedError)
                                      << QStringLiteral("Connection closed");
    // The %1 in the expected text is filled with the simulator's host in faults(). The *** stands
    // where the URL held the password.
    Avrel_sim_fault server_error;
    server_error.http_status = 500;
    QTest::newRow("HTTP 500, Qt's own error") << server_error << int(QNetworkReply::InternalServerError)
                                              << QStringLiteral("Error transferring http://%1/tcs/atcs_get.cgi"
                                                                "?User=guest&Pass=*** - server replied: "
                                                                "Internal Server Error");
    Avrel_sim_fault not_found;
    not_found.http_status = 404;
    QTest::newRow("HTTP 404, Qt's own error") << not_found << int(QNetworkReply::ContentNotFoundError)
                                              << QStringLiteral("Error transferring http://%1/tcs/atcs_get.cgi"
                                                                "?User=guest&Pass=*** - server replied: "
                                                                "Not Found");
}

void Test_tcs_reply::faults()
{
    QFETCH(Avrel_sim_fault, fault);
    QFETCH(int, code);
    QFETCH(QString, text);
    // Only the rows with Qt's own error text hold %1; arg() on a text without a marker would print
    // a warning.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(sim.host());

    // The state request is used because its URL carries a user and password, so the masking is
    // checked along with the error.
    sim.set_fault(Avrel_sim_endpoint::state, fault);
    const Outcome outcome = run(state_url(sim.host(), QStringLiteral("guest"), two_words), 600);
    if (running_under_wine() && fault.reset && outcome.code == int(QNetworkReply::TimeoutError))
        QSKIP(wine_reset_note);
    QCOMPARE(outcome.signals_seen, (QStringList{QStringLiteral("error"), QStringLiteral("finished")}));
    QCOMPARE(outcome.code, code);
    QCOMPARE(outcome.text, text);
    // A failed reply gives no body, a redirect's "Moved" included.
    QCOMPARE(outcome.body, QByteArray());
    // Within the timeout and a little, never later.
    QVERIFY2(outcome.took_ms < 2000, qPrintable(QStringLiteral("%1 ms").arg(outcome.took_ms)));
    // The bound lies 50 ms under the 600 ms timeout: room for timer rounding, yet a timeout that
    // fires far too early still fails.
    if (code == QNetworkReply::TimeoutError)
        QVERIFY2(outcome.took_ms >= 550, qPrintable(QStringLiteral("%1 ms").arg(outcome.took_ms)));
    // Qt sends a GET once more on a connection closed before any answer.
    QCOMPARE(sim.request_log().size(), fault.reset ? 2 : 1);
}

// The codes and texts that the console lines carry, as Qt 5 gives them;
// Qt 6 must give the same.
void Test_tcs_reply::refused_and_aborted()
{
    // Port 0 lets the system choose a free port. After close() nothing listens on it, so a
    // connection to that number is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QString nobody = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const Outcome refused = run(users_url(nobody), 5000);
    QCOMPARE(refused.signals_seen, (QStringList{QStringLiteral("error"), QStringLiteral("finished")}));
    QCOMPARE(refused.code, int(QNetworkReply::ConnectionRefusedError));
    // The enum name would follow a change of its value; the literal pins the number itself.
    QCOMPARE(refused.code, 1);
    QCOMPARE(refused.text, QStringLiteral("Connection refused"));

    Avrel_sim_fault hang;
    hang.hang = true;
    sim.set_fault(Avrel_sim_endpoint::state, hang);
    // Built without run(), because abort() has to be called before the reply ends.
    QNetworkAccessManager network;
    Avrel_tcs_reply *reply = Avrel_tcs_reply::get(network, state_url(sim.host(), QStringLiteral("guest"), two_words),
                                                  5000, tcs_reply_limit);
    QSignalSpy errors(reply, &QNetworkReply::errorOccurred);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Waits until the simulator has logged the request, so abort() meets a request under way and
    // not one still unsent.
    QTRY_COMPARE(sim.request_log().size(), 1);
    reply->abort();
    // wait() counts only signals that arrive after it is called, so a finish emitted directly
    // inside abort() would fail here.
    QVERIFY(finished.wait(2000));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    QCOMPARE(int(reply->error()), 5);
    QCOMPARE(reply->errorString(), QStringLiteral("Operation canceled"));
    delete reply;
}

// A 1 MiB reason phrase of "&Pass=": the text shown holds neither the
// password nor more than 1000 characters, and is made at once.
void Test_tcs_reply::long_reason_masked_and_cut()
{
    Avrel_sim_fault fault;
    // 1 << 20 is 1048576 bytes, or about 174 000 repeats of the six characters "&Pass=". Masking
    // whose cost grew with the square of that count would break the time bound below.
    fault.reason_bytes = 1 << 20;
    sim.set_fault(Avrel_sim_endpoint::command, fault);
    const QUrl url = command_url(sim.host(), check_stop(QStringLiteral("observer"), two_words).items);
    const Outcome outcome = run(url, 5000);
    if (running_under_wine() && outcome.code == int(QNetworkReply::TimeoutError))
        QSKIP("the 1 MiB status line timed out under Wine: a +winsock trace shows about 106000 "
              "FIONREAD ioctls and recv calls in the 5 s, a few bytes each (not yet seen on Windows)");
    QCOMPARE(outcome.code, int(QNetworkReply::InternalServerError));
    // The ellipsis (U+2026) counts towards the limit: with 1000 characters allowed, 999 of the
    // message remain before it.
    QCOMPARE(outcome.text.size(), tcs_text_limit);
    QVERIFY(outcome.text.endsWith(QChar(0x2026)));
    // Only the URL's password value turns into ***. The "&Pass=" repeats of the reason phrase have
    // no value between them and stay as they are.
    const QString expected_start = QStringLiteral("Error transferring http://%1/tcs/atcs_send.cgi?User=observer"
                                                  "&Pass=***&Cmd=Stop - server replied: &Pass=&Pass=")
                                       .arg(sim.host());
    QVERIFY2(outcome.text.startsWith(expected_start), qPrintable(outcome.text.left(200)));
    // Each half is looked for separately as well, since a mask that ended at the blank would hide
    // only the first.
    for (const QString &secret : {two_words, QStringLiteral("w0rdtwo"), QStringLiteral("Sekr3t")})
        QVERIFY2(!outcome.text.contains(secret), qPrintable(secret));
    QVERIFY2(outcome.took_ms < 3000, qPrintable(QStringLiteral("%1 ms").arg(outcome.took_ms)));
}

// The sizes lie on either side of the 4 MiB horizon limit. The 3 MiB row is also above the 1 MiB
// default, so it passes only if the limit given to run() is the one applied.
void Test_tcs_reply::horizon_limit_data()
{
    QTest::addColumn<int>("mib");
    QTest::addColumn<int>("code");
    QTest::newRow("3 MiB within") << 3 << 0;
    QTest::newRow("5 MiB beyond") << 5 << int(QNetworkReply::UnknownContentError);
}

void Test_tcs_reply::horizon_limit()
{
    QFETCH(int, mib);
    QFETCH(int, code);
    Avrel_sim_fault fault;
    fault.oversize_mib = mib;
    sim.set_fault(Avrel_sim_endpoint::horizon, fault);
    const Outcome outcome = run(horizon_url(sim.host(), true), 10000, horizon_reply_limit);
    QCOMPARE(outcome.code, code);
    if (code == 0) {
        // The body must arrive whole: 3 << 20 is 3145728 bytes.
        QCOMPARE(outcome.body.size(), mib << 20);
    } else {
        QCOMPARE(outcome.text, QStringLiteral("reply larger than 4 MiB"));
        QVERIFY(outcome.body.isEmpty());
    }
}

// A server that gives no length and streams for ever: the reply is cut as
// soon as it passes the limit, having read little more than that.
void Test_tcs_reply::streamed_without_length()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    // Counts the bytes handed to the socket; it is read after run() returns to see how far the
    // server got.
    qint64 written = 0;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        const QByteArray chunk(64 * 1024, 'x');
        // Sends one chunk at a time and is called again on each bytesWritten, so the server goes
        // as fast as the client reads.
        const auto more = [socket, chunk, &written] {
            // The 256 MiB stop keeps the test finite even if the client never cuts the connection.
            if (socket->state() != QAbstractSocket::ConnectedState || written > (256 << 20))
                return;
            // Holds back while four chunks (256 KiB) are still queued, so that the count follows
            // what really left and not what piled up in this process.
            if (socket->bytesToWrite() < 4 * chunk.size()) {
                socket->write(chunk);
                written += chunk.size();
            }
        };
        connect(socket, &QTcpSocket::readyRead, socket, [socket, more] {
            socket->readAll();
            // Without Content-Length and with "Connection: close", the body ends only when the
            // connection does, so the client cannot know the size in advance and has to count.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
            more();
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });

    const Outcome outcome = run(users_url(QStringLiteral("127.0.0.1:%1").arg(server.serverPort())), 10000);
    QCOMPARE(outcome.code, int(QNetworkReply::UnknownContentError));
    QCOMPARE(outcome.text, QStringLiteral("reply larger than 1 MiB"));
    // What the kernel's buffers held besides, not hundreds of MiB.
    QVERIFY2(written < (32 << 20), qPrintable(QStringLiteral("%1 bytes sent").arg(written)));
}

// A guiless main gives a QCoreApplication: an event loop for the network without a display.
QTEST_GUILESS_MAIN(Test_tcs_reply)
#include "test_tcs_reply.moc"
