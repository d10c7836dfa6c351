// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_workers.h"

#include "sim_connection.h"

#include <algorithm>
#include <chrono>

// Runs connection jobs on worker threads started on demand, and hands those over the limit to one
// refusing thread. One mutex guards the queues, counters and thread lists; it is released while a
// job runs and while threads are joined. A worker that idles out lists its id in finished, and the
// next enqueue() joins it.
Avrel_sim_workers::Avrel_sim_workers(int most, int idle_for_ms)
    : max_connections(size_t(std::max(1, most))), idle_ms(idle_for_ms)
{ }

Avrel_sim_workers::~Avrel_sim_workers()
{
    shutdown();
}

void Avrel_sim_workers::enqueue(std::function<void()> job)
{
    std::unique_lock<std::mutex> lock(mutex);
    // This may release the lock for a while, so in_service is read only afterwards.
    join_finished_locked(lock);
    if (in_service >= max_connections) {
        if (refusals.size() >= max_connections) {
            // Even the refusals are queued full: the connection is closed
            // unanswered, here, at once.
            lock.unlock();
            Avrel_sim_http_server::set_admission_on_this_thread(Avrel_sim_http_server::Admission::drop);
            job();
            Avrel_sim_http_server::set_admission_on_this_thread(Avrel_sim_http_server::Admission::serve);
            return;
        }
        refusals.push_back(std::move(job));
        if (!refuser.joinable())
            refuser = std::thread([this] { refuse(); });
        wake_refuser.notify_one();
        return;
    }
    ++in_service;
    jobs.push_back(std::move(job));
    // Jobs already waiting have a claim on idle workers, which count as idle until they take the
    // mutex again. With 2 idle and 1 earlier job, 2 > 1 wakes a worker; with 2 earlier jobs a new
    // thread starts.
    if (idle > jobs.size() - 1)
        wake.notify_one();
    else
        threads.emplace_back([this] { serve(); });
}

void Avrel_sim_workers::serve()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        ++idle;
        const bool woken = wake.wait_for(lock, std::chrono::milliseconds(idle_ms),
                                         [this] { return ending || !jobs.empty(); });
        --idle;
        // Jobs left at shutdown are still served, since a worker leaves only when the queue is
        // empty. Once ending is set, shutdown() holds the thread handles and joins them, so no id
        // is recorded.
        if (!woken || jobs.empty()) {
            if (!ending)
                finished.push_back(std::this_thread::get_id());
            return;
        }
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr; // what it holds goes before the count drops
        lock.lock();
        --in_service;
    }
}

void Avrel_sim_workers::refuse()
{
    Avrel_sim_http_server::set_admission_on_this_thread(Avrel_sim_http_server::Admission::refuse);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake_refuser.wait(lock, [this] { return ending || !refusals.empty(); });
        if (refusals.empty())
            return;
        std::function<void()> job = std::move(refusals.front());
        refusals.pop_front();
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
    }
}

void Avrel_sim_workers::join_finished_locked(std::unique_lock<std::mutex> &lock)
{
    if (finished.empty())
        return;
    std::list<std::thread> ended;
    for (auto it = threads.begin(); it != threads.end();) {
        // Taken before the splice, which moves the node into the other list.
        const auto next = std::next(it);
        if (std::find(finished.begin(), finished.end(), it->get_id()) != finished.end())
            ended.splice(ended.end(), threads, it);
        it = next;
    }
    finished.clear();
    lock.unlock();
    for (std::thread &thread : ended)
        thread.join(); // each has returned or is about to
    lock.lock();
}

void Avrel_sim_workers::shutdown()
{
    std::list<std::thread> all;
    std::thread refusing;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ending = true;
        // The handles are taken under the lock but joined after it, as the threads need the mutex
        // to finish.
        all.swap(threads);
        refusing.swap(refuser);
        finished.clear();
    }
    wake.notify_all();
    wake_refuser.notify_all();
    for (std::thread &thread : all)
        thread.join();
    if (refusing.joinable())
        refusing.join();
}
