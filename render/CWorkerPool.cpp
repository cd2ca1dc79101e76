// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/CWorkerPool.h"

#include <algorithm>

CWorkerPool::CWorkerPool(unsigned threads)
{
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 1; i < threads; ++i)
        m_workers.emplace_back([this] { WorkerLoop(); });
}

CWorkerPool::~CWorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

// Claims items one by one until none is left; the lock is held on entry
// and on return, and released while an item runs.
void CWorkerPool::TakeItems(std::unique_lock<std::mutex>& lock)
{
    while (m_job && m_next < m_count) {
        size_t item = m_next++;
        const auto* job = m_job;
        lock.unlock();
        (*job)(item);
        lock.lock();
        if (++m_finished == m_count)
            m_done.notify_all();
    }
}

void CWorkerPool::WorkerLoop()
{
    std::unique_lock lock(m_mutex);
    unsigned seen = m_generation;
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_generation != seen; });
        if (m_quit)
            return;
        seen = m_generation;
        ++m_busy;
        TakeItems(lock);
        if (--m_busy == 0)
            m_done.notify_all();
    }
}

void CWorkerPool::Run(size_t count, const std::function<void(size_t)>& job)
{
    if (count == 0)
        return;
    if (m_workers.empty() || count == 1) {
        for (size_t i = 0; i < count; ++i)
            job(i);
        return;
    }
    std::unique_lock lock(m_mutex);
    m_job = &job;
    m_count = count;
    m_next = 0;
    m_finished = 0;
    ++m_generation;
    m_wake.notify_all();
    TakeItems(lock);
    // Wait for every item, and for every worker to let go of the job
    // before it goes out of scope in the caller.
    m_done.wait(lock, [&] { return m_finished == m_count && m_busy == 0; });
    m_job = nullptr;
}
