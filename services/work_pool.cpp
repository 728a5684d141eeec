/*
 * Runs queued jobs on worker threads started on demand. Add queues a job, Work and Await take jobs
 * from the front through RunOne, and the finished flag tells Await that its job is done. m_mutex
 * guards the queue and the flags; m_wake signals new work or the stop, m_done a finished job.
 */
#include "services/work_pool.h"

#include <algorithm>
#include <new>
#include <system_error>

// For 4 threads there are 3 workers when the caller runs jobs too, else 4.
CWorkPool::CWorkPool(unsigned threads, bool callerRuns)
    : m_workers(callerRuns ? (threads > 1 ? threads - 1 : 0) : std::max(threads, 1u)), m_callerRuns(callerRuns)
{
}

CWorkPool::~CWorkPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void CWorkPool::Add(Job& job)
{
    std::size_t queued = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        job.finished = false;
        m_queue.push_back(&job);
        queued = m_queue.size();
    }
    m_wake.notify_one();
    // The caller takes the first job while it waits: a worker is needed only for
    // the jobs queued behind it.
    if (queued > (m_callerRuns ? 1u : 0u) && m_threads.size() < m_workers) {
        try {
            m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Stops further attempts to start threads; with none running, Await runs the jobs
            // itself.
            m_workers = m_threads.size();
        } catch (const std::bad_alloc&) {
            m_workers = m_threads.size();
        }
    }
}

void CWorkPool::Await(Job& job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!job.finished) {
        if (!m_queue.empty() && (m_callerRuns || m_threads.empty()))
            RunOne(lock);
        else
            m_done.wait(lock);
    }
}

void CWorkPool::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        RunOne(lock);
    }
}

void CWorkPool::RunOne(std::unique_lock<std::mutex>& lock)
{
    Job* job = m_queue.front();
    m_queue.pop_front();
    lock.unlock();
    job->run();
    lock.lock();
    // Set under the lock, so Await cannot miss it between its test and its wait.
    job->finished = true;
    m_done.notify_all();
}
