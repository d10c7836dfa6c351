// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/native_text.h"
#include "common/stdout_capture.h"
#include "list/avrel_list.h"
#include "list/lst_line.h"
#include "list/lst_reader.h"
#include "list/lst_writer.h"
#include "list_test_support.h"
#include "locale_encoding.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Decodes the literals as UTF-8 into a list that QCOMPARE can match against a whole QStringList,
// so one comparison covers count, order and texts.
QStringList text_list(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// Replaces the file's content. It is opened without the Text flag, so the bytes land unchanged on
// Windows too and a test can set its own line ends. The QFile closes when it goes out of scope,
// before the caller hands the path to the window.
bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array for a file that is missing or cannot be opened. Comparing the result with
// non-empty content therefore also proves that the file exists.
QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Object lines of several forms, comments and blank lines, in turn.
QByteArray generated_list(int line_count)
{
    QByteArray bytes;
    for (int i = 0; i < line_count; ++i) {
        const QByteArray n = QByteArray::number(i);
        switch (i % 5) {
        case 0:
            bytes += QByteArray::number(i % 24) + " 10 20.5 ; +" + QByteArray::number(i % 90) + " 30 40 # Star " + n;
            break;
        case 1: bytes += "05 14 32.27 ; -08 12 05.9 ; 15-Mar-2024 # Rigel " + n; break;
        case 2: bytes += "# comment " + n; break;
        case 3: break;
        case 4: bytes += "12:34:56 ; +45:12:34 # colons make comment " + n; break;
        }
        bytes += '\n';
    }
    return bytes;
}

// Many tests address these six rows by number. Rows 1, 3 and 5 are objects; 0, 2 and 4 (comment,
// blank line, colons in the coordinates) are entries without coordinates. Row 3 gives its epoch as
// a date, and row 5 has neither epoch nor name, which the reader fills in as "2000.0" and
// "Unknown". Changing the order or adding a line breaks the indices in those tests.
const QByteArray sample_list = "# Bright stars\n"
                               " 18 36 56.34 : +38 47 01.3 ; 2000.0 # Vega\n"
                               "\n"
                               "05 14 32.27 ; -08 12 05.9 ; 15-Mar-2024 # Rigel\n"
                               "12:34:56 ; +45:12:34\n"
                               "13 29 52.7 ; +47 11 43\n";

} // namespace

// Qt Test runs the private slots in the order of their declaration. init() builds a new pair of
// linked windows before each test row and cleanup() takes them down after it, while the objects
// list, the receiver and the temporary folder last for the whole run. Tests drive the list window
// through its public calls, its widgets' signals or real mouse events, then compare three things:
// the rows shown, the entries in objects, and what reached the receiver or the disk.
class Test_avrel_list : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form_matches_layout();
    void slot_table_order();
    void resize_follows_the_window();
    void long_rows_scroll_into_view();
    void twelve_megabyte_row_is_shown_cut();

    void read_appends_rows_and_entries();
    void read_asks_with_caption_filter_and_start_folder();
    void read_bad_input_data();
    void read_bad_input();
    void read_a_million_blank_lines();
    void read_every_form_of_line_as_before();
    void windows_1251_file_saved_byte_for_byte();
    void read_past_the_list_limit_warns();
    void read_in_pieces_keeps_rows_and_entries_paired();
    void save_in_pieces_refuses_edits();
    void window_closed_during_a_read();

    void insert_object_row();
    void insert_rejected_coordinates_makes_a_comment_data();
    void insert_rejected_coordinates_makes_a_comment();
    void insert_and_remove_out_of_range_are_ignored();
    void remove_last_row_follows_the_current_row();
    void clear_keeps_last_row_and_file();
    void edits_keep_rows_and_entries_one_to_one();

    void first_click_highlights_second_sends();
    void comment_click_sends_nothing();
    void double_click_sends_at_once();
    void mouse_clicks_on_rows();
    void chart_pick_and_row_click_share_last_row();
    void choice_by_index();
    void click_after_insert_sends_at_once();

    void save_writes_the_rows();
    void save_adds_the_default_suffix_only_without_one();
    void save_preselects_the_last_file();
    void save_empty_list_shows_no_dialog();
    void save_cancelled_writes_nothing();
    void save_failure_keeps_the_old_file_and_reports();
    void save_refused_keeps_the_old_list_data();
    void save_refused_keeps_the_old_list();
    void texts_go_through_the_translation();

private:
    // Looked up by object name on each call, because init() replaces the window and a kept pointer
    // would go stale. It needs a live list window.
    QListWidget *rows() const { return list->findChild<QListWidget *>(QStringLiteral("avrel_obj_lst")); }
    // Reads the file through the window as if the user had chosen it.
    void read_file(const QString &path)
    {
        // The asker takes the place of the file dialog. It stays set after this helper returns, so
        // the path is captured by value; a later read_list_file() in the same test gets the same
        // path again.
        list->set_open_file_asker(
            [path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        // The call only starts the read; the rows arrive from the event loop. Without the wait
        // below, a caller would look at a half-filled or still empty list.
        list->read_list_file();
        wait_for_job();
    }
    // Until the read or save under way has ended.
    void wait_for_job() { QTRY_VERIFY_WITH_TIMEOUT(!list->is_busy(), 60000); }
    void check_one_to_one(const char *where);
    void check_refused_save(const QString &target_folder, bool close_folder, const QString &reason);

    // Must be listening before the first sky window is made, since start() also puts its address
    // into the environment.
    Silent_tcs_host tcs_host;
    // Shared by all tests of the run, so files left by one test are still there for the next.
    // Tests that need a name to be unused remove that file first.
    QTemporaryDir folder;
    // Handed to both windows by pointer: entry i belongs to row i of the list window and is what
    // the sky window's selected index i refers to. It outlives the windows and has to be emptied
    // between tests.
    Avrel_objects objects;
    Recording_receiver receiver;
    std::unique_ptr<Avrel_sky> sky;
    // Held by a pointer so that a test can destroy the window in the middle of a read, and init()
    // can make a new one.
    std::unique_ptr<Avrel_list> list;
    Avrel_object telescope;
};

// Runs once, before the first init(). The host has to be started here because start() sets the
// environment variables that point the program at it.
void Test_avrel_list::initTestCase()
{
    QVERIFY(tcs_host.start());
    QVERIFY(folder.isValid());
}

// Also called directly by window_closed_during_a_read, which destroys its window and needs a new
// pair for cleanup().
void Test_avrel_list::init()
{
    receiver.calls = 0;
    receiver.texts.clear();
    sky = std::make_unique<Avrel_sky>(nullptr, &objects, &telescope);
    list = std::make_unique<Avrel_list>(nullptr, &objects);
    // The two windows are linked both ways: a row click in the list highlights the object in the
    // sky window, and the sky window needs the list for picks made on the chart.
    list->set_sky_window(sky.get());
    list->set_receiver(&receiver);
    sky->set_list_window(list.get());
}

void Test_avrel_list::cleanup()
{
    // The objects list belongs to the fixture, so destroying the windows would leave its entries
    // for the next test. Clearing goes through the window and is refused while a read or save
    // runs, so a test should have waited for its job before it ends.
    list->clear_list();
    list.reset();
    sky.reset();
}

// Compares counts only; the tests compare contents themselves. As with any QVERIFY in a helper, a
// failure marks the test as failed but returns only from here, so the caller goes on. The text in
// 'where' tells which of several calls it was.
void Test_avrel_list::check_one_to_one(const char *where)
{
    QVERIFY2(rows()->count() == objects.size(),
             qPrintable(QStringLiteral("%1: %2 rows, %3 entries")
                            .arg(QLatin1String(where))
                            .arg(rows()->count())
                            .arg(objects.size())));
}

// Checks the window as built, before it is shown or resized, so the geometries are those of the
// layout and not of a window manager.
void Test_avrel_list::form_matches_layout()
{
    QCOMPARE(list->objectName(), QStringLiteral("Avrel_list"));
    QCOMPARE(list->size(), QSize(550, 500));
    QCOMPARE(list->windowTitle(), QStringLiteral("Avrel List"));
    QCOMPARE(list->frameShape(), QFrame::StyledPanel);
    QCOMPARE(list->frameShadow(), QFrame::Raised);
    QVERIFY(list->isWindow());
    QCOMPARE(QLocale().language(), QLocale::C);

    auto *box = list->findChild<QGroupBox *>(QStringLiteral("avrel_btn_box"));
    QVERIFY(box);
    QCOMPARE(box->parentWidget(), list.get());
    // The box is 569 wide in a window of 550, so it reaches 19 pixels past the right edge at the
    // start. resize_follows_the_window relies on the difference staying the same.
    QCOMPARE(box->geometry(), QRect(0, 0, 569, 56));
    QCOMPARE(box->minimumSize(), QSize(0, 50));
    QCOMPARE(box->font().pointSize(), 12);
    QVERIFY(box->font().italic());
    // Compared character by character, leading spaces and capitals included. The same string is
    // the key for its translation, so an edit to it would also lose the translated title.
    QCOMPARE(box->title(), QStringLiteral("         LIst of observational objects."));

    struct Button
    {
        const char *name;
        QRect geometry;
        const char *text;
        const char *tooltip;
    };
    const Button buttons[] = {
        {"avrel_clr_lst_btn", QRect(5, 25, 131, 24), "Clear list",
         "<html><head/><body><p>Clear objects list</p></body></html>"},
        {"avrel_get_lst_btn", QRect(145, 25, 141, 24), "Read .lst file",
         "<html><head/><body><p>Select .lst file, Read it and Add objects to list</p></body></html>"}};
    for (const Button &expected : buttons) {
        auto *button = list->findChild<QPushButton *>(QLatin1String(expected.name));
        QVERIFY2(button, expected.name);
        QCOMPARE(button->parentWidget(), box);
        QCOMPARE(button->geometry(), expected.geometry);
        QCOMPARE(button->text(), QString::fromLatin1(expected.text));
        QCOMPARE(button->toolTip(), QString::fromLatin1(expected.tooltip));
        // The buttons are children of the box, whose font is 12 point italic, and Qt widgets
        // inherit font attributes from their parent. Size, weight and the missing italics must
        // therefore be set on the buttons themselves.
        QCOMPARE(button->font().pointSize(), 10);
        QCOMPARE(button->font().weight(), QFont::Bold);
        QVERIFY(!button->font().italic());
    }

    auto *objects_box = list->findChild<QWidget *>(QStringLiteral("avrel_obj_box"));
    QVERIFY(objects_box);
    QCOMPARE(objects_box->parentWidget(), list.get());
    // Far larger than the window, so it acts as a fixed canvas: on a resize it is the list widget
    // inside that changes, not this box.
    QCOMPARE(objects_box->geometry(), QRect(0, 50, 1920, 1080));
    QVERIFY(rows());
    QCOMPARE(rows()->parentWidget(), objects_box);
    // Within the window of 550 by 500 this leaves a margin of 4 pixels on both sides: 5 + 541 =
    // 546 across, and 50 + 5 + 441 = 496 down.
    QCOMPARE(rows()->geometry(), QRect(5, 5, 541, 441));
    QCOMPARE(rows()->font().family(), QStringLiteral("Monospace"));
    QCOMPARE(rows()->font().pointSize(), 10);
}

// Pins the window's own part of the meta-object: which slots it has, in which order and with which
// access. Slots called by name, as choice_by_index does, depend on these signatures.
void Test_avrel_list::slot_table_order()
{
    const QMetaObject *meta = list->metaObject();
    const QStringList expected = text_list(
        {"resizeEvent(QResizeEvent*)", "on_avrel_clr_lst_btn_clicked()", "on_avrel_get_lst_btn_clicked()",
         "avrel_list_choice(int)", "avrel_list_click(QListWidgetItem*)", "avrel_list_doubleclick(QListWidgetItem*)"});
    // Runs parallel to the expected signatures; an entry added to one needs its partner in the
    // other at the same position.
    const QMetaMethod::Access access[] = {QMetaMethod::Protected, QMetaMethod::Public,  QMetaMethod::Public,
                                          QMetaMethod::Private,   QMetaMethod::Private, QMetaMethod::Private};
    // methodOffset() skips the methods inherited from the base classes. A signal or invokable
    // method added to the class is counted here as well, and moc places signals before slots, so
    // it would also shift the indices below.
    QCOMPARE(meta->methodCount() - meta->methodOffset(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaMethod method = meta->method(meta->methodOffset() + i);
        QCOMPARE(QString::fromLatin1(method.methodSignature()), expected.at(i));
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), access[i]);
    }
}

void Test_avrel_list::resize_follows_the_window()
{
    // Qt holds back resize events for a window that is not shown, so the sizes would not follow
    // without this.
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    auto *box = list->findChild<QGroupBox *>(QStringLiteral("avrel_btn_box"));
    auto *objects_box = list->findChild<QWidget *>(QStringLiteral("avrel_obj_box"));
    // Taken after the window is exposed, so the test measures changes and does not depend on what
    // size showing it produced.
    const QSize rows_size = rows()->size();
    const QSize box_size = box->size();
    list->resize(list->width() + 100, list->height() + 50);
    // Polled, because a window system may deliver the resize later. The rows take over both
    // differences, the button box only the width.
    QTRY_COMPARE(rows()->size(), rows_size + QSize(100, 50));
    QCOMPARE(box->size(), box_size + QSize(100, 0));
    QCOMPARE(objects_box->size(), QSize(1920, 1080));
    list->resize(list->width() - 30, list->height() - 20);
    // Still measured from the first sizes: 100 - 30 = 70 across and 50 - 20 = 30 down. Rounding or
    // drift between two resizes would show up here.
    QTRY_COMPARE(rows()->size(), rows_size + QSize(70, 30));
    QCOMPARE(box->size(), box_size + QSize(70, 0));
}

// Rows share one size for speed; that size must still be that of the widest
// row, whichever row it is, or long rows could not be scrolled to.
void Test_avrel_list::long_rows_scroll_into_view()
{
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    const QString path = folder.filePath(QStringLiteral("long.lst"));
    const QString long_row = QStringLiteral(" 13 29 52.70 : +47 11 43.0  ; 2000.0 # M 51 ")
        + QString(80, QLatin1Char('w')) + QStringLiteral(" end");
    // The first row is blank and the second short, so a shared size taken from the first row, or
    // kept from this read, would be too narrow for what is inserted next.
    QVERIFY(write_file(path, "\n# short\n"));
    read_file(path);
    QTRY_COMPARE(rows()->horizontalScrollBar()->maximum(), 0);

    list->insert_object(1, QStringLiteral("M 51 ") + QString(80, QLatin1Char('w')) + QStringLiteral(" end"),
                        QStringLiteral("13:29:52.70"), QStringLiteral("+47:11:43.0"), QStringLiteral("2000.0"));
    // The sample text has two spaces before the semicolon where the program writes one, hence the
    // - 1.
    QCOMPARE(rows()->item(1)->text().size(), long_row.size() - 1);
    const int text_width = rows()->fontMetrics().horizontalAdvance(rows()->item(1)->text());
    QTRY_VERIFY(rows()->horizontalScrollBar()->maximum() > 0);
    // Measured on the blank row 0: since all rows share one size, it must be as wide as the text
    // of row 1.
    QVERIFY2(rows()->visualItemRect(rows()->item(0)).width() >= text_width,
             qPrintable(QStringLiteral("row %1 px, text %2 px")
                            .arg(rows()->visualItemRect(rows()->item(0)).width())
                            .arg(text_width)));

    // The shared width has to shrink again when the widest row goes, or the view would keep
    // scrolling into empty space.
    list->remove_row(1);
    QTRY_COMPARE(rows()->horizontalScrollBar()->maximum(), 0);
    // This time the widest row is the first one, and a comment, so that neither position nor kind
    // of row matters.
    list->insert_comment(0, QString(200, QLatin1Char('x')));
    QTRY_VERIFY(rows()->horizontalScrollBar()->maximum() > 0);
    list->clear_list();
    QTRY_COMPARE(rows()->horizontalScrollBar()->maximum(), 0);
}

// A row of 12 MB (it once froze the first display for 9 to 13 s and every
// resize for 5 s, laying out the whole text) is laid out and painted cut at
// 4096 characters; its text stays whole for saving and for the form. The
// bound is generous: it catches the freeze, not a slow machine.
void Test_avrel_list::twelve_megabyte_row_is_shown_cut()
{
    const QString path = folder.filePath(QStringLiteral("twelve.lst"));
    const QByteArray name = QByteArray(12 * 1024 * 1024, 'w');
    // The long row stands between two short ones, so cutting it for display can be told apart from
    // harming its neighbours.
    const QByteArray content = "# before\n13 29 52.7 ; +47 11 43 # " + name + "\n# after\n";
    QVERIFY(write_file(path, content));
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    read_file(path);
    QCOMPARE(rows()->count(), 3);
    // "# before" and its line end take 9 bytes, so the position of the third line's break minus 9
    // is the length of the long row. The content is ASCII, so bytes and characters agree.
    QCOMPARE(rows()->item(1)->text().size(), content.indexOf("\n# after") - 9);
    QCOMPARE(objects.at(1)->name.size(), name.size());

    QElapsedTimer clock;
    // Started after the read, so only layout and painting are timed: a scroll, four resizes and
    // six grabs.
    clock.start();
    rows()->scrollToItem(rows()->item(1));
    // grab() lays out and paints at once instead of waiting for a paint event, which puts the cost
    // inside the measured time.
    QVERIFY(!list->grab().isNull());
    for (int step = 1; step <= 4; ++step) {
        list->resize(550 + 40 * step, 500 + 20 * step);
        QVERIFY(!list->grab().isNull());
    }
    rows()->horizontalScrollBar()->setValue(rows()->horizontalScrollBar()->maximum());
    QVERIFY(!list->grab().isNull());
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms to show and resize").arg(clock.elapsed())));

    // What is laid out and painted is cut, and as wide as the row allows.
    auto *delegate = qobject_cast<QStyledItemDelegate *>(rows()->itemDelegate());
    // The cut is made in the delegate's displayText(), so the item's own text is never shortened.
    // Calling it directly shows exactly what is painted.
    QVERIFY(delegate);
    const QString shown = delegate->displayText(rows()->item(1)->text(), QLocale());
    // 4096 characters of the row and one ellipsis (U+2026) to mark the cut. A row within the bound
    // comes back without an ellipsis, as the check of row 0 shows.
    QCOMPARE(shown.size(), 4097);
    QCOMPARE(shown.left(4096), rows()->item(1)->text().left(4096));
    QCOMPARE(shown.at(4096), QChar(0x2026));
    QCOMPARE(delegate->displayText(rows()->item(0)->text(), QLocale()), QStringLiteral("# before"));
    const int shown_width = rows()->fontMetrics().horizontalAdvance(shown);
    QVERIFY2(rows()->visualItemRect(rows()->item(0)).width() >= shown_width,
             qPrintable(QStringLiteral("row %1 px, shown text %2 px")
                            .arg(rows()->visualItemRect(rows()->item(0)).width())
                            .arg(shown_width)));

    const QString saved = folder.filePath(QStringLiteral("twelve_saved.lst"));
    // write_list_file() saves before it returns and reports success, so no wait is needed, unlike
    // save_list_file() and start_save().
    QVERIFY(list->write_list_file(saved));
    QCOMPARE(file_bytes(saved), native_text(content));
}

void Test_avrel_list::read_appends_rows_and_entries()
{
    const QString path = folder.filePath(QStringLiteral("sample.lst"));
    QVERIFY(write_file(path, sample_list));
    // The reader's own splitting gives the expected rows. The line end after the last line starts
    // no seventh row.
    const QStringList lines = lst_lines_from_bytes(sample_list);
    QCOMPARE(lines.size(), 6);

    read_file(path);
    check_one_to_one("after the first read");
    QCOMPARE(rows()->count(), 6);
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(rows()->item(i)->text(), lines.at(i));
        // For a comment or blank line the entry still exists but has no coordinates, an empty name
        // and an empty epoch; its text lives only in the row.
        const Avrel_lst_line expected = parse_lst_line(lines.at(i));
        QCOMPARE(objects.at(i)->no_coords, !expected.is_object);
        QCOMPARE(objects.at(i)->name, expected.is_object ? expected.name : QString());
        QCOMPARE(objects.at(i)->epoch_text, expected.is_object ? expected.epoch_text : QString());
    }
    // Literal values, since the loop above compares the window with the project's own parser and
    // would not notice an error common to both.
    QCOMPARE(objects.at(1)->name, QStringLiteral("Vega"));
    QCOMPARE(objects.at(1)->ra_text, QStringLiteral("18:36:56.34"));
    QCOMPARE(objects.at(1)->dec_text, QStringLiteral("+38:47:01.3"));
    // The date 15-Mar-2024 becomes a decimal year: it is day 75 of 366, about 0.20 of the year.
    QCOMPARE(objects.at(3)->epoch_text, QStringLiteral("2024.20"));
    QCOMPARE(objects.at(5)->name, QStringLiteral("Unknown"));
    QCOMPARE(list->last_file_name(), path);
    // A read selects nothing and counts as no choice, so the first click on any object afterwards
    // only highlights it.
    QCOMPARE(rows()->currentRow(), -1);
    QCOMPARE(list->last_chosen_row(), -1);

    read_file(path);
    check_one_to_one("after the second read");
    QCOMPARE(rows()->count(), 12);
    QCOMPARE(rows()->item(7)->text(), lines.at(1));
    QCOMPARE(objects.at(7)->name, QStringLiteral("Vega"));
}

void Test_avrel_list::read_asks_with_caption_filter_and_start_folder()
{
    QStringList captions, folders, filters;
    const QString path = folder.filePath(QStringLiteral("ask.lst"));
    QVERIFY(write_file(path, "# one\n"));
    list->set_open_file_asker([&](QWidget *parent, const QString &caption, const QString &dir, const QString &filter) {
        // QCOMPARE returns without a value on failure, which does not compile in a lambda
        // returning QString. The inner lambda returns nothing and makes it usable here.
        [&] { QCOMPARE(parent, static_cast<QWidget *>(list.get())); }();
        captions.append(caption);
        folders.append(dir);
        filters.append(filter);
        // A null name stands for a cancelled dialog. Only the first call cancels; later ones give
        // the file.
        return captions.size() == 1 ? QString() : path;
    });
    list->read_list_file(); // cancelled
    // A cancelled dialog must change neither the rows nor the remembered file name, which is why
    // the second question still starts in the current folder.
    QVERIFY(list->last_file_name().isNull());
    QCOMPARE(rows()->count(), 0);
    list->read_list_file();
    wait_for_job();
    list->read_list_file();
    wait_for_job();
    QCOMPARE(captions, QVector<QString>(3, QStringLiteral("Choose objects list file")).toList());
    QCOMPARE(filters, QVector<QString>(3, QStringLiteral(".lst(*.lst);;All files(*.*)")).toList());
    // The current folder until a file has been read, then the dialog's own.
    QCOMPARE(folders.at(0), QDir::currentPath());
    QCOMPARE(folders.at(1), QDir::currentPath());
    QVERIFY(folders.at(2).isEmpty());
    // One row from each of the two reads that were not cancelled.
    QCOMPARE(rows()->count(), 2);
}

// The table for read_bad_input, which Qt Test finds by the suffix _data. The column 'added' is the
// number of rows the file must add to the one already in the list.
void Test_avrel_list::read_bad_input_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("added");

    QByteArray binary;
    // A fixed seed makes the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int i = 0; i < 200000; ++i)
        binary.append(char(random.bounded(256)));
    // Only '\n' ends a line, so carriage returns among the bytes add no rows. The + 1 is the last
    // line, which has no line end of its own.
    QTest::newRow("binary file") << "binary.lst" << binary << int(binary.count('\n') + 1);
    // The length is passed because the literal contains NUL bytes, at which the plain constructor
    // would stop. The first NUL is within the declination, the second within the name, and the
    // third is a line by itself.
    QTest::newRow("NUL bytes") << "nul_bytes.lst" << QByteArray("12 34 56 ; +45\0 12 ; 2000.0 # V\0ga\n\0\n", 37) << 2;
    QTest::newRow("1 MB line") << "long.lst"
                               << QByteArray("12 34 56 ; +45 12 34 # ") + QByteArray(1 << 20, 'x') + "\n# next\n"
                               << 2;
    QTest::newRow("empty file") << "empty.lst" << QByteArray() << 0;
    // An empty name and "." are no file names; the test turns them into a path that does not exist
    // and into the folder itself.
    QTest::newRow("vanished file") << "" << QByteArray() << 0;
    QTest::newRow("folder chosen as file") << "." << QByteArray() << 0;
}

void Test_avrel_list::read_bad_input()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, added);

    const QString before_path = folder.filePath(QStringLiteral("before.lst"));
    // Gives the list a row and a remembered file name, so that a failed read can be seen to leave
    // both alone.
    QVERIFY(write_file(before_path, "# kept\n"));
    read_file(before_path);

    QString path;
    if (name.isEmpty()) {
        path = folder.filePath(QStringLiteral("vanished.lst"));
        QFile::remove(path);
    } else if (name == QLatin1String(".")) {
        path = folder.path();
    } else {
        path = folder.filePath(name);
        QVERIFY(write_file(path, bytes));
    }
    read_file(path);
    check_one_to_one(qPrintable(name));
    QCOMPARE(rows()->count(), 1 + added);
    QCOMPARE(rows()->item(0)->text(), QStringLiteral("# kept"));
    // The remembered name changes on a successful read, even of an empty file that adds no rows.
    // The vanished file and the folder are failures, so the earlier name stays.
    QCOMPARE(list->last_file_name(), added > 0 || name == QLatin1String("empty.lst") ? path : before_path);
    // A NUL in the file must not reach the shown text; the reader puts U+FFFD in its place.
    for (int i = 0; i < rows()->count(); ++i)
        QVERIFY(!rows()->item(i)->text().contains(QChar(0)));
    // Shown, every row is painted at most as wide as the widest shown row.
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    rows()->scrollToBottom();
    QVERIFY(!list->grab().isNull());
    if (name == QLatin1String("nul_bytes.lst")) {
        // The NUL within the declination does not turn the line into a comment, and the one within
        // the name keeps its place as a replacement character instead of ending the name.
        QVERIFY(!objects.at(1)->no_coords);
        QCOMPARE(objects.at(1)->name, QStringLiteral("V\uFFFDga"));
    }
}

void Test_avrel_list::read_a_million_blank_lines()
{
    const QString path = folder.filePath(QStringLiteral("blank.lst"));
    // Each '\n' is a line of its own, so a million bytes make a million rows, each with its own
    // entry. It tests that the cost per row stays bearable for wait_for_job(), which gives up
    // after 60 s.
    QVERIFY(write_file(path, QByteArray(1000000, '\n')));
    read_file(path);
    QCOMPARE(rows()->count(), 1000000);
    check_one_to_one("a million blank lines");
    QVERIFY(objects.first()->no_coords && objects.last()->no_coords);
    QVERIFY(rows()->item(999999)->text().isEmpty());
}

// Rows and records of a file with every form of line, as the reader made
// them before it read straight from the bytes (every_line_form.json was
// written by that reader, with the sidereal time at 30000 s). A save then
// gives the file back, its CR-LF line end as LF and a line end added after
// the last line.
void Test_avrel_list::read_every_form_of_line_as_before()
{
    const QString data = QStringLiteral(AVREL_SOURCE_DIR "/tests/list/data/");
    const QString path = data + QStringLiteral("every_line_form.lst");
    const QJsonArray expected
        = QJsonDocument::fromJson(file_bytes(data + QStringLiteral("every_line_form.json"))).array();
    // Also guards the test itself: if the JSON file were missing, file_bytes() would give nothing,
    // the array would be empty and the loop below would check no line at all.
    QCOMPARE(expected.size(), 51);

    const double kept_time = sidereal_time;
    // A global that the reader uses for positions; the expected file was written at this value. It
    // is put back right after the read, before any check that could leave the function.
    sidereal_time = 30000.0;
    // Shifts the file's rows by one, so line i is row 1 + i. This shows that a read pairs rows and
    // entries correctly when the list is not empty.
    list->insert_comment(0, QStringLiteral("before"));
    read_file(path);
    sidereal_time = kept_time;
    QCOMPARE(rows()->count(), 1 + expected.size());
    check_one_to_one("every form of line");
    // Exact equality comes first, as the difference of two equal infinities is not a number and
    // would fail. Otherwise the tolerance is relative, but not below 1e-9: a wanted value of 50000
    // allows 5e-5, a wanted 0.001 allows 1e-9.
    const auto same_number = [](double actual, double wanted) {
        return actual == wanted || qAbs(actual - wanted) <= 1e-9 * qMax(1.0, qAbs(wanted));
    };
    for (int i = 0; i < expected.size(); ++i) {
        const QJsonObject want = expected.at(i).toObject();
        const Avrel_object *record = objects.at(1 + i);
        // Lines are numbered from 1 here, as an editor shows them, and the row's text is added to
        // find it in the data file.
        const QByteArray where = "line " + QByteArray::number(i + 1) + ": "
            + want.value(QLatin1String("row")).toString().toUtf8();
        QVERIFY2(rows()->item(1 + i)->text() == want.value(QLatin1String("row")).toString(), where.constData());
        QVERIFY2(record->no_coords == want.value(QLatin1String("no_coords")).toBool(), where.constData());
        QVERIFY2(record->name == want.value(QLatin1String("name")).toString(), where.constData());
        QVERIFY2(record->ra_text == want.value(QLatin1String("ra_text")).toString(), where.constData());
        QVERIFY2(record->dec_text == want.value(QLatin1String("dec_text")).toString(), where.constData());
        QVERIFY2(record->epoch_text == want.value(QLatin1String("epoch_text")).toString(), where.constData());
        const struct
        {
            const char *key;
            double value;
        } numbers[] = {{"ra", record->ra}, {"dec", record->dec}};
        // Past 2^53 s a right ascension has no place within the day, and the
        // horizontal position is whatever the C library's sine of a huge
        // angle gives (glibc and mingw differ wholly): only its range counts.
        const bool placeless = !(std::abs(record->ra) < 9007199254740992.0);
        for (const auto &number : numbers) {
            const double wanted = want.value(QLatin1String(number.key)).toDouble();
            if (placeless && std::strcmp(number.key, "azimuth") == 0) {
                QVERIFY2(std::abs(number.value) <= 648000.0, QByteArray(where + " azimuth out of range").constData());
                continue;
            }
            if (placeless && std::strcmp(number.key, "zenith_distance") == 0) {
                QVERIFY2(number.value >= 0.0 && number.value <= 648000.0,
                         QByteArray(where + " zenith distance out of range").constData());
                continue;
            }
            // Seventeen significant digits identify a double exactly, so the message shows
            // differences that the default of six would hide.
            QVERIFY2(same_number(number.value, wanted),
                     QByteArray(where + " " + number.key + " " + QByteArray::number(number.value, 'g', 17) + " wanted "
                                + QByteArray::number(wanted, 'g', 17) + " (tolerance 1e-9 relative)")
                         .constData());
        }
    }

    // Takes the extra comment out again, so that the save can be compared with the file alone.
    list->remove_row(0);
    const QString saved = folder.filePath(QStringLiteral("every_line_form_saved.lst"));
    QVERIFY(list->write_list_file(saved));
    QCOMPARE(file_bytes(saved), native_text(QByteArray(file_bytes(path)).replace("\r\n", "\n") + '\n'));
}

// An older Russian list, in Windows-1251, read under a UTF-8 locale (on
// Windows under the Russian code page, Windows-1251 itself): its
// rows are shown readably, its bytes (a NUL line too) are saved as they
// were, and a row the program adds is saved in the locale's encoding.
void Test_avrel_list::windows_1251_file_saved_byte_for_byte()
{
    AVREL_REQUIRE_TESTED_LOCALE_ENCODING();
    // The length is given because the third line is a NUL byte, which would otherwise end the
    // array.
    const QByteArray content("# \xd1\xef\xe8\xf1\xee\xea \xed\xe0 \xed\xee\xf7\xfc\n"
                             "18 36 56.34 ; +38 47 01.3 # \xc2\xe5\xe3\xe0\n"
                             "\0\n"
                             "05 34 31.9 ; +22 00 52 # \xd2\xf3\xec\xe0\xed\xed\xee\xf1\xf2\xfc \xca\xf0\xe0\xe1\n"
                             "# UTF-8: \xd0\x92\xd0\xb5\xd0\xb3\xd0\xb0\n",
                             111);
    const QString path = folder.filePath(QStringLiteral("cp1251.lst"));
    QVERIFY(write_file(path, content));
    read_file(path);
    QCOMPARE(rows()->count(), 5);
    // The encoding is judged line by line: under a UTF-8 locale this line is not valid UTF-8 and
    // is read as Windows-1251, while the last line of the same file is valid and is read as UTF-8.
    QCOMPARE(rows()->item(0)->text(), QStringLiteral("# Список на ночь"));
    QCOMPARE(rows()->item(1)->text(), QStringLiteral("18 36 56.34 ; +38 47 01.3 # Вега"));
    QCOMPARE(rows()->item(2)->text(), QStringLiteral("\uFFFD"));
#ifdef Q_OS_WIN
    // The locale's encoding comes first, and every byte is a character of
    // Windows-1251: a line in UTF-8 reads as that code page's letters.
    QCOMPARE(rows()->item(4)->text(), QStringLiteral("# UTF-8: \u0420\u2019\u0420\u00B5\u0420\u0456\u0420\u00B0"));
#else
    QCOMPARE(rows()->item(4)->text(), QStringLiteral("# UTF-8: Вега"));
#endif
    QCOMPARE(objects.at(1)->name, QStringLiteral("Вега"));
    QCOMPARE(objects.at(3)->name, QStringLiteral("Туманность Краб"));
    QVERIFY(objects.at(2)->no_coords);

    const QString saved = folder.filePath(QStringLiteral("cp1251_saved.lst"));
    QVERIFY(list->write_list_file(saved));
    // The bytes cannot come from the shown text: the row with U+FFFD has to go back to a NUL, and
    // under UTF-8 the Cyrillic rows would be encoded differently. The list therefore has to keep a
    // read row's own bytes beside its text.
    QCOMPARE(file_bytes(saved), native_text(content));

    list->insert_comment(1, QStringLiteral("Зима"));
    QVERIFY(list->write_list_file(saved));
    const int first_line_end = content.indexOf('\n') + 1;
    // The new row goes in after the first line in the locale's encoding, and the bytes on either
    // side stay as read. The file may thus hold two encodings, which reading line by line can take
    // apart.
    QCOMPARE(file_bytes(saved),
             native_text(content.left(first_line_end) + locale_bytes(QStringLiteral("# Зима\n"))
                         + content.mid(first_line_end)));
}

// The limit is one of the list, not of a file: a read that would take the
// list past it is refused, so that whatever the list holds, saved, reads
// back.
void Test_avrel_list::read_past_the_list_limit_warns()
{
    const qint64 limit = 1024 * 1024;
    // Belongs to this window, so the next test's window has its own default again.
    list->set_list_size_limit(limit);
    list->insert_comment(0, QStringLiteral("kept")); // "# kept\n": 7 bytes saved
    const QString fits = folder.filePath(QStringLiteral("fits.lst"));
    const QString one_more = folder.filePath(QStringLiteral("one_more.lst"));
    const QString large = folder.filePath(QStringLiteral("large.lst"));
    // Exactly fills the list: 7 bytes of "# kept" with its line end and 1048569 blank lines make
    // 1048576. One further byte, the file one_more, must then be refused.
    QVERIFY(write_file(fits, QByteArray(limit - 7, '\n')));
    QVERIFY(write_file(one_more, "\n"));
    // Too large by itself, whatever the list holds, which gives a different message from a file
    // that would fit into an empty list.
    QVERIFY(write_file(large, QByteArray(limit + 1, '\n')));

    // A refused read opens a modal box, which would block the test without someone to answer it.
    // No file dialog comes up here, so that handler is empty.
    Modal_driver driver([](QFileDialog *) {});
    read_file(large);
    QTRY_COMPARE(driver.box_texts.size(), 1);
    QCOMPARE(driver.box_titles.at(0), QStringLiteral("Objects list not read"));
    QCOMPARE(driver.box_texts.at(0),
             QStringLiteral("Cannot read the objects list %1: the file is larger than 1 MB")
                 .arg(QDir::toNativeSeparators(large)));
    QCOMPARE(rows()->count(), 1);
    QVERIFY(list->last_file_name().isNull());

    read_file(fits);
    QCOMPARE(rows()->count(), 1 + int(limit - 7));
    // Still the one box from before: reaching the limit exactly is no reason to warn.
    QCOMPARE(driver.box_texts.size(), 1);
    read_file(one_more);
    QTRY_COMPARE(driver.box_texts.size(), 2);
    QCOMPARE(driver.box_texts.at(1),
             QStringLiteral("Cannot read the objects list %1: the list would be larger than 1 MB")
                 .arg(QDir::toNativeSeparators(one_more)));
    // A refused read adds nothing at all, not even the part that would have fitted, and the
    // remembered file stays the last one read.
    QCOMPARE(rows()->count(), 1 + int(limit - 7));
    check_one_to_one("after a read past the limit");
    QCOMPARE(list->last_file_name(), fits);

    // What the list holds, saved, reads back under the same limit.
    const QString saved = folder.filePath(QStringLiteral("whole.lst"));
    QVERIFY(list->write_list_file(saved));
    // The limit counts no CR of the platform's line end.
    const qint64 crs = (native_text(QByteArray("\n")).size() - 1) * (1 + (limit - 7));
    QCOMPARE(QFileInfo(saved).size(), limit + crs);
    list->clear_list();
    read_file(saved);
    QCOMPARE(rows()->count(), 1 + int(limit - 7));
    QCOMPARE(rows()->item(0)->text(), QStringLiteral("# kept"));
    // No third box: the saved file was accepted, although with CR-LF line ends it is larger than
    // the limit.
    QCOMPARE(driver.box_texts.size(), 2);
}

// A long read adds its rows and entries a piece at a time from the event
// loop. Whatever runs in between (a timer, a network reply) sees the list
// whole: row i shows entry i, as a read at once would make it; picks and
// clicks on the rows there work; every edit is refused and changes
// nothing. At the end the rows and entries are those of a read at once.
void Test_avrel_list::read_in_pieces_keeps_rows_and_entries_paired()
{
    const QString path = folder.filePath(QStringLiteral("long.lst"));
    const QByteArray bytes = generated_list(100000);
    QVERIFY(write_file(path, bytes));
    // Set before the reference below is made and before the window reads, because positions are
    // compared at the end and both must be computed for the same time.
    sidereal_time = 30000.0;
    // The shortest pieces, so that many of them come whatever the machine.
    list->set_piece_ms(0);
    Avrel_objects whole_records;
    // The reference: the same bytes split in one go into rows and records. The records belong to
    // this test, which deletes them at the end.
    const Avrel_lst_lines whole = lst_split_lines(bytes, &whole_records);
    list->insert_comment(0, QStringLiteral("before"));
    const QString saved = folder.filePath(QStringLiteral("during_read.lst"));
    // Counts the questions for a file name. The timer also calls read_list_file() during the read,
    // and that must be refused before a dialog opens, so the total stays 1.
    int asked = 0;
    list->set_open_file_asker([&](QWidget *, const QString &, const QString &, const QString &) {
        ++asked;
        return path;
    });

    // Row i against line i - 1 of the file, at a few places.
    QStringList faults;
    // Collects the different row counts met during the read; their number is a lower bound for the
    // number of pieces.
    QSet<int> counts_seen;
    // Called from the timer and from network replies. Faults are gathered and checked after the
    // read, since a failing QVERIFY in here would return from the lambda only and let the read run
    // on.
    const auto check = [&](const char *from) {
        if (!list->is_busy())
            return;
        const int count = rows()->count();
        counts_seen.insert(count);
        if (count != objects.size())
            faults.append(
                QStringLiteral("%1: %2 rows, %3 entries").arg(QLatin1String(from)).arg(count).arg(objects.size()));
        if (rows()->item(0)->text() != QStringLiteral("# before") || !objects.at(0)->no_coords)
            faults.append(QStringLiteral("%1: row 0 changed").arg(QLatin1String(from)));
        // The first line of the file, the middle and the newest row. The last is where a row
        // without its entry, or the reverse, would appear.
        for (const int i : {1, count / 2, count - 1}) {
            if (i < 1 || i >= count || i > whole.rows.size())
                continue;
            const Avrel_object &a = *objects.at(i);
            const Avrel_object &b = *whole_records.at(i - 1);
            if (rows()->item(i)->text() != whole.rows.at(i - 1).text() || a.no_coords != b.no_coords || a.name != b.name
                || a.ra_text != b.ra_text || a.dec != b.dec)
                faults.append(
                    QStringLiteral("%1: row %2 of %3 is not entry %2").arg(QLatin1String(from)).arg(i).arg(count));
        }
    };
    int edits = 0;
    int picks = 0;
    const QString partial = folder.filePath(QStringLiteral("partial.lst"));
    int partial_rows = 0;
    bool partial_written = false;
    QString partial_title;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        check("timer");
        // Waits for two rows of the file after the comment: row 1 is the file's first line, an
        // object, and the clicks below depend on that.
        if (!list->is_busy() || rows()->count() < 3)
            return;
        // Every edit is refused.
        const int count = rows()->count();
        QVERIFY(!list->may_change());
        list->clear_list();
        list->read_list_file();
        list->insert_object(0, QStringLiteral("Vega"), QStringLiteral("18:36:56"), QStringLiteral("+38:47:01"),
                            QStringLiteral("2000.0"));
        list->insert_comment(0, QStringLiteral("inserted"));
        list->remove_row(0);
        list->save_list_file();
        list->start_save(saved);
        // Counts the turns in which an edit got through. start_save() and write_list_file() share
        // the target, so its absence at the end proves that neither wrote.
        if (list->write_list_file(saved) || rows()->count() != count)
            ++edits;
        // The rows can be written apart, as a recovery file would be, and
        // nothing else changes.
        if (!partial_rows) {
            partial_rows = count;
            partial_written = bool(list->write_rows_to(partial));
            partial_title = list->windowTitle();
        }
        // After a click on a comment, a pick and then a click on the same
        // object row hand it over, once.
        emit rows()->itemClicked(rows()->item(0));
        // Read after the click on the comment. That click makes row 0 the last chosen one;
        // otherwise row 1 would still be last from the previous turn, the pick alone would send,
        // and the click would send a second time.
        const int calls = receiver.calls;
        list->choose_from_sky(1);
        emit rows()->itemClicked(rows()->item(1));
        if (receiver.calls == calls + 1 && receiver.texts.value(0) == objects.at(1)->name
            && list->last_chosen_row() == 1 && rows()->currentRow() == 1)
            ++picks;
        check("edits");
    });
    timer.start(1);

    // Replies from a loopback server come in between as well.
    QTcpServer server;
    // A second server, because the fixture's TCS host never replies and here replies are needed.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    connect(&server, &QTcpServer::newConnection, this, [&server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                // A complete HTTP answer whatever the request says. The length and the closing
                // connection let the client finish without waiting for more.
                socket->write("HTTP/1.0 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    QNetworkAccessManager network;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    int replies = 0;
    std::function<void()> ask;
    // Each finished reply asks again while the read runs, so replies keep coming between the
    // pieces. The lambda refers to itself, which needs a named std::function; 'reply' is captured
    // by value because it is local to one call.
    ask = [&] {
        QNetworkReply *reply = network.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::finished, this, [&, reply] {
            reply->deleteLater();
            check("reply");
            if (reply->error() == QNetworkReply::NoError)
                ++replies;
            if (list->is_busy())
                ask();
        });
    };

    list->read_list_file();
    // The read must still be under way when the call returns, or nothing below would be tested.
    // ask() also stops by itself once the list is no longer busy.
    QVERIFY(list->is_busy());
    ask();
    wait_for_job();
    timer.stop();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 5).join(QLatin1Char('\n'))));
    // Fewer would mean that the read ran almost in one go and the checks in between proved little.
    QVERIFY2(counts_seen.size() > 20, qPrintable(QStringLiteral("%1 pieces seen").arg(counts_seen.size())));
    QVERIFY2(replies > 3, qPrintable(QStringLiteral("%1 replies").arg(replies)));
    QCOMPARE(edits, 0);
    QVERIFY2(picks > 3, qPrintable(QStringLiteral("%1 picks").arg(picks)));
    QCOMPARE(asked, 1);
    // Both ways of saving to this path were tried during the read and must have been refused.
    QVERIFY(!QFile::exists(saved));
    // A copy written during the read holds the rows from before it: what
    // the read has added so far is still in its file.
    QVERIFY(partial_written);
    QVERIFY(partial_rows > 1);
    // More than one row was shown at the time, yet only the row from before the read is written.
    QCOMPARE(file_bytes(partial), native_text("# before\n"));
    QCOMPARE(partial_title, QStringLiteral("Avrel List*"));

    QCOMPARE(rows()->count(), 1 + whole.rows.size());
    check_one_to_one("long read");
    // The checks during the read were samples; here every line is compared, now with the epoch and
    // the horizontal position.
    for (int i = 0; i < whole.rows.size(); ++i) {
        const Avrel_object &a = *objects.at(1 + i);
        const Avrel_object &b = *whole_records.at(i);
        const QByteArray where = "line " + QByteArray::number(i);
        QVERIFY2(rows()->item(1 + i)->text() == whole.rows.at(i).text(), where.constData());
        QVERIFY2(a.no_coords == b.no_coords && a.name == b.name && a.ra_text == b.ra_text && a.dec_text == b.dec_text
                     && a.epoch_text == b.epoch_text && a.azimuth == b.azimuth
                     && a.zenith_distance == b.zenith_distance,
                 where.constData());
    }
    qDeleteAll(whole_records);
    sidereal_time = -1.0;
    // The star marks unsaved changes: the list holds a comment that is not in the file just read.
    QCOMPARE(list->windowTitle(), QStringLiteral("Avrel List - long.lst*"));

    // Once the read is over, the same calls work again.
    list->clear_list();
    QCOMPARE(rows()->count(), 0);
    check_one_to_one("cleared after the read");
}

// A save writes in pieces as well; edits meanwhile are refused, and the
// file is replaced only at the end, with every row.
void Test_avrel_list::save_in_pieces_refuses_edits()
{
    const QString path = folder.filePath(QStringLiteral("to_save.lst"));
    const QByteArray bytes = generated_list(100000);
    QVERIFY(write_file(path, bytes));
    // Read with the normal piece length, since only the save is to be cut up.
    read_file(path);
    list->set_piece_ms(0);
    const QString target = folder.filePath(QStringLiteral("saved_in_pieces.lst"));
    // Recognisable old content, so that each turn can tell whether the target has been touched
    // yet.
    const QByteArray previous("# previous\n");
    QVERIFY(write_file(target, previous));
    int turns = 0;
    int changed = 0;
    int old_file_seen = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (!list->is_busy())
            return;
        ++turns;
        const int count = rows()->count();
        list->insert_comment(0, QStringLiteral("inserted"));
        list->remove_row(0);
        list->clear_list();
        // The asker set by read_file() is still there, so a read that was not refused would start
        // and append the file's rows.
        list->read_list_file();
        if (rows()->count() != count || objects.size() != count)
            ++changed;
        // Counted on every turn and compared with the number of turns afterwards: a single look at
        // a missing or half-written target fails the test.
        if (file_bytes(target) == previous)
            ++old_file_seen;
    });
    // Every turn of the loop, between every two pieces.
    timer.start(0);
    list->start_save(target);
    QVERIFY(list->is_busy());
    wait_for_job();
    timer.stop();
    QVERIFY2(turns > 5, qPrintable(QStringLiteral("%1 turns").arg(turns)));
    QCOMPARE(old_file_seen, turns);
    QCOMPARE(changed, 0);
    QCOMPARE(file_bytes(target), native_text(bytes));
    QCOMPARE(list->last_file_name(), target);
    // No star: after a save the list and the file agree, and the title names the new file.
    QCOMPARE(list->windowTitle(), QStringLiteral("Avrel List - saved_in_pieces.lst"));
}

// The window may go while its read runs: the read stops there. The
// entries added so far stay in the objects list, which the window does
// not own.
void Test_avrel_list::window_closed_during_a_read()
{
    const QString path = folder.filePath(QStringLiteral("long.lst"));
    QVERIFY(write_file(path, generated_list(200000)));
    list->insert_comment(0, QStringLiteral("before"));
    int left = -1;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        // The timer goes on after the window is gone, hence the test for null first. At least 1000
        // entries make sure that some pieces have been added before the window is destroyed.
        if (!list || !list->is_busy() || objects.size() < 1000)
            return;
        // The sky window holds a plain pointer to the list window, so the link is cut before the
        // list window is deleted.
        sky->set_list_window(nullptr);
        list.reset();
        left = objects.size();
    });
    timer.start(1);
    // read_file() cannot be used here: it waits by asking the window whether it is busy, and the
    // window disappears during the wait.
    list->set_open_file_asker([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    list->read_list_file();
    QTRY_VERIFY(left > 0);
    timer.stop();
    // Gives a piece that was still queued time to run; if one did, the count would no longer
    // match.
    QTest::qWait(100);
    QCOMPARE(objects.size(), left);
    // One comment and 200000 lines would be a finished read, so fewer entries prove that it was
    // cut short.
    QVERIFY(left < 200001);
    QVERIFY(objects.first()->no_coords);
    // Normally clear_list() empties the objects list, but its window is gone. The list holds plain
    // pointers, so the entries are deleted here before the pointers are dropped.
    qDeleteAll(objects);
    objects.clear();
    // cleanup() calls clear_list() on the window, so there has to be one again.
    init();
}

void Test_avrel_list::insert_object_row()
{
    list->insert_comment(0, QStringLiteral("first"));
    list->insert_comment(1, QStringLiteral("second"));
    // Inserted between two comments, so that the shift of the following row and its entry is
    // tested as well.
    list->insert_object(1, QStringLiteral("Vega"), QStringLiteral("12:34:56.78"), QStringLiteral("+45:12:34.5"),
                        QStringLiteral("2000.0"));
    check_one_to_one("after the insertions");
    // The row is written in the file's form: a leading space, blanks instead of colons within the
    // coordinates, and " : " between them. The entry keeps the texts with colons.
    QCOMPARE(rows()->item(1)->text(), QStringLiteral(" 12 34 56.78 : +45 12 34.5 ; 2000.0 # Vega"));
    QCOMPARE(rows()->item(2)->text(), QStringLiteral("# second"));
    QCOMPARE(rows()->currentRow(), 1);
    QCOMPARE(list->current_row(), 1);
    // An inserted row becomes both the current and the last chosen row, which decides what the
    // next click does; see click_after_insert_sends_at_once.
    QCOMPARE(list->last_chosen_row(), 1);
    const Avrel_object *vega = objects.at(1);
    QVERIFY(!vega->no_coords);
    QCOMPARE(vega->name, QStringLiteral("Vega"));
    QCOMPARE(vega->ra_text, QStringLiteral("12:34:56.78"));
    QCOMPARE(vega->dec_text, QStringLiteral("+45:12:34.5"));
    QCOMPARE(vega->epoch_text, QStringLiteral("2000.0"));
    QVERIFY(objects.at(0)->no_coords && objects.at(2)->no_coords);
    QVERIFY(objects.at(0)->name.isEmpty());

    list->insert_comment(0, QString());
    QCOMPARE(rows()->item(0)->text(), QStringLiteral("# "));
}

void Test_avrel_list::insert_rejected_coordinates_makes_a_comment_data()
{
    // The columns are the two coordinates as typed and whether they make an object. The check is a
    // loose one: a declination without a sign or with two is still accepted, while an empty or
    // one-character right ascension, or a declination starting with a letter, is not.
    QTest::addColumn<QString>("ra");
    QTest::addColumn<QString>("dec");
    QTest::addColumn<bool>("object");
    QTest::newRow("empty RA") << ""
                              << "+45:00:00" << false;
    QTest::newRow("one-character RA") << "1"
                                      << "+45:00:00" << false;
    QTest::newRow("Dec begins with a letter") << "12:00:00"
                                              << "x45" << false;
    QTest::newRow("Dec without sign") << "12:00:00"
                                      << "45:00:00" << true;
    QTest::newRow("Dec ++45") << "12:00:00"
                              << "++45" << true;
}

void Test_avrel_list::insert_rejected_coordinates_makes_a_comment()
{
    QFETCH(QString, ra);
    QFETCH(QString, dec);
    QFETCH(bool, object);
    list->insert_object(0, QStringLiteral("M 13"), ra, dec, QStringLiteral("2000.0"));
    QCOMPARE(objects.at(0)->no_coords, !object);
    if (object) {
        QVERIFY(rows()->item(0)->text().endsWith(QLatin1String("# M 13")));
        QVERIFY(rows()->item(0)->text().startsWith(QLatin1String(" 12 00 00 ")));
    } else {
        // With refused coordinates only the name survives, as the text of a comment row. The entry
        // stays empty, so nothing can later be sent from it.
        QCOMPARE(rows()->item(0)->text(), QStringLiteral("# M 13"));
        QVERIFY(objects.at(0)->name.isEmpty() && objects.at(0)->ra_text.isEmpty());
    }
}

void Test_avrel_list::insert_and_remove_out_of_range_are_ignored()
{
    // Valid positions are 0 to count for an insertion and 0 to count - 1 for a removal. In the
    // empty list -1 and 1 are therefore out of range for the first, and even 0 for the second.
    list->insert_comment(-1, QStringLiteral("x"));
    list->insert_comment(1, QStringLiteral("x"));
    list->remove_row(0);
    QCOMPARE(rows()->count(), 0);
    // The window reports 0 for an empty list, where QListWidget::currentRow() gives -1, so the
    // value is not a proof that row 0 exists.
    QCOMPARE(list->current_row(), 0);
    list->insert_comment(0, QStringLiteral("a"));
    list->remove_row(1);
    list->remove_row(-1);
    QCOMPARE(rows()->count(), 1);
    check_one_to_one("after ignored edits");
}

void Test_avrel_list::remove_last_row_follows_the_current_row()
{
    for (int i = 0; i < 3; ++i)
        list->insert_comment(i, QString::number(i));
    QCOMPARE(list->current_row(), 2);
    list->remove_row(2);
    check_one_to_one("after removing the last row");
    QCOMPARE(rows()->count(), 2);
    // Which row becomes current is left open; what counts is that the last chosen row moves with
    // it and does not point past the end.
    QCOMPARE(list->last_chosen_row(), list->current_row());
    QVERIFY(list->current_row() >= 0);
}

void Test_avrel_list::clear_keeps_last_row_and_file()
{
    const QString path = folder.filePath(QStringLiteral("clear.lst"));
    QVERIFY(write_file(path, sample_list));
    read_file(path);
    emit rows()->itemClicked(rows()->item(1));
    QCOMPARE(sky->selected_index(), 1);
    list->clear_list();
    QCOMPARE(rows()->count(), 0);
    QVERIFY(objects.isEmpty());
    // The selection on the chart is an index into the entries, so it has to go with them, while
    // the last chosen row and the file name are kept on purpose.
    QCOMPARE(sky->selected_index(), -1);
    QCOMPARE(list->last_chosen_row(), 1);
    QCOMPARE(list->last_file_name(), path);
    read_file(path);
    QCOMPARE(rows()->item(0)->text(), QStringLiteral("# Bright stars"));
    check_one_to_one("after reading again");

    // The button does the same.
    list->findChild<QPushButton *>(QStringLiteral("avrel_clr_lst_btn"))->click();
    QCOMPARE(rows()->count(), 0);
    QVERIFY(objects.isEmpty());
}

// A random run of every edit, checked after each step against a plain model
// of what the rows must show.
void Test_avrel_list::edits_keep_rows_and_entries_one_to_one()
{
    struct Row
    {
        QString text;
        bool object;
        QString name;
        QByteArray bytes; // what a save writes for the row
    };
    QVector<Row> model;
    const QString path = folder.filePath(QStringLiteral("random.lst"));
    // A Windows-1251 line and a NUL byte too, whose bytes a save must keep.
    const QByteArray file_content("# from file\r\n 1 2 3 : +4 5 6 ; 2000.0 # \xc2\xe5\xe3\xe0\n\n\0\n", 48);
    QVERIFY(write_file(path, file_content));
    const QStringList file_lines = lst_lines_from_bytes(file_bytes(path));
    // The bytes a save should write for each line. The last line end is cut off first, since
    // split() would otherwise give a fifth, empty part, and CR-LF is reduced to LF as in a save.
    const QList<QByteArray> file_line_bytes
        = file_content.left(file_content.size() - 1).replace("\r\n", "\n").split('\n');
    QCOMPARE(file_lines.at(1), QStringLiteral(" 1 2 3 : +4 5 6 ; 2000.0 # Вега"));
    QCOMPARE(file_line_bytes.size(), file_lines.size());
    const QString saved = folder.filePath(QStringLiteral("random_saved.lst"));

    // The two lists mix accepted and refused texts, so that an insertion makes sometimes an object
    // and sometimes a comment.
    const QStringList ras = text_list({"12:34:56.78", "1", "", "05:00", "7 30 00"});
    const QStringList decs = text_list({"+45:12:34.5", "-05:30", "x", "90", "+"});
    // The fixed seed repeats the same 600 steps in each run, so the step number in a failure
    // message is enough to find it again.
    QRandomGenerator random(4242);
    for (int step = 0; step < 600; ++step) {
        const int size = model.size();
        // Insertions and removals have two of seven cases each and comments one. Reads happen in 1
        // of 21 steps and clearing in 1 of 56 on average, so the list has time to grow.
        const int action = random.bounded(7);
        int expected_current = -2; // -2: not predicted
        switch (action) {
        case 0:
        case 1: { // insert or add an object
            // The upper bound is exclusive, so this gives -1 to size + 1, one position too far at
            // either end. With 3 rows, 0 to 3 are valid, and -1 and 4 must be ignored.
            const int row = action == 0 ? random.bounded(-1, size + 2) : size;
            const QString ra = ras.at(random.bounded(ras.size()));
            const QString dec = decs.at(random.bounded(decs.size()));
            const QString name = QStringLiteral("obj %1").arg(step);
            list->insert_object(row, name, ra, dec, QStringLiteral("2000.0"));
            if (row >= 0 && row <= size) {
                const bool object = lst_coordinates_accepted(ra, dec);
                const QString text = object ? lst_object_row(ra, dec, QStringLiteral("2000.0"), name)
                                            : lst_comment_row(name);
                // The model follows the rule for refused coordinates: the name goes into the text
                // only. The texts are ASCII, so toUtf8() gives the saved bytes in either tested
                // locale.
                model.insert(row, {text, object, object ? name : QString(), text.toUtf8()});
                expected_current = row;
            }
            break;
        }
        case 2: { // comment
            const int row = random.bounded(-1, size + 2);
            const QString text = QStringLiteral("note %1").arg(step);
            list->insert_comment(row, text);
            if (row >= 0 && row <= size) {
                model.insert(row, {lst_comment_row(text), false, QString(), lst_comment_row(text).toUtf8()});
                expected_current = row;
            }
            break;
        }
        case 3:
        case 4: { // remove
            // Gives -1 to size, of which the first and the last are out of range. In an empty list
            // both possible values are.
            const int row = random.bounded(-1, size + 1);
            list->remove_row(row);
            if (row >= 0 && row < size) {
                model.remove(row);
                QCOMPARE(list->last_chosen_row(), list->current_row());
            }
            break;
        }
        case 5: // read
            if (random.bounded(3) == 0) {
                read_file(path);
                for (int i = 0; i < file_lines.size(); ++i) {
                    const Avrel_lst_line parsed = parse_lst_line(file_lines.at(i));
                    model.append({file_lines.at(i), parsed.is_object, parsed.is_object ? parsed.name : QString(),
                                  file_line_bytes.at(i)});
                }
            }
            break;
        case 6: // clear, now and then
            if (random.bounded(8) == 0) {
                list->clear_list();
                model.clear();
            }
            break;
        }

        const QByteArray where = "step " + QByteArray::number(step);
        // Comes before the loop because item(i) and at(i) below need both counts to be right.
        QVERIFY2(rows()->count() == model.size() && objects.size() == model.size(), where.constData());
        for (int i = 0; i < model.size(); ++i) {
            QVERIFY2(rows()->item(i)->text() == model.at(i).text, where.constData());
            QVERIFY2(objects.at(i)->no_coords == !model.at(i).object, where.constData());
            QVERIFY2(objects.at(i)->name == model.at(i).name, where.constData());
        }
        if (expected_current != -2) {
            QVERIFY2(list->current_row() == expected_current, where.constData());
            QVERIFY2(list->last_chosen_row() == expected_current, where.constData());
        }
        // Saving on every step would be slow; every 25th gives up to 24 files, each compared whole
        // with the model's bytes.
        if (step % 25 == 0 && !model.isEmpty()) {
            QByteArray expected;
            for (const Row &row : qAsConst(model))
                expected += row.bytes + '\n';
            QVERIFY2(list->write_list_file(saved), where.constData());
            QCOMPARE(file_bytes(saved), native_text(expected));
        }
    }
}

void Test_avrel_list::first_click_highlights_second_sends()
{
    const QString path = folder.filePath(QStringLiteral("click.lst"));
    QVERIFY(write_file(path, sample_list));
    read_file(path);
    QListWidgetItem *vega = rows()->item(1);

    // The rule behind this and the next tests: a click sends an object only if its row is already
    // the last chosen one. Otherwise it highlights the object in the sky window and remembers the
    // row.
    emit rows()->itemClicked(vega);
    QCOMPARE(sky->selected_index(), 1);
    QCOMPARE(receiver.calls, 0);
    QCOMPARE(list->last_chosen_row(), 1);

    emit rows()->itemClicked(vega);
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(receiver.texts, text_list({"Vega", "18:36:56.34", "+38:47:01.3", "2000.0"}));

    // Another object: highlighted only, then sent.
    emit rows()->itemClicked(rows()->item(3));
    QCOMPARE(sky->selected_index(), 3);
    QCOMPARE(receiver.calls, 1);
    emit rows()->itemClicked(rows()->item(3));
    QCOMPARE(receiver.calls, 2);
    QCOMPARE(receiver.texts, text_list({"Rigel", "05:14:32.27", "-08:12:05.9", "2024.20"}));
}

void Test_avrel_list::comment_click_sends_nothing()
{
    const QString path = folder.filePath(QStringLiteral("comment.lst"));
    QVERIFY(write_file(path, sample_list));
    read_file(path);
    emit rows()->itemClicked(rows()->item(1));
    QCOMPARE(sky->selected_index(), 1);
    // Row 0 comes twice in a row, since the second click on the same row is the one that would
    // send an object.
    for (int comment : {0, 0, 2, 4}) {
        emit rows()->itemClicked(rows()->item(comment));
        emit rows()->itemDoubleClicked(rows()->item(comment));
        // A comment takes part in the rule as a last chosen row although it sends nothing. This is
        // why Vega needs two clicks again below, while the chart goes on showing it.
        QCOMPARE(list->last_chosen_row(), comment);
    }
    QCOMPARE(receiver.calls, 0);
    QCOMPARE(sky->selected_index(), 1);
    // The next object still needs two clicks.
    emit rows()->itemClicked(rows()->item(1));
    QCOMPARE(receiver.calls, 0);
    QCOMPARE(sky->selected_index(), 1);
    emit rows()->itemClicked(rows()->item(1));
    QCOMPARE(receiver.calls, 1);
}

void Test_avrel_list::double_click_sends_at_once()
{
    const QString path = folder.filePath(QStringLiteral("double.lst"));
    QVERIFY(write_file(path, sample_list));
    read_file(path);
    // No click comes before it: a double click needs no earlier choice, and it highlights and
    // remembers the row as a click does.
    emit rows()->itemDoubleClicked(rows()->item(5));
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(receiver.texts, text_list({"Unknown", "13:29:52.7", "+47:11:43", "2000.0"}));
    QCOMPARE(sky->selected_index(), 5);
    QCOMPARE(list->last_chosen_row(), 5);
}

// The same rules through real mouse events on the list widget.
void Test_avrel_list::mouse_clicks_on_rows()
{
    const QString path = folder.filePath(QStringLiteral("mouse.lst"));
    QVERIFY(write_file(path, sample_list));
    read_file(path);
    // The rows need a place on the screen before their rectangles can be clicked.
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    // Mouse events of an item view go to its viewport, and visualItemRect() gives its coordinates.
    QWidget *viewport = rows()->viewport();
    const QPoint vega = rows()->visualItemRect(rows()->item(1)).center();
    const QPoint rigel = rows()->visualItemRect(rows()->item(3)).center();

    QTest::mouseClick(viewport, Qt::LeftButton, {}, vega);
    QCOMPARE(receiver.calls, 0);
    QCOMPARE(sky->selected_index(), 1);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, vega);
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(receiver.texts.value(0), QStringLiteral("Vega"));

    // A double click arrives as press, release, double click, release.
    QTest::mousePress(viewport, Qt::LeftButton, {}, rigel);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, rigel);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, rigel);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, rigel);
    // A lower bound only: the last release can count as one more click on a row already chosen,
    // which sends it again.
    QVERIFY(receiver.calls >= 2);
    QCOMPARE(receiver.texts.value(0), QStringLiteral("Rigel"));
    QCOMPARE(sky->selected_index(), 3);
}

void Test_avrel_list::chart_pick_and_row_click_share_last_row()
{
    const QString path = folder.filePath(QStringLiteral("pick.lst"));
    QVERIFY(write_file(path, sample_list));
    read_file(path);

    // Pick, then click the same row.
    list->choose_from_sky(3);
    // A pick on the chart also moves the list's current row, without sending anything the first
    // time.
    QCOMPARE(rows()->currentRow(), 3);
    QCOMPARE(receiver.calls, 0);
    emit rows()->itemClicked(rows()->item(3));
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(receiver.texts.value(0), QStringLiteral("Rigel"));

    // Click, then pick the same object.
    emit rows()->itemClicked(rows()->item(1));
    QCOMPARE(receiver.calls, 1);
    list->choose_from_sky(1);
    QCOMPARE(receiver.calls, 2);
    QCOMPARE(receiver.texts.value(0), QStringLiteral("Vega"));

    // Two picks of different entries send nothing; the same one again does.
    list->choose_from_sky(3);
    list->choose_from_sky(5);
    QCOMPARE(receiver.calls, 2);
    list->choose_from_sky(5);
    QCOMPARE(receiver.calls, 3);

    // A comment picked twice sends nothing; out of range is ignored.
    list->choose_from_sky(0);
    list->choose_from_sky(0);
    QCOMPARE(receiver.calls, 3);
    QCOMPARE(list->last_chosen_row(), 0);
    list->choose_from_sky(-1);
    // Six rows end at 5, so 6 is the first index out of range. Neither wrong index may replace the
    // remembered row.
    list->choose_from_sky(6);
    QCOMPARE(list->last_chosen_row(), 0);
    QCOMPARE(rows()->currentRow(), 0);
}

void Test_avrel_list::choice_by_index()
{
    const QString path = folder.filePath(QStringLiteral("choice.lst"));
    QVERIFY(write_file(path, sample_list));
    read_file(path);
    const auto choose = [this](int row) {
        // The slot is private, so it is called by name through the meta-object. QVERIFY makes a
        // renamed slot fail here.
        QVERIFY(QMetaObject::invokeMethod(list.get(), "avrel_list_choice", Q_ARG(int, row)));
    };
    // A comment and the indices just outside the list are ignored.
    choose(0);
    choose(-1);
    choose(6);
    QCOMPARE(receiver.calls, 0);
    choose(1);
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(sky->selected_index(), 1);
    // Choosing by index sends at once and highlights, but is not remembered as a choice, so it
    // does not shorten a later click.
    QCOMPARE(list->last_chosen_row(), -1);
}

void Test_avrel_list::click_after_insert_sends_at_once()
{
    list->insert_object(0, QStringLiteral("Deneb"), QStringLiteral("20:41:25.9"), QStringLiteral("+45:16:49"),
                        QStringLiteral("2000.0"));
    // The insertion already made row 0 the last chosen row, so this first click counts as the
    // second.
    emit rows()->itemClicked(rows()->item(0));
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(receiver.texts, text_list({"Deneb", "20:41:25.9", "+45:16:49", "2000.0"}));

    list->insert_object(1, QStringLiteral("Altair"), QStringLiteral("19:50:47.0"), QStringLiteral("+08:52:06"),
                        QStringLiteral("2000.0"));
    list->insert_comment(2, QStringLiteral("end"));
    list->remove_row(2);
    const int current = list->current_row();
    QCOMPARE(list->last_chosen_row(), current);
    // Whichever of the two remaining rows is current, it is an object and the last chosen row, so
    // one click sends it.
    emit rows()->itemClicked(rows()->item(current));
    QCOMPARE(receiver.calls, 2);
}

void Test_avrel_list::save_writes_the_rows()
{
    const QString source = folder.filePath(QStringLiteral("source.lst"));
    QVERIFY(write_file(source, sample_list));
    read_file(source);
    list->insert_object(0, QStringLiteral("Vega"), QStringLiteral("12:34:56.78"), QStringLiteral("+45:12:34.5"),
                        QStringLiteral("2000.0"));
    list->insert_comment(1, QStringLiteral("Spring"));

    const QString target = folder.filePath(QStringLiteral("saved.lst"));
    // With no file of that name, the dialog has no reason to ask about replacing it, so the test
    // can demand that no box appears.
    QFile::remove(target);
    Modal_driver driver([&](QFileDialog *dialog) {
        // type_file_name() looks for the name field among the dialog's child widgets, which exist
        // only in Qt's own dialog and not in the platform's.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(dialog->nameFilters(), text_list({".lst(*.lst)", "All files(*.*)"}));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("lst"));
        QCOMPARE(dialog->parentWidget(), static_cast<QWidget *>(list.get()));
        type_file_name(dialog, target);
    });
    list->save_list_file();
    wait_for_job();
    QCOMPARE(driver.dialogs, 1);
    QVERIFY2(driver.box_texts.isEmpty(), qPrintable(driver.box_texts.join(QLatin1Char('|'))));
    // The rows made by the program are written in its own form; the rows that were read follow
    // with their bytes unchanged, the one with a date as epoch too.
    QCOMPARE(file_bytes(target),
             native_text(QByteArray(" 12 34 56.78 : +45 12 34.5 ; 2000.0 # Vega\n# Spring\n") + sample_list));
    QCOMPARE(list->last_file_name(), target);

    // Reading it back gives the same rows and the same values.
    Avrel_objects saved_objects;
    // A second window with its own objects list, so the first one stays available for the
    // comparison. The list is declared before the window and so outlives it.
    Avrel_list reader(nullptr, &saved_objects);
    reader.set_open_file_asker([&](QWidget *, const QString &, const QString &, const QString &) { return target; });
    reader.read_list_file();
    // wait_for_job() watches the fixture's window only, so this one needs its own wait.
    QTRY_VERIFY(!reader.is_busy());
    auto *read_rows = reader.findChild<QListWidget *>(QStringLiteral("avrel_obj_lst"));
    QCOMPARE(read_rows->count(), rows()->count());
    for (int i = 0; i < rows()->count(); ++i) {
        QCOMPARE(read_rows->item(i)->text(), rows()->item(i)->text());
        QCOMPARE(saved_objects.at(i)->no_coords, objects.at(i)->no_coords);
        QCOMPARE(saved_objects.at(i)->name, objects.at(i)->name);
        QCOMPARE(saved_objects.at(i)->ra_text, objects.at(i)->ra_text);
        QCOMPARE(saved_objects.at(i)->dec_text, objects.at(i)->dec_text);
        QCOMPARE(saved_objects.at(i)->epoch_text, objects.at(i)->epoch_text);
    }
    // The list holds plain pointers and does not delete its entries when it goes, so it is emptied
    // through the window.
    reader.clear_list();
}

void Test_avrel_list::save_adds_the_default_suffix_only_without_one()
{
    list->insert_comment(0, QStringLiteral("x"));
    const QString base = folder.filePath(QStringLiteral("targets"));
    // Left-over files would bring up the question about replacing them.
    QFile::remove(base + QStringLiteral(".lst"));
    QFile::remove(base + QStringLiteral(".txt"));
    {
        // One driver for each save, in its own block, so its timer stops before the next driver
        // starts.
        Modal_driver driver([&](QFileDialog *dialog) { type_file_name(dialog, base); });
        list->save_list_file();
        wait_for_job();
    }
    QCOMPARE(list->last_file_name(), base + QStringLiteral(".lst"));
    QCOMPARE(file_bytes(base + QStringLiteral(".lst")), native_text("# x\n"));
    // The name without a suffix must not be used beside the completed one.
    QVERIFY(!QFile::exists(base));
    {
        Modal_driver driver([&](QFileDialog *dialog) { type_file_name(dialog, base + QStringLiteral(".txt")); });
        list->save_list_file();
        wait_for_job();
    }
    QCOMPARE(list->last_file_name(), base + QStringLiteral(".txt"));
    QCOMPARE(file_bytes(base + QStringLiteral(".txt")), native_text("# x\n"));
}

void Test_avrel_list::save_preselects_the_last_file()
{
    list->insert_comment(0, QStringLiteral("x"));
    const QString target = folder.filePath(QStringLiteral("preselect.lst"));
    QFile::remove(target);
    QStringList offered;
    const auto save_as = [&](QFileDialog *dialog) {
        // Read before a name is typed, so this is what the dialog offers by itself: something
        // other than the target the first time, and the file just saved the second time.
        offered.append(dialog->selectedFiles().value(0));
        type_file_name(dialog, target);
    };
    {
        Modal_driver driver(save_as);
        list->save_list_file();
        wait_for_job();
    }
    {
        // Replacing the saved file is confirmed in the dialog's question.
        Modal_driver driver(save_as);
        list->save_list_file();
        wait_for_job();
        QCOMPARE(driver.box_texts.size(), 1);
        QVERIFY2(driver.box_texts.at(0).contains(QLatin1String("preselect.lst")), qPrintable(driver.box_texts.at(0)));
    }
    QCOMPARE(offered.size(), 2);
    QVERIFY(offered.at(0) != target);
    QCOMPARE(offered.at(1), target);
}

void Test_avrel_list::save_empty_list_shows_no_dialog()
{
    // If a dialog did open, rejecting it keeps the test from hanging, and the count below reports
    // it.
    Modal_driver driver([](QFileDialog *dialog) { dialog->reject(); });
    list->save_list_file();
    wait_for_job();
    // Five periods of the driver's 10 ms timer, so that a dialog opened late would still be seen.
    QTest::qWait(50);
    QCOMPARE(driver.dialogs, 0);
    QVERIFY(list->last_file_name().isNull());
}

void Test_avrel_list::save_cancelled_writes_nothing()
{
    list->insert_comment(0, QStringLiteral("x"));
    const QString target = folder.filePath(QStringLiteral("cancelled.lst"));
    QFile::remove(target);
    Modal_driver driver([&](QFileDialog *dialog) {
        // The name is typed and then the dialog is cancelled, so a target that exists afterwards
        // could only come from ignoring the cancel.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(target);
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    list->save_list_file();
    wait_for_job();
    QCOMPARE(driver.dialogs, 1);
    QVERIFY(!QFile::exists(target));
    QVERIFY(list->last_file_name().isNull());
}

// A write that fails (here at a file size limit, as on a full disk) keeps
// the observer's previous file byte for byte, and says so on standard
// error and in a warning box naming the file and the reason.
void Test_avrel_list::save_failure_keeps_the_old_file_and_reports()
{
#ifndef Q_OS_UNIX
    QSKIP("a file size limit (setrlimit) exists on POSIX systems only");
#else
    // At 40 bytes or more per saved row this makes at least 200000 bytes, far above the limit of
    // 8192.
    for (int i = 0; i < 5000; ++i)
        list->insert_comment(i, QStringLiteral("row %1 of a list larger than the limit").arg(i));
    const QString target = folder.filePath(QStringLiteral("previous.lst"));
    const QByteArray previous("# the previous list\n 1 2 3 : +4 5 6 ; 2000.0 # X\n");
    QVERIFY(write_file(target, previous));

    rlimit old_limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // By default the signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error, as on a full disk.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit;
    // Only the soft limit is lowered; the hard one stays, so an ordinary user may raise it again
    // afterwards.
    limit.rlim_cur = 8192;

    Stdout_capture err(2);
    QStringList box_titles, box_texts;
    {
        Modal_driver driver([&](QFileDialog *dialog) {
            type_file_name(dialog, target);
            // The limit applies from the moment the dialog hands over.
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        list->save_list_file();
        wait_for_job();
        // Copied out because the driver ends with this block, and the checks come after the limit
        // is lifted.
        box_titles = driver.box_titles;
        box_texts = driver.box_texts;
    }
    // Before the first check, since a failing one returns at once and would leave the limit and
    // the ignored signal in force for the rest of the run.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    const QByteArray err_text = err.finish();

    QCOMPARE(file_bytes(target), previous);
    QVERIFY(list->last_file_name().isNull());
    // The pattern also matches names that begin with the target's, so a temporary file left beside
    // it would be found.
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("previous.lst*")}, QDir::Files),
             text_list({"previous.lst"}));

    // The replace question, then the warning.
    QCOMPARE(box_texts.size(), 2);
    QCOMPARE(box_titles.at(1), QStringLiteral("Objects list not saved"));
    const QString native = QDir::toNativeSeparators(target);
    QVERIFY2(box_texts.at(1).startsWith(QStringLiteral("Cannot save the objects list to %1: ").arg(native)),
             qPrintable(box_texts.at(1)));
    const QString reason = box_texts.at(1).mid(
        QStringLiteral("Cannot save the objects list to %1: ").arg(native).size());
    // The system's text for this error. It shows that the cause of the failed write reaches the
    // user and not just the fact.
    QCOMPARE(reason, QStringLiteral("File too large"));
    QCOMPARE(err_text, QStringLiteral("Cannot save the objects list to %1: %2\n").arg(native, reason).toUtf8());
#endif
}

void Test_avrel_list::save_refused_keeps_the_old_list_data()
{
    // The rows' names are used as well: the test recognises the full disk by its name, and the
    // child process is told by name which row to run.
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << "No space left on device";
    QTest::newRow("folder without write permission") << "the folder does not allow new files; save the list elsewhere";
}

// A save onto a full disk, or into a folder that takes no new file (where
// the list was once written in place, and a failure half way left a
// damaged file), is refused with its reason and keeps the old list byte
// for byte. The full disk is a small tmpfs in a mount namespace of a child
// run of this row; folder permissions bind no root, so as root the row runs
// in a child as the user nobody.
void Test_avrel_list::save_refused_keeps_the_old_list()
{
    QFETCH(QString, reason);
    const bool full_disk = QLatin1String(QTest::currentDataTag()) == QLatin1String("full disk");
    const QString row = QStringLiteral("save_refused_keeps_the_old_list:") + QLatin1String(QTest::currentDataTag());
    const QByteArray child_folder = qgetenv("AVREL_SAVE_CHILD_FOLDER");
    // Set only for the child process. It does the actual check and returns here; without this it
    // would start a child of its own.
    if (!child_folder.isEmpty()) {
        check_refused_save(QString::fromLocal8Bit(child_folder), !full_disk, reason);
        return;
    }
#ifndef Q_OS_UNIX
    QSKIP(full_disk ? "a small full disk is a tmpfs in a Linux mount namespace (unshare)"
                    : "folder permissions are POSIX: Windows ignores a folder's read-only attribute");
#else
    if (!full_disk && geteuid() != 0) {
        check_refused_save(folder.filePath(QStringLiteral("closed")), true, reason);
        return;
    }

    QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/avrel_list_test_XXXXXX"));
    QVERIFY(shared.isValid());
    QString program;
    QStringList arguments;
    QString child_path;
    if (full_disk) {
        program = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (program.isEmpty())
            QSKIP("no unshare(1) to make a mount namespace for a small tmpfs");
        child_path = shared.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(child_path));
        // Without root, mounting needs a user namespace in which the caller is mapped to root.
        if (geteuid() != 0)
            arguments << QStringLiteral("--map-root-user");
        // Private propagation keeps the mount out of the parent's view. The small shell script
        // gets the folder as $0 and the program with its arguments as $@; it gives up with code 77
        // if the mount fails, and otherwise exec replaces the shell with the test.
        arguments << QStringLiteral("--mount") << QStringLiteral("--propagation") << QStringLiteral("private")
                  << QStringLiteral("sh") << QStringLiteral("-c")
                  << QStringLiteral("mount -t tmpfs -o size=256k avrel_full \"$0\" || exit 77; exec \"$@\"")
                  << child_path;
        arguments << QCoreApplication::applicationFilePath();
    } else {
        program = QStandardPaths::findExecutable(QStringLiteral("runuser"));
        if (program.isEmpty() || !getpwnam("nobody"))
            QSKIP("running as root without runuser(1) or the user nobody; folder permissions bind no root");
        // The build tree may lie where nobody cannot read (a clone under /root).
        const QString copy = shared.filePath(QStringLiteral("test_avrel_list"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        // QTemporaryDir makes a folder for its owner only, so the other user could not even reach
        // the copy in it.
        QVERIFY(QFile::setPermissions(shared.path(), readable));
        QVERIFY(QFile::setPermissions(copy, readable));
        // Not a path but a word that check_refused_save() replaces with a folder of the child's
        // own, because the child as nobody cannot write in the shared one.
        child_path = QStringLiteral("own"); // the child's own temporary folder
        arguments << QStringLiteral("-u") << QStringLiteral("nobody") << QStringLiteral("--") << copy;
    }

    QProcess child;
    // One stream for both outputs, so a failure message shows what the child printed in context.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(shared.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("AVREL_SAVE_CHILD_FOLDER"), child_path);
    child.setProcessEnvironment(environment);
    // First a run that only lists the test functions: it fails only where
    // the mechanism is not there (no namespaces, no mount, no way to run
    // the copy as nobody).
    child.start(program, arguments + QStringList{QStringLiteral("-functions")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray probe = child.readAll();
    // A probe that fails says something about the machine and not about the list, so the row is
    // skipped. After this point a failure of the child is a failure of the test.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("cannot run the child (%1): %2")
                             .arg(child.exitCode())
                             .arg(QString::fromLocal8Bit(probe).trimmed())));
    child.start(program, arguments + QStringList{row});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    // The exit code is 0 for a skipped row as well, so the PASS line is needed to know that the
    // check really ran.
    QVERIFY2(output.contains("PASS   : Test_avrel_list::save_refused_keeps_the_old_list("), output.constData());
#endif
}

// Does the check in whichever process can meet the condition: directly as an ordinary user, or in
// the child. It loads the old list and many more rows, tries to save over the old file, and then
// looks at the file, the folder, the box and standard error.
void Test_avrel_list::check_refused_save(const QString &target_folder_path, bool close_folder, const QString &reason)
{
    const QString target_folder = target_folder_path == QLatin1String("own") ? folder.filePath(QStringLiteral("closed"))
                                                                             : target_folder_path;
    QVERIFY(QDir().mkpath(target_folder));
    const QString target = target_folder + QStringLiteral("/tonight.lst");
    // The observer's old list, in Windows-1251.
    const QByteArray previous("# \xcd\xee\xf7\xfc\n 1 2 3 : +4 5 6 ; 2000.0 # X\n");
    QVERIFY(write_file(target, previous));
    read_file(target);
    // More rows than the small disk holds, read from elsewhere.
    QByteArray more;
    // At least 50 bytes a line, so 8000 lines make 400000 bytes or more, above the 256 KB (262144
    // bytes) of the small disk.
    for (int i = 0; i < 8000; ++i)
        more += "12 34 56 ; +45 12 34 # a row of the larger list " + QByteArray::number(i) + '\n';
    const QString more_path = folder.filePath(QStringLiteral("more.lst"));
    QVERIFY(write_file(more_path, more));
    read_file(more_path);
    // Two rows of the old list and 8000 from the second file. Because that file was read last, its
    // name is the one that must still be remembered after the refused save.
    QCOMPARE(rows()->count(), 8002);

    const QFile::Permissions open_folder = QFileInfo(target_folder).permissions();
    // Takes the right to write from the folder but not from the file. Overwriting in place would
    // still work, so this proves that the save declines to do it.
    if (close_folder)
        QVERIFY(QFile::setPermissions(target_folder,
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther));
    Stdout_capture err(2);
    Modal_driver driver([](QFileDialog *) {});
    const bool written = list->write_list_file(target);
    const QByteArray err_text = err.finish();
    // Put back before the checks, because a failing one returns at once and the temporary folder
    // could then not be removed.
    QFile::setPermissions(target_folder, open_folder);

    QVERIFY(!written);
    QCOMPARE(file_bytes(target), previous);
    // Hidden files are included, so a temporary file whose name starts with a dot would be noticed
    // too.
    QCOMPARE(QDir(target_folder).entryList(QDir::Files | QDir::Hidden), text_list({"tonight.lst"}));
    QCOMPARE(list->last_file_name(), more_path);
    // The driver answers boxes from a timer, so the event loop has to run before the box is
    // counted.
    QTRY_COMPARE(driver.box_texts.size(), 1);
    QCOMPARE(driver.box_titles.at(0), QStringLiteral("Objects list not saved"));
    const QString line
        = QStringLiteral("Cannot save the objects list to %1: %2").arg(QDir::toNativeSeparators(target), reason);
    QCOMPARE(driver.box_texts.at(0), line);
    // The box and standard error carry the same sentence; standard error gets it in UTF-8 with a
    // line end.
    QCOMPARE(err_text, line.toUtf8() + '\n');
}

namespace {

// Marks every text of the list window's context, so that a test sees which
// texts were looked up and in which context.
class Marking_translator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // For other contexts a null string makes Qt use the source text, so the texts of Qt's own
        // dialogs stay unmarked.
        if (qstrcmp(context, "Avrel_list") != 0)
            return QString();
        return QStringLiteral("RU ") + QString::fromUtf8(source);
    }
    // The base class reports a translator with no file loaded as empty, and Qt does not install an
    // empty one.
    bool isEmpty() const override { return false; }
};

} // namespace

void Test_avrel_list::texts_go_through_the_translation()
{
    Marking_translator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The window's texts were set when init() made it, before the translator was there, so they
    // have to be set again.
    list->retranslate();
    QCOMPARE(list->windowTitle(), QStringLiteral("RU Avrel List"));
    QCOMPARE(list->findChild<QGroupBox *>(QStringLiteral("avrel_btn_box"))->title(),
             QStringLiteral("RU          LIst of observational objects."));
    auto *clear = list->findChild<QPushButton *>(QStringLiteral("avrel_clr_lst_btn"));
    auto *read = list->findChild<QPushButton *>(QStringLiteral("avrel_get_lst_btn"));
    QCOMPARE(clear->text(), QStringLiteral("RU Clear list"));
    QCOMPARE(read->text(), QStringLiteral("RU Read .lst file"));
    QVERIFY(clear->toolTip().startsWith(QLatin1String("RU <html>")));
    QVERIFY(read->toolTip().startsWith(QLatin1String("RU <html>")));

    QString caption, filter;
    list->set_open_file_asker([&](QWidget *, const QString &c, const QString &, const QString &f) {
        caption = c;
        filter = f;
        // Answers as a cancelled dialog: the caption and the filter are wanted, not a read.
        return QString();
    });
    list->read_list_file();
    QCOMPARE(caption, QStringLiteral("RU Choose objects list file"));
    // Only the second filter carries the mark, so the first is not looked up for translation; the
    // separator is outside the translated text as well.
    QCOMPARE(filter, QStringLiteral(".lst(*.lst);;RU All files(*.*)"));

    // An empty list opens no save dialog, so there must be a row.
    list->insert_comment(0, QStringLiteral("x"));
    QStringList filters;
    {
        Modal_driver driver([&](QFileDialog *dialog) {
            filters = dialog->nameFilters();
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        list->save_list_file();
        wait_for_job();
    }
    QCOMPARE(filters, text_list({".lst(*.lst)", "RU All files(*.*)"}));

    // A folder that does not exist makes the save fail, which brings up the translated warning.
    // The path is put in after the lookup, so it follows the marked text unchanged.
    const QString missing = folder.filePath(QStringLiteral("no/such/folder/x.lst"));
    Modal_driver driver([](QFileDialog *) {});
    QVERIFY(!list->write_list_file(missing));
    QTRY_COMPARE(driver.box_texts.size(), 1);
    QCOMPARE(driver.box_titles.at(0), QStringLiteral("RU Objects list not saved"));
    QVERIFY2(driver.box_texts.at(0).startsWith(
                 QStringLiteral("RU Cannot save the objects list to %1: ").arg(QDir::toNativeSeparators(missing))),
             qPrintable(driver.box_texts.at(0)));
    // The translator is local to this function, and texts looked up after it should be the plain
    // ones again.
    QCoreApplication::removeTranslator(&translator);
}

// Makes a QApplication, which the widgets need, and runs the slots. The moc output is included
// below it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(Test_avrel_list)
#include "test_avrel_list.moc"
