// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky_threads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

constexpr int most_threads = 8;

QThreadPool &chart_pool()
{
    // Its own pool, so that waiting for its jobs never waits on others'.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(std::max(1, std::min(most_threads, QThread::idealThreadCount()) - 1));
        return made;
    }();
    return *pool;
}

} // namespace

int sky_parts_for(std::size_t work, std::size_t per_part)
{
    const int cores = std::min(most_threads, std::max(1, QThread::idealThreadCount()));
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(cores), work / per_part + 1));
}

void sky_run_parts(int parts, int threads, const std::function<void(int part)> &job)
{
    const int helpers = std::min(threads, parts) - 1;
    if (helpers <= 0) {
        for (int part = 0; part < parts; ++part)
            job(part);
        return;
    }
    std::atomic<int> next{0};
    // Shared: a helper's release() may still touch the semaphore after the
    // waiter has seen its token and returned.
    const auto finished = std::make_shared<QSemaphore>();
    const auto work = [&next, parts, &job] {
        for (int part = next.fetch_add(1); part < parts; part = next.fetch_add(1))
            job(part);
    };
    QThreadPool &pool = chart_pool();
    std::vector<QRunnable *> started;
    for (int i = 0; i < helpers; ++i) {
        QRunnable *runnable = QRunnable::create([&work, finished] {
            work();
            finished->release();
        });
        started.push_back(runnable);
        pool.start(runnable);
    }
    work();
    // A helper still in the queue is taken back rather than waited for;
    // one that has run has deleted itself and is no longer in the queue.
    int waiting = helpers;
    for (QRunnable *runnable : started) {
        if (pool.tryTake(runnable)) {
            delete runnable;
            --waiting;
        }
    }
    finished->acquire(waiting);
}
