// The free-hand tool's mouse: each press, move and release handed to the
// sub-mode's family, and the stroke collected between them.
#include "app/tools/free_hand/free_hand_draw_toy.h"

#include <cmath>

#include "app/model/tool_document.h"
#include "app/tools/deform/free_hand_axis.h"
#include "app/tools/deform/free_hand_contour.h"
#include "app/tools/deform/free_hand_flatten.h"
#include "app/tools/deform/free_hand_stretch.h"
#include "app/tools/paint/free_hand_paint.h"
#include "app/tools/picture/free_hand_picture.h"
#include "app/tools/part_build/free_hand_extrude.h"
#include "app/tools/part_build/free_hand_primitives.h"
#include "app/tools/select/free_hand_transforms.h"
#include "app/tools/shared/stroke_rules.h"
#include "app/tools/sketch/free_hand_sketch_edit.h"
#include "app/views/view_rules.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"

using gomb::Pnt3;

void FFreeHandDrawToy::PickAtPress(const CPoint& point)
{
    // A stroke works on the part under its own press: the part of an earlier
    // stroke must not carry over when this one starts over empty space.
    m_nFirstPickedToy = -1;
    PickToys(m_pickedToys, point.x, point.y);
    if (m_pickedToys.size() > 0)
        m_nFirstPickedToy = m_pickedToys[0];
}

void FFreeHandDrawToy::OnLButtonDown(unsigned flags, const CPoint& point)
{
    // Every handler but a move sees what all the moves so far did.
    ApplyPendingMoves();
    m_ptPrev = point;
    m_ptCur = point;
    if (m_pView->Transform().IsActive()) {
        FreeHandTransforms(*this).TransformButtonDown(point.x, point.y);
    } else {
        switch (m_nSubMode) {
        case SubMode::Select: FreeHandSelection(*this).SelectButtonDown(point.x, point.y); break;
        case SubMode::SketchEdit: FreeHandSketchEdit(*this).SketchButtonDown(point.x, point.y); break;
        case SubMode::Flatten: FreeHandFlatten(*this).OnFlattenLButtonDown(point.x, point.y); break;
        case SubMode::Merge: FreeHandSelection(*this).StartMerge(point.x, point.y); break;
        case SubMode::JointDeform: FreeHandJoint(*this).OnJointLButtonDown(point.x, point.y); break;
        case SubMode::ContourDeform: FreeHandContour(*this).OnContourLButtonDown(point.x, point.y); break;
        case SubMode::Brush: FreeHandPaint(*this).BrushButtonDown(point.x, point.y); break;
        case SubMode::Fill: FreeHandPaint(*this).FillButtonDown(point.x, point.y); break;
        case SubMode::PickColour: FreeHandPaint(*this).PickColorButtonDown(point.x, point.y); break;
        case SubMode::AxisDeform: FreeHandAxisDeform(*this).StartAxisDeform(point.x, point.y); break;
        case SubMode::FreeLine: FreeHandPaint(*this).FreeLineButtonDown(point.x, point.y); break;
        case SubMode::PictureMap: FreeHandPicture(*this).PictureMapButtonDown(point.x, point.y); break;
        // Shapes dragged out from the press, and the mirror plane.
        case SubMode::Sphere: case SubMode::Ellipsoid: case SubMode::Cube: case SubMode::Cylinder:
        case SubMode::Cone: case SubMode::Torus: case SubMode::EllipseOutline: case SubMode::HeartOutline:
        case SubMode::EllipsePaint: case SubMode::HeartPaint: case SubMode::MirrorPart:
            m_bPressed = true;
            m_ptDown = point;
            break;
        default: PickAtPress(point); break;
        }
    }

    ClearStrokes();
    m_ptCur3D = WindowToModel(point.x, point.y);
    m_stroke3D.push_back(m_ptCur3D);
    m_stroke2D.push_back(point);
    m_bStroking = true;
    m_bStrokeClosed = false;
    if (m_pDoc) {
        m_pDoc->Model().selIdx = m_pickedToys;
        m_pDoc->Model().pickIdx = m_strokeParts;
    }
    m_bLButtonDown = true;
    // The moves of a stroke, a paint stroke or a selection draw over this frame's scene.
    const bool overlays = !m_pView->Transform().IsActive() && !platform::keystate::IsAltDown() && PressDrawsOverScene();
    if (overlays)
        m_pView->RenderKeepingScene(m_nSubMode == SubMode::Brush ? m_nFirstPickedToy : -1);
    else
        m_pView->Render();
    m_pView->DefaultLButtonDown(flags, point);
}

void FFreeHandDrawToy::ExtendStroke()
{
    m_stroke3D.push_back(m_ptCur3D);
    m_stroke2D.push_back(m_ptCur);
    if (m_strokeParts.size() == 0 || m_nFirstPickedToy == -1) {
        // The press picked with fresh fingerprints, and drawing a stroke edits no part.
        PickToys(m_strokeParts, m_ptCur.x, m_ptCur.y, false);
        const SubMode m = m_nSubMode;
        if ((IsDivideSubMode(m) || m == SubMode::CurvePaint) && m_nFirstPickedToy == -1 && m_strokeParts.size() > 0)
            m_nFirstPickedToy = m_strokeParts[0];
    }
    if (strokerules::ReachesStart(m_stroke2D)) {
        CloseStroke();
        m_bStrokeClosed = true;
    }
    // Only the stroke grew: the scene under it is drawn from the view's copy.
    // Previews are drawn into the scene's depths and need the whole frame.
    if (m_bMeshPreview || m_bCurvePreview || m_bCopyPreview)
        m_pView->Render();
    else
        m_pView->RenderToolOverlay();
}

void FFreeHandDrawToy::OnMouseMove(unsigned flags, const CPoint& point)
{
    m_ptPrev = m_ptCur;
    m_ptCur = point;
    m_ptCur3D = WindowToModel(point.x, point.y);

    if (std::abs(point.x - m_ptPrev.x) < 1 && std::abs(point.y - m_ptPrev.y) < 1) {
        m_pView->BaseViewMouseMove(flags, point.x, point.y);
        return;
    }
    if (platform::keystate::IsAltDown()) {
        m_pView->BaseViewMouseMove(flags, point.x, point.y);
        m_strokeParts.clear();
        m_pickedToys.clear();
        if (m_pDoc) {
            // The highlight of a selection goes at once; without one the move
            // changed nothing to draw.
            const bool highlighted = m_pDoc->Model().selIdx.size() > 0 || m_pDoc->Model().pickIdx.size() > 0;
            m_pDoc->Model().selIdx.clear();
            m_pDoc->Model().pickIdx.clear();
            if (highlighted)
                m_pView->Render();
        }
        return;
    }
    const TransformMode state = m_pView->Transform().Mode();
    if (m_pView->Transform().IsActive()) {
        if (state == TransformMode::Move)
            FreeHandTransforms(*this).MovePickedParts(point.x, point.y);
        else if (state == TransformMode::Scale)
            FreeHandTransforms(*this).ScalePickedParts(point.x, point.y);
        else
            FreeHandTransforms(*this).RotatePickedParts(point.x, point.y);
        return;
    }
    if (m_nDraggedChild != -1)
        DragChildOverParent(m_nDraggedChild, point.x, point.y);

    // A brush circle stands at the pointer while no button is held too: the
    // move draws it there over the kept scene.
    const bool held = platform::keystate::IsDown(platform::keystate::kLButton);
    switch (m_nSubMode) {
    case SubMode::Select: FreeHandSelection(*this).SelectMouseMove(point.x, point.y); break;
    case SubMode::Sphere: case SubMode::Ellipsoid: case SubMode::Cube: case SubMode::Cylinder: case SubMode::Cone:
    case SubMode::Torus:
        FreeHandPrimitives(*this, *this).PreviewPrimitive(point.x, point.y);
        break;
    case SubMode::EllipseOutline: case SubMode::HeartOutline: case SubMode::EllipsePaint: case SubMode::HeartPaint:
        FreeHandPrimitives(*this, *this).PreviewEllipseOrHeart(point.x, point.y);
        break;
    case SubMode::SketchEdit: FreeHandSketchEdit(*this).SketchMouseMove(point.x, point.y); break;
    case SubMode::Flatten:
        if (!held) {
            m_pView->RenderToolOverlay();
            break;
        }
        FreeHandFlatten(*this).OnFlattenMouseMove(point.x, point.y);
        SeatPencilLinesOfADeformDrag();
        break;
    case SubMode::JointDeform: FreeHandJoint(*this).OnJointMouseMove(point.x, point.y); break;
    case SubMode::ContourDeform: FreeHandContour(*this).OnContourMouseMove(point.x, point.y); break;
    case SubMode::Brush: {
        // A move paints only the part it started on: the stroke there goes on,
        // or is committed when the pointer left it. The part it goes on to is
        // not painted before the next move.
        const int painted = m_nFirstPickedToy;
        FreeHandPaint(*this).BrushMouseMove(point.x, point.y);
        m_pView->RenderPaintedPart(painted);
        break;
    }
    case SubMode::FreeLine: FreeHandPaint(*this).FreeLineMouseMove(point.x, point.y); break;
    case SubMode::PictureMap: FreeHandPicture(*this).PictureMapMouseMove(point.x, point.y); break;
    case SubMode::MirrorPart: FreeHandSelection(*this).PreviewMirror(point.x, point.y); break;
    default:
        if (IsStrokeSubMode(m_nSubMode) && m_bStroking && held && !m_bStrokeClosed)
            ExtendStroke();
        else if (!held && views::SubModeShowsBrushCircle(m_nSubMode))
            m_pView->RenderToolOverlay();
        break;
    }
}

bool FFreeHandDrawToy::DropUnreleasedStroke()
{
    if (!m_bStroking || !IsStrokeSubMode(m_nSubMode))
        return false;
    // Without its release the stroke was never finished: nothing is built from it.
    m_bStroking = false;
    m_bStrokeClosed = false;
    m_bLButtonDown = false;
    ClearStrokes();
    m_strokeParts.clear();
    return true;
}

bool FFreeHandDrawToy::FinishUnreleasedDrag()
{
    if (!m_bLButtonDown)
        return false;
    ApplyPendingMoves();
    m_bLButtonDown = false;
    if (m_pView->Transform().IsActive())
        FreeHandTransforms(*this).CommitTransform(m_ptCur.x, m_ptCur.y);
    else
        RecordUnreleasedEdit();
    return true;
}

void FFreeHandDrawToy::OnLButtonUp(unsigned flags, const CPoint& point)
{
    ApplyPendingMoves();
    m_bStroking = false;
    m_bStrokeClosed = true;
    m_bLButtonDown = false;
    if (platform::keystate::IsAltDown()) {
        m_pView->DefaultLButtonUp(flags, point);
        return;
    }
    // A paint stroke, and the part it ends on (-1 off every part): its moves
    // drew it over the kept scene.
    const bool painting = m_nSubMode == SubMode::Brush && !m_pView->Transform().IsActive();
    const int paintedLast = m_nFirstPickedToy;
    if (m_pView->Transform().IsActive()) {
        FreeHandTransforms(*this).CommitTransform(point.x, point.y);
    } else {
        // One commit per release, chosen by the sub-mode the gesture ran in: a
        // commit may switch the sub-mode (to a sketch, or back to selection).
        switch (m_nSubMode) {
        case SubMode::Select: FreeHandSelection(*this).CommitSelect(point.x, point.y); break;
        case SubMode::Outline: FreeHandOutline(*this, *this).CommitOutline(); break;
        case SubMode::Revolve: FreeHandSweep(*this, *this).CommitRevolve(); break;
        case SubMode::Pipe: FreeHandSweep(*this, *this).CommitPipe(); break;
        case SubMode::Sphere: case SubMode::Ellipsoid: case SubMode::Cube: case SubMode::Cylinder:
        case SubMode::Cone: case SubMode::Torus:
            if (m_bMeshPreview)
                FreeHandPrimitives(*this, *this).CommitPrimitive();
            else
                EndPressWithoutPreview();
            break;
        case SubMode::EllipseOutline: case SubMode::HeartOutline:
            if (m_bCurvePreview)
                FreeHandPrimitives(*this, *this).CommitEllipseOrHeart();
            else
                EndPressWithoutPreview();
            break;
        case SubMode::SketchEdit: FreeHandSketchEdit(*this).CommitSketchEdit(point.x, point.y); break;
        case SubMode::Cut: FreeHandDivide(*this).CommitCut(); break;
        case SubMode::Trim: FreeHandDivide(*this).CommitTrim(); break;
        case SubMode::LocalSmooth: FreeHandDivide(*this).CommitLocalSmooth(); break;
        case SubMode::LocalRefine: FreeHandDivide(*this).CommitLocalRefine(); break;
        case SubMode::Flatten:
            if (m_bFlattenStarted)
                FreeHandFlatten(*this).OnFlattenLButtonUp();
            break;
        case SubMode::Merge: FreeHandSelection(*this).CommitMerge(point.x, point.y); break;
        case SubMode::Split: FreeHandDivide(*this).CommitSplit(); break;
        case SubMode::JointDeform: FreeHandJoint(*this).OnJointLButtonUp(point.x, point.y); break;
        case SubMode::ContourDeform: FreeHandContour(*this).OnContourLButtonUp(point.x, point.y); break;
        case SubMode::Brush:
            if (m_nFirstPickedToy >= 0)
                FreeHandPaint(*this).CommitPaint();
            else
                m_bPainted = false;
            break;
        case SubMode::Fill:
            if (m_nFirstPickedToy >= 0)
                FreeHandPaint(*this).CommitPaint();
            break;
        case SubMode::CurvePaint:
            if (m_nFirstPickedToy >= 0)
                FreeHandPaint(*this).CommitLinePaint();
            break;
        case SubMode::EllipsePaint: case SubMode::HeartPaint:
            if (m_bCurvePreview)
                FreeHandPaint(*this).CommitShapePaint();
            else
                EndPressWithoutPreview();
            break;
        case SubMode::AxisDeform: FreeHandAxisDeform(*this).CommitAxisDeform(point.x, point.y); break;
        case SubMode::LoopStretch: FreeHandStretch(*this).CommitLoopStretch(point.x, point.y); break;
        case SubMode::LineStretch: FreeHandStretch(*this).CommitLineStretch(point.x, point.y); break;
        case SubMode::FreeLine: FreeHandPaint(*this).FreeLineButtonUp(); break;
        case SubMode::PictureMap: FreeHandPicture(*this).CommitPictureOutline(); break;
        case SubMode::MirrorPart: FreeHandSelection(*this).CommitMirror(point.x, point.y); break;
        case SubMode::Extrude: FreeHandExtrusion(*this).CommitExtrusion(); break;
        default: break;
        }
    }

    if (m_pDoc) {
        m_pDoc->Model().selIdx = m_pickedToys;
        m_pDoc->Model().pickIdx = m_strokeParts;
    }
    ClearStrokes();
    RecordChildDrag();
    m_nDraggedChild = -1;
    m_ptPrev = point;
    if (painting) {
        // Committing the paint changes nothing on screen (the selection is not
        // shown while painting): the part is drawn over the kept scene as at
        // each move, not the whole model again.
        m_pView->RenderFlatView();
        m_pView->RenderPaintedPart(paintedLast);
    } else {
        RenderViews();
    }
    m_pView->DefaultLButtonUp(flags, point);
}

// Without a placed preview the press of a shape mode only ends.
void FFreeHandDrawToy::EndPressWithoutPreview()
{
    if (!(m_bMeshPreview || m_bCurvePreview))
        m_bPressed = false;
}

void FFreeHandDrawToy::OnLButtonDblClk(unsigned, const CPoint& point)
{
    if (m_nSubMode == SubMode::PictureMap)
        FreeHandPicture(*this).PasteMappedPicture(point.x, point.y);
    m_ptPrev = point;
}

void FFreeHandDrawToy::OnRButtonDown(unsigned flags, const CPoint& point)
{
    ApplyPendingMoves();
    m_ptPrev = point;
    if (!platform::keystate::IsAltDown()) {
        // Whatever the click does to the gesture, the change it made so far stays.
        RecordUnreleasedEdit();
        switch (m_nSubMode) {
        case SubMode::SketchEdit:
            if (FreeHandSketchEdit(*this).DeleteSketchPoint(point.x, point.y))
                RecordUndoStep(ModelRecord::Placement, gomb::cvector<bool>(), true);
            m_sketch.ClearSelection();
            break;
        case SubMode::ContourDeform:
            FreeHandContour(*this).OnContourRButtonDown(point.x, point.y);
            break;
        case SubMode::JointDeform:
            if (m_nDeformState == DeformStep::Idle)
                m_nSubMode = SubMode::Select;
            else
                m_nDeformState = DeformStep::Idle;
            ClearAllMarks();
            break;
        case SubMode::Brush: case SubMode::CurvePaint: case SubMode::Fill: case SubMode::PickColour:
            m_nSubMode = SubMode::Select;
            m_pickedToys.clear();
            if (m_pDoc)
                m_pDoc->Model().selIdx.clear();
            m_nFirstPickedToy = -1;
            m_pView->ShowPaintButtons(false, false, false, false);
            break;
        case SubMode::PictureMap:
            m_nSubMode = SubMode::Select;
            // A placed picture that was never pasted leaves the screen with the mode.
            if (m_pView->Mapping().Active()) {
                m_pView->Mapping().End();
                m_pView->Render();
            }
            break;
        default: {
            // The right click abandons the gesture under way: its preview goes
            // from the screen at once, and its release must not end it as a
            // selection band.
            const bool previewShown = m_bMeshPreview || m_bCurvePreview || m_bCopyPreview;
            if (IsPrimitiveMode()) {
                m_templateMesh.clear();
                m_previewMesh.clear();
                m_bMeshPreview = false;
            } else if (IsEllipseOrHeartMode() || IsShapePaintMode()) {
                m_templateCurve.clear();
                m_previewCurve.clear();
                m_bCurvePreview = false;
            } else if (m_nSubMode == SubMode::MirrorPart) {
                DropMirrorPreview();
            } else if (m_nSubMode == SubMode::LoopStretch && m_nDeformState == DeformStep::StretchLoopReady) {
                FreeHandStretch(*this).DropStretchLoop();
                m_nDeformState = DeformStep::Idle;
                m_pView->Render();
            }
            m_bPressed = false;
            m_nSubMode = SubMode::Select;
            if (previewShown)
                m_pView->Render();
        }
        }
    }
    m_pView->DefaultRButtonDown(flags, point);
}

void FFreeHandDrawToy::OnRButtonUp(unsigned flags, const CPoint& point)
{
    // A stroke abandoned by the right click goes from the screen too, not at
    // the next frame the left button's release happens to ask for.
    const bool strokeShown = m_stroke2D.size() > 0 || m_stroke3D.size() > 0;
    ClearStrokes();
    m_ptPrev = point;
    m_pView->DefaultRButtonUp(flags, point);
    if (strokeShown)
        m_pView->Render();
}

bool FFreeHandDrawToy::OnSetCursor(QWindow*, unsigned, unsigned)
{
    if (platform::keystate::IsAltDown())
        m_pView->SetBaseCursor();
    else
        m_pView->SetCurCursor();
    return false;
}
