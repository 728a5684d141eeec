#include "platform/late_release.h"

#include "platform/memory_return.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

class Releaser {
public:
    ~Releaser()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Hand(std::unique_ptr<LateRelease> item)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_thread.joinable() && !m_stop) {
            try {
                m_thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                lock.unlock();
                item.reset();
                return;
            }
        }
        if (m_stop) {
            lock.unlock();
            item.reset();
            return;
        }
        m_queue.push_back(std::move(item));
        ++m_handed;
        lock.unlock();
        m_wake.notify_all();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const unsigned long long target = m_handed;
        m_done.wait(lock, [&] { return m_freed >= target; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopping with nothing left
            std::unique_ptr<LateRelease> item = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            item.reset();
            lock.lock();
            // Once nothing more waits (a whole project closed, undo steps
            // dropped), what was let go of goes back to the system before the
            // frees count as done.
            if (m_queue.empty()) {
                lock.unlock();
                GiveBackFreedMemory();
                lock.lock();
            }
            ++m_freed;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::unique_ptr<LateRelease>> m_queue;
    unsigned long long m_handed = 0;
    unsigned long long m_freed = 0;
    bool m_stop = false;
    std::thread m_thread;
};

Releaser& TheReleaser()
{
    static Releaser releaser;
    return releaser;
}

} // namespace

void ReleaseLater(std::unique_ptr<LateRelease> item)
{
    if (item)
        TheReleaser().Hand(std::move(item));
}

void WaitForLateReleases()
{
    TheReleaser().Wait();
}

} // namespace platform
