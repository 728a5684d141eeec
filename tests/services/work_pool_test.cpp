#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <system_error>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "services/work_pool.h"

namespace {

// A job that works out a value of its own index (some take longer than others),
// and notes how often and on which thread it ran.
struct CountedJob {
    CWorkPool::Job job;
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
PoolRun RunJobs(CWorkPool& pool, int count, std::size_t window)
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
            pool.Add(j->job);
        }
        CountedJob& first = *inWork.front();
        pool.Await(first.job);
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

} // namespace

TEST(WorkPool, ResultsComeInOrderAndEachJobRunsOnceOnAnyNumberOfThreads)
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
        CWorkPool pool(c.threads, c.callerRuns);
        for (std::size_t window : {std::size_t(1), std::size_t(2 * c.threads + 1)}) {
            const PoolRun run = RunJobs(pool, kJobs, window);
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

TEST(WorkPool, TheDestructorDropsWhatIsStillQueued)
{
    // No worker: the jobs wait for the caller, which never awaits them.
    int runs = 0;
    std::vector<CWorkPool::Job> jobs(3);
    {
        CWorkPool pool(1);
        for (CWorkPool::Job& job : jobs) {
            job.run = [&runs] { ++runs; };
            pool.Add(job);
        }
    }
    EXPECT_EQ(runs, 0);
}

// A process that may start no thread (its user's process limit is spent) still
// gets every job done, in order, by the calling thread, even a pool that was to
// leave them all to its workers. The pool runs in a child process, as a user other
// than the superuser, whose limit the kernel would not hold.
TEST(WorkPool, WhenNoThreadCanStartTheCallerRunsEveryJob)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "ThreadSanitizer ends a forked child of a process with threads that starts one";
#endif
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(300); // a pool that waits for workers that never came ends here, failed
        if (getuid() == 0 && setresuid(65534, 65534, 65534) != 0)
            _exit(2);
        const rlimit none {0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0)
            _exit(2);
        try {
            std::thread([] {}).join();
            _exit(2); // threads still start: nothing to see here
        } catch (const std::system_error&) {
        }
        for (const bool callerRuns : {true, false}) {
            CWorkPool pool(4, callerRuns);
            const PoolRun run = RunJobs(pool, 12, 8);
            if (!run.inOrder || !run.eachOnce || run.onCaller != 12)
                _exit(callerRuns ? 10 : 11);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "threads could not be kept from starting here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: with the caller running jobs, 11: without";
}
