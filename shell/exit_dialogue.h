#pragma once
// What happens when the user closes the main window: the quit question, the
// hand-over with the start-up workers, the save question and the save. Plain C++
// over the project manager, the prompter and the file dialog, so that it runs
// the same with or without a window.
#include <chrono>
#include <functional>

class CSysManager;
class WorkerThread;

struct ExitDialogue {
    WorkerThread* startupWorker = nullptr;   // may be null (never started)
    WorkerThread* newsWorker = nullptr;      // may be null (never started)
    std::function<void()> stopNewsDownload;  // stops a running news transfer (bounded wait)
    std::function<void()> killTimer;         // the frame's timer
    // How long the exit waits for each worker; a worker that takes longer is left
    // to end on its own and the exit goes on.
    std::chrono::milliseconds workerWait{std::chrono::seconds(30)};
};

// Runs the exit dialogue; true when the program may close now, false when it
// stays open (the closing flag is then clear again).
bool RunExitDialogue(CSysManager& manager, const ExitDialogue& exit);

// Saves the project before the program ends: in place when its path ends in
// ".toy" (any case), else under a name chosen in a save dialog (".toy" added when
// the typed name has none). Shows "无法保存当前文件！" when the save fails.
// False when nothing was saved (failure or cancelled dialog).
bool SaveBeforeExit(CSysManager& manager);
