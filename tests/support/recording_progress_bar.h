#pragma once
// A status bar stand-in that keeps every progress position it is handed.
#include <QWidget>

#include <vector>

#include "platform/progress.h"

namespace testsupport {

class RecordingProgressBar : public QWidget, public platform::ProgressSink {
public:
    explicit RecordingProgressBar(QWidget* parent) : QWidget(parent) {}
    void OnProgress(unsigned percent) override { positions.push_back(percent); }
    std::vector<unsigned> positions;
};

} // namespace testsupport
