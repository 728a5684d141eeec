// The free-hand tool's shapes placed by a drag: spheres, ellipsoids, cubes,
// cylinders, cones and tori from their unit templates, and the ellipse and heart
// outlines that become a sketch, an ellipsoid or an inflated heart; the keys
// that size the torus's tube while it is dragged.
#include "app/tools/part_build/free_hand_primitives.h"

#include <algorithm>
#include <cmath>

#include "app/tools/part_build/primitive_placement.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/tools/shared/part_build_tool.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/views/tool_view.h"
#include "kernel/shape/frame_placement.h"
#include "kernel/shape/primitive_meshes.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "platform/wait_cursor.h"

using gomb::Pnt3;

namespace {

bool LeftButtonDown()
{
    return platform::keystate::IsDown(platform::keystate::kLButton);
}

} // namespace

void ShapePreviewState::MakeTemplatesFor(SubMode subMode)
{
    if (primitiveplace::BuildTemplate(subMode, m_templateMesh, m_templateCurve))
        m_nTemplateMode = subMode;
}

bool ShapePreviewState::HasTemplateFor(SubMode subMode) const
{
    if (IsPrimitiveSubMode(subMode))
        return m_nTemplateMode == subMode && m_templateMesh.GetVNum() > 0;
    if (IsOutlineTemplateSubMode(subMode) || IsShapePaintSubMode(subMode))
        return m_nTemplateMode == subMode && m_templateCurve.size() > 0;
    return true;
}

void FreeHandPrimitives::PreviewPrimitive(int x, int y)
{
    if (!LeftButtonDown() || !m_tool.Pressed())
        return;
    m_tool.DragPoint() = CPoint(x, y);
    const bool hadPreview = m_tool.MeshPreview();
    m_tool.MeshPreview() = false;
    const primitiveplace::WindowFrame frame = primitiveplace::PrimitiveFrame(m_tool.GetSubMode(), m_tool.PressPoint(), CPoint(x, y));
    if (m_tool.TemplateMesh().GetVNum() == 0 || !frame.valid) {
        // A drag shrunk below the smallest shape takes its old preview away.
        if (hadPreview)
            m_build.View().Render();
        return;
    }

    // Over a part the shape sits at the depth of the surface under its centre.
    Pnt3 ref(0, 0, 0);
    gomb::cvector<int> under;
    if (m_tool.PickPartAt(under, x, y)) {
        Pnt3 hit;
        if (m_tool.PickPointAt(m_tool.Model().subToys[under[0]].mesh3D, hit, frame.centre.x, frame.centre.y) >= 0)
            ref = hit;
    }
    Pnt3 C, Px, Py;
    {
        ModelSpaceScope scope(m_build.View());
        Cgl& gl = m_build.View().Gl();
        C = gl.Cvt2Dto3D(frame.centre.x, frame.centre.y, ref);
        Px = gl.Cvt2Dto3D(frame.first.x, frame.first.y, ref);
        Py = gl.Cvt2Dto3D(frame.second.x, frame.second.y, ref);
    }
    const primitiveplace::Axes axes = primitiveplace::PrimitiveAxes(C, Px, Py);
    m_tool.PreviewMesh() = m_tool.TemplateMesh();
    TransformMesh(m_tool.PreviewMesh(), C, axes.x, axes.y, axes.z);
    m_tool.PreviewMesh().ComputeNormals(false, true);
    m_tool.MeshPreview() = true;
    m_build.View().Render();
}

void FreeHandPrimitives::CommitPrimitive()
{
    gomb::XSubToy part;
    part.mesh3D = gomb::TMesh(m_tool.PreviewMesh());
    m_tool.MeshPreview() = false;
    m_tool.Pressed() = false;
    m_build.AddNewPart(part);
}

void FreeHandPrimitives::TorusKey(unsigned key)
{
    namespace keys = platform::keystate;
    // The tube radius of the unit torus: vertices 0 and 8 lie across the tube.
    gomb::TMeshBase& templateMesh = m_tool.TemplateMesh();
    // Without a torus's template (none, or another shape's) there is no tube to
    // read: the key starts from the command's tube.
    double ratio = 0.3;
    if (templateMesh.GetVNum() > 8)
        ratio = std::fabs(templateMesh.GetV(0).Pos().x - templateMesh.GetV(8).Pos().x) / 2;
    if (key == keys::kUp)
        ratio = std::min(ratio + 0.05, 0.85);
    else if (key == keys::kDown)
        ratio = std::max(ratio - 0.05, 0.05);
    CreateTorusMesh(1.0f, float(ratio), templateMesh);
    PreviewPrimitive(m_tool.CurrentPoint().x, m_tool.CurrentPoint().y);
}

void FreeHandPrimitives::PreviewEllipseOrHeart(int x, int y)
{
    if (!LeftButtonDown() || !m_tool.Pressed())
        return;
    m_tool.DragPoint() = CPoint(x, y);
    const bool hadPreview = m_tool.CurvePreview();
    m_tool.CurvePreview() = false;
    const primitiveplace::WindowFrame frame = primitiveplace::BoxFrame(m_tool.PressPoint(), CPoint(x, y));
    if (m_tool.TemplateCurve().size() == 0 || !frame.valid) {
        if (hadPreview)
            m_build.View().Render();
        return;
    }
    Pnt3 C, Px, Py;
    {
        ModelSpaceScope scope(m_build.View());
        Cgl& gl = m_build.View().Gl();
        const Pnt3 o(0, 0, 0);
        C = gl.Cvt2Dto3D(frame.centre.x, frame.centre.y, o);
        Px = gl.Cvt2Dto3D(frame.first.x, frame.first.y, o);
        Py = gl.Cvt2Dto3D(frame.second.x, frame.second.y, o);
    }
    m_tool.PreviewCurve() = m_tool.TemplateCurve();
    TransformCurvePts(m_tool.PreviewCurve(), C, Px - C, Py - C);
    m_tool.CurvePreview() = true;
    m_build.View().Render();
}

void FreeHandPrimitives::CommitEllipseOrHeart()
{
    gomb::CSpline spline;
    spline.ChangeMode(CSketchCurve::kClosedMode);
    const gomb::cvector<Pnt3> ctrl = primitiveplace::SketchControlPoints(m_tool.PreviewCurve());
    for (int i = 0; i < int(ctrl.size()); ++i)
        spline.AddCtrlPoint(ctrl[i]);
    m_tool.EditedSketch().Reset();
    m_tool.EditedSketch().SetSketch(spline, SketchKind::EllipseOrHeart, false);
    m_tool.EditedSketch().RebuildPolyLines();
    m_tool.EditedSketch().m_bSymmetric = m_build.View().Sketch().symmetric;
    m_tool.CurvePreview() = false;
    m_tool.Pressed() = false;

    if (m_build.View().Sketch().advanceFun) {
        m_tool.EditSketchFrom(m_tool.GetSubMode());
    } else if (m_tool.GetSubMode() == SubMode::EllipseOutline) {
        BuildEllipsoidFromSketch();
    } else {
        // A heart is inflated from its outline: an ellipsoid through three of its
        // points would lose the heart's shape.
        m_tool.BuildPartFromSketch();
    }
}

bool FreeHandPrimitives::BuildEllipsoidFromSketch()
{
    // Every path that adds a part honours the model's limit.
    if (!m_build.CanAddPart())
        return false;
    Pnt3 centre;
    primitiveplace::Axes axes;
    if (!primitiveplace::EllipsoidFrame(m_build.Sketch().m_spline.GetCtrlPointArr(), m_build.ThickRatio(), centre, axes))
        return false;
    // Axes along one line span no solid: nothing is added.
    if (axes.x.Cross(axes.y).Magnitude() == 0)
        return false;
    platform::WaitCursor wait;
    gomb::XSubToy part;
    m_build.SetUpAxisNode(part);
    gomb::cvector<Pnt3> points;
    m_build.Sketch().GetPolyLinePoints(points);
    const Pnt3 displacement = m_build.SurfaceDisplacement(points, true);

    gomb::TMeshBase mesh;
    CreateIcoSphereMesh(4, mesh);
    TransformMesh(mesh, centre + displacement, axes.x, axes.y, axes.z);
    mesh.ComputeNormals(false, true);
    part.mesh3D = gomb::TMesh(mesh);
    if (!m_build.AddNewPart(part))
        return false;
    m_build.AfterPartAdded();
    return true;
}
