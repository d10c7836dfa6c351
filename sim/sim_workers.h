// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

// The threads that serve the simulator's connections. httplib's own pool
// starts all its threads at once and queues connections without a bound;
// this one starts a worker only when no idle one is waiting, lets a worker
// that stayed idle end (its stack goes with it), and serves at most
// max_connections at once: a connection over that is answered 503 by one
// thread of its own, and one that finds that thread's queue full too is
// closed at once.
class Avrel_sim_workers final : public httplib::TaskQueue
{
public:
    explicit Avrel_sim_workers(int most = 64, int idle_for_ms = 10000);
    ~Avrel_sim_workers() override;
    Avrel_sim_workers(const Avrel_sim_workers &) = delete;
    Avrel_sim_workers &operator=(const Avrel_sim_workers &) = delete;

    void enqueue(std::function<void()> job) override;
    // Serves what is queued, then ends every thread.
    void shutdown() override;

private:
    void serve();
    void refuse();
    void join_finished_locked(std::unique_lock<std::mutex> &lock);

    const size_t max_connections;
    const int idle_ms;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable wake_refuser;
    std::deque<std::function<void()>> jobs;
    std::deque<std::function<void()>> refusals;
    size_t in_service = 0; // queued or being served
    size_t idle = 0;
    bool ending = false;
    std::list<std::thread> threads;
    std::vector<std::thread::id> finished; // ended by themselves, not joined yet
    std::thread refuser;
};
