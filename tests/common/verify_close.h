#pragma once

#include <QString>
#include <QtTest>

#include <cmath>

// Fails the current test unless actual lies within tolerance of expected,
// printing both values and what was compared.
inline void verify_close(double actual, double expected, double tolerance, const char *what = "")
{
    QVERIFY2(std::fabs(actual - expected) <= tolerance,
             qPrintable(QStringLiteral("%1: expected %2, got %3 (tolerance %4)")
                            .arg(QLatin1String(what))
                            .arg(expected, 0, 'g', 17)
                            .arg(actual, 0, 'g', 17)
                            .arg(tolerance)));
}
