// What the 3D view's other parts use of it: its tool (the free-hand and
// local-shape state, the retired tools), the tips page, the status line and the
// cursor. Its life cycle and the change of its tool are in toy_view_life.cpp.
#include "app/views/toy_view.h"

#include <QWindow>

#include "app/model/doc_views.h"
#include "app/model/toy_view_document.h"
#include "app/model/view_document.h"
#include "app/views/tool_ops.h"
#include "app/views/view_frame.h"
#include "app/views/view_rules.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"

using gomb::Pnt3;

namespace {

CToyView* g_currentView = nullptr;

constexpr unsigned kHitClient = 1;

} // namespace

CToyView* CurrentToyView()
{
    return g_currentView;
}

void SetCurrentToyView(CToyView* view)
{
    g_currentView = view;
}

void CToyView::UpdateTipsPage()
{
    if (m_companion)
        m_companion->UpdateTipsPage();
    ShowFreeHandHint();
}

void CToyView::RefreshModelTree()
{
    if (DocToyView* adapter = m_pHandedDoc ? m_pHandedDoc->GetToyView() : nullptr)
        if (DocModelTree* tree = adapter->ModelTree())
            if (tree->IsShown())
                tree->UpdateModelTree();
}

void CToyView::RenderFlatView()
{
    if (DocFlatView* flat = m_pHandedDoc ? m_pHandedDoc->GetPatView() : nullptr)
        flat->Render();
}

void CToyView::ShowFreeHandHint()
{
    // The free-hand tool's hint names its sub-mode; a gesture, a dialog's button
    // or a key that changes the sub-mode shows the new one at once, not only when
    // the mouse next moves over the view.
    if (FreeHand())
        ShowToolHint();
}

void CToyView::ShowTipsPage(const std::string& page)
{
    if (m_companion)
        m_companion->ShowTipsPage(page);
}

void CToyView::FollowToolTips()
{
    if (m_companion)
        m_companion->FollowToolTips();
}

void CToyView::SetModelView()
{
    CBaseView::SetModelView();
}

// ---- the tool

views::ToolKind CToyView::CurrentToolKind() const
{
    if (!m_pTool)
        return views::ToolKind::None;
    if (m_pTool->FreeHandOps())
        return views::ToolKind::FreeHand;
    if (m_pTool->LocalShapeOps())
        return views::ToolKind::LocalShape;
    if (m_pTool->MeasuresDistances())
        return views::ToolKind::Ruler;
    return views::ToolKind::Other;
}

bool CToyView::IsFreeHandToolActive() const
{
    return FreeHand() != nullptr;
}

FreeHandToolOps* CToyView::FreeHand() const
{
    return m_pTool ? m_pTool->FreeHandOps() : nullptr;
}

LocalShapeToolOps* CToyView::LocalShape() const
{
    return m_pTool ? m_pTool->LocalShapeOps() : nullptr;
}

void CToyView::DeleteRetiredTools()
{
    std::vector<FActionT*> retired;
    retired.swap(m_retiredTools);
    for (FActionT* t : retired)
        delete t;
}

void CToyView::AfterToolCall()
{
    DeleteRetiredTools();
    // Every frame ends a tool call too: the hint is written again only when the
    // call changed it, so a frame drawn while the pointer rests on a toolbar
    // button or a menu item (a tooltip or a menu closing over the view redraws
    // it) leaves that command's prompt on the status line.
    if (FreeHand() && CurrentToolHint() != m_shownHint)
        ShowToolHint();
    if (DocToyView* adapter = m_pHandedDoc ? m_pHandedDoc->GetToyView() : nullptr)
        if (DocModelTree* tree = adapter->ModelTree())
            tree->FollowSelection();
}

void CToyView::ReleasePaintButtons()
{
    ShowPaintButtons(false, false, false, false);
}

void CToyView::ShowPaintButtons(bool brush, bool line, bool fill, bool pick)
{
    if (m_pFrame)
        m_pFrame->SetToolButtonStates(brush, line, fill, pick);
}

void CToyView::ShowPaletteColour(uint32_t colour)
{
    if (m_pFrame)
        m_pFrame->SetPaletteButtonColour(colour);
}

// ---- status line

void CToyView::ShowToolHint()
{
    if (!m_pStatusBar)
        return;
    m_shownHint = CurrentToolHint();
    m_pStatusBar->SetPaneText(0, m_shownHint);
}

std::string CToyView::CurrentToolHint() const
{
    const views::ToolKind kind = CurrentToolKind();
    const FreeHandToolOps* f = FreeHand();
    return views::ToolHintText(kind, f ? f->GetSubMode() : SubMode::Outline, m_transform.Mode());
}

void CToyView::ShowCoordinateReadout(const CPoint& point)
{
    if (!m_pStatusBar || !m_gl.Initialized())
        return;
    m_gl.SceneBegin();
    SetProjection();
    const Pnt3 p = m_gl.Cvt2Dto3D(point.x, point.y, Pnt3(0, 0, 0));
    m_gl.SceneEnd();

    double scale = 1;
    int precision = 0;
    if (m_pDoc) {
        scale = m_pDoc->Operations().GetUnitScale() * m_pDoc->ModelScale();
        precision = m_pDoc->Operations().m_precision;
    }
    m_pStatusBar->SetPaneText(3, "x:" + views::FormatCoordinate(p.x, scale, precision));
    m_pStatusBar->SetPaneText(4, "y:" + views::FormatCoordinate(p.y, scale, precision));
    m_pStatusBar->SetPaneText(5, "z:" + views::FormatCoordinate(p.z, scale, precision));

    ShowPartAndViewNames();
}

void CToyView::ShowPartAndViewNames()
{
    if (!m_pStatusBar)
        return;
    std::string name;
    if (m_pDoc) {
        gomb::XToyModel& model = m_pDoc->Model();
        if (model.selIdx.size() > 0) {
            const int last = model.selIdx[int(model.selIdx.size()) - 1];
            if (last >= 0 && last < model.size())
                name = model.subToys[last].name;
        }
    }
    m_pStatusBar->SetPaneText(1, views::PartNameText(name));
    m_pStatusBar->SetPaneText(2, views::ViewNameText(m_viewIndex));
}

// ---- cursors

void CToyView::SetCurCursor()
{
    const FreeHandToolOps* f = FreeHand();
    const int id = views::ToyViewCursorId(platform::keystate::IsAltDown(), m_lButtonHeld, m_rButtonHeld, m_transform.Mode(),
        CurrentToolKind(), f ? f->GetSubMode() : SubMode::Outline);
    if (id == views::kCursorBase)
        CBaseView::SetCurCursor();
    else
        SetViewCursor(id);
}

void CToyView::OnSetCursorMsg(unsigned message)
{
    if (IsFreeHandToolActive()) {
        ToolCallScope scope(*this);
        m_pTool->OnSetCursor(GetGLWindow(), kHitClient, message);
    } else {
        SetCurCursor();
    }
}
