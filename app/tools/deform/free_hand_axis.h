#pragma once
// The free-hand tool's axis deformation (sub-mode 28): an axis stroke across a
// part, then a target stroke for its new course; the part follows in the view
// plane. The family keeps no state of its own: it works on the tool's strokes,
// picked parts and deformation state through AxisDeformTool, the little the
// tool lends it, so this file shows all it may touch.
#include "app/tools/shared/deform_step.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

class ToolView;

namespace gomb {
class TMesh;
class TMeshBase;
class XSubToy;
class XToyModel;
}

// What the axis deformation uses of the free-hand tool.
class AxisDeformTool {
public:
    virtual ToolView& View() = 0;
    virtual gomb::XToyModel& Model() = 0;
    // Empties list and puts the part under the window point into it; whether one was.
    virtual bool PickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    // The front-facing triangle of mesh under the window point, or -1.
    virtual int PickFaceAt(gomb::TMeshBase& mesh, int x, int y) = 0;
    virtual gomb::cvector<int>& PickedParts() = 0;
    // -1 idle, 0 the axis stroke is next, 1 the target stroke is next.
    virtual DeformStep& DeformState() = 0;
    // The stroke being drawn and the first of two strokes, in window and model points.
    virtual gomb::cvector<CPoint>& Stroke2D() = 0;
    virtual gomb::cvector<gomb::Pnt3>& Stroke3D() = 0;
    virtual gomb::cvector<CPoint>& FirstStroke2D() = 0;
    virtual gomb::cvector<gomb::Pnt3>& FirstStroke3D() = 0;
    // The main mesh of part, or null for an index outside the model.
    virtual gomb::TMesh* DeformMesh(int part) = 0;
    // One undo step of a deformed part's mesh.
    virtual void RecordDeformStep(int part) = 0;
    // Back to the first of two strokes: both strokes and the picked parts go.
    virtual void ForgetBothStrokes() = 0;

protected:
    ~AxisDeformTool() = default;
};

class FreeHandAxisDeform {
public:
    explicit FreeHandAxisDeform(AxisDeformTool& tool) : m_tool(tool) {}

    // The press: the part under the point is the one deformed, when no
    // deformation is under way.
    void StartAxisDeform(int x, int y);
    // The release: the first stroke is kept as the axis when it leaves the part
    // after touching it; the second bends the part along it as one undo step.
    void CommitAxisDeform(int x, int y);

private:
    bool CheckAxisStroke(gomb::XSubToy& part, const gomb::cvector<CPoint>& stroke);
    bool DeformByAxisStrokes(gomb::XSubToy& part, const gomb::cvector<CPoint>& axis,
        const gomb::cvector<CPoint>& target);

    AxisDeformTool& m_tool;
};
