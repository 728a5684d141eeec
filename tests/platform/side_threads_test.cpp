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
