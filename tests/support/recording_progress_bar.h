#pragma once
// A status bar stand-in that keeps every progress position it is handed.
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/control_id.h"
#include "platform/progress.h"

namespace testsupport {

class RecordingProgressBar : public QWidget, public platform::ProgressSink {
public:
    explicit RecordingProgressBar(QWidget* parent) : QWidget(parent) {}
    void OnProgress(unsigned percent) override
    {
        positions.push_back(percent);
        if (heard)
            heard(percent);
    }
    std::vector<unsigned> positions;
    // Called with each position as it comes, when set.
    std::function<void(unsigned)> heard;
};

// The interval progress positions are held back by, set while this lives;
// 0 hands every position on as it comes.
struct ProgressInterval {
    explicit ProgressInterval(std::chrono::milliseconds interval = std::chrono::milliseconds(0))
        : old(platform::SetProgressInterval(interval))
    {
    }
    ~ProgressInterval() { platform::SetProgressInterval(old); }
    ProgressInterval(const ProgressInterval&) = delete;
    ProgressInterval& operator=(const ProgressInterval&) = delete;
    std::chrono::milliseconds old;
};

// A main window of its own whose status bar records every position it is
// handed, for as long as this lives; the program's main window comes back after.
struct ProgressRecorder {
    explicit ProgressRecorder(std::chrono::milliseconds interval = std::chrono::milliseconds(0))
        : bar(new RecordingProgressBar(&main)), oldMain(platform::MainWindow()), held(interval)
    {
        platform::SetControlId(bar, platform::kStatusBarId);
        platform::SetMainWindow(&main);
    }
    ~ProgressRecorder() { platform::SetMainWindow(oldMain); }
    QWidget main;
    RecordingProgressBar* bar;
    QWidget* oldMain;
    ProgressInterval held;
};

// Whether positions, at least `least` of them, rose strictly within 1..99 and
// the last one closed the run at 0.
inline ::testing::AssertionResult RoseAndClosedAtZero(const std::vector<unsigned>& p, size_t least)
{
    if (p.size() < least)
        return ::testing::AssertionFailure() << p.size() << " positions, fewer than " << least;
    if (p.back() != 0)
        return ::testing::AssertionFailure() << "the last position is " << p.back() << ", not 0";
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        if (p[i] == 0 || p[i] >= 100)
            return ::testing::AssertionFailure() << "position " << i << " is " << p[i];
        if (i > 0 && p[i] <= p[i - 1])
            return ::testing::AssertionFailure() << "position " << i << " (" << p[i] << ") does not rise";
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
