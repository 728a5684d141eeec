#include "platform/side_jobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// The process's side threads and the SideJobs that have jobs queued for them.
// Never destroyed: the threads wait for work until the process ends.
class SideThreads {
public:
    static SideThreads& Get()
    {
        static SideThreads* threads = new SideThreads;
        return *threads;
    }

    std::mutex lock;

    // Queues job for owner (under lock) and makes sure a thread may take it;
    // false when there is no side thread at all and none can be started.
    bool Queue(SideJobs& owner, std::function<void()>& job)
    {
        if (m_idle > 0) {
            // Each job wakes a thread of its own, counted off at once: jobs
            // queued one after another find the others still waiting.
            --m_idle;
            ++m_calls;
            m_wake.notify_one();
        } else if (m_started < owner.m_workers) {
            try {
                std::thread([this] { Work(); }).detach();
                ++m_started;
            } catch (const std::system_error&) {
                // Those running take the jobs; with none the caller runs them.
            }
        }
        if (m_started == 0)
            return false;
        owner.m_queue.push_back(std::move(job));
        if (std::find(m_owners.begin(), m_owners.end(), &owner) == m_owners.end())
            m_owners.push_back(&owner);
        return true;
    }

    // Takes owner's first queued job, to run with the lock released.
    std::function<void()> Take(SideJobs& owner)
    {
        std::function<void()> job = std::move(owner.m_queue.front());
        owner.m_queue.pop_front();
        if (owner.m_queue.empty())
            m_owners.erase(std::find(m_owners.begin(), m_owners.end(), &owner));
        ++owner.m_running;
        return job;
    }

private:
    // The first owner with a job queued that may have one more side thread.
    SideJobs* Ready() const
    {
        for (SideJobs* owner : m_owners)
            if (owner->m_sideRunning < owner->m_workers)
                return owner;
        return nullptr;
    }

    void Work()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            SideJobs* owner = Ready();
            if (!owner) {
                ++m_idle;
                m_wake.wait(hold, [this] { return m_calls > 0; });
                --m_calls;
                continue;
            }
            std::function<void()> job = Take(*owner);
            ++owner->m_sideRunning;
            hold.unlock();
            job();
            job = nullptr; // what it holds goes before the owner may
            hold.lock();
            --owner->m_sideRunning;
            --owner->m_running;
            // Under the lock: once it is released the owner may be gone.
            owner->m_done.notify_all();
        }
    }

    std::condition_variable m_wake;
    std::vector<SideJobs*> m_owners;
    unsigned m_started = 0;
    unsigned m_idle = 0;  // waiting threads no job has called yet
    unsigned m_calls = 0; // wake-ups owed to waiting threads
};

SideJobs::SideJobs(unsigned threads) : m_workers(threads > 1 ? threads - 1 : 0) {}

SideJobs::~SideJobs()
{
    Wait();
}

void SideJobs::Add(std::function<void()> job)
{
    if (m_workers > 0) {
        SideThreads& threads = SideThreads::Get();
        std::lock_guard<std::mutex> hold(threads.lock);
        if (threads.Queue(*this, job))
            return;
        m_workers = 0;
    }
    job();
}

void SideJobs::Wait()
{
    SideThreads& threads = SideThreads::Get();
    std::unique_lock<std::mutex> hold(threads.lock);
    for (;;) {
        if (!m_queue.empty()) {
            std::function<void()> job = threads.Take(*this);
            hold.unlock();
            job();
            job = nullptr;
            hold.lock();
            --m_running;
            continue;
        }
        if (m_running == 0)
            return;
        m_done.wait(hold);
    }
}

void RunEach(unsigned threads, int n, const std::function<void(int)>& job,
    const std::function<void(int)>& groupDone)
{
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureLock;
    const int group = groupDone ? int(std::max(threads, 1u)) * 2 : std::max(n, 1);
    SideJobs jobs(threads);
    for (int start = 0; start < n; start += group) {
        const int end = std::min(n, start + group);
        for (int i = start; i < end; ++i)
            jobs.Add([&, i] {
                if (failed)
                    return;
                try {
                    job(i);
                } catch (...) {
                    std::lock_guard<std::mutex> hold(failureLock);
                    if (!failure)
                        failure = std::current_exception();
                    failed = true;
                }
            });
        jobs.Wait();
        if (failed)
            break;
        if (groupDone)
            groupDone(end - start);
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace platform
