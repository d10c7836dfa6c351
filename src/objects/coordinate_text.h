// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Right ascension texts are hours:minutes:seconds, declination texts
// sign degrees:minutes:seconds. Readers never fail: a part that is not a
// number counts as 0.

// Seconds of time.
double ra_from_text(const QString &text);
// Arcseconds; the sign is taken from the text, so -00:30:00 is -1800.
double dec_from_text(const QString &text);

// "hh:mm:ss.ss", always with '.' as the decimal separator.
QString ra_to_text(double seconds);
// "+dd:mm:ss.s" or "-dd:mm:ss.s", always with '.'.
QString dec_to_text(double arcseconds);
