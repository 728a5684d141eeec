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

} // namespace platform
