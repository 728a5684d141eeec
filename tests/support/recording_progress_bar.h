#pragma once
// A status bar stand-in that keeps every progress position it is handed.
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/progress.h"

namespace testsupport {

class RecordingProgressBar : public QWidget, public platform::ProgressSink {
public:
    explicit RecordingProgressBar(QWidget* parent) : QWidget(parent) {}
    void OnProgress(unsigned percent) override { positions.push_back(percent); }
    std::vector<unsigned> positions;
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
