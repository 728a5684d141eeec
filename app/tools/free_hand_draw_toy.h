#pragma once
// FFreeHandDrawToy: the main tool of the 3D view. One object serves sketching,
// building, editing, deforming, painting and transforming parts; its sub-mode
// chooses what each mouse and key event does. This class holds the tool's state,
// collects strokes in window and model points, dispatches the events by sub-mode,
// handles the keys, records the undo step of every commit, picks parts, faces and
// surface points, commits a closed outline into a new inflated part and draws
// its feedback over the model.
//
// The view and the document reach it three ways: as the view's FAction, through
// FreeHandToolOps (what the view reads and changes) and through DocFreeHandTool
// (what undo and redo restore).
#include <cstdint>
#include <functional>

#include "app/document/doc_tool.h"
#include "app/tools/f3d_default_action.h"
#include "app/tools/sketch_curve.h"
#include "app/tools/tool_ops.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/mesh/mesh_base.h"

class QWidget;

namespace gomb {
class XSubToy;
}

class FFreeHandDrawToy : public F3DDefaultAction, public FreeHandToolOps, public DocFreeHandTool {
public:
    // Makes the option dialog of a sketch sub-mode (null when that sub-mode has
    // none): a modeless top-level window owned by the tool from then on. The
    // dialogs' own library registers it.
    using OptionDialogFactory = std::function<QWidget*(int sketchSubMode, FFreeHandDrawToy& tool)>;
    static void SetOptionDialogFactory(OptionDialogFactory factory);

    // What the commits record in the model snapshot of their undo step.
    enum class ModelRecord {
        Placement, // placement, name or sketch changes of the flagged parts
        Geometry,  // changed or new meshes (and paint) of the flagged parts
        Paint,     // paint of the flagged parts
    };

    FFreeHandDrawToy(CToyView* view, CDrawDoc* doc);
    ~FFreeHandDrawToy() override;

    // ---- FAction
    uint32_t GetClassMagic() const override { return toolmagic::kFreeHandDrawToy; }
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
    void Draw(CBaseView* view) override;
    void SetView(CToyView* view) override;
    void Reset() override;
    FreeHandToolOps* FreeHandOps() override { return this; }
    DocTool* DocOps() override { return this; }
    FFreeHandDrawToy* AsFreeHandDrawToy() override { return this; }

    // ---- FreeHandToolOps (and DocFreeHandTool)
    int GetSubMode() const override { return m_nSubMode; }
    void SetSubMode(int mode) override { m_nSubMode = mode; }
    gomb::cvector<int>& PickedParts() override { return m_pickedToys; }
    int& CurPickedPart() override { return m_nFirstPickedToy; }
    void ClearStrokes() override;
    void ClearDeformSelection(unsigned flags, bool force) override;
    void TransformSketch(int x, int y) override;
    void AdjustMappedPicture(int x, int y) override;
    gomb::CSpline& SketchSpline() override { return m_sketch.m_spline; }
    int TransformAxis() const override { return m_nActiveHandle; }
    int BrushSize() const override { return m_nBrushSize; }
    float BrushUnitLength() const override { return m_fBrushUnit; }

    // ---- DocFreeHandTool
    void SetDrawnInSubMode(int mode) override { m_nSketchSubMode = mode; }
    void ClearPickedParts() override;
    void SetSketch(const gomb::CSpline& spline, int kind) override;
    void SetSketchShown(bool shown) override { m_sketch.m_bHasSketch = shown; }
    void SetSketchSymmetric(bool symmetric) override { m_sketch.m_bSymmetric = symmetric; }
    void RebuildSketchPolyLines() override { m_sketch.RebuildPolyLines(); }
    void HideOptionDialog() override { ShowSketchDialog(false); }
    void ShowSketchDialog() override { ShowSketchDialog(true); }

    // ---- mode predicates
    bool IsPrimitiveMode() const { return m_nSubMode >= 3 && m_nSubMode <= 8; }
    bool IsEllipseOrHeartMode() const { return m_nSubMode == 9 || m_nSubMode == 10; }
    bool IsShapePaintMode() const { return m_nSubMode == 26 || m_nSubMode == 27; }
    // The sub-modes whose moves add to the stroke.
    static bool IsStrokeSubMode(int mode);

    // Opens (placed at the view's top-right corner) or hides the option dialog of
    // the sketch sub-mode.
    void ShowSketchDialog(bool show);
    QWidget* OptionDialog() const { return m_pOptionDlg; }

    // ---- picking
    // Empties list and puts the part under the window point into it; whether one was.
    bool PickToys(gomb::cvector<int>& list, int x, int y);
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

    // ---- the outline commit
    // The button-up commit of sub-mode 0.
    void CommitOutline();
    // Builds a part from the current sketch (the sketch dialog's OK).
    bool BuildPartFromSketch();
    static bool IsOutlineValid(const gomb::cvector<CPoint>& points);
    template <class T>
    static void RemoveLastPoint(gomb::cvector<T>& points)
    {
        if (points.size() > 0)
            points.pop_back();
    }
    // Whether another part may be added; when the model is full, shows the limit
    // message and answers false.
    bool CanAddPart();
    // Every commit that creates a part ends here: refuses a part beyond the limit
    // (with the message), names it, colours it, appends it, starts its paint and
    // records the undo step. False when refused.
    bool AddNewPart(gomb::XSubToy& part);

    // ---- undo
    // One undo step: the view snapshot, a sketch snapshot when withSketch, and a
    // model snapshot of the given kind with the flagged parts (flags may be shorter
    // than the model: missing entries are false); then the model tree and the view.
    void RecordUndoStep(ModelRecord kind, const gomb::cvector<bool>& flags, bool withSketch);

    // ---- sketch point drags (the move handler of sketch editing calls them)
    void DragSketchPoints();
    void DragSymmetricSketchPoints();

    // ---- drawing parts
    void DrawSketchFeedback();
    void DrawCurvePreview();
    void DrawMeshPreview();
    void DrawCopyPreview();
    void DrawHoverCross(const gomb::Pnt3& point, int halfSize);

    // ---- painting: brush, fill, colour pick, line and shape paint, pencil lines
    // (free_hand_paint.cpp, free_hand_paint_lines.cpp)
    void BrushButtonDown(int x, int y);
    void BrushMouseMove(int x, int y);
    // Paints the brush stroke of the part being painted in the current colour.
    bool ApplyBrushStroke();
    // The brush's and the fill's button up: one paint undo step when something
    // was painted.
    void CommitPaint();
    void FillButtonDown(int x, int y);
    // Makes palette colour colourIndex the part's colour when more of its plain
    // faces show it than show the part's colour.
    bool UpdateBaseColorAfterFill(int part, int colourIndex);
    void PickColorButtonDown(int x, int y);
    void CommitLinePaint();
    void CommitShapePaint();
    // Lays the sketch on a part and paints it.
    void LinePaintFromSketch();
    // The sketch dialog of line and shape paint closes: OK paints, Cancel drops.
    void FinishLinePaintSketch(bool paint);
    // Turns a surface curve into the brush stroke of the part being painted.
    bool StrokeFromSurfaceSpline(const gomb::C3DSpline& curve);
    // Lays a window stroke on the part being painted as m_surfaceCurve.
    bool LayPaintStroke(gomb::cvector<CPoint>& stroke);
    void FreeLineButtonDown(int x, int y);
    void FreeLineMouseMove(int x, int y);
    // The pencil lines of every part's mesh.
    void DrawFreeLines();
    // The part the current pencil line belongs to (-1 none).
    int m_nFreeLinePart = -1;

    // The model's part limit.
    static constexpr int kMaxParts = 50;

    // ---- state (the family handlers use these names)
    gomb::cvector<gomb::C3DLine> m_mergeLinesA, m_mergeLinesB;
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
    uint32_t m_crStroke = 0xFF0000; // blue as a Windows colour reference
    float m_fStrokeWidth = 2.0f;
    int m_nSubMode = 0;
    int m_nSketchSubMode = 0;
    gomb::cvector<int> m_pickedToys;
    gomb::cvector<int> m_strokeParts;
    int m_nFirstPickedToy = -1;
    gomb::C3DSpline m_surfaceCurve;
    int m_nActiveHandle = -1;
    bool m_bTransformed = false;
    gomb::cvector<int> m_alignedToys;
    CSketchCurve m_sketch;
    QWidget* m_pOptionDlg = nullptr;
    float m_dThickRatio = 1.0f;
    bool m_bFreeLineActive = false;
    gomb::cvector<gomb::Pnt3> m_templateCurve, m_previewCurve;
    bool m_bCurvePreview = false;
    gomb::TMeshBase m_templateMesh, m_previewMesh;
    bool m_bMeshPreview = false;
    bool m_bCopyPreview = false;
    gomb::cvector<gomb::TMeshBase> m_copyMeshes;
    bool m_bPainted = false;
    int m_nBrushSize = 4;
    float m_fBrushUnit = -1.0f;
    int m_nDraggedChild = -1;
    int m_nDeformState = -1;
    int m_nStretchState = -1;
    gomb::cvector<gomb::Pnt3> m_stretchData;
    bool m_bFlattenStarted = false;
    int m_nDeformToy = -1;
    int m_nJointPick = -1;
    int m_nJointPick2 = -1;
    gomb::Pnt3 m_jointPoints[4];
    int m_jointFaces[2] = {-1, -1};
    gomb::Pnt3 m_jointPlanePoint, m_jointAxis;
    float m_fJointRadius = 0.0f;
    float m_fJointUnit = 0.0f;
    gomb::cvector<int> m_jointRegionA, m_jointRegionB;
    gomb::Pnt3 m_jointBandStart, m_jointBandEnd;
    bool m_bJointChanged = false;

private:
    // The left-button press of a stroke: the part under the point is the one worked on.
    void PickAtPress(const CPoint& point);
    // Appends the cursor to the stroke and closes it on its first point.
    void ExtendStroke();
    // The arrow keys of sketch editing; false when the key is refused.
    bool SketchKey(unsigned key);
    // The arrow keys of the placed picture.
    void PictureKey(unsigned key);
    // The tube ratio of the torus template (0.05 to 0.85) while it is dragged.
    void TorusKey(unsigned key);
    // The model step between the current point and the point three pixels away
    // in the arrow key's direction (at the depth of the model origin).
    gomb::Pnt3 KeyStep(unsigned key);
    // Clears every vertex mark and every mesh's marked flag.
    void ClearAllMarks();
    // The sketch path of the outline commit.
    void MakeOutlineSketch();
    // The direct path of the outline commit.
    void BuildOutlinePart();
    // The displacement that puts an outline drawn wholly over one part on its
    // surface (zero otherwise). The surface point under the outline's centre comes
    // from the face pick and the point on that face with facePick, else from the
    // surface-point pick.
    gomb::Pnt3 SurfaceDisplacement(const gomb::cvector<gomb::Pnt3>& outline, bool facePick);
    // The new part's frame: the camera node with its local matrix reset.
    void SetUpAxisNode(gomb::XSubToy& part);
    // After a part was added: nothing picked, the model tree rebuilt.
    void AfterPartAdded();
    void RefreshModelTree();
    // Both views redraw.
    void RenderViews();
    // ---- painting helpers (free_hand_paint.cpp)
    gomb::XSubToy* PaintedPart();
    void StartBrushStroke(int x, int y, int face);
    void RecordPaintStep(const gomb::cvector<bool>& flags);
};
