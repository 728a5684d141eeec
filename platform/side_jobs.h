#pragma once
// Jobs run beside the calling thread, on the process's one pool of side
// threads: up to threads - 1 of them take an owner's jobs in order. The caller
// goes on with its own work and calls Wait() where it needs the results, or
// Await() for the results of one job after another in the order they were
// queued (the bzip2 blocks of a body, compressed or decoded on every core).
// Jobs must not throw.
//
// The side threads are started as jobs arrive and then kept for the rest of the
// process, shared by every SideJobs: the steps of an open that follow the
// reading (the first undo step, the recent-file list) find them running. A new
// thread has to be scheduled before it can take a job, and on a busy machine
// that wait was longer than the step itself. Wait() and Await() run the jobs
// still queued on the caller, so they wait only for jobs a side thread has
// already begun. A thread that cannot be started leaves the running ones to
// share the jobs; with none at all, each job runs on the caller, inside Add.
// A child process made by fork starts without side threads, as its parent did.
//
// One thread at a time adds to a SideJobs; any may wait.
#include <condition_variable>
#include <deque>
#include <functional>

namespace platform {

class SideJobs {
public:
    // A job whose end is awaited on its own. It stays where it is, run set,
    // until it has been awaited or its SideJobs is gone.
    class Job {
    public:
        std::function<void()> run;

    private:
        friend class SideJobs;
        friend class SideThreads;
        bool m_finished = false; // guarded by the side threads' lock
    };

    // threads counts the calling thread: with 1 (or no thread to be had) each
    // job runs at once, on the caller, inside Add. With callerRuns false the
    // caller runs no job while it waits: threads side threads run them all (1
    // at least), and the caller learns of each finished job at once rather than
    // after a job of its own.
    explicit SideJobs(unsigned threads, bool callerRuns = true);
    // Waits for every job added, except the Jobs no thread has begun: those are
    // dropped, their results going unawaited (the caller stopped early).
    ~SideJobs();
    SideJobs(const SideJobs&) = delete;
    SideJobs& operator=(const SideJobs&) = delete;

    void Add(std::function<void()> job);
    // Queues job, to be awaited. While the caller runs queued jobs, a Job queued
    // with none before it starts no side thread (an idle one may take it): a
    // single job is left to the caller, when it awaits it.
    void Add(Job& job);
    // Returns once job has run, the caller taking queued jobs meanwhile.
    void Await(Job& job);
    // Returns once every job added has run, the caller taking queued jobs too.
    void Wait();

private:
    friend class SideThreads;

    struct Queued {
        std::function<void()> run; // empty for a Job, which holds its own
        Job* job = nullptr;
    };
    void Queue(Queued queued);

    // Side threads that may run this one's jobs at once.
    unsigned m_workers;
    bool m_callerRuns;
    // The rest is guarded by the side threads' common lock.
    std::deque<Queued> m_queue;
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
