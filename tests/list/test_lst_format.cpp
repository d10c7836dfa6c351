// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/lst_line.h"
#include "list/lst_reader.h"
#include "list/lst_writer.h"
#include "list/text_encoding.h"
#include "locale_encoding.h"
#include "objects/avrel_object.h"
#include "objects/sidereal_time.h"

#include "common/native_text.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// Runs the star-list code through Qt Test, from raw bytes to filled records and back to a saved
// file. Bytes are split into lines, parse_lst_line sorts each line into texts and names a setter,
// and apply_lst_line carries those texts into an Avrel_object; rows built by lst_object_row go out
// through write_lst_rows and return through read_lst_lines. Slower but simpler references, such as
// a regular expression, QDate arithmetic or a read in one go, check the fast paths. Tests with a
// _data partner run once for each row of its table. The tests that compare azimuths share the
// global sidereal_time, which they set first and put back to -1.0 at the end.
Q_DECLARE_METATYPE(Lst_setter)

namespace QTest {
// QCOMPARE looks up this specialization to print both values when they differ. Qt Test frees the
// returned text with delete[], so it has to be a qstrdup copy and not the literal itself.
template <>
char *toString(const Lst_read &value)
{
    // Every value other than done and too_large prints as "not_read", so a value added to Lst_read
    // would show under that name until it gets a case here.
    return qstrdup(value == Lst_read::done ? "done" : value == Lst_read::too_large ? "too_large" : "not_read");
}
} // namespace QTest

// Decodes the literals as UTF-8, which lets expected lists be written as plain strings. An empty
// literal gives an empty line, not a missing one.
static QStringList text_list(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// Qt Test finds the tests through the private slots and runs them in the order declared. A slot
// whose name ends in _data is not a test but fills the table for the slot named before the suffix,
// so the two names must stay in step.
class Test_lst_format : public QObject
{
    Q_OBJECT

private slots:
    void parse_line_data();
    void parse_line();
    void object_start_matches_pattern();
    void epoch_text_data();
    void epoch_text();
    void epoch_text_of_every_day();
    void lines_of_one_epoch_share_its_text();
    void apply_line_uses_the_named_setter();
    void object_row();
    void coordinates_accepted_data();
    void coordinates_accepted();
    void lines_from_bytes_data();
    void lines_from_bytes();
    void utf_byte_order_mark();
    void records_from_bytes_as_from_text();
    void reader_in_pieces_reads_as_a_whole_data();
    void reader_in_pieces_reads_as_a_whole();
    void round_trip();
    void cyrillic_name_survives();
    void read_refuses_what_is_no_file();
    void failed_write_keeps_the_old_file();
    void write_into_missing_folder_reports();
    void examples_read_as_intended();
};

// Columns are filled by position: each row must stream its values in the order of the addColumn
// calls, with the same types, or Qt Test stops on a type mismatch.
void Test_lst_format::parse_line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("object");
    // A column of an own type works only because Lst_setter is declared as a metatype above; the
    // value travels through the table as a QVariant-like type-erased item.
    QTest::addColumn<Lst_setter>("setter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ra");
    QTest::addColumn<QString>("dec");
    QTest::addColumn<QString>("epoch");

    // Expected for every comment row, together with four empty texts: a line that is no object
    // must leave nothing behind from a half-done parse.
    const Lst_setter none = Lst_setter::none;
    const QString unknown = QStringLiteral("Unknown");
    const QString j2000 = QStringLiteral("2000.0");
    const QString empty;

    // Two columns carry only the position, so the parser has to supply the name and the epoch. The
    // blanks between the fields become colons: "12 34 56.78" turns into "12:34:56.78".
    QTest::newRow("two columns: Unknown, 2000.0")
        << "12 34 56.78 ; +45 12 34.5" << true << Lst_setter::ra_dec << unknown << "12:34:56.78"
        << "+45:12:34.5" << j2000;
    QTest::newRow("two columns with '#' separator")
        << "12 34 56 # +45 12 34" << true << Lst_setter::ra_dec << unknown << "12:34:56"
        << "+45:12:34" << j2000;
    // The '#' decides what the third column means. After '#' it is the name and the epoch falls
    // back to 2000.0; after ';', as in the next row, it is the epoch and the name falls back to
    // Unknown.
    QTest::newRow("three columns with '#': name, 2000.0")
        << "12 34 56 ; +45 12 34 # Vega" << true << Lst_setter::name_ra_dec << "Vega"
        << "12:34:56"
        << "+45:12:34" << j2000;
    QTest::newRow("three columns without '#': epoch")
        << "12 34 56 ; +45 12 34 ; 1950.0" << true << Lst_setter::full << unknown << "12:34:56"
        << "+45:12:34"
        << "1950.0";
    // A ':' separates columns just as ';' does, but only up to the first '#'. Behind it the colon
    // belongs to the name, hence "Vega: Andromeda" in one piece.
    QTest::newRow("four or more with '#': all after the first '#'")
        << "12 34 56 : +45 12 34 : 2000.0 # Vega: Andromeda" << true << Lst_setter::full << "Vega: Andromeda"
        << "12:34:56"
        << "+45:12:34" << j2000;
    QTest::newRow("'#' name keeps later '#' and ';'")
        << "1 2 3 ; +4 5 6 ; 1950.0 # M 31 ; # and more" << true << Lst_setter::full << "M 31 ; # and more"
        << "1:2:3"
        << "+4:5:6"
        << "1950.0";
    QTest::newRow("four columns without '#': column 4")
        << "12 34 56 ; +45 12 34 ; 2000.0 ; Vega" << true << Lst_setter::full << "Vega"
        << "12:34:56"
        << "+45:12:34" << j2000;
    // Without '#' the name is taken from the last column, not from the fourth: "star" is dropped
    // and "Vega" is kept.
    QTest::newRow("five columns without '#': the last column")
        << "12 34 56 ; +45 12 34 ; 2000.0 ; star ; Vega" << true << Lst_setter::full << "Vega"
        << "12:34:56"
        << "+45:12:34" << j2000;
    QTest::newRow("written object row reads back")
        << " 12 34 56.78 : +45 12 34.5 ; 2000.0 # Vega" << true << Lst_setter::full << "Vega"
        << "12:34:56.78"
        << "+45:12:34.5" << j2000;
    // Runs of white space shrink to one blank before blanks turn into colons. Otherwise "12  34"
    // would give "12::34" with an empty field in the middle.
    QTest::newRow("white space simplified in columns and name")
        << "\t 12  34\t56 ;  -05   00 00 ;  2000.0  #  Alpha   Centauri  " << true << Lst_setter::full
        << "Alpha Centauri"
        << "12:34:56"
        << "-05:00:00" << j2000;
    // A name that is present but empty stays empty; "Unknown" stands in only where the line has no
    // name column at all.
    QTest::newRow("empty name after '#'")
        << "12 34 56 ; +45 12 34 ; 2000.0 #" << true << Lst_setter::full << empty << "12:34:56"
        << "+45:12:34" << j2000;
    // The empty text between the two ';' counts as the Dec column. If empty columns were skipped,
    // 1950.0 would move up and be read as the declination.
    QTest::newRow("empty columns kept") << "12 34 56 ;; 1950.0" << true << Lst_setter::full << unknown << "12:34:56"
                                        << empty << "1950.0";
    // 15 March 2024 is day 31 + 29 + 15 = 75 of 366, and 2024 + 75 / 366 = 2024.2049, written as
    // 2024.20.
    QTest::newRow("date epoch, numeric") << "12 34 56 ; +45 12 34 ; 15-03-2024 # Vega" << true << Lst_setter::full
                                         << "Vega"
                                         << "12:34:56"
                                         << "+45:12:34"
                                         << "2024.20";
    QTest::newRow("date epoch, month name")
        << "12 34 56 ; +45 12 34 ; 15-Mar-2024" << true << Lst_setter::full << unknown << "12:34:56"
        << "+45:12:34"
        << "2024.20";
    QTest::newRow("text epoch kept") << "0 0 0 ; 0 0 0 ; J2000 # X" << true << Lst_setter::full << "X"
                                     << "0:0:0"
                                     << "0:0:0"
                                     << "J2000";

    // An object line must start with three numbers parted by white space. Here a colon follows the
    // first number, so the line fails before its columns are looked at.
    QTest::newRow("colons in the coordinates: comment")
        << "12:34:56 ; +45:12:34" << false << none << empty << empty << empty << empty;
    // The start is that of an object line, but with no separator there is just one column and no
    // declination, so a good start alone is not enough.
    QTest::newRow("no separator: comment")
        << "12 34 56.7 +45 12 34" << false << none << empty << empty << empty << empty;
    // The padding blanks after "12 30" lead to a ':' and not to a third number. Rows written from
    // a right ascension of two fields look like this.
    QTest::newRow("only two numbers: comment")
        << " 12 30       : +45 00 00   ; 2000.0 # M 3" << false << none << empty << empty << empty << empty;
    QTest::newRow("blank line") << "" << false << none << empty << empty << empty << empty;
    QTest::newRow("white space only") << "   \t" << false << none << empty << empty << empty << empty;
    QTest::newRow("comment row") << "# Vega" << false << none << empty << empty << empty << empty;
    QTest::newRow("text") << "Bright stars, spring" << false << none << empty << empty << empty << empty;
    QTest::newRow("signed first number: comment")
        << "-12 34 56 ; +45 12 34" << false << none << empty << empty << empty << empty;
    // The bytes are the Arabic-Indic digits one and two. A test with QChar::isDigit would accept
    // them, while the pattern takes 0 to 9 only.
    QTest::newRow("non-ASCII digits are no digits")
        << QString::fromUtf8("\xd9\xa1\xd9\xa2 34 56 ; +45 12 34") << false << none << empty << empty << empty << empty;
    // The literal is broken after \xa0 because a hex escape swallows every hex digit that follows;
    // joined up, the 3 and the 4 would become part of the escape.
    QTest::newRow("no-break space is no pattern space") << QString::fromUtf8("12\xc2\xa0"
                                                                             "34 56 ; +45 12 34")
                                                        << false << none << empty << empty << empty << empty;
}

// All six parts are compared for every row, comment rows included, so a parser that fills texts
// before it has decided on is_object is caught as well.
void Test_lst_format::parse_line()
{
    QFETCH(QString, line);
    QFETCH(bool, object);
    QFETCH(Lst_setter, setter);
    QFETCH(QString, name);
    QFETCH(QString, ra);
    QFETCH(QString, dec);
    QFETCH(QString, epoch);

    const Avrel_lst_line parsed = parse_lst_line(line);
    QCOMPARE(parsed.is_object, object);
    QCOMPARE(parsed.setter, setter);
    QCOMPARE(parsed.name, name);
    QCOMPARE(parsed.ra_text, ra);
    QCOMPARE(parsed.dec_text, dec);
    QCOMPARE(parsed.epoch_text, epoch);
}

// The hand-written start test must agree with the regular expression that
// defines an object line, on every kind of character that could matter.
void Test_lst_format::object_start_matches_pattern()
{
    // Without the Unicode properties option, \s and [0-9] match ASCII characters only, and the
    // hand-written test has to be just as narrow. Being static, the pattern is compiled once for
    // all 20000 lines.
    static const QRegularExpression pattern(QStringLiteral("^\\s*[0-9]+\\s+[0-9]+\\s+[0-9]+"));
    // The last five characters are the traps: no-break space, next-line control, em space, an
    // Arabic-Indic digit and NUL. Unicode-aware checks would take some of them for blanks or
    // digits, and string code could stop at the NUL.
    const QVector<QChar> alphabet = {
        QLatin1Char(' '), QLatin1Char('\t'), QLatin1Char('\v'), QLatin1Char('\f'), QLatin1Char('\r'), QLatin1Char('\n'),
        QLatin1Char('0'), QLatin1Char('7'),  QLatin1Char('9'),  QLatin1Char('a'),  QLatin1Char('+'),  QLatin1Char(';'),
        QChar(0x00a0),    QChar(0x0085),     QChar(0x2003),     QChar(0x0661),     QChar(0)};
    // A fixed seed gives the same lines on every run, so a disagreement can be repeated.
    QRandomGenerator random(20261220);
    for (int i = 0; i < 20000; ++i) {
        QString line;
        // bounded(12) yields 0 to 11, which covers the empty line and leaves room for the shortest
        // match of five characters, such as "0 7 9".
        const int size = random.bounded(12);
        for (int k = 0; k < size; ++k)
            line.append(alphabet.at(random.bounded(alphabet.size())));
        // Percent encoding keeps control characters and NUL readable in the message, where they
        // would otherwise vanish or cut it short.
        QVERIFY2(starts_like_object_line(line) == pattern.match(line).hasMatch(),
                 qPrintable(
                     QStringLiteral("disagree on \"%1\"").arg(QString::fromLatin1(line.toUtf8().toPercentEncoding()))));
    }
}

// Texts that are no valid date must come back unchanged, so many rows repeat their input as the
// expected value.
void Test_lst_format::epoch_text_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("epoch");

    QTest::newRow("plain year kept") << "2000.0"
                                     << "2000.0";
    QTest::newRow("text kept") << "J2000"
                               << "J2000";
    QTest::newRow("empty kept") << ""
                                << "";
    QTest::newRow("numeric date, leap year day 75") << "15-03-2024"
                                                    << "2024.20";
    QTest::newRow("month name date") << "15-Mar-2024"
                                     << "2024.20";
    // The day of the year counts from 1, so 1 January adds 1/366 = 0.0027, which two decimals
    // round away.
    QTest::newRow("1 January: + 1/366") << "1-1-2024"
                                        << "2024.00";
    // The last day is 366/366, a whole year, so the result carries into the next year: 2024 + 1 =
    // 2025.00.
    QTest::newRow("31 December of a leap year: 2025.00") << "31-12-2024"
                                                         << "2025.00";
    // 1 July is day 182 of a common year: 182 / 365 = 0.4986 rounds up to .50. Dividing by 366
    // would give 0.4973 and the same text, so the dates near the year's end are what tell the two
    // lengths apart.
    QTest::newRow("1 July 2023, common year: day 182/365") << "01-Jul-2023"
                                                           << "2023.50";
    QTest::newRow("29 February of a leap year") << "29-02-2024"
                                                << "2024.16";
    QTest::newRow("29 February 2000 (leap century)") << "29-Feb-2000"
                                                     << "2000.16";
    QTest::newRow("year fraction ignored") << "15-03-2024.7"
                                           << "2024.20";
    QTest::newRow("trailing text after the year") << "15-03-2024-x"
                                                  << "2024.20";
    // Month names are spelled out here and not taken from QLocale, because the list format knows
    // these English short forms whatever the user's language is.
    const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 1; month <= 12; ++month) {
        const QDate date(2023, month, 20);
        QTest::addRow("month name %s", months[month - 1])
            << QStringLiteral("20-%1-2023").arg(QLatin1String(months[month - 1]))
            << QString::number(2023 + date.dayOfYear() / 365.0, 'f', 2);
    }

    // From here on the dates have the right shape but do not exist, or their names or numbers
    // cannot be read. The column's own text is then the epoch, not an empty text or a date shifted
    // to the next valid day.
    QTest::newRow("invalid: 29 February of a common year") << "29-02-2023"
                                                           << "29-02-2023";
    QTest::newRow("invalid: 29 February 1900 (no leap century)") << "29-Feb-1900"
                                                                 << "29-Feb-1900";
    QTest::newRow("invalid: month 13") << "15-13-2024"
                                       << "15-13-2024";
    QTest::newRow("invalid: day 0") << "0-03-2024"
                                    << "0-03-2024";
    QTest::newRow("invalid: day 32") << "32-01-2024"
                                     << "32-01-2024";
    // Month names are matched with their case and at full length: neither MAR nor March stands for
    // Mar.
    QTest::newRow("invalid: month name in capitals") << "15-MAR-2024"
                                                     << "15-MAR-2024";
    QTest::newRow("invalid: unknown month name") << "15-March-2024"
                                                 << "15-March-2024";
    QTest::newRow("invalid: year 0") << "1-1-0"
                                     << "1-1-0";
    // The day does not fit an int. An overflow that wrapped round might land on a valid day, so
    // such a number must fail as a whole.
    QTest::newRow("invalid: numbers too large for an int") << "99999999999-1-2024"
                                                           << "99999999999-1-2024";
    QTest::newRow("not a date: letters in the year") << "15-03-x2024"
                                                     << "15-03-x2024";
    QTest::newRow("not a date: two parts") << "15-03"
                                           << "15-03";
}

void Test_lst_format::epoch_text()
{
    QFETCH(QString, column);
    QFETCH(QString, epoch);
    QCOMPARE(lst_epoch_text(column), epoch);
}

// Every day of years around leap and century years gives the fractional
// year as Qt writes it with two decimals.
void Test_lst_format::epoch_text_of_every_day()
{
    // 1900 and 2100 are century years without a leap day, 2000 is one with it, and the others are
    // neighbouring common and leap years.
    for (const int year : {1900, 1999, 2000, 2023, 2024, 2100}) {
        // The loop ends when addDays carries the date into the next year, so both 365-day and
        // 366-day years are walked to their last day.
        for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1)) {
            const QString expected = QString::number(year + double(date.dayOfYear()) / double(date.daysInYear()), 'f',
                                                     2);
            QCOMPARE(lst_epoch_text(date.toString(QStringLiteral("d-M-yyyy"))), expected);
            // The ".5" is no date format code, so toString copies it as it is. That checks on
            // every day that a fraction behind the year changes nothing, and that leading zeros do
            // not matter.
            QCOMPARE(lst_epoch_text(date.toString(QStringLiteral("dd-MM-yyyy.5"))), expected);
        }
    }
}

// Lines read one after another keep a few recent epochs' texts: each line
// must still get its own epoch, however the dates come, and lines of the
// same epoch share one string.
void Test_lst_format::lines_of_one_epoch_share_its_text()
{
    // Twelve dates of equal length in turn (more than are kept), then a
    // few of them again and again, and the epochs that are never dates.
    QStringList columns;
    // Three rounds over twelve months with days 10, 11 and 12 give 36 different dates, at indexes
    // 0 to 35. Equal lengths mean that only a comparison of the characters can tell them apart.
    for (int round = 0; round < 3; ++round)
        for (int month = 1; month <= 12; ++month)
            columns << QDate(2024, month, 10 + round).toString(QStringLiteral("dd-MM-yyyy"));
    // Indexes 36 to 65 repeat 1 January, 1 February and 1 March 2025 in turn, so each line's epoch
    // was last seen three lines earlier.
    for (int i = 0; i < 30; ++i)
        columns << QStringLiteral("01-0%1-2025").arg(1 + i % 3);
    columns << QStringLiteral("J2000") << QStringLiteral("1950.0") << QStringLiteral("J2000")
            << QStringLiteral("31-02-2024");
    // Holding every epoch text keeps its buffer alive. If the texts were dropped, a freed address
    // could be used again and two separate copies might look like one shared string.
    QList<QString> epochs;
    for (const QString &column : columns) {
        const Avrel_lst_line line = parse_lst_line(QStringLiteral("12 30 00 ; -05 30 00 ; %1 # M 104").arg(column));
        QCOMPARE(line.epoch_text, lst_epoch_text(column));
        epochs << line.epoch_text;
    }
    // Equal data pointers prove that the buffer is shared, where == would only prove equal
    // characters. Index 39 is the first whose partner three lines back, 36, belongs to the
    // repeated dates.
    for (int i = 39; i < 66; ++i)
        QVERIFY2(epochs.at(i).constData() == epochs.at(i - 3).constData(),
                 qPrintable(QStringLiteral("line %1 (%2) has a copy of its epoch").arg(i).arg(columns.at(i))));
    // The two J2000 lines are at 66 and 68 with 1950.0 between them, so sharing must also survive
    // a different epoch in the middle and hold for texts that are no dates.
    QVERIFY(epochs.at(66).constData() == epochs.at(68).constData());
}

// Each setter form must end in the same texts the record would get from the
// longer form, and the record must be marked as an object.
void Test_lst_format::apply_line_uses_the_named_setter()
{
    // With two columns, a '#' name, or an epoch as well, these lines lead to the setters ra_dec,
    // name_ra_dec and full in that order.
    const QStringList lines = {QStringLiteral("12 30 00 ; -05 30 00"), QStringLiteral("12 30 00 ; -05 30 00 # M 104"),
                               QStringLiteral("12 30 00 ; -05 30 00 ; 1950.0 # M 104")};
    const QStringList names = {QStringLiteral("Unknown"), QStringLiteral("M 104"), QStringLiteral("M 104")};
    const QStringList epochs = {QStringLiteral("2000.0"), QStringLiteral("2000.0"), QStringLiteral("1950.0")};
    for (int i = 0; i < lines.size(); ++i) {
        Avrel_object record;
        apply_lst_line(parse_lst_line(lines.at(i)), record);
        QCOMPARE(record.no_coords, false);
        QCOMPARE(record.name, names.at(i));
        QCOMPARE(record.epoch_text, epochs.at(i));
        QCOMPARE(record.ra_text, QStringLiteral("12:30:00"));
        QCOMPARE(record.dec_text, QStringLiteral("-05:30:00"));
        // Right ascension is held in seconds of time: 12 * 3600 + 30 * 60 = 45000.
        QVERIFY2(qAbs(record.ra - 45000.0) < 1e-9, qPrintable(QString::number(record.ra)));
        // Declination is held in arcseconds, and the sign covers all fields: -(5 * 3600 + 30 * 60)
        // = -19800. Applied to the degrees alone it would give -16200.
        QVERIFY2(qAbs(record.dec + 19800.0) < 1e-9, qPrintable(QString::number(record.dec)));
    }
    // A comment line must leave a fresh record without coordinates and without a name; not even
    // "Unknown" may be filled in.
    Avrel_object comment;
    apply_lst_line(parse_lst_line(QStringLiteral("# just a note")), comment);
    QVERIFY(comment.no_coords);
    QVERIFY(comment.name.isEmpty());
}

void Test_lst_format::object_row()
{
    // The row starts with a blank, and the colons inside the coordinates become blanks, since the
    // parser would read them as column separators. The row is fixed to the character because
    // users' files are laid out this way.
    QCOMPARE(lst_object_row(QStringLiteral("12:34:56.78"), QStringLiteral("+45:12:34.5"), QStringLiteral("2000.0"),
                            QStringLiteral("Vega")),
             QStringLiteral(" 12 34 56.78 : +45 12 34.5 ; 2000.0 # Vega"));
    // Padding to 11, 11 and 6; longer texts are not cut.
    QCOMPARE(lst_object_row(QStringLiteral("1:2:3"), QStringLiteral("-4:5:6"), QStringLiteral("J"), QString()),
             QStringLiteral(" 1 2 3       : -4 5 6      ; J      # "));
    // A text wider than its column pushes the rest to the right. Cutting it would lose digits of
    // the position.
    QCOMPARE(lst_object_row(QStringLiteral("123:45:56.789"), QStringLiteral("+45:12:34.567"),
                            QStringLiteral("2000.125"), QStringLiteral("X")),
             QStringLiteral(" 123 45 56.789 : +45 12 34.567 ; 2000.125 # X"));
    // A '%' in a typed text is kept as it is.
    QCOMPARE(
        lst_object_row(QStringLiteral("%2:0:0"), QStringLiteral("%1"), QStringLiteral("%3"), QStringLiteral("50%")),
        QStringLiteral(" %2 0 0      : %1          ; %3     # 50%"));
    QCOMPARE(lst_comment_row(QStringLiteral("Vega")), QStringLiteral("# Vega"));
    // The blank after '#' stays even when there is no text.
    QCOMPARE(lst_comment_row(QString()), QStringLiteral("# "));
}

// Together the rows set the rule: both texts need at least two characters, RA must begin with a
// digit, and Dec may begin with one or more signs as long as they do not make up the whole text.
void Test_lst_format::coordinates_accepted_data()
{
    QTest::addColumn<QString>("ra");
    QTest::addColumn<QString>("dec");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("colon texts") << "12:34:56.78"
                                 << "+45:12:34.5" << true;
    QTest::newRow("Dec without sign") << "12:34:56"
                                      << "45:00:00" << true;
    // Repeated signs pass: this check looks at the form of the text only and does not work out a
    // value.
    QTest::newRow("Dec ++45") << "12:00"
                              << "++45" << true;
    QTest::newRow("Dec -+-5") << "12:00"
                              << "-+-5" << true;
    QTest::newRow("two characters each") << "12"
                                         << "-5" << true;
    QTest::newRow("empty RA") << ""
                              << "+45:00:00" << false;
    QTest::newRow("one-character RA") << "1"
                                      << "+45:00:00" << false;
    QTest::newRow("one-character Dec") << "12:00:00"
                                       << "5" << false;
    QTest::newRow("Dec of signs only") << "12:00:00"
                                       << "+-" << false;
    QTest::newRow("Dec begins with a letter") << "12:00:00"
                                              << "a45" << false;
    QTest::newRow("RA begins with a sign") << "+12:00"
                                           << "+45" << false;
    QTest::newRow("RA begins with a blank") << " 12:00"
                                            << "+45" << false;
}

void Test_lst_format::coordinates_accepted()
{
    QFETCH(QString, ra);
    QFETCH(QString, dec);
    QFETCH(bool, accepted);
    QCOMPARE(lst_coordinates_accepted(ra, dec), accepted);
}

void Test_lst_format::lines_from_bytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // No bytes give no lines at all, not one empty line.
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("one line") << QByteArray("a\n") << text_list({"a"});
    QTest::newRow("last line without line end") << QByteArray("a\nb") << text_list({"a", "b"});
    // A line end closes a line and does not open another: four of them give four lines, with no
    // fifth empty one behind the last.
    QTest::newRow("blank lines") << QByteArray("\n\na\n\n") << text_list({"", "", "a", ""});
    QTest::newRow("CR-LF") << QByteArray("a\r\nb\r\n\r\n") << text_list({"a", "b", ""});
    QTest::newRow("CR-LF, last without line end") << QByteArray("a\r\nb") << text_list({"a", "b"});
    // A CR is dropped wherever it stands, so "a\rb" joins to "ab". The CR after the last line end
    // is still a byte of a further line, which comes out empty.
    QTest::newRow("text mode drops every CR") << QByteArray("a\rb\n\r") << text_list({"ab", ""});
    // The size is passed because the constructor would otherwise stop at the NUL and see only "a".
    QTest::newRow("NUL shown as replacement character")
        << QByteArray("a\0b\n", 4) << QStringList{QStringLiteral("a\uFFFDb")};
    QTest::newRow("invalid UTF-8 shown as replacement character")
        << QByteArray("\xff\xfe\x00x\n", 5).mid(2) << QStringList{QStringLiteral("\uFFFDx")};
}

void Test_lst_format::lines_from_bytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(lst_lines_from_bytes(bytes), lines);
}

void Test_lst_format::utf_byte_order_mark()
{
    QCOMPARE(lst_lines_from_bytes(QByteArray("\xef\xbb\xbfVega\n")), text_list({"Vega"}));
    // The encoder gets only the text; the two mark bytes ff fe are put in front by hand. They are
    // what tells the reader to decode two bytes per character and to leave the mark out of the
    // first line.
    const Text_encoding utf16("UTF-16LE");
    QByteArray bytes("\xff\xfe");
    bytes += utf16.encode(QStringLiteral("12 34 56 ; +45 12 34 # Vega\r\n# note\r\n"));
    QCOMPARE(lst_lines_from_bytes(bytes), (text_list({"12 34 56 ; +45 12 34 # Vega", "# note"})));
}

// Lines are parsed from the file's bytes when they are plain ASCII and from
// their text otherwise; on random lines of the characters that matter, the
// records made while splitting equal those of parse_lst_line and
// apply_lst_line on each row's text.
void Test_lst_format::records_from_bytes_as_from_text()
{
    // Neither LF nor CR is in here, so the only line ends are the ones added below and the count
    // of 20000 lines holds. Several blanks raise the chance that numbers stand apart.
    const QByteArray alphabet("0123456789   \t\v:;#-+.eaJMr");
    QRandomGenerator random(11);
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i) {
        // Mostly object-like starts, so that most lines are objects.
        if (random.bounded(4) != 0)
            bytes += QByteArray::number(random.bounded(24)) + ' ' + QByteArray::number(random.bounded(60)) + ' ';
        const int size = random.bounded(40);
        for (int k = 0; k < size; ++k)
            bytes += alphabet.at(random.bounded(alphabet.size()));
        // One line in fifty, 400 in all, gets a name that is not ASCII, so both ways of parsing
        // occur in the same run and must not disturb each other.
        if (i % 50 == 0)
            bytes += "# \xd0\x92\xd0\xb5\xd0\xb3\xd0\xb0"; // UTF-8, parsed from the text
        bytes += '\n';
    }
    // Set before any record is made, so that both ways of making records meet the same value when
    // azimuth and zenith distance are compared.
    sidereal_time = 20000.0;
    Avrel_objects records;
    // The call adds one record for each line, comments included, which is why records and texts
    // can share an index below.
    const QStringList texts = lst_split_lines(bytes, &records).texts();
    QCOMPARE(records.size(), texts.size());
    QCOMPARE(texts.size(), 20000);
    int objects = 0;
    for (int i = 0; i < texts.size(); ++i) {
        Avrel_object expected;
        apply_lst_line(parse_lst_line(texts.at(i)), expected);
        const Avrel_object &record = *records.at(i);
        const QByteArray where = "line " + QByteArray::number(i) + ": " + texts.at(i).toUtf8();
        QVERIFY2(record.no_coords == expected.no_coords, where.constData());
        QVERIFY2(record.name == expected.name && record.ra_text == expected.ra_text
                     && record.dec_text == expected.dec_text && record.epoch_text == expected.epoch_text,
                 where.constData());
        // The numbers are compared exactly and without a tolerance: both ways have to end in the
        // same arithmetic, down to the last bit.
        QVERIFY2(record.ra == expected.ra && record.dec == expected.dec && record.azimuth == expected.azimuth
                     && record.zenith_distance == expected.zenith_distance,
                 where.constData());
        objects += record.no_coords ? 0 : 1;
    }
    // Without this floor the test could pass on comment lines alone, where there is hardly
    // anything to compare.
    QVERIFY2(objects > 5000, qPrintable(QString::number(objects)));
    // The list holds bare pointers and does not free them; the records belong to the caller once
    // the split has made them.
    qDeleteAll(records);
    sidereal_time = -1.0;
}

// The same fixture is used plain, with a UTF-8 mark and as UTF-16, so that every form of line
// meets every way of decoding. The short rows cover files that end right after a mark or a single
// line end.
void Test_lst_format::reader_in_pieces_reads_as_a_whole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QFile fixture(QStringLiteral(AVREL_SOURCE_DIR "/tests/list/data/every_line_form.lst"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray every_form = fixture.readAll();
    const Text_encoding utf16("UTF-16LE");

    QTest::newRow("every form of line") << every_form;
    QTest::newRow("every form, UTF-8 mark") << QByteArray("\xef\xbb\xbf") + every_form;
    QTest::newRow("every form, UTF-16") << QByteArray("\xff\xfe") + utf16.encode(QString::fromUtf8(every_form));
    QTest::newRow("Windows-1251, NUL, CR")
        << QByteArray("# \xd1\xef\xe8\xf1\xee\xea\n\0\na\rb\r\n18 36 56 ; +38 47 01 # \xc2\xe5\xe3\xe0", 40);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("mark alone") << QByteArray("\xef\xbb\xbf");
    QTest::newRow("one line end") << QByteArray("\n");
    // In UTF-16 a line end takes two bytes, 0a 00. The size of 4 keeps the zero byte as part of
    // the data.
    QTest::newRow("UTF-16 line end") << QByteArray("\xff\xfe\n\0", 4);
    QTest::newRow("UTF-16 mark alone") << QByteArray("\xff\xfe");
}

// A read in pieces of any size gives the rows, saved bytes and records of
// a read at once.
void Test_lst_format::reader_in_pieces_reads_as_a_whole()
{
    QFETCH(QByteArray, bytes);
    sidereal_time = 30000.0;
    Avrel_objects whole_records;
    const Avrel_lst_lines whole = lst_split_lines(bytes, &whole_records);
    // A piece is a number of rows, not bytes: 1 stops after every row, 3 falls out of step with
    // most totals, and 50 takes many rows at once.
    for (const int piece : {1, 3, 50}) {
        Avrel_lst_reader reader(bytes, true);
        // Size and line count must be right before the first read_more, so a caller can rely on
        // the totals while the rows are still coming.
        QCOMPARE(reader.saved_size(), whole.saved_size);
        QCOMPARE(reader.line_count(), whole.rows.size());
        // Taken after every piece, as the list window takes them.
        Avrel_lst_lines lines;
        Avrel_objects records;
        int calls = 0;
        // The body runs at least once, so an empty file also goes through read_more. The call that
        // returns false may still have read rows, which is why taking them comes before the loop's
        // test.
        for (bool more = true; more; ++calls) {
            more = reader.read_more(piece);
            // Each take hands over only what came since the last one. If rows stayed behind in the
            // reader, the sums below would count them twice.
            const Avrel_lst_lines taken = reader.take_lines();
            QVERIFY(taken.rows.size() <= piece);
            lines.rows += taken.rows;
            lines.saved_size += taken.saved_size;
            // Rows and saved bytes add up over the pieces, but the longest row is a maximum.
            lines.longest = qMax(lines.longest, taken.longest);
            records += reader.take_records();
        }
        QVERIFY(reader.at_end());
        // Asking again at the end is allowed and keeps saying that there is no more.
        QVERIFY(!reader.read_more(piece));
        // Guards against a reader that ignores the piece size. With 10 rows and pieces of 3, at
        // least 10 / 3 = 3 calls are due.
        QVERIFY2(calls >= whole.rows.size() / piece, qPrintable(QString::number(calls)));
        QCOMPARE(lines.texts(), whole.texts());
        QVERIFY(lines.rows == whole.rows);
        QCOMPARE(lines.saved_size, whole.saved_size);
        QCOMPARE(lines.longest, whole.longest);
        QCOMPARE(records.size(), whole_records.size());
        // The two lists hold different objects, so their contents are compared field by field;
        // comparing the pointers would always fail.
        for (int i = 0; i < records.size(); ++i) {
            const Avrel_object &a = *records.at(i);
            const Avrel_object &b = *whole_records.at(i);
            QVERIFY2(
                a.no_coords == b.no_coords && a.name == b.name && a.ra_text == b.ra_text && a.dec_text == b.dec_text
                    && a.epoch_text == b.epoch_text && a.ra == b.ra && a.dec == b.dec && a.azimuth == b.azimuth,
                qPrintable(QStringLiteral("piece %1, line %2: %3").arg(piece).arg(i).arg(lines.rows.at(i).text())));
        }
        // Taken records belong to the test and are freed after each piece size, while those of the
        // whole read serve all three rounds and are freed after the loop.
        qDeleteAll(records);
    }
    qDeleteAll(whole_records);
    sidereal_time = -1.0;
}

// Only joins the path and creates nothing. The folder and its files go away with the
// QTemporaryDir, which must outlive every use of the path.
static QString temporary_path(const QTemporaryDir &dir, const char *name)
{
    return dir.filePath(QString::fromLatin1(name));
}

// Rows as the window writes them read back as the same rows and values.
void Test_lst_format::round_trip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Built rows are mixed with a hand-typed one, a comment and a blank line, since a list keeps
    // whatever the user wrote and not just rows in the standard layout.
    const QStringList rows = {
        QStringLiteral("# Spring targets"),
        lst_object_row(QStringLiteral("14:15:39.67"), QStringLiteral("+19:10:56.7"), QStringLiteral("2000.0"),
                       QStringLiteral("Arcturus")),
        QString(),
        QStringLiteral("13 29 52.7 ; +47 11 43 ; 15-Mar-2024 # M 51  Whirlpool"),
        lst_object_row(QStringLiteral("12:30"), QStringLiteral("+12:23:28"), QStringLiteral("2000.0"),
                       QStringLiteral("M 87")),
        lst_comment_row(QStringLiteral("end")),
    };
    const QString path = temporary_path(dir, "targets.lst");
    const Lst_write_result written = write_lst_rows(path, rows);
    QVERIFY2(written, qPrintable(written.reason));

    QFile file(path);
    // Opened without the Text flag, so the check below sees the line end as it is on disk, and
    // sees that the last row has one too.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().endsWith(native_text("# end\n")));
    file.close();

    QStringList lines;
    QCOMPARE(read_lst_lines(path, &lines), Lst_read::done);
    // The rows come back character for character. The double blank in "M 51  Whirlpool" and the
    // typed date are kept in the file, and only the parsed values further down are tidied.
    QCOMPARE(lines, rows);

    const Avrel_lst_line arcturus = parse_lst_line(lines.at(1));
    QVERIFY(arcturus.is_object);
    QCOMPARE(arcturus.name, QStringLiteral("Arcturus"));
    QCOMPARE(arcturus.ra_text, QStringLiteral("14:15:39.67"));
    QCOMPARE(arcturus.dec_text, QStringLiteral("+19:10:56.7"));
    QCOMPARE(arcturus.epoch_text, QStringLiteral("2000.0"));
    const Avrel_lst_line m51 = parse_lst_line(lines.at(3));
    QCOMPARE(m51.name, QStringLiteral("M 51 Whirlpool"));
    QCOMPARE(m51.epoch_text, QStringLiteral("2024.20"));
    // A two-field RA writes a row that starts with two numbers only.
    QVERIFY(!parse_lst_line(lines.at(4)).is_object);
}

void Test_lst_format::cyrillic_name_survives()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AVREL_REQUIRE_TESTED_LOCALE_ENCODING();
    const QString name = QStringLiteral("Туманность Андромеды");
    const QStringList rows = {
        lst_object_row(QStringLiteral("00:42:44.3"), QStringLiteral("+41:16:09"), QStringLiteral("2000.0"), name)};
    const QString path = temporary_path(dir, "cyrillic.lst");
    QVERIFY(write_lst_rows(path, rows));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Looks at the raw bytes, because a write and a read that shared the same wrong encoding would
    // still agree with each other.
    QVERIFY(file.readAll().contains(locale_bytes(name)));
    QStringList lines;
    QCOMPARE(read_lst_lines(path, &lines), Lst_read::done);
    QCOMPARE(lines, rows);
    QCOMPARE(parse_lst_line(lines.at(0)).name, name);
}

void Test_lst_format::read_refuses_what_is_no_file()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList lines = {QStringLiteral("kept")};
    // A folder, a missing path, a device and an empty path all give the same answer. The device
    // matters most: /dev/zero never ends, so it has to be turned away before reading starts.
    QCOMPARE(read_lst_lines(dir.path(), &lines), Lst_read::not_read);
    QCOMPARE(read_lst_lines(temporary_path(dir, "missing.lst"), &lines), Lst_read::not_read);
    QCOMPARE(read_lst_lines(QStringLiteral("/dev/zero"), &lines), Lst_read::not_read);
    QCOMPARE(read_lst_lines(QString(), &lines), Lst_read::not_read);
    const QString big = temporary_path(dir, "big.lst");
    // 13 bytes as the list counts them, whatever the file's line end
    QVERIFY(write_lst_rows(big, {QStringLiteral("# 0123456789")}));
    // The row has 12 characters and its line end counts as one, so 13 is exactly enough: the limit
    // itself is still allowed.
    QCOMPARE(read_lst_lines(big, &lines, 13), Lst_read::done);
    QCOMPARE(lines, text_list({"# 0123456789"}));
    // Put back so that the next check can tell an untouched list from one that was cleared or
    // partly filled.
    lines = text_list({"kept"});
    QCOMPARE(read_lst_lines(big, &lines, 12), Lst_read::too_large);
    QCOMPARE(lines, text_list({"kept"}));
    // The limit counts what the read adds: no CR of a CR LF, on any platform.
    const QString crlf = temporary_path(dir, "crlf.lst");
    {
        // The block closes the file, and so flushes it, before it is read by its path.
        QFile file(crlf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 12 + 2 and 3 + 2 bytes make 19. Without the two CRs 17 are left, so a limit of 17 passes
        // and 16 is too small.
        QCOMPARE(file.write("# 0123456789\r\n# 0\r\n"), qint64(19));
    }
    QCOMPARE(read_lst_lines(crlf, &lines, 17), Lst_read::done);
    QCOMPARE(lines, text_list({"# 0123456789", "# 0"}));
    lines = text_list({"kept"});
    QCOMPARE(read_lst_lines(crlf, &lines, 16), Lst_read::too_large);
    QCOMPARE(lines, text_list({"kept"}));
}

// A write that fails half way (here: a file size limit, as a full disk
// would) leaves the previous list untouched and says why.
void Test_lst_format::failed_write_keeps_the_old_file()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = temporary_path(dir, "old.lst");
    const QByteArray old_content("# the observer's previous list\n 1 2 3 : +4 5 6 ; 2000.0 # X\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old_content);
    }
    QStringList rows;
    // Each row is over 40 bytes long, so 20000 of them go far past the 4096 bytes allowed below,
    // whatever buffering the writer uses.
    for (int i = 0; i < 20000; ++i)
        rows.append(QStringLiteral("# a row long enough to pass the limit soon %1").arg(i));

#ifndef Q_OS_UNIX
    QSKIP("a file size limit (setrlimit) exists on POSIX systems only");
#else
    rlimit old_limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write call fails with an error
    // instead, and that is the path to be tested.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit;
    // Only the soft limit is lowered. A process without special rights may raise that again up to
    // the hard limit, but could not undo a lowered hard limit.
    limit.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const Lst_write_result written = write_lst_rows(path, rows);
    // Limit and handler are put back before the first check, since a failing QVERIFY leaves the
    // function at once and later tests would then run under the small limit.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    QVERIFY(!written);
    QVERIFY2(!written.reason.isEmpty(), "no reason given");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old_content);
    // The list must be the only visible file in the folder: a failed write may not leave a partial
    // copy beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), text_list({"old.lst"}));
#endif
}

void Test_lst_format::write_into_missing_folder_reports()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Lst_write_result written = write_lst_rows(temporary_path(dir, "no/such/folder.lst"), {QStringLiteral("# x")});
    QVERIFY(!written);
    // A missing folder has to be told apart from the case that folder_closed marks, so the flag
    // stays false although the write failed.
    QVERIFY(!written.folder_closed);
    QVERIFY2(!written.reason.isEmpty(), "no reason given");
}

// The shipped example lists: every line that looks like an object is one,
// with a name and a J2000-range position.
void Test_lst_format::examples_read_as_intended()
{
    // Pairs a file of the examples folder with the number of objects it must hold, so an edit that
    // turns an object line into a comment by mistake changes the count.
    struct Example
    {
        const char *file;
        int objects;
    };
    for (const Example &example :
         {Example{"bright_stars.lst", 23}, Example{"messier.lst", 22}, Example{"tonight.lst", 10}}) {
        QStringList lines;
        const QString path = QStringLiteral(AVREL_SOURCE_DIR "/examples/") + QLatin1String(example.file);
        QVERIFY2(read_lst_lines(path, &lines) == Lst_read::done, qPrintable(path));
        int objects = 0;
        QStringList epochs;
        for (const QString &line : lines) {
            const Avrel_lst_line parsed = parse_lst_line(line);
            const bool plan = qstrcmp(example.file, "tonight.lst") == 0;
            // In the other two lists a line that is no object must be blank or start with '#'.
            // Anything else is taken as a mistyped object line and fails with its text.
            if (!parsed.is_object) {
                // The plan shows on purpose a line that reads as a comment.
                QVERIFY2(plan || line.isEmpty() || line.startsWith(QLatin1Char('#')), qPrintable(line));
                continue;
            }
            ++objects;
            Avrel_object record;
            apply_lst_line(parsed, record);
            // A full circle is 24 * 3600 = 86400 seconds, and that value itself is excluded
            // because it is the same as 0.
            QVERIFY2(record.ra >= 0 && record.ra < 86400, qPrintable(line));
            // 90 degrees are 90 * 3600 = 324000 arcseconds. The poles are valid positions, so the
            // bound is included.
            QVERIFY2(qAbs(record.dec) <= 324000, qPrintable(line));
            // Names must show that they came from the file: they start with "M " or hold a
            // bracket. The fallback "Unknown" fits neither, so a lost name column would be
            // noticed.
            if (!plan)
                QVERIFY2(record.name.startsWith(QLatin1String("M ")) || record.name.contains(QLatin1Char('(')),
                         qPrintable(line));
            epochs.append(record.epoch_text);
        }
        QCOMPARE(objects, example.objects);
        // The plan mixes epochs, so its ten texts are checked in file order. QCOMPARE on the lists
        // also fails if one epoch is missing or two have changed places.
        if (qstrcmp(example.file, "tonight.lst") == 0)
            QCOMPARE(epochs,
                     text_list({"2000.0", "2000.0", "2000.0", "1950.0", "1950.0", "2024.20", "2024.20", "2025.47",
                                "2025.47", "2000.0"}));
    }
}

// Makes a main function with a QCoreApplication, so the tests need no display. The moc file is
// included below the class because Q_OBJECT is used in a source file and the generated code has to
// see the full class.
QTEST_GUILESS_MAIN(Test_lst_format)
#include "test_lst_format.moc"
