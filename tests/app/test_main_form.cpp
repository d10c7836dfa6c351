// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/avrel_obj_list.h"
#include "app/avrel_obj_list_form.h"
#include "app/avrel_tcs_log.h"
#include "avrel_tcs_sim.h"
#include "common/named_child.h"
#include "tcs/tcs_box.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <memory>

// The main window's form as it stands after construction, walked by
// object name.
class Test_main_form : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds these private slots through the meta-object and runs the tests in declaration
    // order. initTestCase runs once before them, while init and cleanup run around every test
    // function and, for a data-driven one, around every data row. A slot named after a test plus
    // _data supplies that test's rows and is not a test itself.
    void initTestCase();
    void init();
    void cleanup();
    void window();
    void widgets_data();
    void widgets();
    void geometry_data();
    void geometry();
    void actions_data();
    void actions();
    void menus();
    void form_layout_rows();
    void show_pass_button_has_icon_only();
    void command_buttons_start_gray();
    void set_object_fills_the_form_data();
    void set_object_fills_the_form();
    void existing_object_name_is_kept();
    void cut_labels_show_their_text_data();
    void cut_labels_show_their_text();
    void log_window_keeps_the_last_lines();
    void tcs_box_names_the_host();

private:
    // Looks up a part of the current window by type and object name. It reads main_window on each
    // call, so it may be used only between init and cleanup, and a pointer it returned must not be
    // kept for the next test.
    template <typename T>
    T *child(const char *name) const
    {
        return named_child<T>(main_window.get(), name);
    }

    // One simulator serves all tests. It is declared before main_window, so it is also destroyed
    // after it, and no window outlives the host it was pointed at.
    Avrel_tcs_sim sim;
    std::unique_ptr<Avrel_Obj_List> main_window;
};

namespace {

// Turns plain literals into a QStringList, so that the expected object names can be written as a
// short braced list. The conversion is Latin-1, which suits the ASCII names used here but would
// garble Cyrillic text.
QStringList latin(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromLatin1(text);
    return list;
}

} // namespace

void Test_main_form::initTestCase()
{
    // The simulator has to be running before its host() is put into the environment, and the
    // variable has to be set before init builds the first window. A failure here makes QtTest skip
    // all the tests.
    QVERIFY(sim.start(0));
    qputenv("AVREL_TCS_HOST", sim.host().toUtf8());
}

void Test_main_form::init()
{
    // Each test and each data row gets a newly built window, so text, enabled states and
    // visibility changed by one test cannot reach the next.
    main_window = std::make_unique<Avrel_Obj_List>();
}

void Test_main_form::cleanup()
{
    // QtTest calls cleanup after a failed check too, so the window goes away here rather than when
    // the next init replaces it. That also removes it from the application's top-level widgets,
    // which some tests search.
    main_window.reset();
}

void Test_main_form::window()
{
    QCOMPARE(main_window->objectName(), QStringLiteral("Avrel_Obj_List"));
    // The sizes in this test are those the form sets itself. The test does not show the window
    // first, because showing it would let the layout and the window manager adjust them.
    QCOMPARE(main_window->size(), QSize(306, 500));
    QCOMPARE(main_window->font().pointSize(), 10);
    QCOMPARE(main_window->windowTitle(), QStringLiteral("Avrel_Obj_List"));
    QCOMPARE(main_window->centralWidget()->objectName(), QStringLiteral("centralwidget"));
    QCOMPARE(main_window->menuBar()->objectName(), QStringLiteral("menubar"));
    QCOMPARE(main_window->menuBar()->geometry(), QRect(0, 0, 306, 23));
    QCOMPARE(main_window->statusBar()->objectName(), QStringLiteral("statusbar"));
}

void Test_main_form::widgets_data()
{
    // The columns are matched by position with the values streamed in the row helper, and by name
    // and type with the QFETCH lines in widgets(). A new column has to be added in all three
    // places, in the same order.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<bool>("enabled");

    // This is Qt's default maximum widget size, so a row with it says that the form sets no limit.
    // Rows such as QSize(130, 16777215) limit the width to 130 pixels and leave the height free.
    const QSize any(16777215, 16777215);
    auto row = [](const char *name, const char *kind, const char *text, const char *family, int points, bool bold,
                  bool italic, QSize maximum, bool enabled) {
        // The object name serves as the row's tag as well, so a failure report names the widget,
        // and one widget can be run alone by giving its tag on the command line.
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << QString::fromLatin1(text)
                            << QString::fromLatin1(family) << points << bold << italic << maximum << enabled;
    };
    // An empty family means that the font family is not checked for this widget, because it then
    // comes from the desktop's default font. Point size, bold and italic are compared in every
    // row.
    row("avrel_obj_lab", "QLabel", "Obj.Name", "", 10, false, false, any, true);
    row("avrel_obj_edt", "QLineEdit", "", "Sans Serif", 10, false, false, any, true);
    row("avrel_ra_lab", "QLabel", "R.A.", "", 10, false, false, any, true);
    row("avrel_ra_edt", "QLineEdit", "00:00:00.00", "Monospace", 12, true, false, QSize(130, 16777215), true);
    row("avrel_decl_lab", "QLabel", "Decl.", "", 10, false, false, any, true);
    row("avrel_decl_edt", "QLineEdit", "+00:00:00.0", "Monospace", 12, true, false, QSize(130, 16777215), true);
    row("avrel_epoch_lab", "QLabel", "Epoch", "", 10, false, false, any, true);
    row("avrel_epoch_edt", "QLineEdit", "2000.0", "Monospace", 12, true, false, QSize(80, 16777215), true);
    row("avrel_clear_btn", "QPushButton", "Clear", "", 10, false, false, QSize(60, 16777215), true);
    row("avrel_get_btn", "QPushButton", "Get from Avrel", "Sans Serif", 9, true, false, any, true);
    // The buttons for sending, slewing, stopping and setting offsets start disabled, while both
    // buttons that get values start enabled. This is the state of a window on which nobody has
    // acted yet.
    row("avrel_send_btn", "QPushButton", "Send Object to Avrel", "", 9, true, false, any, false);
    row("avrel_slew_btn", "QPushButton", "Send and Slew Avrel", "", 9, true, false, any, false);
    row("avrel_stop_btn", "QPushButton", "Stopping Avrel", "", 9, true, false, any, false);
    row("avrel_get_offset_btn", "QPushButton", "Get", "", 9, true, false, QSize(40, 16777215), true);
    row("avrel_set_offset_btn", "QPushButton", "Set", "", 9, true, false, QSize(40, 16777215), false);
    row("avrel_offset_lab", "QLabel", "Offsets:", "", 10, false, false, QSize(65, 16777215), true);
    row("avrel_offha_lab", "QLabel", "HA:", "", 10, false, false, QSize(30, 16777215), true);
    row("avrel_offha_edt", "QLineEdit", "0.0", "Monospace", 12, true, false, QSize(50, 16777215), true);
    row("avrel_offdec_lab", "QLabel", "Decl:", "", 10, false, false, QSize(40, 16777215), true);
    row("avrel_offdec_edt", "QLineEdit", "0.0", "Monospace", 12, true, false, QSize(50, 16777215), true);
    row("avrel_user_lab", "QLabel", "Avrel User: ", "", 10, false, false, any, true);
    // The text column has no effect for the combo box. widgets() has no branch that reads a
    // QComboBox, so its user entries and current text are not covered by this row.
    row("avrel_user_cb", "QComboBox", "", "", 11, false, false, QSize(250, 16777215), true);
    row("avrel_passwd_set_btn", "QPushButton", "Set", "", 11, true, false, QSize(50, 16777215), true);
    row("avrel_passwd_lab", "QLabel", "Password:", "", 9, false, false, QSize(65, 16777215), true);
    row("avrel_passwd_edt", "QLineEdit", "", "", 11, false, false, any, true);
    row("avrel_show_pass_btn", "QPushButton", "", "", 10, false, false, QSize(35, 35), true);
    row("avrel_state_lab", "QLabel", "Unknown", "", 11, true, true, QSize(90, 16777215), true);
    row("avrel_level_lab", "QLabel", "User=? Level = ? ", "", 10, false, false, any, true);
    // The empty text here is not an expectation. widgets() leaves this label's text out of the
    // comparison, and only the font, the maximum size and the enabled state count.
    row("avrel_host_lab", "QLabel", "", "", 12, false, true, any, true);
    row("atcs_connect_lab", "QLabel", "Off", "", 10, true, false, any, true);
    row("atcs_mode_lab", "QLabel", "Mode:", "", 10, false, false, any, true);
    row("avrel_tcs_lab", "QLabel", "Unknown", "", 10, true, false, QSize(90, 16777215), true);
    row("groupBox_3", "QGroupBox", "Avrel Object:", "", 10, true, true, any, true);
    row("groupBox_2", "QGroupBox", "Avrel state:", "", 10, true, true, any, true);
    row("groupBox", "QGroupBox", "Avrel Web-host:", "", 10, true, true, any, true);
}

void Test_main_form::widgets()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QSize, maximum);
    QFETCH(bool, enabled);

    // The search is recursive and accepts any QWidget, so it finds widgets nested in group boxes
    // and layout holders. The exact type is checked separately, which tells a missing widget from
    // one of the wrong class.
    auto *widget = main_window->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    // className() gives the most derived class that has Q_OBJECT, so a label replaced by such a
    // subclass of QLabel fails here, although the qobject_cast below would still accept it.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);

    // Text is read through a different getter for each class, and a group box gives its title. A
    // kind without a branch leaves this string null, which QString treats as equal to the empty
    // text in its row.
    QString shown;
    if (auto *label = qobject_cast<QLabel *>(widget))
        shown = label->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        shown = edit->text();
    else if (auto *button = qobject_cast<QPushButton *>(widget))
        shown = button->text();
    else if (auto *box = qobject_cast<QGroupBox *>(widget))
        shown = box->title();
    // The host label shows the TCS web host from construction on.
    if (name != QLatin1String("avrel_host_lab"))
        QCOMPARE(shown, text);

    const QFont font = widget->font();
    // Without this condition every row with an empty family would fail, since font() returns the
    // resolved font and that normally has a family name.
    if (!family.isEmpty())
        QCOMPARE(font.family(), family);
    // pointSize() returns -1 for a font whose size was set in pixels, so this check also requires
    // that the form sizes its fonts in points.
    QCOMPARE(font.pointSize(), points);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(widget->maximumSize(), maximum);
    QCOMPARE(widget->isEnabled(), enabled);
}

// Rectangles are x, y, width and height relative to the widget's own parent, not to the window.
// Two rows can therefore have overlapping numbers without overlapping on screen.
void Test_main_form::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("groupBox_3") << QStringLiteral("groupBox_3") << QRect(5, 50, 301, 341);
    QTest::newRow("formLayoutWidget") << QStringLiteral("formLayoutWidget") << QRect(0, 30, 301, 251);
    // The negative x is intended as an expected value: the label begins one pixel left of its
    // parent's edge. With a width of 101 its last pixel column is 99.
    QTest::newRow("avrel_user_lab") << QStringLiteral("avrel_user_lab") << QRect(-1, 280, 101, 30);
    QTest::newRow("avrel_user_cb") << QStringLiteral("avrel_user_cb") << QRect(100, 280, 201, 31);
    QTest::newRow("layoutWidget") << QStringLiteral("layoutWidget") << QRect(10, 310, 111, 32);
    QTest::newRow("layoutWidget_1") << QStringLiteral("layoutWidget_1") << QRect(120, 310, 177, 31);
    QTest::newRow("groupBox_2") << QStringLiteral("groupBox_2") << QRect(20, 0, 271, 51);
    QTest::newRow("horizontalLayoutWidget_2") << QStringLiteral("horizontalLayoutWidget_2") << QRect(0, 20, 271, 24);
    QTest::newRow("groupBox") << QStringLiteral("groupBox") << QRect(10, 390, 291, 61);
    QTest::newRow("avrel_host_lab") << QStringLiteral("avrel_host_lab") << QRect(10, 30, 91, 21);
    QTest::newRow("atcs_connect_lab") << QStringLiteral("atcs_connect_lab") << QRect(110, 30, 31, 21);
    QTest::newRow("atcs_mode_lab") << QStringLiteral("atcs_mode_lab") << QRect(153, 30, 41, 21);
    QTest::newRow("avrel_tcs_lab") << QStringLiteral("avrel_tcs_lab") << QRect(200, 30, 81, 21);
}

void Test_main_form::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    // The lookup is by QWidget because the rows mix labels, group boxes and the plain holder
    // widgets of layouts, and geometry() is common to all of them.
    auto *widget = main_window->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->geometry(), rect);
}

void Test_main_form::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<bool>("checkable");

    // Same scheme as in widgets_data: the tag is the action's object name, and the streamed values
    // follow the order of the columns above.
    auto row = [](const char *name, const char *text, const char *tooltip, bool checkable) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(text) << QString::fromLatin1(tooltip)
                            << checkable;
    };
    // An action without a tooltip of its own shows its text.
    row("actionQuit", "Quit", "Quit", false);
    row("actionClear_list", "Clear list", "Clear objects list", false);
    row("actionRead_and_Add_list", "Read and Add list", "Select .lst file, Read it and Add objects to list", false);
    row("actionAvrel_List", "Show/Hide Avrel_List", "Set Avrel_List visible or hidden", false);
    row("actionAvrel_Sky", "Show/Hide Avrel_Sky", "Set Avrel_Sky visible or hidden", false);
    row("actionSave_list", "Save list", "Save objects list to .lst file", false);
    // Rich text tooltips are compared as their full HTML source, so a change of markup alone fails
    // the row even when the tip would look the same to the user.
    row("actionInsert_Object", "Insert Object",
        "<html><head/><body><p>Insert new object before current row</p></body></html>", false);
    row("actionAdd_Object", "Add Object", "<html><head/><body><p>Append new object to the list end</p></body></html>",
        false);
    row("actionRemove_Object", "Remove line",
        "<html><head/><body><p>Remove current object or commen from list</p></body></html>", false);
    row("actionInsert_Comment", "Insert Comment",
        "<html><head/><body><p>Use obj.name as comment string</p></body></html>", false);
    // Only the three checkable actions act as switches, and actions() requires each of them to
    // start unchecked. The Show/Hide entries are plain commands, so they carry no check mark to
    // keep in step with their windows.
    row("actionNatLang", "in Russian", "Switch to current system Language", true);
    row("actionAbout", "About", "About", false);
    row("actionHelp", "Help", "Help", false);
    row("actionAbout_Qt", "About Qt", "About Qt", false);
    row("actionViewAvrel", "View as KRV (or ZedEdi)", "View like KRV (or Sky)", true);
    row("actionAZGrid", "A/Z Grid (or HA/Decl)", "A/Z Grid (or HA/Decl)", true);
    row("actionTcs_Log", "Show/Hide TCS log", "Set the TCS log visible or hidden", false);
    row("actionNight_Plan", "Show/Hide Night plan", "Set the night plan visible or hidden", false);
}

void Test_main_form::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, tooltip);
    QFETCH(bool, checkable);
    auto *action = main_window->findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    // The window must be the direct parent of each action, not a menu. It owns them, so they are
    // deleted together with it in cleanup.
    QCOMPARE(action->parent(), main_window.get());
    QCOMPARE(action->text(), text);
    QCOMPARE(action->toolTip(), tooltip);
    QCOMPARE(action->isCheckable(), checkable);
    QVERIFY(!action->isChecked());
    // No action may bring a shortcut or an icon from the form. Adding either one is a change this
    // test is meant to catch, so the check has to be adapted together with the form.
    QVERIFY(action->shortcut().isEmpty());
    QVERIFY(action->icon().isNull());
    // QAction derives its icon text from the text when none is set, dropping mnemonics and
    // trailing dots. This text has neither, so both have to be equal.
    if (name == QLatin1String("actionViewAvrel"))
        QCOMPARE(action->iconText(), text);
}

void Test_main_form::menus()
{
    const QList<QAction *> bar = main_window->menuBar()->actions();
    QStringList titles;
    // Joining the object name and the caption as "menuFile=File" checks both, and their order, in
    // one comparison. An action placed directly on the bar has a null menu(), so the loop relies
    // on every entry of the bar being a menu.
    for (QAction *entry : bar)
        titles << entry->menu()->objectName() + QLatin1Char('=') + entry->text();
    QCOMPARE(titles,
             (QStringList{QStringLiteral("menuFile=File"), QStringLiteral("menuWindows=Windows"),
                          QStringLiteral("menuObjList=ObjList"), QStringLiteral("menuHelp=Help")}));

    // Lists a menu's entries by object name and puts "-" for a separator. The separators thus take
    // part in the order: moving one changes the list just as moving an action does.
    auto entries = [](QMenu *menu) {
        QStringList names;
        for (QAction *action : menu->actions())
            names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        return names;
    };
    // The comparison of titles above returns from the test on a mismatch, so from here on the bar
    // is known to have four menus and at(0) to at(3) are in range.
    QCOMPARE(entries(bar.at(0)->menu()),
             latin({"actionRead_and_Add_list", "actionClear_list", "-", "actionSave_list", "-", "actionQuit"}));
    QCOMPARE(entries(bar.at(1)->menu()),
             latin({"actionAvrel_List", "actionAvrel_Sky", "actionViewAvrel", "actionAZGrid", "actionTcs_Log",
                    "actionNight_Plan"}));
    QCOMPARE(entries(bar.at(2)->menu()),
             latin({"actionAdd_Object", "actionInsert_Object", "actionInsert_Comment", "-", "actionRemove_Object"}));
    QCOMPARE(entries(bar.at(3)->menu()), latin({"actionNatLang", "actionHelp", "actionAbout", "actionAbout_Qt"}));
}

void Test_main_form::form_layout_rows()
{
    auto *layout = child<QFormLayout>("formLayout_10");
    QVERIFY(layout);
    // The row count is checked before any cell is read, because itemAt returns null for a row that
    // does not exist and the helper below dereferences its result.
    QCOMPARE(layout->rowCount(), 7);
    QCOMPARE(layout->verticalSpacing(), 8);
    QCOMPARE(layout->contentsMargins(), QMargins(0, 5, 5, 0));
    QCOMPARE(layout->fieldGrowthPolicy(), QFormLayout::ExpandingFieldsGrow);
    // A cell of the form layout holds either a widget or a nested layout, and the item's widget()
    // is null in the second case. For the field of row 3 this gives "horizontalLayout_5", the name
    // of a layout and not of a widget.
    auto at = [layout](int row, QFormLayout::ItemRole role) {
        QLayoutItem *item = layout->itemAt(row, role);
        return item->widget() ? item->widget()->objectName() : item->layout()->objectName();
    };
    const QStringList labels = latin({"avrel_obj_lab", "avrel_ra_lab", "avrel_decl_lab", "avrel_epoch_lab",
                                      "avrel_get_btn", "avrel_stop_btn", "horizontalLayout_3"});
    const QStringList fields = latin({"avrel_obj_edt", "avrel_ra_edt", "avrel_decl_edt", "horizontalLayout_5",
                                      "avrel_send_btn", "avrel_slew_btn", "horizontalLayout_16"});
    // Row by row, the label and field lists are read side by side. Row 4, for example, must have
    // avrel_get_btn on the left and avrel_send_btn on the right.
    for (int row = 0; row < 7; ++row) {
        QCOMPARE(at(row, QFormLayout::LabelRole), labels.at(row));
        QCOMPARE(at(row, QFormLayout::FieldRole), fields.at(row));
    }
}

void Test_main_form::show_pass_button_has_icon_only()
{
    auto *button = child<QPushButton>("avrel_show_pass_btn");
    QVERIFY(button->text().isEmpty());
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->iconSize(), QSize(20, 14));
    // One sampled pixel shows that the icon was really drawn in its expected gray. A non-null icon
    // alone would not prove that its image has any content.
    QCOMPARE(button->icon().pixmap(20, 14).toImage().pixelColor(3, 6), QColor(QStringLiteral("#a6a6a6")));
    // The password has to be masked from the start, and the field has to be empty, so that a new
    // window neither shows nor fills in a password.
    QCOMPARE(child<QLineEdit>("avrel_passwd_edt")->echoMode(), QLineEdit::Password);
    QVERIFY(child<QLineEdit>("avrel_passwd_edt")->text().isEmpty());
}

void Test_main_form::command_buttons_start_gray()
{
    // The gray style has to go together with the disabled state, so both are checked.
    // avrel_set_offset_btn starts disabled too, according to widgets_data, but this test demands
    // no style of it.
    for (const char *name : {"avrel_send_btn", "avrel_stop_btn", "avrel_slew_btn"}) {
        auto *button = child<QPushButton>(name);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->styleSheet(), QStringLiteral("color: gray;"));
    }
}

void Test_main_form::set_object_fills_the_form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("epoch");
    QTest::newRow("all four") << QStringLiteral("Vega") << QStringLiteral("2000.0");
    // Empty values have to be written like any other. This row catches a set_object that skips
    // empty arguments and so leaves the old name or the form's default epoch of 2000.0 in place.
    QTest::newRow("empty name and epoch") << QString() << QString();
}

void Test_main_form::set_object_fills_the_form()
{
    QFETCH(QString, name);
    QFETCH(QString, epoch);
    // Hiding the window first gives the isVisible check at the end its meaning: set_object itself
    // must have brought the window up.
    main_window->hide();
    // The old text makes sure that the name is really replaced. In the row with the empty name, an
    // untouched field would otherwise be empty already and the test would pass without proving
    // anything.
    child<QLineEdit>("avrel_obj_edt")->setText(QStringLiteral("previous"));
    // The call goes through the Avrel_object base, the way a sender sees the window that knows it
    // only as a receiver of objects. The form fields must be filled through that interface as
    // well.
    Avrel_object *receiver = main_window.get();
    receiver->set_object(name, QStringLiteral("18:36:56.3"), QStringLiteral("+38:47:01"), epoch);
    QCOMPARE(child<QLineEdit>("avrel_obj_edt")->text(), name);
    QCOMPARE(child<QLineEdit>("avrel_ra_edt")->text(), QStringLiteral("18:36:56.3"));
    QCOMPARE(child<QLineEdit>("avrel_decl_edt")->text(), QStringLiteral("+38:47:01"));
    QCOMPARE(child<QLineEdit>("avrel_epoch_edt")->text(), epoch);
    QVERIFY(main_window->isVisible());
    // The record fields of the window itself stay untouched.
    QCOMPARE(receiver->ra_text, QString());
}

void Test_main_form::existing_object_name_is_kept()
{
    QMainWindow named;
    // The name is set before setupUi runs, since the case tested is a window that already has one.
    // A window without a name gets "Avrel_Obj_List", as window() checks.
    named.setObjectName(QStringLiteral("already_named"));
    Ui_Avrel_Obj_List form;
    // The form creates its widgets as descendants of the window passed in, so named deletes them
    // when it goes out of scope and the form object needs no cleanup.
    form.setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("already_named"));
    QCOMPARE(named.size(), QSize(306, 500));
    QVERIFY(named.findChild<QPushButton *>(QStringLiteral("avrel_get_btn")));
}

// The rows pass plain literals, which QtTest turns into QString as UTF-8. That is what lets the
// Russian captions work here, while the Latin-1 helpers of the other tables could not carry them.
void Test_main_form::cut_labels_show_their_text_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("own_tip");
    QTest::addColumn<bool>("tip_expected");
    // An empty text keeps what the window shows after construction.
    QTest::newRow("host label, the simulator's address") << "avrel_host_lab"
                                                         << ""
                                                         << "" << true;
    QTest::newRow("mode label, Simulation") << "avrel_tcs_lab"
                                            << "Simulation"
                                            << "" << true;
    // The counterpart of the other rows: the label is 31 pixels wide in geometry_data, "Off" fits
    // into it, and so no tooltip may appear.
    QTest::newRow("connection label, Off fits") << "atcs_connect_lab"
                                                << "Off"
                                                << "" << false;
    QTest::newRow("Russian caption that does not fit") << "avrel_offset_lab"
                                                       << "Смещен:"
                                                       << "" << true;
    QTest::newRow("Russian user caption") << "avrel_user_lab"
                                          << "Наблюдатель: "
                                          << "" << true;
    // Here the text is cut as in the mode label's row above, but the label already has a tooltip.
    // That one must win over the full text.
    QTest::newRow("a label's own tooltip is kept") << "avrel_tcs_lab"
                                                   << "Simulation"
                                                   << "own" << true;
}

// The form keeps its geometry; a label too narrow for its text shows the
// whole text as its tooltip when asked, one that fits shows none.
void Test_main_form::cut_labels_show_their_text()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, own_tip);
    QFETCH(bool, tip_expected);
    // The window has to be on screen before anything is measured, because the layouts give their
    // labels the final widths only when it is shown.
    main_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_window.get()));
    auto *label = child<QLabel>(name.toLatin1().constData());
    QVERIFY(label);
    if (!text.isEmpty())
        label->setText(text);
    // Set in every row, also with an empty string, so that the label starts with exactly the
    // tooltip the row describes.
    label->setToolTip(own_tip);
    // Taken after the text is set and before the tooltip is requested, so the later comparison
    // covers the handling of the tooltip event: it must not widen or move the label.
    const QRect before = label->geometry();
    const QString whole = label->text();
    QVERIFY(!whole.isEmpty());
    // Used only in the failure message, where the needed and the available width show whether the
    // label was in fact too narrow with the fonts of the machine.
    const int need = label->fontMetrics().horizontalAdvance(whole);

    // Qt hides a tooltip after a short delay, not at once. Waiting until it is gone keeps the tip
    // of an earlier row from being taken for the one this row asks for.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const QPoint at = label->rect().center();
    // Sending the help event directly replaces hovering and waiting for the mouse to rest.
    // sendEvent delivers it before it returns, so the event may live on the stack.
    QHelpEvent help(QEvent::ToolTip, at, label->mapToGlobal(at));
    QCoreApplication::sendEvent(label, &help);
    QCOMPARE(label->geometry(), before);
    if (tip_expected) {
        QTRY_VERIFY(QToolTip::isVisible());
        const QString expected = own_tip.isEmpty() ? whole : own_tip;
        QVERIFY2(QToolTip::text() == expected,
                 qPrintable(QStringLiteral("tooltip <%1>, expected <%2>, text %3 px in %4 px")
                                .arg(QToolTip::text(), expected)
                                .arg(need)
                                .arg(label->contentsRect().width())));
    } else {
        // The absence of a tooltip cannot be polled for. The event loop runs for 50 ms instead,
        // which gives an unwanted tip time to appear before the check.
        QTest::qWait(50);
        QVERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
    }
    QToolTip::hideText();
}

void Test_main_form::log_window_keeps_the_last_lines()
{
    child<QAction>("actionTcs_Log")->trigger();
    Avrel_tcs_log *log = nullptr;
    // The log is a window of its own, so it is looked for among the application's top-level
    // widgets by type. Only a visible one counts, which also proves that the action has shown it.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Avrel_tcs_log *>(widget); found && found->isVisible())
            log = found;
    }
    QVERIFY(log);
    QCOMPARE(log->windowTitle(), QStringLiteral("Avrel TCS log"));
    QVERIFY(log->isReadOnly());
    // It never keeps the program running on its own.
    QVERIFY(!log->testAttribute(Qt::WA_QuitOnClose));
    const int extra = 50;
    for (int i = 0; i < log_window_lines + extra; ++i)
        log->append_line(QStringLiteral("line %1").arg(i));
    QCOMPARE(log->document()->blockCount(), log_window_lines);
    QCOMPARE(log->document()->firstBlock().text(), QStringLiteral("line %1").arg(extra));
    QCOMPARE(log->document()->lastBlock().text(), QStringLiteral("line %1").arg(log_window_lines + extra - 1));
    // The same action toggles the window, so a second trigger has to hide it.
    child<QAction>("actionTcs_Log")->trigger();
    QVERIFY(!log->isVisible());
}

// A window manager may cut a box's title, so its text names the host too.
void Test_main_form::tcs_box_names_the_host()
{
    const QString host = QStringLiteral("tcs.example.org:8642");
    // A message that does not mention the host gets it as a prefix, in the form "TCS web host",
    // the host and port, a colon and then the message.
    QCOMPARE(Avrel_tcs_box::naming_host(host, QStringLiteral("Connection refused")),
             QStringLiteral("TCS web host tcs.example.org:8642: Connection refused"));
    const QString with_url = QStringLiteral(
        "Error transferring http://tcs.example.org:8642/tcs/atcs_get.cgi - server replied: Not Found");
    // This message already contains the host within its URL, so it must come back unchanged. A
    // prefix would name the host twice.
    QCOMPARE(Avrel_tcs_box::naming_host(host, with_url), with_url);

    // Markup from a hostile TCS is shown as the characters it is.
    QString shown;
    // Starts as AutoText, the default of a message box, so the final comparison passes only if the
    // box was explicitly set to plain text. With AutoText, Qt would render the heading tag as
    // markup.
    Qt::TextFormat format = Qt::AutoText;
    // The timer has to be armed before show() is called, because that call does not return until
    // the box is closed. It fires inside the box's own event loop, and the locals captured by
    // reference are still alive then.
    QTimer::singleShot(50, [&shown, &format] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                shown = box->text();
                format = box->textFormat();
                // Text and format are copied out before this, since accepting the box ends the
                // waiting call and the box may no longer exist afterwards.
                box->accept();
            }
        }
    });
    QVERIFY(Avrel_tcs_box::show(nullptr, host, QStringLiteral("HTTP error"), QStringLiteral("<h1>Moved</h1>"),
                                Avrel_tcs_box::Kind::link));
    QCOMPARE(shown, QStringLiteral("TCS web host tcs.example.org:8642: <h1>Moved</h1>"));
    QCOMPARE(format, Qt::PlainText);
}

// Provides main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(Test_main_form)
#include "test_main_form.moc"
