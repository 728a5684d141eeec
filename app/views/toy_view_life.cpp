// The 3D view's life cycle: its making and its end, its settings, its document,
// the activation and size of its window, undo and redo, and the change of its
// tool. What the view's other parts use of its tool, its tips page, status line
// and cursor is in toy_view.cpp.
#include "app/views/toy_view.h"

#include <QGuiApplication>
#include <QWindow>

#include "app/model/doc_settings.h"
#include "app/model/toy_view_document.h"
#include "app/model/view_document.h"
#include "app/views/pat_view.h"
#include "app/views/tool_ops.h"
#include "app/views/transform_gizmos.h"
#include "app/views/view_cursors.h"
#include "app/views/view_frame.h"
#include "app/views/view_rules.h"
#include "kernel/shape/xtoymodel.h"
#include "services/ini_file.h"
#include "services/log.h"

namespace {

CToyView::ToolFactory& Factory(CToyView::ToolClass kind)
{
    static CToyView::ToolFactory factories[3];
    return factories[int(kind)];
}

ToyViewCompanionFactory& CompanionFactory()
{
    static ToyViewCompanionFactory factory;
    return factory;
}

} // namespace

void ToolView::SetToolFactory(ToolClass kind, ToolFactory factory)
{
    Factory(kind) = std::move(factory);
}

void CToyView::SetCompanionFactory(ToyViewCompanionFactory factory)
{
    CompanionFactory() = std::move(factory);
}

CToyView::CToyView()
{
    cLog.PutLog(1, "CToyView::CToyView", "begin");
    SetCurrentToyView(this);
    ReadSettings();
    ResetViewState();
    if (CompanionFactory())
        m_companion = CompanionFactory()(*this);
    m_ownGizmos = std::make_unique<TransformGizmos>();
    m_pGizmos = m_ownGizmos.get();
    if (qGuiApp)
        m_keyboardMoves = QObject::connect(
            qGuiApp, &QGuiApplication::focusWindowChanged, [this](QWindow*) { EndReleaseTakenElsewhere(); });
    cLog.PutLog(1, "CToyView::CToyView", "end");
}

CToyView::~CToyView()
{
    QObject::disconnect(m_keyboardMoves);
    SaveSettings();
    m_companion.reset();
    delete m_pTool;
    m_pTool = nullptr;
    DeleteRetiredTools();
    // The application must not keep pointing at a view that is gone.
    if (CurrentToyView() == this)
        SetCurrentToyView(nullptr);
}

void CToyView::SetDocument(ViewDocument* doc, ToyViewDocument* handed)
{
    m_pDoc = doc;
    m_pHandedDoc = handed;
    m_pOperation = doc ? &doc->Operations() : nullptr;
}

void CToyView::ReadSettings()
{
    m_bgColor = ReadColourSetting(cfg_quil, "Color", "Background", "ffffff");
    m_gridColorSetting = ReadColourSetting(cfg_quil, "GridColor", "Background", "000000");
    m_sketch.advanceFun = ParseHexSetting(cfg_quil.GetValue("AdvanceFun", "Common")) != 0;
    m_showTips = ParseHexSetting(cfg_quil.GetValue("HtmlHelp", "Common")) != 0;
    m_renderMode = 1;
}

void CToyView::SaveSettings()
{
    cfg_quil.SetValue("Color", views::FormatColourSetting(m_bgColor), "Background");
    cfg_quil.SetValue("GridColor", views::FormatColourSetting(m_gridColorSetting), "Background");
    cfg_quil.SetValue("ModelColor", views::FormatColourSetting(m_tools.curColor), "Common");
    cfg_quil.SetValue("AdvanceFun", std::to_string(m_sketch.advanceFun ? 1 : 0), "Common");
    cfg_quil.SetValue("HtmlHelp", std::to_string(m_showTips ? 1 : 0), "Common");
}

void CToyView::ResetViewState()
{
    m_tools.pointRadius = 5.0;
    m_curveWidth = 1.5;
    m_transform.Clear();
    m_viewIndex = 0;
    m_lButtonHeld = false;
    m_rButtonHeld = false;
    m_rButton = false;
    m_initialSizeKnown = false;
    m_gridCornersKnown = false;
}

void CToyView::OnInitialUpdate()
{
    cLog.PutLog(1, "CToyView::OnInitialUpdate", "begin");
    RegisterViewCursors();
    CBaseView::OnInitialUpdate();
    // The first frame's pipelines are built aside while the window shows.
    if (m_gl.Initialized() && !m_gl.OnWindow())
        m_gl.BuildAside([this] { BuildGizmoPipelines(); });
    cLog.PutLog(1, "CToyView::OnInitialUpdate", "end");
}

void CToyView::OnActivateView(bool activate, CBaseView*, CBaseView*)
{
    // Nothing in the picture shows which view is active, and a whole frame of a
    // big model (most of a second) drawn here held back the press that moved
    // the focus to the flat view or back.
    m_active = activate;
}

void CToyView::MsgSize(int cx, int cy)
{
    OnSize(0, cx, cy);
    m_clientRect[0] = 0;
    m_clientRect[1] = 0;
    m_clientRect[2] = cx;
    m_clientRect[3] = cy;
}

void CToyView::UnDo()
{
    if (m_pDoc)
        m_pDoc->Undo();
    ToolCallScope scope(*this);
    if (FreeHandToolOps* f = FreeHand()) {
        f->PickedParts().clear();
    } else if (m_pTool && m_pTool->TakenForAWhile()) {
        m_pTool->Reset();
        ChangeToFreeHandDrawToy();
    }
    AfterStepRestored();
}

void CToyView::ReDo()
{
    if (m_pDoc)
        m_pDoc->Redo();
    AfterStepRestored();
}

void CToyView::AfterStepRestored()
{
    // The step gave the tool its recorded sub-mode; the transform, the hint, the
    // cursor and the tips follow it, so that the next stroke does what they show.
    if (const FreeHandToolOps* f = FreeHand())
        m_transform.SetMode(views::TransformModeAfterRestore(m_transform.Mode(), f->GetSubMode()));
    ShowToolHint();
    SetCurCursor();
    UpdateTipsPage();
    Render();
    // The flat view shows the parts' flat outlines, which the step changed too.
    if (m_pPatView)
        m_pPatView->Render();
}

void CToyView::RunViewCommand(unsigned command)
{
    m_commandMap.OnCommand(command);
}

void CToyView::InstallTool(FActionT* tool)
{
    FActionT* old = m_pTool;
    m_pTool = tool;
    if (old && old != tool) {
        if (m_toolCallDepth > 0)
            m_retiredTools.push_back(old);
        else
            delete old;
    }
    Render();
}

bool CToyView::MakeTool(ToolClass kind)
{
    const ToolFactory& make = Factory(kind);
    if (!make)
        return false;
    FActionT* tool = make(this, m_pHandedDoc ? &m_pHandedDoc->ForTools() : nullptr);
    if (!tool)
        return false;
    InstallTool(tool);
    return true;
}

void CToyView::AfterSpecialToolInstalled()
{
    m_transform.Clear();
    m_mapping.End();
    ReleasePaintButtons();
}

void CToyView::ToolNotMade()
{
    // The free-hand tool left in its drawing mode would turn the user's strokes,
    // meant for the mode asked for, into new parts.
    if (FreeHandToolOps* f = FreeHand()) {
        ToolCallScope scope(*this);
        m_pTool->Reset();
        f->SetSubMode(SubMode::Select);
    }
    Render();
}

void CToyView::ChangeToEditLocalShape()
{
    if (MakeTool(ToolClass::LocalShape))
        AfterSpecialToolInstalled();
    else
        ToolNotMade();
}

void CToyView::ChangeToRulerMeasure()
{
    if (!MakeTool(ToolClass::Ruler)) {
        ToolNotMade();
        return;
    }
    AfterSpecialToolInstalled();
    if (CGLWindow* w = GetGLWindow())
        w->requestActivate();
}

void CToyView::ChangeToFreeHandDrawToy()
{
    cLog.PutLog(1, "CToyView::ChangeToFreeHandDrawToy", "begin");
    m_transform.Clear();
    m_sketch.symmetric = false;
    m_mapping.End();
    if (FreeHandToolOps* f = FreeHand()) {
        ToolCallScope scope(*this);
        m_pTool->Reset();
        f->SetSubMode(SubMode::Outline);
    } else {
        // The tool going may be in the middle of a drag: it records what the
        // drag changed before it goes.
        if (m_pTool) {
            ToolCallScope scope(*this);
            m_pTool->Reset();
        }
        MakeTool(ToolClass::FreeHand);
    }
    if (m_pDoc) {
        gomb::XToyModel& model = m_pDoc->Model();
        for (int i = 0; i < model.size(); ++i) {
            gomb::TMesh& mesh = model.subToys[i].mesh3D;
            mesh.ShowMarkedVert = false;
            for (int v = 0; v < mesh.GetVNum(); ++v)
                mesh.GetV(v).Marked = 0;
        }
    }
    ReleasePaintButtons();
    ShowPaletteColour(m_tools.curColor);
    UpdateTipsPage();
    Render();
    cLog.PutLog(1, "CToyView::ChangeToFreeHandDrawToy", "end");
}
