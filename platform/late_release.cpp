#include "platform/late_release.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/memory_return.h"
#include "platform/side_jobs.h"

namespace platform {

namespace {

// Set as the releaser goes at exit; plain, so that it outlives it.
std::atomic<bool> g_gone{false};

// Frees in order, one item at a time, on the side threads: its jobs are taken by
// one side thread at a time and never by the thread that hands them over.
class Releaser {
public:
    // What is still being freed is freed before the rest of the process goes;
    // what other objects hand over as they go after it is freed at once.
    ~Releaser()
    {
        Wait();
        g_gone.store(true);
    }

    void Hand(std::unique_ptr<LateRelease> item)
    {
        // One thread adds at a time: the items are freed in the order counted.
        std::lock_guard<std::mutex> adding(m_adding);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_handed;
        }
        LateRelease* held = item.release();
        m_jobs.Add([this, held] {
            delete held;
            std::unique_lock<std::mutex> lock(m_mutex);
            // Once nothing more waits (a whole project closed, undo steps
            // dropped), what was let go of goes back to the system before the
            // frees count as done.
            if (m_freed + 1 == m_handed) {
                lock.unlock();
                GiveBackFreedMemory();
                lock.lock();
            }
            ++m_freed;
            m_done.notify_all();
        });
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const unsigned long long target = m_handed;
        m_done.wait(lock, [&] { return m_freed >= target; });
    }

private:
    std::mutex m_adding;
    std::mutex m_mutex;
    std::condition_variable m_done;
    unsigned long long m_handed = 0;
    unsigned long long m_freed = 0;
    // Gone first, once every job has run.
    SideJobs m_jobs{1, false};
};

Releaser& TheReleaser()
{
    static Releaser releaser;
    return releaser;
}

} // namespace

void ReleaseLater(std::unique_ptr<LateRelease> item)
{
    if (item && !g_gone.load())
        TheReleaser().Hand(std::move(item));
}

void WaitForLateReleases()
{
    if (!g_gone.load())
        TheReleaser().Wait();
}

} // namespace platform
