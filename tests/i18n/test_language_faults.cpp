// SPDX-License-Identifier: GPL-3.0-or-later
// The language switch and the manuals when their files are bad: Qt's
// translations folder does not exist (qt.conf beside this test points it
// elsewhere), the program's translation is not a translation, the English
// manual is missing and the Russian one is not UTF-8. Nothing may crash and
// the interface must stay usable in English.

#include "app/avrel_obj_list.h"
#include "avrel_tcs_sim.h"
#include "common/stdout_capture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

// Feeds the main window bad language files and compares the lines it prints, its texts and the
// help window's document with what is expected. initTestCase spoils the files, starts the
// simulator and builds the one window that the slots share. Qt Test runs the slots in the order
// they are declared, and each leaves its state to the next: the switch goes on, off and on again,
// and the help text loaded by the first switch is still looked for in the last slot.
class Test_language_faults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void start_up_reports_missing_files();
    void broken_translation_stays_english();
    void switch_back_reports_missing_manual();
    void russian_locale_without_russian_manual();

private:
    QTextBrowser *help_window() const;

    Avrel_tcs_sim sim;
    std::unique_ptr<Avrel_Obj_List> main_window;
    // Not owned: the windows named Avrel_help that existed right after construction. help_window()
    // takes the last one.
    QList<QWidget *> windows;
    QStringList construction_lines;
    QString app_dir;
};

void Test_language_faults::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("avrel_obj_list"));
    app_dir = QCoreApplication::applicationDirPath();
    QCOMPARE(QLocale::system().name(), QStringLiteral("ru_RU"));
    QCOMPARE(QLibraryInfo::location(QLibraryInfo::TranslationsPath), QStringLiteral("/nonexistent/avrel/translations"));

    // The result is ignored because a file already absent is just what the test needs.
    QFile::remove(app_dir + QStringLiteral("/avrel_obj_list_en_US.html"));
    // These are 700 readable bytes, so loading fails on the contents and not on a missing file.
    QFile broken(app_dir + QStringLiteral("/avrel_obj_list_ru_RU.qm"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("this is not a compiled translation\n").repeated(20));
    broken.close();
    QFile latin1(app_dir + QStringLiteral("/avrel_obj_list_ru_RU.html"));
    QVERIFY(latin1.open(QIODevice::WriteOnly));
    // 0xE7 and 0xE9 are Latin-1 letters; in UTF-8 each would open a three-byte sequence, which the
    // "a" and "<" after them break. The literal is cut after \xe7 because a hex escape takes in
    // all the hex digits that follow, and "ais" begins with one.
    latin1.write(QByteArray("<html><body><a name=\"begin\"></a><p>Manuel en fran\xe7"
                            "ais, caf\xe9</p></body></html>"));
    latin1.close();

    QVERIFY(sim.start(0));
    qputenv("AVREL_TCS_HOST", sim.host().toUtf8());
    {
        Stdout_capture capture;
        main_window = std::make_unique<Avrel_Obj_List>();
        construction_lines = capture.lines();
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("Avrel_help"))
            windows << window;
    }
    main_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_window.get()));
}

void Test_language_faults::cleanupTestCase()
{
    // The window goes first, while the simulator it was pointed at still runs.
    main_window.reset();
    sim.stop();
}

QTextBrowser *Test_language_faults::help_window() const
{
    return windows.isEmpty() ? nullptr : qobject_cast<QTextBrowser *>(windows.last());
}

void Test_language_faults::start_up_reports_missing_files()
{
    // Only the first two lines are fixed; further ones may follow. The language part of the first
    // is "ru", the front of ru_RU.
    QVERIFY(construction_lines.size() >= 2);
    QCOMPARE(construction_lines.at(0), QStringLiteral("/nonexistent/avrel/translations/qtbase_ru Fail..."));
    QCOMPARE(construction_lines.at(1),
             QStringLiteral("Can't find ") + app_dir + QStringLiteral("/avrel_obj_list_en_US.html! Does not exist?"));
    QVERIFY(help_window());
    QCOMPARE(help_window()->document()->toPlainText(), QString());
}

void Test_language_faults::broken_translation_stays_english()
{
    auto *natlang = main_window->findChild<QAction *>(QStringLiteral("actionNatLang"));
    QStringList lines;
    {
        Stdout_capture capture;
        natlang->trigger();
        lines = capture.lines();
    }
    const QString failed = app_dir + QStringLiteral("/avrel_obj_list_ru_RU.qm Fail...");
    // The same file fails twice: first as the file of the system locale ru_RU, then again as the
    // Russian fallback. The parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    QCOMPARE(lines, (QStringList{failed, QStringLiteral("Trying Russian... "), failed}));
    // The action stays checked although no translation was loaded, so its state does not tell
    // which language is shown.
    QVERIFY(natlang->isChecked());
    QCOMPARE(main_window->findChild<QMenu *>(QStringLiteral("menuFile"))->title(), QStringLiteral("File"));
    QCOMPARE(natlang->text(), QStringLiteral("in Russian"));
    QCOMPARE(main_window->findChild<QLabel *>(QStringLiteral("avrel_level_lab"))->text(),
             QStringLiteral("User=guest Level=0 "));
    // The manual that is not UTF-8 is shown all the same, its stray bytes
    // replaced.
    const QString text = help_window()->document()->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("Manuel en fran")) && text.contains(QChar::ReplacementCharacter),
             qPrintable(text));
}

void Test_language_faults::switch_back_reports_missing_manual()
{
    auto *natlang = main_window->findChild<QAction *>(QStringLiteral("actionNatLang"));
    QStringList lines;
    {
        Stdout_capture capture;
        natlang->trigger();
        lines = capture.lines();
    }
    QCOMPARE(lines,
             QStringList{QStringLiteral("Can't find ") + app_dir
                         + QStringLiteral("/avrel_obj_list_en_US.html! Does not exist?")});
    // A manual that cannot be found leaves the last one on display. At start the document was
    // empty because none had been loaded before.
    QVERIFY(help_window()->document()->toPlainText().startsWith(QStringLiteral("Manuel en fran")));
    QCOMPARE(main_window->findChild<QMenu *>(QStringLiteral("menuFile"))->title(), QStringLiteral("File"));
}

void Test_language_faults::russian_locale_without_russian_manual()
{
    // On a Russian system the Russian manual is taken as it is, missing or
    // not, without looking for another one.
    QVERIFY(QFile::remove(app_dir + QStringLiteral("/avrel_obj_list_ru_RU.html")));
    auto *natlang = main_window->findChild<QAction *>(QStringLiteral("actionNatLang"));
    QStringList lines;
    {
        Stdout_capture capture;
        natlang->trigger();
        lines = capture.lines();
    }
    const QString failed = app_dir + QStringLiteral("/avrel_obj_list_ru_RU.qm Fail...");
    // The translation is tried before the manual, so the missing manual is reported last.
    QCOMPARE(lines,
             (QStringList{failed, QStringLiteral("Trying Russian... "), failed,
                          QStringLiteral("Can't find ") + app_dir
                              + QStringLiteral("/avrel_obj_list_ru_RU.html! Does not exist?")}));
    QVERIFY(help_window()->document()->toPlainText().startsWith(QStringLiteral("Manuel en fran")));
}

QTEST_MAIN(Test_language_faults)
#include "test_language_faults.moc"
