// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtTest>

#include <cmath>

// Fails the running test unless actual lies within tolerance of expected,
// printing both values in full and what was compared.
inline void verify_close(double actual, double expected, double tolerance, const QString &what = QString())
{
    const QString values = QStringLiteral("expected %1, got %2 (tolerance %3)")
                               .arg(expected, 0, 'g', 17)
                               .arg(actual, 0, 'g', 17)
                               .arg(tolerance);
    QVERIFY2(std::fabs(actual - expected) <= tolerance,
             qPrintable(what.isEmpty() ? values : what + QStringLiteral(": ") + values));
}

inline void verify_close(double actual, double expected, double tolerance, const char *what)
{
    verify_close(actual, expected, tolerance, QString::fromUtf8(what));
}
