#pragma once
// FFreeHandDrawToy: the main tool of the 3D view. One object serves sketching,
// building, editing, deforming, painting and transforming parts; its sub-mode
// chooses what each mouse and key event does. This class holds the dispatch's
// state (the gesture, its strokes, the sub-modes, the picked parts, the
// sketch), collects strokes in window and model points, dispatches the events
// by sub-mode to the families of sub-modes (each a class of its own in its
// family's folder, its state between events a base of this class), records the
// undo step of every commit, picks parts, faces and surface points and draws
// its feedback over the model.
//
// The view and the document reach it three ways: as the view's FAction, through
// FreeHandToolOps (what the view reads and changes) and through DocFreeHandTool
// (what undo and redo restore); the frame through FreeHandFrontDoor.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/model/doc_tool.h"
#include "app/model/sub_mode.h"
#include "app/tools/deform/free_hand_axis.h"
#include "app/tools/deform/free_hand_contour.h"
#include "app/tools/deform/free_hand_flatten.h"
#include "app/tools/deform/free_hand_joint.h"
#include "app/tools/deform/free_hand_stretch.h"
#include "app/tools/divide/free_hand_divide.h"
#include "app/tools/free_hand/free_hand_front_door.h"
#include "app/tools/paint/free_hand_paint.h"
#include "app/tools/part_build/free_hand_primitives.h"
#include "app/tools/part_build/free_hand_sweep.h"
#include "app/tools/picture/free_hand_picture.h"
#include "app/tools/select/free_hand_select.h"
#include "app/tools/select/free_hand_transforms.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/tools/shared/part_build_tool.h"
#include "app/tools/sketch/free_hand_outline.h"
#include "app/tools/sketch/free_hand_sketch_edit.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/views/tool_ops.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/mesh/mesh_base.h"

class QWidget;

namespace gomb {
class MatX4;
class TMesh;
class XSubToy;
}

// The state of the families between events is theirs (JointState,
// ContourState, ...), declared beside each family and held by the tool as a
// base; this class holds the dispatch's own state.
class FFreeHandDrawToy : public F3DDefaultAction, public FreeHandToolOps, public DocFreeHandTool, public FreeHandFrontDoor,
                         public JointState, public ContourState, public FlattenState, public StretchLoopState,
                         public TransformState, public SelectionState, public PaintingState, public ShapePreviewState,
                         private AxisDeformTool, private PartBuildTool, private PrimitiveTool,
                         private SketchEditTool, private OutlineTool,
                         private SelectionTool, private SweepTool,
                         private DivideTool, private JointTool, private PaintTool,
                         private PictureTool, private StretchTool, private ContourTool,
                         private FlattenTool, private TransformTool {
public:
    // Makes the option dialog of a sketch sub-mode (null when that sub-mode has
    // none): a modeless top-level window owned by the tool from then on. The
    // dialogs' own library registers it.
    using OptionDialogFactory = std::function<QWidget*(SubMode sketchSubMode, FFreeHandDrawToy& tool)>;
    static void SetOptionDialogFactory(OptionDialogFactory factory);

    // What the commits record in the model snapshot of their undo step.
    enum class ModelRecord {
        Placement, // placement, name or sketch changes of the flagged parts
        Geometry,  // changed or new meshes (and paint) of the flagged parts
        Paint,     // paint of the flagged parts
    };

    FFreeHandDrawToy(ToolView* view, ToolDocument* doc);
    ~FFreeHandDrawToy() override;

    // ---- FAction
    bool TakesPressWithoutAlt() const override;
    FActionT* Clone() const override;
    void OnLButtonDown(unsigned flags, const CPoint& point) override;
    void OnRButtonDown(unsigned flags, const CPoint& point) override;
    void OnLButtonUp(unsigned flags, const CPoint& point) override;
    void OnRButtonUp(unsigned flags, const CPoint& point) override;
    void OnLButtonDblClk(unsigned flags, const CPoint& point) override;
    void OnMouseMove(unsigned flags, const CPoint& point) override;
    void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) override;
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    bool OnSetCursor(QWindow* window, unsigned hitTest, unsigned message) override;
    void Draw(ToolView* view) override;
    void SetView(ToolView* view) override;
    void Reset() override;
    void ApplyPendingMoves() override;
    // The transformed part (with none picked, the part a press there picks),
    // the part under the flattening brush, the part of a shown joint or of
    // shown contour guides.
    int PartAPressWouldChange(const CPoint& point) override;
    FreeHandToolOps* FreeHandOps() override;
    DocTool* DocOps() override;

    // ---- the free-hand tool behind what a view holds (free_hand_tool_of.cpp),
    // for the frame and the dialogs that work on its members. Null for no tool
    // and for every other tool, whatever state it hands out: a stand-in may hand
    // out free-hand state, so a tool is taken for this one only while one lives
    // there.
    static FFreeHandDrawToy* Of(FActionT* tool);
    // The view's current tool (null also for no view).
    static FFreeHandDrawToy* Of(const ToolView* view);

    // ---- FreeHandToolOps (and DocFreeHandTool), defined in free_hand_tool_ops.cpp
    // (this header defines no member a family also calls by name)
    SubMode GetSubMode() const override;
    void SetSubMode(SubMode mode) override;
    void RestoreSubMode(SubMode mode) override;
    bool SelectsParts() const override;
    bool EditsSketch() const override;
    bool MapsPicture() const override;
    gomb::cvector<int>& PickedParts() override;
    int& CurPickedPart() override;
    bool DropUnreleasedStroke() override;
    bool FinishUnreleasedDrag() override;
    void ClearStrokes() override;
    void ClearDeformSelection(unsigned flags, bool force) override;
    void TransformSketch(int x, int y) override;
    void AdjustMappedPicture(int x, int y) override;
    void ScaleSketch(double k) override;
    int TransformAxis() const override;
    bool PressDrawsOverScene() const override;
    int BrushSize() const override;
    float BrushUnitLength() const override;
    const gomb::cvector<int>* AlignedParts() const override;

    // ---- DocFreeHandTool
    void SetDrawnInSubMode(SubMode mode) override;
    void ClearPickedParts() override;
    void SetSketch(const gomb::CSpline& spline, int kind) override;
    void SetSketchShown(bool shown) override;
    void SetSketchSymmetric(bool symmetric) override;
    void RebuildSketchPolyLines() override;
    void HideOptionDialog() override;
    void ShowSketchDialog() override;
    void StepRestored(SubMode stepMode) override;

    // ---- FreeHandFrontDoor (free_hand_front_door.cpp)
    void EnterMode(const FreeHandModeEntry& entry) override;
    void KeepSubModeToReturnTo() override;
    void PickParts(const gomb::cvector<int>& parts) override;
    SubMode SketchDrawnIn() const override;
    const gomb::cvector<int>& Picked() const override;

    // ---- mode predicates
    bool IsPrimitiveMode() const { return IsPrimitiveSubMode(m_nSubMode); }
    bool IsEllipseOrHeartMode() const { return IsOutlineTemplateSubMode(m_nSubMode); }
    bool IsShapePaintMode() const { return IsShapePaintSubMode(m_nSubMode); }

    // Opens (placed at the view's top-right corner) or hides the option dialog of
    // the sketch sub-mode.
    void ShowSketchDialog(bool show);
    // A sketch dialog's OK or Cancel is done: the sketch and strokes go, the
    // view redraws with its tips page, and the dialog hides.
    void EndSketchEdit() override;
    QWidget* OptionDialog() const { return m_pOptionDlg; }

    // ---- picking
    // Empties list and puts the part under the window point into it; whether one was.
    // recheckParts false: the parts' meshes are known unchanged since the last
    // pick or frame (the moves of a stroke or of a paint stroke edit none), so
    // their drawings are not fingerprinted again.
    bool PickToys(gomb::cvector<int>& list, int x, int y, bool recheckParts = true);
    // The picked part whose pivot marker lies under the point, or -1.
    int PickPivot(int x, int y);
    // Moves part child so that its pivot follows the point over its parent's surface.
    void DragChildOverParent(int child, int x, int y);
    // The point of face under the window point (not moved into the triangle).
    void GetSurfacePoint(gomb::Pnt3& point, int face, gomb::TMeshBase& mesh, int x, int y);
    // The line a-b met with face and kept on it; false for face -1 (or no face of
    // the mesh), no mesh, or a line parallel to the face.
    bool HitFacePlane(gomb::Pnt3& point, const gomb::Pnt3& a, const gomb::Pnt3& b, int face, bool& onFace,
        const gomb::TMeshBase* mesh);

    // ---- the outline commit (a family of its own, FreeHandOutline)
    // Builds a part from the current sketch (the sketch dialog's OK; handed on
    // to FreeHandOutline).
    bool BuildPartFromSketch() override;
    // ---- adding a part (free_hand_new_part.cpp)
    // Whether another part may be added; when the model is full, shows the limit
    // message and answers false.
    bool CanAddPart() override;
    // Every commit that creates a part ends here: refuses a part beyond the limit
    // (with the message), names it, colours it, appends it, starts its paint and
    // records the undo step. False when refused.
    bool AddNewPart(gomb::XSubToy& part) override;

    // ---- undo
    // One undo step: the view snapshot, a sketch snapshot when withSketch, and a
    // model snapshot of the given kind with the flagged parts (flags may be shorter
    // than the model: missing entries are false); then the model tree and the view.
    void RecordUndoStep(ModelRecord kind, const gomb::cvector<bool>& flags, bool withSketch);
    // Empties the document's pending undo records and puts the view's direction
    // first, as every step of this tool begins.
    void StartUndoRecords();

    // ---- shapes placed by a drag (a family of their own, FreeHandPrimitives)
    // Adds the ellipsoid spanned by the sketch's control points 0, n/4 and n/2;
    // false when nothing was added (handed on to FreeHandPrimitives).
    bool BuildEllipsoidFromSketch();
    // Whether the sketch is an untouched ellipse sketch (IsCentrallySymmetric).
    bool IsSketchCentrallySymmetric() const;
    // Records what a drag of the brush, the fill, flattening, a joint or a
    // contour guide has already changed, as its release would (nothing when
    // it changed nothing): a command, a key, an undo or a right click may end
    // the drag before the button comes up.
    void RecordUnreleasedEdit();
    // The undo step of a child part dragged over its parent (the part and the
    // parts under it), once it moved.
    void RecordChildDrag();

    // ---- sketch point drags (the move handler of sketch editing calls them)
    void DragSketchPoints() override;
    void DragSymmetricSketchPoints() override;

    // ---- strokes closed and sketches built (the outline commit, sketch
    // editing, revolves and pipes are families of their own: FreeHandOutline,
    // FreeHandSketchEdit, FreeHandSweep)
    // Both strokes end where they began.
    void CloseStroke() override;
    // The stroke of an outline commit closed; false when no part may be added,
    // the stroke is too short or it makes no valid outline (handed on to
    // FreeHandOutline).
    bool CloseOutlineStroke() override;
    // The option dialogs' OK: a part from the edited sketch. False when nothing
    // was added (the builder failed or the model is full). The extrusion, the
    // revolve and the pipe are families of their own (FreeHandExtrusion,
    // FreeHandSweep); the tool hands their OK on.
    bool ExtrudeSketch();
    bool RevolveSketch();
    bool PipeSketch();
    // Back to the first of two strokes: both strokes and the picked parts go.
    void ForgetBothStrokes() override;

    // ---- drawing parts
    void DrawSketchFeedback();
    void DrawCurvePreview();
    void DrawMeshPreview();
    void DrawCopyPreview();
    void DrawHoverCross(const gomb::Pnt3& point, int halfSize);

    // ---- strokes laid on a part (free_hand_surface_curve.cpp, over
    // SurfaceStroke). Cutting, trimming, splitting, local smoothing and
    // refinement along them, and selection, mirror and merge of whole parts,
    // are families of their own: FreeHandDivide, FreeHandSelection.
    // The stroke laid on part as curve; mode as SurfaceStroke::Mode.
    bool StrokeToSurfaceCurve(int part, gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve, int mode) override;
    bool BuildLoopThroughPart(const gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve, int part);
    bool ChooseLoopDirection(int part, const gomb::cvector<CPoint>& stroke);
    bool BuildSplitLoop(int part, gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve) override;
    // The divide dialog's OK (edit) or Cancel (handed on to FreeHandDivide).
    void FinishDivideSketch(bool edit);

    // ---- pictures over the model and dropped ones (a family of its own,
    // FreeHandPicture): the sketch dialog's OK (map) or Cancel, and a picture
    // file dropped on the view at a window point (handed on).
    void FinishPictureSketch(bool map);
    void HandleDroppedPicture(const std::string& path, int x, int y) override;

    // ---- painting (a family of its own, FreeHandPaint)
    // The sketch dialog of line and shape paint closes: OK paints, Cancel drops
    // (handed on to FreeHandPaint).
    void FinishLinePaintSketch(bool paint);

    // ---- the dispatch's state: the buttons and points of the gesture, its
    // strokes, the sub-modes, the picked parts, the sketch and its dialog, and
    // the part the deformations work on (the family handlers use these names;
    // each family's own state is its base above)
    bool m_bLButtonDown = false;
    CPoint m_ptPrev, m_ptCur;
    gomb::Pnt3 m_ptPrev3D;
    gomb::Pnt3 m_ptCur3D;
    gomb::cvector<CPoint> m_firstStroke2D;
    gomb::cvector<gomb::Pnt3> m_firstStroke3D;
    gomb::cvector<CPoint> m_stroke2D;
    gomb::cvector<gomb::Pnt3> m_stroke3D;
    CPoint m_ptDown, m_ptDrag;
    bool m_bPressed = false;
    bool m_bStroking = false;
    bool m_bStrokeClosed = false;
    // The strokes' colour: blue as a Windows colour reference.
    uint32_t m_crStroke = 0xFF0000;
    float m_fStrokeWidth = 2.0f;
    SubMode m_nSubMode = SubMode::Outline;
    SubMode m_nSketchSubMode = SubMode::Outline;
    gomb::cvector<int> m_pickedToys;
    gomb::cvector<int> m_strokeParts;
    int m_nFirstPickedToy = -1;
    gomb::C3DSpline m_surfaceCurve;
    CSketchCurve m_sketch;
    QWidget* m_pOptionDlg = nullptr;
    float m_dThickRatio = 1.0f;
    int m_nDraggedChild = -1;
    // The dragged child part moved since the press: its release records it.
    bool m_bChildDragged = false;
    DeformStep m_nDeformState = DeformStep::Idle;
    int m_nDeformToy = -1;

    // ---- deformations: contour, flattening and stretching
    // (each a family of its own: FreeHandAxisDeform, FreeHandJoint,
    // FreeHandStretch, FreeHandContour, FreeHandFlatten). What they share
    // (free_hand_deformations.cpp):
    // The main mesh of part, or null for an index outside the model.
    gomb::TMesh* DeformMesh(int part) override;
    // Forgets the deformed part and its per-vertex data (Reset calls it).
    void ResetDeformations();
    // The drags of the flattening, joint and contour deformations move
    // vertices, never faces: the pencil lines are seated on the moved surface
    // as the drag goes, not only when its release records the step.
    void SeatPencilLinesOfADeformDrag();
    // One undo step of a deformed part's mesh (none flagged for -1), or of
    // several parts' meshes.
    void RecordDeformStep(int part) override;
    void RecordDeformStep(const gomb::cvector<int>& parts) override;

    // Both views redraw: the flat view shows a new part's outline too.
    void RenderViews();

private:
    // ---- what the families of sub-modes that are classes of their own use of
    // the tool (free_hand_families.cpp)
    ToolView& View() override;
    gomb::XToyModel& Model() override;
    bool PickPartAt(gomb::cvector<int>& list, int x, int y) override;
    int PickFaceAt(gomb::TMeshBase& mesh, int x, int y) override;
    DeformStep& DeformState() override;
    gomb::cvector<CPoint>& Stroke2D() override;
    gomb::cvector<gomb::Pnt3>& Stroke3D() override;
    gomb::cvector<CPoint>& FirstStroke2D() override;
    gomb::cvector<gomb::Pnt3>& FirstStroke3D() override;
    const CSketchCurve& Sketch() override;
    float ThickRatio() override;
    float PixelLength() override;
    gomb::Pnt3 ViewDirection() override;
    bool& Pressed() override;
    const CPoint& PressPoint() override;
    CPoint& DragPoint() override;
    gomb::TMeshBase& TemplateMesh() override;
    gomb::TMeshBase& PreviewMesh() override;
    bool& MeshPreview() override;
    const gomb::cvector<gomb::Pnt3>& TemplateCurve() override;
    gomb::cvector<gomb::Pnt3>& PreviewCurve() override;
    bool& CurvePreview() override;
    int PickPointAt(gomb::TMeshBase& mesh, gomb::Pnt3& point, int x, int y) override;
    CSketchCurve& EditedSketch() override;
    void EditSketchFrom(SubMode sketchSubMode) override;
    CPoint& PressPointToSet() override;
    CPoint& PreviousPoint() override;
    SubMode SketchSubMode() override;
    gomb::Pnt3 ModelPointAt(int x, int y) override;
    void RecordSketchStep() override;
    ToolDocument* Document() override;
    gomb::cvector<gomb::TMeshBase>& CopyMeshes() override;
    bool& CopyPreview() override;
    void DropMirrorPreview() override;
    int& DeformedPart() override;
    gomb::cvector<gomb::C3DLine>& MergeLinesA() override;
    gomb::cvector<gomb::C3DLine>& MergeLinesB() override;
    void RecordGeometryStep(const gomb::cvector<bool>& flags) override;
    int PickFrontFaceAt(gomb::TMeshBase& mesh, int x, int y) override;
    gomb::Pnt3 PointOnFaceAt(gomb::TMeshBase& mesh, int face, int x, int y) override;
    void KeepSketchIn(SubMode sketchSubMode) override;
    gomb::C3DSpline& SurfaceCurve() override;
    void RecordPlacementStep(const gomb::cvector<bool>& flags) override;
    JointState& Joint() override;
    int PickPivotAt(int x, int y) override;
    int& DraggedChild() override;
    void SurfacePointAt(gomb::Pnt3& point, int face, gomb::TMeshBase& mesh, int x, int y) override;
    gomb::Pnt3 ModelPointNear(int x, int y, const gomb::Pnt3& ref) override;

    // Counts this tool among the living free-hand tools that Of answers with,
    // from its construction (alive) to its destruction.
    static void CountLiving(FFreeHandDrawToy& tool, bool alive);
    // The left-button press of a stroke: the part under the point is the one worked on.
    void PickAtPress(const CPoint& point);
    // Appends the cursor to the stroke and closes it on its first point.
    void ExtendStroke();
    // Clears every vertex mark and every mesh's marked flag.
    void ClearAllMarks();
    // The sketch path of the outline commits: the sketch of the given kind, drawn
    // in sketchSubMode (0 the inflated outline, 35 the extrusion; handed on to
    // FreeHandOutline).
    void MakeOutlineSketch(SubMode sketchSubMode, SketchKind kind) override;
    // The displacement that puts an outline drawn wholly over one part on its
    // surface (zero otherwise). The surface point under the outline's centre comes
    // from the face pick and the point on that face with facePick, else from the
    // surface-point pick.
    gomb::Pnt3 SurfaceDisplacement(const gomb::cvector<gomb::Pnt3>& outline, bool facePick) override;
    // The new part's frame: the camera node with its local matrix reset.
    void SetUpAxisNode(gomb::XSubToy& part) override;
    // After a part was added: nothing picked, the model tree rebuilt.
    void AfterPartAdded() override;
    void RefreshModelTree() override;
    void EndPressWithoutPreview();

    // ---- what the transforms, a family of their own (FreeHandTransforms), take besides
    ToolView* ViewIfAny() override;
    int& ActiveHandle() override;
    gomb::cvector<int>& PartsLinedUp() override;
    bool& Transformed() override;
    bool& TransformPressed() override;

    // ---- what the contour deformation and the flattening brush, families of
    // their own (FreeHandContour, FreeHandFlatten), take besides
    bool LeftPressHeld() override;
    ContourDeformRecord& Contour() override;
    bool& ContourPending() override;
    ContourSplineRecord* ContourTaken() override;
    std::vector<std::array<ContourSplineRecord, 2>>& ContourMoves() override;
    int PickPointInGridAt(gomb::TMeshBase& mesh, FaceWindowGrid& grid, gomb::Pnt3& point, int x, int y) override;
    bool& FlattenStarted() override;
    FaceWindowGrid& FlattenGrid() override;
    int& FlattenGridPart() override;
    gomb::editing::DabClearCheck& FlattenCheck() override;
    gomb::cvector<int>& FlattenedParts() override;

    // ---- what stretching, a family of its own (FreeHandStretch), takes besides
    gomb::cvector<int>& StrokeParts() override;
    int& StretchState() override;
    int& StretchPartId() override;
    gomb::cvector<gomb::Pnt3>& StretchData() override;

    // ---- what the pictures, a family of their own (FreeHandPicture), take besides
    bool Stroking() override;
    bool& StrokeClosed() override;
    const CPoint& CurrentPoint() override;
    const gomb::Pnt3& CurrentModelPoint() override;

    // ---- what painting, a family of its own (FreeHandPaint), takes besides
    bool RepickPartAt(gomb::cvector<int>& list, int x, int y) override;
    int PickFrontFaceInBoxAt(gomb::TMeshBase& mesh, int x, int y) override;
    gomb::Pnt3 WindowPointOf(const gomb::Pnt3& model) override;
    bool& Painted() override;
    int& BrushSizeSteps() override;
    gomb::Pnt3& PreviousModelPoint() override;
    void RecordPaintStep(const gomb::cvector<bool>& flags) override;
    void RecordPaintStepAndShow(const gomb::cvector<bool>& flags) override;
    bool& FreeLineActive() override;
    int& FreeLinePart() override;
};
