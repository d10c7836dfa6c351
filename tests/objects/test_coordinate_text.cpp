// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/coordinate_text.h"

#include "common/verify_close.h"

#include <QtTest>

#include <clocale>
#include <cmath>

// Checks the conversions between sexagesimal text and seconds of time (RA) or arcseconds (Dec),
// mostly through tables in which a _data slot feeds the slot of the same name. Parsing is lenient
// and must end in a finite number; formatting must keep seconds under 60 and write a decimal point
// whatever the locale. Four slots share their names with the functions under test, so calls carry
// a leading :: to reach the function and not the slot.
class Test_coordinate_text : public QObject
{
    Q_OBJECT

private slots:
    void ra_from_text_data();
    void ra_from_text();
    void dec_from_text_data();
    void dec_from_text();
    void ra_to_text_data();
    void ra_to_text();
    void dec_to_text_data();
    void dec_to_text();
    void formatters_use_decimal_point_under_comma_locale();
    void bad_input_never_reaches_integer_conversion_data();
    void bad_input_never_reaches_integer_conversion();
};

void Test_coordinate_text::ra_from_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds");
    QTest::newRow("hours and minutes") << QStringLiteral("12:30") << 45000.0;
    QTest::newRow("hours only") << QStringLiteral("12") << 43200.0;
    QTest::newRow("empty") << QString() << 0.0;
    // Only colons divide the text, so this is a single part that is not a number and counts as
    // zero.
    QTest::newRow("blanks instead of colons") << QStringLiteral("12 30 00") << 0.0;
    QTest::newRow("full with decimals") << QStringLiteral("12:34:56.78") << 45296.78;
    QTest::newRow("blanks around parts") << QStringLiteral(" 1 : 2 : 3 ") << 3723.0;
    QTest::newRow("further parts ignored") << QStringLiteral("1:2:3:99") << 3723.0;
    QTest::newRow("letters count as zero") << QStringLiteral("ab:2:x") << 120.0;
    // 90000 + 5940 + 99 = 96039 s, more than a day and not wrapped.
    QTest::newRow("no range check") << QStringLiteral("25:99:99") << 25.0 * 3600 + 99 * 60 + 99;
}

void Test_coordinate_text::ra_from_text()
{
    QFETCH(QString, text);
    QFETCH(double, seconds);
    verify_close(::ra_from_text(text), seconds, 1e-9);
}

void Test_coordinate_text::dec_from_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("arcseconds");
    // The sign must come from the text: the degrees are zero, and a plain zero could not pass a
    // minus on to the 30 minutes.
    QTest::newRow("sign of zero degrees") << QStringLiteral("-00:30:00") << -1800.0;
    QTest::newRow("leading blank") << QStringLiteral(" -5:00") << -18000.0;
    QTest::newRow("positive") << QStringLiteral("+45:12:34.5") << 162754.5;
    QTest::newRow("negative") << QStringLiteral("-10:30:00") << -37800.0;
    QTest::newRow("plus") << QStringLiteral("+10:30:00") << 37800.0;
    QTest::newRow("no sign") << QStringLiteral("45:00:00") << 162000.0;
    QTest::newRow("empty") << QString() << 0.0;
    // The first sign is taken, and the -5 that remains is not accepted as degrees.
    QTest::newRow("double sign reads degrees as zero") << QStringLiteral("+-5:0:0") << 0.0;
}

void Test_coordinate_text::dec_from_text()
{
    QFETCH(QString, text);
    QFETCH(double, arcseconds);
    verify_close(::dec_from_text(text), arcseconds, 1e-9);
}

void Test_coordinate_text::ra_to_text_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("rounds seconds") << 45296.789 << QStringLiteral("12:34:56.79");
    // One day is added: -3600 + 86400 = 82800 s.
    QTest::newRow("negative wraps once") << -3600.0 << QStringLiteral("23:00:00.00");
    QTest::newRow("one day") << 86400.0 << QStringLiteral("00:00:00.00");
    QTest::newRow("past one day") << 90000.0 << QStringLiteral("01:00:00.00");
    // 59.999 would round to 60.00, so the seconds stop at 59.99 and nothing carries into the
    // minutes.
    QTest::newRow("never 60 seconds") << 59.999 << QStringLiteral("00:00:59.99");
    QTest::newRow("never 60 seconds at the hour") << 3599.999 << QStringLiteral("00:59:59.99");
    QTest::newRow("zero") << 0.0 << QStringLiteral("00:00:00.00");
}

void Test_coordinate_text::ra_to_text()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(::ra_to_text(seconds), text);
}

void Test_coordinate_text::dec_to_text_data()
{
    QTest::addColumn<double>("arcseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative half degree") << -1800.0 << QStringLiteral("-00:30:00.0");
    QTest::newRow("zero") << 0.0 << QStringLiteral("+00:00:00.0");
    // The value comes from the parser, which may return -0.0; it must still be shown with a plus.
    QTest::newRow("negative zero") << ::dec_from_text(QStringLiteral("-00:00:00")) << QStringLiteral("+00:00:00.0");
    QTest::newRow("positive") << 162754.5 << QStringLiteral("+45:12:34.5");
    // With one decimal, 59.96 would round to 60.0; it stops at 59.9.
    QTest::newRow("never 60 seconds") << 3599.96 << QStringLiteral("+00:59:59.9");
    QTest::newRow("pole") << 324000.0 << QStringLiteral("+90:00:00.0");
}

void Test_coordinate_text::dec_to_text()
{
    QFETCH(double, arcseconds);
    QFETCH(QString, text);
    QCOMPARE(::dec_to_text(arcseconds), text);
}

void Test_coordinate_text::formatters_use_decimal_point_under_comma_locale()
{
    // A null locale only asks for the current name. The text is copied because a later setlocale
    // call may overwrite it.
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray saved = previous ? QByteArray(previous) : QByteArray("C");
    // A failed setlocale changes nothing, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        QSKIP("no locale with a decimal comma is installed");
    char probe[8];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Makes sure that the comma is in force ("0,5"); otherwise the test would pass without testing
    // anything.
    QCOMPARE(probe[1], ',');

    const QString ra = ::ra_to_text(45296.78);
    const QString dec = ::dec_to_text(-1800.0);
    // Put back before the results are compared, since a failing QCOMPARE returns from the test at
    // once.
    std::setlocale(LC_NUMERIC, saved.constData());
    QCOMPARE(ra, QStringLiteral("12:34:56.78"));
    QCOMPARE(dec, QStringLiteral("-00:30:00.0"));
}

void Test_coordinate_text::bad_input_never_reaches_integer_conversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("ra_seconds");
    QTest::newRow("nan") << QStringLiteral("nan:nan:nan") << 0.0;
    QTest::newRow("inf") << QStringLiteral("inf") << 0.0;
    QTest::newRow("overflowing exponent") << QStringLiteral("1e999:0:0") << 0.0;
    // Each part is finite, but 1e306 x 3600 is beyond the largest double, about 1.8e308.
    QTest::newRow("sum overflows") << QStringLiteral("1e306:1e307:1e308") << 0.0;
    QTest::newRow("extra colons") << QStringLiteral("::::::") << 0.0;
    QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
    // Still finite after x 3600, so it is kept, and the formatters have to cope with it.
    QTest::newRow("huge but finite") << QStringLiteral("1e300") << 3.6e303;
}

void Test_coordinate_text::bad_input_never_reaches_integer_conversion()
{
    QFETCH(QString, text);
    QFETCH(double, ra_seconds);
    const double ra = ::ra_from_text(text);
    const double dec = ::dec_from_text(text);
    QVERIFY(std::isfinite(ra));
    QVERIFY(std::isfinite(dec));
    // The tolerance is relative for the huge row and zero for the others.
    verify_close(ra, ra_seconds, std::fabs(ra_seconds) * 1e-12);

    // Huge values must format without undefined behaviour, in at most
    // 19 characters, whatever they show.
    QVERIFY(::ra_to_text(ra).size() <= 19);
    QVERIFY(::dec_to_text(dec).size() <= 19);
    QVERIFY(::ra_to_text(1e300).size() <= 19);
    QVERIFY(::dec_to_text(-1e300).size() <= 19);
    // Values that are not finite are shown as zero.
    QCOMPARE(::ra_to_text(std::nan("")), QStringLiteral("00:00:00.00"));
    QCOMPARE(::dec_to_text(HUGE_VAL), QStringLiteral("+00:00:00.0"));
}

QTEST_APPLESS_MAIN(Test_coordinate_text)
#include "test_coordinate_text.moc"
