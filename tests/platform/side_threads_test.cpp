// Work handed to threads beside the caller: jobs run beside it and are all done
// once Wait returns, on threads kept for later jobs; what is handed over for
// freeing is freed on another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/late_release.h"
#include "platform/side_jobs.h"

namespace {

TEST(SideJobs, EveryJobHasRunOnceWaitReturnsAndOneThreadRunsThemInAdd)
{
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::vector<int> done(200, 0);
        std::atomic<int> others{0};
        const std::thread::id caller = std::this_thread::get_id();
        {
            platform::SideJobs jobs(threads);
            for (std::size_t i = 0; i < done.size(); ++i) {
                jobs.Add([&done, &others, caller, i] {
                    ++done[i];
                    if (std::this_thread::get_id() != caller)
                        ++others;
                });
                if (threads == 1) {
                    EXPECT_EQ(done[i], 1) << "run inside Add";
                }
            }
            jobs.Wait();
            for (std::size_t i = 0; i < done.size(); ++i)
                ASSERT_EQ(done[i], 1) << i;
            if (threads == 1) {
                EXPECT_EQ(others.load(), 0);
            }
            // More jobs after a wait, left to the destructor.
            for (std::size_t i = 0; i < done.size(); ++i)
                jobs.Add([&done, i] { ++done[i]; });
        }
        for (std::size_t i = 0; i < done.size(); ++i)
            ASSERT_EQ(done[i], 2) << i;
    }
}

// The threads a SideJobs starts stay for the next: jobs that need as many side
// threads at once as before start none, and jobs of two owners share them.
TEST(SideJobs, LaterJobsRunOnTheThreadsStartedBefore)
{
    auto threadsNow = [] {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            (void)entry;
            ++n;
        }
        return n;
    };
    const std::thread::id caller = std::this_thread::get_id();
    // Three jobs held until each runs on a side thread of its own; the count of
    // the process's threads while they are held.
    auto heldOnThreeThreads = [&](platform::SideJobs& jobs) {
        std::mutex m;
        std::condition_variable cv;
        std::set<std::thread::id> in;
        bool release = false;
        for (int i = 0; i < 3; ++i)
            jobs.Add([&] {
                std::unique_lock<std::mutex> hold(m);
                in.insert(std::this_thread::get_id());
                cv.notify_all();
                cv.wait(hold, [&] { return release; });
            });
        std::size_t during = 0;
        {
            std::unique_lock<std::mutex> hold(m);
            EXPECT_TRUE(cv.wait_for(hold, std::chrono::seconds(60), [&] { return in.size() == 3; }));
            EXPECT_EQ(in.count(caller), 0u);
            during = threadsNow();
            release = true;
        }
        cv.notify_all();
        jobs.Wait();
        return during;
    };
    {
        platform::SideJobs first(4);
        heldOnThreeThreads(first);
    }
    const std::size_t before = threadsNow();
    platform::SideJobs second(4);
    platform::SideJobs other(2);
    std::atomic<int> ran{0};
    other.Add([&ran] { ++ran; });
    EXPECT_EQ(heldOnThreeThreads(second), before);
    other.Wait();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(threadsNow(), before);
}

// Jobs held until released, which count how many of them run on side threads
// at once (the caller's own are not counted).
class HeldJobs {
public:
    explicit HeldJobs(platform::SideJobs& jobs) : m_jobs(jobs) {}

    void Add(int n)
    {
        for (int i = 0; i < n; ++i)
            m_jobs.Add([this] {
                const bool side = std::this_thread::get_id() != m_caller;
                std::unique_lock<std::mutex> hold(m_lock);
                if (side && ++m_side > m_most)
                    m_most = m_side;
                m_changed.notify_all();
                m_changed.wait(hold, [this] { return m_released; });
                if (side)
                    --m_side;
            });
    }

    // Waits until more than n jobs run on side threads at once, up to limit.
    bool MoreThanAtOnce(int n, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, limit, [&] { return m_side > n; });
    }

    // Releases every job, waits for them all and answers the most that ran on
    // side threads at once.
    int ReleaseAndWait()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_released = true;
        }
        m_changed.notify_all();
        m_jobs.Wait();
        return m_most;
    }

private:
    platform::SideJobs& m_jobs;
    const std::thread::id m_caller = std::this_thread::get_id();
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_side = 0;
    int m_most = 0;
    bool m_released = false;
};

std::size_t ThreadsNow()
{
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++n;
    }
    return n;
}

// A SideJobs given three threads (the caller and two side threads) runs its
// jobs on two side threads at once at most, even when the pool holds more idle
// ones, and still on two when the pool has more than enough work for them.
TEST(SideJobs, AnOwnerNeverRunsMoreSideThreadsAtOnceThanItWasGiven)
{
    {
        // Five idle side threads in the pool at least.
        platform::SideJobs wide(6);
        HeldJobs held(wide);
        held.Add(5);
        EXPECT_TRUE(held.MoreThanAtOnce(4, std::chrono::seconds(60)));
        held.ReleaseAndWait();
    }
    platform::SideJobs jobs(3);
    HeldJobs held(jobs);
    held.Add(12);
    EXPECT_TRUE(held.MoreThanAtOnce(1, std::chrono::seconds(60))) << "two side threads never ran";
    // Three idle threads were woken for the first jobs: the one not let in
    // would take its job within this time.
    EXPECT_FALSE(held.MoreThanAtOnce(2, std::chrono::milliseconds(500)));
    EXPECT_EQ(held.ReleaseAndWait(), 2);
}

// In a process whose pool has no thread yet (a child made by fork), a SideJobs
// given three threads starts two, however many jobs it holds.
TEST(SideJobs, AFreshPoolStartsNoMoreThreadsThanTheOwnerWasGiven)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread checker ends a child that starts threads after a fork";
#endif
    enum Found { kTwoStarted, kTooMany, kTooFew };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::size_t before = ThreadsNow();
        platform::SideJobs jobs(3);
        HeldJobs held(jobs);
        held.Add(12);
        // Threads are started inside Add: their count is settled now.
        const std::size_t started = ThreadsNow() - before;
        held.ReleaseAndWait();
        _exit(started == 2 ? kTwoStarted : started > 2 ? kTooMany : kTooFew);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kTwoStarted) << "1: too many threads started, 2: too few";
}

struct Recorder {
    explicit Recorder(std::atomic<int>* count, std::thread::id* where) : count(count), where(where) {}
    Recorder(Recorder&& o) noexcept : count(o.count), where(o.where) { o.count = nullptr; }
    ~Recorder()
    {
        if (!count)
            return;
        *where = std::this_thread::get_id();
        ++*count;
    }
    std::atomic<int>* count;
    std::thread::id* where;
};

TEST(LateRelease, WhatIsHandedOverIsFreedOnAnotherThreadByTheWait)
{
    std::atomic<int> freed{0};
    std::vector<std::thread::id> where(3);
    for (int i = 0; i < 3; ++i)
        platform::ReleaseLater(Recorder(&freed, &where[i]));
    platform::WaitForLateReleases();
    EXPECT_EQ(freed.load(), 3);
    for (const std::thread::id& id : where)
        EXPECT_NE(id, std::this_thread::get_id());
}

} // namespace
