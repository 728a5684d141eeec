#include "platform/progress.h"

#include <utility>

namespace platform {

namespace {

ProgressHook& Hook()
{
    static ProgressHook hook;
    return hook;
}

} // namespace

ProgressHook SetProgressHook(ProgressHook hook)
{
    ProgressHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

void ReportProgress(unsigned percent)
{
    if (Hook())
        Hook()(percent);
}

} // namespace platform
