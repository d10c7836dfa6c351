// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/avrel_obj_list.h"
#include "common/named_child.h"
#include "common/native_text.h"
#include "list/avrel_list.h"
#include "list_test_support.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The main window's objects-list actions and its coordinates form as the
// receiver of chosen objects.
class Test_list_actions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these three by name: the first runs once before the tests, init runs before
    // each test function and each data row, and the last runs once at the end.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void insert_object_before_the_current_row();
    void insert_object_without_current_row_goes_to_the_top();
    void add_object_appends();
    void rejected_coordinates_insert_the_name_as_comment();
    void insert_comment_data();
    void insert_comment();
    void remove_line();
    void clear_list_shows_the_window();
    void read_and_add_list_shows_the_window();
    void save_list();
    void list_actions_wait_for_a_read();
    void chosen_object_fills_the_form_data();
    void chosen_object_fills_the_form();

private:
    template <typename T>
    T *child(const char *name) const
    {
        return named_child<T>(main_window.get(), name);
    }
    // A missing action is recorded as a failure, but QVERIFY2 returns only from this helper, so
    // the calling test runs on.
    void trigger(const char *action) const
    {
        QAction *found = child<QAction>(action);
        QVERIFY2(found, action);
        found->trigger();
    }
    // Sets the texts exactly as given, stray spaces included, so that trimming and rewriting are
    // left to the actions under test.
    void fill_form(const QString &name, const QString &ra, const QString &dec, const QString &epoch) const
    {
        child<QLineEdit>("avrel_obj_edt")->setText(name);
        child<QLineEdit>("avrel_ra_edt")->setText(ra);
        child<QLineEdit>("avrel_decl_edt")->setText(dec);
        child<QLineEdit>("avrel_epoch_edt")->setText(epoch);
    }
    QStringList row_texts() const
    {
        QStringList texts;
        for (int i = 0; i < rows->count(); ++i)
            texts.append(rows->item(i)->text());
        return texts;
    }
    void read_into_list(const QByteArray &bytes)
    {
        const QString path = folder.filePath(QStringLiteral("read.lst"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        list->set_open_file_asker(
            [path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        trigger("actionRead_and_Add_list");
    }

    // Declared before main_window, so it is destroyed after it.
    Silent_tcs_host tcs_host;
    QTemporaryDir folder;
    std::unique_ptr<Avrel_Obj_List> main_window;
    // Not owned by a smart pointer: initTestCase finds it among the top-level widgets and
    // cleanupTestCase deletes it, after which rows, which points inside it, is gone too.
    Avrel_list *list = nullptr;
    QListWidget *rows = nullptr;
};

void Test_list_actions::initTestCase()
{
    QVERIFY(tcs_host.start());
    QVERIFY(folder.isValid());
    main_window = std::make_unique<Avrel_Obj_List>();
    // Building the main window also creates the list window as a top-level widget of its own, so
    // it is searched for by type.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<Avrel_list *>(window))
            list = found;
    QVERIFY(list);
    rows = list->findChild<QListWidget *>(QStringLiteral("avrel_obj_lst"));
    QVERIFY(rows);
}

// All tests share the same windows, so rows, visibility and form texts are reset here. The asker
// set by read_into_list and the last chosen row are not.
void Test_list_actions::init()
{
    list->clear_list();
    list->show();
    fill_form(QString(), QString(), QString(), QString());
}

void Test_list_actions::cleanupTestCase()
{
    list->clear_list();
    main_window.reset();
    // The list and sky windows outlive the main window by design; the sky
    // window's horizon request to the silent host must not be left to the
    // application's teardown.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Matching by class name through the meta-object works without including the sky window's
        // header.
        if (window->inherits("Avrel_sky") || window->inherits("Avrel_list"))
            delete window;
    }
}

void Test_list_actions::insert_object_before_the_current_row()
{
    // The typed spaces around name and right ascension are dropped and colons become spaces: "
    // 12:34:56.78 " gives "12 34 56.78". The leading space in the expected row belongs to the row
    // format, as the rows typed without one below show.
    fill_form(QStringLiteral("  Vega "), QStringLiteral(" 12:34:56.78 "), QStringLiteral("+45:12:34.5"),
              QStringLiteral("2000.0"));
    trigger("actionInsert_Object");
    QCOMPARE(row_texts(), QStringList{QStringLiteral(" 12 34 56.78 : +45 12 34.5 ; 2000.0 # Vega")});
    QCOMPARE(list->current_row(), 0);

    fill_form(QStringLiteral("Arcturus"), QStringLiteral("14:15:39.67"), QStringLiteral("+19:10:56.7"),
              QStringLiteral("J2000"));
    trigger("actionAdd_Object");
    rows->setCurrentRow(1);
    // The expected text fits runs of spaces being reduced to one before colons are replaced: "-11
    // 09" becomes "-11 09", while "13 : 25" keeps three spaces.
    fill_form(QStringLiteral("Spica"), QStringLiteral("13 : 25 : 11.58"), QStringLiteral("-11  09 40.8"),
              QStringLiteral("  2000.0"));
    trigger("actionInsert_Object");
    QCOMPARE(rows->count(), 3);
    QCOMPARE(rows->item(1)->text(), QStringLiteral(" 13   25   11.58 : -11 09 40.8 ; 2000.0 # Spica"));
    // Arcturus has moved from row 1 to row 2. Its five-character epoch is followed by two spaces
    // where "2000.0" has one, so both take seven characters before the "#".
    QCOMPARE(rows->item(2)->text(), QStringLiteral(" 14 15 39.67 : +19 10 56.7 ; J2000  # Arcturus"));
    QCOMPARE(list->current_row(), 1);
    QCOMPARE(list->last_chosen_row(), 1);
}

void Test_list_actions::insert_object_without_current_row_goes_to_the_top()
{
    fill_form(QStringLiteral("A"), QStringLiteral("01:00:00"), QStringLiteral("+01:00:00"), QStringLiteral("2000.0"));
    trigger("actionAdd_Object");
    trigger("actionAdd_Object");
    // Adding an object makes its row current, so the current row has to be cleared by hand. The
    // two equal A rows also show that duplicates are kept.
    rows->setCurrentRow(-1);
    fill_form(QStringLiteral("B"), QStringLiteral("02:00:00"), QStringLiteral("+02:00:00"), QStringLiteral("2000.0"));
    trigger("actionInsert_Object");
    QVERIFY(rows->item(0)->text().endsWith(QLatin1String("# B")));
    QCOMPARE(rows->count(), 3);
}

void Test_list_actions::add_object_appends()
{
    fill_form(QStringLiteral("first"), QStringLiteral("01:00:00"), QStringLiteral("+01:00:00"),
              QStringLiteral("2000.0"));
    trigger("actionAdd_Object");
    QCOMPARE(rows->count(), 1);
    // With the first row current, a new object must still go to the end and become current there,
    // unlike with the insert action.
    rows->setCurrentRow(0);
    fill_form(QStringLiteral("last"), QStringLiteral("02:00:00"), QStringLiteral("+02:00:00"),
              QStringLiteral("2000.0"));
    trigger("actionAdd_Object");
    QVERIFY(rows->item(1)->text().endsWith(QLatin1String("# last")));
    QCOMPARE(list->current_row(), 1);
}

void Test_list_actions::rejected_coordinates_insert_the_name_as_comment()
{
    // One bad coordinate is enough: here the right ascension fails through the insert action,
    // below the declination fails through the add action.
    fill_form(QStringLiteral(" M 13 "), QStringLiteral("x"), QStringLiteral("+36:27:35"), QStringLiteral("2000.0"));
    trigger("actionInsert_Object");
    fill_form(QStringLiteral("M 92"), QStringLiteral("17:17:07.4"), QStringLiteral("north"), QStringLiteral("2000.0"));
    trigger("actionAdd_Object");
    // The outer parentheses keep the preprocessor from splitting the braced list at its comma into
    // separate macro arguments.
    QCOMPARE(row_texts(), (QStringList{QStringLiteral("# M 13"), QStringLiteral("# M 92")}));
}

void Test_list_actions::insert_comment_data()
{
    QTest::addColumn<int>("rows_before");
    // A value of -1 stands for no current row.
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected_row");
    // An empty name still makes a row, holding just "# " with its trailing space.
    QTest::newRow("empty list, empty name") << 0 << -1 << "" << 0;
    QTest::newRow("empty list, name trimmed") << 0 << -1 << "  Spring targets  " << 0;
    QTest::newRow("before the current row") << 3 << 2 << "note" << 2;
    QTest::newRow("no current row: top") << 3 << -1 << "note" << 0;
}

void Test_list_actions::insert_comment()
{
    QFETCH(int, rows_before);
    QFETCH(int, current);
    QFETCH(QString, typed);
    QFETCH(int, expected_row);
    for (int i = 0; i < rows_before; ++i)
        list->insert_comment(i, QString::number(i));
    rows->setCurrentRow(current);
    // The coordinates are valid on purpose: the comment action must use the name alone and not
    // build an object row.
    fill_form(typed, QStringLiteral("12:00:00"), QStringLiteral("+10:00:00"), QStringLiteral("2000.0"));
    trigger("actionInsert_Comment");
    QCOMPARE(rows->count(), rows_before + 1);
    QCOMPARE(rows->item(expected_row)->text(), QStringLiteral("# ") + typed.trimmed());
    QCOMPARE(list->current_row(), expected_row);
}

void Test_list_actions::remove_line()
{
    // Removing from an empty list must do nothing.
    trigger("actionRemove_Object");
    QCOMPARE(rows->count(), 0);
    for (int i = 0; i < 3; ++i)
        list->insert_comment(i, QString::number(i));
    rows->setCurrentRow(1);
    trigger("actionRemove_Object");
    QCOMPARE(row_texts(), (QStringList{QStringLiteral("# 0"), QStringLiteral("# 2")}));
    // The two are compared with each other, not with a number, so the test does not fix which
    // neighbour becomes current.
    QCOMPARE(list->last_chosen_row(), list->current_row());
}

void Test_list_actions::clear_list_shows_the_window()
{
    list->insert_comment(0, QStringLiteral("x"));
    list->hide();
    // The driver must exist before the trigger, because the question about the unsaved row is
    // modal and would otherwise wait for an answer.
    Modal_driver driver([](QFileDialog *) {});
    driver.answer = QMessageBox::Discard;
    trigger("actionClear_list");
    QCOMPARE(driver.box_texts.size(), 1);
    QVERIFY(list->isVisible());
    QCOMPARE(rows->count(), 0);
}

void Test_list_actions::read_and_add_list_shows_the_window()
{
    list->insert_comment(0, QStringLiteral("kept"));
    list->hide();
    read_into_list("# read\n 1 2 3 ; +4 5 6 # X\n");
    QVERIFY(list->isVisible());
    // The rows are checked right after the trigger, so a read this small must be finished by then.
    // Lines go in after the existing row with their text unchanged.
    QCOMPARE(row_texts(),
             (QStringList{QStringLiteral("# kept"), QStringLiteral("# read"), QStringLiteral(" 1 2 3 ; +4 5 6 # X")}));
}

void Test_list_actions::save_list()
{
    list->insert_comment(0, QStringLiteral("saved by the action"));
    const QString target = folder.filePath(QStringLiteral("action.lst"));
    Modal_driver driver([&](QFileDialog *dialog) { type_file_name(dialog, target); });
    trigger("actionSave_list");
    QCOMPARE(driver.dialogs, 1);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so its raw bytes are compared with the platform's own
    // line ends.
    QCOMPARE(file.readAll(), native_text("# saved by the action\n"));
}

// While the list window reads, the actions that would change the list,
// save it or quit are greyed, and so are the window's own buttons; the
// question before unsaved rows go still comes, but its Save is refused
// until the read has ended.
void Test_list_actions::list_actions_wait_for_a_read()
{
    list->insert_comment(0, QStringLiteral("unsaved"));
    QByteArray many;
    // With QT_USE_QSTRINGBUILDER each += grows the array to the exact size;
    // under AddressSanitizer, whose realloc always copies, that is quadratic.
    many.reserve(300000 * 16);
    for (int i = 0; i < 300000; ++i)
        many += "# line " + QByteArray::number(i) + '\n';
    // With pieces of 0 ms the read gives back control early and is still running when the trigger
    // returns; the longer pieces set afterwards serve the rest.
    list->set_piece_ms(0);
    read_into_list(many);
    list->set_piece_ms(8);
    QVERIFY(list->is_busy());
    const char *const waiting[] = {
        "actionClear_list", "actionRead_and_Add_list", "actionSave_list",      "actionInsert_Object",
        "actionAdd_Object", "actionRemove_Object",     "actionInsert_Comment", "actionQuit"};
    for (const char *name : waiting)
        QVERIFY2(!child<QAction>(name)->isEnabled(), name);
    for (const char *name : {"avrel_clr_lst_btn", "avrel_get_lst_btn"})
        QVERIFY2(!list->findChild<QPushButton *>(QLatin1String(name))->isEnabled(), name);
    // Showing and hiding the windows still works.
    QVERIFY(child<QAction>("actionAvrel_List")->isEnabled());

    {
        // Rejecting keeps a file dialog opened by mistake from blocking the test; the count of 0
        // below then reports it.
        Modal_driver driver([](QFileDialog *dialog) { dialog->reject(); });
        driver.answer = QMessageBox::Save;
        QVERIFY(!list->may_drop_unsaved_rows(list, Avrel_list::Drop_reason::quitting));
        QCOMPARE(driver.box_texts.size(), 1);
        QCOMPARE(driver.dialogs, 0);
    }
    // Neither the question nor the refused save may end the read or mark the rows as saved.
    QVERIFY(list->is_busy());
    QVERIFY(list->has_unsaved_rows());

    // The macro runs the event loop while it waits, which lets the read go on.
    QTRY_VERIFY_WITH_TIMEOUT(!list->is_busy(), 60000);
    for (const char *name : waiting)
        QVERIFY2(child<QAction>(name)->isEnabled(), name);
    for (const char *name : {"avrel_clr_lst_btn", "avrel_get_lst_btn"})
        QVERIFY2(list->findChild<QPushButton *>(QLatin1String(name))->isEnabled(), name);
    QCOMPARE(rows->count(), 300001);
    QCOMPARE(rows->item(300000)->text(), QStringLiteral("# line 299999"));
}

void Test_list_actions::chosen_object_fills_the_form_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("named object") << QByteArray(" 18 36 56.34 : +38 47 01.3 ; 2000.0 # Vega")
                                  << QStringList{QStringLiteral("Vega"), QStringLiteral("18:36:56.34"),
                                                 QStringLiteral("+38:47:01.3"), QStringLiteral("2000.0")};
    // Without a "#" part the name becomes "Unknown", and without an epoch 2000.0 is used.
    QTest::newRow("unnamed object") << QByteArray("13 29 52.7 ; +47 11 43")
                                    << QStringList{QStringLiteral("Unknown"), QStringLiteral("13:29:52.7"),
                                                   QStringLiteral("+47:11:43"), QStringLiteral("2000.0")};
    // Here both the second ";" and the "#" are present with nothing after them, so the texts stay
    // empty and no defaults are filled in.
    QTest::newRow("empty name and epoch")
        << QByteArray("05 35 17.3 ; -05 23 28 ;  #")
        << QStringList{QString(), QStringLiteral("05:35:17.3"), QStringLiteral("-05:23:28"), QString()};
}

// A second click on an object row hands it to the main window: the form
// then holds exactly its four texts, and a hidden main window is shown.
void Test_list_actions::chosen_object_fills_the_form()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, texts);
    // These values differ from those in each data row, so a field left untouched would show up.
    fill_form(QStringLiteral("old"), QStringLiteral("01:02:03"), QStringLiteral("+04:05:06"), QStringLiteral("1950.0"));
    read_into_list("# header\n" + line + "\n");
    main_window->hide();
    // Clearing keeps the last chosen row; a click on the comment resets it.
    emit rows->itemClicked(rows->item(0));
    // The first click on the object only chooses it: the main window stays hidden and the form
    // keeps its old texts.
    emit rows->itemClicked(rows->item(1));
    QVERIFY(main_window->isHidden());
    QCOMPARE(child<QLineEdit>("avrel_obj_edt")->text(), QStringLiteral("old"));
    emit rows->itemClicked(rows->item(1));
    QVERIFY(main_window->isVisible());
    QCOMPARE(child<QLineEdit>("avrel_obj_edt")->text(), texts.at(0));
    QCOMPARE(child<QLineEdit>("avrel_ra_edt")->text(), texts.at(1));
    QCOMPARE(child<QLineEdit>("avrel_decl_edt")->text(), texts.at(2));
    QCOMPARE(child<QLineEdit>("avrel_epoch_edt")->text(), texts.at(3));
}

// Creates the QApplication before the test object and runs the slots; the moc include below is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(Test_list_actions)
#include "test_list_actions.moc"
