#pragma once
// FEditLocalShape: the 3D view's local-shape tool. It reshapes a region of one
// part by pulling at its surface:
// - a press on a part chooses it; a press on its surface places a handle there
//   (point mode);
// - dragging the handle's point or shaft, or Left and Right, moves the region
//   around the handle (a key step is half a unit along the handle, three with
//   Shift);
// - a stroke on the part makes a control curve on its surface (curve mode);
//   hovering a control point selects it and puts the handle on it; dragging it
//   moves the region around the whole curve with a displacement that fades along
//   the curve, with Ctrl held the whole curve;
// - Up, Down and Home change the radius of the region.
// Every completed drag or key sequence is one undo step. The deformation itself
// is localshape (local_shape_deform.h); this class turns events into it, picks
// and draws.
//
// States (m_nState): -1 no handle and no curve; 0 point mode; 1 curve mode;
// 2 curve editing with the control-curve dialog open; 3 the point-mode handle
// being dragged; 4 the curve-mode handle being dragged.
#include "app/tools/local_shape/local_shape_deform.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/views/tool_ops.h"
#include "foundation/cvector.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/clear_moves.h"

class CSpline3DControlDlg;

class FEditLocalShape : public F3DDefaultAction, public LocalShapeToolOps {
public:
    FEditLocalShape(ToolView* view, ToolDocument* doc);
    ~FEditLocalShape() override;

    bool TakesPressWithoutAlt() const override { return true; }
    bool DrawsIntoScene() const override { return true; }
    bool EndsOnRightRelease() const override { return true; }
    bool TakenForAWhile() const override { return true; }
    FActionT* Clone() const override;
    LocalShapeToolOps* LocalShapeOps() override { return this; }

    void OnLButtonDown(unsigned flags, const CPoint& point) override;
    void OnLButtonUp(unsigned flags, const CPoint& point) override;
    void OnMouseMove(unsigned flags, const CPoint& point) override;
    void OnRButtonDown(unsigned, const CPoint&) override {}
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) override;
    bool OnSetCursor(QWindow*, unsigned, unsigned) override;
    void SetView(ToolView*) override {}
    void Draw(ToolView* view) override;
    void Reset() override;
    // The part under a shown handle: a press on the handle pulls that part.
    int PartAPressWouldChange(const CPoint& point) override;

    // LocalShapeToolOps: empties both stroke lists.
    void ClearWorkLists() override;
    // LocalShapeToolOps: a drag that moved the part, ended as its release would.
    bool FinishUnreleasedDrag() override;
    // Forgets the control curve and the handle and clears the region's marks;
    // the state stays.
    void ClearControlCurve();

    // ---- the deformation on the target mesh (local_shape_deform.h)
    void GatherPointRegion();
    void GatherCurveRegion();
    void ComputeCurveDistances();
    // A key step (step ≠ 0: ±1, ±3 with Shift; half a unit each) along the
    // handle, or a drag to the window point (step 0).
    void DeformAtHandle(int step, int x, int y);
    void DeformAlongCurve(int step, int x, int y);
    // Shows 模型生成失败！ when a move since the last call was refused.
    void TellRefusal();
    // Moves control point index onto the surface under the window point.
    bool MoveCtrlPoint(int index, int x, int y);
    // The point of the handle line under a window point.
    gomb::Pnt3 ProjectOnHandleLine(int x, int y);

    // ---- pickers
    gomb::cvector<int> PickToy(const CPoint& point);
    int PickFrontFace(gomb::TMeshBase& mesh, const CPoint& point);
    int PickFrontVertex(gomb::TMeshBase& mesh, const CPoint& point);
    int PickVertexFace(gomb::TMeshBase& mesh, const CPoint& point, gomb::Pnt3& position);
    int PickHandle(const CPoint& point);
    int PickCtrlPoint(const CPoint& point);

    // The dialog's buttons: OK keeps the curve (state 1), Cancel drops it (-1).
    void OnCurveDialogOK();
    void OnCurveDialogCancel();

    gomb::TMeshBase* m_pTargetMesh = nullptr;
    int m_nState = -1;
    int m_nEditToy = -1;
    int m_nSelCtrlPoint = -1;
    gomb::C3DSpline m_ctrlCurve;
    LocalShapeHandle m_handle;
    bool m_bLButtonDown = false;
    bool m_bShiftDown = false;
    CPoint m_ptLast;
    CSpline3DControlDlg* m_pCurveDlg = nullptr;
    gomb::cvector<int> m_nearestSegment;
    gomb::cvector<float> m_vertDistance;
    // The check of the moves of a drag or of held keys: the faces the region
    // leaves where they are binned once, not at every move.
    gomb::editing::MovedFacesCheck m_clearCheck;
    float m_fRadiusFactor = localshape::kDefaultRadiusFactor;
    bool m_bModified = false;
    // A move of this drag or key press was refused (the part would have passed
    // through itself); the user is told once the button or the key is up.
    bool m_bRefused = false;
    bool m_bStrokeActive = false;
    bool m_bStrokeClosed = false;
    gomb::cvector<gomb::Pnt3> m_stroke3D;
    gomb::cvector<CPoint> m_stroke2D;

private:
    // The surface under a window point on the target mesh: a picked face and the
    // point on it, else the front vertex nearest the cursor with its best face.
    int FindSurface(const CPoint& point, gomb::Pnt3& position);
    void PlaceHandleOnCtrlPoint(int i);
    // The displacement of a step: along the handle for a key step, else the drag
    // from the last point (false when the cursor has not moved a pixel).
    bool StepDisplacement(int step, int x, int y, gomb::Pnt3& D);
    // The stroke as a control curve on the target mesh; false when a point misses.
    bool MakeControlCurve();
    void OpenCurveDialog();
    void RecordUndoStep();
    void ClearPartMarkedFlags();
    bool StrokeLongerThan5() const;
    // The drawing pieces (edit_local_shape_draw.cpp).
    void DrawControlCurve();
    void DrawHandle();
};
