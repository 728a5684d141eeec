#include "platform/progress.h"

#include "platform/control_id.h"
#include "platform/window_shown_whole.h"

#include <QWidget>

#include <algorithm>
#include <thread>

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

namespace {
ProgressRun* g_run = nullptr;
std::thread::id g_runThread;
} // namespace

ProgressRun::ProgressRun(double expectedUnits)
{
    if (g_run)
        return;
    m_open = true;
    m_expected = expectedUnits > 1 ? expectedUnits : 1;
    g_run = this;
    g_runThread = std::this_thread::get_id();
    // The work ahead keeps the main thread: the window first shows itself whole.
    if (FindProgressSink())
        ShowMainWindowWhole();
}

ProgressRun::~ProgressRun()
{
    if (!m_open)
        return;
    g_run = nullptr;
    m_steps.Report(0);
}

void ProgressRun::Add(double units)
{
    m_done += units;
    const double share = std::min(99.0, m_done * 100 / m_expected);
    // Below 1 the bar would read as hidden.
    m_steps.Report(std::max(1u, unsigned(share)));
}

void ProgressUnits(double units)
{
    if (g_run && std::this_thread::get_id() == g_runThread)
        g_run->Add(units);
}

} // namespace platform
