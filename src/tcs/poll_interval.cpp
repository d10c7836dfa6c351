// SPDX-License-Identifier: GPL-3.0-or-later
#include "poll_interval.h"

#include "tcs/state_display.h"

#include <cmath>

// Lengthens the interval by 200 ms and wraps it by motion mode; the switch only ever lowers the
// value, and the state check comes last so that a changed mode wins.
unsigned int next_poll_interval(unsigned int interval, const QString &tel_mode, const QString &shown_tel_mode,
                                double vha, double vdec, bool state_ok)
{
    interval += 200;
    // 15000 in force becomes 15200 and restarts at 10000.
    if (interval >= 15001)
        interval = 10000;

    switch (tel_mode_kind(tel_mode)) {
    case Avrel_tel_mode::slew:
        if (interval > 2000)
            interval = 1000;
        break;
    case Avrel_tel_mode::track:
        if (interval > 5000)
            interval = 3000;
        break;
    case Avrel_tel_mode::moving:
        // With neither rate exceeded, the telescope is polled like a standing one.
        if ((std::fabs(vha) > 0.01 || std::fabs(vdec) > 0.1) && interval > 2000)
            interval = 1000;
        break;
    case Avrel_tel_mode::stop:
    case Avrel_tel_mode::other: break;
    }

    if (state_ok) {
        if (tel_mode != shown_tel_mode)
            interval = 1000;
        else if (interval < 1000)
            interval = 1000;
    }
    return interval;
}
