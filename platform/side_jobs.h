#pragma once
// Jobs run beside the calling thread: up to threads - 1 of the process's side
// threads take them in order. The caller goes on with its own work and calls
// Wait() where it needs the results. Jobs must not throw.
//
// The side threads are started as jobs arrive and then kept for the rest of the
// process, shared by every SideJobs: the steps of an open that follow the
// reading (the first undo step, the recent-file list) find them running. A new
// thread has to be scheduled before it can take a job, and on a busy machine
// that wait was longer than the step itself. Wait() runs the jobs still queued
// on the caller, so it waits only for jobs a side thread has already begun.
#include <condition_variable>
#include <deque>
#include <functional>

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
    friend class SideThreads;

    // Side threads that may run this one's jobs at once.
    unsigned m_workers;
    // The rest is guarded by the side threads' common lock.
    std::deque<std::function<void()>> m_queue;
    unsigned m_running = 0;     // jobs begun and not finished, on any thread
    unsigned m_sideRunning = 0; // of those, the ones on side threads
    std::condition_variable m_done;
};

// Runs job(i) for every i from 0 to n - 1 on up to threads threads, the
// caller's counted. With groupDone, the jobs go in groups of twice as many as
// threads and groupDone(jobs in the group) runs on the caller after each (a
// progress bar is the caller's); without, in one group. Once a job throws, the
// jobs not begun are passed over, and its exception is thrown here after the
// others end.
void RunEach(unsigned threads, int n, const std::function<void(int)>& job,
    const std::function<void(int)>& groupDone = nullptr);

} // namespace platform
