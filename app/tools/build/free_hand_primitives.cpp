// The free-hand tool's shapes placed by a drag: spheres, ellipsoids, cubes,
// cylinders, cones and tori from their unit templates, and the ellipse and heart
// outlines that become a sketch, an ellipsoid or an inflated heart.
#include "app/model/tool_document.h"
#include "app/tools/build/primitive_placement.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/sketch/sketch_symmetry.h"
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

void FFreeHandDrawToy::PreviewPrimitive(int x, int y)
{
    if (!LeftButtonDown() || !m_bPressed)
        return;
    m_ptDrag = CPoint(x, y);
    const bool hadPreview = m_bMeshPreview;
    m_bMeshPreview = false;
    const primitiveplace::WindowFrame frame = primitiveplace::PrimitiveFrame(m_nSubMode, m_ptDown, CPoint(x, y));
    if (m_templateMesh.GetVNum() == 0 || !frame.valid) {
        // A drag shrunk below the smallest shape takes its old preview away.
        if (hadPreview)
            m_pView->Render();
        return;
    }

    // Over a part the shape sits at the depth of the surface under its centre.
    Pnt3 ref(0, 0, 0);
    gomb::cvector<int> under;
    if (PickToys(under, x, y)) {
        Pnt3 hit;
        if (PickMeshPoint(m_pDoc->Model().subToys[under[0]].mesh3D, hit, frame.centre.x, frame.centre.y) >= 0)
            ref = hit;
    }
    Pnt3 C, Px, Py;
    {
        ModelSpaceScope scope(*m_pView);
        Cgl& gl = m_pView->m_gl;
        C = gl.Cvt2Dto3D(frame.centre.x, frame.centre.y, ref);
        Px = gl.Cvt2Dto3D(frame.first.x, frame.first.y, ref);
        Py = gl.Cvt2Dto3D(frame.second.x, frame.second.y, ref);
    }
    const primitiveplace::Axes axes = primitiveplace::PrimitiveAxes(C, Px, Py);
    m_previewMesh = m_templateMesh;
    TransformMesh(m_previewMesh, C, axes.x, axes.y, axes.z);
    m_previewMesh.ComputeNormals(false, true);
    m_bMeshPreview = true;
    m_pView->Render();
}

void FFreeHandDrawToy::CommitPrimitive()
{
    gomb::XSubToy part;
    part.mesh3D = gomb::TMesh(m_previewMesh);
    m_bMeshPreview = false;
    m_bPressed = false;
    AddNewPart(part);
}

void FFreeHandDrawToy::PreviewEllipseOrHeart(int x, int y)
{
    if (!LeftButtonDown() || !m_bPressed)
        return;
    m_ptDrag = CPoint(x, y);
    const bool hadPreview = m_bCurvePreview;
    m_bCurvePreview = false;
    const primitiveplace::WindowFrame frame = primitiveplace::BoxFrame(m_ptDown, CPoint(x, y));
    if (m_templateCurve.size() == 0 || !frame.valid) {
        if (hadPreview)
            m_pView->Render();
        return;
    }
    Pnt3 C, Px, Py;
    {
        ModelSpaceScope scope(*m_pView);
        Cgl& gl = m_pView->m_gl;
        const Pnt3 o(0, 0, 0);
        C = gl.Cvt2Dto3D(frame.centre.x, frame.centre.y, o);
        Px = gl.Cvt2Dto3D(frame.first.x, frame.first.y, o);
        Py = gl.Cvt2Dto3D(frame.second.x, frame.second.y, o);
    }
    m_previewCurve = m_templateCurve;
    TransformCurvePts(m_previewCurve, C, Px - C, Py - C);
    m_bCurvePreview = true;
    m_pView->Render();
}

void FFreeHandDrawToy::CommitEllipseOrHeart()
{
    gomb::CSpline spline;
    spline.ChangeMode(CSketchCurve::kClosedMode);
    const gomb::cvector<Pnt3> ctrl = primitiveplace::SketchControlPoints(m_previewCurve);
    for (int i = 0; i < int(ctrl.size()); ++i)
        spline.AddCtrlPoint(ctrl[i]);
    m_sketch.Reset();
    m_sketch.SetSketch(spline, CSketchCurve::kEllipseOrHeart, false);
    m_sketch.RebuildPolyLines();
    m_sketch.m_bSymmetric = m_pView->m_symmetricSketch;
    m_bCurvePreview = false;
    m_bPressed = false;

    if (m_pView->m_advanceFun) {
        delete m_pOptionDlg;
        m_pOptionDlg = nullptr;
        m_nSketchSubMode = m_nSubMode;
        ShowSketchDialog(true);
        m_nSubMode = 11;
        RecordUndoStep(ModelRecord::Placement, gomb::cvector<bool>(), true);
    } else if (m_nSubMode == 9) {
        BuildEllipsoidFromSketch();
    } else {
        // A heart is inflated from its outline: an ellipsoid through three of its
        // points would lose the heart's shape.
        BuildPartFromSketch();
    }
}

bool FFreeHandDrawToy::IsSketchCentrallySymmetric() const
{
    return IsCentrallySymmetric(m_sketch.m_spline);
}

bool FFreeHandDrawToy::BuildEllipsoidFromSketch()
{
    // Every path that adds a part honours the model's limit.
    if (!CanAddPart())
        return false;
    Pnt3 centre;
    primitiveplace::Axes axes;
    if (!primitiveplace::EllipsoidFrame(m_sketch.m_spline.GetCtrlPointArr(), m_dThickRatio, centre, axes))
        return false;
    // Axes along one line span no solid: nothing is added.
    if (axes.x.Cross(axes.y).Magnitude() == 0)
        return false;
    platform::WaitCursor wait;
    gomb::XSubToy part;
    SetUpAxisNode(part);
    gomb::cvector<Pnt3> points;
    m_sketch.GetPolyLinePoints(points);
    const Pnt3 displacement = SurfaceDisplacement(points, true);

    gomb::TMeshBase mesh;
    CreateIcoSphereMesh(4, mesh);
    TransformMesh(mesh, centre + displacement, axes.x, axes.y, axes.z);
    mesh.ComputeNormals(false, true);
    part.mesh3D = gomb::TMesh(mesh);
    if (!AddNewPart(part))
        return false;
    AfterPartAdded();
    return true;
}
