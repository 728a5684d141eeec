/*
 * Leads the closing of the program through a fixed order of steps: confirm, wait for the start-up
 * worker, offer to save, stop and await the news worker, stop the timer. m_closeRequested is the
 * state shared with the workers; it is raised after the confirmation and lowered again on the
 * later paths that keep the program open. SaveBeforeExit does the saving, and its result decides
 * whether the exit goes on.
 */
#include "shell/exit_dialogue.h"

#include <optional>
#include <string>

#include "platform/file_dialog.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/log.h"
#include "services/project_paths.h"
#include "services/sys_manager.h"
#include "shell/startup_workers.h"

namespace {

const char* const kWhere = "CQuillonApp::OnClose";
const char* const kAskQuit = "要退出系统吗？";
const char* const kAskSaveBeforeQuit = "退出系统之前保存数据吗？";
const char* const kCannotSaveCurrent = "无法保存当前文件！";
const char* const kToyFilter = "Toy Files (*.toy)|*.toy||";

void Log(const char* text)
{
    cLog.PutLog(1, kWhere, text);
}

// Waits for a started worker that has not said it is finished.
void WaitForWorker(WorkerThread* worker, const std::atomic<bool>& finished,
                   std::chrono::milliseconds bound, const char* name)
{
    // Returning before the cursor is created keeps the wait cursor from showing when there is
    // nothing to wait for.
    if (!worker || !worker->Started() || finished.load())
        return;
    platform::WaitCursor wait;
    if (!worker->Wait(bound))
        cLog.PutLog(3, kWhere, std::string(name) + " worker still running; closing without it");
}

} // namespace

bool SaveBeforeExit(CSysManager& manager)
{
    std::string path = manager.GetFilePath();
    // A project whose path has another extension, or none, is not saved in place; the user picks
    // the name.
    if (projectpath::LowerExtension(path) != ".toy") {
        platform::FileDialogRequest request;
        request.save = true;
        request.defaultExt = "toy";
        request.presetName = manager.GetFileName();
        request.filter = kToyFilter;
        request.overwritePrompt = true;
        request.folder = platform::DialogStartFolder(manager.GetFilePath());
        std::optional<std::string> chosen = platform::AskFilePath(request);
        if (!chosen || chosen->empty())
            return false;
        path = projectpath::EnsureExtension(*chosen, ".toy");
    }
    if (!manager.SaveProject(path, false)) {
        platform::Message(kCannotSaveCurrent);
        return false;
    }
    return true;
}

bool RunExitDialogue(CSysManager& manager, const ExitDialogue& exit)
{
    Log("begin");
    if (platform::Prompt(kAskQuit, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return false;
    // From here on the workers and the news download see that the program ends.
    manager.m_closeRequested = true;
    Log("----------1");
    // The save question comes after this wait. When the time runs out, the dialogue goes on with
    // the worker still running.
    WaitForWorker(exit.startupWorker, manager.m_startupWorkerDone, exit.workerWait, "start-up");
    Log("----------2");
    if (manager.IsNeedSave()) {
        const platform::MsgButtons buttons = manager.m_exitWithoutCancel.load()
                                                 ? platform::MsgButtons::YesNo
                                                 : platform::MsgButtons::YesNoCancel;
        switch (platform::Prompt(kAskSaveBeforeQuit, buttons)) {
        case platform::MsgAnswer::Yes:
            if (!SaveBeforeExit(manager)) {
                // The program stays open, so the flag must drop or the workers would go on seeing
                // an exit under way.
                manager.m_closeRequested = false;
                return false;
            }
            break;
        case platform::MsgAnswer::No: break;
        // Cancel, and any other answer than yes or no, keeps the program open.
        default: manager.m_closeRequested = false; return false;
        }
    }
    Log("----------3");
    // By now no answer can keep the program open, so the download may be ended. It is told to stop
    // first, then waited for.
    if (exit.newsWorker && exit.newsWorker->Started() && !manager.m_newsDownloadDone.load()) {
        if (exit.stopNewsDownload)
            exit.stopNewsDownload();
        WaitForWorker(exit.newsWorker, manager.m_newsDownloadDone, exit.workerWait, "news");
    }
    Log("----------4");
    if (exit.killTimer)
        exit.killTimer();
    Log("----------5");
    return true;
}
