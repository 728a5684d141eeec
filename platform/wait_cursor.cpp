/*
 * Counts nested waits in one process-wide depth, guarded by a mutex, and calls the installed hook
 * when that depth leaves or returns to zero.
 */
#include "platform/wait_cursor.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
WaitCursorHook g_hook;
int g_depth = 0;

void Change(int delta)
{
    WaitCursorHook hook;
    bool busy = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const int before = g_depth;
        g_depth += delta;
        // From 1 to 2 or 2 to 1 nothing is sent; 0 to 1 sends true, 1 to 0 false.
        if ((before == 0) == (g_depth == 0))
            return; // still inside an outer wait, or still idle
        busy = g_depth > 0;
        hook = g_hook;
    }
    // Called after the lock is released, so the hook may itself start a wait without deadlock.
    if (hook)
        hook(busy);
}
} // namespace

WaitCursorHook SetWaitCursorHook(WaitCursorHook hook)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    WaitCursorHook old = std::move(g_hook);
    g_hook = std::move(hook);
    return old;
}

WaitCursor::WaitCursor() : m_active(true)
{
    Change(+1);
}

WaitCursor::~WaitCursor()
{
    Restore();
}

void WaitCursor::Restore()
{
    if (m_active) {
        m_active = false;
        Change(-1);
    }
}

} // namespace platform
