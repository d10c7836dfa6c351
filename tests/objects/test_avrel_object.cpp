// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/avrel_object.h"
#include "objects/horizontal.h"
#include "objects/sidereal_time.h"

#include <QLocale>
#include <QtTest>

// Fills records through the setters of different lengths and checks the stored texts, the numbers
// read from them and the defaults. The shorter setters end in the virtual four-argument one, which
// a recording subclass makes visible. Setting an object leaves its horizontal position alone. The
// sidereal time is a global, so the tests concerned with the position set it themselves first.
class Test_avrel_object : public QObject
{
    Q_OBJECT

private slots:
    void construction_sets_c_locale();
    void four_texts_are_stored_and_read();
    void shorter_setters_fill_defaults();
    void shorter_setters_dispatch_to_overrides();
    void unset_sidereal_time_leaves_position_zero();
};

namespace {

// Records which four-argument call the shorter forms end in.
class Recording_object : public Avrel_object
{
public:
    using Avrel_object::set_object;
    // Overriding one overload hides the rest, hence the using-declaration above. The base version
    // isn't called, so the record's own texts stay as they were.
    void set_object(const QString &n, const QString &r, const QString &d, const QString &e) override
    {
        calls << QStringList{n, r, d, e};
    }
    QList<QStringList> calls;
};

} // namespace

void Test_avrel_object::construction_sets_c_locale()
{
    // German writes a decimal comma, so the checks below can pass only if the constructor replaces
    // the process-wide default.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Avrel_object record;
    QCOMPARE(QLocale().language(), QLocale::C);
    QCOMPARE(QLocale().decimalPoint(), QLatin1Char('.'));
}

void Test_avrel_object::four_texts_are_stored_and_read()
{
    sidereal_time = 45296.78;
    Avrel_object record;
    // Arbitrary non-zero marks: a setter that recomputed or cleared the position would change
    // them.
    record.azimuth = 11.0;
    record.zenith_distance = 22.0;
    record.set_object(QStringLiteral("Vega"), QStringLiteral("12:34:56.78"), QStringLiteral("+45:12:34.5"),
                      QStringLiteral("1950.0"));
    QCOMPARE(record.name, QStringLiteral("Vega"));
    QCOMPARE(record.ra_text, QStringLiteral("12:34:56.78"));
    QCOMPARE(record.dec_text, QStringLiteral("+45:12:34.5"));
    QCOMPARE(record.epoch_text, QStringLiteral("1950.0"));
    // 12 x 3600 + 34 x 60 + 56.78 seconds of time; the declination is in arcseconds, 45 x 3600 +
    // 12 x 60 + 34.5.
    QCOMPARE(record.ra, 45296.78);
    QCOMPARE(record.dec, 162754.5);
    // The horizontal position is computed by whoever shows it, for the
    // sidereal time of the moment.
    QCOMPARE(record.azimuth, 11.0);
    QCOMPARE(record.zenith_distance, 22.0);
    // The setter leaves the comment flag to the record's creator.
    QVERIFY(record.no_coords);
}

void Test_avrel_object::shorter_setters_fill_defaults()
{
    Avrel_object three;
    three.set_object(QStringLiteral("M31"), QStringLiteral("00:42:44"), QStringLiteral("+41:16:09"));
    QCOMPARE(three.epoch_text, QStringLiteral("2000.0"));
    Avrel_object two;
    two.set_object(QStringLiteral("00:42:44"), QStringLiteral("+41:16:09"));
    QCOMPARE(two.name, QStringLiteral("Unknown"));
    QCOMPARE(two.epoch_text, QStringLiteral("2000.0"));
}

void Test_avrel_object::shorter_setters_dispatch_to_overrides()
{
    Recording_object record;
    record.set_object(QStringLiteral("1:2:3"), QStringLiteral("+4:5:6"));
    QCOMPARE(record.calls.size(), 1);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE(record.calls.first(),
             (QStringList{QStringLiteral("Unknown"), QStringLiteral("1:2:3"), QStringLiteral("+4:5:6"),
                          QStringLiteral("2000.0")}));
}

void Test_avrel_object::unset_sidereal_time_leaves_position_zero()
{
    sidereal_time = -1.0;
    Avrel_object record;
    record.set_object(QStringLiteral("X"), QStringLiteral("05:00:00"), QStringLiteral("+20:00:00"),
                      QStringLiteral("2000.0"));
    QCOMPARE(record.azimuth, 0.0);
    QCOMPARE(record.zenith_distance, 0.0);
    // 5 x 3600: the coordinates are read even when no sidereal time is set.
    QCOMPARE(record.ra, 18000.0);
}

QTEST_APPLESS_MAIN(Test_avrel_object)
#include "test_avrel_object.moc"
