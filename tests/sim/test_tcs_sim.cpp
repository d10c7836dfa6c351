// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated TCS over real HTTP on loopback: the reply forms, a slew to its
// end, the horizon limits, the levels, the faults as a client receives them
// and on a schedule, the request log, and the program itself.

#include "avrel_tcs_sim.h"
#include "common/memory_bounds.h"
#include "common/native_text.h"
#include "common/under_wine.h"
#include "process_memory.h"
#include "sim_coordinates.h"
#include "sim_horizon.h"
#include "sim_schedule.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <cctype>
#include <cmath>
#include <thread>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace {

// What get() hands back. When no complete response came, status stays 0 and body stays empty even
// if part of a body had arrived, and error alone tells why. A test that compares status with 200
// therefore fails on a broken connection too, without looking at answered first.
struct Http_reply
{
    bool answered = false; // a complete HTTP response arrived
    int status = 0;
    QByteArray body;
    httplib::Error error = httplib::Error::Success;
};

// Sends the target exactly as given: no encoding by the client library.
Http_reply get(quint16 port, const QByteArray &target, int timeout_ms = 5000)
{
    httplib::Client client("127.0.0.1", port);
    // The targets in these tests carry their own percent-encoding and bare plus signs on purpose.
    // With the library's encoding left on, a "%34" or a "+" could reach the server as something
    // else, and the tests of decoding and of the logged query would prove nothing.
    client.set_url_encode(false);
    client.set_connection_timeout(2, 0);
    // The timeout is split into whole seconds and the remaining microseconds: 300 ms becomes 0 s
    // and 300000 us, 30000 ms becomes 30 s and 0 us.
    client.set_read_timeout(timeout_ms / 1000, (timeout_ms % 1000) * 1000);
    const httplib::Result result = client.Get(target.constData());
    Http_reply reply;
    reply.error = result.error();
    // The result holds a response only when the request succeeded, so it must be tested before it
    // is dereferenced. After a timeout or a cut body just the error is filled in.
    if (result) {
        reply.answered = true;
        reply.status = result->status;
        reply.body = QByteArray::fromStdString(result->body);
    }
    return reply;
}

// Splits at the newlines and drops the empty piece that follows a final newline, so "a\nb\n" and
// "a\nb" both give two lines. A check that needs the final newline must look at the body itself.
// An empty body gives one empty line, so first() and last() can be called on any result.
QList<QByteArray> lines_of(const QByteArray &body)
{
    QList<QByteArray> lines = body.split('\n');
    if (body.endsWith('\n'))
        lines.removeLast();
    return lines;
}

// Cuts at the first '=' of each line, so a value may hold further ones. A key that comes twice
// keeps its last value, and a line without '=' is stored whole under an empty key. Order and
// repetition are lost here; state_form_fault() is what checks those.
QMap<QByteArray, QByteArray> values_of(const QByteArray &body)
{
    QMap<QByteArray, QByteArray> values;
    for (const QByteArray &line : lines_of(body)) {
        const int equals = line.indexOf('=');
        values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

// A missing key and a text that is no number both read as 0, so a comparison with 0 would not
// notice that the line is absent. Where the presence of the line matters, state_form_fault() or a
// comparison of the text is needed as well.
double number_of(const QByteArray &body, const char *key)
{
    return values_of(body).value(key).toDouble();
}

// Every line of a good state reply, in order, with the form of its value;
// empty when the reply has them all.
QString state_form_fault(const QByteArray &body, const QByteArray &user, int level)
{
    // One expected line: its key, a pattern for the whole value, and a range. Rows whose low and
    // high are equal, written as 0, 0, are judged by the pattern alone.
    struct Key
    {
        const char *name;
        const char *form;
        double low, high; // range of a number
    };
    // Demands a decimal point with digits on both sides: "-0.50" passes, while "5", ".5", "+1.0"
    // and "1e3" do not.
    const char *number = "^-?[0-9]+\\.[0-9]+$";
    // The rows stand in the order of the reply's lines, since line i is compared with row i. A
    // line added to the reply needs its row at the same place here, and the two 20s below raised
    // with it.
    const Key keys[] = {
        {"User", "^.+$", 0, 0},
        {"Level", "^[0-9]$", 1, 5},
        {"Stime", number, 0, 24},
        {"RA", number, 0, 24},
        {"Dec", number, -90, 90},
        {"HA", number, -12, 12},
        {"A", number, -180, 180},
        {"Z", number, 0, 180},
        {"VHA", number, -1e5, 1e5},
        {"VDec", number, -1e6, 1e6},
        {"offHA", number, -240, 240},
        {"offDec", number, -3600, 3600},
        {"ObjName", "^.+$", 0, 0},
        {"ra2000", "^[0-9]{2}:[0-5][0-9]:[0-5][0-9]\\.[0-9]{2}$", 0, 0},
        {"dec2000", "^[+-][0-9]{2}:[0-5][0-9]:[0-5][0-9]\\.[0-9]$", 0, 0},
        {"PA", number, -180, 180},
        {"TCSmode", "^Simulation$", 0, 0},
        {"TelFlip", "^(Yes|No)$", 0, 0},
        {"TelMode", "^(Stopped|Slewing|Moving|Tracking)$", 0, 0},
        {"State", "^Ok$", 0, 0},
    };
    // Looked at before the split, because lines_of() gives the same list with and without the
    // final newline.
    if (!body.endsWith('\n'))
        return QStringLiteral("the last line has no newline");
    const QList<QByteArray> lines = lines_of(body);
    // The count is settled before the loop, which indexes both the lines and the table up to 20. A
    // shorter reply would otherwise be read past its end.
    if (lines.size() != 20)
        return QStringLiteral("%1 lines, want 20:\n%2").arg(lines.size()).arg(QString::fromUtf8(body));
    for (int i = 0; i < 20; ++i) {
        const Key &key = keys[i];
        const QByteArray prefix = QByteArray(key.name) + '=';
        const QByteArray &line = lines.at(i);
        const QByteArray value = line.mid(prefix.size());
        if (!line.startsWith(prefix)
            || !QRegularExpression(QString::fromLatin1(key.form)).match(QString::fromUtf8(value)).hasMatch())
            return QStringLiteral("line %1 <%2> is not %3=%4")
                .arg(i + 1)
                .arg(QString::fromUtf8(line), QString::fromLatin1(key.name), QString::fromLatin1(key.form));
        if (key.high > key.low && !(value.toDouble() >= key.low && value.toDouble() <= key.high))
            return QStringLiteral("line %1 <%2> out of range").arg(i + 1).arg(QString::fromUtf8(line));
    }
    if (lines.at(0) != "User=" + user || lines.at(1) != "Level=" + QByteArray::number(level))
        return QStringLiteral("answered as <%1> <%2>")
            .arg(QString::fromUtf8(lines.at(0)), QString::fromUtf8(lines.at(1)));
    return QString();
}

// Paths without their query, as the request log reports them. Callers add '?' and the items
// themselves, and some send the path bare to ask as the anonymous guest.
const QByteArray state_path("/tcs/atcs_get.cgi");
const QByteArray send_path("/tcs/atcs_send.cgi");

// The accounts the simulator knows without a users file. A name that is not in the map gets a
// password that fits nobody, which is how the "nobody" row of levels_gate_commands_data() comes to
// be an unknown user.
QByteArray credentials(const QByteArray &user)
{
    static const QMap<QByteArray, QByteArray> passwords = {
        {"guest", "plume"}, {"student", "comet7"}, {"observer", "nebula42"}, {"operator", "dome1000"}};
    return "User=" + user + "&Pass=" + passwords.value(user, "wrong");
}

// The first instant from 2026-12-21 18:00 UTC at which the site's local
// sidereal time is lst_hours.
QDateTime utc_at_sidereal(double lst_hours)
{
    const QDateTime base(QDate(2026, 12, 21), QTime(18, 0), Qt::UTC);
    // The local sidereal time at the base instant. The wrapped difference to the wanted time is
    // how far the sidereal clock must still run, between 0 and 24 h, so the result never lies
    // before the base.
    const double lst = sim_local_sidereal_hours(double(base.toMSecsSinceEpoch()) / 1000.0);
    // The sidereal clock gains on the solar one, by a rate of about 1.0027, so the wait in solar
    // hours is a little shorter: 6 sidereal hours pass in about 5.984 h. Without the division the
    // target would be overshot by up to about four minutes.
    const double hours = sim_wrap_24(lst_hours - lst) / sim_sidereal_rate;
    return base.addMSecs(qint64(hours * 3600000.0));
}

// A GET on a raw socket, for the bytes exactly as they come.
bool send_raw_get(QTcpSocket *socket, quint16 port, const QByteArray &target)
{
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket->waitForConnected(2000))
        return false;
    // No "Connection: close" is sent, although HTTP/1.1 keeps a connection open by default.
    // read_to_close() thus ends early only when the server closes of its own accord.
    socket->write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    return socket->waitForBytesWritten(2000);
}

// What arrived once the head of the reply is complete (or 2 s passed).
QByteArray read_head(QTcpSocket *socket)
{
    // The result may reach beyond the blank line, since the first bytes of the body can arrive
    // together with the head. Callers part the two with head_of() and body_of() and must keep the
    // body's share. After a timeout it holds whatever had come.
    QByteArray bytes;
    while (!bytes.contains("\r\n\r\n") && socket->waitForReadyRead(2000))
        bytes += socket->readAll();
    return bytes;
}

// The outcome of a raw exchange. A value left at its defaults, with no bytes, closed false and an
// unknown error, means that the connection or the sending failed before anything could be read.
struct Raw_reply
{
    QByteArray bytes; // all that arrived
    bool closed = false;
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
};

// Everything the server sends until it closes the connection.
Raw_reply read_to_close(QTcpSocket &socket, int timeout_ms)
{
    Raw_reply reply;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeout_ms) {
        // Waits only for what is left of the time, so the timeout bounds the whole exchange and
        // not each piece. The wait also returns when the peer closes; the loop's condition then
        // sees the changed state.
        socket.waitForReadyRead(int(timeout_ms - clock.elapsed()));
        reply.bytes += socket.readAll();
    }
    // Bytes that arrived together with the close can still be in the socket's buffer once the
    // state has changed, or when the socket was already closed on entry. Without this last read
    // the end of a reply could be lost.
    reply.bytes += socket.readAll();
    reply.closed = socket.state() != QAbstractSocket::ConnectedState;
    // After the peer has closed, this is RemoteHostClosedError for an orderly end as well as for a
    // reset. fault_reset() needs a plain socket to tell the two apart.
    reply.error = socket.error();
    return reply;
}

// A new connection for each call. If it cannot be made, or the request cannot be written, the
// default Raw_reply comes back, whose closed is false; tests that require closed thus also notice
// a failed connection.
Raw_reply raw_get(quint16 port, const QByteArray &target, int timeout_ms = 5000)
{
    QTcpSocket socket;
    if (!send_raw_get(&socket, port, target))
        return Raw_reply();
    return read_to_close(socket, timeout_ms);
}

// These bytes as a request, and all that comes back until the server closes.
Raw_reply raw_exchange(quint16 port, const QByteArray &request, int timeout_ms = 5000)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(2000))
        return Raw_reply();
    // Not waited for: the waits in read_to_close() send what is still buffered while they listen.
    // The server may refuse a head before it has taken all of it, and that early answer must still
    // be read.
    socket.write(request);
    return read_to_close(socket, timeout_ms);
}

// A request head of the users script with this many header lines (Host
// among them), each of line_bytes bytes with its CR LF.
QByteArray head_with(int header_lines, int line_bytes)
{
    QByteArray head = "GET /tcs/avrel_users_all.cgi HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // Starts at 1 because the Host line counts as the first header line: head_with(100, 30) adds
    // 99 fillers. The Host line keeps its own 17 bytes whatever line_bytes is.
    for (int i = 1; i < header_lines; ++i) {
        QByteArray line = "X-Filler-" + QByteArray::number(i) + ": ";
        // Fills the line to its length with 2 bytes reserved for CR LF. "X-Filler-1: " has 12
        // bytes, so a line of 30 gets 16 letters: 12 + 16 + 2. The number in the name grows by a
        // digit from 10 on, and the filling shrinks with it. At least one letter stays, so that
        // the value is not empty.
        line += QByteArray(std::max(1, line_bytes - int(line.size()) - 2), 'a') + "\r\n";
        head += line;
    }
    return head + "\r\n";
}

#ifdef Q_OS_LINUX
// One client sending header lines without end: it stops at the server's
// answer or after `lines`, and returns what came back; empty when the
// connection was reset before any answer.
QByteArray flood_once(quint16 port, int lines)
{
    // A plain POSIX socket, because the client must send and listen at the same time: the server's
    // answer can come while the flood is still going out, and it has to be picked up before
    // further sending breaks the connection.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray answer;
    if (sock < 0 || ::connect(sock, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (sock >= 0)
            ::close(sock);
        return answer;
    }
    QByteArray chunk;
    // 3000 lines of 21 bytes make a chunk of 63000 bytes, so that the millions of lines take few
    // calls and no client holds its whole flood in memory.
    for (int i = 0; i < 3000; ++i)
        chunk += "X-Flood: 0123456789\r\n";
    const QByteArray request_line = "GET /tcs/avrel_users_all.cgi HTTP/1.1\r\n";
    ::send(sock, request_line.constData(), size_t(request_line.size()), MSG_NOSIGNAL);
    qint64 sent = 0;
    // The 21 is the length of one "X-Flood" line with its CR LF, so 2000000 lines are 42000000
    // bytes. A change to the line's text needs the same change here.
    const qint64 to_send = qint64(lines) * 21;
    for (;;) {
        // Readability is watched all the time, writability only until the flood is sent. A socket
        // with room in its buffer is writable at once, so asking for it afterwards would make the
        // loop spin instead of wait for the answer.
        pollfd watched = {sock, short(POLLIN | (sent < to_send ? POLLOUT : 0)), 0};
        if (::poll(&watched, 1, 5000) <= 0)
            break;
        // Taken before the error flags below, since data and a hang-up can be reported together.
        // In the other order an answer that the server sent just before closing would be thrown
        // away.
        if (watched.revents & POLLIN) {
            char piece[4096];
            const ssize_t got = ::recv(sock, piece, sizeof piece, 0);
            // 0 is the orderly end and a negative result a failure such as a reset. What had been
            // received before either is kept and returned.
            if (got <= 0)
                break;
            answer.append(piece, int(got));
            continue;
        }
        if (watched.revents & (POLLERR | POLLHUP))
            break;
        // MSG_DONTWAIT keeps a full buffer from blocking the thread while an answer is waiting to
        // be read. MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE
        // would end the whole test program.
        const ssize_t put = ::send(sock, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            break;
        // put is -1 when the buffer was full, which is no failure here. Added as it is, it would
        // count the progress backwards.
        sent += std::max<ssize_t>(put, 0);
    }
    ::close(sock);
    return answer;
}

// Twenty clients at once overflow the listen queue of five that the HTTP
// library gives the simulator, and on a loaded machine the kernel then
// resets a connection that was never accepted; a client connects again, as
// a real one would.
QByteArray flood_with_header_lines(quint16 port, int lines)
{
    QByteArray answer;
    // Any bytes at all end the retries, even a wrong answer, so that the caller judges what the
    // server really said. If five attempts bring nothing, the empty result fails the caller's
    // check for 431.
    for (int attempt = 0; attempt < 5 && answer.isEmpty(); ++attempt)
        answer = flood_once(port, lines);
    return answer;
}
#endif

// Head and body of a raw reply.
QByteArray head_of(const QByteArray &bytes)
{
    // Keeps the CR LF of the last header line but not the blank line. Checks of the form
    // "\r\nName: value\r\n" therefore match the last header as well. When the head is incomplete
    // the whole input comes back, for the failure message.
    const int end = bytes.indexOf("\r\n\r\n");
    return end < 0 ? bytes : bytes.left(end + 2);
}
// Skips the 4 bytes of the blank line's CR LF CR LF. A head that never ended gives an empty body.
QByteArray body_of(const QByteArray &bytes)
{
    const int end = bytes.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : bytes.mid(end + 4);
}

// One reply through a plain QNetworkAccessManager, the client's HTTP stack.
struct Qt_reply
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray reason;
    QByteArray location;
    QUrl redirect;
    QByteArray body;
};

// One request through a manager of its own, so no connection or state is carried over from an
// earlier call. Needs the event loop, which QSignalSpy::wait() runs.
Qt_reply qt_get(quint16 port, const QByteArray &target)
{
    QNetworkAccessManager manager;
    // The client's policy; Qt 6 would follow redirects by default.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(port) + QString::fromLatin1(target));
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    // Attached before the event loop gets to run, so the signal cannot pass unseen between the
    // request and the wait.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    Qt_reply got;
    if (!finished.wait(10000)) {
        // A marker of the wait here, with status left at 0. fault_reset() looks for it to
        // recognise a connection that just went silent.
        got.error = QNetworkReply::TimeoutError;
        delete reply;
        return got;
    }
    got.error = reply->error();
    got.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    got.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    got.location = reply->rawHeader("Location");
    got.redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    got.body = reply->readAll();
    delete reply;
    return got;
}

} // namespace

// Runs a simulator inside the test process for most tests, on a port of its own choosing and with
// its clock held, and asks it over HTTP while the test moves time, sets faults or reads its
// snapshot and request log directly. init() builds a new one for each test row and cleanup()
// deletes it, so no fault, log entry or telescope position passes from one row to the next. The
// tests named program_ and the one of the manual start the executable instead and talk to that
// process.
class Test_tcs_sim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void users_reply();
    void state_reply_forms_data();
    void state_reply_forms();
    void wrong_credentials_data();
    void wrong_credentials();
    void slew_ends_tracking_at_the_target();
    void levels_gate_commands_data();
    void levels_gate_commands();
    void malformed_commands_data();
    void malformed_commands();
    void offsets_are_reported();
    void slew_speed_is_per_wall_clock_second();
    void slew_below_the_horizon_is_refused();
    void setting_target_stops_the_telescope_at_the_limit();
    void raw_query_is_logged_and_plus_kept();
    void qt_client_request();
    void horizon_profiles();
    void unknown_paths();
    void taken_port_is_refused();
    void fault_status_data();
    void fault_status();
    void fault_delay();
    void fault_hang_ends_at_stop();
    void fault_close_mid_body();
    void fault_body_data();
    void fault_body();
    void fault_trickle_data();
    void fault_trickle();
    void fault_oversize_data();
    void fault_oversize();
    void fault_oversize_peer_closes();
    void fault_redirect_data();
    void fault_redirect();
    void fault_reason_data();
    void fault_reason();
    void fault_reset();
    void scheduled_fault_switches_on_and_off();
    void scheduled_hang_is_answered_at_its_end();
    void schedule_file_refused_keeps_the_old();
    void utc_text_data();
    void utc_text();
    void request_head_bounds_data();
    void request_head_bounds();
    void request_head_in_time();
    void connections_over_the_limit_refused();
    void program_memory_under_a_header_flood();
    void program_prints_its_address_and_stops();
    void program_stops_when_asked_data();
    void program_stops_when_asked();
    void program_refuses_bad_options_data();
    void program_refuses_bad_options();
    void program_runs_a_schedule();
    void manual_lists_every_option_and_fault();

private:
    // Asks for the state as this user. command() does the same with the command script, whose
    // items must come already encoded for a URL, since get() sends them untouched.
    Http_reply state(const QByteArray &user) { return get(port, state_path + '?' + credentials(user)); }
    Http_reply command(const QByteArray &user, const QByteArray &items)
    {
        return get(port, send_path + '?' + credentials(user) + '&' + items);
    }
    // RA and Dec items of a place at this hour angle now.
    QByteArray place(double ha_hours, double dec_deg) const
    {
        // Right ascension is sidereal time minus hour angle: at 6.5 h, an hour angle of 8 h gives
        // -1.5, wrapped to 22.5 h. The place holds for the simulator's present instant, so the
        // command has to follow before the clock is moved.
        const double ra = sim_wrap_24(sim->telescope().lst_hours - ha_hours);
        return "RA=" + sim_ra_text(ra) + "&Dec=" + sim_dec_text(dec_deg);
    }
    void track_something();

    // Owned by the test object, made in init() and deleted in cleanup(). port is a copy taken
    // after the start, and it stays usable after stop() to show that nothing listens there any
    // more.
    Avrel_tcs_sim *sim = nullptr;
    quint16 port = 0;
};

void Test_tcs_sim::init()
{
    sim = new Avrel_tcs_sim;
    // Started without a port, so the simulator picks one that is free and port() reports it.
    // Parallel runs of the tests then do not fight over a fixed number.
    QVERIFY2(sim->start(), qPrintable(sim->error()));
    port = sim->port();
    QVERIFY(port != 0);
    QCOMPARE(sim->host(), QStringLiteral("127.0.0.1:%1").arg(port));
    // At scale 0 simulated time stands still while requests are made, so a value read before a
    // request can be compared exactly with the reply. advance_time() is then what moves the
    // telescope.
    sim->set_time_scale(0); // the tests move the clock themselves
    // The targets of fixed RA stand where they always stand: at 6.5 h of
    // sidereal time RA 12 h and 1 h at Dec +10 are 5.5 h east and west, both
    // above the skyline.
    sim->set_utc(utc_at_sidereal(6.5));
}

void Test_tcs_sim::cleanup()
{
    delete sim;
    sim = nullptr;
}

// Brings the telescope from its parked place at the pole to Dec +35, an hour west, and leaves it
// tracking. A failed check here returns from this helper only: the calling test is marked as
// failed but goes on.
void Test_tcs_sim::track_something()
{
    const Http_reply slew = command("operator", place(1.0, 35.0) + "&Name=Track&Cmd=Slew");
    QVERIFY(slew.body.endsWith("State=Ok\n"));
    // Ample for the slew: from Dec 90 to 35 are 55 degrees, about 18 s at 3 degrees a second.
    sim->advance_time(300);
    QCOMPARE(sim->telescope().mode, Avrel_tel_mode::tracking);
}

void Test_tcs_sim::users_reply()
{
    const Http_reply reply = get(port, "/tcs/avrel_users_all.cgi");
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.endsWith('\n'));
    const QList<QByteArray> lines = lines_of(reply.body);
    QCOMPARE(lines.size(), 4);
    // The names are expected in this order, one account a line, each followed by a space and its
    // description. The space in the check keeps a longer name with the same beginning from
    // passing.
    const QByteArray names[] = {"guest", "student", "observer", "operator"};
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(lines.at(i).startsWith(QByteArray(names[i] + ' ')), lines.at(i).constData());
        QVERIFY(lines.at(i).size() > names[i].size() + 1); // a description follows
    }
    QVERIFY(!reply.body.contains("plume")); // no password leaves the host
}

// The rows with credentials differ in name and level. A request with no query at all must be
// answered as the guest, which is not the same as a query with a wrong or missing password,
// refused in wrong_credentials().
void Test_tcs_sim::state_reply_forms_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<int>("level");
    QTest::newRow("guest") << credentials("guest") << QByteArray("guest") << 1;
    QTest::newRow("observer") << credentials("observer") << QByteArray("observer") << 3;
    QTest::newRow("operator") << credentials("operator") << QByteArray("operator") << 4;
    QTest::newRow("no query: anonymous guest") << QByteArray() << QByteArray("guest") << 1;
    // Both values are encoded in part: %6F is the letter o, and %34 is the digit 4 followed by a
    // plain 2. The row passes only if the server decodes the items before it compares them.
    QTest::newRow("percent-encoded items")
        << QByteArray("User=%6Fbserver&Pass=nebula%342") << QByteArray("observer") << 3;
}

void Test_tcs_sim::state_reply_forms()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, user);
    QFETCH(int, level);
    const Http_reply reply = get(port, query.isEmpty() ? state_path : state_path + '?' + query);
    QCOMPARE(reply.status, 200);
    const QString fault = state_form_fault(reply.body, user, level);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // the parked telescope, as the simulator's own snapshot has it
    const Avrel_telescope_state parked = sim->telescope();
    QCOMPARE(values_of(reply.body).value("TelMode"), QByteArray("Stopped"));
    // The clock is held, so the reply and the snapshot belong to the same instant and may differ
    // by the rounding of the text alone.
    QVERIFY2(std::fabs(number_of(reply.body, "Stime") - parked.lst_hours) < 1e-5, reply.body.constData());
    // The parked telescope points at the celestial pole, whose height above the horizon equals the
    // site's latitude. At a latitude of 40 degrees its zenith distance would be 50.
    QVERIFY2(std::fabs(number_of(reply.body, "Z") - (90.0 - sim_site_latitude_deg())) < 1e-3, reply.body.constData());
}

void Test_tcs_sim::wrong_credentials_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("wrong password") << QByteArray("User=observer&Pass=nebula43");
    QTest::newRow("unknown user") << QByteArray("User=nobody&Pass=plume");
    QTest::newRow("user without password") << QByteArray("User=guest");
    QTest::newRow("password of another user") << QByteArray("User=operator&Pass=plume");
    QTest::newRow("case of the name") << QByteArray("User=Guest&Pass=plume");
}

void Test_tcs_sim::wrong_credentials()
{
    QFETCH(QByteArray, query);
    const Http_reply reply = get(port, state_path + '?' + query);
    // A refusal of credentials is an ordinary HTTP 200; the body alone says that it failed. A
    // client that looked just at the status would take it for success.
    QCOMPARE(reply.status, 200);
    const QList<QByteArray> lines = lines_of(reply.body);
    QVERIFY2(lines.size() >= 2 && lines.first().startsWith("Permiss"), reply.body.constData());
    QVERIFY(lines.last().startsWith("State"));
    QVERIFY(lines.last() != "State=Ok");
    // A refusal must not carry the lines that say who is logged in and at which level, or a reader
    // that picks out keys could take it for a good state reply.
    for (const QByteArray &line : lines)
        QVERIFY2(!line.startsWith("User") && !line.startsWith("Level"), line.constData());
}

void Test_tcs_sim::slew_ends_tracking_at_the_target()
{
    // Read while the clock is held, so the sidereal time is still the same when the command
    // arrives, and the right ascension below is exactly 1.5 h west of the meridian.
    const double lst = sim->telescope().lst_hours;
    const double ra = sim_wrap_24(lst - 1.5);
    const QByteArray ra_text = sim_ra_text(ra);
    const Http_reply slew = command("observer",
                                    "RA=" + ra_text
                                        + "&Dec=+30:30:00&Epoch=2000.0&Name=M%2013&Mess=from%20Avrel_Obj_List"
                                          "&Cmd=Slew");
    QCOMPARE(slew.status, 200);
    const QList<QByteArray> lines = lines_of(slew.body);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith(QByteArray("Slew accepted: M 13 " + ra_text + " +30:30:00.0")),
             lines.at(0).constData());
    // The distance from the parked place: 90 - 30.5 = 59.5 degrees.
    QVERIFY2(lines.at(1).startsWith("Slewing 59.5 deg"), lines.at(1).constData());
    QCOMPARE(lines.at(2), QByteArray("State=Ok"));

    QByteArray body = state("observer").body;
    QCOMPARE(values_of(body).value("TelMode"), QByteArray("Slewing"));
    // fast enough for the client to move its marker between polls
    QVERIFY2(std::fabs(number_of(body, "VHA")) > 1.1 || std::fabs(number_of(body, "VDec")) > 10, body.constData());
    QCOMPARE(values_of(body).value("ObjName"), QByteArray("M 13"));

    // 5 s at 3 degrees a second take the declination from 90 to 75, which the check below expects
    // while the slew is still under way.
    sim->advance_time(5);
    body = state("observer").body;
    QCOMPARE(values_of(body).value("TelMode"), QByteArray("Slewing"));
    QVERIFY2(std::fabs(number_of(body, "Dec") - 75.0) < 1e-4, body.constData());

    // 35 s since the command in all. The slew needed 59.5 / 3, a little under 20 s, so the
    // telescope has arrived and has tracked for the rest of the time.
    sim->advance_time(30);
    body = state("observer").body;
    const QString fault = state_form_fault(body, "observer", 3);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const QMap<QByteArray, QByteArray> values = values_of(body);
    QCOMPARE(values.value("TelMode"), QByteArray("Tracking"));
    // The RA went as text with two decimals of seconds (0.005 s) and comes
    // back in hours with six decimals (0.0018 s).
    QVERIFY2(std::fabs(values.value("RA").toDouble() - ra) < 0.008 / 3600
                 && std::fabs(values.value("Dec").toDouble() - 30.5) < 1e-5,
             body.constData());
    // The hour angle of a tracked star grows by 1.0027 seconds per second of clock time, the
    // sidereal rate, while its declination stands still.
    QCOMPARE(values.value("VHA"), QByteArray("1.0027"));
    QCOMPARE(values.value("VDec"), QByteArray("0.00"));
    QCOMPARE(values.value("ra2000"), ra_text);
    QCOMPARE(values.value("dec2000"), QByteArray("+30:30:00.0"));
    QCOMPARE(values.value("TelFlip"), QByteArray("No")); // west of the meridian
    // the hour angle and the place in the sky agree with ERFA's for the same instant
    const double ha = values.value("HA").toDouble();
    // The target's RA is fixed, so its hour angle has grown by the sidereal time passed in 35 s:
    // 35 * 1.0027 / 3600 is about 0.0098 h, which makes 1.5098 h.
    QVERIFY2(std::fabs(ha - 1.5 - 35.0 * sim_sidereal_rate / 3600.0) < 1e-4, qPrintable(QString::number(ha, 'f', 6)));
    // Worked out from the hour angle in the reply, so this checks that the values of one reply
    // belong together and not the clock once more.
    const Avrel_sim_horizontal expected = sim_hour_angle_to_horizontal(ha, 30.5);
    QVERIFY2(std::fabs(values.value("A").toDouble() - expected.azimuth_deg) < 1e-3
                 && std::fabs(values.value("Z").toDouble() - expected.zenith_deg) < 1e-3
                 && std::fabs(values.value("PA").toDouble() - expected.pa_deg) < 1e-2,
             body.constData());

    const Http_reply stop = command("observer", "Cmd=Stop");
    QCOMPARE(stop.body, QByteArray("Stop accepted: telescope stopped\nState=Ok\n"));
    body = state("observer").body;
    QCOMPARE(values_of(body).value("TelMode"), QByteArray("Stopped"));
    // Stopped, the telescope no longer follows the sky, so the rate falls from 1.0027 to zero.
    QCOMPARE(values_of(body).value("VHA"), QByteArray("0.0000"));
}

// Each row names the state before the command and the beginning, the number of lines and the
// outcome of the answer. The levels step up by one permission at a time: none for the guest, Send
// from level 2, Slew, Stop and Corr from level 3.
void Test_tcs_sim::levels_gate_commands_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<bool>("tracking"); // the telescope tracks before the command
    QTest::addColumn<QByteArray>("answer"); // beginning of line 1
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("accepted");
    // At the 6.5 h of sidereal time set in init(), RA 12 h is 5.5 h east of the meridian and above
    // the skyline, so a refusal in these rows cannot come from the horizon.
    const QByteArray target = "RA=12:00:00&Dec=+10:00:00&Name=T&Mess=from%20Avrel_Obj_List";
    const QByteArray offsets = "offHA=0.5&offDec=10";
    QTest::newRow("guest may not Send") << QByteArray("guest") << target + "&Cmd=Send" << false
                                        << QByteArray("Permission denied: level 1 user guest may not Send") << 2
                                        << false;
    QTest::newRow("guest may not Stop") << QByteArray("guest") << QByteArray("Cmd=Stop") << false
                                        << QByteArray("Permission denied: level 1") << 2 << false;
    QTest::newRow("level 2 may Send") << QByteArray("student") << target + "&Cmd=Send" << false
                                      << QByteArray("Send accepted: T 12:00:00.00 +10:00:00.0") << 2 << true;
    QTest::newRow("level 2 may not Slew")
        << QByteArray("student") << target + "&Cmd=Slew" << false
        << QByteArray("Permission denied: level 2 user student may not Slew (needs level 3)") << 2 << false;
    QTest::newRow("level 2 may not Corr") << QByteArray("student") << offsets + "&Cmd=Corr" << true
                                          << QByteArray("Permission denied: level 2") << 2 << false;
    QTest::newRow("level 3 may Slew") << QByteArray("observer") << target + "&Cmd=Slew" << false
                                      << QByteArray("Slew accepted: T ") << 3 << true;
    QTest::newRow("level 3 may Stop") << QByteArray("observer") << QByteArray("Cmd=Stop") << true
                                      << QByteArray("Stop accepted") << 2 << true;
    QTest::newRow("level 3 Corr while tracking")
        << QByteArray("observer") << offsets + "&Cmd=Corr" << true
        << QByteArray("Corr accepted: HA +0.50 s, Dec +10.0 arcsec") << 4 << true;
    // The same user and items as the row before, but with the telescope stopped: the refusal here
    // comes from the telescope's state and not from the level.
    QTest::newRow("Corr while stopped") << QByteArray("observer") << offsets + "&Cmd=Corr" << false
                                        << QByteArray("Corr refused: the telescope is Stopped") << 2 << false;
    QTest::newRow("level 4 may Slew") << QByteArray("operator") << target + "&Cmd=Slew" << false
                                      << QByteArray("Slew accepted") << 3 << true;
    QTest::newRow("wrong password") << QByteArray("nobody") << QByteArray("Cmd=Stop") << false
                                    << QByteArray("Permission denied: unknown user") << 2 << false;
}

void Test_tcs_sim::levels_gate_commands()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, items);
    QFETCH(bool, tracking);
    QFETCH(QByteArray, answer);
    QFETCH(int, lines);
    QFETCH(bool, accepted);
    // Must come before the mode is noted below, since it is itself a slew made by the operator.
    if (tracking)
        track_something();
    const Avrel_tel_mode before = sim->telescope().mode;
    const Http_reply reply = command(user, items);
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.endsWith('\n'));
    const QList<QByteArray> got = lines_of(reply.body);
    QVERIFY2(got.size() == lines && got.first().startsWith(answer), reply.body.constData());
    // Leaves out the first line, which was compared above, and the last, which has to be the State
    // line. With a reply of two lines nothing remains to be looked at.
    for (int i = 1; i < got.size() - 1; ++i) // the client's second message is no State line
        QVERIFY(!got.at(i).startsWith("State"));
    QCOMPARE(got.last(), accepted ? QByteArray("State=Ok") : QByteArray("State=Err"));
    // A refused command must leave the telescope as it was. For accepted ones the mode may change,
    // so nothing is compared.
    if (!accepted)
        QCOMPARE(sim->telescope().mode, before);
}

// Each row breaks one item and leaves the rest of the command good, so the beginning of the answer
// shows which check refused it. The offending text is quoted between angle brackets.
void Test_tcs_sim::malformed_commands_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("RA 25:99:99.9") << QByteArray("RA=25:99:99.9&Dec=+10:00:00&Cmd=Slew")
                                   << QByteArray("Slew refused: bad R.A. <25:99:99.9>, out of range");
    QTest::newRow("RA without seconds") << QByteArray("RA=12:30&Dec=+10:00:00&Cmd=Send")
                                        << QByteArray("Send refused: bad R.A. <12:30>");
    QTest::newRow("Dec +-5:0:0") << QByteArray("RA=12:30:00&Dec=+-5:0:0&Cmd=Slew")
                                 << QByteArray("Slew refused: bad Decl. <+-5:0:0>");
    // The encoded space is stripped from the ends of the value, as the quoted text in the answer
    // shows, and what remains has no sign. A plus that some client turned into a space is thus
    // refused and not read as a positive declination.
    QTest::newRow("Dec with a space for its plus")
        << QByteArray("RA=12:30:00&Dec=%2010:00:00&Cmd=Slew") << QByteArray("Slew refused: bad Decl. <10:00:00>");
    QTest::newRow("no Dec") << QByteArray("RA=12:30:00&Cmd=Slew") << QByteArray("Slew refused: no Decl. given");
    QTest::newRow("bad epoch") << QByteArray("RA=12:30:00&Dec=+10:00:00&Epoch=abc&Cmd=Send")
                               << QByteArray("Send refused: bad epoch <abc>");
    QTest::newRow("unknown command") << QByteArray("Cmd=Park") << QByteArray("Command refused: unknown Cmd <Park>");
    QTest::newRow("no command") << QByteArray("RA=12:30:00") << QByteArray("Command refused: no Cmd given");
    QTest::newRow("offset not a number") << QByteArray("offHA=abc&offDec=1&Cmd=Corr")
                                         << QByteArray("Corr refused: offHA <abc> is not a number");
    QTest::newRow("offset missing") << QByteArray("offHA=1&Cmd=Corr") << QByteArray("Corr refused: no offDec given");
    // One arc second over the 3600 that state_form_fault() allows for offDec in a state reply.
    QTest::newRow("offsets beyond the limits")
        << QByteArray("offHA=0&offDec=3601&Cmd=Corr") << QByteArray("Corr refused: offsets in force");
    // %0A is a newline once decoded. Echoed as it is, it would put "State=Ok" on a line of its own
    // in a refusal; the answer has a space in its place, and the reply keeps its two lines.
    QTest::newRow("newline in a value stays on line 1")
        << QByteArray("RA=1%0AState=Ok&Dec=+10:00:00&Cmd=Send") << QByteArray("Send refused: bad R.A. <1 State=Ok>");
}

void Test_tcs_sim::malformed_commands()
{
    QFETCH(QByteArray, items);
    QFETCH(QByteArray, answer);
    // With a slew already done there is something to lose: a tracking mode and a target named
    // Track. On a parked telescope a command that wrongly stopped it would go unnoticed. The
    // operator sends the items, so the level cannot be the reason for a refusal.
    track_something();
    const Avrel_telescope_state before = sim->telescope();
    const Http_reply reply = command("operator", items);
    const QList<QByteArray> lines = lines_of(reply.body);
    QVERIFY2(lines.size() == 2 && lines.at(0).startsWith(answer), reply.body.constData());
    QCOMPARE(lines.at(1), QByteArray("State=Err"));
    const Avrel_telescope_state after = sim->telescope();
    QCOMPARE(after.mode, before.mode);
    QCOMPARE(after.target.name, before.target.name);
    QCOMPARE(after.off_dec, before.off_dec);
}

void Test_tcs_sim::offsets_are_reported()
{
    track_something();
    const Http_reply reply = command("observer", "offHA=0.25&offDec=-12.5&Cmd=Corr");
    QCOMPARE(reply.body,
             QByteArray("Corr accepted: HA +0.25 s, Dec -12.5 arcsec\nMoving to the offset "
                        "position\nOffsets in force: HA 0.25 s, Dec -12.5 arcsec\nState=Ok\n"));
    // The clock has not moved since the command, so the telescope is still on its way to the
    // offset position. Two seconds are enough for so short a way.
    QByteArray body = state("observer").body;
    QCOMPARE(values_of(body).value("TelMode"), QByteArray("Moving"));
    QVERIFY2(std::fabs(number_of(body, "VHA")) > 0.01 || std::fabs(number_of(body, "VDec")) > 0.1, body.constData());
    sim->advance_time(2);
    body = state("observer").body;
    QCOMPARE(values_of(body).value("TelMode"), QByteArray("Tracking"));
    QCOMPARE(values_of(body).value("offHA"), QByteArray("0.25"));
    QCOMPARE(values_of(body).value("offDec"), QByteArray("-12.5"));
    command("observer", "offHA=0.25&offDec=0&Cmd=Corr");
    // Offsets add up: 0.25 s in force and 0.25 s more make 0.50. The reply reports the sum and not
    // the last value sent.
    QCOMPARE(values_of(state("observer").body).value("offHA"), QByteArray("0.50"));
    // a new slew starts without offsets
    command("observer", place(0.5, 20.0) + "&Cmd=Slew");
    // Looked at right after the command, with the clock held: the offsets are dropped when the
    // slew is accepted and not when it ends.
    QCOMPARE(values_of(state("observer").body).value("offHA"), QByteArray("0.00"));
}

void Test_tcs_sim::slew_speed_is_per_wall_clock_second()
{
    sim->set_time_scale(10);
    // 60 degrees of declination down from the pole at 3 degrees a wall-clock second
    const Http_reply slew = command("observer", place(1.0, 30.0) + "&Cmd=Slew");
    QVERIFY2(lines_of(slew.body).value(1).startsWith("Slewing 60.0 deg, about 20 s"), slew.body.constData());
    // At scale 10, 100 simulated seconds are 10 s of wall-clock time, worth 30 degrees at 3 a
    // second. The declination has then come from 90 to 60, half of the way to 30.
    sim->advance_time(100); // ten wall-clock seconds' worth at this scale
    const Avrel_telescope_state halfway = sim->telescope();
    QCOMPARE(halfway.mode, Avrel_tel_mode::slewing);
    // and the little real time the test itself took, at 30 degrees a second of it
    QVERIFY2(halfway.dec_deg < 60.0 && halfway.dec_deg > 57.0, qPrintable(QString::number(halfway.dec_deg, 'f', 4)));
    // rates per simulated second: a tenth of 3 degrees per second of declination
    QVERIFY2(std::fabs(halfway.vdec + 0.3 * 3600.0) < 1e-6, qPrintable(QString::number(halfway.vdec)));
    sim->set_time_scale(0);
    // At most 30 degrees are left. At 3 degrees a simulated second they take 10 s, and even at the
    // 0.3 of the scale before they would take 100, so 110 s suffice either way.
    sim->advance_time(110); // held clock: a jump moves the axes as at scale 1
    QCOMPARE(sim->telescope().mode, Avrel_tel_mode::tracking);
}

void Test_tcs_sim::slew_below_the_horizon_is_refused()
{
    // 8 h west at Dec +10: 14 degrees below the horizon
    const Http_reply reply = command("observer", place(8.0, 10.0) + "&Name=Low&Cmd=Slew");
    const QList<QByteArray> lines = lines_of(reply.body);
    // The pattern checks the refusal's wording, with a zenith distance from 100 to 119 degrees for
    // the target and from 80 to 89.9 for the limit. The exact figures are left open, since they
    // depend on the site and its skyline.
    QVERIFY2(lines.size() == 2
                 && QRegularExpression(QStringLiteral("^Slew refused: target below the horizon \\(A "
                                                      "-?[0-9]+\\.[0-9] deg, Z 1[01][0-9]\\.[0-9] deg; the "
                                                      "direct profile allows Z up to 8[0-9]\\.[0-9] deg "
                                                      "there\\)$"))
                        .match(QString::fromUtf8(lines.at(0)))
                        .hasMatch(),
             reply.body.constData());
    QCOMPARE(lines.at(1), QByteArray("State=Err"));
    const Avrel_telescope_state s = sim->telescope();
    // The telescope has not begun to move and has not taken over the new target: its name is still
    // that of the parked place, not Low.
    QCOMPARE(s.mode, Avrel_tel_mode::stopped);
    QCOMPARE(s.target.name, QStringLiteral("Park"));
    QVERIFY(s.zenith_deg < 90.0);
}

void Test_tcs_sim::setting_target_stops_the_telescope_at_the_limit()
{
    // 11 degrees up in the west, sinking
    const Http_reply slew = command("observer", place(5.0, 0.0) + "&Name=Sunset&Cmd=Slew");
    QVERIFY2(slew.body.endsWith("State=Ok\n"), slew.body.constData());
    // Long enough to arrive: 90 degrees of declination at 3 a second take 30 s.
    sim->advance_time(60);
    QCOMPARE(sim->telescope().mode, Avrel_tel_mode::tracking);
    // One jump of an hour, in which the target sinks through the skyline on the way. The simulator
    // must find the moment of the crossing within the jump; stopping at the place of its end would
    // leave the telescope below the limit.
    sim->advance_time(3600);
    QByteArray body = state("observer").body;
    const QMap<QByteArray, QByteArray> values = values_of(body);
    QCOMPARE(values.value("TelMode"), QByteArray("Stopped"));
    QCOMPARE(values.value("VHA"), QByteArray("0.0000"));
    // held at the skyline of the direct profile, inside the chart's disc
    Avrel_sim_horizon_file direct;
    QString error;
    QVERIFY(
        read_sim_horizon(Avrel_tcs_sim::default_data_dir() + QStringLiteral("/horizon_direct.txt"), &direct, &error));
    const double azimuth = values.value("A").toDouble();
    const double zenith = values.value("Z").toDouble();
    // The reply counts azimuth from a zero point 180 degrees away from that of the profile: A 80
    // is looked up at 260. The profile gives a height above the horizon, which 90 degrees minus it
    // turns into the zenith distance to compare with.
    const double skyline = 90.0 - sim_horizon_altitude(direct.profile, azimuth + 180.0);
    QVERIFY2(
        std::fabs(zenith - skyline) < 0.01 && zenith < 90.0,
        qPrintable(QStringLiteral("Z %1 at A %2; the skyline's Z there %3").arg(zenith).arg(azimuth).arg(skyline)));

    // the next command's answer says why, after its own first line
    const Http_reply stop = command("observer", "Cmd=Stop");
    const QList<QByteArray> lines = lines_of(stop.body);
    // The usual answer to Stop has two lines. The third appears because the automatic stop has not
    // been reported yet, and it stands between the answer's own first line and the State line.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QByteArray("Stop accepted: telescope already stopped"));
    QCOMPARE(lines.at(1),
             "Stopped at the horizon limit: Sunset reached the direct profile at A " + sim_number(azimuth, 1)
                 + " deg, Z " + sim_number(zenith, 1) + " deg");
    QCOMPARE(lines.at(2), QByteArray("State=Ok"));
    // said once
    QCOMPARE(command("observer", "Cmd=Stop").body, QByteArray("Stop accepted: telescope already stopped\nState=Ok\n"));
}

void Test_tcs_sim::raw_query_is_logged_and_plus_kept()
{
    QTemporaryDir dir;
    QFile users(dir.filePath(QStringLiteral("users.txt")));
    QVERIFY(users.open(QIODevice::WriteOnly));
    // A line holds the name, the level, the password and a description, parted by spaces. This
    // password has a plus, a percent sign and an ampersand, three characters with a meaning in a
    // URL.
    users.write("tester 3 a+b%c&d Tester with an awkward password\n");
    users.close();
    QVERIFY2(sim->load_users(users.fileName()), qPrintable(sim->error()));
    // Starts the count of requests anew, so that the three below stand at 0, 1 and 2.
    sim->clear_log();

    // %25 and %26 stand for the percent sign and the ampersand of the password, while its plus is
    // sent bare. If the server read a plus as a space, as HTML forms do, the password would not
    // match and the declination would lose its sign.
    const QByteArray query = "User=tester&Pass=a+b%25c%26d&RA=05:34:31.94&Dec=+22:00:52.2"
                             "&Epoch=2000.0&Name=Crab%20%2B%20M%201&Mess=from%20Avrel_Obj_List"
                             "&Cmd=Send";
    const Http_reply reply = get(port, send_path + '?' + query);
    QVERIFY2(reply.body.startsWith("Send accepted: Crab + M 1 05:34:31.94 +22:00:52.2"), reply.body.constData());
    get(port, state_path);
    get(port, "/tcs/avrel_horizon.php?dir");

    const QList<Avrel_sim_request> log = sim->request_log();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0).method, QByteArray("GET"));
    QCOMPARE(log.at(0).path, send_path);
    // The log keeps the query as it came over the wire, with its percent codes, although the
    // command itself worked with the decoded items.
    QCOMPARE(log.at(0).query, query);
    QCOMPARE(log.at(1).path, state_path);
    QCOMPARE(log.at(1).query, QByteArray());
    QCOMPARE(log.at(2).query, QByteArray("dir"));
    // Send does not move the telescope but leaves the target with the simulator, so a later state
    // request reports the decoded name.
    const Http_reply held = get(port, state_path + "?User=tester&Pass=a+b%25c%26d");
    QCOMPARE(values_of(held.body).value("ObjName"), QByteArray("Crab + M 1"));
    sim->clear_log();
    QVERIFY(sim->request_log().isEmpty());
}

void Test_tcs_sim::qt_client_request()
{
    // the client's own HTTP stack, with the query built the way it builds it
    QUrlQuery items;
    items.addQueryItem(QStringLiteral("User"), QStringLiteral("student"));
    items.addQueryItem(QStringLiteral("Pass"), QStringLiteral("comet7"));
    items.addQueryItem(QStringLiteral("RA"), QStringLiteral("12:30:00"));
    items.addQueryItem(QStringLiteral("Dec"), QStringLiteral("+45:00:00"));
    items.addQueryItem(QStringLiteral("Name"), QStringLiteral("NGC 4151"));
    items.addQueryItem(QStringLiteral("Mess"), QStringLiteral("from Avrel_Obj_List"));
    items.addQueryItem(QStringLiteral("Cmd"), QStringLiteral("Send"));
    QUrl url(QStringLiteral("http://%1/tcs/atcs_send.cgi").arg(sim->host()));
    url.setQuery(items);
    // Made outside the loop on purpose: a manager keeps connections for further requests, so the
    // second pass meets one that the server has closed and must still succeed.
    QNetworkAccessManager manager;
    for (int i = 0; i < 2; ++i) { // twice: the second finds its connection closed
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        const QByteArray body = reply->readAll();
        QVERIFY2(body.startsWith("Send accepted: NGC 4151 12:30:00.00 +45:00:00.0"), body.constData());
        delete reply;
    }
    // Fixes the encoding that QUrlQuery and QUrl produce: spaces become %20, while the plus and
    // the colons go out bare. The server has to accept exactly this form.
    QCOMPARE(sim->request_log().last().query,
             QByteArray("User=student&Pass=comet7&RA=12:30:00&Dec=+45:00:00&Name=NGC%204151"
                        "&Mess=from%20Avrel_Obj_List&Cmd=Send"));
}

void Test_tcs_sim::horizon_profiles()
{
    const Http_reply direct = get(port, "/tcs/avrel_horizon.php?dir");
    const Http_reply reverse = get(port, "/tcs/avrel_horizon.php?rev");
    QCOMPARE(direct.status, 200);
    QCOMPARE(reverse.status, 200);
    QVERIFY(direct.body != reverse.body);
    for (const Http_reply *reply : {&direct, &reverse}) {
        // Both replies go through one loop, and the address of the reply tells which of the two it
        // is.
        const bool is_direct = reply == &direct;
        const QList<QByteArray> lines = lines_of(reply->body);
        QVERIFY(lines.first().startsWith('#'));
        // the client names the profile by the first comment that says "direct", else "reverse"
        QCOMPARE(lines.first().contains("direct"), is_direct);
        QCOMPARE(lines.first().contains("reverse"), !is_direct);
        int points = 0;
        double highest = 0;
        for (const QByteArray &line : lines) {
            if (line.startsWith('#')) {
                // A comment before the first point of the reverse profile must not say "direct",
                // because a client would take the name from it. Once points have come, or in the
                // direct profile itself, the word is allowed.
                QVERIFY(points > 0 || is_direct || !line.contains("direct"));
                continue;
            }
            const QList<QByteArray> fields = line.split(' ');
            QCOMPARE(fields.size(), 2);
            const double azimuth = fields.at(0).toDouble();
            const double altitude = fields.at(1).toDouble();
            // Azimuth runs from 0 up to but not including 360, so the full circle does not appear
            // twice.
            QVERIFY2(azimuth >= 0 && azimuth < 360 && altitude >= 0 && altitude <= 15, line.constData());
            highest = std::max(highest, altitude);
            ++points;
        }
        QVERIFY2(points > 100 && points <= 360, qPrintable(QString::number(points)));
        QVERIFY(highest > 5); // there are mountains
    }
    // Neither an unknown side nor a missing one falls back to a default profile; both are answered
    // with 400.
    QCOMPARE(get(port, "/tcs/avrel_horizon.php?up").status, 400);
    QCOMPARE(get(port, "/tcs/avrel_horizon.php").status, 400);
}

void Test_tcs_sim::unknown_paths()
{
    // The path has to match as a whole: one that merely begins like the state script is not found.
    QCOMPARE(get(port, "/tcs/atcs_get.cgi.bak").status, 404);
    QCOMPARE(get(port, "/").status, 404);
    httplib::Client client("127.0.0.1", port);
    const httplib::Result posted = client.Post("/tcs/atcs_send.cgi", "Cmd=Stop", "text/plain");
    QVERIFY(posted);
    // The path exists but takes no POST, hence 405 and not 404.
    QCOMPARE(posted->status, 405);
    const QList<Avrel_sim_request> log = sim->request_log();
    // Requests that fail are logged too, in the order they came and with the method they used.
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0).path, QByteArray("/tcs/atcs_get.cgi.bak"));
    QCOMPARE(log.at(2).method, QByteArray("POST"));
}

void Test_tcs_sim::taken_port_is_refused()
{
    Avrel_tcs_sim second;
    // The port belongs to the simulator of init(), which is still running. The second one must
    // report failure with the port in its text, and the first must go on answering, as the last
    // check of this test shows.
    QVERIFY(!second.start(port));
    QVERIFY2(second.error().contains(QString::number(port)), qPrintable(second.error()));
    QVERIFY(!second.is_running());
    QVERIFY(!sim->start()); // already serving
    QCOMPARE(get(port, "/tcs/avrel_users_all.cgi").status, 200);
}

void Test_tcs_sim::fault_status_data()
{
    QTest::addColumn<int>("endpoint");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::newRow("users 500") << int(Avrel_sim_endpoint::users) << QByteArray("/tcs/avrel_users_all.cgi") << 500;
    QTest::newRow("state 404") << int(Avrel_sim_endpoint::state) << state_path + '?' + credentials("observer") << 404;
    QTest::newRow("command 500") << int(Avrel_sim_endpoint::command)
                                 << send_path + '?' + credentials("observer") + "&Cmd=Stop" << 500;
    QTest::newRow("horizon 404") << int(Avrel_sim_endpoint::horizon) << QByteArray("/tcs/avrel_horizon.php?dir") << 404;
}

// Sets the fault on one endpoint and checks three things: the code is sent in place of the
// script's answer, another endpoint is untouched, and clear_faults() brings the normal reply back.
void Test_tcs_sim::fault_status()
{
    QFETCH(int, endpoint);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    Avrel_sim_fault fault;
    fault.http_status = status;
    sim->set_fault(Avrel_sim_endpoint(endpoint), fault);
    const Http_reply reply = get(port, target);
    QCOMPARE(reply.status, status);
    QVERIFY(!reply.body.contains("State=Ok"));
    // the other endpoints still answer
    const QByteArray other = endpoint == int(Avrel_sim_endpoint::users) ? QByteArray("/tcs/avrel_horizon.php?dir")
                                                                        : QByteArray("/tcs/avrel_users_all.cgi");
    QCOMPARE(get(port, other).status, 200);
    sim->clear_faults();
    QCOMPARE(get(port, target).status, 200);
}

void Test_tcs_sim::fault_delay()
{
    // The delay is measured from the client's side with a wall clock, since the simulated one is
    // held. The late reply must still be complete and well formed.
    Avrel_sim_fault fault;
    fault.delay_ms = 400;
    sim->set_fault(Avrel_sim_endpoint::state, fault);
    QElapsedTimer clock;
    clock.start();
    const Http_reply slow = get(port, state_path + '?' + credentials("guest"));
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited >= 400, qPrintable(QString::number(waited)));
    QVERIFY(state_form_fault(slow.body, "guest", 1).isEmpty());
    // a client that gives up earlier sees no answer
    const Http_reply impatient = get(port, state_path, 100);
    QVERIFY(!impatient.answered);
    QCOMPARE(impatient.error, httplib::Error::Read);
}

void Test_tcs_sim::fault_hang_ends_at_stop()
{
    Avrel_sim_fault fault;
    fault.hang = true;
    sim->set_fault(Avrel_sim_endpoint::command, fault);
    // The client gives up after 300 ms, well within the hang, and so receives nothing.
    const Http_reply timed_out = get(port, send_path + "?Cmd=Stop", 300);
    QVERIFY(!timed_out.answered);
    QCOMPARE(sim->request_log().size(), 1); // accepted and read, never answered

    Http_reply waiting;
    // The request needs a thread of its own because this one has to call stop() while it waits.
    // waiting is written by that thread and read here only after join().
    std::thread client([this, &waiting] { waiting = get(port, send_path + "?Cmd=Stop", 30000); });
    // Holds stop() back until the server has read the second request. Stopped sooner, the test
    // might end a connection that had not yet reached the hang, and would prove nothing about it.
    QTRY_COMPARE_WITH_TIMEOUT(sim->request_log().size(), 2, 5000);
    QElapsedTimer clock;
    clock.start();
    sim->stop();
    client.join();
    const qint64 took = clock.elapsed();
    // at once, not at the client's 30 s timeout nor any server timeout
    QVERIFY2(took < 2000, qPrintable(QString::number(took)));
    QVERIFY(!waiting.answered);
    QVERIFY(!sim->is_running());
    QVERIFY(!get(port, state_path, 500).answered); // nothing listens any more
}

void Test_tcs_sim::fault_close_mid_body()
{
    Avrel_sim_fault fault;
    fault.close_mid_body = true;
    sim->set_fault(Avrel_sim_endpoint::state, fault);
    // The length in the headers promises more than arrives, so the library reports a read error
    // and get() gives no body. That is why the request is made again below with a receiver for the
    // pieces.
    const Http_reply cut = get(port, state_path);
    QVERIFY(!cut.answered);
    QCOMPARE(cut.error, httplib::Error::Read);

    // what did arrive: headers that promise the whole body, then half of it
    QByteArray received;
    httplib::Client client("127.0.0.1", port);
    int status = 0;
    // This form of Get passes the headers and then each piece of the body to the two functions as
    // they come, so the received half is kept although the request as a whole fails.
    const httplib::Result result = client.Get(
        state_path.constData(),
        [&status](const httplib::Response &response) {
            status = response.status;
            return true;
        },
        [&received](const char *data, size_t length) {
            received.append(data, int(length));
            return true;
        });
    QVERIFY(!result);
    QCOMPARE(status, 200);
    // The first two lines came and the closing State line did not, so the cut lies within the body
    // and a client can tell from the missing State that the reply is incomplete.
    QVERIFY2(received.startsWith("User=guest\nLevel=1\n") && !received.contains("State="), received.constData());
}

void Test_tcs_sim::fault_body_data()
{
    QTest::addColumn<int>("endpoint");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("body");
    const QByteArray state_target = state_path + '?' + credentials("observer");
    // RA 1 h is 5.5 h west at the sidereal time of init() and above the skyline, so this slew is
    // accepted when its script runs.
    const QByteArray slew_target = send_path + '?' + credentials("observer") + "&RA=01:00:00&Dec=+10:00:00&Cmd=Slew";
    const int state = int(Avrel_sim_endpoint::state);
    QTest::newRow("garbage") << state << state_target << int(Avrel_sim_body_fault::garbage);
    QTest::newRow("over-long line") << state << state_target << int(Avrel_sim_body_fault::overlong_line);
    QTest::newRow("NUL bytes") << state << state_target << int(Avrel_sim_body_fault::nul_bytes);
    QTest::newRow("empty body") << state << state_target << int(Avrel_sim_body_fault::empty);
    QTest::newRow("no final newline") << state << state_target << int(Avrel_sim_body_fault::no_final_newline);
    // The command is carried out and only its answer is lost; fault_body() looks at the telescope
    // to see it.
    QTest::newRow("empty command reply, command still done")
        << int(Avrel_sim_endpoint::command) << slew_target << int(Avrel_sim_body_fault::empty);
    QTest::newRow("users without final newline")
        << int(Avrel_sim_endpoint::users) << QByteArray("/tcs/avrel_users_all.cgi")
        << int(Avrel_sim_body_fault::no_final_newline);
    QTest::newRow("horizon with NUL bytes")
        << int(Avrel_sim_endpoint::horizon) << QByteArray("/tcs/avrel_horizon.php?rev")
        << int(Avrel_sim_body_fault::nul_bytes);
}

void Test_tcs_sim::fault_body()
{
    QFETCH(int, endpoint);
    QFETCH(QByteArray, target);
    QFETCH(int, body);
    const Avrel_sim_body_fault kind = Avrel_sim_body_fault(body);
    const bool is_command = endpoint == int(Avrel_sim_endpoint::command);
    // the same request without the fault, for comparison (a command only once)
    const QByteArray normal = is_command ? QByteArray() : get(port, target).body;
    Avrel_sim_fault fault;
    fault.body = kind;
    sim->set_fault(Avrel_sim_endpoint(endpoint), fault);
    const Http_reply reply = get(port, target);
    QVERIFY(reply.answered);
    QCOMPARE(reply.status, 200);
    const QByteArray &got = reply.body;
    switch (kind) {
    case Avrel_sim_body_fault::garbage:
        QVERIFY(got.size() > 100 && got.endsWith('\n'));
        // A line that does not begin with a letter cannot be taken for a key of the state reply or
        // a user's name.
        for (const QByteArray &line : lines_of(got))
            QVERIFY2(!line.isEmpty() && !std::isalpha(static_cast<unsigned char>(line.at(0))), line.constData());
        break;
    case Avrel_sim_body_fault::overlong_line: {
        QList<QByteArray> lines = lines_of(got);
        // The 20 lines of the normal reply and the over-long one, put in second place. With that
        // one removed the rest must be unchanged.
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines.at(1).size(), sim_overlong_line_size);
        lines.removeAt(1);
        QCOMPARE(lines, lines_of(normal));
        break;
    }
    case Avrel_sim_body_fault::nul_bytes: {
        const QList<QByteArray> lines = lines_of(got);
        QCOMPARE(lines.size(), lines_of(normal).size());
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY(lines.at(i).indexOf('\0') >= 0);
            // Up to its first NUL each line is the normal one. Code that treats the line as a C
            // string would see nothing wrong, while the byte array shows the rest.
            QCOMPARE(lines.at(i).left(lines.at(i).indexOf('\0')), lines_of(normal).at(i));
        }
        break;
    }
    case Avrel_sim_body_fault::empty:
        QVERIFY(got.isEmpty());
        if (is_command)
            QCOMPARE(sim->telescope().mode, Avrel_tel_mode::slewing);
        break;
    case Avrel_sim_body_fault::no_final_newline:
        QVERIFY(!got.endsWith('\n'));
        QCOMPARE(got + '\n', normal);
        break;
    case Avrel_sim_body_fault::none: QFAIL("no fault");
    }
}

void Test_tcs_sim::fault_trickle_data()
{
    QTest::addColumn<int>("endpoint");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("interval");
    QTest::newRow("state, 100 ms") << int(Avrel_sim_endpoint::state) << state_path + '?' + credentials("guest") << 100;
    QTest::newRow("users, 40 ms") << int(Avrel_sim_endpoint::users) << QByteArray("/tcs/avrel_users_all.cgi") << 40;
}

void Test_tcs_sim::fault_trickle()
{
    QFETCH(int, endpoint);
    QFETCH(QByteArray, target);
    QFETCH(int, interval);
    const QByteArray normal = get(port, target).body;
    Avrel_sim_fault fault;
    fault.trickle_ms = interval;
    sim->set_fault(Avrel_sim_endpoint(endpoint), fault);

    QTcpSocket socket;
    QVERIFY(send_raw_get(&socket, port, target));
    const QByteArray bytes = read_head(&socket);
    // Starts once the head has been read. Body bytes that came along with it were sent earlier,
    // which is why the limit in the loop allows one byte more than the intervals passed.
    QElapsedTimer clock;
    clock.start();
    const QByteArray head = head_of(bytes);
    QVERIFY2(head.startsWith("HTTP/1.1 200 OK\r\n"), head.constData());
    // the whole length is promised up front
    QVERIFY2(head.contains(QByteArray("Content-Length: " + QByteArray::number(normal.size()) + "\r\n")),
             head.constData());
    QByteArray body = body_of(bytes);
    // Ten intervals: 1000 ms for the state row and 400 ms for the users row, in which about ten
    // bytes are due.
    const int window_ms = 10 * interval;
    while (clock.elapsed() < window_ms) {
        socket.waitForReadyRead(int(window_ms - clock.elapsed()));
        body += socket.readAll();
        // never faster than a byte per interval (the first comes one interval after the headers)
        QVERIFY2(body.size() <= clock.elapsed() / interval + 1,
                 qPrintable(QStringLiteral("%1 bytes after %2 ms").arg(body.size()).arg(clock.elapsed())));
    }
    // but bytes do come: a client's no-data timeout never fires
    QVERIFY2(body.size() >= 3, qPrintable(QString::number(body.size())));
    // What did arrive is the beginning of the normal body, so the fault changes its pace and not
    // its content.
    QCOMPARE(body, normal.left(body.size()));

    // stopping the server ends the reply at once, far from complete
    clock.restart();
    sim->stop();
    // The state is asked first because waitForDisconnected() reports failure on a socket that is
    // already disconnected, which may have happened while stop() ran.
    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(2000));
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    body += socket.readAll();
    // Shows that stop() cut the reply off and did not push out the rest of it in one go.
    QVERIFY2(body.size() < normal.size() / 2, qPrintable(QString::number(body.size())));
}

void Test_tcs_sim::fault_oversize_data()
{
    QTest::addColumn<int>("endpoint");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("mib");
    QTest::newRow("users, 1 MiB") << int(Avrel_sim_endpoint::users) << QByteArray("/tcs/avrel_users_all.cgi") << 1;
    QTest::newRow("state, 3 MiB") << int(Avrel_sim_endpoint::state) << state_path + '?' + credentials("observer") << 3;
    // big enough that a body held whole would show in the resident memory
    QTest::newRow("horizon, 128 MiB") << int(Avrel_sim_endpoint::horizon) << QByteArray("/tcs/avrel_horizon.php?dir")
                                      << 128;
}

void Test_tcs_sim::fault_oversize()
{
    QFETCH(int, endpoint);
    QFETCH(QByteArray, target);
    QFETCH(int, mib);
    const QList<QByteArray> normal_lines = lines_of(get(port, target).body);
    Avrel_sim_fault fault;
    fault.oversize_mib = mib;
    sim->set_fault(Avrel_sim_endpoint(endpoint), fault);
    // A MiB is 2 to the 20th bytes, so 128 of them are 134217728. Computed in 64 bits so that a
    // larger row cannot overflow an int.
    const qint64 size = qint64(mib) << 20;

    // The server runs in this same process, so a body it held whole would show up in this figure.
    // The client must hold little itself, which is why it drops all but the beginning of what it
    // receives.
    const qint64 resident_before = resident_bytes();
    qint64 resident_most = resident_before;
    QTcpSocket socket;
    QVERIFY(send_raw_get(&socket, port, target));
    const QByteArray bytes = read_head(&socket);
    const QByteArray head = head_of(bytes);
    QVERIFY2(head.startsWith("HTTP/1.1 200 OK\r\n")
                 && head.contains(QByteArray("Content-Length: " + QByteArray::number(size) + "\r\n")),
             head.constData());
    // the first MiB kept for its lines; the rest counted and dropped
    QByteArray first = body_of(bytes);
    qint64 received = first.size();
    char last = 0;
    while (received < size && socket.waitForReadyRead(5000)) {
        const QByteArray piece = socket.readAll();
        if (first.size() < (1 << 20))
            first += piece;
        received += piece.size();
        // Only the newest byte is kept, to check the end of a body that is not stored. An empty
        // piece leaves it alone, because back() needs at least one byte.
        last = piece.isEmpty() ? last : piece.back();
        // Sampled after each piece while the reply is under way, since memory may already be
        // returned by its end. For the row of 128 MiB the growth must stay below a quarter of the
        // body, 32 MiB; the smaller rows are not judged.
        resident_most = std::max(resident_most, resident_bytes());
    }
    QCOMPARE(received, size);
    // If the whole body had come with the head, the loop did not run and last is still 0; the last
    // byte is then taken from the part that was kept.
    QCOMPARE(last == 0 ? first.back() : last, '\n');
    QList<QByteArray> lines = lines_of(first.left(1 << 20));
    lines.removeLast(); // may be cut at the MiB
    for (const QByteArray &line : lines)
        QVERIFY2(normal_lines.contains(line), line.left(200).constData());
    // Each line is one of the normal reply and there are more of them, so the body is filled up by
    // repetition. A client reads well-formed lines and must stop at a size, not at an error.
    QVERIFY(lines.size() > normal_lines.size());
    // streamed in pieces: the server never holds the body whole (a generous bound)
    if (avrel_memory_bounds_apply && resident_before > 0 && mib >= 64)
        QVERIFY2(resident_most - resident_before < size / 4,
                 qPrintable(QStringLiteral("resident memory grew by %1 MiB for a %2 MiB body")
                                .arg((resident_most - resident_before) >> 20)
                                .arg(mib)));
}

void Test_tcs_sim::fault_oversize_peer_closes()
{
    Avrel_sim_fault fault;
    fault.oversize_mib = 512;
    sim->set_fault(Avrel_sim_endpoint::state, fault);
    // more clients than the server has workers, each giving up after a MiB
    const int clients = 40;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < clients; ++i) {
        QTcpSocket socket;
        QVERIFY(send_raw_get(&socket, port, state_path));
        qint64 received = 0;
        while (received < (1 << 20) && socket.waitForReadyRead(2000))
            received += socket.readAll().size();
        QVERIFY(received >= (1 << 20));
        // Closes at once with most of the 512 MiB unsent. The server has to notice it and give the
        // worker free; workers that kept on sending would soon be used up, and a later client of
        // the 40 would wait in vain.
        socket.abort();
    }
    sim->clear_faults();
    const Http_reply after = get(port, state_path + '?' + credentials("guest"));
    QVERIFY2(state_form_fault(after.body, "guest", 1).isEmpty(), after.body.left(200).constData());
    // The 40 clients that gave up and the one after them, each logged once.
    QCOMPARE(sim->request_log().size(), clients + 1);
    // far less than 40 bodies of 512 MiB would take to send
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
}

// One row for each redirect code tried, spread over the four endpoints, with the reason phrase
// that belongs to it. The command row carries a slew that would succeed if the script were run.
void Test_tcs_sim::fault_redirect_data()
{
    QTest::addColumn<int>("endpoint");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("301 users") << int(Avrel_sim_endpoint::users) << QByteArray("/tcs/avrel_users_all.cgi") << 301
                               << QByteArray("Moved Permanently");
    QTest::newRow("302 state") << int(Avrel_sim_endpoint::state) << state_path + '?' + credentials("guest") << 302
                               << QByteArray("Found");
    QTest::newRow("303 command, not carried out")
        << int(Avrel_sim_endpoint::command)
        << send_path + '?' + credentials("observer") + "&RA=01:00:00&Dec=+10:00:00&Cmd=Slew" << 303
        << QByteArray("See Other");
    QTest::newRow("307 horizon") << int(Avrel_sim_endpoint::horizon) << QByteArray("/tcs/avrel_horizon.php?rev") << 307
                                 << QByteArray("Temporary Redirect");
    QTest::newRow("308 state") << int(Avrel_sim_endpoint::state) << state_path << 308
                               << QByteArray("Permanent Redirect");
}

void Test_tcs_sim::fault_redirect()
{
    QFETCH(int, endpoint);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    Avrel_sim_fault fault;
    fault.redirect_status = status;
    sim->set_fault(Avrel_sim_endpoint(endpoint), fault);
    const Raw_reply raw = raw_get(port, target);
    QVERIFY2(raw.bytes.startsWith(QByteArray("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n")),
             raw.bytes.constData());
    QVERIFY2(head_of(raw.bytes).contains("\r\nLocation: http://127.0.0.1:1/elsewhere\r\n"), raw.bytes.constData());
    // The body is that of the redirect, not the script's: a redirect replaces the answer
    // completely.
    QCOMPARE(body_of(raw.bytes), QByteArray("Moved\n"));

    // Qt's network stack, told not to follow it, sees where it points
    const Qt_reply qt = qt_get(port, target);
    QCOMPARE(qt.status, status);
    QCOMPARE(qt.reason, reason);
    QCOMPARE(qt.location, QByteArray(sim_redirect_location));
    QCOMPARE(qt.redirect, QUrl(QString::fromLatin1(sim_redirect_location)));
    QCOMPARE(qt.body, QByteArray("Moved\n"));
    QCOMPARE(sim->telescope().mode, Avrel_tel_mode::stopped); // no script ran
    // One raw request and one through Qt. A third would mean that something had been sent again.
    QCOMPARE(sim->request_log().size(), 2);
}

void Test_tcs_sim::fault_reason_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("status"); // with status=CODE too; 0: without
    QTest::newRow("one byte") << 1 << 0;
    QTest::newRow("13 bytes: two and a bit") << 13 << 0;
    QTest::newRow("64 KiB") << 65536 << 0;
    QTest::newRow("4 MiB, the most") << sim_max_reason_bytes << 0;
    QTest::newRow("with status 503") << 100 << 503;
}

void Test_tcs_sim::fault_reason()
{
    QFETCH(int, size);
    QFETCH(int, status);
    Avrel_sim_fault fault;
    fault.reason_bytes = size;
    fault.http_status = status;
    sim->set_fault(Avrel_sim_endpoint::command, fault);
    const QByteArray target = send_path + '?' + credentials("observer") + "&Cmd=Stop";
    // Without a status of its own, a fault with a long reason phrase is sent as a 500.
    const int code = status != 0 ? status : 500;
    // "&Pass=" repeated and cut to size: for 13 bytes, three times 6 make 18, cut to
    // "&Pass=&Pass=&". The text looks like part of a query, so a client that shows or stores the
    // phrase has something awkward to handle.
    const QByteArray reason = QByteArray("&Pass=").repeated(size / 6 + 1).left(size);
    const QByteArray body = QByteArray::number(code)
        + (code == 500 ? " Internal Server Error\n" : " Service Unavailable\n");
    const Raw_reply raw = raw_get(port, target, 10000);
    QVERIFY(raw.closed);
    QVERIFY2(raw.bytes.startsWith(QByteArray("HTTP/1.1 " + QByteArray::number(code) + ' ' + reason + "\r\n")),
             raw.bytes.left(300).constData());
    const QByteArray head = head_of(raw.bytes);
    // The long phrase must not disturb what follows it: the length counts the short body alone,
    // and that body arrives whole.
    QVERIFY2(head.contains(QByteArray("\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n")),
             head.right(300).constData());
    QCOMPARE(body_of(raw.bytes), body);
    QCOMPARE(sim->request_log().size(), 1);

    // What Qt's HTTP stack makes of it. It takes about 1.2 us a byte of the
    // status line (5 s for 4 MiB), so the longest is left to the raw check.
    if (size > (1 << 16))
        return;
    const Qt_reply qt = qt_get(port, target);
    QCOMPARE(qt.status, code);
    QCOMPARE(qt.reason.size(), size);
    QCOMPARE(qt.reason, reason);
    QCOMPARE(qt.body, body);
    QCOMPARE(qt.error, code == 500 ? QNetworkReply::InternalServerError : QNetworkReply::ServiceUnavailableError);
}

void Test_tcs_sim::fault_reset()
{
    Avrel_sim_fault fault;
    fault.reset = true;
    sim->set_fault(Avrel_sim_endpoint::state, fault);
    const QByteArray target = state_path + '?' + credentials("guest");
    const Raw_reply raw = raw_get(port, target);
    QVERIFY(raw.closed);
    QCOMPARE(raw.bytes, QByteArray());
    // QTcpSocket gives this same error for an orderly close, so it does not prove a reset; the
    // plain socket below does.
    QCOMPARE(raw.error, QAbstractSocket::RemoteHostClosedError);
    QCOMPARE(sim->request_log().size(), 1); // the request was read first
    QCOMPARE(sim->request_log().first().query, credentials("guest"));

#ifdef Q_OS_UNIX
    // a reset, not an orderly close: the read fails rather than ending
    const int plain = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(plain >= 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(plain, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // The request is sent whole first, so the failure that follows belongs to the reading of the
    // answer and not to the sending.
    QCOMPARE(::send(plain, request.constData(), size_t(request.size()), 0), ssize_t(request.size()));
    char byte = 0;
    // An orderly close would make recv() return 0. After a reset it returns -1 with ECONNRESET.
    const ssize_t got = ::recv(plain, &byte, 1, 0);
    // Saved before the socket is closed, since close() may set errno itself.
    const int error = errno;
    ::close(plain);
    QCOMPARE(got, ssize_t(-1));
    QCOMPARE(error, ECONNRESET);
#endif

    const Qt_reply qt = qt_get(port, target);
    if (running_under_wine() && qt.error == QNetworkReply::TimeoutError)
        QSKIP(wine_reset_note);
    QCOMPARE(qt.error, QNetworkReply::RemoteHostClosedError);
    QCOMPARE(qt.status, 0);
    QCOMPARE(qt.body, QByteArray());
}

void Test_tcs_sim::scheduled_fault_switches_on_and_off()
{
    Avrel_sim_fault fixed;
    // A fault set by hand that stays in force throughout. It makes visible whether the scheduled
    // one is laid over it or replaces it, and whether it comes back afterwards.
    fixed.body = Avrel_sim_body_fault::no_final_newline;
    sim->set_fault(Avrel_sim_endpoint::state, fixed);
    Avrel_sim_timed_fault outage;
    QString error;
    // In force from 0.3 s for 0.4 s, so it ends at 0.7 s on the clock that starts with
    // set_schedule(). That clock runs in real time, although the simulated one is held.
    QVERIFY2(make_sim_timed_fault(0.3, 0.4, QStringLiteral("state:status=503"), &outage, &error), qPrintable(error));
    sim->set_schedule({outage});
    QVERIFY(sim->faults_in_force().isEmpty());

    // One request with the times just before and after it. The server decided on the fault
    // somewhere between the two, so the pair is what can be compared fairly with the switch times.
    struct Answer
    {
        double from, to; // on the schedule's clock
        int status;
        bool newline;
    };
    QList<Answer> answers;
    bool seen_in_force = false;
    // Polls until 1 s, well past the end at 0.7, so that there are answers from before, within and
    // after the outage.
    while (sim->schedule_seconds() < 1.0) {
        Answer answer;
        answer.from = sim->schedule_seconds();
        const Http_reply reply = get(port, state_path);
        answer.to = sim->schedule_seconds();
        answer.status = reply.status;
        answer.newline = reply.body.endsWith('\n');
        answers.append(answer);
        // Done at the first 503, when there is still time left in the outage. Asked later, the
        // fault might end between the reply and these questions.
        if (reply.status == 503 && !seen_in_force) {
            seen_in_force = true;
            QCOMPARE(sim->faults_in_force(), QList<int>{0});
            // the scheduled fault over the fixed one
            QCOMPARE(sim_fault_text(sim->fault_in_force(Avrel_sim_endpoint::state)),
                     QStringLiteral("status=503,body=nonewline"));
            QCOMPARE(sim_fault_text(sim->fault_in_force(Avrel_sim_endpoint::users)), QString());
        }
        // Lets the event loop run and keeps the requests from following one another without pause.
        QTest::qWait(15);
    }
    QVERIFY(seen_in_force);
    QVERIFY(sim->faults_in_force().isEmpty());
    // The end of the scheduled fault uncovers the one set by hand; it does not clear it.
    QCOMPARE(sim_fault_text(sim->fault_in_force(Avrel_sim_endpoint::state)), QStringLiteral("body=nonewline"));

    const QList<Avrel_sim_fault_event> events = sim->fault_events();
    QCOMPARE(events.size(), 2);
    const Avrel_sim_fault_event on = events.at(0);
    const Avrel_sim_fault_event off = events.at(1);
    QVERIFY(on.started && !off.started);
    QCOMPARE(on.index, 0);
    QCOMPARE(off.index, 0);
    // switched when due (a generous bound for a busy machine), and for as long
    QVERIFY2(on.at_s >= 0.3 && on.at_s < 0.55, qPrintable(QString::number(on.at_s)));
    QVERIFY2(off.at_s >= 0.7 && off.at_s < 0.95, qPrintable(QString::number(off.at_s)));
    // The length is checked apart from the start, so that a late start is no excuse for a short
    // outage.
    QVERIFY2(off.at_s - on.at_s > 0.35, qPrintable(QString::number(off.at_s - on.at_s)));
    QCOMPARE(on.utc, sim->utc()); // the simulated clock is held in these tests
    // every answer agrees with the switch times the server reports
    int refused = 0;
    for (const Answer &answer : qAsConst(answers)) {
        const QString what = QStringLiteral("%1 from %2 to %3 s").arg(answer.status).arg(answer.from).arg(answer.to);
        if (answer.status == 503)
            ++refused;
        // Only an answer that lies wholly on one side of a switch is judged. One that was under
        // way at 0.3 or 0.7 s may rightly go either way, but it is still counted among the refused
        // when it was a 503.
        if (answer.to < on.at_s || answer.from > off.at_s)
            QVERIFY2(answer.status == 200 && !answer.newline, qPrintable(what));
        else if (answer.from > on.at_s && answer.to < off.at_s)
            QVERIFY2(answer.status == 503, qPrintable(what));
    }
    QVERIFY(refused >= 3);
    // The closing event reports how many requests met the fault, and that must equal the 503s this
    // client saw, those on the edge included.
    QCOMPARE(off.requests, refused);
}

void Test_tcs_sim::scheduled_hang_is_answered_at_its_end()
{
    Avrel_sim_timed_fault hang;
    QString error;
    QVERIFY(make_sim_timed_fault(0, 0.4, QStringLiteral("command:hang"), &hang, &error));
    sim->set_schedule({hang});
    QCOMPARE(sim->faults_in_force(), QList<int>{0}); // in force from 0 s at once
    // get() waits up to 5 s, so the client is still there when the hang ends after 0.4 s and gets
    // the script's normal answer.
    const Http_reply reply = command("observer", "Cmd=Stop");
    const double answered = sim->schedule_seconds();
    QCOMPARE(reply.body, QByteArray("Stop accepted: telescope already stopped\nState=Ok\n"));
    const QList<Avrel_sim_fault_event> events = sim->fault_events();
    QCOMPARE(events.size(), 2);
    // Two orderings on the schedule's clock: the hang did not end before its 0.4 s, and the answer
    // came after that end. A server that ignored the hang would fail the second one.
    QVERIFY2(
        answered >= events.at(1).at_s && events.at(1).at_s >= 0.4,
        qPrintable(QStringLiteral("answered at %1 s, the hang ended at %2 s").arg(answered).arg(events.at(1).at_s)));
    QCOMPARE(events.at(1).requests, 1);
}

void Test_tcs_sim::schedule_file_refused_keeps_the_old()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    for (const auto &file : {qMakePair(good, QByteArray("# night\n5 60 users status=500\n")),
                             qMakePair(bad, QByteArray("0 1 state hang\n\n0 1 state hang=1\n"))}) {
        QFile out(file.first);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.second);
    }
    QVERIFY2(sim->load_schedule(good), qPrintable(sim->error()));
    QVERIFY(!sim->load_schedule(bad));
    // The file's name and the line number come first in the error. Blank lines count, so the
    // number is the one an editor shows.
    QVERIFY2(sim->error().startsWith(bad + QStringLiteral(": line 3: ")), qPrintable(sim->error()));
    // The bad file's first line was valid, yet nothing of it was taken over: a schedule is
    // replaced as a whole or left alone.
    QCOMPARE(sim->schedule().size(), 1);
    // The endpoint and the fault stand apart in the file but are kept joined by a colon, the form
    // in which faults are written elsewhere in these tests.
    QCOMPARE(sim->schedule().first().text, QStringLiteral("users:status=500"));
    QCOMPARE(sim->schedule().first().line, 2);
    QVERIFY(!sim->load_schedule(dir.filePath(QStringLiteral("none.txt"))));
}

// Rows that name the same instant in three ways, a bare date that means its midnight in UTC, and a
// text that must be refused. Comparing milliseconds since the epoch leaves the zone of the
// returned value out of it.
void Test_tcs_sim::utc_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("epoch_ms"); // what the instant must be
    const qint64 at = QDateTime(QDate(2026, 12, 21), QTime(15, 0), Qt::UTC).toMSecsSinceEpoch();
    QTest::newRow("no zone: UTC") << QStringLiteral("2026-12-21T15:00:00") << true << at;
    QTest::newRow("Z") << QStringLiteral("2026-12-21T15:00:00Z") << true << at;
    // the offset is kept, not overwritten: 18:00 at +03:00 is 15:00 UTC
    QTest::newRow("+03:00 kept") << QStringLiteral("2026-12-21T18:00:00+03:00") << true << at;
    QTest::newRow("a date alone") << QStringLiteral("2026-12-21") << true
                                  << QDateTime(QDate(2026, 12, 21), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    QTest::newRow("not a time") << QStringLiteral("tonight") << false << qint64(0);
}

void Test_tcs_sim::utc_text()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(qint64, epoch_ms);
    QDateTime utc;
    QCOMPARE(sim_utc_from_text(text, &utc), read);
    // For a text that is refused the returned time has no meaning, and the row's 0 is just a
    // filler.
    if (read)
        QCOMPARE(utc.toMSecsSinceEpoch(), epoch_ms);
}

// Pairs on either side of two bounds, the number of header lines and the size of the head, with
// nothing else changed between the two of a pair.
void Test_tcs_sim::request_head_bounds_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::newRow("100 header lines, the most") << head_with(100, 30) << 200;
    QTest::newRow("101 header lines") << head_with(101, 30) << 431;
    // 15 filler lines of 4200 bytes are 63000; with the request line, Host and the blank line the
    // head has 63058 bytes, under the 65536 of 64 KiB. The next row's 16 fillers are 67200 by
    // themselves and go over it with only 17 lines, so the line count cannot be what refuses it.
    QTest::newRow("63 KiB in 16 lines") << head_with(16, 4200) << 200;
    QTest::newRow("over 64 KiB in 17 lines") << head_with(17, 4200) << 431;
    // The count must not depend on CR LF: a head whose lines end in LF alone is held to the same
    // bound.
    QTest::newRow("lines ended by LF alone, 101 of them") << head_with(101, 30).replace("\r\n", "\n") << 431;
}

void Test_tcs_sim::request_head_bounds()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    const Raw_reply reply = raw_exchange(port, request);
    const QByteArray status_line = head_of(reply.bytes).split('\r').value(0);
    // The first 12 characters are the protocol, a space and the three digits. The reason phrase is
    // compared for 431 alone.
    QCOMPARE(status_line.left(12), "HTTP/1.1 " + QByteArray::number(status));
    if (status == 431) {
        QCOMPARE(status_line, QByteArray("HTTP/1.1 431 Request Header Fields Too Large"));
        QVERIFY(reply.closed);
        QVERIFY(sim->request_log().isEmpty()); // refused before it was a request
    } else {
        // The users script ran, since one of the account names is in the body.
        QVERIFY2(body_of(reply.bytes).contains("observer"), reply.bytes.left(300).constData());
        QCOMPARE(sim->request_log().size(), 1);
    }
}

void Test_tcs_sim::request_head_in_time()
{
    // One connection sends nothing, one half a head: within 5 s of their
    // start both are closed, the second with 408.
    QTcpSocket silent;
    // Connected before the clock is started and before the other connection is made, so its time
    // runs out first, and both can be checked with a single wait.
    silent.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(silent.waitForConnected(2000));
    QElapsedTimer clock;
    clock.start();
    // The head stops in the middle of a header line. The client waits 9 s, longer than the server
    // may take, so that the end comes from the server.
    const Raw_reply half = raw_exchange(port, "GET /tcs/avrel_users_all.cgi HTTP/1.1\r\nHost:", 9000);
    const qint64 took = clock.elapsed();
    QVERIFY2(half.bytes.startsWith("HTTP/1.1 408 Request Timeout\r\n"), half.bytes.constData());
    QVERIFY(half.closed);
    // 5 s for the head, up to 1 s to drain; a margin of 1.5 s each side
    QVERIFY2(took >= 3500 && took <= 7500,
             qPrintable(QStringLiteral("closed after %1 ms, "
                                       "expected 5000-6000")
                            .arg(took)));
    // Its 5 s began before those of the other connection and should be over by now; the 3 s are a
    // margin for a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(silent.state() != QAbstractSocket::ConnectedState, 3000);
    // A connection that never sent a byte is closed without a word, while one that had begun a
    // request is told 408.
    QVERIFY(silent.readAll().isEmpty());
    QVERIFY(sim->request_log().isEmpty());
}

void Test_tcs_sim::connections_over_the_limit_refused()
{
    Avrel_sim_fault fault;
    fault.hang = true;
    sim->set_fault(Avrel_sim_endpoint::state, fault);
    const int limit = 64;
    // Held by pointer because a QTcpSocket can be neither copied nor moved, which a vector needs
    // when it grows. They must outlive the loop, or their destructors would close the connections
    // and free the places.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < limit; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        QVERIFY(send_raw_get(held.back().get(), port, state_path));
    }
    // Waits until the server has read all 64 requests. Before that some could still be queued, and
    // the next connection might find room.
    QTRY_COMPARE_WITH_TIMEOUT(sim->request_log().size(), limit, 10000);
    // Sent to an endpoint that has no fault, so the 503 can only come from the number of
    // connections.
    const Raw_reply refused = raw_get(port, "/tcs/avrel_users_all.cgi");
    QVERIFY2(refused.bytes.startsWith("HTTP/1.1 503 Service Unavailable\r\n"), refused.bytes.left(200).constData());
    QVERIFY(refused.closed);
    // The refused connection left no entry: it was turned away before its request was read as one.
    QCOMPARE(sim->request_log().size(), limit);
    // The hang's end answers the held ones and makes room again.
    sim->clear_faults();
    // Each of the held requests now gets its normal answer on the same connection, so the refusal
    // of the newcomer cost none of them theirs.
    for (const auto &socket : held) {
        const Raw_reply answered = read_to_close(*socket, 5000);
        QVERIFY2(answered.bytes.startsWith("HTTP/1.1 200 OK\r\n"), answered.bytes.left(200).constData());
    }
    QCOMPARE(get(port, "/tcs/avrel_users_all.cgi").status, 200);
}

void Test_tcs_sim::program_memory_under_a_header_flood()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the simulator's peak memory from /proc");
#else
    QProcess program;
    program.start(QStringLiteral(AVREL_TCS_SIM_EXE), {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(program.waitForStarted(5000));
    // The program prints its address once it is serving, so this line is both the signal that it
    // is ready and the way to learn the port it chose for --port 0.
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 5000);
    const QByteArray address = program.readLine().trimmed();
    // The port is what follows the last colon. Text that is no number gives 0, which the next
    // check refuses.
    const quint16 program_port = quint16(address.mid(address.lastIndexOf(':') + 1).toUInt());
    QVERIFY(program_port != 0);

    // 20 clients at once, each offering 2 million header lines (42 MB).
    const int clients = 20;
    // Given its full size before the threads start. Each thread writes to its own element, and the
    // vector does not grow, so the elements stay where they are and no lock is needed.
    std::vector<QByteArray> answers(clients);
    std::vector<std::thread> floods;
    for (int i = 0; i < clients; ++i)
        floods.emplace_back(
            [&answers, i, program_port] { answers[size_t(i)] = flood_with_header_lines(program_port, 2000000); });
    for (std::thread &flood : floods)
        flood.join();
    for (const QByteArray &answer : answers)
        QVERIFY2(answer.startsWith("HTTP/1.1 431 "), answer.left(200).constData());
    // After the flood the program must still serve an ordinary client.
    QCOMPARE(get(program_port, "/tcs/avrel_users_all.cgi").status, 200);

    // The peak and not the present value, since the memory may be released by now. It has to be
    // read while the process lives, because its entry in /proc goes with it.
    const qint64 peak = process_status_bytes(QString::number(program.processId()), "VmHWM");
    qInfo("the simulator's peak resident memory: %.1f MiB (bound 128 MiB)", double(peak) / (1 << 20));
    // Ended before the figures are judged, so that a failed bound does not leave the program
    // running.
    program.terminate();
    QVERIFY(program.waitForFinished(5000));
    QVERIFY(peak > 0);
    if (avrel_memory_bounds_apply)
        QVERIFY2(peak < (qint64(128) << 20), qPrintable(QStringLiteral("peak %1 MiB, bound 128 MiB").arg(peak >> 20)));
#endif
}

void Test_tcs_sim::program_prints_its_address_and_stops()
{
    QProcess program;
    // Sets a fault, a time scale, a slew speed and the starting instant on the command line. The
    // checks below see the effect of the fault and of the slew speed.
    program.start(QStringLiteral(AVREL_TCS_SIM_EXE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--fault"),
                   QStringLiteral("users:status=500"), QStringLiteral("--time-scale"), QStringLiteral("60"),
                   QStringLiteral("--slew-speed"), QStringLiteral("0.5"),
                   // RA 0 h on the meridian, where Dec -30 is above the skyline
                   QStringLiteral("--utc"), utc_at_sidereal(0.0).toString(Qt::ISODate)});
    QVERIFY(program.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 5000);
    const QByteArray line = program.readLine();
    QString address_line = QStringLiteral("^127\\.0\\.0\\.1:([0-9]+)");
    address_line += native_line_end_pattern() + QLatin1Char('$');
    const QRegularExpressionMatch match = QRegularExpression(address_line).match(QString::fromLatin1(line));
    QVERIFY2(match.hasMatch(), line.constData());
    const quint16 program_port = quint16(match.captured(1).toUInt());
    // Different from the port of init(), whose simulator is running too; otherwise the requests
    // below might be answered by the wrong one.
    QVERIFY(program_port != 0 && program_port != port);

    QCOMPARE(get(program_port, "/tcs/avrel_users_all.cgi").status, 500);
    const Http_reply slew = get(program_port,
                                send_path + '?' + credentials("operator") + "&RA=00:00:00&Dec=-30:00:00&Cmd=Slew");
    QVERIFY2(slew.body.endsWith("State=Ok\n"), slew.body.constData());
    // 0.5 degrees per wall-clock second at any time scale: 240 s for the 120
    // degrees of declination from the pole, so still slewing a moment later
    const QByteArray body = get(program_port, state_path + '?' + credentials("operator")).body;
    QCOMPARE(values_of(body).value("TelMode"), QByteArray("Slewing"));

    program.terminate();
    QVERIFY(program.waitForFinished(5000));
    // On an orderly stop the program returns by itself. Ended by the signal, it would show as a
    // crash here.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray()); // the address was the only line
}

void Test_tcs_sim::program_stops_when_asked_data()
{
    QTest::addColumn<bool>("console_event");
    // SIGTERM on POSIX; WM_CLOSE to the main thread on Windows.
    QTest::newRow("terminate") << false;
    // SIGINT on POSIX; Ctrl+Break to its process group on Windows.
    QTest::newRow("interrupt") << true;
}

// Asked to stop, the program stops its server and ends with exit code 0;
// the address it served on is closed then.
void Test_tcs_sim::program_stops_when_asked()
{
    QFETCH(bool, console_event);
    QProcess program;
#ifdef Q_OS_WIN
    // A group of its own, so that Ctrl+Break reaches the program alone.
    program.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *arguments) { arguments->flags |= CREATE_NEW_PROCESS_GROUP; });
#endif
    program.start(QStringLiteral(AVREL_TCS_SIM_EXE), {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(program.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 5000);
    const QByteArray address = program.readLine().trimmed();
    const quint16 program_port = quint16(address.mid(address.lastIndexOf(':') + 1).toUInt());
    // Shows that the server is answering before it is asked to stop, so that the refused
    // connection at the end means something.
    QCOMPARE(get(program_port, state_path).status, 200);

    if (!console_event) {
        program.terminate();
    } else {
#ifdef Q_OS_WIN
        if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, DWORD(program.processId()))) {
            // Taken first, because the calls that follow may overwrite the last error. The program
            // is ended before the skip or failure leaves this function.
            const DWORD error = GetLastError();
            program.kill();
            program.waitForFinished(5000);
            if (running_under_wine())
                QSKIP(qPrintable(QStringLiteral("GenerateConsoleCtrlEvent failed with error %1 under "
                                                "Wine, which gives this test's console no window")
                                     .arg(error)));
            QFAIL(qPrintable(QStringLiteral("GenerateConsoleCtrlEvent failed with error %1").arg(error)));
        }
#else
        // Sent to the one process by its id. SIGINT is what Ctrl+C would send, and it must lead to
        // the same orderly end as SIGTERM.
        QCOMPARE(::kill(pid_t(program.processId()), SIGINT), 0);
#endif
    }
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, program_port);
    // Nothing accepts connections on that port any more, so the attempt must fail.
    QVERIFY(!socket.waitForConnected(2000));
}

// Each row has one bad option and the part of it that the error message must name, so that a user
// can see which one was wrong.
void Test_tcs_sim::program_refuses_bad_options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("port too high") << QStringList{QStringLiteral("--port"), QStringLiteral("70000")}
                                   << QStringLiteral("--port");
    QTest::newRow("bad fault") << QStringList{QStringLiteral("--fault"), QStringLiteral("state:boom")}
                               << QStringLiteral("state:boom");
    QTest::newRow("negative time scale") << QStringList{QStringLiteral("--time-scale"), QStringLiteral("-1")}
                                         << QStringLiteral("--time-scale");
    QTest::newRow("missing users file") << QStringList{QStringLiteral("--users"),
                                                       QStringLiteral("/nonexistent/users.txt")}
                                        << QStringLiteral("/nonexistent/users.txt");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour")} << QStringLiteral("colour");
}

void Test_tcs_sim::program_refuses_bad_options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QProcess program;
    // Adds a free port unless the row is about the port itself, so that no row fails merely
    // because a default port is taken.
    if (!arguments.contains(QStringLiteral("--port")))
        arguments << QStringLiteral("--port") << QStringLiteral("0");
    program.start(QStringLiteral(AVREL_TCS_SIM_EXE), arguments);
    // A program that accepted the bad option would go on serving, and this wait would run out and
    // fail the test.
    QVERIFY(program.waitForFinished(5000));
    QVERIFY(program.exitCode() != 0);
    // No address may appear on standard output, where a script that starts the program would read
    // it and take the server for ready.
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    const QString error = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(error.contains(message), qPrintable(error));
}

void Test_tcs_sim::program_runs_a_schedule()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("night.txt"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("# from the start, for a minute\n0 60 users status=500\n0.5 1 state boom\n");
    out.close();
    QProcess refused;
    refused.start(QStringLiteral(AVREL_TCS_SIM_EXE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--schedule"), file});
    QVERIFY(refused.waitForFinished(5000));
    QCOMPARE(refused.exitCode(), 1);
    QCOMPARE(refused.readAllStandardOutput(), QByteArray());
    const QByteArray why = refused.readAllStandardError();
    QVERIFY2(why.contains(QByteArray(file.toUtf8() + ": line 3: fault <state:boom>")), why.constData());

    // The same file is written anew without its last line, so the two runs differ in nothing but
    // that.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write("# from the start, for a minute\n0 60 users status=500\n");
    out.close();
    QProcess program;
    program.start(QStringLiteral(AVREL_TCS_SIM_EXE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--schedule"), file});
    QVERIFY(program.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 5000);
    const QByteArray address = program.readLine().trimmed();
    const quint16 program_port = quint16(address.mid(address.lastIndexOf(':') + 1).toUInt());
    QCOMPARE(get(program_port, "/tcs/avrel_users_all.cgi").status, 500);
    // The schedule names the users endpoint alone, so the state script must answer normally at the
    // same time.
    QCOMPARE(get(program_port, state_path).status, 200);
    program.terminate();
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitCode(), 0);
    const QByteArray report = program.readAllStandardError();
    // The pattern has to match the whole of standard error: one line, for a fault that went on
    // within the first 0.1 s. Its end after a minute is not reached, so no further line may
    // follow. The 2 is its line in the file, counted with the comment.
    QString report_line = QStringLiteral("^fault on 0\\.0[0-9]{2} s line 2 users:status=500");
    report_line += native_line_end_pattern() + QLatin1Char('$');
    QVERIFY2(QRegularExpression(report_line).match(QString::fromUtf8(report)).hasMatch(), report.constData());
}

void Test_tcs_sim::manual_lists_every_option_and_fault()
{
    // The program's own help is the source of the option names. An option added there without an
    // entry in the man page and the README makes this test fail.
    QProcess program;
    program.start(QStringLiteral(AVREL_TCS_SIM_EXE), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(5000));
    const QString help = QString::fromUtf8(program.readAllStandardOutput());
    QFile page_file(QStringLiteral(AVREL_SOURCE_DIR "/packaging/avrel_tcs_sim.1"));
    QFile readme_file(QStringLiteral(AVREL_SOURCE_DIR "/sim/README.md"));
    QVERIFY(page_file.open(QIODevice::ReadOnly) && readme_file.open(QIODevice::ReadOnly));
    // groff writes a minus as \-
    const QString page = QString::fromUtf8(page_file.readAll()).remove(QLatin1Char('\\'));
    const QString readme = QString::fromUtf8(readme_file.readAll());

    // What the pattern's first group catches in text, each once.
    const auto caught = [](const QString &pattern, const QString &text) {
        // The pattern is applied with ^ matching at each line's start, and what the group catches
        // is collected in order of appearance. Repeated names are removed, so an option mentioned
        // several times is checked once.
        QStringList all;
        QRegularExpressionMatchIterator found
            = QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
        while (found.hasNext())
            all << found.next().captured(1);
        all.removeDuplicates();
        return all;
    };
    // An option counts where it begins a line or follows a space or a comma, as in "-h, --help".
    // The group leaves that character out of the name.
    const QStringList options = caught(QStringLiteral("(?:^|[ ,])(--[a-z][a-z-]*)"), help);
    // The lower bound guards the loop below: if the layout of the help changed and the pattern
    // caught nothing, the loop would pass without checking anything.
    QVERIFY2(options.size() >= 10, qPrintable(options.join(QLatin1Char(' '))));
    for (const QString &option : qAsConst(options)) {
        QVERIFY2(page.contains(option), qPrintable(option + QStringLiteral(" not in the man page")));
        // The three general options are not asked of the README. The others must stand there after
        // a backquote, that is, set as code and not just mentioned in passing.
        if (option != QLatin1String("--help") && option != QLatin1String("--help-all")
            && option != QLatin1String("--version"))
            QVERIFY2(readme.contains(QLatin1Char('`') + option),
                     qPrintable(option + QStringLiteral(" not in sim/README.md")));
    }
    // The faults: the first column of the README's table.
    const QStringList faults = caught(QStringLiteral("^\\| `([a-z]+(?:=[a-z]+)?)"), readme);
    // As with the options, a table that the pattern no longer fits must fail here and not pass as
    // an empty list.
    QVERIFY2(faults.size() >= 14, qPrintable(faults.join(QLatin1Char(' '))));
    for (const QString &fault : qAsConst(faults)) {
        // The man page has to hold the name whole, for instance body=garbage. The help is searched
        // below for the part after the last '=', which is garbage; a fault without '=', such as
        // hang, is searched for as it is.
        QVERIFY2(page.contains(fault), qPrintable(fault + QStringLiteral(" not in the man page")));
        // --help writes the body kinds as body=garbage|overlong|...
        QVERIFY2(help.contains(fault.section(QLatin1Char('='), -1)),
                 qPrintable(fault + QStringLiteral(" not in --help")));
    }
}

QTEST_GUILESS_MAIN(Test_tcs_sim)
#include "test_tcs_sim.moc"
