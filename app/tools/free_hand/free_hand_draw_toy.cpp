// The free-hand tool's life cycle and the state its sub-modes share: back to
// idle, the picked parts, the marks and the sketch. Its mouse dispatch by
// sub-mode is in free_hand_mouse.cpp, its keys in free_hand_keys.cpp, the undo
// step every commit records in free_hand_undo.cpp.
#include "app/tools/free_hand/free_hand_draw_toy.h"

#include "app/model/tool_document.h"
#include "app/tools/deform/free_hand_flatten.h"
#include "app/tools/paint/free_hand_paint.h"
#include "app/tools/select/free_hand_transforms.h"
#include "app/tools/sketch/sketch_symmetry.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "viewlib/view_logic.h"

// ------------------------------------------------------------------ life cycle

FFreeHandDrawToy::FFreeHandDrawToy(ToolView* view, ToolDocument* doc) : F3DDefaultAction(view, doc)
{
    CountLiving(*this, true);
    Reset();
}

FFreeHandDrawToy::~FFreeHandDrawToy()
{
    CountLiving(*this, false);
    // The document may be going too: nothing is recorded now.
    m_bTransformed = false;
    Reset();
    delete m_pOptionDlg;
    m_pOptionDlg = nullptr;
}

FActionT* FFreeHandDrawToy::Clone() const
{
    return new FFreeHandDrawToy(m_pView, m_pDoc);
}

void FFreeHandDrawToy::SetView(ToolView* view)
{
    if (view != m_pView)
        Reset();
    m_pView = view;
}

void FFreeHandDrawToy::ClearAllMarks()
{
    if (!m_pDoc)
        return;
    gomb::XToyModel& model = m_pDoc->Model();
    for (int i = 0; i < model.size(); ++i) {
        gomb::TMesh& mesh = model.subToys[i].mesh3D;
        for (int v = 0; v < mesh.GetVNum(); ++v)
            mesh.GetV(v).Marked = 0;
        mesh.ShowMarkedVert = false;
    }
}

void FFreeHandDrawToy::Reset()
{
    ApplyPendingMoves();
    // A drag ended by anything but its release (a right click, a command, an
    // undo) has already moved or changed the parts: it is recorded as the
    // release would record it, so that the history holds what the model shows.
    FreeHandTransforms(*this).RecordTransformStep();
    RecordUnreleasedEdit();
    // A pencil line ends with whatever ends the drag: an undo may remake the
    // faces it was being drawn on.
    FreeHandPaint(*this).FreeLineButtonUp();
    m_bStroking = false;
    m_bStrokeClosed = false;
    m_bPressed = false;
    m_stroke3D.clear();
    m_stroke2D.clear();
    m_firstStroke3D.clear();
    m_firstStroke2D.clear();
    m_pickedToys.clear();
    m_strokeParts.clear();
    m_fJointRadius = 0.0f;
    m_nFirstPickedToy = -1;
    m_nDraggedChild = -1;
    FreeHandStretch(*this).DropStretchLoop();
    m_nDeformState = DeformStep::Idle;
    m_nJointPick2 = -1;
    m_nJointPick = -1;
    m_sketch.Reset();
    ShowSketchDialog(false);
    ClearAllMarks();
    if (m_pDoc)
        m_pDoc->Model().selIdx.clear();
    m_bJointChanged = false;
    ResetDeformations();
    m_bMeshPreview = false;
    m_bCurvePreview = false;
    // Copies of a mirror left unfinished would otherwise stay drawn in every
    // sub-mode, after undo and in the next document.
    DropMirrorPreview();
}

void FFreeHandDrawToy::RecordUnreleasedEdit()
{
    FreeHandPaint paint(*this);
    if (m_bPainted && paint.PaintedPart())
        paint.CommitPaint();
    m_bPainted = false;
    if (m_bFlattenStarted)
        FreeHandFlatten(*this).OnFlattenLButtonUp();
    if (m_bJointChanged || m_bJointTwisted) {
        m_bJointChanged = false;
        m_bJointTwisted = false;
        RecordDeformStep(m_nDeformToy);
    }
    if (m_nDeformState == DeformStep::ContourGuidesBuilt && m_contour.m_bChanged) {
        m_contour.m_bChanged = false;
        RecordDeformStep(m_nFirstPickedToy);
    }
    RecordChildDrag();
}

void FFreeHandDrawToy::StepRestored(SubMode stepMode)
{
    // The picture placed for mapping belongs to the steps taken while it was
    // placed: an undo back past the step that placed it must not leave it
    // floating over the model (over nothing once the parts go too).
    if (stepMode != SubMode::PictureMap && m_pView)
        m_pView->Mapping().End();
}

void FFreeHandDrawToy::ClearPickedParts()
{
    m_pickedToys.clear();
    m_strokeParts.clear();
    m_nFirstPickedToy = -1;
    ResetDeformations();
}

void FFreeHandDrawToy::SetSketch(const gomb::CSpline& spline, int kind)
{
    m_sketch.m_spline = spline;
    m_sketch.m_nKind = SketchKindFromStored(kind);
}

void FFreeHandDrawToy::ClearDeformSelection(unsigned flags, bool force)
{
    if (m_nSubMode == SubMode::JointDeform) {
        ClearAllMarks();
        m_fJointRadius = 0.0f;
        m_nDeformState = DeformStep::Idle;
    } else if (m_nSubMode == SubMode::ContourDeform) {
        const bool leftOnly = (flags & panorel::kMkLButton) && !(flags & panorel::kMkRButton);
        if (force || (platform::keystate::IsAltDown() && leftOnly)) {
            ClearAllMarks();
            m_nDeformState = DeformStep::Idle;
        }
    }
}

bool FFreeHandDrawToy::PressDrawsOverScene() const
{
    return IsStrokeSubMode(m_nSubMode) || m_nSubMode == SubMode::Brush || m_nSubMode == SubMode::Select;
}

void FFreeHandDrawToy::RenderViews()
{
    m_pView->RenderFlatView();
    m_pView->Render();
}

bool FFreeHandDrawToy::IsSketchCentrallySymmetric() const
{
    return IsCentrallySymmetric(m_sketch.m_spline);
}
