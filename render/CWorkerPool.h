// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixed set of worker threads that run one job at a time: Run(n, job)
// calls job(i) for every i in 0..n-1, spread over the workers and the
// calling thread, and returns when all calls have finished. The accelerated
// rasteriser uses it to share rows of the picture across the cores.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CWorkerPool {
public:
    // threads counts the calling thread too; 0 picks one per core.
    explicit CWorkerPool(unsigned threads = 0);
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    unsigned ThreadCount() const { return unsigned(m_workers.size()) + 1; }
    void Run(size_t count, const std::function<void(size_t)>& job);

private:
    void WorkerLoop();
    void TakeItems(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(size_t)>* m_job = nullptr;
    size_t m_count = 0;
    size_t m_next = 0;
    size_t m_finished = 0;
    unsigned m_generation = 0;
    unsigned m_busy = 0;
    bool m_quit = false;
};
