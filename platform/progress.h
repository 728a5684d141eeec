#pragma once
// Progress of long operations (writing mesh blocks, texture atlases, OBJ files).
// The caller reports a percentage as it goes and 0 when it ends; the report
// reaches the status bar found under the main window by its control id 0xE801.
// Without a main window or such a bar nothing happens.
namespace platform {

// What a status bar that can show progress offers to the reporters.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void OnProgress(unsigned percent) = 0;
};

// Shows percent on the main window's status bar; 0 hides the bar.
void ReportProgress(unsigned percent);

// The sink that ReportProgress would reach now, or null.
ProgressSink* FindProgressSink();

} // namespace platform
