/*
 * Builds the main window's own menu, toolbar, shortcuts and status panes from the tables in
 * mainres, and swaps them out while a document window is the central widget. Create makes the
 * widgets, then hooks an idle pass to the event loop. That pass compares the present central
 * window with the one remembered from the last pass, exchanges bars and menus when they differ,
 * and refreshes caption, commands and lock panes. Clicks and keys reach the command registry by
 * id. Close, move, drop and status tip events are handled here too, partly through callbacks set
 * from outside.
 */
#include "shell/main_frame.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimerEvent>
#include <QToolBar>
#include <QUrl>

#include "app/frame/recent_files_menu.h"
#include "app/frame/toolbar_images.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "platform/key_locks.h"
#include "platform/local_file_url.h"
#include "platform/paths.h"
#include "services/prog_status_bar.h"
#include "services/sys_manager.h"
#include "shell/command_ids.h"
#include "shell/drop_files.h"
#include "shell/main_frame_resources.h"
#include "shell/program_icon.h"
#include "shell/splash_wnd.h"
#include "viewlib/bar_child_frame.h"

namespace {

// A million milliseconds is 1000 seconds, so the timer ticks about every 16 minutes 40 seconds.
constexpr int kFrameTimerMs = 1000000;

QString FromUtf8(const std::string& s)
{
    return QString::fromUtf8(s.c_str());
}

} // namespace

CMainFrame::CMainFrame() : m_title(QString::fromUtf8(mainres::kTitle))
{
    setWindowTitle(m_title);
    // The application's icon when the start has set it: reading the pictures
    // again costs a noticeable part of the start.
    const QIcon shared = QApplication::windowIcon();
    setWindowIcon(shared.isNull() ? ProgramIcon(platform::paths::ProgramDir()) : shared);
    // The style of a main window that may be resized, minimised and maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

// The idle connection is cut by hand because QObject would drop it only in its own destructor,
// when this class's members are already gone.
CMainFrame::~CMainFrame()
{
    QObject::disconnect(m_idleConnection);
    KillFrameTimer();
}

// The order matters: ShowOwnMenu needs the menus BuildMenu has made, and the idle pass uses both
// bars without a null check on every path, so it is connected after they exist.
bool CMainFrame::Create()
{
    if (!BuildToolBar() || !BuildStatusBar())
        return false;
    BuildMenu();
    ShowOwnMenu(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks
                   | QMainWindow::AllowTabbedDocks);
    m_nTimer = startTimer(kFrameTimerMs);
    // The dispatcher emits aboutToBlock just before it waits for new events, which makes every
    // pause of the event loop an idle pass.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        m_idleConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                            this, [this] { OnIdleUpdateCmdUI(); });
    CSplashWnd::ShowSplashScreen(this, true);
    return true;
}

// Each call makes a new action owned by the frame, even for an id already used: ID_FILE_NEW gets
// one for the toolbar and one for the menu. Both are listed in m_actions, so UpdateOwnActions
// keeps them in step. The lambda holds only the id, and the command is looked up when the action
// is triggered.
QAction* CMainFrame::MakeAction(unsigned id, const std::string& text)
{
    auto* action = new QAction(FromUtf8(text), this);
    const std::string prompt = mainres::Prompt(id);
    if (!prompt.empty())
        action->setStatusTip(FromUtf8(prompt));
    const std::string tip = mainres::Tooltip(id);
    if (!tip.empty())
        action->setToolTip(FromUtf8(tip));
    QObject::connect(action, &QAction::triggered, this,
                     [id] { platform::Commands().Execute(id); });
    m_actions.emplace_back(id, action);
    return action;
}

// Returns the first action made for the id. Create builds the toolbar before the menu, so
// ID_FILE_OPEN gives the toolbar's action, while ID_APP_EXIT, which has no button, gives the
// menu's. Null when the id has none.
QAction* CMainFrame::OwnAction(unsigned id) const
{
    for (const auto& entry : m_actions)
        if (entry.first == id)
            return entry.second;
    return nullptr;
}

// Makes the menus and shortcuts but puts no menu in the menu bar; ShowOwnMenu does that.
void CMainFrame::BuildMenu()
{
    for (const mainres::Menu& def : mainres::MainMenu()) {
        auto* menu = new QMenu(QString::fromUtf8(def.title), this);
        for (const mainres::MenuItem& item : def.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = MakeAction(item.id, item.text);
            if (item.placeholder) {
                action->setEnabled(false);
                // UpdateOwnActions looks for this property and passes the entry over; without it
                // the next refresh could enable the placeholder.
                action->setProperty("placeholder", true);
            }
            if (item.id == shellcmd::ID_FILE_MRU_FILE1) {
                // The list's entries stand where its placeholder is.
                m_recentPlaceholder = action;
                menu->addAction(action);
                InsertRecentFileActions(menu, action);
                QObject::connect(menu, &QMenu::aboutToShow, this, [this] { RefreshRecentFiles(); });
                continue;
            }
            menu->addAction(action);
        }
        // States are queried again as the menu opens, so it doesn't show those of an earlier idle
        // pass.
        QObject::connect(menu, &QMenu::aboutToShow, this, [this] { UpdateOwnActions(); });
        m_menus.push_back(menu);
    }
    // The accelerators work only while the frame's own menu is shown: a document
    // window brings its own.
    for (const mainres::Accelerator& acc : mainres::Accelerators()) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(acc.keys)), this);
        shortcut->setContext(Qt::WindowShortcut);
        const unsigned id = acc.id;
        QObject::connect(shortcut, &QShortcut::activated, this,
                         [id] { platform::Commands().Execute(id); });
        m_shortcuts.push_back(shortcut);
    }
}

bool CMainFrame::BuildToolBar()
{
    m_wndToolBar = new QToolBar(QStringLiteral("Standard"), this);
    m_wndToolBar->setObjectName(QStringLiteral("MainToolBar"));
    platform::SetControlId(m_wndToolBar, shellcmd::kMainToolBarId);
    // Set before the loop, since each button's picture is requested at the toolbar's icon size.
    m_wndToolBar->setIconSize(QSize(16, 15));
    m_wndToolBar->setMovable(true);
    m_wndToolBar->setFloatable(true);
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (unsigned id : mainres::ToolbarButtons()) {
        if (id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = MakeAction(id, mainres::Tooltip(id));
        action->setIcon(ToolbarIcon(mainres::ToolbarImage(id), m_wndToolBar->iconSize()));
        m_wndToolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    return true;
}

bool CMainFrame::BuildStatusBar()
{
    m_wndStatusBar = new CProgStatusBar(this, platform::kStatusBarId);
    SetOwnPanes();
    setStatusBar(m_wndStatusBar);
    return true;
}

// Pane 0 is the message pane and indicator i sits in pane i + 1: with four indicators there are
// five panes, EXT in pane 1 and SCRL in pane 4. Runs at creation and again when the last document
// window has gone.
void CMainFrame::SetOwnPanes()
{
    const auto& indicators = mainres::Indicators();
    m_wndStatusBar->SetIndicators(int(indicators.size()) + 1);
    m_wndStatusBar->SetPaneInfo(0, 0, true);
    m_wndStatusBar->SetPaneText(0, mainres::kReady);
    const QFontMetrics metrics(m_wndStatusBar->font());
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        // A lock indicator shows its text only while its key is on; its width is
        // kept for the text.
        const int width = metrics.horizontalAdvance(QString::fromLatin1(indicators[i].text)) + 12;
        m_wndStatusBar->SetPaneInfo(int(i) + 1, width, false);
        m_wndStatusBar->SetPaneText(int(i) + 1, std::string());
    }
    // The message pane was just rewritten, so a tip noted earlier is no longer on it; a later
    // empty tip must not bring back the text saved under it.
    m_tipShown = false;
    UpdateLockPanes();
}

// Null both when there is no central widget and when it is of another type.
CBarChildFrame* CMainFrame::ActiveChild() const
{
    return dynamic_cast<CBarChildFrame*>(centralWidget());
}

// The early return keeps menus from being added twice. Removing a menu's action only takes it off
// the bar; the menu stays alive as the frame's child and can be added again. Shortcuts are
// switched along with the menus, so they can't compete with the same keys in a document window.
void CMainFrame::ShowOwnMenu(bool show)
{
    if (show == m_ownMenuShown)
        return;
    m_ownMenuShown = show;
    QMenuBar* bar = menuBar();
    for (QMenu* menu : m_menus) {
        if (show)
            bar->addMenu(menu);
        else
            bar->removeAction(menu->menuAction());
    }
    for (QShortcut* shortcut : m_shortcuts)
        shortcut->setEnabled(show);
}

// Without a manager the count is 0 and the placeholder shows.
void CMainFrame::RefreshRecentFiles()
{
    CSysManager* manager = CSysManager::GetInstance();
    const int shown = manager ? RefreshRecentFileActions(manager->RecentFiles()) : 0;
    if (m_recentPlaceholder)
        m_recentPlaceholder->setVisible(shown == 0);
}

// Runs on idle passes while no document is open, so a pane is written only when its text changes.
// With only Caps Lock on, pane 2 reads CAP and the others are blank.
void CMainFrame::UpdateLockPanes()
{
    const std::optional<platform::KeyLocks> locks = platform::KeyboardLocks();
    const auto& indicators = mainres::Indicators();
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        bool on = false;
        if (locks) {
            switch (indicators[i].id) {
            case shellcmd::ID_INDICATOR_CAPS: on = locks->caps; break;
            case shellcmd::ID_INDICATOR_NUM: on = locks->num; break;
            case shellcmd::ID_INDICATOR_SCRL: on = locks->scroll; break;
            default: break; // EXT: no extended selection here
            }
        }
        const std::string text = on ? indicators[i].text : std::string();
        if (m_wndStatusBar->GetPaneText(int(i) + 1) != text)
            m_wndStatusBar->SetPaneText(int(i) + 1, text);
    }
}

void CMainFrame::UpdateOwnActions()
{
    for (const auto& entry : m_actions) {
        if (entry.second->property("placeholder").toBool())
            continue;
        entry.second->setEnabled(platform::Commands().Query(entry.first).enabled);
    }
}

// The guard at the top turns away a nested pass, which could start if something called here runs
// an event loop. Bars are exchanged only on a change of document window or on the first pass, when
// both pointers are null and would look unchanged.
void CMainFrame::OnIdleUpdateCmdUI()
{
    if (m_inIdle)
        return;
    m_inIdle = true;
    CBarChildFrame* child = ActiveChild();
    if (CSysManager* manager = CSysManager::GetInstance())
        manager->SetAppText();
    // The raw pointer keeps the old address while the guarded one turns null when that window is
    // destroyed. Together they reveal a closed window even if a new one was created at the same
    // address.
    const bool lastGone = m_pLastActiveChild && !m_lastChildGuard;
    if (child != m_pLastActiveChild || lastGone || m_firstIdle) {
        m_firstIdle = false;
        // Null when the previous window was destroyed, in which case its bars need no hiding. If
        // there was no previous window at all, the frame's own toolbar was the one on show.
        CBarChildFrame* previous = m_lastChildGuard.data();
        if (previous)
            previous->ShowBars(false, true);
        else if (!m_pLastActiveChild && m_wndToolBar)
            m_wndToolBar->hide();
        if (child) {
            child->ShowBars(true, false);
        } else {
            if (m_wndToolBar)
                m_wndToolBar->show();
            if (m_pLastActiveChild)
                SetOwnPanes(); // the document window had put its own
        }
        ShowOwnMenu(child == nullptr);
        m_pLastActiveChild = child;
        m_lastChildGuard = child;
    }
    UpdateCaption();
    platform::Commands().UpdateAll();
    if (m_ownMenuShown || m_wndToolBar->isVisible())
        UpdateOwnActions();
    if (!child)
        UpdateLockPanes();
    m_inIdle = false;
}

void CMainFrame::OnSetAppText(const std::string& text)
{
    m_title = FromUtf8(text);
    UpdateCaption();
}

// With the title Quillon and a document window titled Part1 the caption is "Quillon - Part1"; an
// empty document title adds nothing. The comparison spares the window system a title change on
// each idle pass.
void CMainFrame::UpdateCaption()
{
    QString caption = m_title;
    if (CBarChildFrame* child = ActiveChild())
        if (!child->windowTitle().isEmpty())
            caption += QStringLiteral(" - ") + child->windowTitle();
    if (caption != windowTitle())
        setWindowTitle(caption);
}

void CMainFrame::OnDropFiles(const std::vector<std::string>& paths)
{
    if (CSysManager* manager = CSysManager::GetInstance())
        OpenDroppedFiles(*manager, paths, m_ensureDocument);
}

// Clearing the id makes a second call harmless, such as the destructor's after an earlier stop.
void CMainFrame::KillFrameTimer()
{
    if (m_nTimer) {
        killTimer(m_nTimer);
        m_nTimer = 0;
    }
}

// The question comes first, so a refusal leaves the documents untouched.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_closeHandler && !m_closeHandler()) {
        event->ignore();
        return;
    }
    if (m_closeDocuments)
        m_closeDocuments();
    event->accept();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The document window keeps the windows that float beside it in place.
    if (CBarChildFrame* child = ActiveChild()) {
        // Moving the frame doesn't change the child's position inside it, so Qt sends the child no
        // move event of its own. sendEvent returns after delivery, so a local event is enough.
        QMoveEvent moved(event->pos(), event->oldPos());
        QCoreApplication::sendEvent(child, &moved);
    }
}

namespace {

std::vector<std::string> DroppedPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            paths.push_back(platform::LocalFileOfUrl(url));
    return paths;
}

} // namespace

// Qt delivers the moves and the drop only if the enter event was accepted, so it gets the same
// test as a move.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    // Files the drop would leave alone show the refusal cursor rather than a
    // drop that does nothing; the 3D view takes its own kinds before this.
    if (MainWindowTakesDrop(DroppedPaths(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Repeats the test of dragMoveEvent, so the drop agrees with the cursor shown before it.
void CMainFrame::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> paths = DroppedPaths(event->mimeData());
    if (!MainWindowTakesDrop(paths)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    OnDropFiles(paths);
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    // The frame's own timer has nothing to do on its ticks.
    QMainWindow::timerEvent(event);
}

// Example: the pane reads Ready and the pointer enters Open. Ready is saved and the prompt shown.
// Going straight on to Save replaces the prompt but keeps Ready saved, because the pane still held
// the tip. An empty tip then restores Ready. Other events, and tips before the status bar exists,
// go to the base class.
bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip && m_wndStatusBar) {
        // A command's prompt while the pointer is on it; then the pane's own text
        // again. A text written over the prompt since (the hint of the tool the
        // click chose) is the pane's own text now: it stays.
        const std::string tip = static_cast<QStatusTipEvent*>(event)->tip().toStdString();
        const std::string shown = m_wndStatusBar->GetPaneText(0);
        const bool tipOnPane = m_tipShown && shown == m_tipText;
        if (!tip.empty()) {
            if (!tipOnPane)
                m_textBeforeTip = shown;
            m_tipShown = true;
            m_tipText = tip;
            m_wndStatusBar->SetPaneText(0, tip);
        } else if (m_tipShown) {
            m_tipShown = false;
            if (tipOnPane)
                m_wndStatusBar->SetPaneText(0, m_textBeforeTip);
        }
        // Ends the handling here, so QMainWindow doesn't also show the tip as a temporary status
        // bar message.
        return true;
    }
    return QMainWindow::event(event);
}
