// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/number_text.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

// The fast reader of plain decimals must accept and reject exactly what
// Qt's reader does, and give the same value to the last bit.
class Test_number_text : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot whose name ends in _data first, to build a table, and then calls the
    // slot without that ending once for each row.
    void agrees_with_qt_data();
    void agrees_with_qt();
    void agrees_with_qt_on_random_texts();
    void clamped_int_data();
    void clamped_int();
};

namespace {

// Reads the text three ways (whole string, view of it, view into a longer text) and holds each
// against Qt. A failing check returns only from this helper, so a caller that loops has to ask
// QTest::currentTestFailed() itself.
void verify_same_as_qt(const QString &text)
{
    bool qt_ok = false;
    const double qt_value = text.toDouble(&qt_ok);
    // Qt reads "nan" and "inf" as numbers, so its own flag is not enough: a result that is not
    // finite counts as refused here.
    const bool qt_good = qt_ok && std::isfinite(qt_value);
    bool ok = false;
    const double value = finite_number(text, &ok);
    // A view into a longer text reads only its own characters.
    const QString padded = QLatin1Char('7') + text + QLatin1Char('7');
    bool part_ok = false;
    // The view leaves out the added 7 at each end. For the text "5" the padded string is "757",
    // and a reader that ran past its view would return 57 instead of 5.
    const double part_value = finite_number(QStringView(padded).mid(1, text.size()), &part_ok);
    bool view_ok = false;
    const double view_value = finite_number(QStringView(text), &view_ok);
    QVERIFY2(ok == qt_good && part_ok == qt_good && view_ok == qt_good, qPrintable(text));
    // A refused text must give exactly 0.0, not just a false flag.
    const double expected = qt_good ? qt_value : 0.0;
    QVERIFY2(value == expected && part_value == expected && view_value == expected,
             qPrintable(QStringLiteral("%1: expected %2, got %3, %4 and %5")
                            .arg(text)
                            .arg(expected, 0, 'g', 17)
                            .arg(value, 0, 'g', 17)
                            .arg(part_value, 0, 'g', 17)
                            .arg(view_value, 0, 'g', 17)));
    // -0.0 == 0.0 is true, so the comparison above cannot tell the two zeros apart; the sign bit
    // can.
    QVERIFY(std::signbit(value) == std::signbit(expected));
}

} // namespace

void Test_number_text::agrees_with_qt_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text :
         {"0",        "12",      "-5",    "+7",
          "+-5",      "-+5",     "++1",   "--1",
          "3.25",     ".5",      "5.",    ".",
          "",         "1e5",     "1E-5",  "1e",
          "e5",       "1e+",     "-0",    "-0.0",
          "007",      "1.5e308", "1e309", "-1e999",
          "4.9e-324", "1e-400",  "0.1",   "59.999",
          "1.2.3",    "1-2",     "12 ",   " 12",
          "1 2",      "nan",     "inf",   "-inf",
          "1,5",      "0x10",    "１２",  "123456789012345678901234567890123456789012345678901234567890123456789"}) {
        // The text is also the row's name, so a failure shows which one it was. It is decoded as
        // UTF-8 because one row holds full-width digits.
        QTest::newRow(text) << QString::fromUtf8(text);
    }
}

void Test_number_text::agrees_with_qt()
{
    QFETCH(QString, text);
    verify_same_as_qt(text);
}

void Test_number_text::agrees_with_qt_on_random_texts()
{
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(20261220);
    // The ten digits must stay at the front: an index below 10 has to pick a digit. With the 70 %
    // rule below, about 89 of 100 characters are digits (0.7 + 0.3 * 10 / 16).
    const QString alphabet = QStringLiteral("0123456789.eE+- ");
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // The upper bound is left out, so texts have 1 to 11 characters.
        const int size = random.bounded(1, 12);
        for (int j = 0; j < size; ++j) {
            // Mostly digits, so that many texts are numbers.
            const int pick = random.bounded(100) < 70 ? random.bounded(10) : random.bounded(alphabet.size());
            text += alphabet.at(pick);
        }
        verify_same_as_qt(text);
        if (QTest::currentTestFailed())
            return;
    }
    // Coordinate parts: a sign now and then, up to 17 digits, a point
    // anywhere; up to 15 digits take the short way.
    for (int i = 0; i < 200000; ++i) {
        QString text;
        // Two of six draws write a sign, so about a third of the texts have one.
        const int sign = random.bounded(6);
        if (sign == 0)
            text += QLatin1Char('-');
        else if (sign == 1)
            text += QLatin1Char('+');
        const int digits = random.bounded(1, 18);
        // Gives -1 to digits: -1 writes no point, 0 puts it first and digits puts it last. With
        // the digits 123, 0 gives ".123" and 3 gives "123.".
        const int point = random.bounded(-1, digits + 1);
        for (int j = 0; j < digits; ++j) {
            if (j == point)
                text += QLatin1Char('.');
            text += QLatin1Char(char('0' + random.bounded(10)));
        }
        // The loop ends at digits - 1, so a point after the last digit has to be added here.
        if (point == digits)
            text += QLatin1Char('.');
        verify_same_as_qt(text);
        if (QTest::currentTestFailed())
            return;
    }
}

void Test_number_text::clamped_int_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("truncates toward zero") << -2.7 << -2;
    QTest::newRow("above the range") << 1e300 << std::numeric_limits<int>::max();
    QTest::newRow("below the range") << -1e300 << std::numeric_limits<int>::min();
    QTest::newRow("nan") << std::nan("") << 0;
    // Infinity gives 0 as nan does, while a finite value out of range, such as 1e300, goes to the
    // nearest limit.
    QTest::newRow("infinity") << HUGE_VAL << 0;
}

void Test_number_text::clamped_int()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    // The leading :: is needed: inside the class the plain name means this test slot, which hides
    // the function under test.
    QCOMPARE(::clamped_int(value), expected);
}

QTEST_APPLESS_MAIN(Test_number_text)
#include "test_number_text.moc"
