#include "platform/progress.h"

#include "platform/control_id.h"
#include "platform/window_shown_whole.h"

#include <QWidget>

#include <algorithm>
#include <thread>
#include <vector>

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

void ProgressSteps::ReportNow(unsigned percent)
{
    if (m_any && percent / kStep == m_last / kStep)
        return;
    g_shownAny = true;
    g_lastShown = Clock::now();
    m_any = true;
    m_last = percent;
    ReportProgress(percent);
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

// The shares open in the run, innermost last. Each counts in the units of the
// one before it (the first in the run's own).
struct Share {
    double worth;      // its size in the units of the level below
    double given = 0;  // handed to the level below so far
    double scale = 1;  // units of the level below per unit reported here
    bool claimed = false; // a run opened inside fills it
    bool lost = false;    // a run opened where no share waited: nothing goes on
};
std::vector<Share> g_shares;

bool OnRunThread()
{
    return g_run && std::this_thread::get_id() == g_runThread;
}

// Hands units reported at share `from` (and what it rests on) down to the run.
void HandDown(double units, int from)
{
    for (int i = from; i >= 0; --i) {
        Share& s = g_shares[size_t(i)];
        if (s.lost)
            return;
        units = std::min(units * s.scale, s.worth - s.given);
        if (!(units > 0))
            return;
        s.given += units;
    }
    g_run->Add(units);
}
} // namespace

ProgressWithin::ProgressWithin(double expectedUnits)
{
    if (!OnRunThread())
        return;
    if (!g_shares.empty() && !g_shares.back().claimed && !g_shares.back().lost) {
        Share& s = g_shares.back();
        s.claimed = true;
        s.scale = std::max(0.0, s.worth - s.given) / std::max(1.0, expectedUnits);
        m_kind = Kind::FillsShare;
        return;
    }
    Share lost;
    lost.worth = 0;
    lost.lost = true;
    g_shares.push_back(lost);
    m_kind = Kind::Lost;
}

ProgressWithin::~ProgressWithin()
{
    if (m_kind == Kind::Nothing || g_shares.empty() || !OnRunThread())
        return;
    if (m_kind == Kind::Lost) {
        g_shares.pop_back();
        return;
    }
    // Whatever the share's work reports after this counts one for one again.
    g_shares.back().claimed = false;
    g_shares.back().scale = 1;
}

ProgressRun::ProgressRun(double expectedUnits)
{
    if (g_run) {
        m_within.emplace(expectedUnits);
        return;
    }
    m_open = true;
    m_expected = expectedUnits > 1 ? expectedUnits : 1;
    g_run = this;
    g_runThread = std::this_thread::get_id();
    g_shares.clear();
    // The work ahead keeps the main thread: the window first shows itself whole.
    if (FindProgressSink())
        ShowMainWindowWhole();
}

ProgressRun::~ProgressRun()
{
    if (!m_open)
        return;
    g_run = nullptr;
    g_shares.clear();
    m_steps.Report(0);
}

void ProgressRun::Add(double units)
{
    if (!m_open) {
        ProgressUnits(units);
        return;
    }
    m_done += units;
    m_steps.Report(Position());
}

void ProgressRun::ShowNow()
{
    if (m_open && m_done > 0)
        m_steps.ReportNow(Position());
}

unsigned ProgressRun::Position() const
{
    const double share = std::min(99.0, m_done * 100 / m_expected);
    // Below 1 the bar would read as hidden.
    return std::max(1u, unsigned(share));
}

ProgressShare::ProgressShare(double units)
{
    if (!OnRunThread())
        return;
    Share s;
    s.worth = std::max(0.0, units);
    g_shares.push_back(s);
    m_open = true;
    g_run->ShowNow();
}

ProgressShare::~ProgressShare()
{
    if (!m_open || g_shares.empty() || !OnRunThread())
        return;
    const Share s = g_shares.back();
    g_shares.pop_back();
    // What the work left unreported: the share ends whole.
    if (!s.lost && s.worth > s.given)
        HandDown(s.worth - s.given, int(g_shares.size()) - 1);
}

void ProgressUnits(double units)
{
    if (!OnRunThread())
        return;
    if (g_shares.empty())
        g_run->Add(units);
    else
        HandDown(units, int(g_shares.size()) - 1);
}

} // namespace platform
