#pragma once
// The window of one document. Its toolbars are docked in the application's main
// window, not in the document window: the frame keeps their list, shows them while
// it is the active document window and hides them when another one becomes active,
// remembers which ones the user left visible, saves and restores their docking
// state, and owns the document's two-sided splitter.
#include "viewlib/dock_state.h"
#include "viewlib/my_toolbar.h"
#include "viewlib/st_splitter_wnd.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class QMainWindow;
class QToolBar;

class CBarChildFrame : public QWidget {
public:
    // The main window is the application's one (platform::MainWindow) at construction.
    explicit CBarChildFrame(QWidget* parent = nullptr);
    ~CBarChildFrame() override;

    // Shows (the toolbars the user left visible) or hides every bar of both lists
    // in the main window. With delay the main window lays out later. Returns 0.
    virtual int ShowBars(bool show, bool delay);
    // Every toolbar remembers whether it is visible now.
    void SaveToolbarStatus();
    // Docks bar just to the right of (or below) leftOf, in leftOf's row.
    void DockControlBarLeftOf(CMyToolBar* bar, CMyToolBar* leftOf);
    // Puts the splitter's bar in the middle of the frame.
    void ResizeSplitter();
    void LoadBarState(const std::string& section);
    void SaveBarState(const std::string& section);
    void SetDockState(const CDockState& state);
    void GetDockState(CDockState& state) const;
    // The toolbar of the list with that control id (low 16 bits); null for 0 or none.
    CMyToolBar* GetControlBar(unsigned id) const;

    QMainWindow* m_pMainFrame = nullptr;
    std::vector<CMyToolBar*> m_toolBars;
    std::vector<QWidget*> m_controlBars;
    ST_SplitterWnd m_wndSplitter{0};

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// What the main window does when the active document window changes: the old
// one's bars are hidden with a delayed layout (or the main window's own toolbar
// when there was none), then the new one's shown at once (or the main window's own
// toolbar when there is none).
void SwitchActiveChildBars(QToolBar* mainBar, CBarChildFrame* previous, CBarChildFrame* next);
