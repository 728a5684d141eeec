// The document window's state as the user meets it: the status bar's panes,
// which of the two views is active and where the commands go, the splitter's
// sides, and the colour bar's and toolbars' buttons.
#include "app/frame/draw_frame.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QWindow>

#include <iterator>

#include "app/frame/color_toolbar.h"
#include "app/frame/view_adapters.h"
#include "app/model/draw_doc.h"
#include "app/views/pat_view.h"
#include "app/views/toy_view.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "services/prog_status_bar.h"

namespace {

// Pane texts of the status bar at creation and activation.
struct PaneSetup {
    int width; // 0: the text's width
    bool stretch;
    const char* text;
};
constexpr PaneSetup kPanes[] = {
    {60, true, "就绪"},
    {0, false, "模型名:  "},
    {0, false, "视图: 正视图"},
    {60, false, "x: 0"},
    {60, false, "y: 0"},
    {60, false, "z: 0"},
};

} // namespace

bool CDrawFrame::SetUpStatusPanes()
{
    if (!m_pStatusBar)
        m_pStatusBar = dynamic_cast<CProgStatusBar*>(
            platform::FindDescendantById(platform::MainWindow(), platform::kStatusBarId));
    if (!m_pStatusBar)
        return false;
    m_pStatusBar->SetIndicators(int(std::size(kPanes)));
    for (int i = 0; i < int(std::size(kPanes)); ++i) {
        m_pStatusBar->SetPaneText(i, kPanes[i].text);
        int width = kPanes[i].width;
        if (width == 0) {
            // The text's extent and one average character more.
            const QFontMetrics metrics(m_pStatusBar->font());
            width = metrics.horizontalAdvance(QString::fromUtf8(kPanes[i].text))
                + metrics.averageCharWidth();
        }
        m_pStatusBar->SetPaneInfo(i, width, kPanes[i].stretch);
    }
    if (!m_panes)
        m_panes = std::make_unique<ProgStatusPanes>(m_pStatusBar);
    return true;
}

void CDrawFrame::OnMDIActivate(bool activate)
{
    if (activate) {
        if (!SetUpStatusPanes())
            return;
        ShowBars(true, false);
        platform::Commands().UpdateAll();
        if (m_panes)
            m_panes->SetPaneText(0, "就绪");
        // The 3D view's tool is on from the start: its hint says what a stroke
        // does before the pointer has moved over the view.
        if (m_nActiveView == 0 && m_pToyView)
            m_pToyView->ShowToolHint();
        if (m_pDoc)
            m_pDoc->InitialUnitSetting();
        return;
    }
    if (m_pDoc && m_pDoc->m_model.size() > 0 && m_pPatView)
        m_pPatView->Render();
    if (m_pToyView) {
        m_pToyView->m_lButtonHeld = false;
        m_pToyView->Transform().Clear();
        m_pToyView->Render();
    }
    if (m_pPatView)
        m_pPatView->Render();
    SaveToolbarStatus();
}

void CDrawFrame::SetActiveView(int which)
{
    if (which != 0 && which != 1)
        return;
    CBaseView* now = which == 0 ? static_cast<CBaseView*>(m_pToyView) : m_pPatView;
    CBaseView* before = which == 0 ? static_cast<CBaseView*>(m_pPatView) : m_pToyView;
    if (!now || !before)
        return;
    const bool changed = m_nActiveView != which;
    m_nActiveView = which;
    // The splitter's yellow border marks the active view. A click into a view
    // moves the focus between the views' own windows, which the splitter does not
    // follow by itself.
    if (m_wndSplitter.GetActivePane() != m_wndSplitter.CurrentView(which))
        MarkPaneOf(which);
    if (changed || !now->IsActive()) {
        before->OnActivateView(false, now, before);
        now->OnActivateView(true, now, before);
    }
    RouteActiveView();
    UpdateMenuGate();
    platform::Commands().UpdateAll();
}

void CDrawFrame::RouteActiveView()
{
    // Commands reach the active view first; the flat view has none of its own.
    platform::CommandRegistry& reg = platform::Commands();
    if (m_nActiveView == 0)
        reg.AddTarget(&m_pToyView->m_commandMap, 0);
    else
        reg.RemoveTarget(&m_pToyView->m_commandMap);
}

void CDrawFrame::OnFocusWindowChanged()
{
    QWindow* focus = QGuiApplication::focusWindow();
    if (!focus || !m_pToyView || !m_pPatView)
        return;
    if (focus == m_pToyView->GetGLWindow())
        SetActiveView(0);
    else if (focus == m_pPatView->GetGLWindow())
        SetActiveView(1);
}

void CDrawFrame::OnFocusWidgetChanged(QWidget* now)
{
    for (QWidget* w = now; w; w = w->parentWidget()) {
        for (int which : {0, 1}) {
            if (w == m_wndSplitter.CurrentView(which)) {
                SetActiveView(which);
                return;
            }
        }
    }
}

void CDrawFrame::MarkPaneOf(int which)
{
    // Panes are found by the view they show: their row and column change while
    // one of them is hidden.
    QWidget* pane = m_wndSplitter.CurrentView(which);
    if (!pane || pane->isHidden())
        return;
    const int id = platform::ControlId(pane) - platform::kFirstPaneId;
    m_wndSplitter.SetActivePane(id / 16, id % 16);
}

void CDrawFrame::ActivateToyPane()
{
    MarkPaneOf(0);
    SetActiveView(0);
}

void CDrawFrame::ActivateAndClearStatus()
{
    activateWindow();
    if (m_panes)
        m_panes->SetPaneText(0, "");
}

void CDrawFrame::ShowSplitterSide(int side)
{
    if (m_wndSplitter.IsSideHidden(side))
        m_wndSplitter.ToggleSide(side);
    m_nSplitMode = 2;
}

void CDrawFrame::SetToolButtonStates(bool brush, bool line, bool fill, bool pick)
{
    if (m_pColorBar)
        m_pColorBar->SetToolButtonStates(brush, line, fill, pick);
}

void CDrawFrame::SetPaletteButtonColour(std::uint32_t colour)
{
    if (m_pColorBar)
        m_pColorBar->SetPaletteButtonColour(colour);
}

void CDrawFrame::SetColorBar(FrameColorBar* bar)
{
    if (m_pColorBar && m_pColorBar->Widget())
        m_colorBarPlace->layout()->removeWidget(m_pColorBar->Widget());
    m_pColorBar = bar;
    if (bar && bar->Widget()) {
        m_colorBarPlace->layout()->addWidget(bar->Widget());
        bar->SetTargetView(m_pToyView);
        m_colorBarPlace->show();
    } else {
        m_colorBarPlace->hide();
    }
}

void CDrawFrame::RefreshToolBar()
{
    platform::Commands().UpdateAll();
    UpdateMenuGate();
}

int CDrawFrame::FindMenuItem(QMenu* menu, const char* text)
{
    if (!menu || !text)
        return -1;
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        const QByteArray t = items[i]->text().toUtf8().left(1024);
        if (t == QByteArray(text))
            return i;
    }
    return -1;
}

void CDrawFrame::OnWindowAutomaticsplit()
{
    m_wndSplitter.DoAutomaticSplit();
}

long CDrawFrame::OnProgress(unsigned percent)
{
    if (m_pStatusBar)
        m_pStatusBar->OnProgress(percent);
    return 1;
}
