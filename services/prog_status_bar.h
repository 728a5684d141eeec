#pragma once
// The main window's status bar: indicator panes, with a progress bar laid over the
// first pane while a long operation runs. Long operations find it under the main
// window by its control id 0xE801 and drive it through OnProgress.
#include "platform/control_id.h"
#include "platform/progress.h"

#include <QStatusBar>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;

class CProgStatusBar : public QStatusBar, public platform::ProgressSink {
public:
    static constexpr int kProgressId = 1;

    explicit CProgStatusBar(QWidget* parent = nullptr, int controlId = platform::kStatusBarId);
    ~CProgStatusBar() override;

    // Shows the progress bar over pane 0 (percent not 0) or hides it (0), then
    // sets its position (clamped to 0..100).
    void OnProgress(unsigned percent) override;
    QProgressBar& GetProgressCtrl() { return *m_progress; }

    // Panes: pane 0 stretches, the others keep their widths.
    void SetIndicators(int count);
    int GetPaneCount() const { return int(m_panes.size()); }
    void SetPaneText(int index, const std::string& text);
    std::string GetPaneText(int index) const;
    // Width 0 lets the pane size itself to its text; stretch lets it take the free space.
    void SetPaneInfo(int index, int width, bool stretch);
    // The pane's rectangle in the bar's coordinates (empty for an unknown pane).
    QRect GetItemRect(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PlaceProgress();

    QProgressBar* m_progress = nullptr;
    std::string m_textUnderBar; // pane 0's text when the bar came up
    std::vector<QLabel*> m_panes;
};
