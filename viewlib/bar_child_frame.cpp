/*
 * Keeps a document window's toolbars, which are docked in the main window, in step with that
 * document, and fits its splitter. ShowBars brings back the toolbars whose remembered flag is set,
 * so SaveToolbarStatus has to run while the bars are still showing; after hiding, it would
 * remember them all as hidden. GetDockState turns each toolbar into a record, and SetDockState
 * sorts such records and docks the bars again in that order. LoadBarState and SaveBarState pass
 * the records through CDockState under a section name.
 */
#include "viewlib/bar_child_frame.h"

#include "platform/control_id.h"
#include "viewlib/panorel_app.h"

#include <QLayout>
#include <QMainWindow>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

// The cast gives null when the main window is missing or is no QMainWindow; showing and docking
// then do nothing.
CBarChildFrame::CBarChildFrame(QWidget* parent)
    : QWidget(parent), m_pMainFrame(qobject_cast<QMainWindow*>(platform::MainWindow()))
{
}

CBarChildFrame::~CBarChildFrame() = default;

void CBarChildFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The splitter is a member and may sit in another widget or in none; rect() fits it only while
    // this frame is its parent.
    if (m_wndSplitter.parentWidget() == this)
        m_wndSplitter.setGeometry(rect());
}

int CBarChildFrame::ShowBars(bool show, bool delay)
{
    if (!m_pMainFrame)
        return 0;
    for (CMyToolBar* bar : m_toolBars)
        bar->setVisible(show && bar->m_bVisible);
    for (QWidget* bar : m_controlBars)
        bar->setVisible(show);
    // Qt lays the main window out when it next gets to it; without delay, now.
    if (!delay && m_pMainFrame->layout())
        m_pMainFrame->layout()->activate();
    return 0;
}

void CBarChildFrame::SaveToolbarStatus()
{
    // isHidden reports the bar's own state, whereas isVisible would also be false while the main
    // window itself is not on screen.
    for (CMyToolBar* bar : m_toolBars)
        bar->m_bVisible = !bar->isHidden();
}

void CBarChildFrame::DockControlBarLeftOf(CMyToolBar* bar, CMyToolBar* leftOf)
{
    if (!m_pMainFrame || !bar || !leftOf || bar == leftOf)
        return;
    Qt::ToolBarArea area = m_pMainFrame->toolBarArea(leftOf);
    if (area == Qt::NoToolBarArea)
        area = Qt::TopToolBarArea;
    if (m_pMainFrame->toolBarArea(bar) == Qt::NoToolBarArea)
        m_pMainFrame->addToolBar(area, bar);
    // Qt inserts before a bar: put bar before leftOf, then leftOf before bar.
    m_pMainFrame->insertToolBar(leftOf, bar);
    // A row "leftOf, next" becomes "bar, leftOf, next" after the first insert and "leftOf, bar,
    // next" after this one.
    m_pMainFrame->insertToolBar(bar, leftOf);
    bar->setOrientation(leftOf->orientation());
}

void CBarChildFrame::ResizeSplitter()
{
    ST_SplitterWnd& s = m_wndSplitter;
    // With a single pane there is no splitter bar to centre.
    if (!(s.GetColumnCount() > 1 || s.GetRowCount() >= 2))
        return;
    QRect client = rect();
    int w = client.width(), h = client.height();
    if (w >= s.GetCxSplitter())
        w -= s.GetCxSplitter();
    if (h >= s.GetCySplitter())
        h -= s.GetCySplitter();
    // Only the length across the split counts, without the splitter bar's own width. An odd pixel
    // goes to the second pane: 401 gives 200 and 201.
    const int total = s.IsSplittverticaly() ? w : h;
    const int half = total / 2;
    s.setSizes({half, total - half});
}

CMyToolBar* CBarChildFrame::GetControlBar(unsigned id) const
{
    // Without this test an id of 0 would match a bar whose own low 16 bits are zero.
    if ((id & 0xFFFF) == 0)
        return nullptr;
    for (CMyToolBar* bar : m_toolBars)
        if ((unsigned(platform::ControlId(bar)) & 0xFFFF) == (id & 0xFFFF))
            return bar;
    return nullptr;
}

void CBarChildFrame::GetDockState(CDockState& state) const
{
    state.Clear();
    for (CMyToolBar* bar : m_toolBars) {
        CControlBarInfo info;
        info.m_nBarID = unsigned(platform::ControlId(bar)) & 0xFFFF;
        info.m_bVisible = !bar->isHidden();
        info.m_bHorz = bar->orientation() == Qt::Horizontal;
        info.m_bFloating = bar->isFloating();
        info.m_nArea = m_pMainFrame ? int(m_pMainFrame->toolBarArea(bar)) : 0;
        // An undocked bar, or a missing main window, gives area 0. It is recorded as the top area
        // so that SetDockState has a place to dock it.
        if (info.m_nArea == 0)
            info.m_nArea = Qt::TopToolBarArea;
        info.m_x = bar->x();
        info.m_y = bar->y();
        info.m_nMRUWidth = info.m_bHorz ? bar->width() : bar->height();
        state.m_arrBarInfo.push_back(info);
    }
}

void CBarChildFrame::SetDockState(const CDockState& state)
{
    if (!m_pMainFrame)
        return;
    // Only our own toolbars, by their ids; records of other bars are skipped.
    struct Placed {
        // Points into the caller's state, which stays unchanged for the whole call.
        const CControlBarInfo* info;
        CMyToolBar* bar;
    };
    std::vector<Placed> placed;
    for (const CControlBarInfo& info : state.m_arrBarInfo)
        if (CMyToolBar* bar = GetControlBar(info.m_nBarID))
            placed.push_back({&info, bar});
    // Rows of a horizontal area run top to bottom, bars in a row left to right;
    // vertical areas the other way round.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        // Areas come first, so the bars of one area follow each other and the loop below can
        // detect a new row by comparing with the previous bar alone. Top bars at (0, 30), (200, 0)
        // and (0, 0) end up as (0, 0), (200, 0), (0, 30).
        if (a.info->m_nArea != b.info->m_nArea)
            return a.info->m_nArea < b.info->m_nArea;
        const bool horizontalArea = a.info->m_nArea == Qt::TopToolBarArea ||
                                    a.info->m_nArea == Qt::BottomToolBarArea;
        const int lineA = horizontalArea ? a.info->m_y : a.info->m_x;
        const int lineB = horizontalArea ? b.info->m_y : b.info->m_x;
        if (lineA != lineB)
            return lineA < lineB;
        return horizontalArea ? a.info->m_x < b.info->m_x : a.info->m_y < b.info->m_y;
    });
    int lastArea = 0, lastLine = 0;
    for (const Placed& p : placed) {
        const auto area = Qt::ToolBarArea(p.info->m_nArea);
        const bool horizontalArea = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
        const int line = horizontalArea ? p.info->m_y : p.info->m_x;
        // A break starts a new row when the position changes within an area: rows at y 0, 0 and 30
        // get one break, before the third bar. No area has the value 0, so the first bar never
        // gets one.
        if (area == lastArea && line != lastLine)
            m_pMainFrame->addToolBarBreak(area);
        m_pMainFrame->addToolBar(area, p.bar);
        p.bar->setVisible(p.info->m_bVisible);
        lastArea = p.info->m_nArea;
        lastLine = line;
    }
    // The timer fires from the event loop, when the main window may already be gone, hence the
    // guarded pointer.
    QPointer<QMainWindow> main = m_pMainFrame;
    QTimer::singleShot(0, main, [main] {
        if (main && main->layout())
            main->layout()->invalidate();
    });
}

void CBarChildFrame::LoadBarState(const std::string& section)
{
    CResourceScope resources;
    CDockState state;
    // When nothing can be loaded, the bars stay where they are.
    if (state.LoadState(section))
        SetDockState(state);
}

void CBarChildFrame::SaveBarState(const std::string& section)
{
    CDockState state;
    GetDockState(state);
    state.SaveState(section);
}

void SwitchActiveChildBars(QToolBar* mainBar, CBarChildFrame* previous, CBarChildFrame* next)
{
    // The layout is delayed here so that the main window is laid out once, with the new bars in
    // place, and not also for the moment between.
    if (previous)
        previous->ShowBars(false, true);
    else if (mainBar)
        mainBar->hide();
    if (next)
        next->ShowBars(true, false);
    else if (mainBar)
        mainBar->show();
}
