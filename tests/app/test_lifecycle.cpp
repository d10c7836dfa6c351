// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/avrel_obj_list.h"
#include "avrel_tcs_sim.h"
#include "common/native_text.h"
#include "common/stdout_capture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Start, window placement, the Windows menu and Quit of the main window.
class Test_lifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void start_lines_of_the_program();
    void windows_are_placed_whatever_their_size();
    void windows_menu_toggles();
    void quit_closes_every_window_and_stop_line_is_last();

private:
    // Returns the first top-level window with this object name, or nullptr if there is none.
    QWidget *top_level(const char *name) const;

    // One simulator serves all the tests and runs until the test object is destroyed.
    Avrel_tcs_sim sim;
};

namespace {

// Anchored at the end only: the line may begin with other text but must stop right after the
// seconds.
const QRegularExpression time_stamp_pattern(QStringLiteral(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d$)"));

} // namespace

void Test_lifecycle::initTestCase()
{
    // The host is read only once the simulator has started, and the variable is set before any
    // test creates a main window in this process.
    QVERIFY(sim.start(0));
    qputenv("AVREL_TCS_HOST", sim.host().toUtf8());
}

QWidget *Test_lifecycle::top_level(const char *name) const
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

void Test_lifecycle::start_lines_of_the_program()
{
    QProcess program;
    // A copy of the environment: what is inserted here reaches the child alone, unlike qputenv().
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("AVREL_TCS_HOST"), sim.host());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program's data folder, on every platform.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    environment.insert(QStringLiteral("AVREL_DATA_DIR"), QDir::toNativeSeparators(data.path()));
    program.setProcessEnvironment(environment);
    // Keeps standard error out of the output, where it could break up the start lines.
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(AVREL_APP_DIR "/avrel_obj_list"), {});
    QVERIFY(program.waitForStarted());

    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // The translation and manual lines of the start-up come before the
    // start lines.
    auto start_at = [&output] {
        // Gives the position only if the text opens a line, otherwise -1. The lambda refers to
        // output, so each call sees what has been read since.
        const int at = output.indexOf("Avrel_Obj_List start ");
        return (at < 0 || (at > 0 && output.at(at - 1) != '\n')) ? -1 : at;
    };
    // Reads until three full lines have arrived from the start line on, or for about 20 seconds.
    // The short wait of 200 ms lets the time limit be checked even when the program is silent.
    while ((start_at() < 0 || output.mid(start_at()).count('\n') < 3) && clock.elapsed() < 20000) {
        program.waitForReadyRead(200);
        output += program.readAllStandardOutput();
    }
    // The program would go on running with its window. Waiting for its end makes sure that it no
    // longer writes to the log or the data folder when they are read and removed.
    program.kill();
    program.waitForFinished();

    QVERIFY2(start_at() >= 0, output.constData());
    const QStringList lines = QString::fromUtf8(from_native_text(output.mid(start_at()))).split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 3, output.constData());
    QVERIFY2(lines.at(0).startsWith(QLatin1String("Avrel_Obj_List start ")), qPrintable(lines.at(0)));
    QVERIFY2(time_stamp_pattern.match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
    // sizeof counts the closing zero, hence the minus one: 21 characters of text and 19 of date
    // and time make 40. Together with the two checks above, this leaves no room for anything in
    // between.
    QCOMPARE(lines.at(0).size(), int(sizeof "Avrel_Obj_List start dd.MM.yyyy hh:mm:ss") - 1);
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^stime=\d\d:\d\d:\d\d\.\d\d$)")).match(lines.at(1)).hasMatch(),
             qPrintable(lines.at(1)));
    // Not on the TCS web host: no marker.
    QCOMPARE(lines.at(2), QSysInfo::machineHostName() + QLatin1Char('(') + QSysInfo::productType() + QLatin1Char(')'));
    const QStringList logs
        = QDir(data.filePath(QStringLiteral("logs"))).entryList({QStringLiteral("*.log")}, QDir::Files);
    // The data folder was new, so the one log is from this run. The check also protects
    // logs.first() from an empty list.
    QCOMPARE(logs.size(), 1);
    QFile log(data.filePath(QStringLiteral("logs/")) + logs.first());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    // The log repeats the start line behind " out ". As the program was killed, the line must have
    // been written while it was still running.
    QVERIFY2(logged.contains(QByteArray(" out " + lines.at(0).toUtf8() + native_text("\n"))), logged.constData());
}

void Test_lifecycle::windows_are_placed_whatever_their_size()
{
    // Creating the main window also creates the list, the sky and the night plan as top-level
    // windows of their own.
    Avrel_Obj_List window;
    QWidget *list = top_level("Avrel_list");
    QWidget *sky = top_level("Avrel_sky");
    QVERIFY(list && sky);
    QVERIFY(list->isVisible());
    QVERIFY(sky->isVisible());
    // geometry() leaves out the window frame, so these are the positions of the contents.
    QCOMPARE(list->geometry().topLeft(), QPoint(100, 10));
    QCOMPARE(sky->geometry().topLeft(), QPoint(300, 100));
    QCOMPARE(list->size(), QSize(550, 500));
    QCOMPARE(sky->size(), QSize(550, 550));
    // Shown by main(), after the two secondary windows.
    QVERIFY(!window.isVisible());
    // Windows left over here would be found by top_level() in the next test in place of the new
    // ones.
    delete list;
    delete sky;
    delete top_level("Avrel_night_plan");
}

void Test_lifecycle::windows_menu_toggles()
{
    Avrel_Obj_List window;
    window.show();
    // Declared after the main window, so these are deleted before it, also when a check fails and
    // returns early.
    std::unique_ptr<QWidget> list(top_level("Avrel_list"));
    std::unique_ptr<QWidget> sky(top_level("Avrel_sky"));
    auto *list_action = window.findChild<QAction *>(QStringLiteral("actionAvrel_List"));
    auto *sky_action = window.findChild<QAction *>(QStringLiteral("actionAvrel_Sky"));

    // The list is already visible at the start, so the first trigger hides it and the second
    // brings it back.
    list_action->trigger();
    QVERIFY(!list->isVisible());
    list_action->trigger();
    QVERIFY(list->isVisible());
    sky_action->trigger();
    QVERIFY(!sky->isVisible());
    QVERIFY(list->isVisible());
    sky_action->trigger();
    QVERIFY(sky->isVisible());

    // The night plan starts hidden.
    std::unique_ptr<QWidget> plan(top_level("Avrel_night_plan"));
    QVERIFY(plan);
    QVERIFY(!plan->isVisible());
    auto *plan_action = window.findChild<QAction *>(QStringLiteral("actionNight_Plan"));
    plan_action->trigger();
    QVERIFY(plan->isVisible());
    QCOMPARE(plan->windowTitle(), QStringLiteral("Night plan"));
    plan_action->trigger();
    QVERIFY(!plan->isVisible());
}

namespace {

// The object names of the top-level windows in the order they are closed.
class Close_order : public QObject
{
public:
    // A filter on the application object sees the events of all objects in the main thread. Qt
    // drops it when this object is destroyed.
    Close_order() { QCoreApplication::instance()->installEventFilter(this); }
    QStringList names;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // isWidgetType() has to come before the cast, which is valid for widgets only; isWindow()
        // leaves out child widgets.
        if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            names << watched->objectName();
        // The event is only noted, never held back, so the windows close as usual.
        return false;
    }
};

} // namespace

void Test_lifecycle::quit_closes_every_window_and_stop_line_is_last()
{
    QStringList lines;
    {
        // Lives longer than the main window in the inner block, so that whatever is printed during
        // its destruction is captured too.
        Stdout_capture capture;
        {
            Avrel_Obj_List window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Opens the night plan, which starts hidden, so that Quit has it to close as well.
            window.findChild<QAction *>(QStringLiteral("actionNight_Plan"))->trigger();
            // Created just before Quit, so the names hold only close events from then on.
            Close_order closes;
            window.findChild<QAction *>(QStringLiteral("actionQuit"))->trigger();
            for (QWidget *widget : QApplication::topLevelWidgets())
                QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
            // The night plan closes after every other window.
            QVERIFY(!closes.names.isEmpty());
            QCOMPARE(closes.names.last(), QStringLiteral("Avrel_night_plan"));
            QCOMPARE(closes.names.first(), QStringLiteral("Avrel_Obj_List"));
            // Whatever the event loop still delivers comes before the stop line.
            QTest::qWait(50);
        }
        // Read after the main window is gone but before the capture ends.
        lines = capture.lines();
    }
    // The secondary windows outlive the main window and are deleted here. The loop runs over a
    // copy of the list, which the deletions do not disturb.
    qDeleteAll(QApplication::topLevelWidgets());
    QVERIFY(lines.size() >= 4);
    QVERIFY2(lines.last().startsWith(QLatin1String("Avrel_Obj_List stop ")), qPrintable(lines.last()));
    QVERIFY2(time_stamp_pattern.match(lines.last()).hasMatch(), qPrintable(lines.last()));
}

// Creates a full QApplication, which the widgets of these tests need.
QTEST_MAIN(Test_lifecycle)
#include "test_lifecycle.moc"
