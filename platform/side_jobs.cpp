#include "platform/side_jobs.h"

#include <system_error>
#include <utility>

namespace platform {

SideJobs::SideJobs(unsigned threads) : m_workers(threads > 1 ? threads - 1 : 0) {}

SideJobs::~SideJobs()
{
    Wait();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void SideJobs::Add(std::function<void()> job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_threads.size() < m_workers) {
        try {
            m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            m_workers = unsigned(m_threads.size());
        }
    }
    if (m_threads.empty()) {
        lock.unlock();
        job();
        return;
    }
    m_queue.push_back(std::move(job));
    lock.unlock();
    m_wake.notify_one();
}

void SideJobs::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (!m_queue.empty()) {
            RunFront(lock);
            continue;
        }
        if (m_running == 0)
            return;
        m_done.wait(lock);
    }
}

void SideJobs::RunFront(std::unique_lock<std::mutex>& lock)
{
    std::function<void()> job = std::move(m_queue.front());
    m_queue.pop_front();
    ++m_running;
    lock.unlock();
    job();
    lock.lock();
    --m_running;
    m_done.notify_all();
}

void SideJobs::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        RunFront(lock);
    }
}

} // namespace platform
