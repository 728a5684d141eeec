#pragma once
// The program's two start-up workers and the thread that carries each of them
// (and the registration of the desktop's file types, which shares nothing with
// the window thread). The workers share only the project manager's flags with the
// window thread: closing requested, start-up worker finished, news worker
// finished (all atomics).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CSysManager;

// One worker thread: started once, asked whether it has ended, waited for with a
// bound. A worker that outlives its wait is let go (detached) when the object
// dies, never joined without end.
class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs body on a new thread; niceIncrement > 0 lowers its scheduling priority.
    // False when it was started before or the thread cannot be made.
    bool Start(std::function<void()> body, int niceIncrement = 0);
    bool Started() const { return m_started; }
    // True once body has returned.
    bool Finished() const;
    // Waits at most timeout for body to return; true when it has (the thread is
    // then joined).
    bool Wait(std::chrono::milliseconds timeout);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        bool finished = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::thread m_thread;
    bool m_started = false;
};

// The start-up worker: counts from 100 upwards in steps of 6 up to 1,000 while
// closing has not been requested, then marks itself finished. Returns 1.
unsigned StartupWaitThreadProc(CSysManager& manager);

// The news worker: unless closing was already requested, runs the download
// (which watches the closing flag itself and may be empty when the system has
// none), then marks itself finished. Returns 1.
unsigned NewsDownloadThreadProc(CSysManager& manager, const std::function<void()>& download);
