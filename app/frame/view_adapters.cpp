/*
 * Lets the document drive the 3D view, the flat view and the status bar through abstract
 * interfaces. Requests pass straight to the wrapped object, while accessors such as SceneNode and
 * HalfWidth hand out references to the view's own state, so a write through them changes the live
 * view. Tool requests go through the view's current tool, which answers with its own document
 * operations or is wrapped so that it can at least be reset. The adapters hold plain references to
 * the views and the document, which must outlive them; the status panes instead track whether
 * their bar still exists.
 */
#include "app/frame/view_adapters.h"

#include "app/frame/model_tree_dlg.h"
#include "app/frame/toy_view_commands.h"
#include "app/model/draw_doc.h"
#include "app/model/part_tex_paint.h"
#include "app/views/pat_view.h"
#include "app/views/tool_ops.h"
#include "app/views/view_frame.h"
#include "kernel/shape/xtoymodel.h"
#include "services/prog_status_bar.h"

// A tool that offers the document nothing of its own but its Reset.
class ToyViewDocAdapter::PlainTool : public DocTool {
public:
    void Reset() override
    {
        if (tool)
            tool->Reset();
    }
    // Not owned. It is null until CurrentTool first meets a tool without document operations,
    // hence the test in Reset.
    FActionT* tool = nullptr;
};

ToyViewDocAdapter::ToyViewDocAdapter(CToyView& view, CDrawDoc& doc)
    : m_view(view), m_doc(doc), m_plain(std::make_unique<PlainTool>())
{
}

// Defined here because the unique_ptr needs the complete PlainTool to delete it, and the header
// only declares that class.
ToyViewDocAdapter::~ToyViewDocAdapter() = default;

bool ToyViewDocAdapter::IsActive() const
{
    return m_view.IsActive();
}

// Writing through this reference does not recompute the view vectors; RestoreNodes does that
// through SetViewDir.
gomb::TNode& ToyViewDocAdapter::SceneNode()
{
    return m_view.m_node;
}

gomb::TNode ToyViewDocAdapter::SavedSceneNode()
{
    // The camera never turns, so looking at the centre (cx, cy) is moving the
    // model by (-cx, -cy) on the screen.
    gomb::TNode node(m_view.m_node);
    // Works on a copy, so the live node keeps its place. With the centre at (30, -20) the copy
    // moves by (-30, 20, 0).
    node.Translate(nullptr, gomb::Pnt3(-m_view.m_center.x, -m_view.m_center.y, 0));
    return node;
}

gomb::TNode& ToyViewDocAdapter::OrientNode()
{
    return m_view.m_orientNode;
}

double& ToyViewDocAdapter::HalfWidth()
{
    return m_view.m_halfWidth;
}

int& ToyViewDocAdapter::ViewIndex()
{
    return m_view.m_viewIndex;
}

void ToyViewDocAdapter::RestoreNodes(const gomb::TNode& scene, const gomb::TNode& orient)
{
    m_view.m_node = scene;
    m_view.m_orientNode = orient;
    // Must follow the scene node's assignment, because the view vectors are derived from that
    // node.
    m_view.SetViewDir();
}

// The result is good only for immediate use. One PlainTool serves all tools without DocOps, so a
// pointer kept from an earlier call forwards to whichever such tool was asked for last.
DocTool* ToyViewDocAdapter::CurrentTool()
{
    FActionT* tool = m_view.GetTool();
    if (!tool)
        return nullptr;
    if (DocTool* own = tool->DocOps())
        return own;
    m_plain->tool = tool;
    return m_plain.get();
}

void ToyViewDocAdapter::ChangeToFreeHandDrawToy()
{
    m_view.ChangeToFreeHandDrawToy();
}

DocModelTree* ToyViewDocAdapter::ModelTree()
{
    // A tree set through SetModelTree takes precedence over the dialog held by the view's
    // commands.
    if (m_tree)
        return m_tree;
    ToyViewCommands* commands = CommandsOf(m_view);
    return commands ? commands->m_pTreeDlg.get() : nullptr;
}

void ToyViewDocAdapter::SetSymmetricSketch(bool on)
{
    m_view.Sketch().symmetric = on;
}

void ToyViewDocAdapter::TakeFocus()
{
    if (CGLWindow* w = m_view.GetGLWindow())
        w->requestActivate();
}

void ToyViewDocAdapter::Render()
{
    m_view.Render();
}

void ToyViewDocAdapter::ShowNow()
{
    m_view.ShowNow();
}

void ToyViewDocAdapter::ShowNowIfCovered()
{
    m_view.ShowNowIfCovered();
}

void ToyViewDocAdapter::FileNewIn3DOpen()
{
    m_view.ResetForProject();
    m_view.BackToFrontView();
}

void ToyViewDocAdapter::RegisterAsCurrentView()
{
    SetCurrentToyView(&m_view);
}

void ToyViewDocAdapter::ClearPickedPoints()
{
    // The points the user picked on parts live in the free-hand tool.
    if (FActionT* tool = m_view.GetTool())
        if (FreeHandToolOps* f = tool->FreeHandOps()) {
            // List and index are cleared together, so the index cannot go on naming an entry of
            // the emptied list; -1 means no current part.
            f->PickedParts().clear();
            f->CurPickedPart() = -1;
        }
}

void ToyViewDocAdapter::ResetNodesToDefault()
{
    m_view.BuildScene();
    // The same half-width that DocToyView uses for its resting placement.
    m_view.m_halfWidth = 500;
    m_view.BackToFrontView();
}

void ToyViewDocAdapter::ReleasePartBuffers(int part)
{
    m_view.ReleaseSubToyBuffers(part);
}

void ToyViewDocAdapter::GetViewCorners(gomb::Pnt3& corner0, gomb::Pnt3& corner1)
{
    // The view measures into the document's corners.
    m_view.MeasureViewCorners();
    // SetMeshScale passes the document's own corners as the arguments, in which case these are
    // harmless self-assignments.
    corner0 = m_doc.m_viewCorner0;
    corner1 = m_doc.m_viewCorner1;
}

void ToyViewDocAdapter::InitSubToyTexPaint(int part, std::uint32_t colour)
{
    ::InitSubToyTexPaint(m_doc, part, colour);
}

void ToyViewDocAdapter::ResetInteractionState()
{
    const int viewIndex = m_view.m_viewIndex;
    m_view.ResetViewState();
    // The view index read with the project stays.
    m_view.m_viewIndex = viewIndex;
}

void ToyViewDocAdapter::RebuildViewData()
{
    // Goes by the model's present size, so the model must already hold the parts that were read
    // when this is called.
    for (int i = 0; i < m_doc.m_model.size(); ++i)
        m_view.ReleaseSubToyBuffers(i);
}

void ToyViewDocAdapter::RecomputeScreenAxes()
{
    m_view.SetViewDir();
}

void ToyViewDocAdapter::UpdateTipsPage()
{
    m_view.UpdateTipsPage();
}

void ToyViewDocAdapter::ShowToolHint()
{
    m_view.ShowToolHint();
}

// Unlike ClearPickedPoints, this leaves the list of picked parts alone and resets only the current
// index.
void ToyViewDocAdapter::ClearCurrentPart()
{
    if (FActionT* tool = m_view.GetTool())
        if (FreeHandToolOps* f = tool->FreeHandOps())
            f->CurPickedPart() = -1;
    // The coordinates under the pointer in the unit and decimals now chosen.
    m_view.ShowCoordinateReadout(m_view.m_mousePoint);
    m_view.Render();
}

gomb::Pnt3 ToyViewDocAdapter::ViewVector()
{
    return m_view.m_viewVec1;
}

bool ToyViewDocAdapter::GetVisibleCorners(gomb::Pnt3& topLeft, gomb::Pnt3& bottomRight)
{
    return m_view.GetVisibleCorners(topLeft, bottomRight);
}

void ToyViewDocAdapter::PlacePicture(float halfWidth, const gomb::Pnt3& offset)
{
    m_view.PlacePicture(halfWidth, offset);
}

bool ToyViewDocAdapter::ReadFrame(std::vector<unsigned char>& pixels, int& width, int& height)
{
    return m_view.ReadFramePixels(pixels, width, height);
}

std::uint32_t ToyViewDocAdapter::ModelColour() const
{
    return m_view.Tools().curColor;
}

void ToyViewDocAdapter::ZoomToModel()
{
    m_view.ZoomToModel(true);
}

void ToyViewDocAdapter::FitIfNothingInSight()
{
    m_view.FitIfNothingInSight();
}

bool FlatViewDocAdapter::IsActive() const
{
    return m_view.IsActive();
}

void FlatViewDocAdapter::Render()
{
    m_view.Render();
}

void FlatViewDocAdapter::ShowNow()
{
    m_view.ShowNow();
}

void FlatViewDocAdapter::MarkNeedsFreshRender()
{
    m_view.SetRenderFlag(1);
}

void FlatViewDocAdapter::ShowStatusMessage()
{
    m_view.ShowStatusMsg();
}

// The bar is stored twice: m_bar keeps its type for the calls, m_alive notices its destruction.
ProgStatusPanes::ProgStatusPanes(CProgStatusBar* bar) : m_bar(bar), m_alive(bar) {}

CProgStatusBar* ProgStatusPanes::bar() const
{
    // QPointer turns null when the bar is destroyed while m_bar keeps the old address, so the
    // other methods reach the bar only through here.
    return m_alive ? m_bar : nullptr;
}

int ProgStatusPanes::PaneCount() const
{
    // Without a bar there are no panes, text set is dropped and text read is empty.
    return bar() ? bar()->GetPaneCount() : 0;
}

void ProgStatusPanes::SetPaneText(int index, const std::string& text)
{
    if (CProgStatusBar* b = bar())
        b->SetPaneText(index, text);
}

std::string ProgStatusPanes::GetPaneText(int index) const
{
    CProgStatusBar* b = bar();
    return b ? b->GetPaneText(index) : std::string();
}
