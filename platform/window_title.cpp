/*
 * Keeps one process-wide title callback under a mutex and passes titles on to it.
 */
#include "platform/window_title.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
TitleHook g_hook;
} // namespace

TitleHook SetTitleHook(TitleHook hook)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    TitleHook old = std::move(g_hook);
    g_hook = std::move(hook);
    return old;
}

void SendTitle(const std::string& title)
{
    TitleHook hook;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so the call happens outside the lock; the callback may then replace the hook.
        hook = g_hook;
    }
    if (hook)
        hook(title);
}

} // namespace platform
