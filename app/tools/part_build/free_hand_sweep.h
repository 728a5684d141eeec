#pragma once
// The free-hand tool's bodies of revolution (sub-mode 1) and pipes (2): a
// revolve turns the right half of a closed outline about the middle line of
// its extent, a pipe runs a tube along an open stroke. Both build at once, or
// keep the stroke as an editable sketch whose dialog builds the part. It keeps
// no state: it works on the tool's strokes and sketch through SweepTool and
// adds parts through PartBuildTool.
#include "app/model/sub_mode.h"
#include "app/tools/shared/deform_step.h"
#include "app/tools/shared/sketch_kind.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

class CSketchCurve;
class PartBuildTool;
class ToolDocument;

namespace gomb {
class CSpline;
class TMeshBase;
}

// What revolves and pipes use of the free-hand tool besides what every
// part-building family uses.
class SweepTool {
public:
    // The document, or null when the tool has none.
    virtual ToolDocument* Document() = 0;
    // The stroke being drawn and the first of two strokes, in window and model points.
    virtual gomb::cvector<CPoint>& Stroke2D() = 0;
    virtual gomb::cvector<CPoint>& FirstStroke2D() = 0;
    virtual gomb::cvector<gomb::Pnt3>& FirstStroke3D() = 0;
    // -1 idle.
    virtual DeformStep& DeformState() = 0;
    // Back to the first of two strokes: both strokes and the picked parts go.
    virtual void ForgetBothStrokes() = 0;
    // Empties list and puts the part under the window point into it; whether one was.
    virtual bool PickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    // The front-facing triangle of mesh under the window point, or -1: by the
    // view's pick, and by the face pick the paint and sketch tools share.
    virtual int PickFaceAt(gomb::TMeshBase& mesh, int x, int y) = 0;
    virtual int PickFrontFaceAt(gomb::TMeshBase& mesh, int x, int y) = 0;
    // The point of triangle face under the window point, kept inside the triangle.
    virtual gomb::Pnt3 PointOnFaceAt(gomb::TMeshBase& mesh, int face, int x, int y) = 0;
    // The model point under the window point at the depth of the model origin.
    virtual gomb::Pnt3 ModelPointAt(int x, int y) = 0;
    // The sketch, to be replaced.
    virtual CSketchCurve& EditedSketch() = 0;
    // Sketch editing entered with the option dialog of sketchSubMode shown
    // (a dialog made already is kept), one undo step.
    virtual void KeepSketchIn(SubMode sketchSubMode) = 0;

protected:
    ~SweepTool() = default;
};

class FreeHandSweep {
public:
    FreeHandSweep(SweepTool& tool, PartBuildTool& build) : m_tool(tool), m_build(build) {}

    // The button-up commits of sub-modes 1 and 2.
    void CommitRevolve();
    void CommitPipe();
    // The option dialogs' OK: a part from the edited sketch. False when nothing
    // was added (the builder failed or the model is full).
    bool RevolveSketch();
    bool PipeSketch();

private:
    // Whether the stroke just drawn is one to build from: a stroke of the
    // builders' point count is; one of fewer that is large enough for an
    // outline is filled in, in both point lists, and is too.
    bool TakeStroke();
    // A closed outline's right half revolved about its middle line, and a tube
    // along a stroke (window points), placed on the part under them when they lie
    // wholly over it. False, mesh untouched, when the kernel built nothing.
    bool BuildRevolveMesh(const gomb::cvector<CPoint>& outline, gomb::TMeshBase& mesh);
    bool BuildPipeMesh(const gomb::cvector<CPoint>& stroke, gomb::TMeshBase& mesh);
    using SweptMeshBuilder = bool (FreeHandSweep::*)(const gomb::cvector<CPoint>&, gomb::TMeshBase&);
    // The part a builder above makes of the stroke just drawn.
    void SweptPartFromStroke(SweptMeshBuilder build);
    // The part a builder above makes of the sketch as the window shows it; the
    // strokes of the two-stroke drawing are dropped whatever it adds.
    bool SweptPartFromSketch(SweptMeshBuilder build);
    // Window points lifted to the depth of the model origin, and model points
    // projected to window points (truncated).
    gomb::cvector<gomb::Pnt3> LiftToModel(const gomb::cvector<CPoint>& pts);
    gomb::cvector<CPoint> ProjectToWindow(const gomb::cvector<gomb::Pnt3>& pts);
    // The move that puts a body drawn over a part on its surface: the surface
    // point under anchor minus anchorModel, when the part under anchor has its
    // front under every point of cover; zero otherwise.
    gomb::Pnt3 PlacementOnPart(const CPoint& anchor, const gomb::Pnt3& anchorModel,
        const gomb::cvector<CPoint>& cover);
    // A built revolve or pipe mesh becomes a new part through AddNewPart.
    bool AddSweptPart(const gomb::TMeshBase& mesh);
    // Keeps spline as the sketch of a revolve or pipe commit when it is long
    // enough: opens the sub-mode's dialog, enters sketch editing, one undo step.
    void KeepSweepSketch(const gomb::CSpline& spline, SketchKind kind, bool symmetric, SubMode sketchSubMode);

    SweepTool& m_tool;
    PartBuildTool& m_build;
};
