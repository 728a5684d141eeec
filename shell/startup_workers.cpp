#include "shell/startup_workers.h"

#include <cerrno>
#include <system_error>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "services/sys_manager.h"

namespace {

// Lowers the calling thread's priority; an ordinary user may always do that.
void LowerOwnPriority(int increment)
{
    const pid_t tid = pid_t(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, id_t(tid));
    if (errno == 0)
        setpriority(PRIO_PROCESS, id_t(tid), current + increment);
}

} // namespace

WorkerThread::~WorkerThread()
{
    if (!m_thread.joinable())
        return;
    if (Finished())
        m_thread.join();
    else
        m_thread.detach(); // still busy after its bounded wait: let it end on its own
}

bool WorkerThread::Start(std::function<void()> body, int niceIncrement)
{
    if (Started() || !body)
        return false;
    std::shared_ptr<State> state = m_state;
    try {
        // A thread of its own, not a side job: the news download may block on
        // the network for long (it is let go rather than waited for without
        // end), and the thread lowers its own priority.
        m_thread = std::thread([state, body = std::move(body), niceIncrement]() {
            if (niceIncrement > 0)
                LowerOwnPriority(niceIncrement);
            body();
            std::lock_guard<std::mutex> lock(state->mutex);
            state->finished = true;
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_started = true;
    return true;
}

bool WorkerThread::Finished() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->finished;
}

bool WorkerThread::Wait(std::chrono::milliseconds timeout)
{
    if (!Started())
        return true;
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        if (!m_state->ended.wait_for(lock, timeout, [this] { return m_state->finished; }))
            return false;
    }
    if (m_thread.joinable())
        m_thread.join();
    return true;
}

unsigned StartupWaitThreadProc(CSysManager& manager)
{
    for (int count = 100; count < 1000 && !manager.m_closeRequested.load(); count += 6) {
    }
    manager.m_startupWorkerDone = true;
    return 1;
}

unsigned NewsDownloadThreadProc(CSysManager& manager, const std::function<void()>& download)
{
    if (!manager.m_closeRequested.load() && download)
        download();
    manager.m_newsDownloadDone = true;
    return 1;
}
