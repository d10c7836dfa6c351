// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class Avrel_object;

// The telescope's five lines at the chart's upper right: R.A., Decl., HA,
// A (folded into -180 .. +180) and Z.
QStringList telescope_texts(const Avrel_object &telescope);

// The chosen entry's lines at the left: R.A., Decl., HA (from the given
// sidereal time, 0 to 23.999 hours), A and Z as stored.
QStringList selection_texts(const Avrel_object &entry, double sidereal_time);
