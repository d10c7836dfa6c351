// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstring>

// Number reading shared by every text the program takes in (coordinate
// texts, TCS values, .lst columns). Qt's C-locale reader accepts "nan",
// "inf" and overflowing exponents; such values would later reach integer
// conversions, so anything that is not a finite number reads as 0.
double finite_number(const QString &text, bool *ok = nullptr);
double finite_number(const QByteArray &text, bool *ok = nullptr);
double finite_number(QStringView text, bool *ok = nullptr);

// Truncates toward zero into an int, clamped to the int range, so that no
// double is ever converted outside the integer's range.
int clamped_int(double value);

// Bit for bit, so that a NaN equals itself and -0 differs from 0: what is
// kept from a value is kept only while the value is exactly the same.
inline bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
