#include "platform/progress.h"

#include "platform/control_id.h"

#include <QWidget>

namespace platform {

ProgressSink* FindProgressSink()
{
    QWidget* bar = FindDescendantById(MainWindow(), kStatusBarId);
    return dynamic_cast<ProgressSink*>(bar);
}

void ReportProgress(unsigned percent)
{
    if (ProgressSink* sink = FindProgressSink())
        sink->OnProgress(percent);
}

namespace {
using Clock = std::chrono::steady_clock;
std::chrono::milliseconds g_interval{50};
Clock::time_point g_lastShown;
bool g_shownAny = false;
} // namespace

std::chrono::milliseconds SetProgressInterval(std::chrono::milliseconds interval)
{
    const std::chrono::milliseconds old = g_interval;
    g_interval = interval;
    g_shownAny = false;
    return old;
}

void ProgressSteps::Report(unsigned percent)
{
    if (percent == 0) {
        if (m_any && m_last == 0)
            return;
    } else {
        if (m_any && m_last != 0 && percent / kStep == m_last / kStep)
            return;
        const Clock::time_point now = Clock::now();
        if (g_shownAny && now - g_lastShown < g_interval)
            return; // tried again with the next record of this step
        g_shownAny = true;
        g_lastShown = now;
    }
    m_any = true;
    m_last = percent;
    ReportProgress(percent);
}

} // namespace platform
