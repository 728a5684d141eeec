// The handlers the document window keeps itself, as its command table
// (draw_frame_commands.cpp) ties them to their ids: undo and redo, the transform
// states, render modes and view points, the split panes and the bars, the ruler
// and local-shape tools, the symmetric sketch, the colours, unit and grid, and
// the manual.
#include "app/frame/draw_frame.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include "app/frame/color_toolbar.h"
#include "app/frame/toy_view_commands.h"
#include "app/frame/unit_grid_dlg.h"
#include "app/frame/view_adapters.h"
#include "app/model/draw_doc.h"
#include "app/tools/registration/sketch_dialogs.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/tools/sketch/sketch_draw_logic.h"
#include "app/views/faction.h"
#include "app/views/pat_view.h"
#include "app/views/tool_ops.h"
#include "app/views/toy_view.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/paths.h"
#include "platform/prompter.h"

// Carries out window commands on the 3D view, the flat view, the document's model and the
// splitter, then redraws what changed. Some handlers test ToyActive first and do nothing when it
// is false; the tool, sketch and split handlers use the view pointers without a test, so those
// views must exist by then. Both tool toggles share HideModelTree and ReturnToFreeHandWithNoPicks,
// and the colour commands end in ChooseViewColour. The split handlers leave their result in
// m_nSplitMode: 0 for 3D only, 1 for flat only, 2 for both.
bool CDrawFrame::ToyActive() const
{
    return m_pToyView && m_pToyView->IsActive();
}

bool CDrawFrame::HasParts() const
{
    return m_pDoc && m_pDoc->m_model.size() > 0;
}

void CDrawFrame::OnUndo()
{
    if (ToyActive())
        m_pToyView->UnDo();
}

void CDrawFrame::OnRedo()
{
    if (ToyActive())
        m_pToyView->ReDo();
}

// Asking for the mode already on switches it off and drops the picks; another mode first brings
// the view to the free-hand tool in its Select sub-mode.
void CDrawFrame::OnTransformMode(TransformMode mode)
{
    if (!ToyActive())
        return;
    CToyView& view = *m_pToyView;
    // Looked up afresh at each use, because ChangeToFreeHandDrawToy may change the tool in
    // between; null when no free-hand tool is active.
    auto freeHand = [&view]() -> FreeHandToolOps* {
        return view.IsFreeHandToolActive() ? view.GetTool()->FreeHandOps() : nullptr;
    };
    if (view.Transform().Mode() == mode) {
        view.Transform().Clear();
        if (FreeHandToolOps* f = freeHand()) {
            f->CurPickedPart() = -1;
            f->PickedParts().clear();
        }
    } else {
        gomb::XToyModel& model = m_pDoc->m_model;
        // A copy, not a reference: it is written back below, so whatever the tool and mode changes
        // do to selIdx does not lose the user's selection.
        const gomb::cvector<int> selection = model.selIdx;
        view.ChangeToFreeHandDrawToy();
        view.m_lButtonHeld = false;
        view.Transform().Clear();
        view.Render();
        m_pPatView->Render();
        view.Transform().SetMode(mode);
        FreeHandToolOps* f = freeHand();
        if (f)
            f->SetSubMode(SubMode::Select);
        model.selIdx = selection;
        // Picks the tool already holds win over the model's selection. With none, a selection of
        // {2, 5} becomes the picks and part 2 the current one.
        if (f && f->PickedParts().size() == 0 && selection.size() > 0) {
            f->PickedParts() = selection;
            f->CurPickedPart() = selection[0];
        }
        // Done for every part, picked or not.
        for (int i = 0; i < model.size(); ++i) {
            gomb::TMesh& mesh = model.subToys[i].mesh3D;
            mesh.Centre3D = mesh.GetMeshBoxCenter3D();
        }
    }
    m_toyAdapter->UpdateTipsPage();
    // The hint names the transform at once, not only after the mouse moves.
    view.ShowToolHint();
}

void CDrawFrame::OnRenderModeCycle()
{
    if (!ToyActive())
        return;
    int& mode = m_pToyView->m_renderMode;
    // The cycle runs 0, 1, 3 and back to 0. Another value, which OnSetRenderMode can store, stays
    // as it is and is only drawn again.
    if (mode == 0)
        mode = 1;
    else if (mode == 1)
        mode = 3;
    else if (mode == 3)
        mode = 0;
    m_pToyView->Render();
}

void CDrawFrame::OnViewPointCycle()
{
    if (!ToyActive())
        return;
    int& index = m_pToyView->m_viewIndex;
    // Runs through 0 to 6: 5 goes to 6, and 6 or anything above it goes back to 0.
    index = index >= 6 ? 0 : index + 1;
    m_pToyView->SetStandardView(index);
}

void CDrawFrame::OnSetRenderMode(int mode)
{
    if (!ToyActive())
        return;
    m_pToyView->m_renderMode = mode;
    m_pToyView->Render();
}

void CDrawFrame::HideModelTree()
{
    if (DocModelTree* tree = m_toyAdapter->ModelTree())
        tree->Hide();
    m_pToyView->m_treeShown = false;
}

// The tool is fetched after the change, so the picks are cleared on the tool now in place; -1
// stands for no current part.
void CDrawFrame::ReturnToFreeHandWithNoPicks()
{
    CToyView& view = *m_pToyView;
    view.ChangeToFreeHandDrawToy();
    if (FActionT* tool = view.GetTool())
        if (FreeHandToolOps* f = tool->FreeHandOps()) {
            f->PickedParts().clear();
            f->CurPickedPart() = -1;
        }
}

// A toggle with three cases: no tool yet, this tool already on (back to free hand), or another
// tool, which is reset before it is replaced.
void CDrawFrame::OnLocalShapeTool()
{
    CToyView& view = *m_pToyView;
    if (!view.GetTool()) {
        HideModelTree();
        view.ChangeToEditLocalShape();
    } else if (view.CurrentToolKind() == views::ToolKind::LocalShape) {
        view.GetTool()->Reset();
        ReturnToFreeHandWithNoPicks();
    } else {
        HideModelTree();
        view.GetTool()->Reset();
        view.Transform().Clear();
        view.ChangeToEditLocalShape();
    }
    gomb::XToyModel& model = m_pDoc->m_model;
    // Runs on leaving the tool as well as on entering it, so vertex marks do not carry over in
    // either direction.
    for (int i = 0; i < model.size(); ++i) {
        gomb::XSubToy& part = model.subToys[i];
        part.BackUpOriData();
        part.mesh3D.ShowMarkedVert = false;
        for (int v = 0; v < part.mesh3D.GetVNum(); ++v)
            part.mesh3D.GetV(v).Marked = 0;
    }
    m_toyAdapter->UpdateTipsPage();
    // The status line names the tool now on, not the one just left, before the
    // mouse moves.
    view.ShowToolHint();
    view.Render();
}

// The same three cases as OnLocalShapeTool, but the model's parts are left untouched.
void CDrawFrame::OnRulerTool()
{
    CToyView& view = *m_pToyView;
    if (!view.GetTool()) {
        HideModelTree();
        view.ChangeToRulerMeasure();
    } else if (view.CurrentToolKind() == views::ToolKind::Ruler) {
        ReturnToFreeHandWithNoPicks();
    } else {
        HideModelTree();
        view.GetTool()->Reset();
        view.ChangeToRulerMeasure();
    }
    m_toyAdapter->UpdateTipsPage();
    view.ShowToolHint();
    view.Render();
}

void CDrawFrame::OnSymmetricSketch()
{
    CToyView& view = *m_pToyView;
    // The view's setting flips in any case; an existing sketch follows only while it is being
    // edited and was drawn in one of the sub-modes below.
    view.Sketch().symmetric = !view.Sketch().symmetric;
    SketchDialogTarget* sketch = FreeHandSketchTarget(&view);
    if (!sketch || view.GetTool()->FreeHandOps()->GetSubMode() != SubMode::SketchEdit)
        return;
    const SubMode drawnIn = sketch->SketchSubMode();
    if (drawnIn == SubMode::Outline || drawnIn == SubMode::EllipseOutline || drawnIn == SubMode::Extrude) {
        // Set before the call, which is made for switching off as well as on.
        sketch->Sketch().m_bSymmetric = view.Sketch().symmetric;
        sketch->MakeSketchSymmetric();
    }
}

void CDrawFrame::OnSplitFlatOnly()
{
    // Two columns mean both views are shown, so hiding side 0, the 3D view, is enough.
    if (m_wndSplitter.GetColumnCount() == 2) {
        m_wndSplitter.ToggleSide(0);
        m_pPatView->ZoomAll();
        m_pToyView->ZoomToModel(true);
    } else if (IsToyViewActive()) {
        // The flat side comes back before the 3D side goes, so the splitter is not left without a
        // pane.
        m_wndSplitter.ToggleSide(1);
        m_wndSplitter.ToggleSide(0);
        m_pPatView->ZoomAll();
        m_pToyView->ZoomToModel(true);
    }
    m_nSplitMode = 1;
    // The hidden 3D view cannot stay the active view.
    SetActiveView(1);
}

void CDrawFrame::OnSplitToyOnly()
{
    if (m_wndSplitter.GetColumnCount() == 1) {
        if (IsPatViewActive()) {
            m_wndSplitter.ToggleSide(0);
        } else {
            // The 3D view already stands alone: only the mode is recorded, with no zoom or
            // activation.
            m_nSplitMode = 0;
            return;
        }
    }
    m_wndSplitter.ToggleSide(1);
    m_pToyView->ZoomToModel(true);
    m_pPatView->ZoomAll();
    m_nSplitMode = 0;
    SetActiveView(0);
}

void CDrawFrame::OnSplitBoth()
{
    // With one column the active view is the one shown, so the other side is toggled back.
    if (m_wndSplitter.GetColumnCount() == 1)
        m_wndSplitter.ToggleSide(IsPatViewActive() ? 0 : 1);
    m_pPatView->ZoomAll();
    m_pToyView->ZoomToModel(true);
    m_nSplitMode = 2;
}

void CDrawFrame::OnToggleBar(QWidget* bar)
{
    if (!bar)
        return;
    // isHidden reports the bar's own state even while its parent window is not on screen, which
    // isVisible would not.
    bar->setVisible(bar->isHidden());
    if (auto* tb = dynamic_cast<CMyToolBar*>(bar))
        tb->m_bVisible = !tb->isHidden();
}

void CDrawFrame::OnBackgroundColour()
{
    if (ToyActive())
        ChooseViewColour(m_pToyView->m_bgColor);
}

void CDrawFrame::OnSketchColour()
{
    if (!ToyActive())
        return;
    ToolSettings& tools = m_pToyView->Tools();
    // The sketch colour is changed through its setter, so it takes the overload with a callback.
    ChooseViewColour(tools.SketchColor(), [&tools](std::uint32_t c) { tools.SetSketchColor(c); });
}

bool CDrawFrame::ChooseViewColour(std::uint32_t& colour)
{
    return ChooseViewColour(colour, [&colour](std::uint32_t c) { colour = c; });
}

bool CDrawFrame::ChooseViewColour(std::uint32_t current, const std::function<void(std::uint32_t)>& choose)
{
    // The chooser works on a copy; when it is missing or returns false, the stored colour stays
    // and nothing is redrawn.
    std::uint32_t c = current;
    if (!m_chooseColour || !m_chooseColour(c))
        return false;
    choose(c);
    m_pToyView->Render();
    return true;
}

void CDrawFrame::OnUnitAndGrid(bool gridFirst)
{
    if (!m_pDoc)
        return;
    CUnitGridDlg dlg(m_pDoc->m_unit, m_pDoc->m_precision, m_pDoc->GetGridSize(), gridFirst, this);
    // The document changes only on acceptance, with unit, precision and grid size handed over in
    // one call.
    if (ToyViewCommands::RunModal(dlg) == QDialog::Accepted)
        m_pDoc->SetUnitAndGrid(dlg.Unit(), dlg.Precision(), dlg.GridSize());
}

// Has no ToyActive test, so it also works while the flat view is active.
void CDrawFrame::OnModelColour()
{
    // The colour new parts are drawn and painted in; it is kept as "ModelColor".
    if (ChooseViewColour(m_pToyView->Tools().curColor))
        SetPaletteButtonColour(m_pToyView->Tools().curColor);
}

// ------------------------------------------------------------------ help

std::string CDrawFrame::ManualPath()
{
    // Beside the user-interface library.
    std::string folder =
        platform::paths::LibraryFile(reinterpret_cast<void*>(&CDrawFrame::ManualPath), "libAtelion.so");
    const auto slash = folder.rfind('/');
    // "/opt/app/x.so" gives "/opt/app"; a name without a slash gives the current directory.
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    return folder + "/QN-Manual.chm";
}

bool CDrawFrame::OnHelp()
{
    const std::string path = ManualPath();
    // Tested first so that a missing manual gets its own message, apart from a failure to open it.
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        platform::Message("找不到用户手册：" + path, platform::MsgIcon::Warning);
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)))) {
        platform::Message("无法打开用户手册：" + path, platform::MsgIcon::Warning);
        return false;
    }
    return true;
}
