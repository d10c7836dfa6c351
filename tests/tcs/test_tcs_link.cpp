// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/avrel_obj_list.h"
#include "app/avrel_tcs_log.h"
#include "avrel_tcs_sim.h"
#include "list/avrel_list.h"
#include "objects/coordinate_text.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"
#include "tcs/console_log.h"
#include "tcs/tcs_settings.h"

#include "common/named_child.h"
#include "common/native_text.h"
#include "common/under_wine.h"
#include "process_memory.h"
#include "tcs_test_support.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

// Runs a real Avrel_Obj_List window against a simulated TCS over loopback and compares both ends
// of the link: the requests logged by the simulator, and the labels, buttons, timer intervals,
// status texts, warning boxes and console lines that follow. One simulator serves the whole run,
// while init() gives each test its own window and Box_closer and cleanup() takes them down again.
// A typical test logs in, sets a fault on one endpoint, then polls or presses a button and waits
// for the result. Tests needing another host or a fixed reply replace the window, because the host
// is taken when the window is constructed.
Q_DECLARE_METATYPE(Avrel_sim_fault)

// The main window's telescope link against the simulator over loopback
// HTTP: requests as they arrive, the labels and buttons that follow the
// replies, the poll timer, and every failure path.
class Test_tcs_link : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void users_box();
    void set_starts_polling();
    void short_password_sends_no_query();
    void request_bytes_data();
    void request_bytes();
    void observer_scenario();
    void level_zero_after_set_is_shown();
    void absurd_numbers();
    void state_http_error();
    void hanging_state_request_times_out();
    void connection_closed_mid_body();
    void refused_password();
    void garbage_reply();
    void one_box_at_a_time();
    void stop_waits_for_outstanding_command();
    void stop_after_failed_command();
    void command_http_error();
    void command_refusals_data();
    void command_refusals();
    void command_reply_lines();
    void users_list_error_closes_windows();
    void password_absent_from_every_output();
    void trickling_reply_ends_in_time();
    void huge_reply_refused();
    void redirect_not_read_as_state();
    void users_list_refused_data();
    void users_list_refused();
    void users_box_bounded();
    void tcs_text_on_the_console();
    void unreachable_host_one_box();
    void slew_below_horizon_asks();
    void question_time_data();
    void question_time();
    void outside_text_escaped_on_the_console();
    void horizon_boxes_after_a_slow_users_list();
    void no_box_over_the_question();
    void waiting_for_the_tcs();
    void log_window_and_file();
    void full_log_disk();
    void docs_pictures();
    void docs_safety_pictures();

private:
    Avrel_Obj_List *make_window();
    template <typename T>
    T *child(const char *name) const
    {
        // A missing widget ends the test at once: no caller can go on.
        T *found = named_child<T>(window, name);
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    QTimer *get_timer() const { return child<QTimer>("get_timer"); }
    QString status() const { return window->statusBar()->currentMessage(); }
    QList<Avrel_sim_request> requests(const char *path) const;
    void log_in(const QByteArray &user, const QByteArray &password);
    void log_in_guest() { log_in(user_of_level(1).name, user_of_level(1).password); }
    // A new window on a server that gives every request the same body (a
    // state reply with "TelMode=Stopped"), logged in with Set.
    void log_in_at(Fixed_reply_server &tcs);
    // One timer-driven poll, waiting until its reply has restarted the timer.
    void timer_poll();
    Avrel_sim_user user_of_level(int lowest) const;
    void press(const char *button);

    // Shared by all tests of the run, so whatever a test changes on it must be undone in init(),
    // or it leaks into the next one.
    Avrel_tcs_sim sim;
    // Owned by the fixture and deleted in cleanup(). A test that replaces the window must leave
    // here either the new one or null, because a pointer to a deleted window would be deleted a
    // second time.
    Avrel_Obj_List *window = nullptr;
    Box_closer *boxes = nullptr;
    // The windows' TCS logs go here, not to the user's data folder.
    QTemporaryDir data_home;
};

namespace {

// The file that the unreachable-host box names when the host came from
// elsewhere.
QString user_settings_file()
{
    return QDir::toNativeSeparators(tcs_settings_files().first());
}

// Counts palette changes on the labels it is installed on. Installed after log-in, it sees only
// what later replies cause, so a count of 0 means that no reply set a palette anew.
struct Palette_changes : QObject
{
    int count = 0;
    // Returning false passes the event on, so the watched label still behaves as it would without
    // the filter.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            ++count;
        return false;
    }
};

// Other parts write their own lines to the same streams.
bool has_line_starting(const QByteArray &text, const QByteArray &prefix)
{
    // The start of the text counts as the start of a line too, since split() gives the piece
    // before the first newline as an entry of its own.
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

// The longest time the event loop went without serving a 5 ms timer.
class Loop_watch
{
public:
    Loop_watch()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { worst = std::max(worst, clock.restart()); });
        clock.start();
        timer.start(5);
    }
    qint64 worst = 0;

private:
    QTimer timer;
    QElapsedTimer clock;
};

// A fixed instant makes the sidereal time, and with it the height of each target, the same on any
// day the tests run. Tests that slew to right ascension 10:00:00 without expecting a question rely
// on it.
QDateTime pinned_utc()
{
    return QDateTime(QDate(2026, 3, 20), QTime(19, 30), Qt::UTC);
}

// Answers the next question box (Yes/No) with the given button and keeps
// what it said and what was true when it opened.
class Question_answerer : public QObject
{
public:
    // One question as it stood when it was found. It is recorded before the answer is clicked,
    // because the click closes the box.
    struct Asked
    {
        QString title;
        QString text;
        bool default_no = false;
        // The number of commands sent by the time the box was seen; 0 proves that the question
        // came before the request and not after it.
        int sends_before = -1;
    };

    // Must be created before the button is pressed. The tests read asked straight after press(),
    // since the question holds up the slot until this timer, running in the box's own event loop,
    // has clicked an answer. on_open is optional and runs while the box is still on screen.
    Question_answerer(QMessageBox::StandardButton answer_with, std::function<int()> count_sends,
                      std::function<void(QMessageBox *)> on_open = {})
        : answer(answer_with), sends(std::move(count_sends)), opened(std::move(on_open))
    {
        connect(&timer, &QTimer::timeout, this, &Question_answerer::look);
        timer.start(20);
    }

    QList<Asked> asked;

private:
    void look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible() || !box->button(QMessageBox::No))
                continue;
            asked.append(
                {box->windowTitle(), box->text(), box->defaultButton() == box->button(QMessageBox::No), sends()});
            if (opened)
                opened(box);
            box->button(answer)->click();
        }
    }

    QMessageBox::StandardButton answer;
    std::function<int()> sends;
    std::function<void(QMessageBox *)> opened;
    QTimer timer;
};

// "Z = 85.0°" and the like: the numbers of a question, in order.
QList<double> degrees_in(const QString &text)
{
    QList<double> numbers;
    // Exactly one decimal and the degree sign are required, so "Z = 85.0°" gives 85.0, while "Z =
    // 85°" gives nothing and shows up as a wrong count of numbers in the caller.
    const QRegularExpression number(QStringLiteral("Z = (-?[0-9]+\\.[0-9])°"));
    for (auto it = number.globalMatch(text); it.hasNext();)
        numbers << it.next().captured(1).toDouble();
    return numbers;
}

// Finds the log window even while it is hidden, which is how it starts. The first one found is
// taken, so a log window left over from an earlier test would be mistaken for the present one;
// cleanup() flushes deferred deletions for that reason.
Avrel_tcs_log *log_of_process()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *log = qobject_cast<Avrel_tcs_log *>(widget))
            return log;
    }
    return nullptr;
}

// Unlike the log lookup this one demands visibility. Null therefore also means "closed", and the
// tests of a failed start use it that way to check that the sky window went away together with the
// main window.
Avrel_sky *sky_of_process()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *sky = qobject_cast<Avrel_sky *>(widget); sky && sky->isVisible())
            return sky;
    }
    return nullptr;
}

} // namespace

void Test_tcs_link::initTestCase()
{
    QVERIFY(data_home.isValid());
    qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
    qputenv("AVREL_DATA_DIR", (data_home.path() + QStringLiteral("/avrel_obj_list")).toUtf8());
    QVERIFY2(sim.start(0), qPrintable(sim.error()));
    qputenv("AVREL_TCS_HOST", sim.host().toUtf8());
    qunsetenv("AVREL_TCS_TIMEOUT_MS");
}

// The simulator is put in order before the window is made, because the window asks for the users
// list as soon as it is constructed and must meet no fault of the previous test. Box_closer comes
// before the window too, so that a warning during start-up finds someone to close it.
void Test_tcs_link::init()
{
    sim.clear_faults();
    sim.clear_log();
    sim.set_time_scale(1.0);
    sim.set_slew_speed(3.0);
    // Targets stand where each test expects them at any time of day: a
    // spring evening, sidereal time about 10 h.
    sim.set_utc(pinned_utc());
    boxes = new Box_closer;
    window = make_window();
}

// Runs after failed tests as well, and must therefore cope with a window that is already null;
// deleting null does nothing.
void Test_tcs_link::cleanup()
{
    // Replies still in flight must not outlive the window's slots.
    delete window;
    window = nullptr;
    // The window's list and sky windows outlive it by design; the sky
    // window would still ask this test's TCS for its horizon in the next
    // test, and its error box would count there.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // inherits() compares class names through the meta-object, so Avrel_list can be recognised
        // here by its name alone.
        if (widget->inherits("Avrel_sky") || widget->inherits("Avrel_list"))
            delete widget;
        else
            widget->close();
    }
    // Goes after the windows, so that a box opened while they are being taken down can still be
    // closed.
    delete boxes;
    boxes = nullptr;
    // The window's log window goes with the next turn of the event loop;
    // the next test must find only its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Tests shorten the timeout for themselves. Left in place, a limit of 400 ms would cut off the
    // deliberately slow replies of other tests.
    qunsetenv("AVREL_TCS_TIMEOUT_MS");
}

// Waits up to five seconds for the users list, so that a test starts with a filled box and no
// request of the start-up still pending on it.
Avrel_Obj_List *Test_tcs_link::make_window()
{
    auto *main_window = new Avrel_Obj_List;
    main_window->show();
    auto *users = main_window->findChild<QComboBox *>(QStringLiteral("avrel_user_cb"));
    // Only a warning, since QVERIFY returns without a value and cannot stand in a function that
    // returns a pointer. The test then goes on and fails at its own first check.
    if (!QTest::qWaitFor([users] { return users->count() > 0; }, 5000))
        qWarning("users list did not arrive");
    return main_window;
}

// Keeps the order of the simulator's log, so first(), last() and at(1) in the tests speak of the
// order of arrival. The path is compared without the query, which the log keeps in a field of its
// own.
QList<Avrel_sim_request> Test_tcs_link::requests(const char *path) const
{
    QList<Avrel_sim_request> found;
    for (const Avrel_sim_request &request : sim.request_log()) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

Avrel_sim_user Test_tcs_link::user_of_level(int lowest) const
{
    for (const Avrel_sim_user &user : sim.users()) {
        // The password needs two characters because Set sends no state request for a shorter one,
        // and log_in() would then have no reply to show.
        if (user.level >= lowest && user.password.size() >= 2)
            return user;
    }
    qFatal("the simulator has no user of level %d", lowest);
    return {};
}

void Test_tcs_link::press(const char *button)
{
    QPushButton *target = child<QPushButton>(button);
    // The look follows the level; the slot does its own checks, so tests of
    // refusals reach a greyed button's slot directly.
    if (target->isEnabled())
        QTest::mouseClick(target, Qt::LeftButton);
    else
        QMetaObject::invokeMethod(window, QByteArray(QByteArray("on_") + button + "_clicked").constData());
}

void Test_tcs_link::log_in(const QByteArray &user, const QByteArray &password)
{
    auto *users = child<QComboBox>("avrel_user_cb");
    const int index = users->findText(QString::fromUtf8(user), Qt::MatchStartsWith);
    if (index >= 0) {
        users->setCurrentIndex(index);
    } else {
        users->addItem(QString::fromUtf8(user) + QStringLiteral(" ()"));
        users->setCurrentIndex(users->count() - 1);
    }
    child<QLineEdit>("avrel_passwd_edt")->setText(QString::fromUtf8(password));
    const int before = requests("/tcs/atcs_get.cgi").size();
    QTest::mouseClick(child<QPushButton>("avrel_passwd_set_btn"), Qt::LeftButton);
    if (password.simplified().size() < 2)
        return;
    QTRY_VERIFY(requests("/tcs/atcs_get.cgi").size() > before);
    QTRY_VERIFY(!child<QLabel>("avrel_level_lab")->text().contains(QLatin1Char('?')) || !status().isEmpty());
}

void Test_tcs_link::log_in_at(Fixed_reply_server &tcs)
{
    delete window;
    qputenv("AVREL_TCS_HOST", tcs.host().toUtf8());
    window = new Avrel_Obj_List;
    qputenv("AVREL_TCS_HOST", sim.host().toUtf8());
    window->show();
    QTRY_VERIFY(child<QComboBox>("avrel_user_cb")->count() > 0);
    child<QLineEdit>("avrel_passwd_edt")->setText(QStringLiteral("pw"));
    QTest::mouseClick(child<QPushButton>("avrel_passwd_set_btn"), Qt::LeftButton);
    QTRY_COMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Stopped"));
}

void Test_tcs_link::timer_poll()
{
    QTimer *timer = get_timer();
    timer->stop();
    QMetaObject::invokeMethod(window, "avrel_get_timer");
    QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), wine_slack(5000));
}

// The start alone must cost the TCS one request without a query and leave the polling off. The
// timer's interval is already 60000 by then, but it is not running.
void Test_tcs_link::users_box()
{
    const QList<Avrel_sim_request> users = requests("/tcs/avrel_users_all.cgi");
    QCOMPARE(users.size(), 1);
    QCOMPARE(users.first().method, QByteArray("GET"));
    QCOMPARE(users.first().query, QByteArray());

    auto *box = child<QComboBox>("avrel_user_cb");
    const Avrel_sim_users accounts = sim.users();
    QCOMPARE(box->count(), accounts.size());
    int guest = 0;
    for (int i = 0; i < accounts.size(); ++i) {
        QVERIFY2(box->itemText(i).startsWith(QString::fromUtf8(accounts.at(i).name) + QStringLiteral(" (")),
                 qPrintable(box->itemText(i)));
        // No break here, so among several guest accounts the last one is expected to be selected,
        // and with none at all the first entry, index 0.
        if (accounts.at(i).name.startsWith("guest"))
            guest = i;
    }
    QCOMPARE(box->currentIndex(), guest);
    // No state request before Set.
    QVERIFY(requests("/tcs/atcs_get.cgi").isEmpty());
    QVERIFY(!get_timer()->isActive());
    QCOMPARE(get_timer()->interval(), 60000);
}

void Test_tcs_link::set_starts_polling()
{
    const Avrel_sim_user user = user_of_level(4);
    log_in(user.name, "  " + user.password + "  ");
    QCOMPARE(requests("/tcs/atcs_get.cgi").last().query, "User=" + user.name + "&Pass=" + user.password);
    QTRY_COMPARE(child<QLabel>("avrel_level_lab")->text(),
                 QStringLiteral("User=%1 Level=%2 ").arg(QString::fromUtf8(user.name)).arg(user.level));
    QVERIFY(get_timer()->isActive());
    QCOMPARE(get_timer()->interval(), 5000);

    // The first timer poll climbs by 200 into the standing cycle. Replies
    // that change nothing give the labels no new palette (no repaint).
    Palette_changes palettes;
    for (const char *name : {"atcs_connect_lab", "avrel_tcs_lab", "avrel_state_lab"})
        child<QLabel>(name)->installEventFilter(&palettes);
    timer_poll();
    QCOMPARE(get_timer()->interval(), 5200);
    timer_poll();
    QCOMPARE(get_timer()->interval(), 5400);
    QCOMPARE(palettes.count, 0);

    // Set again while polling runs: an immediate request, timing untouched.
    const int before = requests("/tcs/atcs_get.cgi").size();
    QTest::mouseClick(child<QPushButton>("avrel_passwd_set_btn"), Qt::LeftButton);
    QTRY_COMPARE(requests("/tcs/atcs_get.cgi").size(), before + 1);
    QCOMPARE(get_timer()->interval(), 5400);

    // The eye button shows the password only while it is held.
    auto *edit = child<QLineEdit>("avrel_passwd_edt");
    QTest::mousePress(child<QPushButton>("avrel_show_pass_btn"), Qt::LeftButton);
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(child<QPushButton>("avrel_show_pass_btn"), Qt::LeftButton);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(edit->text(), QString::fromUtf8("  " + user.password + "  "));
}

void Test_tcs_link::short_password_sends_no_query()
{
    // Trimmed, " x " has one character, which is below the two needed for a state request.
    child<QLineEdit>("avrel_passwd_edt")->setText(QStringLiteral(" x "));
    QTest::mouseClick(child<QPushButton>("avrel_passwd_set_btn"), Qt::LeftButton);
    // That nothing is sent cannot be waited for, so the test allows a fixed time in which a wrong
    // request would have arrived.
    QTest::qWait(200);
    QVERIFY(requests("/tcs/atcs_get.cgi").isEmpty());
    QVERIFY(!get_timer()->isActive());

    // The Get button still asks once, now without any query.
    press("avrel_get_btn");
    QTRY_COMPARE(requests("/tcs/atcs_get.cgi").size(), 1);
    QCOMPARE(requests("/tcs/atcs_get.cgi").first().query, QByteArray());
    QTRY_COMPARE(child<QLabel>("atcs_connect_lab")->text(), QStringLiteral("On"));
    QVERIFY(!get_timer()->isActive());

    // Empty password: commands refused.
    child<QLineEdit>("avrel_passwd_edt")->clear();
    QTest::mouseClick(child<QPushButton>("avrel_passwd_set_btn"), Qt::LeftButton);
    Console_capture console;
    press("avrel_stop_btn");
    // The streams are given back before any check, so that QtTest's own messages go to the
    // terminal and do not mix with the captured text. The other tests keep the same order.
    console.restore();
    QVERIFY2(has_line_starting(console.err(), "Empty Avrel password!"), console.err().constData());
    QCOMPARE(status(), QStringLiteral("Empty Avrel password!"));
    QTest::qWait(100);
    QVERIFY(requests("/tcs/atcs_send.cgi").isEmpty());
}

void Test_tcs_link::request_bytes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ra");
    QTest::addColumn<QString>("dec");
    QTest::addColumn<QString>("epoch");
    QTest::addColumn<QString>("off_ha");
    QTest::addColumn<QString>("off_dec");
    QTest::addColumn<QByteArray>("query");

    // The user U gets no valid state, so the computer's clock decides where
    // a target stands: one that never sets is above the horizon at any hour.
    QTest::newRow("slew, name with blanks")
        << "avrel_slew_btn" << QByteArray("pw") << " M  31 "
        << "00:42:44.3"
        << "+85:16:09"
        << "2000.0"
        << ""
        << ""
        << QByteArray("User=U&Pass=pw&RA=00:42:44.3&Dec=+85:16:09&Epoch=2000.0&Name=M%2031"
                      "&Mess=from%20Avrel_Obj_List&Cmd=Slew");
    QTest::newRow("send without name, epoch left out")
        << "avrel_send_btn" << QByteArray("pw") << ""
        << "1:2:3"
        << "-+5:0:0"
        << "950"
        << ""
        << "" << QByteArray("User=U&Pass=pw&RA=1:2:3&Dec=-+5:0:0&Mess=from%20Avrel_Obj_List&Cmd=Send");
    QTest::newRow("corr as typed") << "avrel_set_offset_btn" << QByteArray("pw") << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "0.01"
                                   << " 0 " << QByteArray("User=U&Pass=pw&offHA=0.01&offDec=0&Cmd=Corr");
    QTest::newRow("stop, one-character password") << "avrel_stop_btn" << QByteArray("p") << ""
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "" << QByteArray("User=U&Pass=p&Cmd=Stop");
    QTest::newRow("password that looks like items")
        << "avrel_stop_btn" << QByteArray("p%26ss&Cmd=Slew#x;y z+:") << ""
        << ""
        << ""
        << ""
        << ""
        << "" << QByteArray("User=U&Pass=p%2526ss%26Cmd%3DSlew%23x;y%20z+:&Cmd=Stop");
}

// The command requests byte for byte as the TCS receives them.
void Test_tcs_link::request_bytes()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, password);
    QFETCH(QString, name);
    QFETCH(QString, ra);
    QFETCH(QString, dec);
    QFETCH(QString, epoch);
    QFETCH(QString, off_ha);
    QFETCH(QString, off_dec);
    QFETCH(QByteArray, query);

    // U is no account of the simulator, so the log-in ends in a refusal. The commands go out
    // nevertheless, and only their bytes matter here.
    log_in("U", password);
    child<QLineEdit>("avrel_obj_edt")->setText(name);
    child<QLineEdit>("avrel_ra_edt")->setText(ra);
    child<QLineEdit>("avrel_decl_edt")->setText(dec);
    child<QLineEdit>("avrel_epoch_edt")->setText(epoch);
    child<QLineEdit>("avrel_offha_edt")->setText(off_ha);
    child<QLineEdit>("avrel_offdec_edt")->setText(off_dec);
    press(button.toLatin1().constData());
    QTRY_COMPARE(requests("/tcs/atcs_send.cgi").size(), 1);
    const Avrel_sim_request request = requests("/tcs/atcs_send.cgi").first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.query, query);
    // Whatever the password holds, the TCS reads it back unchanged.
    const QUrlQuery items(QString::fromLatin1(request.query));
    QCOMPARE(items.queryItemValue(QStringLiteral("Pass"), QUrl::FullyDecoded), QString::fromUtf8(password));
}

void Test_tcs_link::observer_scenario()
{
    const Avrel_sim_user observer = user_of_level(3);
    sim.set_slew_speed(1.0);
    log_in(observer.name, observer.password);
    auto *level = child<QLabel>("avrel_level_lab");
    auto *state = child<QLabel>("avrel_state_lab");
    auto *tcs = child<QLabel>("avrel_tcs_lab");
    auto *connection = child<QLabel>("atcs_connect_lab");
    QTRY_COMPARE(level->text(),
                 QStringLiteral("User=%1 Level=%2 ").arg(QString::fromUtf8(observer.name)).arg(observer.level));
    QCOMPARE(state->text(), QStringLiteral("Stopped"));
    QCOMPARE(state->palette().color(QPalette::Window), QColor(QStringLiteral("Yellow")));
    QCOMPARE(state->palette().color(QPalette::WindowText), QColor(QStringLiteral("Blue")));
    QCOMPARE(tcs->text(), QStringLiteral("Simulation"));
    QCOMPARE(tcs->palette().color(QPalette::Window), QColor(QStringLiteral("Pink")));
    QCOMPARE(connection->text(), QStringLiteral("On"));
    QCOMPARE(connection->palette().color(QPalette::Window), QColor(QStringLiteral("LightGreen")));
    for (const char *name : {"avrel_send_btn", "avrel_slew_btn", "avrel_stop_btn"}) {
        QVERIFY2(child<QPushButton>(name)->isEnabled(), name);
        QCOMPARE(child<QPushButton>(name)->styleSheet(), QStringLiteral("color: black;"));
    }
    // Standing still, offsets cannot be applied.
    QVERIFY(!child<QPushButton>("avrel_set_offset_btn")->isEnabled());

    // Send and Slew a target well away from the park position.
    const double lst_hours = sim.telescope().lst_hours;
    const QString ra = QStringLiteral("%1:00:00").arg(static_cast<int>(lst_hours + 2.0) % 24);
    child<QLineEdit>("avrel_obj_edt")->setText(QStringLiteral("Target A"));
    child<QLineEdit>("avrel_ra_edt")->setText(ra);
    child<QLineEdit>("avrel_decl_edt")->setText(QStringLiteral("+30:00:00"));
    child<QLineEdit>("avrel_epoch_edt")->setText(QStringLiteral("2000.0"));
    Console_capture console;
    press("avrel_slew_btn");
    QTRY_COMPARE(requests("/tcs/atcs_send.cgi").size(), 1);
    QTRY_VERIFY(!status().isEmpty());
    console.restore();
    QVERIFY2(console.out().startsWith(status().toUtf8()), console.out().constData());
    // Polling hastened to one second.
    QCOMPARE(get_timer()->interval(), 1000);

    timer_poll();
    QCOMPARE(state->text(), QStringLiteral("Slewing"));
    QCOMPARE(state->palette().color(QPalette::Window), QColor(QStringLiteral("Blue")));
    QCOMPARE(state->palette().color(QPalette::WindowText), QColor(QStringLiteral("White")));
    // The mode change forces one second; the slewing cycle climbs from there.
    QCOMPARE(get_timer()->interval(), 1000);
    QVERIFY(child<QPushButton>("avrel_set_offset_btn")->isEnabled());
    timer_poll();
    QCOMPARE(get_timer()->interval(), 1200);

    // Between polls the view timer moves the marker on the sky chart.
    QTimer *view = child<QTimer>("view_timer");
    QVERIFY(view->isActive());
    Avrel_sky *sky = sky_of_process();
    QVERIFY(sky);
    // The get timer is held meanwhile: a poll of its own could still be
    // outstanding when the test polls next, and would answer for it.
    get_timer()->stop();
    const QImage before = sky->grab().toImage();
    QTest::qWait(1200);
    QMetaObject::invokeMethod(window, "avrel_view_timer");
    const QImage after = sky->grab().toImage();
    QVERIFY2(before != after, "the telescope marker did not move between polls");

    // Let the slew finish: the labels go to Tracking.
    sim.advance_time(600.0);
    timer_poll();
    QCOMPARE(state->text(), QStringLiteral("Tracking"));
    QCOMPARE(state->palette().color(QPalette::Window), QColor(QStringLiteral("LightGreen")));
    QCOMPARE(get_timer()->interval(), 1000);

    // Offsets applied, then fetched back.
    child<QLineEdit>("avrel_offha_edt")->setText(QStringLiteral("1.5"));
    child<QLineEdit>("avrel_offdec_edt")->setText(QStringLiteral("-20"));
    press("avrel_set_offset_btn");
    QTRY_COMPARE(requests("/tcs/atcs_send.cgi").size(), 2);
    QVERIFY(requests("/tcs/atcs_send.cgi").last().query.endsWith("&offHA=1.5&offDec=-20&Cmd=Corr"));
    QTest::qWait(200);
    child<QLineEdit>("avrel_offha_edt")->setText(QStringLiteral("0.0"));
    child<QLineEdit>("avrel_offdec_edt")->setText(QStringLiteral("0.0"));
    press("avrel_get_offset_btn");
    QTRY_COMPARE(child<QLineEdit>("avrel_offha_edt")->text(), QStringLiteral("1.50"));
    QCOMPARE(child<QLineEdit>("avrel_offdec_edt")->text(), QStringLiteral("-20.0"));

    // Get from the TCS fills the form with the object it holds.
    press("avrel_clear_btn");
    QCOMPARE(child<QLineEdit>("avrel_ra_edt")->text(), QString());
    QCOMPARE(child<QLineEdit>("avrel_offha_edt")->text(), QStringLiteral("0.0"));
    press("avrel_get_btn");
    QTRY_COMPARE(child<QLineEdit>("avrel_obj_edt")->text(), QStringLiteral("Target A"));
    QVERIFY2(child<QLineEdit>("avrel_ra_edt")->text().contains(QLatin1Char(':')),
             qPrintable(child<QLineEdit>("avrel_ra_edt")->text()));
    QCOMPARE(child<QLineEdit>("avrel_epoch_edt")->text(), QStringLiteral("2000.0"));

    // Stop.
    press("avrel_stop_btn");
    QTRY_COMPARE(requests("/tcs/atcs_send.cgi").size(), 3);
    QVERIFY(requests("/tcs/atcs_send.cgi").last().query.endsWith("&Cmd=Stop"));
    QTest::qWait(200);
    timer_poll();
    QCOMPARE(state->text(), QStringLiteral("Stopped"));
    QVERIFY(!child<QPushButton>("avrel_set_offset_btn")->isEnabled());
    QCOMPARE(child<QPushButton>("avrel_set_offset_btn")->styleSheet(), QStringLiteral("color: gray;"));
    QVERIFY(boxes->seen.isEmpty());
}

void Test_tcs_link::level_zero_after_set_is_shown()
{
    Fixed_reply_server tcs("User=A\nLevel=4\nTelMode=Stopped\nState=Ok\n");
    log_in_at(tcs);
    QCOMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=A Level=4 "));
    QVERIFY(child<QPushButton>("avrel_slew_btn")->isEnabled());

    // Another user is refused everything: level 0 must show and grey.
    tcs.body = "User=B\nLevel=0\nTelMode=Stopped\nState=Ok\n";
    Console_capture console;
    QTest::mouseClick(child<QPushButton>("avrel_passwd_set_btn"), Qt::LeftButton);
    QTRY_COMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=B Level=1 "));
    console.restore();
    QVERIFY2(console.out().contains("User=B Level=0\n"), console.out().constData());
    for (const char *name : {"avrel_send_btn", "avrel_slew_btn", "avrel_stop_btn"}) {
        QVERIFY2(!child<QPushButton>(name)->isEnabled(), name);
        QCOMPARE(child<QPushButton>(name)->styleSheet(), QStringLiteral("color: gray;"));
    }

    // A repeated level 1 is not shown again, but a stored 1 never matches
    // a reported 7: that one shows on every reply.
    tcs.body = "User=C\nLevel=7\nState=Ok\n";
    Console_capture again;
    press("avrel_get_btn");
    QTRY_COMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=C Level=5 "));
    press("avrel_get_btn");
    QTest::qWait(300);
    again.restore();
    QCOMPARE(again.out().count("User=C Level=7\n"), 2);
    QVERIFY(child<QPushButton>("avrel_slew_btn")->isEnabled());

    // "User" after "Level": the label names the active user.
    tcs.body = "Level=2\nUser=Z\nState=Ok\n";
    press("avrel_get_btn");
    QTRY_VERIFY(child<QLabel>("avrel_level_lab")->text().endsWith(QStringLiteral(" Level=2 ")));
    QVERIFY(!child<QLabel>("avrel_level_lab")->text().contains(QStringLiteral("Z")));
    QVERIFY(child<QPushButton>("avrel_send_btn")->isEnabled());
    QVERIFY(!child<QPushButton>("avrel_slew_btn")->isEnabled());

    // A "%2" in a user name is part of the name, not the level's place.
    tcs.body = "User=ob%2s\nLevel=3\nState=Ok\n";
    press("avrel_get_btn");
    QTRY_COMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=ob%2s Level=3 "));
}

// Values no TCS should send read as 0; the window goes on, and the next
// sane reply is shown as usual.
void Test_tcs_link::absurd_numbers()
{
    delete window;
    // The numbers fail in different ways: 1e300 fits a double but no integer, 1e400 is beyond the
    // range of a double, and nan and the infinities are no usable positions. TelMode and State are
    // sound, so the reply as a whole counts as valid and its numbers reach the display.
    Fixed_reply_server tcs("User=A\nLevel=1e300\nStime=1e300\nRA=1e300\nDec=nan\nHA=-inf\nA=1e300\n"
                           "Z=1e400\nVHA=1e300\nVDec=-1e300\nPA=1e300\noffHA=inf\noffDec=1e300\n"
                           "TelMode=Slewing\nState=Ok\n");
    qputenv("AVREL_TCS_HOST", tcs.host().toUtf8());
    window = new Avrel_Obj_List;
    qputenv("AVREL_TCS_HOST", sim.host().toUtf8());
    window->show();
    child<QLineEdit>("avrel_passwd_edt")->setText(QStringLiteral("pw"));
    QTest::mouseClick(child<QPushButton>("avrel_passwd_set_btn"), Qt::LeftButton);
    QTRY_COMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Slewing"));
    // Level 1e300 is no integer: read as 0, shown as 1.
    QCOMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=A Level=1 "));
    press("avrel_get_offset_btn");
    QTRY_COMPARE(child<QLineEdit>("avrel_offha_edt")->text(), QStringLiteral("0.00"));
    QCOMPARE(child<QLineEdit>("avrel_offdec_edt")->text(), QStringLiteral("0.0"));
    // Works out and draws the marker from the numbers just received, the place where an unchecked
    // infinity would do its harm.
    QMetaObject::invokeMethod(window, "avrel_view_timer");
    if (Avrel_sky *sky = sky_of_process())
        QVERIFY(!sky->grab().isNull());

    // Each field now has a small value of its own; the mode and the level must follow, which shows
    // that nothing of the absurd reply sticks.
    tcs.body = "User=A\nLevel=3\nStime=1.5\nRA=1\nDec=2\nA=3\nZ=4\nTelMode=Stopped\nState=Ok\n";
    timer_poll();
    QCOMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Stopped"));
    QCOMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=A Level=3 "));
}

void Test_tcs_link::state_http_error()
{
    const Avrel_sim_user user = user_of_level(4);
    Console_capture console;
    log_in(user.name, user.password);
    // A second good read before the fault, so that the failure meets a polling that has left its
    // first interval.
    timer_poll();
    QCOMPARE(get_timer()->interval(), 5200);

    Avrel_sim_fault fault;
    fault.http_status = 500;
    sim.set_fault(Avrel_sim_endpoint::state, fault);

    // A button-driven poll fails while polling runs: 60000 ms.
    press("avrel_get_btn");
    // The box is counted first because it opens before the timer is set; the interval is waited
    // for and not compared at once.
    QTRY_COMPARE(boxes->seen.size(), 1);
    QTRY_COMPARE(get_timer()->interval(), 60000);
    QVERIFY(get_timer()->isActive());
    QCOMPARE(status(), QStringLiteral("State=Err"));

    // A timer poll that fails: 15000 ms.
    timer_poll();
    // The interval tells the two failures apart: 60000 after the button, 15000 after the timer's
    // own poll. The short wait lets the box close and the slot return before the value is read.
    QTRY_COMPARE(boxes->seen.size(), 2);
    QTest::qWait(100);
    QCOMPARE(get_timer()->interval(), 15000);

    const QString box_text = boxes->seen.first().text;
    QCOMPARE(boxes->seen.first().title, sim.host() + QStringLiteral("HTTP error"));
    QVERIFY2(box_text.contains(QStringLiteral("Pass=***")), qPrintable(box_text));
    QCOMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Unknown"));
    QCOMPARE(child<QLabel>("avrel_state_lab")->palette().color(QPalette::Window), QColor(QStringLiteral("Lightgray")));
    QCOMPARE(child<QLabel>("atcs_connect_lab")->text(), QStringLiteral("Off"));
    QCOMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=? Level = ? "));
    QVERIFY(!child<QPushButton>("avrel_send_btn")->isEnabled());

    // Recovery.
    sim.clear_faults();
    timer_poll();
    QCOMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Stopped"));
    QTRY_VERIFY(child<QPushButton>("avrel_send_btn")->isEnabled());
    console.restore();

    const QByteArray out = console.out();
    const QByteArray err = console.err();
    // The number is Qt's code for the network error and not the HTTP status: 401 is
    // InternalServerError, the reply being HTTP 500. In the same way 203 elsewhere stands for HTTP
    // 404.
    QVERIFY2(err.contains("Avrel read error 401 "), err.constData());
    QVERIFY2(err.contains("Pass=*** - server replied: Internal Server Error\n"), err.constData());
    // Three reads succeed here: the log-in, the first poll and the recovery. The line appears only
    // twice, so it is not written for every good read in a row.
    QCOMPARE(out.count("Avrel read Ok! \n"), 2);
    // The error slot has cleared the state before the failed-read display,
    // so a transport failure prints no sidereal-time line.
    QVERIFY2(!out.contains("stime="), out.constData());
    for (const QByteArray &output : {out, err, box_text.toUtf8()})
        QVERIFY2(!output.contains(user.password), "the password leaked");
}

void Test_tcs_link::hanging_state_request_times_out()
{
    // Read once, when the window is made.
    cleanup();
    qputenv("AVREL_TCS_TIMEOUT_MS", "400");
    init();
    log_in_guest();
    Avrel_sim_fault fault;
    fault.hang = true;
    sim.set_fault(Avrel_sim_endpoint::state, fault);
    Console_capture console;
    QElapsedTimer clock;
    clock.start();
    timer_poll();
    const qint64 waited = clock.elapsed();
    QTRY_COMPARE(boxes->seen.size(), 1);
    console.restore();
    QVERIFY2(waited >= 350 && waited < 4000, qPrintable(QString::number(waited)));
    // A request not finished in time ends as a timeout, whatever timer saw it.
    QVERIFY2(has_line_starting(console.err(), "Avrel read error 4 no complete reply within 400 ms"),
             console.err().constData());
    QCOMPARE(boxes->seen.first().text,
             QStringLiteral("TCS web host %1: no complete reply within 400 ms").arg(sim.host()));
    QCOMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Unknown"));
    QVERIFY(get_timer()->isActive());
    QCOMPARE(get_timer()->interval(), 15000);
    QCOMPARE(status(), QStringLiteral("State=Err"));

    // Polling goes on: the next poll is sent, not blocked by a stale reply.
    const int before = requests("/tcs/atcs_get.cgi").size();
    sim.clear_faults();
    timer_poll();
    QCOMPARE(requests("/tcs/atcs_get.cgi").size(), before + 1);
    QCOMPARE(child<QLabel>("atcs_connect_lab")->text(), QStringLiteral("On"));
    QCOMPARE(boxes->seen.size(), 1);
}

void Test_tcs_link::connection_closed_mid_body()
{
    log_in_guest();
    Avrel_sim_fault fault;
    // The connection ends after part of the body. What had arrived may look like state lines, but
    // the display has to show Unknown as after any other failure. Only the start of the error line
    // is compared, so the test does not depend on the particular error code.
    fault.close_mid_body = true;
    sim.set_fault(Avrel_sim_endpoint::state, fault);
    Console_capture console;
    timer_poll();
    QTRY_VERIFY(!boxes->seen.isEmpty());
    console.restore();
    QVERIFY2(has_line_starting(console.err(), "Avrel read error "), console.err().constData());
    QCOMPARE(child<QLabel>("avrel_tcs_lab")->text(), QStringLiteral("Unknown"));
    QCOMPARE(get_timer()->interval(), 15000);
}

void Test_tcs_link::refused_password()
{
    const Avrel_sim_user user = user_of_level(4);
    Console_capture console;
    // A real user with one letter too many. The TCS answers this properly, so it is a refusal in
    // the status bar and not a transport error with a box.
    log_in(user.name, user.password + "x");
    QTRY_COMPARE(status(), QStringLiteral("Permission denied unknown user or wrong password"));
    console.restore();
    QVERIFY(boxes->seen.isEmpty());
    QCOMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=? Level = ? "));
    QVERIFY(!child<QPushButton>("avrel_send_btn")->isEnabled());
    QCOMPARE(child<QLabel>("atcs_connect_lab")->text(), QStringLiteral("Off"));
    // Never valid since start: nothing printed for the failed read.
    QVERIFY2(!console.out().contains("stime="), console.out().constData());
    QVERIFY(!console.out().contains(user.password));
    // After 5 s the status bar is cleared.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString(), 7000);
}

void Test_tcs_link::garbage_reply()
{
    log_in_guest();
    Console_capture console;
    // Both replies arrive without any network error and are unusable only by their content. They
    // must lead to the retry after 15 s without opening a box.
    for (const Avrel_sim_body_fault body : {Avrel_sim_body_fault::garbage, Avrel_sim_body_fault::empty}) {
        Avrel_sim_fault fault;
        fault.body = body;
        sim.set_fault(Avrel_sim_endpoint::state, fault);
        timer_poll();
        QCOMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Unknown"));
        QCOMPARE(get_timer()->interval(), 15000);
        QVERIFY(boxes->seen.isEmpty());
    }
    QCOMPARE(status(), QStringLiteral("State=Err"));
    console.restore();
    // The first failed read after a good one prints the clock's sidereal
    // time and the error text (the garbage's first line); the second nothing.
    const QList<QByteArray> lines = console.out().split('\n');
    // The text is "stime=…", the error line and a final newline, which split() turns into a third,
    // empty entry. Any line written for the empty reply would make it four.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith("stime="), lines.at(0).constData());
    QCOMPARE(lines.at(2), QByteArray());
    // The junk reaches the terminal with its control bytes escaped.
    QVERIFY2(lines.at(1).contains("\\x"), lines.at(1).constData());
    // The cast matters because char may be signed: a byte from 0x80 up would be negative and fail
    // the comparison, though it is a legal part of UTF-8.
    for (const char byte : console.out())
        QVERIFY2(static_cast<unsigned char>(byte) >= 0x20 || byte == '\n' || byte == '\t',
                 qPrintable(QStringLiteral("control byte 0x%1 on stdout").arg(int(byte) & 0xff, 2, 16)));
    // Replies that stay readable: NUL bytes, no final newline.
    for (const Avrel_sim_body_fault body : {Avrel_sim_body_fault::nul_bytes, Avrel_sim_body_fault::no_final_newline}) {
        Avrel_sim_fault fault;
        fault.body = body;
        sim.set_fault(Avrel_sim_endpoint::state, fault);
        timer_poll();
        QVERIFY2(boxes->seen.isEmpty(), qPrintable(boxes->seen.value(0).text));
        QCOMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Stopped"));
        QCOMPARE(child<QLabel>("atcs_connect_lab")->text(), QStringLiteral("On"));
    }
}

// While a warning box stays open, further failures write their lines and
// status texts but open no box of their own.
void Test_tcs_link::one_box_at_a_time()
{
    log_in_guest();
    Avrel_sim_fault fault;
    fault.http_status = 404;
    sim.set_fault(Avrel_sim_endpoint::state, fault);
    boxes->hold = true;
    Console_capture console;
    QTimer poller;
    int polls = 0;
    connect(&poller, &QTimer::timeout, this, [&] {
        // The poller acts only while the box is on screen, because the failures to be tested are
        // those that happen behind an open box. It keeps running there, as the box has an event
        // loop of its own.
        if (boxes->open_now() != 1)
            return;
        if (polls < 5) {
            ++polls;
            // The window's own timer is held, so that each further failure comes from a poll
            // counted here.
            get_timer()->stop();
            QMetaObject::invokeMethod(window, "avrel_get_timer");
        } else {
            poller.stop();
            boxes->hold = false;
        }
    });
    // Leaves every poll time for its reply before the next one. Five of them take well under a
    // second, against the five seconds allowed below.
    poller.start(150);
    // Should the chain break, the box must still close for the test to end.
    QTimer::singleShot(8000, this, [this] { boxes->hold = false; });
    get_timer()->stop();
    QMetaObject::invokeMethod(window, "avrel_get_timer");
    QTRY_COMPARE_WITH_TIMEOUT(polls, 5, 5000);
    QTRY_COMPARE(boxes->open_now(), 0);
    QCOMPARE(boxes->most_open, 1);
    QCOMPARE(boxes->seen.size(), 1);
    QCOMPARE(status(), QStringLiteral("State=Err"));
    console.restore();
    // One failure opened the box and five followed behind it: six lines, but a single box.
    QCOMPARE(console.err().count("Avrel read error 203 "), 6);
    // The retries after the box go on as after any failed poll.
    QVERIFY(get_timer()->isActive());
    QCOMPARE(get_timer()->interval(), 15000);
}

void Test_tcs_link::stop_waits_for_outstanding_command()
{
    const Avrel_sim_user user = user_of_level(4);
    log_in(user.name, user.password);
    Avrel_sim_fault slow;
    // Keeps the Slew unanswered long enough for the Stop to be pressed twice in the meantime, at
    // once and after 300 ms.
    slow.delay_ms = 800;
    sim.set_fault(Avrel_sim_endpoint::command, slow);
    // Close to the meridian at the pinned time and, with declination +20, high in the sky, so the
    // Slew goes out without a question that would block the test.
    child<QLineEdit>("avrel_ra_edt")->setText(QStringLiteral("10:00:00"));
    child<QLineEdit>("avrel_decl_edt")->setText(QStringLiteral("+20:00:00"));
    press("avrel_slew_btn");
    QTRY_COMPARE(requests("/tcs/atcs_send.cgi").size(), 1);
    press("avrel_stop_btn");
    QCOMPARE(status(), QStringLiteral("Stop will be sent when the TCS has answered the previous command"));
    QTest::qWait(300);
    QCOMPARE(requests("/tcs/atcs_send.cgi").size(), 1);
    // Pressed twice, still one Stop.
    press("avrel_stop_btn");
    QTRY_COMPARE_WITH_TIMEOUT(requests("/tcs/atcs_send.cgi").size(), 2, 3000);
    QVERIFY(requests("/tcs/atcs_send.cgi").at(0).query.endsWith("&Cmd=Slew"));
    QCOMPARE(requests("/tcs/atcs_send.cgi").at(1).query, "User=" + user.name + "&Pass=" + user.password + "&Cmd=Stop");
    // Longer than the delay of 800 ms, so a second Stop waiting behind the first would have been
    // sent by now and would be counted.
    QTest::qWait(1200);
    QCOMPARE(requests("/tcs/atcs_send.cgi").size(), 2);
    QTRY_VERIFY(status().startsWith(QStringLiteral("Stop accepted")));
}

void Test_tcs_link::stop_after_failed_command()
{
    const Avrel_sim_user user = user_of_level(4);
    log_in(user.name, user.password);
    Avrel_sim_fault failing;
    failing.delay_ms = 400;
    failing.http_status = 500;
    sim.set_fault(Avrel_sim_endpoint::command, failing);
    child<QLineEdit>("avrel_ra_edt")->setText(QStringLiteral("10:00:00"));
    child<QLineEdit>("avrel_decl_edt")->setText(QStringLiteral("+20:00:00"));
    press("avrel_send_btn");
    QTRY_COMPARE(requests("/tcs/atcs_send.cgi").size(), 1);
    press("avrel_stop_btn");
    // The Send has already been taken in and still fails, as the single box shows. Only the Stop
    // that waits behind it is answered normally.
    sim.clear_faults();
    QTRY_COMPARE_WITH_TIMEOUT(requests("/tcs/atcs_send.cgi").size(), 2, 3000);
    QVERIFY(requests("/tcs/atcs_send.cgi").at(1).query.endsWith("&Cmd=Stop"));
    QCOMPARE(boxes->seen.size(), 1);
    // A failed command stops polling for a minute, as a failed state request.
    QTRY_COMPARE(get_timer()->interval(), 60000);
    QCOMPARE(child<QLabel>("avrel_tcs_lab")->text(), QStringLiteral("Unknown"));
}

void Test_tcs_link::command_http_error()
{
    const Avrel_sim_user user = user_of_level(4);
    log_in(user.name, user.password);
    QVERIFY(get_timer()->isActive());
    Avrel_sim_fault fault;
    fault.http_status = 404;
    sim.set_fault(Avrel_sim_endpoint::command, fault);
    Console_capture console;
    press("avrel_stop_btn");
    QTRY_COMPARE(boxes->seen.size(), 1);
    QTRY_COMPARE(boxes->open_now(), 0);
    console.restore();
    // A command's failure stays in the status bar, password masked.
    QVERIFY2(status().contains(QStringLiteral("&Pass=***&Cmd=Stop - server replied: Not Found")), qPrintable(status()));
    QVERIFY2(boxes->seen.first().text == status(), qPrintable(boxes->seen.first().text));
    QCOMPARE(boxes->seen.first().title, sim.host() + QStringLiteral("HTTP error"));
    QVERIFY2(has_line_starting(console.err(), "Avrel read error 203 Error transferring http://"),
             console.err().constData());
    for (const QByteArray &output : {console.out(), console.err(), status().toUtf8()})
        QVERIFY2(!output.contains(QByteArray("Pass=" + user.password)), "the password leaked");
    QCOMPARE(child<QLabel>("avrel_tcs_lab")->text(), QStringLiteral("Unknown"));
    QCOMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Unknown"));
    QCOMPARE(child<QLabel>("atcs_connect_lab")->text(), QStringLiteral("Off"));
    // Polling ran, so it goes on a minute later.
    QVERIFY(get_timer()->isActive());
    QCOMPARE(get_timer()->interval(), 60000);
}

void Test_tcs_link::command_refusals_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("ra");
    QTest::addColumn<QString>("dec");
    QTest::addColumn<QString>("off_ha");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("RA without seconds") << "avrel_send_btn"
                                        << " 12:30 "
                                        << "+45:00:00"
                                        << ""
                                        << "Wrong or Empty R.A.!" << QByteArray("Wrong or Empty R.A. <12:30>\n");
    QTest::newRow("RA with blanks") << "avrel_slew_btn"
                                    << "12 30 00"
                                    << "+45:00:00"
                                    << ""
                                    << "Wrong or Empty R.A.!" << QByteArray("Wrong or Empty R.A. <12 30 00>\n");
    QTest::newRow("Dec without seconds") << "avrel_send_btn"
                                         << "12:30:00"
                                         << "5:0"
                                         << ""
                                         << "Wrong or Empty Decl." << QByteArray("Wrong or Empty Decl. <5:0>\n");
    QTest::newRow("offsets too small") << "avrel_set_offset_btn"
                                       << ""
                                       << ""
                                       << "0.005"
                                       << "Wrong or Empty Offsets" << QByteArray("Wrong or Empty Offsets\n");
}

void Test_tcs_link::command_refusals()
{
    QFETCH(QString, button);
    QFETCH(QString, ra);
    QFETCH(QString, dec);
    QFETCH(QString, off_ha);
    QFETCH(QString, status);
    QFETCH(QByteArray, err);

    log_in_guest();
    // Moves the interval to its standing cycle, so that the 1000 found at the end is the doing of
    // the refused command.
    timer_poll();
    child<QLineEdit>("avrel_ra_edt")->setText(ra);
    child<QLineEdit>("avrel_decl_edt")->setText(dec);
    child<QLineEdit>("avrel_offha_edt")->setText(off_ha);
    child<QLineEdit>("avrel_offdec_edt")->setText(QStringLiteral("0.05"));
    Console_capture console;
    press(button.toLatin1().constData());
    console.restore();
    // Only the end is compared, as lines of other origin may precede it. The check can follow at
    // once because a refusal happens inside the slot, without waiting for the network.
    QVERIFY2(console.err().endsWith(err), console.err().constData());
    // Written with this-> because the fetched column of the same name hides the method.
    QCOMPARE(this->status(), status);
    QCOMPARE(child<QLineEdit>("avrel_ra_edt")->text(), ra);
    // The polling is hastened even so.
    QCOMPARE(get_timer()->interval(), 1000);
    QTest::qWait(100);
    QVERIFY(requests("/tcs/atcs_send.cgi").isEmpty());
}

// Two-line answers: the first shows at once and the status bar is cleared
// after 5 s; three lines: the second shows from 5 s to 8 s.
void Test_tcs_link::command_reply_lines()
{
    const Avrel_sim_user user = user_of_level(4);
    log_in(user.name, user.password);
    Console_capture console;
    press("avrel_stop_btn");
    QTRY_VERIFY(status().startsWith(QStringLiteral("Stop accepted")));
    // Four seconds, then up to two more: together they place the clearing between 4 and 6 s,
    // around the five seconds intended.
    QTest::qWait(4000);
    QVERIFY(status().startsWith(QStringLiteral("Stop accepted")));
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString(), 2000);

    child<QLineEdit>("avrel_ra_edt")->setText(QStringLiteral("10:00:00"));
    child<QLineEdit>("avrel_decl_edt")->setText(QStringLiteral("+20:00:00"));
    press("avrel_slew_btn");
    QTRY_VERIFY(!status().isEmpty());
    const QString first = status();
    // The empty text must be ruled out, because the bar could be cleared between two lines and
    // would then pass for the second line.
    QTRY_VERIFY_WITH_TIMEOUT(!status().isEmpty() && status() != first, 6000);
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString(), 4000);
    console.restore();
    const QList<QByteArray> lines = console.out().split('\n');
    QVERIFY2(console.out().count("State=Ok\n") >= 2, console.out().constData());
    QVERIFY(lines.contains(first.trimmed().toUtf8()));
}

void Test_tcs_link::users_list_error_closes_windows()
{
    delete window;
    window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->close();
    Avrel_sim_fault fault;
    fault.http_status = 404;
    sim.set_fault(Avrel_sim_endpoint::users, fault);
    Console_capture console;
    auto *main_window = new Avrel_Obj_List;
    main_window->show();
    QTRY_COMPARE(boxes->seen.size(), 1);
    QTRY_VERIFY(!main_window->isVisible());
    console.restore();
    QVERIFY(!sky_of_process());
    QCOMPARE(boxes->seen.first().title, sim.host() + QStringLiteral("HTTP error"));
    const QString text = boxes->seen.first().text;
    QVERIFY2(
        text.startsWith(QStringLiteral("Cannot reach the TCS web host %1: Error transferring ").arg(sim.host()))
            && text.endsWith(QStringLiteral(" - server replied: Not Found. Set tcs/host in %1 or AVREL_TCS_HOST to "
                                            "the TCS web host (host[:port]) and start again.")
                                 .arg(user_settings_file())),
        qPrintable(text));
    QCOMPARE(main_window->findChild<QComboBox *>(QStringLiteral("avrel_user_cb"))->count(), 0);
    // The whole line, as Qt 5 and Qt 6 both give it.
    const QByteArray line = "Avrel read error 203 Error transferring http://" + sim.host().toLatin1()
        + "/tcs/avrel_users_all.cgi - server replied: Not Found";
    QVERIFY2(console.err().split('\n').contains(line), console.err().constData());
    window = main_window;
}

// No TCS at all: one box, which names the host and says what to set; the
// horizon's failures meanwhile only write their lines.
void Test_tcs_link::unreachable_host_one_box()
{
    delete window;
    window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->close();
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    qputenv("AVREL_TCS_HOST", host.toUtf8());
    Console_capture console;
    auto *main_window = new Avrel_Obj_List;
    qputenv("AVREL_TCS_HOST", sim.host().toUtf8());
    window = main_window;
    main_window->show();
    QTRY_COMPARE(boxes->seen.size(), 1);
    QTRY_VERIFY(!main_window->isVisible());
    // The reverse horizon is asked for half a second after the start.
    QTest::qWait(1000);
    console.restore();
    QCOMPARE(boxes->seen.size(), 1);
    QCOMPARE(boxes->most_open, 1);
    QCOMPARE(boxes->seen.first().title, host + QStringLiteral("HTTP error"));
    QCOMPARE(boxes->seen.first().text,
             QStringLiteral("Cannot reach the TCS web host %1: Connection refused. Set tcs/host in %2 or "
                            "AVREL_TCS_HOST to the TCS web host (host[:port]) and start again.")
                 .arg(host, user_settings_file()));
    QVERIFY(!sky_of_process());
    const QByteArray err = console.err();
    QVERIFY2(err.split('\n').contains("Avrel read error 1 Connection refused"), err.constData());
    QCOMPARE(err.count("Avrel horizon read error 1 Connection refused\n"), 2);
}

// Send and Slew to a target below the skyline asks first, before anything
// reaches the TCS; No sends nothing but hastens the poll, Yes sends as usual.
void Test_tcs_link::slew_below_horizon_asks()
{
    sim.set_time_scale(0.0);
    const Avrel_sim_user observer = user_of_level(3);
    log_in(observer.name, observer.password);
    timer_poll();
    Avrel_sky *sky = sky_of_process();
    QVERIFY(sky);
    QTRY_VERIFY(sky->horizon_count(true) > 0);
    QVERIFY(child<QPushButton>("avrel_slew_btn")->isEnabled());
    const double lst_hours = sim.telescope().lst_hours;
    const QString on_meridian = ra_to_text(lst_hours * 3600.0);
    auto sends = [this] { return requests("/tcs/atcs_send.cgi").size(); };

    // On the meridian in the south, 5 degrees up: the skyline due south
    // (north azimuth 180 in the profile) is higher.
    double skyline = -1.0;
    QFile profile(Avrel_tcs_sim::default_data_dir() + QStringLiteral("/horizon_direct.txt"));
    QVERIFY(profile.open(QIODevice::ReadOnly));
    while (!profile.atEnd()) {
        const QList<QByteArray> fields = profile.readLine().simplified().split(' ');
        if (fields.size() >= 2 && fields.at(0) == "180")
            skyline = fields.at(1).toDouble();
    }
    QVERIFY2(skyline > 5.0, qPrintable(QString::number(skyline)));
    const double latitude = std::asin(0.6902957888) * 180.0 / M_PI;
    // On the meridian Z is the latitude less the declination.
    const QString dec = QStringLiteral("-41:21:00");
    const double expected_z = latitude + 41.35;
    child<QLineEdit>("avrel_obj_edt")->setText(QStringLiteral("Low target"));
    child<QLineEdit>("avrel_ra_edt")->setText(on_meridian);
    child<QLineEdit>("avrel_decl_edt")->setText(dec);

    // A standing telescope's slow poll, so that the hastened one shows.
    get_timer()->start(15000);
    {
        Question_answerer no(QMessageBox::No, sends);
        press("avrel_slew_btn");
        QCOMPARE(no.asked.size(), 1);
        const Question_answerer::Asked question = no.asked.first();
        QCOMPARE(question.sends_before, 0);
        QVERIFY(question.default_no);
        QVERIFY2(question.text.startsWith(QStringLiteral("Target is below the horizon: Z = "))
                     && question.text.endsWith(QStringLiteral("°. Slew anyway?")),
                 qPrintable(question.text));
        const QList<double> numbers = degrees_in(question.text);
        QCOMPARE(numbers.size(), 2);
        // Rounded to 0.1 degree, from a sidereal time a poll old.
        const double tolerance = 0.1;
        QVERIFY2(std::abs(numbers.at(0) - expected_z) <= tolerance,
                 qPrintable(QStringLiteral("target Z %1, expected %2").arg(numbers.at(0)).arg(expected_z)));
        QVERIFY2(std::abs(numbers.at(1) - (90.0 - skyline)) <= tolerance,
                 qPrintable(QStringLiteral("horizon Z %1, expected %2").arg(numbers.at(1)).arg(90.0 - skyline)));
    }
    QTest::qWait(300);
    QCOMPARE(sends(), 0);
    QCOMPARE(get_timer()->interval(), 1000);

    {
        Question_answerer yes(QMessageBox::Yes, sends);
        press("avrel_slew_btn");
        QCOMPARE(yes.asked.size(), 1);
        QCOMPARE(yes.asked.first().sends_before, 0);
    }
    QTRY_COMPARE(sends(), 1);
    QCOMPARE(requests("/tcs/atcs_send.cgi").first().query,
             "User=" + observer.name + "&Pass=" + observer.password + "&RA=" + on_meridian.toLatin1()
                 + "&Dec=" + dec.toLatin1() + "&Epoch=2000.0&Name=Low%20target&Mess=from%20Avrel_Obj_List&Cmd=Slew");
    QCOMPARE(get_timer()->interval(), 1000);

    // High in the south: no question.
    QTRY_VERIFY(status().startsWith(QStringLiteral("Slew")));
    child<QLineEdit>("avrel_decl_edt")->setText(QStringLiteral("+20:00:00"));
    {
        Question_answerer none(QMessageBox::No, sends);
        press("avrel_slew_btn");
        QTRY_COMPARE(sends(), 2);
        QTest::qWait(100);
        QVERIFY(none.asked.isEmpty());
    }
    // Send alone asks nothing, whatever the target.
    QTRY_VERIFY(status().startsWith(QStringLiteral("Slew")));
    child<QLineEdit>("avrel_decl_edt")->setText(dec);
    {
        Question_answerer none(QMessageBox::No, sends);
        press("avrel_send_btn");
        QTRY_COMPARE(sends(), 3);
        QTest::qWait(100);
        QVERIFY(none.asked.isEmpty());
    }
}

// The question is never skipped for want of a time: a negative TCS time is
// brought into the day, a missing or unreadable one gives way to the clock,
// and the last good time is advanced to the moment of the question.
void Test_tcs_link::question_time_data()
{
    QTest::addColumn<QByteArray>("stime_line");
    QTest::addColumn<int>("wait_ms");
    // Hours of the time judged at less the time read; < 0: the clock's.
    QTest::addColumn<double>("stime_hours");

    QTest::newRow("negative Stime") << QByteArray("Stime=-0.5\n") << 0 << 23.5;
    QTest::newRow("missing Stime") << QByteArray() << 0 << -1.0;
    QTest::newRow("Stime not a number") << QByteArray("Stime=nan\n") << 0 << -1.0;
    QTest::newRow("advanced since the reply") << QByteArray("Stime=6.0\n") << 3000 << 6.0;
}

void Test_tcs_link::question_time()
{
    QFETCH(QByteArray, stime_line);
    QFETCH(int, wait_ms);
    QFETCH(double, stime_hours);

    Fixed_reply_server tcs("User=A\nLevel=3\n" + stime_line + "TelMode=Stopped\nState=Ok\n");
    log_in_at(tcs);
    get_timer()->stop();
    QElapsedTimer since_reply;
    since_reply.start();
    QTest::qWait(wait_ms);

    // On the meridian 80 degrees south of the equator: far below.
    const double lst = stime_hours >= 0.0 ? stime_hours * 3600.0
                                          : sidereal_within_day(clock_sidereal_estimate(QDateTime::currentDateTime()));
    child<QLineEdit>("avrel_ra_edt")->setText(ra_to_text(lst));
    child<QLineEdit>("avrel_decl_edt")->setText(QStringLiteral("-80:00:00"));
    Console_capture console;
    {
        Question_answerer no(QMessageBox::No, [&tcs] { return tcs.request_lines.size(); });
        press("avrel_slew_btn");
        QCOMPARE(no.asked.size(), 1);
        const QList<double> numbers = degrees_in(no.asked.first().text);
        QVERIFY2(!numbers.isEmpty(), qPrintable(no.asked.first().text));
        const double latitude = std::asin(0.6902957888) * 180.0 / M_PI;
        // Rounded to 0.1 degree; the hour angle of a few seconds moves Z on
        // the meridian by far less.
        QVERIFY2(
            std::abs(numbers.first() - (latitude + 80.0)) <= 0.1,
            qPrintable(QStringLiteral("Z %1, expected %2 (tolerance 0.1)").arg(numbers.first()).arg(latitude + 80.0)));
    }
    console.restore();
    const QRegularExpression judged(QStringLiteral("at sidereal time ([0-9:.]+), not sent\n"));
    const QRegularExpressionMatch match = judged.match(QString::fromUtf8(console.err()));
    QVERIFY2(match.hasMatch(), console.err().constData());
    const double judged_at = ra_from_text(match.captured(1));
    const double expected = stime_hours >= 0.0
        ? stime_hours * 3600.0 + since_reply.elapsed() / 1000.0 * 1.002737909350795
        : lst;
    // The reply arrived a little before the clock above started; the
    // clock's estimate moves in whole seconds.
    const double tolerance = stime_hours >= 0.0 ? 0.5 : 2.0;
    QVERIFY2(std::abs(judged_at - expected) <= tolerance,
             qPrintable(QStringLiteral("judged at %1 s, expected %2 s (tolerance %3 s)")
                            .arg(judged_at, 0, 'f', 2)
                            .arg(expected, 0, 'f', 2)
                            .arg(tolerance)));
    if (wait_ms > 0)
        QVERIFY2(judged_at - stime_hours * 3600.0 >= wait_ms / 1000.0 - 0.1, qPrintable(match.captured(1)));
}

// Text from outside reaches standard error escaped: an R.A. that the TCS
// handed over through Get, and a file name.
void Test_tcs_link::outside_text_escaped_on_the_console()
{
    const QByteArray hostile = "\x1b]0;owned\x07\x1b[31m\xe2\x80\xae";
    Fixed_reply_server tcs("User=A\nLevel=3\nra2000=" + hostile + "\ndec2000=+10:00:00\nTelMode=Stopped\nState=Ok\n");
    log_in_at(tcs);
    press("avrel_get_btn");
    QTRY_VERIFY(child<QLineEdit>("avrel_ra_edt")->text().startsWith(QLatin1Char('\x1b')));

    Console_capture console;
    press("avrel_slew_btn");
    console.restore();
    const QByteArray err = console.err();
    QVERIFY2(err.contains("Wrong or Empty R.A. <\\x1b]0;owned\\x07\\x1b[31m\\u202e>\n"), err.constData());
    QVERIFY2(!err.contains('\x1b') && !err.contains('\x07') && !err.contains("\xe2\x80\xae"), err.constData());

    // A list saved under a hostile name into a folder that is not there.
    Avrel_list *list = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Avrel_list *>(widget))
            list = found;
    }
    QVERIFY(list);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("gone/\x1b[31mlist\u202e.lst"));
    Console_capture save_console;
    QVERIFY(!list->write_list_file(name));
    save_console.restore();
    const QByteArray save_err = save_console.err();
    QVERIFY2(save_err.contains("Cannot save the objects list to "), save_err.constData());
    // The path in the platform's separators.
    QVERIFY2(save_err.contains(
                 QByteArray(QDir::toNativeSeparators(QStringLiteral("gone/")).toUtf8() + "\\x1b[31mlist\\u202e.lst")),
             save_err.constData());
    QVERIFY2(!save_err.contains('\x1b') && !save_err.contains("\xe2\x80\xae"), save_err.constData());
}

// Horizon failures before the users list has answered are held, then shown
// one at a time; holding them does not keep the second profile from being
// asked for.
void Test_tcs_link::horizon_boxes_after_a_slow_users_list()
{
    delete window;
    window = nullptr;
    // The first window's sky would still ask for its reverse profile.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("Avrel_sky") || widget->inherits("Avrel_list"))
            delete widget;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sim.clear_log();
    Avrel_sim_fault slow;
    slow.delay_ms = 2000;
    sim.set_fault(Avrel_sim_endpoint::users, slow);
    Avrel_sim_fault missing;
    missing.http_status = 404;
    sim.set_fault(Avrel_sim_endpoint::horizon, missing);
    Console_capture console;
    window = new Avrel_Obj_List;
    window->show();
    auto *users = child<QComboBox>("avrel_user_cb");
    // What the users list had when the first box came up.
    int users_at_first_box = -1;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (users_at_first_box < 0 && !boxes->seen.isEmpty())
            users_at_first_box = users->count();
    });
    watch.start(5);
    QTRY_VERIFY_WITH_TIMEOUT(users->count() > 0, 5000);
    QTRY_COMPARE(boxes->seen.size(), 2);
    QTRY_COMPARE(boxes->open_now(), 0);
    console.restore();
    QVERIFY2(users_at_first_box > 0, qPrintable(QString::number(users_at_first_box)));
    // Both profiles were asked for, the second while the first box was held.
    QStringList asked;
    for (const Avrel_sim_request &request : requests("/tcs/avrel_horizon.php"))
        asked << QString::fromLatin1(request.query);
    QVERIFY2(asked.contains(QStringLiteral("dir")) && asked.contains(QStringLiteral("rev")),
             qPrintable(asked.join(QLatin1Char(' '))));
    QCOMPARE(boxes->most_open, 1);
    for (const Box_closer::Seen &seen : qAsConst(boxes->seen))
        QVERIFY2(seen.title.endsWith(QStringLiteral(" HTTP error")), qPrintable(seen.title));
    QCOMPARE(console.err().count("Avrel horizon read error "), 2);
    QCOMPARE(requests("/tcs/avrel_horizon.php").size(), 2);
    QVERIFY2(!console.err().contains("avrel_horizon.rev read error"), console.err().constData());
}

// While the below-horizon question is open, a failed poll writes its line
// but opens no box over it.
void Test_tcs_link::no_box_over_the_question()
{
    sim.set_time_scale(0.0);
    const Avrel_sim_user observer = user_of_level(3);
    log_in(observer.name, observer.password);
    timer_poll();
    QTRY_VERIFY(sky_of_process() && sky_of_process()->horizon_count(true) > 0);
    child<QLineEdit>("avrel_ra_edt")->setText(ra_to_text(sim.telescope().lst_hours * 3600.0));
    child<QLineEdit>("avrel_decl_edt")->setText(QStringLiteral("-80:00:00"));
    Avrel_sim_fault fault;
    fault.http_status = 404;
    Console_capture console;
    {
        Question_answerer no(
            QMessageBox::No, [] { return 0; },
            [this, &fault](QMessageBox *) {
                sim.set_fault(Avrel_sim_endpoint::state, fault);
                get_timer()->stop();
                QMetaObject::invokeMethod(window, "avrel_get_timer");
                QTest::qWait(600);
            });
        press("avrel_slew_btn");
        QCOMPARE(no.asked.size(), 1);
    }
    QTest::qWait(200);
    console.restore();
    QVERIFY2(console.err().contains("Avrel read error 203 "), console.err().constData());
    for (const Box_closer::Seen &seen : qAsConst(boxes->seen))
        QVERIFY2(!seen.title.contains(QStringLiteral("HTTP error")), qPrintable(seen.title + seen.text));
}

void Test_tcs_link::waiting_for_the_tcs()
{
    const QString waiting = QStringLiteral("Waiting for the TCS…");
    const Avrel_sim_user user = user_of_level(4);
    log_in(user.name, user.password);

    // A command outstanding for more than a second.
    Avrel_sim_fault slow;
    // Longer than the second after which the waiting text appears, with enough time left to see it
    // before the answer comes.
    slow.delay_ms = 1800;
    sim.set_fault(Avrel_sim_endpoint::command, slow);
    QElapsedTimer clock;
    clock.start();
    press("avrel_stop_btn");
    QVERIFY(status() != waiting);
    QTRY_COMPARE_WITH_TIMEOUT(status(), waiting, 1600);
    QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
    // The answer takes its place.
    QTRY_VERIFY_WITH_TIMEOUT(status().startsWith(QStringLiteral("Stop accepted")), 3000);

    // The state request of Set; its good reply leaves the status bar empty.
    sim.clear_faults();
    // The bar has to be empty before the next step, or its being empty at the end would prove
    // nothing. Seven seconds cover the five for which the last message stays.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString(), 7000);
    sim.set_fault(Avrel_sim_endpoint::state, slow);
    QTest::mouseClick(child<QPushButton>("avrel_passwd_set_btn"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(status(), waiting, 1600);
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString(), 3000);

    // A timer's poll is no one's to wait for.
    QTimer *timer = get_timer();
    timer->stop();
    QMetaObject::invokeMethod(window, "avrel_get_timer");
    // At 1300 ms the waiting text would have appeared, and the reply, due after 1800 ms, is still
    // outstanding. The final wait then lets it arrive before the window is taken down.
    QTest::qWait(1300);
    QVERIFY2(status() != waiting, qPrintable(status()));
    QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), 3000);
}

// The log window and the day's file hold the start lines and a command's
// reply lines; the file has no user name and no password.
void Test_tcs_link::log_window_and_file()
{
    const Avrel_sim_user observer = user_of_level(3);
    log_in(observer.name, observer.password);
    press("avrel_stop_btn");
    QTRY_VERIFY(status().startsWith(QStringLiteral("Stop accepted")));
    // A failed command writes its request, user and all, to standard error.
    Avrel_sim_fault fault;
    fault.http_status = 500;
    sim.set_fault(Avrel_sim_endpoint::command, fault);
    press("avrel_stop_btn");
    QTRY_COMPARE(boxes->seen.size(), 1);
    QTRY_COMPARE(boxes->open_now(), 0);

    Avrel_tcs_log *log = log_of_process();
    QVERIFY(log);
    QVERIFY(!log->isVisible());
    QAction *action = child<QAction>("actionTcs_Log");
    QVERIFY(!action->isCheckable());
    action->trigger();
    QVERIFY(log->isVisible());
    const QString shown = log->toPlainText();
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z (out|err) "));
    for (const QString &line : shown.split(QLatin1Char('\n')))
        QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
    for (const QString &expected : {QStringLiteral(" out Avrel_Obj_List start "), QStringLiteral(" out stime="),
                                    QStringLiteral(" out Stop accepted"), QStringLiteral(" out State=Ok"),
                                    QString(QStringLiteral(" out User=") + QString::fromUtf8(observer.name)),
                                    QStringLiteral(" err Avrel read error 401 ")})
        QVERIFY2(shown.contains(expected), qPrintable(expected + QLatin1Char('\n') + shown));
    action->trigger();
    QVERIFY(!log->isVisible());

    QByteArray file;
    QDir logs(tcs_log_folder());
    QVERIFY2(logs.absolutePath().startsWith(data_home.path()), qPrintable(logs.absolutePath()));
    for (const QString &name : logs.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile day(logs.filePath(name));
        QVERIFY(day.open(QIODevice::ReadOnly));
        file += day.readAll();
    }
    QVERIFY(file.contains(" out Avrel_Obj_List start "));
    QVERIFY(file.contains(" out Stop accepted"));
    QVERIFY2(file.contains(native_text(" out User=*** Level=3\n")), file.right(2000).constData());
    QVERIFY2(file.contains("atcs_send.cgi?User=***&Pass=***&Cmd=Stop"), file.right(2000).constData());
    const QRegularExpression word(QStringLiteral("\\b(%1)\\b").arg(QString::fromUtf8(observer.name)));
    QVERIFY2(!word.match(QString::fromUtf8(file)).hasMatch(), "a user name in the file");
    for (const Avrel_sim_user &user : sim.users()) {
        QVERIFY2(!file.contains(user.password), "a password in the file");
        QVERIFY2(!QRegularExpression(QStringLiteral("\\b%1\\b").arg(QString::fromUtf8(user.name)))
                      .match(QString::fromUtf8(file))
                      .hasMatch(),
                 user.name.constData());
    }
}

// The password of two words never shows, whatever the failure: not on
// either stream, in a box or in the status bar.
void Test_tcs_link::password_absent_from_every_output()
{
    const QByteArray password = "Sekr3t w0rdtwo";
    QStringList shown;
    connect(window->statusBar(), &QStatusBar::messageChanged, this,
            [&shown](const QString &message) { shown << message; });
    Console_capture console;
    log_in("observer", password);

    Avrel_sim_fault server_error;
    server_error.http_status = 500;
    Avrel_sim_fault long_reason;
    long_reason.reason_bytes = 1 << 20;
    // Under Wine a 1 MiB status line never arrives whole (see
    // Test_tcs_reply::long_reason_masked_and_cut): the reply times out.
    const bool long_reason_arrives = !running_under_wine();
    QList<Avrel_sim_fault> faults{server_error};
    if (long_reason_arrives)
        faults << long_reason;
    for (const Avrel_sim_fault &fault : qAsConst(faults)) {
        sim.clear_faults();
        sim.set_fault(Avrel_sim_endpoint::state, fault);
        sim.set_fault(Avrel_sim_endpoint::command, fault);
        const int boxes_before = boxes->seen.size();
        timer_poll();
        QTRY_VERIFY(boxes->seen.size() > boxes_before);
        QTRY_COMPARE(boxes->open_now(), 0);
        press("avrel_stop_btn");
        QTRY_VERIFY(boxes->seen.size() > boxes_before + 1);
        QTRY_COMPARE(boxes->open_now(), 0);
    }
    console.restore();

    const QString masked = QStringLiteral("Error transferring http://%1/tcs/atcs_get.cgi?User=observer&Pass=*** - "
                                          "server replied: Internal Server Error")
                               .arg(sim.host());
    QCOMPARE(boxes->seen.at(0).text, masked);
    QVERIFY2(console.err().contains(QByteArray("Avrel read error 401 " + masked.toUtf8() + '\n')),
             console.err().constData());
    // The long reason: cut to 1000 characters in the box and the line.
    if (long_reason_arrives) {
        const QString cut = boxes->seen.last().text;
        QCOMPARE(cut.size(), 1000);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY2(cut.startsWith(
                     QStringLiteral("Error transferring http://%1/tcs/atcs_send.cgi?User=observer&Pass=***&Cmd=Stop")
                         .arg(sim.host())),
                 qPrintable(cut.left(120)));
        QVERIFY2(console.err().contains(QByteArray("Avrel read error 401 " + cut.toUtf8() + '\n')),
                 "the cut line is missing");
    }

    QStringList outputs = shown;
    outputs << QString::fromUtf8(console.out()) << QString::fromUtf8(console.err());
    for (const Box_closer::Seen &box : qAsConst(boxes->seen))
        outputs << box.title << box.text;
    for (const QString &output : qAsConst(outputs)) {
        for (const QString &secret : {QStringLiteral("Sekr3t"), QStringLiteral("w0rdtwo")})
            QVERIFY2(!output.contains(secret), qPrintable(output.left(300)));
    }
    QVERIFY(!shown.isEmpty());
    if (!long_reason_arrives)
        QSKIP("the 1 MiB reason phrase was left out: under Wine it times out (a +winsock trace shows "
              "about 106000 FIONREAD ioctls and recv calls of a few bytes each)");
}

// A state reply that comes one byte every 100 ms ends by the error path
// when the timeout has passed, and the next poll goes out and is served.
void Test_tcs_link::trickling_reply_ends_in_time()
{
    // Read once, when the window is made.
    cleanup();
    qputenv("AVREL_TCS_TIMEOUT_MS", "800");
    init();
    log_in_guest();
    Avrel_sim_fault fault;
    fault.trickle_ms = 100;
    sim.set_fault(Avrel_sim_endpoint::state, fault);
    Console_capture console;
    QElapsedTimer clock;
    clock.start();
    timer_poll();
    const qint64 waited = clock.elapsed();
    QTRY_COMPARE(boxes->seen.size(), 1);
    console.restore();
    QVERIFY2(waited >= 750 && waited < 3000, qPrintable(QString::number(waited)));
    QCOMPARE(boxes->seen.first().text,
             QStringLiteral("TCS web host %1: no complete reply within 800 ms").arg(sim.host()));
    QVERIFY2(has_line_starting(console.err(), "Avrel read error 4 no complete reply within 800 ms"),
             console.err().constData());
    QCOMPARE(child<QLabel>("atcs_connect_lab")->text(), QStringLiteral("Off"));
    QCOMPARE(get_timer()->interval(), 15000);
    QVERIFY(get_timer()->isActive());

    const int before = requests("/tcs/atcs_get.cgi").size();
    sim.clear_faults();
    timer_poll();
    QCOMPARE(requests("/tcs/atcs_get.cgi").size(), before + 1);
    QCOMPARE(child<QLabel>("atcs_connect_lab")->text(), QStringLiteral("On"));
    QVERIFY(child<QLabel>("avrel_state_lab")->text() != QStringLiteral("Unknown"));
}

// 200 MiB offered for a state reply: refused by the error path, with the
// memory and the event loop of the window bounded (generous bounds; the
// figures are the benchmarks' business).
void Test_tcs_link::huge_reply_refused()
{
    log_in_guest();
    Avrel_sim_fault fault;
    fault.oversize_mib = 200;
    sim.set_fault(Avrel_sim_endpoint::state, fault);
    // Where the peak cannot be reset (Windows) it is sampled instead.
    const bool peak_reset = reset_peak_resident();
    const qint64 rss_before = resident_bytes() / 1024;
    qint64 sampled_peak = rss_before;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&] { sampled_peak = std::max(sampled_peak, resident_bytes() / 1024); });
    sampler.start(5);
    Console_capture console;
    Loop_watch watch;
    timer_poll();
    QTRY_COMPARE(boxes->seen.size(), 1);
    QTRY_COMPARE(boxes->open_now(), 0);
    sampler.stop();
    const qint64 peak = std::max(sampled_peak, peak_reset ? peak_resident_bytes() / 1024 : 0);
    console.restore();
    QVERIFY2(rss_before > 0, "cannot read the resident memory");

    QCOMPARE(boxes->seen.first().text, QStringLiteral("TCS web host %1: reply larger than 1 MiB").arg(sim.host()));
    QVERIFY2(has_line_starting(console.err(), "Avrel read error 299 reply larger than 1 MiB"),
             console.err().constData());
    qInfo("peak RSS %lld KiB over %lld KiB before; longest stall %lld ms", peak - rss_before, rss_before, watch.worst);
    QVERIFY2(peak - rss_before < 64 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(peak - rss_before)));
    QVERIFY2(watch.worst < 1000, qPrintable(QStringLiteral("%1 ms").arg(watch.worst)));
    QCOMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Unknown"));
    QCOMPARE(get_timer()->interval(), 15000);

    sim.clear_faults();
    timer_poll();
    QVERIFY(child<QLabel>("avrel_state_lab")->text() != QStringLiteral("Unknown"));
    QCOMPARE(child<QLabel>("atcs_connect_lab")->text(), QStringLiteral("On"));
}

// A redirect is a failure, and its body ("Moved") is no state.
void Test_tcs_link::redirect_not_read_as_state()
{
    log_in_guest();
    Avrel_sim_fault fault;
    fault.redirect_status = 301;
    sim.set_fault(Avrel_sim_endpoint::state, fault);
    Console_capture console;
    timer_poll();
    QTRY_COMPARE(boxes->seen.size(), 1);
    console.restore();
    QCOMPARE(boxes->seen.first().text,
             QStringLiteral("TCS web host %1: HTTP 301 Moved Permanently, not followed").arg(sim.host()));
    QCOMPARE(boxes->seen.first().title, sim.host() + QStringLiteral("HTTP error"));
    QVERIFY2(has_line_starting(console.err(), "Avrel read error 299 HTTP 301 Moved Permanently, not followed"),
             console.err().constData());
    QCOMPARE(child<QLabel>("atcs_connect_lab")->text(), QStringLiteral("Off"));
    QCOMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=? Level = ? "));
    QVERIFY(!console.out().contains("Moved"));
    // Only the one request: the redirect was not followed.
    QVERIFY(requests("/elsewhere").isEmpty());
}

void Test_tcs_link::users_list_refused_data()
{
    // A column of this type needs the metatype declared at the top, since QtTest keeps the values
    // of a row as registered types.
    QTest::addColumn<Avrel_sim_fault>("fault");
    QTest::addColumn<QString>("text");
    Avrel_sim_fault redirect;
    redirect.redirect_status = 301;
    QTest::newRow("redirect") << redirect << QStringLiteral("HTTP 301 Moved Permanently, not followed");
    Avrel_sim_fault oversize;
    oversize.oversize_mib = 200;
    QTest::newRow("200 MiB") << oversize << QStringLiteral("reply larger than 1 MiB");
}

// A users list that is no list: no entry reaches the box, and, as after
// any failure of it, the windows close.
void Test_tcs_link::users_list_refused()
{
    QFETCH(Avrel_sim_fault, fault);
    QFETCH(QString, text);
    delete window;
    window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->close();
    sim.set_fault(Avrel_sim_endpoint::users, fault);
    Console_capture console;
    window = new Avrel_Obj_List;
    window->show();
    QTRY_COMPARE(boxes->seen.size(), 1);
    QTRY_VERIFY(!window->isVisible());
    console.restore();
    QCOMPARE(boxes->seen.first().text,
             QStringLiteral("Cannot reach the TCS web host %1: %2. Set tcs/host in %3 or "
                            "AVREL_TCS_HOST to the TCS web host (host[:port]) and start again.")
                 .arg(sim.host(), text, user_settings_file()));
    QCOMPARE(child<QComboBox>("avrel_user_cb")->count(), 0);
    QVERIFY2(has_line_starting(console.err(), "Avrel read error 299 " + text.toUtf8()), console.err().constData());
}

// At most 1000 users enter the box; one line says how many were left out.
void Test_tcs_link::users_box_bounded()
{
    delete window;
    QByteArray body;
    for (int i = 0; i < 1500; ++i)
        body += "user" + QByteArray::number(i) + " Observer number " + QByteArray::number(i) + '\n';
    // 1500 numbered users and one guest make 1501 lines; with 1000 admitted, 501 are left out. The
    // guest stands last on purpose, so that it falls beyond the limit.
    Fixed_reply_server tcs(body + "guest9 Guest\n");
    qputenv("AVREL_TCS_HOST", tcs.host().toUtf8());
    Console_capture console;
    window = new Avrel_Obj_List;
    qputenv("AVREL_TCS_HOST", sim.host().toUtf8());
    window->show();
    auto *users = child<QComboBox>("avrel_user_cb");
    QTRY_COMPARE(users->count(), 1000);
    console.restore();
    // Counting from 0, the last admitted entry is user999. It also shows how a line is divided:
    // the name up to the first blank, and the rest in brackets.
    QCOMPARE(users->itemText(999), QStringLiteral("user999 (Observer number 999)"));
    QVERIFY2(console.err().contains("Avrel users list: 501 more users left out\n"), console.err().constData());
    // The guest entry was left out, so the first entry is offered.
    QCOMPARE(users->currentIndex(), 0);
}

// Text from the TCS reaches the terminal as UTF-8 with its control bytes
// escaped; a command's answer gives at most 100 lines.
void Test_tcs_link::tcs_text_on_the_console()
{
    delete window;
    Fixed_reply_server tcs("guest Guest\n");
    qputenv("AVREL_TCS_HOST", tcs.host().toUtf8());
    window = new Avrel_Obj_List;
    qputenv("AVREL_TCS_HOST", sim.host().toUtf8());
    window->show();
    QTRY_VERIFY(child<QComboBox>("avrel_user_cb")->count() > 0);

    // Two-byte UTF-8 letters followed by an escape sequence that clears a terminal. The letters
    // must come through unchanged, while the escape byte must appear as the four characters \x1b.
    tcs.body = QByteArray("User=\xd0\xbd\xd0\xb0\xd0\xb1\x1b[2J\nLevel=4\nTelMode=Stopped\nState=Ok\n");
    Console_capture console;
    child<QLineEdit>("avrel_passwd_edt")->setText(QStringLiteral("pw"));
    QTest::mouseClick(child<QPushButton>("avrel_passwd_set_btn"), Qt::LeftButton);
    QTRY_VERIFY(child<QLabel>("avrel_level_lab")->text().endsWith(QStringLiteral("Level=4 ")));

    QByteArray answer = "Stop accepted\x1b]0;owned\x07\r\nState=Refused\r\n";
    // Two lines stand before the loop, so the number in each line is also its position counted
    // from 0. The loop adds 148 and State=Ok follows: 151 lines in all.
    for (int i = 2; i < 150; ++i)
        answer += "line " + QByteArray::number(i) + "\x08\r\n";
    tcs.body = answer + "State=Ok\r\n";
    // The server now gives the command's answer to every request; a poll in between would read it
    // as a state.
    get_timer()->stop();
    press("avrel_stop_btn");
    QTRY_VERIFY(status().startsWith(QStringLiteral("Stop accepted")));
    QTest::qWait(100);
    console.restore();

    const QByteArray out = console.out();
    QVERIFY2(out.contains("User=\xd0\xbd\xd0\xb0\xd0\xb1\\x1b[2J Level=4\n"), out.constData());
    QVERIFY2(out.contains("Stop accepted\\x1b]0;owned\\x07\nState=Refused\nline 2\\x08\n"), out.constData());
    QCOMPARE(out.count("line "), 98);
    QVERIFY(out.contains("line 99\\x08\n"));
    QVERIFY(!out.contains("line 100"));
    for (const char byte : out)
        QVERIFY2(static_cast<unsigned char>(byte) >= 0x20 || byte == '\n',
                 qPrintable(QStringLiteral("control byte 0x%1 on stdout").arg(int(byte) & 0xff, 2, 16)));
    QVERIFY2(console.err().contains("Avrel command reply: 51 more lines not written\n"), console.err().constData());
}

// Pictures of the main window for the manual; written only on request.
// A log file that cannot be written: one line, in the window too, and the
// client works on.
void Test_tcs_link::full_log_disk()
{
#ifndef Q_OS_LINUX
    QSKIP("needs /dev/full");
#endif
    delete window;
    window = nullptr;
    const QDir logs(tcs_log_folder());
    QVERIFY(logs.mkpath(QStringLiteral(".")));
    const QString day = logs.filePath(QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("yyyy-MM-dd"))
                                      + QStringLiteral(".log"));
    QFile::remove(day);
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), day));
    Console_capture console;
    window = make_window();
    QVERIFY(window);
    log_in_guest();
    timer_poll();
    console.restore();
    QFile::remove(day);
    QCOMPARE(console.err().count("Cannot write the TCS log "), 1);
    QVERIFY2(
        console.err().contains(QByteArray("Cannot write the TCS log " + day.toUtf8() + ": No space left on device\n")),
        console.err().constData());
    QVERIFY(!child<QLabel>("avrel_state_lab")->text().startsWith(QStringLiteral("Unknown")));
    Avrel_tcs_log *log = log_of_process();
    QVERIFY(log);
    QVERIFY2(log->toPlainText().contains(QStringLiteral(" err Cannot write the TCS log ")),
             qPrintable(log->toPlainText()));
    QVERIFY2(log->toPlainText().contains(QStringLiteral(" out Avrel read Ok!")), qPrintable(log->toPlainText()));
}

void Test_tcs_link::docs_pictures()
{
    if (qEnvironmentVariable("AVREL_WRITE_DOCS") != QLatin1String("1"))
        QSKIP("set AVREL_WRITE_DOCS=1 to write docs/main_*.png");
    const QString docs = QStringLiteral(AVREL_SOURCE_DIR "/docs/");
    QDir().mkpath(docs);
    const Avrel_sim_user observer = user_of_level(3);
    sim.set_slew_speed(0.5);
    log_in(observer.name, observer.password);
    window->raise();
    QTRY_COMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Stopped"));
    QVERIFY(window->grab().save(docs + QStringLiteral("main_stopped.png")));

    child<QLineEdit>("avrel_obj_edt")->setText(QStringLiteral("NGC 7331"));
    child<QLineEdit>("avrel_ra_edt")
        ->setText(QStringLiteral("%1:37:04")
                      .arg(static_cast<int>(sim.telescope().lst_hours + 1.0) % 24, 2, 10, QLatin1Char('0')));
    child<QLineEdit>("avrel_decl_edt")->setText(QStringLiteral("+34:24:56"));
    press("avrel_slew_btn");
    QTRY_VERIFY(!status().isEmpty());
    timer_poll();
    QCOMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Slewing"));
    QVERIFY(window->grab().save(docs + QStringLiteral("main_slewing.png")));

    sim.advance_time(900.0);
    timer_poll();
    QCOMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Tracking"));
    press("avrel_get_offset_btn");
    QTest::qWait(300);
    QVERIFY(window->grab().save(docs + QStringLiteral("main_tracking.png")));

    Avrel_sim_fault fault;
    fault.http_status = 500;
    sim.set_fault(Avrel_sim_endpoint::state, fault);
    timer_poll();
    QTRY_VERIFY(!boxes->seen.isEmpty());
    QTRY_COMPARE(status(), QStringLiteral("State=Err"));
    QVERIFY(window->grab().save(docs + QStringLiteral("main_failed.png")));
}

// The slew question and the log window for the manual and the README.
void Test_tcs_link::docs_safety_pictures()
{
    if (qEnvironmentVariable("AVREL_WRITE_DOCS") != QLatin1String("1"))
        QSKIP("set AVREL_WRITE_DOCS=1 to write docs/slew_warning.png and docs/tcs_log.png");
    const QString docs = QStringLiteral(AVREL_SOURCE_DIR "/docs/");
    sim.set_time_scale(0.0);
    const Avrel_sim_user observer = user_of_level(3);
    log_in(observer.name, observer.password);
    timer_poll();
    QTRY_VERIFY(sky_of_process() && sky_of_process()->horizon_count(true) > 0);
    const double lst_hours = sim.telescope().lst_hours;
    // Three hours east of the meridian, 10 degrees below the pole: under
    // the north-eastern skyline.
    child<QLineEdit>("avrel_obj_edt")->setText(QStringLiteral("NGC 6946"));
    child<QLineEdit>("avrel_ra_edt")->setText(ra_to_text(std::fmod(lst_hours + 11.0, 24.0) * 3600.0));
    child<QLineEdit>("avrel_decl_edt")->setText(QStringLiteral("+30:00:00"));
    bool saved = false;
    {
        Question_answerer no(
            QMessageBox::No, [] { return 0; },
            [&saved, docs](QMessageBox *box) { saved = box->grab().save(docs + QStringLiteral("slew_warning.png")); });
        press("avrel_slew_btn");
        QCOMPARE(no.asked.size(), 1);
    }
    QVERIFY(saved);

    child<QLineEdit>("avrel_decl_edt")->setText(QStringLiteral("+60:09:12"));
    Question_answerer yes(QMessageBox::Yes, [] { return 0; });
    press("avrel_slew_btn");
    QTRY_VERIFY(status().startsWith(QStringLiteral("Slew")));
    timer_poll();
    press("avrel_stop_btn");
    QTRY_VERIFY(status().startsWith(QStringLiteral("Stop")));
    timer_poll();
    child<QAction>("actionTcs_Log")->trigger();
    Avrel_tcs_log *log = log_of_process();
    QVERIFY(log && log->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(log));
    log->resize(760, 360);
    QCoreApplication::processEvents();
    QVERIFY(log->grab().save(docs + QStringLiteral("tcs_log.png")));
}

// Supplies main() with a QApplication and runs the slots in the order of their declaration, with
// init() and cleanup() around each test. The class is declared in a .cpp file, so its generated
// meta-object code has to be included after it.
QTEST_MAIN(Test_tcs_link)
#include "test_tcs_link.moc"
