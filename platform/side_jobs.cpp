#include "platform/side_jobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <pthread.h>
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
        static const bool made = [] {
            s_threads = new SideThreads;
            // A child made by fork has none of its parent's threads: the jobs
            // it queues would wait for them for ever.
            pthread_atfork(nullptr, nullptr, [] { s_threads = new SideThreads; });
            return true;
        }();
        (void)made;
        return *s_threads;
    }

    std::mutex lock;

    // Queues job for owner (under lock) and makes sure a thread may take it: an
    // idle one, else one started when mayStart. False when a thread was wanted
    // and there is none at all, nor can one be started.
    bool Queue(SideJobs& owner, SideJobs::Queued& job, bool mayStart)
    {
        if (m_idle > 0) {
            // Each job wakes a thread of its own, counted off at once: jobs
            // queued one after another find the others still waiting.
            --m_idle;
            ++m_calls;
            m_wake.notify_one();
        } else if (mayStart && m_started < owner.m_workers) {
            try {
                std::thread([this] { Work(); }).detach();
                ++m_started;
            } catch (const std::system_error&) {
                // Those running take the jobs; with none the caller runs them.
            }
        }
        if (mayStart && m_started == 0)
            return false;
        owner.m_queue.push_back(std::move(job));
        if (std::find(m_owners.begin(), m_owners.end(), &owner) == m_owners.end())
            m_owners.push_back(&owner);
        return true;
    }

    // Takes owner's first queued job, to run with the lock released.
    SideJobs::Queued Take(SideJobs& owner)
    {
        SideJobs::Queued job = std::move(owner.m_queue.front());
        owner.m_queue.pop_front();
        if (owner.m_queue.empty())
            Forget(owner);
        ++owner.m_running;
        return job;
    }

    // Runs a job taken, with the lock (held on entry and on return) released.
    static void Run(SideJobs& owner, SideJobs::Queued& job, std::unique_lock<std::mutex>& hold)
    {
        hold.unlock();
        if (job.job)
            job.job->run();
        else
            job.run();
        job.run = nullptr; // what it holds goes before the owner may
        hold.lock();
        if (job.job)
            job.job->m_finished = true;
        --owner.m_running;
        // Under the lock: once it is released the owner may be gone.
        owner.m_done.notify_all();
    }

    // Drops owner from the owners with jobs queued.
    void Forget(SideJobs& owner)
    {
        const auto at = std::find(m_owners.begin(), m_owners.end(), &owner);
        if (at != m_owners.end())
            m_owners.erase(at);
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
            SideJobs::Queued job = Take(*owner);
            ++owner->m_sideRunning;
            Run(*owner, job, hold);
            // Still under the lock the owner needs to learn of the job's end.
            --owner->m_sideRunning;
        }
    }

    static SideThreads* s_threads;
    std::condition_variable m_wake;
    std::vector<SideJobs*> m_owners;
    unsigned m_started = 0;
    unsigned m_idle = 0;  // waiting threads no job has called yet
    unsigned m_calls = 0; // wake-ups owed to waiting threads
};

SideThreads* SideThreads::s_threads = nullptr;

SideJobs::SideJobs(unsigned threads, bool callerRuns)
    : m_workers(callerRuns ? (threads > 1 ? threads - 1 : 0) : std::max(threads, 1u)), m_callerRuns(callerRuns)
{
}

SideJobs::~SideJobs()
{
    {
        SideThreads& threads = SideThreads::Get();
        std::lock_guard<std::mutex> hold(threads.lock);
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [](const Queued& q) { return q.job; }),
            m_queue.end());
        if (m_queue.empty())
            threads.Forget(*this);
    }
    Wait();
}

void SideJobs::Queue(Queued queued)
{
    if (m_workers > 0) {
        SideThreads& threads = SideThreads::Get();
        std::lock_guard<std::mutex> hold(threads.lock);
        if (queued.job)
            queued.job->m_finished = false;
        // The caller takes the first of the jobs it awaits: a thread is started
        // only for the ones queued behind it.
        const bool mayStart = !queued.job || !m_callerRuns || !m_queue.empty();
        if (threads.Queue(*this, queued, mayStart))
            return;
        m_workers = 0;
    }
    if (queued.job) {
        queued.job->run();
        queued.job->m_finished = true;
    } else {
        queued.run();
    }
}

void SideJobs::Add(std::function<void()> job)
{
    Queue({std::move(job), nullptr});
}

void SideJobs::Add(Job& job)
{
    Queue({nullptr, &job});
}

void SideJobs::Await(Job& job)
{
    SideThreads& threads = SideThreads::Get();
    std::unique_lock<std::mutex> hold(threads.lock);
    while (!job.m_finished) {
        if (m_callerRuns && !m_queue.empty()) {
            Queued first = threads.Take(*this);
            SideThreads::Run(*this, first, hold);
        } else {
            m_done.wait(hold);
        }
    }
}

void SideJobs::Wait()
{
    SideThreads& threads = SideThreads::Get();
    std::unique_lock<std::mutex> hold(threads.lock);
    for (;;) {
        if (m_callerRuns && !m_queue.empty()) {
            Queued first = threads.Take(*this);
            SideThreads::Run(*this, first, hold);
            continue;
        }
        if (m_queue.empty() && m_running == 0)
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
