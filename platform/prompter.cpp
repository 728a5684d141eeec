/*
 * Keeps one replaceable prompter behind a mutex and sends each question to it, or to the fallback
 * on standard error while none is installed.
 */
#include "platform/prompter.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
Prompter g_prompter;

} // namespace

MsgAnswer FallbackAnswer(const MsgRequest& request)
{
    std::fprintf(stderr, "%s\n", request.text.c_str());
    switch (request.buttons) {
    case MsgButtons::OK: return MsgAnswer::OK;
    case MsgButtons::YesNo: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

Prompter SetPrompter(Prompter prompter)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Prompter old = std::move(g_prompter);
    g_prompter = std::move(prompter);
    return old;
}

MsgAnswer Prompt(const std::string& text, MsgButtons buttons, MsgIcon icon)
{
    // Calling a copy with the mutex released lets a prompter use Prompt or SetPrompter itself
    // without deadlock.
    Prompter p;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        p = g_prompter;
    }
    MsgRequest request{text, buttons, icon};
    return p ? p(request) : FallbackAnswer(request);
}

} // namespace platform
