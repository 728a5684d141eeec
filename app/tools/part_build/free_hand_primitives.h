#pragma once
// The free-hand tool's shapes placed by a drag (sub-modes 3-10, and 26-27 for
// their preview): spheres, ellipsoids, cubes, cylinders, cones and tori from
// their unit templates, and the ellipse and heart outlines that become a
// sketch, an ellipsoid or an inflated heart. Its state between events
// (ShapePreviewState: the templates and their previews) is kept by the tool; it
// works on that and the tool's press through PrimitiveTool and adds parts
// through PartBuildTool.
#include "app/model/sub_mode.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"
#include "kernel/mesh/mesh_base.h"

class CSketchCurve;
class PartBuildTool;

namespace gomb {
class TMeshBase;
class XToyModel;
}

// The state of the shapes placed by a drag between events: the unit template
// of the sub-mode's shape (a curve for the outlines, a mesh for the solids)
// and its preview as the drag places it, with whether it shows. The painted
// ellipse and heart outlines show theirs too.
struct ShapePreviewState {
    gomb::cvector<gomb::Pnt3> m_templateCurve, m_previewCurve;
    bool m_bCurvePreview = false;
    gomb::TMeshBase m_templateMesh, m_previewMesh;
    bool m_bMeshPreview = false;
    // The sub-mode the templates were last made for (Select: none yet).
    SubMode m_nTemplateMode = SubMode::Select;

    // Makes the template of a shape sub-mode (3 to 10, 26 and 27) as its
    // command does.
    void MakeTemplatesFor(SubMode subMode);
    // Whether the sub-mode's template is the one its drag needs: a sub-mode
    // entered again by an undo or redo may find none (a right click emptied it)
    // or another shape's.
    bool HasTemplateFor(SubMode subMode) const;
};

// What the shapes placed by a drag use of the free-hand tool besides what
// every part-building family uses.
class PrimitiveTool {
public:
    virtual SubMode GetSubMode() const = 0;
    virtual void SetSubMode(SubMode mode) = 0;
    virtual gomb::XToyModel& Model() = 0;
    // Whether the left button went down over the view and is not yet up, where
    // it went down, and where the drag is now.
    virtual bool& Pressed() = 0;
    virtual const CPoint& PressPoint() = 0;
    virtual CPoint& DragPoint() = 0;
    // Where the pointer is now.
    virtual const CPoint& CurrentPoint() = 0;
    // The unit template of the sub-mode's shape (the torus's remade by its
    // keys) and its placed preview, shown while the flag is set; the same for
    // the ellipse and heart outlines.
    virtual gomb::TMeshBase& TemplateMesh() = 0;
    virtual gomb::TMeshBase& PreviewMesh() = 0;
    virtual bool& MeshPreview() = 0;
    virtual const gomb::cvector<gomb::Pnt3>& TemplateCurve() = 0;
    virtual gomb::cvector<gomb::Pnt3>& PreviewCurve() = 0;
    virtual bool& CurvePreview() = 0;
    // Empties list and puts the part under the window point into it; whether one was.
    virtual bool PickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    // The point of mesh's front face under the window point into point; the
    // face, or -1 with point untouched.
    virtual int PickPointAt(gomb::TMeshBase& mesh, gomb::Pnt3& point, int x, int y) = 0;
    // The sketch, to be replaced.
    virtual CSketchCurve& EditedSketch() = 0;
    // The placed outline is edited as a sketch of sketchSubMode: the option
    // dialog made anew and shown, sketch editing entered, one undo step.
    virtual void EditSketchFrom(SubMode sketchSubMode) = 0;
    // Builds an inflated part from the current sketch.
    virtual bool BuildPartFromSketch() = 0;

protected:
    ~PrimitiveTool() = default;
};

class FreeHandPrimitives {
public:
    FreeHandPrimitives(PrimitiveTool& tool, PartBuildTool& build) : m_tool(tool), m_build(build) {}

    // Places the template of sub-modes 3-8 in the box or circle dragged to (x, y).
    void PreviewPrimitive(int x, int y);
    // Adds the placed primitive as a new part.
    void CommitPrimitive();
    // Up and Down while a torus is dragged: its tube ratio (0.05 to 0.85).
    void TorusKey(unsigned key);
    // Places the ellipse or heart outline in the box dragged to (x, y).
    void PreviewEllipseOrHeart(int x, int y);
    // The placed outline becomes the sketch: edited with its dialog, or built at
    // once (an ellipse as an ellipsoid, a heart inflated).
    void CommitEllipseOrHeart();
    // Adds the ellipsoid spanned by the sketch's control points 0, n/4 and n/2;
    // false when nothing was added.
    bool BuildEllipsoidFromSketch();

private:
    PrimitiveTool& m_tool;
    PartBuildTool& m_build;
};
