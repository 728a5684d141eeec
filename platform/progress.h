#pragma once
// Progress of long operations (writing mesh blocks, texture atlases, OBJ files).
// The caller reports a percentage as it goes and 0 when it ends; the report
// reaches the status bar found under the main window by its control id 0xE801.
// Without a main window or such a bar nothing happens.
#include <chrono>
#include <optional>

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

// The reports of one pass of an operation (the records of one mesh block, say).
// The status bar repaints at once on every new position, and a save holds a few
// passes per part: a pass hands a position on only when it enters another step of
// kStep percent, so at most 100 / kStep + 2 times however many records it has,
// and not sooner than the progress interval after the last position that any pass
// handed on. The closing 0 always goes on. For the main thread only, like the bar.
class ProgressSteps {
public:
    static constexpr unsigned kStep = 5;
    void Report(unsigned percent);
    // As Report, without waiting for the interval: long work follows, and a
    // position held back now would stand unshown until that work ends.
    void ReportNow(unsigned percent);

private:
    bool m_any = false;
    unsigned m_last = 0;
};

// The progress of one long command whose work lies in loops it does not own
// (the passes of a smoothing, the collapses of a simplification). The command
// opens a run with the number of units of work it expects; the loops report
// the units they finish with ProgressUnits, and the run shows the share done
// through ProgressSteps, never past 99 (a loop that does more than expected
// holds there), and 0 when it closes however the command ends. Without an open
// run, or off the thread that opened it, ProgressUnits returns after one test:
// the loops may call it per item. A run that opens under a main window with a
// bar first paints the window again whole (ShowMainWindowWhole): a menu closed
// over it is not left standing in it while the work runs.
//
// Loops count in their own units (vertices of a pass, faces, collapses), which
// mean nothing to a run counted in other units. A command hands such work a
// ProgressShare of its run, and the work says how many of its own units it
// expects with a ProgressWithin: its units then fill the share in proportion,
// never beyond it. A run opened inside another is such work too. Opened in a
// run where no share waits for it, its work's units are lost rather than
// thrown into the run's count in the wrong measure; without a run, nothing.
class ProgressWithin {
public:
    explicit ProgressWithin(double expectedUnits);
    ~ProgressWithin();
    ProgressWithin(const ProgressWithin&) = delete;
    ProgressWithin& operator=(const ProgressWithin&) = delete;

private:
    enum class Kind { Nothing, FillsShare, Lost };
    Kind m_kind = Kind::Nothing;
};

class ProgressRun {
public:
    explicit ProgressRun(double expectedUnits);
    ~ProgressRun();
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    void Add(double units);
    // Shows the position reached now, even inside the progress interval.
    void ShowNow();
    // The units counted so far (0 for a run opened inside another): a command
    // that closes its run for a while opens the next where this one stood.
    double Done() const { return m_open ? m_done : 0; }

private:
    unsigned Position() const;

    bool m_open = false; // the outermost run: it owns the bar
    std::optional<ProgressWithin> m_within; // opened inside another run
    double m_expected = 1;
    double m_done = 0;
    ProgressSteps m_steps;
};

// `units` of the open run, for the work done while the share lasts. The units
// that work reports count one for one, or, inside a ProgressWithin opened in
// the share, scaled to its expectation; never past `units`. What the work
// left unreported is counted when the share ends. A share opening is where
// long work starts: the bar first shows where the run stands (ShowNow).
// Shares nest. Without an open run, or off its thread, nothing.
class ProgressShare {
public:
    explicit ProgressShare(double units);
    ~ProgressShare();
    ProgressShare(const ProgressShare&) = delete;
    ProgressShare& operator=(const ProgressShare&) = delete;

private:
    bool m_open = false;
};

// Counts units of work done towards the open run, if any.
void ProgressUnits(double units = 1);

// The shortest time between two positions handed on by passes (50 ms at the
// start); 0 lets every step through. Returns the interval it replaces.
std::chrono::milliseconds SetProgressInterval(std::chrono::milliseconds interval);

} // namespace platform
