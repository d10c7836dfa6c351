// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The benchmarks' measure of event-loop stalls: a 1 ms precise timer on
// the GUI thread whose late ticks are the gaps.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <vector>

// Ticks every millisecond and keeps every gap longer than 2 ms.
class Heartbeat
{
public:
    struct Gap
    {
        double start_ms;
        double end_ms;
    };

    Heartbeat()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double now = ms();
            if (now - last > 2.0)
                gaps.push_back({last, now});
            last = now;
        });
        clock.start();
        last = ms();
        timer.start(1);
    }

    double ms() const { return clock.nsecsElapsed() / 1e6; }

    double longest() const
    {
        double result = 0.0;
        for (const Gap &gap : gaps)
            result = std::max(result, gap.end_ms - gap.start_ms);
        return result;
    }

    // The event-loop time beyond a call that ran from start to end: what
    // the gap holding it took besides the call, and every later gap.
    double beyond(double start, double end) const
    {
        double result = 0.0;
        for (const Gap &gap : gaps) {
            if (gap.start_ms <= start && gap.end_ms >= end)
                result = std::max(result, (gap.end_ms - gap.start_ms) - (end - start));
            else if (gap.start_ms >= end)
                result = std::max(result, gap.end_ms - gap.start_ms);
        }
        return result;
    }

    void clear() { gaps.clear(); }

private:
    QTimer timer;
    QElapsedTimer clock;
    double last = 0.0;
    std::vector<Gap> gaps;
};
