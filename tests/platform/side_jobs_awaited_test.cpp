// Jobs awaited one by one in the order they were queued, as the parallel bzip2
// compressor and decoder hand out their blocks: each result is there when its
// Await returns, the caller runs jobs or leaves them all to side threads as
// asked, a single job starts no thread, a thread that cannot start leaves the
// work to the others (or the caller), and a job not begun when the caller stops
// early is dropped.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/side_jobs.h"

namespace {

using platform::SideJobs;

// A job that works out a value of its own index (some take longer than others),
// and notes how often and on which thread it ran.
struct CountedJob {
    SideJobs::Job job;
    int index = 0;
    std::uint64_t value = 0;
    int runs = 0;
    std::thread::id thread;
};

std::uint64_t Expected(int index)
{
    std::uint64_t v = std::uint64_t(index) * 2654435761u;
    for (int i = 0; i < (index % 5) * 20000; ++i)
        v = v * 6364136223846793005u + 1442695040888963407u;
    return v;
}

struct PoolRun {
    bool inOrder = true;   // each job's value was there when its Await returned
    bool eachOnce = true;  // every job ran exactly once
    int onCaller = 0;      // jobs the calling thread ran
};

// Queues jobs the way the compressor and the decoder do, a window of them ahead,
// and collects them in order.
PoolRun RunJobs(SideJobs& jobs, int count, std::size_t window)
{
    std::deque<std::unique_ptr<CountedJob>> inWork;
    std::vector<std::unique_ptr<CountedJob>> done;
    PoolRun result;
    int next = 0;
    while (next < count || !inWork.empty()) {
        while (next < count && inWork.size() < window) {
            auto job = std::make_unique<CountedJob>();
            CountedJob* j = job.get();
            j->index = next++;
            j->job.run = [j] {
                j->value = Expected(j->index);
                ++j->runs;
                j->thread = std::this_thread::get_id();
            };
            inWork.push_back(std::move(job));
            jobs.Add(j->job);
        }
        CountedJob& first = *inWork.front();
        jobs.Await(first.job);
        result.inOrder = result.inOrder && first.value == Expected(first.index);
        done.push_back(std::move(inWork.front()));
        inWork.pop_front();
    }
    for (const auto& j : done) {
        result.eachOnce = result.eachOnce && j->runs == 1;
        result.onCaller += j->thread == std::this_thread::get_id();
    }
    return result;
}

std::size_t ThreadsNow()
{
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++n;
    }
    return n;
}

TEST(SideJobsAwaited, ResultsComeInOrderAndEachJobRunsOnceOnAnyNumberOfThreads)
{
    struct Case {
        unsigned threads;
        bool callerRuns;
        const char* onCaller; // "all", "none" or "any" of the jobs
    } cases[] = {
        {0, true, "all"}, {1, true, "all"}, {2, true, "any"}, {4, true, "any"},
        {1, false, "none"}, {3, false, "none"},
    };
    constexpr int kJobs = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.threads << " threads, caller runs " << c.callerRuns);
        SideJobs jobs(c.threads, c.callerRuns);
        for (std::size_t window : {std::size_t(1), std::size_t(2 * c.threads + 1)}) {
            const PoolRun run = RunJobs(jobs, kJobs, window);
            EXPECT_TRUE(run.inOrder);
            EXPECT_TRUE(run.eachOnce);
            if (std::string(c.onCaller) == "all") {
                EXPECT_EQ(run.onCaller, kJobs);
            } else if (std::string(c.onCaller) == "none") {
                EXPECT_EQ(run.onCaller, 0);
            }
        }
    }
}

// Each case runs in a child process of its own: its pool starts without side
// threads, and a user other than the superuser may be kept from starting more
// (the kernel holds no process limit against the superuser).
TEST(SideJobsAwaited, ThreadsStartOnlyWhenNeededAndTheJobsGetDoneWhenNoneCanStart)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "ThreadSanitizer ends a forked child of a process with threads that starts one";
#endif
    struct Case {
        const char* what;
        int sideThreadsBefore; // started before threads are refused; -1: never refused
        bool callerRuns;
        int jobs;
        int onCaller; // -1: any
        bool awaited;  // false: the caller stops before it awaits the jobs
    } cases[] = {
        {"a single job starts no thread and runs on the caller", -1, true, 1, 1, true},
        {"a job the caller stops without awaiting is dropped", -1, true, 1, 0, false},
        {"no thread can start: the caller runs every job", 0, true, 12, 12, true},
        {"no thread can start, caller waiting: it runs every job", 0, false, 12, 12, true},
        {"one side thread and no more: it takes every job", 1, false, 12, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(300); // jobs that wait for threads that never came end here, failed
            if (c.sideThreadsBefore >= 0) {
                if (getuid() == 0 && setresuid(65534, 65534, 65534) != 0)
                    _exit(2);
                for (int i = 0; i < c.sideThreadsBefore; ++i) {
                    SideJobs start(2);
                    start.Add([] {});
                }
                const rlimit none{0, 0};
                if (setrlimit(RLIMIT_NPROC, &none) != 0)
                    _exit(2);
                try {
                    std::thread([] {}).join();
                    _exit(2); // threads still start: nothing to see here
                } catch (const std::system_error&) {
                }
            }
            const std::size_t threadsBefore = ThreadsNow();
            if (!c.awaited) {
                int runs = 0;
                {
                    SideJobs jobs(4, c.callerRuns);
                    SideJobs::Job job;
                    job.run = [&runs] { ++runs; };
                    jobs.Add(job);
                }
                _exit(runs == 0 ? 0 : 13);
            }
            SideJobs jobs(4, c.callerRuns);
            const PoolRun run = RunJobs(jobs, c.jobs, 8);
            if (!run.inOrder || !run.eachOnce)
                _exit(10);
            if (c.onCaller >= 0 && run.onCaller != c.onCaller)
                _exit(11);
            if (c.sideThreadsBefore == -1 && ThreadsNow() != threadsBefore)
                _exit(12);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        if (WEXITSTATUS(status) == 2) {
            std::cout << "threads could not be kept from starting here\n";
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10: out of order or not once, 11: on the wrong thread, "
                                              "12: a thread was started, 13: a dropped job ran";
    }
}

} // namespace
