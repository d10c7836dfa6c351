// SPDX-License-Identifier: GPL-3.0-or-later
// The language switch of the main window, run once per system locale
// (ru_RU, en_US, de_DE: ctest sets LC_ALL and LANG). The test program lies
// in a folder of its own with the translation, the manuals and the icons
// beside it, as the installed program has them.

#include "app/avrel_obj_list.h"
#include "avrel_tcs_sim.h"
#include "common/named_child.h"
#include "common/stdout_capture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

// Switches the interface between English and Russian through actionNatLang and compares the
// printed lines and the texts of the main, list, sky, About and Help windows with those expected
// for the system locale. init builds a new set of windows before each slot and cleanup deletes it,
// so only the simulator, the locale and the folder last for the whole run. trigger_natlang flips
// the language and hands back what was printed meanwhile; check_english serves both the start and
// the return to English. The expected lines differ by locale because the files tried first depend
// on it.
class Test_language_switch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void start_up_lines();
    void starts_in_english();
    void switch_to_national();
    void fixed_texts_stay();
    void qt_texts_follow_system_locale();
    void switch_back_to_english();
    void switch_again();
    void help_action_shows_manual_at_begin();
    void about_action_shows_about();
    void about_qt_action();
    void pictures();

private:
    // Looks under the main window only. The list, sky, About and Help windows have no parent, so
    // they and their children are reached through window_named.
    template <typename T>
    T *child(const char *name) const
    {
        return named_child<T>(main_window.get(), name);
    }
    // Finds the first window of that name among those recorded by init. If there is none it warns
    // and returns null, which a qobject_cast around the call passes on as null.
    QWidget *window_named(const char *name) const
    {
        for (QWidget *window : windows) {
            if (window->objectName() == QLatin1String(name))
                return window;
        }
        qWarning("no window named %s", name);
        return nullptr;
    }
    QStringList trigger_natlang();
    void check_english();
    QString russian_manual() const { return app_dir + QStringLiteral("/avrel_obj_list_ru_RU.html"); }

    Avrel_tcs_sim sim;
    std::unique_ptr<Avrel_Obj_List> main_window;
    // Plain pointers to the top-level widgets that came with the current main window, itself and
    // its menus included. They are valid only between init and cleanup.
    QList<QWidget *> windows;
    QStringList construction_lines;
    QString locale;
    QString app_dir;
};

void Test_language_switch::initTestCase()
{
    // The program's name decides its file names; the test stands in for it.
    QCoreApplication::setApplicationName(QStringLiteral("avrel_obj_list"));
    app_dir = QCoreApplication::applicationDirPath();
    locale = QLocale::system().name();
    // AVREL_TEST_LOCALE names the locale this run is meant for. A mismatch fails initTestCase, and
    // Qt Test then runs none of the slots, whose expected texts depend on the locale.
    QCOMPARE(locale, QString::fromLatin1(qgetenv("AVREL_TEST_LOCALE")));
    QVERIFY(QFile::exists(app_dir + QStringLiteral("/avrel_obj_list_ru_RU.qm")));

    QVERIFY(sim.start(0));
    // Set before init builds the first window, so that each window finds the simulator's host in
    // its environment.
    qputenv("AVREL_TCS_HOST", sim.host().toUtf8());
}

void Test_language_switch::cleanupTestCase()
{
    sim.stop();
}

// Every slot starts from a window just made, in English, so that each one
// can run alone.
void Test_language_switch::init()
{
    // Taken before construction, so that the comparison below keeps only the widgets the new main
    // window brought with it.
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    {
        Stdout_capture capture;
        main_window = std::make_unique<Avrel_Obj_List>();
        construction_lines = capture.lines();
    }
    windows.clear();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!before.contains(window))
            windows << window;
    }
    main_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_window.get()));
}

void Test_language_switch::cleanup()
{
    // The list, sky, About and Help windows outlive the main window by
    // design; a sky window left over would still ask for its horizon. The
    // main window's menus are top-level widgets too, but its children.
    QList<QWidget *> own_windows;
    // Picked out before the main window is reset, because the reset deletes its children and their
    // pointers in the list could no longer be read. The main window belongs to the unique_ptr and
    // a widget with a parent belongs to that parent; deleting either here as well would free it
    // twice.
    for (QWidget *window : windows) {
        if (window != main_window.get() && !window->parent())
            own_windows << window;
    }
    main_window.reset();
    qDeleteAll(own_windows);
    windows.clear();
}

void Test_language_switch::start_up_lines()
{
    QVERIFY(!construction_lines.isEmpty());
    // Qt's own file is named by language alone: under de_DE the line ends in "/qtbase_de Ok!".
    QCOMPARE(construction_lines.first(),
             QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") + locale.left(2)
                 + QStringLiteral(" Ok!"));
    // The English manual lies beside the program, so Help found it.
    for (const QString &line : construction_lines)
        QVERIFY2(!line.startsWith(QStringLiteral("Can't")), qPrintable(line));
    // So did the window icon and the About page's icon.
    QVERIFY(!QApplication::windowIcon().isNull());
    // The icon holds exactly one picture, 64 by 64 pixels.
    QCOMPARE(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(64, 64)});
    auto *about = qobject_cast<QTextEdit *>(window_named("Avrel_about"));
    // The page's document is asked for the image by its file URL; an invalid variant means that it
    // has none.
    const QVariant icon = about->document()->resource(
        QTextDocument::ImageResource, QUrl::fromLocalFile(app_dir + QStringLiteral("/avrel_obj_list_icon.png")));
    QVERIFY(icon.isValid());
}

// Leaves out the level label, whose text is "User=? Level = ? " before the first switch and
// "User=guest Level=0 " after it, so the callers check it themselves. A failed QCOMPARE returns
// from this function only: the calling slot goes on, though the test counts as failed.
void Test_language_switch::check_english()
{
    QCOMPARE(main_window->windowTitle(), QStringLiteral("Avrel_Obj_List"));
    QCOMPARE(child<QMenu>("menuFile")->title(), QStringLiteral("File"));
    QCOMPARE(child<QMenu>("menuObjList")->title(), QStringLiteral("ObjList"));
    QCOMPARE(child<QAction>("actionNatLang")->text(), QStringLiteral("in Russian"));
    QCOMPARE(child<QAction>("actionInsert_Object")->toolTip(),
             QStringLiteral("<html><head/><body><p>Insert new object before current row</p></body></html>"));
    QCOMPARE(child<QGroupBox>("groupBox_3")->title(), QStringLiteral("Avrel Object:"));
    QCOMPARE(child<QPushButton>("avrel_get_btn")->text(), QStringLiteral("Get from Avrel"));
    QCOMPARE(child<QLabel>("avrel_passwd_lab")->text(), QStringLiteral("Password:"));
    QCOMPARE(window_named("Avrel_list")->windowTitle(), QStringLiteral("Avrel List"));
    // Compared as written, with the leading blanks and the spelling "LIst": the source text is
    // also the key by which the translation is found.
    QCOMPARE(window_named("Avrel_list")->findChild<QGroupBox *>(QStringLiteral("avrel_btn_box"))->title(),
             QStringLiteral("         LIst of observational objects."));
    QCOMPARE(window_named("Avrel_sky")->windowTitle(), QStringLiteral("Avrel Sky"));
    auto *about = qobject_cast<QTextEdit *>(window_named("Avrel_about"));
    QCOMPARE(about->windowTitle(), QStringLiteral("About Avrel_Obj_List"));
    QVERIFY(about->document()->toPlainText().contains(QStringLiteral("Author: ")));
    auto *help = qobject_cast<QTextBrowser *>(window_named("Avrel_help"));
    QCOMPARE(help->windowTitle(), QStringLiteral("Avrel_Obj_List manual"));
    QVERIFY(help->document()->toPlainText().contains(QStringLiteral("observer's manual")));
}

void Test_language_switch::starts_in_english()
{
    QVERIFY(!child<QAction>("actionNatLang")->isChecked());
    check_english();
    QCOMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=? Level = ? "));
}

// Each call flips the language: in a new window the first call goes to Russian, the second back to
// English, the third to Russian again. The lines are read while the capture still exists, after
// trigger() has returned.
QStringList Test_language_switch::trigger_natlang()
{
    Stdout_capture capture;
    child<QAction>("actionNatLang")->trigger();
    return capture.lines();
}

void Test_language_switch::switch_to_national()
{
    const QStringList lines = trigger_natlang();
    QVERIFY(child<QAction>("actionNatLang")->isChecked());
    const QString russian_qm = app_dir + QStringLiteral("/avrel_obj_list_ru_RU.qm Ok!");
    QStringList expected;
    // The locale's own file comes first. For ru_RU that is the Russian one, so a single line is
    // printed; en_US gets a notice and then the Russian file. For de_DE the attempt at
    // avrel_obj_list_de_DE.qm fails, the Russian file follows, and the manual goes through a
    // fallback of its own, which makes four lines.
    if (locale == QLatin1String("ru_RU")) {
        expected << russian_qm;
    } else if (locale == QLatin1String("en_US")) {
        expected << QStringLiteral("System locale is en_US... But anyway trying Russian ...") << russian_qm;
    } else {
        expected << app_dir + QStringLiteral("/avrel_obj_list_") + locale + QStringLiteral(".qm Fail...")
                 << QStringLiteral("Trying Russian... ") << russian_qm
                 << QStringLiteral("No Help-file for System locale ") + locale
                + QStringLiteral("... Trying Russian one...");
    }
    QCOMPARE(lines, expected);

    QCOMPARE(main_window->windowTitle(), QStringLiteral("Avrel_Obj_List"));
    QCOMPARE(child<QMenu>("menuFile")->title(), QStringLiteral("Файл"));
    QCOMPARE(child<QMenu>("menuObjList")->title(), QStringLiteral("Изменить"));
    QCOMPARE(child<QAction>("actionNatLang")->text(), QStringLiteral("на Русском"));
    // The Russian tooltip is plain text although the English one is HTML; the translation holds it
    // that way.
    QCOMPARE(child<QAction>("actionInsert_Object")->toolTip(),
             QStringLiteral("Вставить новый объект перед текущей строкой"));
    QCOMPARE(child<QGroupBox>("groupBox_3")->title(), QStringLiteral("Объект Avrel:"));
    QCOMPARE(child<QPushButton>("avrel_get_btn")->text(), QStringLiteral("Взять из Avrel"));
    QCOMPARE(child<QLabel>("avrel_passwd_lab")->text(), QStringLiteral("Пароль:"));
    QCOMPARE(window_named("Avrel_list")->windowTitle(), QStringLiteral("Список Avrel"));
    QCOMPARE(window_named("Avrel_list")->findChild<QGroupBox *>(QStringLiteral("avrel_btn_box"))->title(),
             QStringLiteral("         Список объектов для наблюдений."));
    QCOMPARE(window_named("Avrel_sky")->windowTitle(), QStringLiteral("Небо Avrel"));
    auto *about = qobject_cast<QTextEdit *>(window_named("Avrel_about"));
    QCOMPARE(about->windowTitle(), QStringLiteral("О Avrel_Obj_List"));
    QVERIFY(about->document()->toPlainText().contains(QStringLiteral("Автор: ")));
    auto *help = qobject_cast<QTextBrowser *>(window_named("Avrel_help"));
    QCOMPARE(help->windowTitle(), QStringLiteral("Описание Avrel_Obj_List"));
    // Every locale of this test ends on the Russian manual.
    QVERIFY(help->document()->toPlainText().contains(QStringLiteral("руководство наблюдателя")));

    // The level label is rewritten, and keeps its English wording.
    QCOMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=guest Level=0 "));
}

void Test_language_switch::fixed_texts_stay()
{
    trigger_natlang();
    // Without this check the slot would also pass if the switch had done nothing, since the texts
    // below are the same in English.
    QVERIFY(child<QAction>("actionNatLang")->isChecked());
    // Being in the translation is not enough to change a label: it has "по HA:" for "HA:", yet
    // this label stays as it is. "Mode:" and "Off" have no translation at all.
    QCOMPARE(child<QLabel>("avrel_offha_lab")->text(), QStringLiteral("HA:"));
    QCOMPARE(child<QLabel>("avrel_offdec_lab")->text(), QStringLiteral("Decl:"));
    QCOMPARE(child<QLabel>("atcs_mode_lab")->text(), QStringLiteral("Mode:"));
    QCOMPARE(child<QLabel>("atcs_connect_lab")->text(), QStringLiteral("Off"));
    QCOMPARE(child<QLabel>("avrel_state_lab")->text(), QStringLiteral("Unknown"));
    QCOMPARE(child<QLineEdit>("avrel_ra_edt")->text(), QStringLiteral("00:00:00.00"));
    QCOMPARE(child<QAction>("actionViewAvrel")->toolTip(), QStringLiteral("View like KRV (or Sky)"));
    QCOMPARE(child<QAction>("actionAZGrid")->toolTip(), QStringLiteral("A/Z Grid (or HA/Decl)"));
    QCOMPARE(child<QPushButton>("avrel_show_pass_btn")->text(), QString());
}

// The language is not switched here, so what counts is the translator that was installed while the
// window was built. Under en_US the expected text equals the source text.
void Test_language_switch::qt_texts_follow_system_locale()
{
    // Qt's own translation, installed at start for the system language.
    const QString about_qt = QCoreApplication::translate("QMessageBox", "About Qt");
    if (locale == QLatin1String("ru_RU"))
        QCOMPARE(about_qt, QStringLiteral("О Qt"));
    else if (locale == QLatin1String("de_DE"))
        QCOMPARE(about_qt, QStringLiteral("Über Qt"));
    else
        QCOMPARE(about_qt, QStringLiteral("About Qt"));
}

void Test_language_switch::switch_back_to_english()
{
    trigger_natlang();
    QVERIFY(child<QAction>("actionNatLang")->isChecked());
    const QStringList lines = trigger_natlang();
    QVERIFY(!child<QAction>("actionNatLang")->isChecked());
    // Going back prints nothing: no translation file is reported and the English manual is found.
    QCOMPARE(lines, QStringList());
    check_english();
    QCOMPARE(child<QLabel>("avrel_level_lab")->text(), QStringLiteral("User=guest Level=0 "));
}

void Test_language_switch::switch_again()
{
    // After a fallback the Russian file is loaded directly.
    trigger_natlang();
    trigger_natlang();
    QVERIFY(!child<QAction>("actionNatLang")->isChecked());
    // Under de_DE this prints two lines where the first switch printed four: the attempt at the
    // German file and "Trying Russian... " are gone, while the notice about the manual comes
    // again. For en_US and ru_RU the lines are the same as the first time.
    const QStringList lines = trigger_natlang();
    const QString russian_qm = app_dir + QStringLiteral("/avrel_obj_list_ru_RU.qm Ok!");
    QStringList expected;
    if (locale == QLatin1String("en_US"))
        expected << QStringLiteral("System locale is en_US... But anyway trying Russian ...");
    expected << russian_qm;
    if (locale == QLatin1String("de_DE"))
        expected << QStringLiteral("No Help-file for System locale de_DE... Trying Russian one...");
    QCOMPARE(lines, expected);
    QCOMPARE(child<QMenu>("menuFile")->title(), QStringLiteral("Файл"));
}

void Test_language_switch::help_action_shows_manual_at_begin()
{
    auto *help = qobject_cast<QTextBrowser *>(window_named("Avrel_help"));
    help->show();
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QScrollBar *bar = help->verticalScrollBar();
    // The range is known only once the text is laid out, hence the wait. It must be above zero, or
    // the bar could not be moved away from the top and the last check would prove nothing.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    help->hide();
    child<QAction>("actionHelp")->trigger();
    QVERIFY(help->isVisible());
    // "begin" is the manual's first heading.
    QTRY_VERIFY2(bar->value() < 50, qPrintable(QString::number(bar->value())));
}

void Test_language_switch::about_action_shows_about()
{
    QWidget *about = window_named("Avrel_about");
    QVERIFY(about->isHidden());
    QCOMPARE(about->windowModality(), Qt::ApplicationModal);
    QVERIFY(about->windowFlags() & Qt::Dialog);
    child<QAction>("actionAbout")->trigger();
    // The trigger has returned and the window is still open, so the action shows it without
    // waiting for it to be closed, modal as it is.
    QVERIFY(about->isVisible());
    about->hide();
}

void Test_language_switch::about_qt_action()
{
    QString title;
    QString text;
    // A marker that is never dereferenced. It becomes null only if the timer's function finds a
    // message box without a parent, so the check below also proves that the box appeared.
    QWidget *parent = reinterpret_cast<QWidget *>(1);
    // Queued before the trigger because the box runs an event loop of its own, and trigger() does
    // not return until it is closed. The timer fires inside that loop, while the locals captured
    // by reference are still alive.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
        box->close();
    });
    child<QAction>("actionAbout_Qt")->trigger();
    QVERIFY(parent == nullptr);
    QVERIFY2(text.contains(QStringLiteral("Qt")), qPrintable(text));
    QCOMPARE(title, QCoreApplication::translate("QMessageBox", "About Qt"));
}

void Test_language_switch::pictures()
{
    // Russian main, About and Help windows, for looking at (and the docs).
    const QString shots = QStringLiteral(AVREL_BINARY_DIR "/tests/i18n/pictures_") + locale;
    QVERIFY(QDir().mkpath(shots));
    trigger_natlang();
    QVERIFY(child<QAction>("actionNatLang")->isChecked());
    QVERIFY(main_window->grab().save(shots + QStringLiteral("/main_russian.png")));
    auto *about = window_named("Avrel_about");
    // Qt applies a change of modality only when a window is shown again, so it is changed while
    // the window is hidden, here and after the picture.
    about->setWindowModality(Qt::NonModal);
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QVERIFY(about->grab().save(shots + QStringLiteral("/about.png")));
    about->hide();
    about->setWindowModality(Qt::ApplicationModal);
    auto *help = window_named("Avrel_help");
    help->show();
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QVERIFY(help->grab().save(shots + QStringLiteral("/help.png")));
    help->hide();
}

QTEST_MAIN(Test_language_switch)
#include "test_language_switch.moc"
