/*
 * Drives RunExitDialogue through its answers: the quit question, then the save question if the
 * project has changes, then a file dialog if it has no path yet. The ExitDialogue struct carries
 * the timer hook, the worker threads and the longest wait for them. A refused or failed step
 * returns false and must leave m_closeRequested unset and the timer alive; a completed exit
 * returns true with the flag set. That flag and the two worker flags live in the shared manager,
 * so the fixture resets them before and after a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "services/log.h"
#include "services/sys_manager.h"
#include "shell/exit_dialogue.h"
#include "shell/startup_workers.h"
#include "tests/services/recording_prompter.h"
#include "tests/services/test_document.h"
#include "tests/support/test_support.h"

namespace {

using platform::MsgAnswer;
using namespace std::chrono_literals;

const char* const kAskQuit = "要退出系统吗？";
const char* const kAskSave = "退出系统之前保存数据吗？";
const char* const kCannotSave = "无法保存当前文件！";

class ExitDialogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = CSysManager::GetInstance();
        manager->SetSysOp(&doc);
        manager->CloseProject(false);
        manager->m_closeRequested = false;
        manager->m_startupWorkerDone = false;
        manager->m_newsDownloadDone = false;
        // Stands in for stopping the timer, so a test can tell whether the exit got that far: 0
        // for a refused exit, 1 for a completed one.
        exit.killTimer = [this] { ++timerKills; };
        exit.workerWait = std::chrono::milliseconds(testsupport::kEventWaitMs);
    }
    void TearDown() override
    {
        manager->CloseProject(false);
        manager->SetSysOp(nullptr);
        manager->m_closeRequested = false;
        manager->m_startupWorkerDone = false;
        manager->m_newsDownloadDone = false;
    }
    // A saved project at path, then a change to it.
    void OpenChangedProject(const std::string& path)
    {
        // The first change is saved to give the project a path and a file on disk; the second
        // makes it need saving again.
        doc.Touch();
        ASSERT_TRUE(manager->SaveProject(path, false));
        doc.Touch();
    }

    servicestest::TestDocument doc;
    servicestest::RecordingPrompter prompter;
    servicestest::ScriptedFileDialog dialog;
    testsupport::TempDir dir;
    CSysManager* manager = nullptr;
    ExitDialogue exit;
    int timerKills = 0;
};

TEST_F(ExitDialogueTest, NoToTheQuitQuestionKeepsTheProgramAndLeavesNoClosingFlag)
{
    prompter.Script({MsgAnswer::No});
    EXPECT_FALSE(RunExitDialogue(*manager, exit));
    EXPECT_FALSE(manager->m_closeRequested.load());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kAskQuit});
    EXPECT_EQ(timerKills, 0);
}

TEST_F(ExitDialogueTest, UnchangedProjectCloses)
{
    prompter.Script({MsgAnswer::Yes});
    EXPECT_TRUE(RunExitDialogue(*manager, exit));
    EXPECT_TRUE(manager->m_closeRequested.load());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kAskQuit});
    EXPECT_EQ(timerKills, 1);
}

TEST_F(ExitDialogueTest, CancelToTheSaveQuestionKeepsTheProgram)
{
    doc.Touch();
    // Answers are used in order: Yes goes to the quit question, Cancel to the save question.
    prompter.Script({MsgAnswer::Yes, MsgAnswer::Cancel});
    EXPECT_FALSE(RunExitDialogue(*manager, exit));
    EXPECT_FALSE(manager->m_closeRequested.load());
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kAskQuit, kAskSave}));
    EXPECT_TRUE(manager->IsNeedSave());
    EXPECT_EQ(timerKills, 0);
}

TEST_F(ExitDialogueTest, NoToTheSaveQuestionClosesWithoutSaving)
{
    doc.Touch();
    prompter.Script({MsgAnswer::Yes, MsgAnswer::No});
    EXPECT_TRUE(RunExitDialogue(*manager, exit));
    EXPECT_EQ(std::count(doc.calls.begin(), doc.calls.end(), "OnSaveProject"), 0);
    ASSERT_EQ(prompter.Requests().size(), 2u);
    EXPECT_EQ(prompter.Requests()[1].buttons, platform::MsgButtons::YesNoCancel);

    // The manager may ask for the question without Cancel.
    prompter.Clear();
    // The No above left the document changed, so this second run asks both questions again and the
    // buttons of the second can be compared.
    manager->m_exitWithoutCancel = true;
    prompter.Script({MsgAnswer::Yes, MsgAnswer::No});
    EXPECT_TRUE(RunExitDialogue(*manager, exit));
    // The fixture does not reset this flag, so it is put back by hand. The check before it is an
    // EXPECT, which lets the test reach this line even when it fails.
    manager->m_exitWithoutCancel = false;
    ASSERT_EQ(prompter.Requests().size(), 2u);
    EXPECT_EQ(prompter.Requests()[1].buttons, platform::MsgButtons::YesNo);
}

TEST_F(ExitDialogueTest, TypedNameWithoutExtensionIsSavedAsToy)
{
    doc.Touch();
    prompter.Script({MsgAnswer::Yes, MsgAnswer::Yes});
    // The name is given without an ending: "bear" must become "bear.toy", both on disk and as the
    // manager's path, with no plain "bear" beside it.
    dialog.Choose(dir.file("bear"));
    EXPECT_TRUE(RunExitDialogue(*manager, exit));
    ASSERT_EQ(dialog.Requests().size(), 1u);
    EXPECT_EQ(dialog.Requests()[0].filter, "Toy Files (*.toy)|*.toy||");
    EXPECT_TRUE(dialog.Requests()[0].save);
    EXPECT_TRUE(dialog.Requests()[0].overwritePrompt);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("bear.toy")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("bear")));
    EXPECT_EQ(manager->GetFilePath(), dir.file("bear.toy"));
    EXPECT_FALSE(manager->IsNeedSave());
}

TEST_F(ExitDialogueTest, ProjectWithCapitalToyPathIsSavedInPlace)
{
    const std::string path = dir.file("LOUD.TOY");
    OpenChangedProject(path);
    // Dated an hour back: the save in place gives it a later time, however coarse
    // the file system's clock.
    const auto before = std::filesystem::last_write_time(path) - std::chrono::hours(1);
    std::filesystem::last_write_time(path, before);
    prompter.Script({MsgAnswer::Yes, MsgAnswer::Yes});
    EXPECT_TRUE(RunExitDialogue(*manager, exit));
    // The project already has a path, and its ending counts as a project's in capitals too, so no
    // file dialog appears.
    EXPECT_TRUE(dialog.Requests().empty());
    EXPECT_GT(std::filesystem::last_write_time(path), before);
    EXPECT_FALSE(manager->IsNeedSave());
}

TEST_F(ExitDialogueTest, CancelledDialogOrFailedSaveKeepsTheProgram)
{
    doc.Touch();
    prompter.Script({MsgAnswer::Yes, MsgAnswer::Yes});
    dialog.Cancel();
    EXPECT_FALSE(RunExitDialogue(*manager, exit));
    EXPECT_FALSE(manager->m_closeRequested.load());
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kAskQuit, kAskSave}));

    prompter.Clear();
    // The dialog now gives a good path but the save itself fails. Other messages may come first,
    // so just the last text is compared.
    doc.failSave = true;
    prompter.Script({MsgAnswer::Yes, MsgAnswer::Yes});
    dialog.Choose(dir.file("broken.toy"));
    EXPECT_FALSE(RunExitDialogue(*manager, exit));
    const std::vector<std::string> texts = prompter.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), kCannotSave);
    EXPECT_FALSE(manager->m_closeRequested.load());
    EXPECT_TRUE(manager->IsNeedSave());
    EXPECT_EQ(timerKills, 0);
}

TEST_F(ExitDialogueTest, WaitsForRunningWorkersAndStopsTheNews)
{
    WorkerThread startup, news;
    ASSERT_TRUE(startup.Start([this] { StartupWaitThreadProc(*manager); }));
    // A news download that runs until it is told to stop.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // The flags are held by shared pointers copied into the thread's function, so they stay valid
    // for the thread even if this test body returns early.
    auto running = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(news.Start([this, stop, running] {
        NewsDownloadThreadProc(*manager, [stop, running] {
            *running = true;
            while (!stop->load())
                std::this_thread::sleep_for(1ms);
        });
    }));
    // Waits until the download is really under way; otherwise the exit could run before there was
    // anything to stop.
    while (!running->load())
        std::this_thread::sleep_for(1ms);
    // The exit settings belong to the fixture and outlive these local threads, so they must not be
    // used for another run after this test body.
    exit.startupWorker = &startup;
    exit.newsWorker = &news;
    int stops = 0;
    exit.stopNewsDownload = [&] {
        ++stops;
        *stop = true;
    };
    prompter.Script({MsgAnswer::Yes});
    EXPECT_TRUE(RunExitDialogue(*manager, exit));
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(startup.Finished());
    EXPECT_TRUE(news.Finished());
    EXPECT_TRUE(manager->m_startupWorkerDone.load());
    EXPECT_TRUE(manager->m_newsDownloadDone.load());
}

TEST_F(ExitDialogueTest, AStuckWorkerDoesNotHoldTheExit)
{
    auto release = std::make_shared<std::atomic<bool>>(false);
    WorkerThread news;
    ASSERT_TRUE(news.Start([release] {
        while (!release->load())
            std::this_thread::sleep_for(1ms);
    }));
    exit.newsWorker = &news;
    // No stop hook is set and the thread ignores the exit, so the short limit is what lets
    // RunExitDialogue return true while the thread still runs.
    exit.workerWait = 50ms;
    prompter.Script({MsgAnswer::Yes});
    EXPECT_TRUE(RunExitDialogue(*manager, exit));
    *release = true;
    // Once released, the thread is waited for so that it has ended before its WorkerThread object
    // goes away.
    EXPECT_TRUE(news.Wait(std::chrono::milliseconds(testsupport::kEventWaitMs)));
}

TEST_F(ExitDialogueTest, LogsItsSteps)
{
    testsupport::TempDir logDir;
    cLog.SetLog("exit-log.txt", 1);
    prompter.Script({MsgAnswer::Yes});
    ASSERT_TRUE(RunExitDialogue(*manager, exit));
    const std::string log = testsupport::ReadFile(cLog.GetPath());
    // Carries the place of the last match into the next search, so the steps must appear in this
    // order and not merely somewhere in the log.
    std::string::size_type at = 0;
    for (const char* step : {"begin", "----------1", "----------2", "----------3", "----------4",
                             "----------5"}) {
        // The text ends with a line break, so a step matches in full: "----------1" cannot be
        // satisfied by a longer line that starts the same way.
        const std::string line = std::string("D [CQuillonApp::OnClose] ") + step + "\n";
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << log;
    }
}

} // namespace
