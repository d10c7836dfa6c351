// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/avrel_obj_list.h"
#include "common/named_child.h"
#include "common/native_text.h"
#include "list/avrel_list.h"
#include "list/list_test_support.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

// Unsaved rows of the objects list: the list window's title, and the
// question that Quit, Clear list and the window manager's close of the
// last window ask before the rows are lost.
class Test_unsaved_list : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, then init and cleanup around each test function and each of
    // its data rows, so every row starts with a new main window and an empty list.
    void initTestCase();
    void init();
    void cleanup();

    void edits_mark_the_list_unsaved_data();
    void edits_mark_the_list_unsaved();
    void quit_cancelled_keeps_every_window();
    void quit_discarded_closes_the_windows_in_order();
    void quit_with_save_data();
    void quit_with_save();
    void clear_asks_only_with_unsaved_rows_data();
    void clear_asks_only_with_unsaved_rows();
    void window_manager_close_asks_for_the_last_window();
    void stop_closes_the_open_question_and_keeps_the_rows();
    void stop_in_the_read_dialog_shows_no_window();
    void session_end_data();
    void session_end();

private:
    template <typename T>
    T *child(const char *name) const
    {
        // The search starts at the main window. The list window's own widgets are looked up from
        // list instead. The callers use the result unchecked, so name has to match an object name
        // exactly.
        return named_child<T>(main_window.get(), name);
    }
    void trigger(const char *action) const { child<QAction>(action)->trigger(); }
    // As the window manager closes a window: a spontaneous close event to
    // its native window (Qt 6's QWindow::close() sends one that is not).
    static bool close_as_window_manager(QWidget *window)
    {
        QCloseEvent event;
        // QCloseEvent offers no public way to set this flag; Qt Test's helper class can. Without
        // it the window would take the event for a close() made by the program.
        QSpontaneKeyEvent::setSpontaneous(&event);
        // The native window exists only once the widget has been shown. The event is sent, not
        // posted, because it lives on this stack frame and its answer is read on the next line.
        QCoreApplication::sendEvent(window->windowHandle(), &event);
        return event.isAccepted();
    }
    // Gives the first top-level widget with that object name, hidden ones included, or null.
    // cleanup deletes the windows of the previous test, so a name cannot match a leftover one.
    QWidget *top_level(const char *name) const
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String(name))
                return widget;
        return nullptr;
    }
    // Collects the windows afresh at each call. A window that does not exist yet comes back as
    // null, which quit_cancelled_keeps_every_window checks before using the pointers.
    QList<QWidget *> five_windows() const
    {
        return {main_window.get(), top_level("Avrel_about"), top_level("Avrel_help"), list, sky};
    }
    QStringList row_texts() const
    {
        QStringList texts;
        for (int i = 0; i < rows->count(); ++i)
            texts.append(rows->item(i)->text());
        return texts;
    }
    // Goes through the main window's entry fields and the Add action, as a user would, so the row
    // is marked unsaved by the program's own path. The coordinates are fixed and valid; only the
    // name differs, and it ends the row's text after "# ".
    void add_object(const QString &name)
    {
        child<QLineEdit>("avrel_obj_edt")->setText(name);
        child<QLineEdit>("avrel_ra_edt")->setText(QStringLiteral("12:00:00"));
        child<QLineEdit>("avrel_decl_edt")->setText(QStringLiteral("+10:00:00"));
        child<QLineEdit>("avrel_epoch_edt")->setText(QStringLiteral("2000.0"));
        trigger("actionAdd_Object");
    }
    // Writes the bytes unchanged, as the file is not opened in text mode, and replaces an earlier
    // file of that name. A failure gives only a warning, because QVERIFY cannot return from a
    // function with a result; the test then fails on what it reads.
    QString write_file(const QString &name, const QByteArray &bytes) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }
    void read_file(const QString &path)
    {
        // The asker stands in for the file dialog, so reading needs no Modal_driver. The path is
        // captured by value because list keeps the function after this call returns.
        list->set_open_file_asker(
            [path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        trigger("actionRead_and_Add_list");
    }
    // Nothing left in sight: the event loop would end here.
    QStringList visible_windows() const
    {
        QStringList names;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                names.append(widget->objectName());
        return names;
    }
    // The title as the window system shows it.
    QString shown_title() const { return list->windowHandle()->title(); }

    Silent_tcs_host tcs_host;
    // Shared by all the tests and emptied by none, so a file written by one data row is still
    // there for the next.
    QTemporaryDir folder;
    // Owns the main window only. list, sky and rows are plain pointers that init looks up again
    // for each test and that dangle once cleanup has run.
    std::unique_ptr<Avrel_Obj_List> main_window;
    Avrel_list *list = nullptr;
    QWidget *sky = nullptr;
    QListWidget *rows = nullptr;
    QTemporaryDir data_home;
    // The folder where the program puts rows it could not ask about. cleanup removes it, so each
    // test counts its recovery files from zero.
    QString recovery;
};

namespace {

const QString box_title = QStringLiteral("Unsaved objects list");
const QString quit_question = QStringLiteral("The objects list has unsaved rows. Save them before quitting?");
const QString clear_question = QStringLiteral("The objects list has unsaved rows. Save them before clearing the list?");

// Records the order in which watched windows get their close event.
class Close_recorder : public QObject
{
public:
    // The windows must not be null and are not owned. A destroyed recorder is dropped from their
    // event filters by Qt, so it may go before them.
    explicit Close_recorder(const QList<QWidget *> &windows)
    {
        for (QWidget *window : windows)
            window->installEventFilter(this);
    }
    QStringList closed;

protected:
    // Sees the event before the window does, so a close that the window then refuses would be
    // recorded too. Returning false lets the event go on to the window.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            closed.append(watched->objectName());
        return false;
    }
};

} // namespace

void Test_unsaved_list::initTestCase()
{
    QVERIFY(tcs_host.start());
    QVERIFY(folder.isValid());
    QVERIFY(data_home.isValid());
    // Recovery files and logs here, settings from no file.
    qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
    // The environment has to be set before init makes the first main window. The recovery path set
    // at the end of this function must stay a subfolder of this one.
    qputenv("AVREL_DATA_DIR", data_home.filePath(QStringLiteral("test_unsaved_list")).toUtf8());
    qputenv("XDG_CONFIG_HOME", data_home.filePath(QStringLiteral("config")).toUtf8());
    // An existing but empty folder, so that no settings of the machine itself can reach the tests.
    QVERIFY(QDir().mkpath(data_home.filePath(QStringLiteral("system"))));
    qputenv("XDG_CONFIG_DIRS", data_home.filePath(QStringLiteral("system")).toUtf8());
    recovery = data_home.filePath(QStringLiteral("test_unsaved_list/recovery"));
}

void Test_unsaved_list::init()
{
    main_window = std::make_unique<Avrel_Obj_List>();
    main_window->show();
    // The main window makes the list and sky windows itself, as top-level widgets, so they are
    // found by name. The cast gives null if the window is of another class, which the check below
    // catches.
    list = qobject_cast<Avrel_list *>(top_level("Avrel_list"));
    sky = top_level("Avrel_sky");
    QVERIFY(list && sky);
    rows = list->findChild<QListWidget *>(QStringLiteral("avrel_obj_lst"));
    QVERIFY(rows);
    // shown_title and close_as_window_manager go through the list's native window, so no test may
    // begin before it is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(list));
}

void Test_unsaved_list::cleanup()
{
    // Does nothing when the test wrote no recovery file and the folder was never made.
    QDir(recovery).removeRecursively();
    // This has to come before the deletion below: the main window is a top-level widget as well,
    // and would otherwise be deleted there and once more by the unique_ptr.
    main_window.reset();
    // The secondary windows outlive the main window by design.
    qDeleteAll(QApplication::topLevelWidgets());
}

void Test_unsaved_list::edits_mark_the_list_unsaved_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QString>("title");
    // Steps are words separated by spaces, run in order by the test. Skipping empty parts turns ""
    // into no steps at all instead of one empty step.
    auto row = [](const char *what, const char *steps, bool unsaved, const char *title) {
        QTest::newRow(what) << QString::fromLatin1(steps).split(QLatin1Char(' '), Qt::SkipEmptyParts) << unsaved
                            << QString::fromLatin1(title);
    };
    // The title is "Avrel List", then " - " and the file last read or saved, then "*" while rows
    // are unsaved. So "add save add" ends as "Avrel List - saved.lst*".
    row("fresh list", "", false, "Avrel List");
    row("add", "add", true, "Avrel List*");
    row("insert", "insert", true, "Avrel List*");
    row("insert comment", "comment", true, "Avrel List*");
    row("read into an empty list", "read_a", false, "Avrel List - a.lst");
    row("remove after read", "read_a remove", true, "Avrel List - a.lst*");
    // Rows of two files together match neither of them, so the second read marks the list unsaved,
    // although nothing was edited by hand. The title takes the later name.
    row("read onto rows read", "read_a read_b", true, "Avrel List - b.lst*");
    row("read onto an edit", "add read_b", true, "Avrel List - b.lst*");
    row("save", "add save", false, "Avrel List - saved.lst");
    row("edit after save", "add save add", true, "Avrel List - saved.lst*");
    // Clearing drops the "*" but keeps the file name. The step itself asks about the added row and
    // is answered Discard.
    row("clear", "read_a add clear", false, "Avrel List - a.lst");
    row("read after clear", "add clear read_b", false, "Avrel List - b.lst");
    // Nothing is left to lose once every row is gone.
    row("remove the only row", "add remove", false, "Avrel List");
}

// After each sequence of edits the title shows the file and the '*'; then
// Quit (answered Cancel) asks exactly when something is unsaved, and
// without a question the windows close at once.
void Test_unsaved_list::edits_mark_the_list_unsaved()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, unsaved);
    QFETCH(QString, title);
    // Two lines, so that "read_a remove" leaves one row behind and the list counts as unsaved,
    // while "add remove" leaves none and does not.
    const QString a = write_file(QStringLiteral("a.lst"), "# a\n 1 0 0 : +1 0 0 ; 2000.0 # A\n");
    const QString b = write_file(QStringLiteral("b.lst"), "# b\n");
    const QString saved = folder.filePath(QStringLiteral("saved.lst"));
    for (const QString &step : steps) {
        if (step == QLatin1String("add")) {
            add_object(QStringLiteral("X"));
        } else if (step == QLatin1String("insert")) {
            trigger("actionInsert_Object");
        } else if (step == QLatin1String("comment")) {
            trigger("actionInsert_Comment");
        } else if (step == QLatin1String("remove")) {
            // The remove action works on the current row, so one is chosen first; row 0 exists in
            // each sequence that has this step.
            rows->setCurrentRow(0);
            trigger("actionRemove_Object");
        } else if (step.startsWith(QLatin1String("read"))) {
            read_file(step.endsWith(QLatin1Char('a')) ? a : b);
        } else if (step == QLatin1String("save")) {
            // The driver must exist before the action is triggered, because trigger() returns only
            // when the dialog has closed. Its scope ends with the step, so it cannot answer for a
            // later one.
            Modal_driver driver([&](QFileDialog *dialog) { type_file_name(dialog, saved); });
            trigger("actionSave_list");
            QCOMPARE(driver.dialogs, 1);
        } else if (step == QLatin1String("clear")) {
            Modal_driver driver([](QFileDialog *) {});
            driver.answer = QMessageBox::Discard;
            trigger("actionClear_list");
        }
    }
    QCOMPARE(list->has_unsaved_rows(), unsaved);
    // windowTitle() would give back Qt's "[*]" placeholder as written, so this comparison shows
    // that the "*" is part of the text itself.
    QCOMPARE(list->windowTitle(), title);
    QCOMPARE(shown_title(), title);

    Modal_driver driver([](QFileDialog *) {});
    driver.answer = QMessageBox::Cancel;
    trigger("actionQuit");
    // With unsaved rows there is one question, and Cancel keeps the three windows visible. Without
    // them no box appears and the windows are gone when trigger() returns. Both outcomes therefore
    // follow from unsaved alone.
    QCOMPARE(driver.box_texts, unsaved ? QStringList{quit_question} : QStringList{});
    QCOMPARE(main_window->isVisible(), unsaved);
    QCOMPARE(list->isVisible(), unsaved);
    QCOMPARE(sky->isVisible(), unsaved);
}

void Test_unsaved_list::quit_cancelled_keeps_every_window()
{
    add_object(QStringLiteral("kept"));
    // Help and About are opened so that all five windows are on the screen when Quit is cancelled.
    trigger("actionHelp");
    trigger("actionAbout");
    const QList<QWidget *> windows = five_windows();
    for (QWidget *window : windows)
        QVERIFY2(window && window->isVisible(), window ? qPrintable(window->objectName()) : "missing");
    const QStringList before = row_texts();

    Modal_driver driver([](QFileDialog *) {});
    driver.answer = QMessageBox::Cancel;
    trigger("actionQuit");

    QCOMPARE(driver.box_titles, QStringList{box_title});
    QCOMPARE(driver.box_texts, QStringList{quit_question});
    // Cancel is the default button, so pressing Enter without reading the question keeps the rows.
    QCOMPARE(driver.box_defaults, QList<QMessageBox::StandardButton>{QMessageBox::Cancel});
    for (QWidget *window : windows)
        QVERIFY2(window->isVisible(), qPrintable(window->objectName()));
    QCOMPARE(row_texts(), before);
    QVERIFY(list->has_unsaved_rows());
}

void Test_unsaved_list::quit_discarded_closes_the_windows_in_order()
{
    add_object(QStringLiteral("lost"));
    trigger("actionHelp");
    const QList<QWidget *> windows = five_windows();
    // Made just before Quit, so that it records only the closes caused by Quit.
    Close_recorder recorder(windows);
    Modal_driver driver([](QFileDialog *) {});
    driver.answer = QMessageBox::Discard;
    trigger("actionQuit");

    QCOMPARE(driver.box_texts, QStringList{quit_question});
    // The names come in the order of the events, not in the order of five_windows. About was not
    // opened here and is still expected, and a window closed twice would show up as a repeated
    // name.
    QCOMPARE(recorder.closed.join(QLatin1Char(' ')),
             QStringLiteral("Avrel_Obj_List Avrel_about Avrel_help Avrel_list Avrel_sky"));
    QCOMPARE(visible_windows(), QStringList{});
}

void Test_unsaved_list::quit_with_save_data()
{
    QTest::addColumn<bool>("dialog_accepted");
    QTest::newRow("dialog cancelled: Quit cancelled") << false;
    QTest::newRow("saved: Quit goes on") << true;
}

void Test_unsaved_list::quit_with_save()
{
    QFETCH(bool, dialog_accepted);
    add_object(QStringLiteral("Vega"));
    const QString target = folder.filePath(QStringLiteral("quit.lst"));
    // A file left from another run of this test would make exists() true even when the dialog is
    // cancelled.
    QFile::remove(target);
    // Called with the file dialog that follows the answer Save. The rejection is queued, so it
    // takes effect from the dialog's event loop after this function has returned.
    Modal_driver driver([&](QFileDialog *dialog) {
        if (dialog_accepted)
            type_file_name(dialog, target);
        else
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    driver.answer = QMessageBox::Save;
    trigger("actionQuit");

    QCOMPARE(driver.box_texts, QStringList{quit_question});
    QCOMPARE(driver.dialogs, 1);
    // An accepted dialog leaves the file written, the rows saved and the windows closed. A
    // cancelled one leaves no file, the rows still unsaved and the windows open, so the user loses
    // nothing by backing out.
    QCOMPARE(QFile::exists(target), dialog_accepted);
    QCOMPARE(list->has_unsaved_rows(), !dialog_accepted);
    for (QWidget *window : QList<QWidget *>{main_window.get(), list, sky})
        QVERIFY2(window->isVisible() == !dialog_accepted, qPrintable(window->objectName()));
    // The row itself stays in the list either way; saving changes only whether it counts as
    // unsaved.
    QCOMPARE(rows->count(), 1);
    QVERIFY(rows->item(0)->text().endsWith(QLatin1String("# Vega")));
}

void Test_unsaved_list::clear_asks_only_with_unsaved_rows_data()
{
    QTest::addColumn<bool>("by_button");
    QTest::addColumn<bool>("edited");
    // The button is stored as an int, a type that test columns can already hold, and cast back in
    // the test.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("cleared");
    for (bool by_button : {false, true}) {
        const char *from = by_button ? "button" : "action";
        // The answer is Cancel although no question is expected: if one did appear, the rows would
        // stay and the row would fail on that as well.
        QTest::addRow("%s, rows as read: no question", from)
            << by_button << false << int(QMessageBox::Cancel) << false << true;
        QTest::addRow("%s, edited, Cancel", from) << by_button << true << int(QMessageBox::Cancel) << true << false;
        QTest::addRow("%s, edited, Discard", from) << by_button << true << int(QMessageBox::Discard) << true << true;
    }
}

void Test_unsaved_list::clear_asks_only_with_unsaved_rows()
{
    QFETCH(bool, by_button);
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, cleared);
    // Reading into an empty list leaves nothing unsaved, so the list starts with two rows and no
    // "*". Only the comment inserted below makes it edited.
    read_file(write_file(QStringLiteral("clear.lst"), "# one\n# two\n"));
    if (edited)
        trigger("actionInsert_Comment");
    const QStringList before = row_texts();

    Modal_driver driver([](QFileDialog *) {});
    driver.answer = QMessageBox::StandardButton(answer);
    // The button sits in the list window, so it is looked up from list. Both ways of clearing have
    // to ask alike.
    if (by_button)
        named_child<QPushButton>(list, "avrel_clr_lst_btn")->click();
    else
        trigger("actionClear_list");

    QCOMPARE(driver.box_texts, asked ? QStringList{clear_question} : QStringList{});
    if (asked)
        QCOMPARE(driver.box_defaults, QList<QMessageBox::StandardButton>{QMessageBox::Cancel});
    QCOMPARE(row_texts(), cleared ? QStringList{} : before);
    // The rows are kept only where they were edited and the answer was Cancel, so the "*" belongs
    // to exactly that case.
    QCOMPARE(shown_title(),
             cleared ? QStringLiteral("Avrel List - clear.lst") : QStringLiteral("Avrel List - clear.lst*"));
}

// Closing the main window with the window manager leaves the others open
// and asks nothing; closing the last window does ask, and Cancel keeps it.
void Test_unsaved_list::window_manager_close_asks_for_the_last_window()
{
    add_object(QStringLiteral("edited"));
    Modal_driver driver([](QFileDialog *) {});
    driver.answer = QMessageBox::Cancel;

    // The order matters: the list window goes last, so that its close is the one that would end
    // the program with unsaved rows.
    QVERIFY(close_as_window_manager(main_window.get()));
    QVERIFY(!main_window->isVisible());
    QVERIFY(close_as_window_manager(sky));
    QVERIFY(!sky->isVisible());
    QCOMPARE(driver.box_texts, QStringList{});

    QVERIFY(!close_as_window_manager(list));
    QCOMPARE(driver.box_texts, QStringList{quit_question});
    QVERIFY(list->isVisible());

    driver.answer = QMessageBox::Discard;
    QVERIFY(close_as_window_manager(list));
    // The driver keeps adding to box_texts, so the cancelled close and this one make two.
    QCOMPARE(driver.box_texts.size(), 2);
    QCOMPARE(visible_windows(), QStringList{});
}

namespace {

// A folder that does not exist gives an empty list, which counts as no recovery file. The filter
// leaves out anything not ending in .lst.
QStringList recovery_files(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.lst")}, QDir::Files);
}

// A file that cannot be opened gives empty bytes, which never equal the expected row because that
// ends in a line end. Line ends are not converted, hence native_text on the other side.
QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A signal while Quit's question is open: the question goes unanswered,
// the rows go to a recovery file and every window closes.
void Test_unsaved_list::stop_closes_the_open_question_and_keeps_the_rows()
{
    add_object(QStringLiteral("Kept"));
    const QByteArray row = native_text(rows->item(0)->text().toUtf8() + '\n');
    QStringList questions;
    QTimer stopper;
    // trigger() below blocks while the question is open, so the stop has to come from a timer that
    // runs in the question's own event loop. Until the box is there the timer finds no modal
    // widget and tries again 10 ms later.
    connect(&stopper, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // The timer is stopped and the text copied first, since stop_on_signal closes the box.
            stopper.stop();
            questions.append(box->text());
            main_window->stop_on_signal(QStringLiteral("SIGTERM"));
        }
    });
    stopper.start(10);
    trigger("actionQuit");

    QCOMPARE(questions, QStringList{quit_question});
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(visible_windows(), QStringList{});
    const QStringList kept = recovery_files(recovery);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(file_bytes(QDir(recovery).filePath(kept.first())), row);
    // Left as they were, for the session's own end to find.
    QVERIFY(list->has_unsaved_rows());
}

void Test_unsaved_list::stop_in_the_read_dialog_shows_no_window()
{
    add_object(QStringLiteral("Kept"));
    // The list window is hidden beforehand, so a read that brought it back after the stop would be
    // noticed.
    trigger("actionAvrel_List");
    QVERIFY(!list->isVisible());
    // Takes the place of the open dialog: the stop arrives while it is open, and the empty name is
    // what a cancelled dialog returns.
    list->set_open_file_asker([this](QWidget *, const QString &, const QString &, const QString &) {
        main_window->stop_on_signal(QStringLiteral("SIGHUP"));
        return QString();
    });
    trigger("actionRead_and_Add_list");
    QCOMPARE(visible_windows(), QStringList{});
    QCOMPARE(recovery_files(recovery).size(), 1);
}

void Test_unsaved_list::session_end_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("may_ask");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goes_on");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("kept");
    QTest::newRow("nothing unsaved") << false << true << int(QMessageBox::Cancel) << true << false << false;
    // With unsaved rows and no leave to ask, the session's end goes on and one recovery file keeps
    // the rows. Where asking is allowed, the user's answer decides and no file is written.
    QTest::newRow("may not ask: recovery file") << true << false << int(QMessageBox::Cancel) << true << false << true;
    QTest::newRow("asked, Cancel: the session's end cancelled")
        << true << true << int(QMessageBox::Cancel) << false << true << false;
    QTest::newRow("asked, Discard") << true << true << int(QMessageBox::Discard) << true << true << false;
}

// What commitDataRequest does, whose session manager a test cannot make.
void Test_unsaved_list::session_end()
{
    QFETCH(bool, edited);
    QFETCH(bool, may_ask);
    QFETCH(int, answer);
    QFETCH(bool, goes_on);
    QFETCH(bool, asked);
    QFETCH(bool, kept);
    if (edited)
        add_object(QStringLiteral("Vega"));
    Modal_driver driver([](QFileDialog *) {});
    driver.answer = QMessageBox::StandardButton(answer);
    // Starts as the opposite of what is expected, so a call that never set it would fail the
    // comparison.
    bool result = !goes_on;
    // The method is called by name through Qt's meta-object system, so its name and argument type
    // must match its declaration. The call is direct within one thread, so result is set when it
    // returns.
    QVERIFY(QMetaObject::invokeMethod(main_window.get(), "commit_session_data", Q_RETURN_ARG(bool, result),
                                      Q_ARG(bool, may_ask)));
    QCOMPARE(result, goes_on);
    QCOMPARE(driver.box_texts, asked ? QStringList{quit_question} : QStringList{});
    QCOMPARE(recovery_files(recovery).size(), kept ? 1 : 0);
    // The session manager closes nothing itself.
    QVERIFY(main_window->isVisible());
    QVERIFY(list->isVisible());
}

// The tests show real widgets, so this main function makes a QApplication.
QTEST_MAIN(Test_unsaved_list)
#include "test_unsaved_list.moc"
