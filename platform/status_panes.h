#pragma once
// The panes of a status bar, reached by index: views write their hints and
// coordinate readouts here without knowing the widget behind them.
#include <QLabel>
#include <QPointer>

#include <string>
#include <vector>

class QStatusBar;

namespace platform {

class StatusPanes {
public:
    virtual ~StatusPanes() = default;
    virtual int PaneCount() const = 0;
    // Texts are UTF-8; an index outside the panes is ignored.
    virtual void SetPaneText(int index, const std::string& text) = 0;
    // The pane's text; empty for an index outside the panes.
    virtual std::string GetPaneText(int index) const = 0;
};

// Panes as labels on a QStatusBar: pane 0 stretches (the hint), the others keep
// to their text. Writing after the bar has been destroyed does nothing.
class QtStatusPanes : public StatusPanes {
public:
    QtStatusPanes(QStatusBar* bar, int count);
    ~QtStatusPanes() override;
    QtStatusPanes(const QtStatusPanes&) = delete;
    QtStatusPanes& operator=(const QtStatusPanes&) = delete;

    int PaneCount() const override;
    void SetPaneText(int index, const std::string& text) override;
    std::string GetPaneText(int index) const override;
    QLabel* Pane(int index) const;

private:
    std::vector<QPointer<QLabel>> m_panes; // null once the bar has gone
};

} // namespace platform
