// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky_threads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {

constexpr int most_parts = 8;

QThreadPool &chart_pool()
{
    // Its own pool, so that waiting for its jobs never waits on others'.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(std::max(1, std::min(most_parts, QThread::idealThreadCount()) - 1));
        return made;
    }();
    return *pool;
}

} // namespace

int sky_parts_for(std::size_t work, std::size_t per_part)
{
    const int cores = std::min(most_parts, std::max(1, QThread::idealThreadCount()));
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(cores), work / per_part + 1));
}

void sky_run_parts(int parts, const std::function<void(int part)> &job)
{
    if (parts <= 1) {
        job(0);
        return;
    }
    QSemaphore finished;
    for (int part = 1; part < parts; ++part) {
        chart_pool().start(QRunnable::create([&job, &finished, part] {
            job(part);
            finished.release();
        }));
    }
    job(0);
    finished.acquire(parts - 1);
}
