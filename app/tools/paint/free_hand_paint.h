#pragma once
// The free-hand tool's painting: the brush (sub-mode 22), the fill (24), the
// colour pick (25), a curve stroke (23) or a placed ellipse or heart outline
// (26, 27) painted as a band as wide as the brush, and the pencil lines (31).
// Its state between events (PaintingState: the brush's size, whether a stroke
// painted, the pencil line) is kept by the tool; it works on that, the tool's
// picked part, strokes and sketch through PaintTool, the little the tool lends
// it.
#include "app/model/sub_mode.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

class CSketchCurve;
class ToolDocument;
class ToolView;

namespace gomb {
class C3DSpline;
class TMeshBase;
class XSubToy;
}

// Painting's state between events.
struct PaintingState {
    // Whether the brush or the fill changed the part since the press.
    bool m_bPainted = false;
    // The brush's size in steps, and the model length of a step (-1 until the
    // first part is painted).
    int m_nBrushSize = 4;
    float m_fBrushUnit = -1.0f;
    // Whether a pencil line is being drawn, and the part it belongs to (-1 none).
    bool m_bFreeLineActive = false;
    int m_nFreeLinePart = -1;
};

// What painting uses of the free-hand tool.
class PaintTool {
public:
    virtual ToolView& View() = 0;
    // The document, or null when the tool has none.
    virtual ToolDocument* Document() = 0;
    virtual SubMode GetSubMode() const = 0;
    virtual void SetSubMode(SubMode mode) = 0;
    // The sub-mode the sketch under edit was drawn in.
    virtual SubMode SketchSubMode() = 0;
    // Empties list and puts the part under the window point into it; whether
    // one was. RepickPartAt may be used while no part's mesh changed since the
    // last pick or frame (paint moves no vertex or face).
    virtual bool PickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    virtual bool RepickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    // The front-facing face of mesh under the window point (a point off the
    // mesh's box a miss at once), or -1.
    virtual int PickFrontFaceInBoxAt(gomb::TMeshBase& mesh, int x, int y) = 0;
    // The face of mesh under the window point and the point on it, or -1.
    virtual int PickPointAt(gomb::TMeshBase& mesh, gomb::Pnt3& point, int x, int y) = 0;
    // The point of face under the window point (not moved into the triangle).
    virtual void SurfacePointAt(gomb::Pnt3& point, int face, gomb::TMeshBase& mesh, int x, int y) = 0;
    virtual gomb::Pnt3 WindowPointOf(const gomb::Pnt3& model) = 0;
    virtual float PixelLength() = 0;
    virtual gomb::cvector<int>& PickedParts() = 0;
    // The part being painted (-1 none).
    virtual int& CurPickedPart() = 0;
    // Whether the stroke or fill under way painted anything.
    virtual bool& Painted() = 0;
    // The last point the brush or a pencil line reached, in the model and in
    // the window.
    virtual gomb::Pnt3& PreviousModelPoint() = 0;
    virtual CPoint& PreviousPoint() = 0;
    virtual int BrushSize() const = 0;
    // The brush's size in steps, for its keys to change.
    virtual int& BrushSizeSteps() = 0;
    virtual float BrushUnitLength() const = 0;
    virtual gomb::cvector<CPoint>& Stroke2D() = 0;
    virtual gomb::cvector<gomb::Pnt3>& Stroke3D() = 0;
    virtual CSketchCurve& EditedSketch() = 0;
    // The placed ellipse or heart outline, whether it shows, and whether the
    // press that places it is down.
    virtual gomb::cvector<gomb::Pnt3>& PreviewCurve() = 0;
    virtual bool& CurvePreview() = 0;
    virtual bool& Pressed() = 0;
    // The stroke laid on part as curve; mode as SurfaceStroke::Mode.
    virtual bool StrokeToSurfaceCurve(int part, gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve, int mode) = 0;
    virtual gomb::C3DSpline& SurfaceCurve() = 0;
    // The sketch drawn in sketchSubMode is kept for editing: its dialog opens,
    // the tool goes to sketch editing and records the sketch as an undo step.
    virtual void KeepSketchIn(SubMode sketchSubMode) = 0;
    // A sketch dialog's OK or Cancel is done.
    virtual void EndSketchEdit() = 0;
    // Undo steps of the flagged parts: of their paint alone, left for the
    // button-up to draw (RecordPaintStep), or of their paint or their meshes
    // with the model tree and the views brought up to date.
    virtual void RecordPaintStep(const gomb::cvector<bool>& flags) = 0;
    virtual void RecordPaintStepAndShow(const gomb::cvector<bool>& flags) = 0;
    virtual void RecordGeometryStep(const gomb::cvector<bool>& flags) = 0;
    // The pencil line under way and the part it belongs to (-1 none).
    virtual bool& FreeLineActive() = 0;
    virtual int& FreeLinePart() = 0;

protected:
    ~PaintTool() = default;
};

class FreeHandPaint {
public:
    explicit FreeHandPaint(PaintTool& tool) : m_tool(tool) {}

    // ---- brush, fill and colour pick (free_hand_paint.cpp)
    void BrushButtonDown(int x, int y);
    void BrushMouseMove(int x, int y);
    // Paints the brush stroke of the part being painted in the current colour.
    bool ApplyBrushStroke();
    // The brush's and the fill's button up: one paint undo step when something
    // was painted.
    void CommitPaint();
    void FillButtonDown(int x, int y);
    void PickColorButtonDown(int x, int y);
    // Up and Down: the brush's size in steps (2 to 20), for the brush, the
    // curve stroke and the placed outlines.
    void BrushSizeKey(unsigned key);
    // The part being painted, or null.
    gomb::XSubToy* PaintedPart();

    // ---- lines on the surface and pencil lines (free_hand_paint_lines.cpp)
    void CommitLinePaint();
    void CommitShapePaint();
    // Lays the sketch on a part and paints it.
    void LinePaintFromSketch();
    // The sketch dialog of line and shape paint closes: OK paints, Cancel drops.
    void FinishLinePaintSketch(bool paint);
    // Turns a surface curve into the brush stroke of the part being painted.
    bool StrokeFromSurfaceSpline(const gomb::C3DSpline& curve);
    void FreeLineButtonDown(int x, int y);
    void FreeLineMouseMove(int x, int y);
    // Ends the line; the document keeps the part's lines for its undo.
    void FreeLineButtonUp();
    // The pencil lines of every part's mesh.
    void DrawFreeLines();

private:
    void StartBrushStroke(int x, int y, int face);
    // The face under the cursor of the first part there, which becomes the
    // painted part; -1 when Alt is down or no part's face is there.
    int PickPaintFace(int x, int y);
    // Lays a window stroke on the part being painted as the surface curve.
    bool LayPaintStroke(gomb::cvector<CPoint>& stroke);
    // Paints the surface curve on the picked part as one undo step, of its
    // mesh (asGeometry) or of its paint.
    void PaintLaidStroke(bool asGeometry);

    PaintTool& m_tool;
};
