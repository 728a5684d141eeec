#pragma once
// The free-hand tool's edits along a stroke laid on a part: cut (12), trim
// (13), split (19), local smoothing (14) and refinement (15), at once or
// through an editable divide sketch whose dialog runs the edit. It keeps no
// state: it works on the tool's strokes, chosen part and sketch through
// DivideTool, the little the tool lends it.
#include "app/model/sub_mode.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

class CSketchCurve;
class ToolDocument;
class ToolView;

namespace gomb {
class C3DSpline;
}

// What the edits along a stroke use of the free-hand tool.
class DivideTool {
public:
    virtual ToolView& View() = 0;
    // The document, or null when the tool has none.
    virtual ToolDocument* Document() = 0;
    virtual void SetSubMode(SubMode mode) = 0;
    // The sub-mode the sketch was drawn in.
    virtual SubMode SketchSubMode() = 0;
    // The stroke being drawn, in window and model points.
    virtual gomb::cvector<CPoint>& Stroke2D() = 0;
    virtual gomb::cvector<gomb::Pnt3>& Stroke3D() = 0;
    virtual void ClearStrokes() = 0;
    // The part the stroke is laid on (-1 none).
    virtual int& CurPickedPart() = 0;
    // Empties list and puts the part under the window point into it; whether one was.
    virtual bool PickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    // The model length of one window pixel at the depth of the model origin.
    virtual float PixelLength() = 0;
    // The stroke laid on the part, the edits run along.
    virtual gomb::C3DSpline& SurfaceCurve() = 0;
    // The stroke laid on part as curve; mode as SurfaceStroke::Mode.
    virtual bool StrokeToSurfaceCurve(int part, gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve, int mode) = 0;
    // The split's loop through part along the stroke.
    virtual bool BuildSplitLoop(int part, gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve) = 0;
    // The sketch, to be replaced.
    virtual CSketchCurve& EditedSketch() = 0;
    // Sketch editing entered with the option dialog of sketchSubMode shown
    // (a dialog made already is kept), one undo step.
    virtual void KeepSketchIn(SubMode sketchSubMode) = 0;
    // The sketch dialog's end: the sketch and strokes go, the view redraws with
    // its tips page, and the dialog hides.
    virtual void EndSketchEdit() = 0;
    // One undo step of the flagged parts: their changed meshes, or their
    // placement (a smoothing moves vertices only).
    virtual void RecordGeometryStep(const gomb::cvector<bool>& flags) = 0;
    virtual void RecordPlacementStep(const gomb::cvector<bool>& flags) = 0;

protected:
    ~DivideTool() = default;
};

class FreeHandDivide {
public:
    explicit FreeHandDivide(DivideTool& tool) : m_tool(tool) {}

    // The button-up commits of cut, trim and split: the stroke laid on the
    // chosen part, then the edit, or (with the advanced functions) the divide
    // sketch with its dialog.
    void CommitCut();
    void CommitTrim();
    void CommitSplit();
    // The button-up commits of local smoothing and refinement of the region a
    // closed stroke encloses.
    void CommitLocalSmooth();
    void CommitLocalRefine();
    // The divide dialog's OK and Cancel, as dividesketch sets them out.
    void OnOK();
    void OnCancel();

private:
    // The dialog's OK runs these on the sketch.
    void CutFromSketch();
    void TrimFromSketch();
    void SmoothFromSketch();
    void RefineFromSketch();

    DivideTool& m_tool;
};
