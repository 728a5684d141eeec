#pragma once
// Jobs run beside the calling thread: up to threads - 1 threads of their own,
// started as jobs arrive, take them in order. The caller goes on with its own
// work and calls Wait() where it needs the results. Jobs must not throw.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class SideJobs {
public:
    // threads counts the calling thread: with 1 (or no thread to be had) each
    // job runs at once, on the caller, inside Add.
    explicit SideJobs(unsigned threads);
    // Waits for every job added.
    ~SideJobs();
    SideJobs(const SideJobs&) = delete;
    SideJobs& operator=(const SideJobs&) = delete;

    void Add(std::function<void()> job);
    // Returns once every job added has run; the caller takes queued jobs too.
    void Wait();

private:
    void Work();
    // Takes the first queued job and runs it with the lock released.
    void RunFront(std::unique_lock<std::mutex>& lock);

    unsigned m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_queue;
    unsigned m_running = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace platform
