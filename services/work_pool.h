#pragma once
// A small pool of worker threads for work that is split into jobs and collected in
// order: the bzip2 blocks of a body, compressed or decoded on every core.
//
// The calling thread is one of the pool's threads: while it waits for a job it runs
// queued jobs itself. Workers are started only when a job is queued behind another
// one, so a body of one block starts no thread at all. When a thread cannot be
// started the ones that run (and the caller) share the jobs.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CWorkPool {
public:
    // One queued piece of work. run is called once, on some thread of the pool, and
    // must not throw; what it writes may be read by the thread that awaited the job.
    struct Job {
        std::function<void()> run;
        bool finished = false; // guarded by the pool
    };

    // threads counts the calling thread; 0 or 1 runs every job on the caller.
    // With callerRuns false the caller runs no job while it awaits one (unless
    // no worker can be started): threads workers run them all, and the caller
    // learns of each finished job at once rather than after a job of its own.
    explicit CWorkPool(unsigned threads, bool callerRuns = true);
    // Drops the jobs still queued and waits for the running ones.
    ~CWorkPool();
    CWorkPool(const CWorkPool&) = delete;
    CWorkPool& operator=(const CWorkPool&) = delete;

    // Queues job, which must stay alive until it has been awaited or the pool is gone.
    void Add(Job& job);
    // Returns once job has run, running queued jobs meanwhile.
    void Await(Job& job);

private:
    void Work();
    // Takes the first queued job and runs it with the lock released.
    void RunOne(std::unique_lock<std::mutex>& lock);

    std::size_t m_workers;
    bool m_callerRuns;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job*> m_queue;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
