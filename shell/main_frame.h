#pragma once
// The program's main window. While no document is open it shows its own menu,
// toolbar and accelerators; the document window, when open, is its central
// widget and brings its own menus and toolbars. It carries the status bar whose
// first pane shows progress, takes the project name as its title, opens or
// imports files dropped on it and runs the exit dialogue when it is closed.
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class CBarChildFrame;
class CProgStatusBar;
class QAction;
class QMenu;
class QShortcut;
class QToolBar;

class CMainFrame : public QMainWindow {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds the toolbar, the status bar and the menu, starts the frame's timer
    // and shows the splash; false when a bar cannot be made.
    bool Create();

    // Every idle pass: the title, the toolbars and menus of the active document
    // window, the state of the commands.
    void OnIdleUpdateCmdUI();
    // The project name as the frame's title; the caption joins it with the title of
    // the open document window ("name - document").
    void OnSetAppText(const std::string& text);
    // Dropped paths (the first one counts).
    void OnDropFiles(const std::vector<std::string>& paths);
    void KillFrameTimer();

    // Asked when the window is closed; false keeps it open. Without one it closes.
    std::function<bool()> m_closeHandler;
    // Run after the close was accepted, before the window goes (closes documents).
    std::function<void()> m_closeDocuments;
    // Makes sure a document is open (for files dropped while none is).
    std::function<void()> m_ensureDocument;

    CProgStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    int m_nTimer = 0;
    CBarChildFrame* m_pLastActiveChild = nullptr;

    // The open document window, null when none.
    CBarChildFrame* ActiveChild() const;
    // No menu of the toolbars on a right click: the 显示 menu shows and hides
    // them by their own names, and which of them show follows the open document
    // (the frame's own toolbar only while none is open).
    QMenu* createPopupMenu() override { return nullptr; }
    // The frame's own menu while no document is open.
    const std::vector<QMenu*>& OwnMenus() const { return m_menus; }
    QAction* OwnAction(unsigned id) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;

private:
    QAction* MakeAction(unsigned id, const std::string& text);
    void BuildMenu();
    bool BuildToolBar();
    bool BuildStatusBar();
    // The message pane and the four lock indicators (a document window sets its own).
    void SetOwnPanes();
    void ShowOwnMenu(bool show);
    void UpdateCaption();
    void UpdateOwnActions();
    // The recent files in the File menu, in place of its placeholder while there are any.
    void RefreshRecentFiles();
    // CAP, NUM and SCRL show while their lock is on, blank where that is unknown.
    void UpdateLockPanes();

    QString m_title;
    bool m_tipShown = false;
    std::string m_textBeforeTip; // the message pane's text under a status tip
    std::string m_tipText;       // the status tip last shown
    std::vector<QMenu*> m_menus;
    QAction* m_recentPlaceholder = nullptr;
    std::vector<std::pair<unsigned, QAction*>> m_actions;
    std::vector<QShortcut*> m_shortcuts;
    bool m_ownMenuShown = false;
    bool m_inIdle = false;
    bool m_firstIdle = true;
    QPointer<CBarChildFrame> m_lastChildGuard;
    QMetaObject::Connection m_idleConnection;
};
