#pragma once
// The free-hand tool's stretching: a base loop laid on a part (a closed stroke,
// sub-mode 29, or a thin loop around a line, 30), a path stroke stood up on the
// part, and the kernel's sweep that pulls the new piece out of the surface. Its
// state between events (StretchLoopState: the loop waiting for its path) is
// kept by the tool, reached through StretchTool, the little the tool lends it.
#include "app/model/sub_mode.h"
#include "app/tools/shared/deform_step.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

class ToolDocument;
class ToolView;

namespace gomb {
class C3DLine;
class C3DSpline;
class TMesh;
class TMeshBase;
}

namespace partpaint {
struct PaintBefore;
}

// Stretching's state between events.
struct StretchLoopState {
    // The part whose base loop waits for its path (-1 none), its id, and the
    // loop's data.
    int m_nStretchState = -1;
    int m_nStretchPartId = -1;
    gomb::cvector<gomb::Pnt3> m_stretchData;
};

// What stretching uses of the free-hand tool.
class StretchTool {
public:
    virtual ToolView& View() = 0;
    // The document, or null when the tool has none.
    virtual ToolDocument* Document() = 0;
    virtual SubMode GetSubMode() const = 0;
    virtual void SetSubMode(SubMode mode) = 0;
    // The parts under the stroke, the stroke in the window and the curve laid
    // on the surface.
    virtual gomb::cvector<int>& StrokeParts() = 0;
    virtual gomb::cvector<CPoint>& Stroke2D() = 0;
    virtual gomb::C3DSpline& SurfaceCurve() = 0;
    // The main mesh of part, or null for an index outside the model.
    virtual gomb::TMesh* DeformMesh(int part) = 0;
    // -1 idle, 0 a loop stretch's base loop waits for its path; the part that
    // carries it (-1 none) and its id; the path's points.
    virtual DeformStep& DeformState() = 0;
    virtual int& StretchState() = 0;
    virtual int& StretchPartId() = 0;
    virtual gomb::cvector<gomb::Pnt3>& StretchData() = 0;
    // The face of mesh under the window point (-1 none), the point on a face
    // there, and the face and point together.
    virtual int PickFaceAt(gomb::TMeshBase& mesh, int x, int y) = 0;
    virtual gomb::Pnt3 PointOnFaceAt(gomb::TMeshBase& mesh, int face, int x, int y) = 0;
    virtual int PickPointAt(gomb::TMeshBase& mesh, gomb::Pnt3& point, int x, int y) = 0;
    virtual gomb::Pnt3 ViewDirection() = 0;
    // One undo step of the changed meshes of the flagged parts.
    virtual void RecordGeometryStep(const gomb::cvector<bool>& flags) = 0;

protected:
    ~StretchTool() = default;
};

class FreeHandStretch {
public:
    explicit FreeHandStretch(StretchTool& tool) : m_tool(tool) {}

    // The button-up commits of the loop and the line stretch.
    void CommitLoopStretch(int x, int y);
    void CommitLineStretch(int x, int y);
    // Takes from its part the base loop of a loop stretch that no path used.
    void DropStretchLoop();

private:
    // The index of the part whose base loop waits for its path, -1 when none
    // (or when that part is gone).
    int WaitingPart();
    // The paint and the undo step of a stretched part, recorded under mode: the
    // faces the sweep kept show the paint (as it was before the sweep) of the
    // faces they came from.
    void AfterStretch(int part, SubMode mode, const partpaint::PaintBefore& paint);
    bool BuildStretchLoop(gomb::C3DSpline& out, gomb::cvector<CPoint>& stroke, int part);
    bool BuildLineStretchLoop(const gomb::cvector<CPoint>& stroke, int part, gomb::C3DSpline& out);
    bool BuildLoopStretchPath(const gomb::C3DSpline& base, int part, const gomb::cvector<CPoint>& stroke,
        gomb::cvector<gomb::Pnt3>& out);
    bool BuildLineStretchPath(const gomb::C3DSpline& base, int part, const gomb::cvector<CPoint>& stroke,
        gomb::cvector<gomb::Pnt3>& out);
    bool BuildStretchPath(const gomb::C3DSpline& base, int part, const gomb::cvector<CPoint>& stroke,
        gomb::cvector<gomb::Pnt3>& out, bool snapToLoop);
    bool PickFacesNearPoint(gomb::TMeshBase& mesh, gomb::cvector<int>& faces, int x, int y);
    bool SnapToSurfaceLine(gomb::TMeshBase& mesh, const gomb::cvector<int>& candidates, float pickSize,
        const gomb::C3DLine& line, gomb::Pnt3& out, int& face, int x, int y);

    StretchTool& m_tool;
};
