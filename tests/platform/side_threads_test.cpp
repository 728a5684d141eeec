// Work handed to threads beside the caller: jobs run beside it and are all done
// once Wait returns; what is handed over for freeing is freed on another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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
