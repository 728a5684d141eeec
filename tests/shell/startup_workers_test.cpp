#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "services/sys_manager.h"
#include "shell/startup_workers.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kEventWait{testsupport::kEventWaitMs};

class Workers : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = CSysManager::GetInstance();
        manager->m_closeRequested = false;
        manager->m_startupWorkerDone = false;
        manager->m_newsDownloadDone = false;
    }
    void TearDown() override
    {
        manager->m_closeRequested = false;
        manager->m_startupWorkerDone = false;
        manager->m_newsDownloadDone = false;
    }
    CSysManager* manager = nullptr;
};

TEST_F(Workers, StartupWorkerMarksItselfFinished)
{
    WorkerThread worker;
    EXPECT_FALSE(worker.Started());
    EXPECT_TRUE(worker.Wait(0ms)); // nothing to wait for
    ASSERT_TRUE(worker.Start([this] { StartupWaitThreadProc(*manager); }, 10));
    EXPECT_FALSE(worker.Start([] {})); // only once
    EXPECT_TRUE(worker.Wait(kEventWait));
    EXPECT_TRUE(worker.Finished());
    EXPECT_TRUE(manager->m_startupWorkerDone.load());
}

TEST_F(Workers, NewsWorkerSkipsTheDownloadOnceClosingIsRequested)
{
    std::atomic<int> downloads{0};
    const auto download = [&] { ++downloads; };
    EXPECT_EQ(NewsDownloadThreadProc(*manager, download), 1u);
    EXPECT_EQ(downloads.load(), 1);
    EXPECT_TRUE(manager->m_newsDownloadDone.load());

    manager->m_newsDownloadDone = false;
    manager->m_closeRequested = true;
    EXPECT_EQ(NewsDownloadThreadProc(*manager, download), 1u);
    EXPECT_EQ(downloads.load(), 1);
    EXPECT_TRUE(manager->m_newsDownloadDone.load());

    manager->m_newsDownloadDone = false;
    NewsDownloadThreadProc(*manager, nullptr); // a system without news source
    EXPECT_TRUE(manager->m_newsDownloadDone.load());
}

TEST_F(Workers, WaitIsBoundedAndAStuckWorkerIsLetGo)
{
    // Shared with the worker, which may outlive this test.
    auto release = std::make_shared<std::atomic<bool>>(false);
    {
        WorkerThread worker;
        ASSERT_TRUE(worker.Start([release] {
            while (!release->load())
                std::this_thread::sleep_for(1ms);
        }));
        // The wait ends by itself, saying the worker has not finished (a wait
        // without its bound would never come back while the worker is held).
        EXPECT_FALSE(worker.Wait(50ms));
        EXPECT_FALSE(worker.Finished());
    } // destroyed while still running: detached, not joined for ever
    *release = true;
}

} // namespace
