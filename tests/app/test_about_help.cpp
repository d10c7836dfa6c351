// SPDX-License-Identifier: GPL-3.0-or-later
// The About and Help windows on their own: forms, button placement, the
// About page and its rebuild, loading manuals and their failures.

#include "app/avrel_about.h"
#include "app/avrel_help.h"
#include "avrel_config.h"
#include "common/stdout_capture.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Drives both windows through their public methods and their buttons, found by object name, and
// compares geometry, texts, documents and printed lines. A fresh pair of windows is built before
// each test and destroyed after it, so no size or page carries over; only the temporary folder
// serves the whole run. A slot ending in _data supplies the rows for the test of the same name.
// Where a result depends on layout or scrolling, the test shows the window and then waits or
// polls, because these settle in the event loop.
void write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The room a table of the About page has at the window's width: inside the
// frame and beside the vertical scroll bar, less the page's margins and 10.
double table_room(const Avrel_about &about)
{
    return about.width() - 2 * about.frameWidth()
        - about.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &about) - 40 - 10;
}

// Null when the page has no frame or when its first frame is not a table, so a page that starts
// with another frame fails the test too.
QTextTable *first_table(QTextDocument *page)
{
    const QList<QTextFrame *> frames = page->rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable *>(frames.first());
}

// The anchor stands between two runs of 200 paragraphs, far from both ends, so that a scroll to it
// can be told from a jump to the top or the bottom.
QByteArray long_manual(const char *anchor)
{
    QByteArray html = "<html><body><h1>Top</h1>";
    for (int i = 0; i < 200; ++i)
        html += "<p>Line " + QByteArray::number(i) + "</p>";
    html += "<h2><a name=\"" + QByteArray(anchor) + "\"></a>Anchor here</h2>";
    for (int i = 0; i < 200; ++i)
        html += "<p>More " + QByteArray::number(i) + "</p>";
    return html + "</body></html>";
}

} // namespace

class Test_about_help : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void about_form();
    void about_page();
    void about_rebuild_makes_a_new_page();
    void about_page_in_russian();
    void about_page_fits_data();
    void about_page_fits();
    void about_close_placement_data();
    void about_close_placement();
    void about_close_hides();

    void help_form();
    void help_button_placement_data();
    void help_button_placement();
    void help_loads_manual();
    void help_missing_manual_keeps_old();
    void help_unreadable_manual_keeps_old();
    void help_manual_not_utf8();
    void help_begin_scrolls_to_anchor();
    void help_without_anchor_stays();
    void help_retranslates();
    void manual_links_stay_in_manual_data();
    void manual_links_stay_in_manual();

private:
    std::unique_ptr<Avrel_about> about;
    std::unique_ptr<Avrel_help> help;
    // Two tests write old.html here; opening for writing empties the file first, so the earlier
    // content does not matter.
    QTemporaryDir dir;
};

void Test_about_help::init()
{
    about = std::make_unique<Avrel_about>();
    help = std::make_unique<Avrel_help>();
}

void Test_about_help::cleanup()
{
    about.reset();
    help.reset();
}

void Test_about_help::about_form()
{
    QCOMPARE(about->objectName(), QStringLiteral("Avrel_about"));
    QCOMPARE(about->size(), QSize(565, 587));
    QVERIFY(about->isReadOnly());
    // No page exists until rebuild_about_text is called for the first time.
    QVERIFY(about->about_page() == nullptr);
    auto *close = about->findChild<QPushButton *>(QStringLiteral("Close"));
    QVERIFY(close);
    // The place given by the form, before any resize. The rule in about_close_placement would give
    // 252, 559 at this size.
    QCOMPARE(close->geometry(), QRect(245, 555, 61, 26));
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QCOMPARE(about->windowTitle(), QStringLiteral("About Avrel_Obj_List"));
}

void Test_about_help::about_page()
{
    about->rebuild_about_text();
    QTextDocument *page = about->about_page();
    QVERIFY(page);
    QVERIFY(about->document() == page);
    // The window owns its page, so the page cannot outlive it.
    QVERIFY(page->parent() == about.get());
    // Left and right margins of 20 make the 40 that table_room takes off.
    QCOMPARE(page->documentMargin(), 20.0);
    QVERIFY(about->isReadOnly());

    QTextTable *table = first_table(page);
    QVERIFY(table);
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), 2);
    const QTextTableFormat format = table->format();
    QCOMPARE(format.borderStyle(), QTextFrameFormat::BorderStyle_None);
    QCOMPARE(format.background().color(), QColor(QStringLiteral("lightyellow")));
    // A brush can have a colour and still paint nothing, so its style is checked as well.
    QCOMPARE(format.background().style(), Qt::SolidPattern);
    QCOMPARE(format.width().type(), QTextLength::FixedLength);
    QCOMPARE(format.width().rawValue(), table_room(*about));
    // 565 less 40 and 10 is 515; a smaller width shows that the frame or the scroll bar was taken
    // off too.
    QVERIFY2(format.width().rawValue() < 515.0, qPrintable(QString::number(format.width().rawValue())));

    QString image_name;
    const QTextTableCell icon_cell = table->cellAt(0, 0);
    // Walks the text blocks of the left cell and looks at each fragment for an image. With no
    // image the name stays empty and the comparison below fails.
    for (QTextBlock block = icon_cell.firstCursorPosition().block(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                image_name = it.fragment().charFormat().toImageFormat().name();
        }
        // Without this stop, next() would run on into the right cell and the text after the table.
        if (block.position() >= icon_cell.lastPosition())
            break;
    }
    // The expected name comes from the running program, here the test itself, so it does not
    // depend on the current folder.
    QCOMPARE(image_name,
             QCoreApplication::applicationDirPath() + QLatin1Char('/') + QCoreApplication::applicationName()
                 + QStringLiteral("_icon.png"));

    const QString text = page->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Avrel_Obj_List")));
    // The version stands on its own line right under the program's name.
    QVERIFY2(text.contains(QStringLiteral("Avrel_Obj_List\nVersion " AVREL_VERSION "\n")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("The application is designed for observations on the Avrel-1000 telescope.")));
    QVERIFY(
        text.contains(QStringLiteral("Implements the minimum necessary functions for observations on the telescope.")));
    QVERIFY(text.contains(QStringLiteral("Also in English and the national (now Russian) language.")));
    QVERIFY(text.contains(QStringLiteral("Author: ")));
}

void Test_about_help::about_rebuild_makes_a_new_page()
{
    about->rebuild_about_text();
    // QPointer turns null when the page is deleted, which the checks below rely on.
    QPointer<QTextDocument> first = about->about_page();
    // A width other than the first one, so that a table keeping its old width would be noticed.
    about->resize(300, 400);
    about->rebuild_about_text();
    // The old page is still alive here, so the new one cannot have got the same address and the
    // comparison means something.
    QVERIFY(about->about_page() != first.data());
    QVERIFY(about->document() == about->about_page());
    // The old page goes when the event loop next runs, not at once.
    QVERIFY(!first.isNull());
    // Asks for the pending deferred deletes by their type, as the test body does not return to an
    // event loop here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(first.isNull());
    // The table width follows the width at the time of the rebuild.
    QCOMPARE(first_table(about->about_page())->format().width().rawValue(), table_room(*about));
}

void Test_about_help::about_page_in_russian()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(AVREL_APP_DIR "/avrel_obj_list_ru_RU.qm")));
    QCoreApplication::installTranslator(&translator);
    about->rebuild_about_text();
    // The page, the title and the button must stay Russian after this: the rebuild sets their
    // texts once, and the checks below run without the translator.
    QCoreApplication::removeTranslator(&translator);
    const QString text = about->about_page()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Автор: ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Его основные отличия от всех разработанных ранее:")));
    QVERIFY(text.contains(QStringLiteral("Версия " AVREL_VERSION "\n")));
    QVERIFY(!text.contains(QStringLiteral("Author")));
    QCOMPARE(about->windowTitle(), QStringLiteral("О Avrel_Obj_List"));
    QCOMPARE(about->findChild<QPushButton *>(QStringLiteral("Close"))->text(), QStringLiteral("Закрыть"));
}

void Test_about_help::about_page_fits_data()
{
    QTest::addColumn<QString>("translation");
    // An empty path stands for the source texts: no translator is installed.
    QTest::newRow("English") << QString();
    QTest::newRow("Russian") << QStringLiteral(AVREL_APP_DIR "/avrel_obj_list_ru_RU.qm");
}

// At the window's own size the page needs no horizontal scroll bar, which
// would cover the Close button.
void Test_about_help::about_page_fits()
{
    QFETCH(QString, translation);
    QTranslator translator;
    if (!translation.isEmpty()) {
        QVERIFY(translator.load(translation));
        QCoreApplication::installTranslator(&translator);
    }
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    // Rebuilt only once the window is on screen, so that the table width is taken from the shown
    // window.
    about->rebuild_about_text();
    // Also runs in the English row, where nothing was installed; the call then only returns false.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(about->size(), QSize(565, 587));
    // Lets pending layout and scroll range changes happen before anything is measured.
    QCoreApplication::processEvents();

    const qreal page_width = about->about_page()->size().width();
    const int viewport_width = about->viewport()->width();
    QVERIFY2(page_width <= viewport_width,
             qPrintable(QStringLiteral("page %1, viewport %2").arg(page_width).arg(viewport_width)));
    QScrollBar *bar = about->horizontalScrollBar();
    // A bar can be hidden while the page still overflows, so its range must be zero as well.
    QVERIFY2(!bar->isVisible() && bar->maximum() == 0, qPrintable(QString::number(bar->maximum())));
    auto *close = about->findChild<QPushButton *>(QStringLiteral("Close"));
    QVERIFY(close->isVisible());
}

void Test_about_help::about_close_placement_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("position");
    // x is (width - 61) / 2 in whole numbers and y is height - 26 - 2: here 39 / 2 is 19 and y is
    // 272.
    QTest::newRow("100 wide") << QSize(100, 300) << QPoint(19, 300 - 26 - 2);
    // 505 / 2 is 252, and 587 - 28 is 559.
    QTest::newRow("odd width rounds down") << QSize(566, 587) << QPoint(252, 559);
    // -21 / 2 is -10 in C++; rounding down would give -11.
    QTest::newRow("narrower than the button, truncated toward zero") << QSize(40, 200) << QPoint(-10, 172);
}

void Test_about_help::about_close_placement()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, position);
    about->show();
    about->resize(size);
    // The window system may apply a new size later, so the size is polled before the button is
    // looked at.
    QTRY_COMPARE(about->size(), size);
    auto *close = about->findChild<QPushButton *>(QStringLiteral("Close"));
    QCOMPARE(close->pos(), position);
    QCOMPARE(close->size(), QSize(61, 26));
    // bottom() is the last row inside the rectangle: 272 + 26 - 1 is 297 for a height of 300,
    // which leaves two free rows below.
    QCOMPARE(close->geometry().bottom(), size.height() - 3);
}

void Test_about_help::about_close_hides()
{
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("Close")), Qt::LeftButton);
    // Closing only hides the window; the object stays until cleanup.
    QVERIFY(about->isHidden());
}

void Test_about_help::help_form()
{
    QCOMPARE(help->objectName(), QStringLiteral("Avrel_help"));
    QCOMPARE(help->size(), QSize(566, 436));
    auto *close = help->findChild<QPushButton *>(QStringLiteral("Close"));
    auto *begin = help->findChild<QPushButton *>(QStringLiteral("Begin"));
    QVERIFY(close && begin);
    QCOMPARE(close->geometry(), QRect(250, 405, 61, 26));
    // In the form the buttons overlap by one pixel, 220 + 31 being 251 with Close at 250. After a
    // resize they must meet exactly, see help_button_placement.
    QCOMPARE(begin->geometry(), QRect(220, 405, 31, 26));
    QCOMPARE(begin->font().pointSize(), 17);
    QCOMPARE(begin->text(), QStringLiteral("^"));
    QCOMPARE(begin->toolTip(), QStringLiteral("To the beginning"));
    QCOMPARE(help->windowTitle(), QStringLiteral("Avrel_Obj_List manual"));
    // Unlike the About window, this one has a page from the start, before any manual is loaded.
    QVERIFY(help->manual_page());
    QVERIFY(help->document() == help->manual_page());
    QVERIFY(help->manual_page()->parent() == help.get());
}

void Test_about_help::help_button_placement_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("close_position");
    QTest::newRow("100 wide") << QSize(100, 200) << QPoint(19, 172);
    // (801 - 61) / 2 is 370, and 600 - 28 is 572.
    QTest::newRow("wide") << QSize(801, 600) << QPoint(370, 572);
}

void Test_about_help::help_button_placement()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, close_position);
    help->show();
    help->resize(size);
    QTRY_COMPARE(help->size(), size);
    auto *close = help->findChild<QPushButton *>(QStringLiteral("Close"));
    auto *begin = help->findChild<QPushButton *>(QStringLiteral("Begin"));
    QCOMPARE(close->pos(), close_position);
    // right() is the last column inside, so one more is the first column after Begin: with Close
    // at 370, Begin starts at 339.
    QCOMPARE(begin->geometry().right() + 1, close->x());
    QCOMPARE(begin->y(), size.height() - 26 - 2);
    QCOMPARE(begin->size(), QSize(31, 26));
}

void Test_about_help::help_loads_manual()
{
    const QString path = dir.filePath(QStringLiteral("manual.html"));
    write_file(path, QByteArray("<html><body><p>Руководство <b>first</b></p></body></html>"));
    // Set up before the call, so that any line it prints is caught; a good load prints none.
    Stdout_capture capture;
    help->show_help_file(path);
    QCOMPARE(capture.lines(), QStringList());
    QCOMPARE(help->manual_page()->toPlainText(), QStringLiteral("Руководство first"));
    // The manual is content, not the browser's source: no base location.
    QVERIFY(help->source().isEmpty());
}

void Test_about_help::help_missing_manual_keeps_old()
{
    const QString path = dir.filePath(QStringLiteral("old.html"));
    write_file(path, QByteArray("<p>old manual</p>"));
    help->show_help_file(path);
    // A name outside ASCII, so the printed line also shows that the path keeps its letters on the
    // way to standard output.
    const QString missing = dir.filePath(QStringLiteral("нет_файла.html"));
    // Starts after the good load, so only the output of the failing call is compared.
    Stdout_capture capture;
    help->show_help_file(missing);
    QCOMPARE(capture.lines(),
             QStringList{QStringLiteral("Can't find ") + missing + QStringLiteral("! Does not exist?")});
    QCOMPARE(help->manual_page()->toPlainText(), QStringLiteral("old manual"));
}

void Test_about_help::help_unreadable_manual_keeps_old()
{
    const QString path = dir.filePath(QStringLiteral("old.html"));
    write_file(path, QByteArray("<p>old manual</p>"));
    help->show_help_file(path);
    // A folder exists but cannot be read as a file, even by root.
    const QString folder = dir.filePath(QStringLiteral("folder.html"));
    QVERIFY(QDir().mkpath(folder));
    Stdout_capture capture;
    help->show_help_file(folder);
    // The path exists, so the message differs from that of a missing file.
    QCOMPARE(capture.lines(), QStringList{QStringLiteral("Can't read ") + folder + QStringLiteral("! Unreadable?")});
    QCOMPARE(help->manual_page()->toPlainText(), QStringLiteral("old manual"));
}

void Test_about_help::help_manual_not_utf8()
{
    const QString path = dir.filePath(QStringLiteral("latin1.html"));
    // None of these three bytes is valid UTF-8 here: 0xe9 needs continuation bytes but a blank
    // follows, and 0xff and 0xfe never occur in UTF-8.
    write_file(path, QByteArray("<p>Caf\xe9 \xff\xfe ok</p>"));
    Stdout_capture capture;
    help->show_help_file(path);
    QCOMPARE(capture.lines(), QStringList());
    const QString text = help->manual_page()->toPlainText();
    // Only the readable ends and the presence of a replacement character are checked; how many of
    // them the decoder puts in is left open.
    QVERIFY2(text.startsWith(QStringLiteral("Caf")) && text.endsWith(QStringLiteral(" ok")), qPrintable(text));
    QVERIFY(text.contains(QChar::ReplacementCharacter));
}

void Test_about_help::help_begin_scrolls_to_anchor()
{
    const QString path = dir.filePath(QStringLiteral("long.html"));
    write_file(path, long_manual("begin"));
    help->show_help_file(path);
    help->show();
    QVERIFY(QTest::qWaitForWindowExposed(help.get()));
    QScrollBar *bar = help->verticalScrollBar();
    // The range is zero until the page has been laid out, and a click before that could not
    // scroll.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(0);
    QTest::mouseClick(help->findChild<QPushButton *>(QStringLiteral("Begin")), Qt::LeftButton);
    QTRY_VERIFY2(bar->value() > 0, qPrintable(QString::number(bar->value())));
    const int anchored = bar->value();
    // The second click starts from the other end and must reach the same place, which shows that
    // the button goes to the anchor and not by a step.
    bar->setValue(bar->maximum());
    QTest::mouseClick(help->findChild<QPushButton *>(QStringLiteral("Begin")), Qt::LeftButton);
    QTRY_COMPARE(bar->value(), anchored);
}

void Test_about_help::help_without_anchor_stays()
{
    const QString path = dir.filePath(QStringLiteral("no_anchor.html"));
    write_file(path, long_manual("elsewhere"));
    help->show_help_file(path);
    help->show();
    QVERIFY(QTest::qWaitForWindowExposed(help.get()));
    QScrollBar *bar = help->verticalScrollBar();
    // With a maximum of 100 or less, setValue(100) could be cut or leave no room to move down.
    QTRY_VERIFY(bar->maximum() > 100);
    bar->setValue(100);
    QTest::mouseClick(help->findChild<QPushButton *>(QStringLiteral("Begin")), Qt::LeftButton);
    // No movement is expected, so there is nothing to poll for; the fixed wait gives a late scroll
    // the time to show.
    QTest::qWait(50);
    QCOMPARE(bar->value(), 100);
}

void Test_about_help::help_retranslates()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(AVREL_APP_DIR "/avrel_obj_list_ru_RU.qm")));
    QCoreApplication::installTranslator(&translator);
    Stdout_capture capture;
    // Even a missing manual retranslates the window first.
    help->show_help_file(dir.filePath(QStringLiteral("missing.html")));
    QCoreApplication::removeTranslator(&translator);
    // The one line reports the missing file; its wording is not compared here.
    QCOMPARE(capture.lines().size(), 1);
    QCOMPARE(help->windowTitle(), QStringLiteral("Описание Avrel_Obj_List"));
    QCOMPARE(help->findChild<QPushButton *>(QStringLiteral("Close"))->text(), QStringLiteral("Закрыть"));
    QCOMPARE(help->findChild<QPushButton *>(QStringLiteral("Begin"))->toolTip(), QStringLiteral("В начало"));
}

void Test_about_help::manual_links_stay_in_manual_data()
{
    // The rows are the program's real manuals, so a renamed anchor in either of them fails the
    // test.
    QTest::addColumn<QString>("manual");
    QTest::newRow("English") << QStringLiteral(AVREL_APP_DIR "/avrel_obj_list_en_US.html");
    QTest::newRow("Russian") << QStringLiteral(AVREL_APP_DIR "/avrel_obj_list_ru_RU.html");
}

void Test_about_help::manual_links_stay_in_manual()
{
    // The contents line links to anchors of the same page; following one
    // must scroll, not replace the manual with an empty page.
    QFETCH(QString, manual);
    help->show_help_file(manual);
    help->show();
    QVERIFY(QTest::qWaitForWindowExposed(help.get()));
    const QString text = help->manual_page()->toPlainText();
    // A manual that failed to load would leave little or no text, and the comparisons below would
    // then prove nothing.
    QVERIFY(text.size() > 5000);
    QScrollBar *bar = help->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(0);
    // A fragment alone, the form a link within the page has; the text must be the same afterwards.
    help->setSource(QUrl(QStringLiteral("#lst")));
    QTRY_VERIFY(bar->value() > 0);
    QCOMPARE(help->document()->toPlainText(), text);
    help->setSource(QUrl(QStringLiteral("#begin")));
    // The anchor may stand a little below the top edge, so a small offset is allowed instead of
    // exactly 0.
    QTRY_VERIFY2(bar->value() < 50, qPrintable(QString::number(bar->value())));
    QCOMPARE(help->document()->toPlainText(), text);
}

// Creates the QApplication that widgets need and runs the slots. The moc output is included after
// it because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(Test_about_help)
#include "test_about_help.moc"
