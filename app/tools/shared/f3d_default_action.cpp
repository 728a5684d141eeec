#include "app/tools/shared/f3d_default_action.h"

#include <GL/gl.h>

#include "app/tools/shared/face_hit.h"
#include "app/tools/shared/face_window_grid.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/triangle_coords.h"
#include "kernel/mesh/clip_outcodes.h"
#include "kernel/mesh/mesh_base.h"
#include "viewlib/select_send.h"

using gomb::Pnt3;

ModelSpaceScope::ModelSpaceScope(ToolView& view) : m_view(view)
{
    m_view.Gl().SceneBegin();
    m_view.SetProjection();
    m_view.SetModelView();
    m_view.RotAxis();
}

ModelSpaceScope::~ModelSpaceScope()
{
    m_view.Gl().SceneEnd();
}

Pnt3 F3DDefaultAction::ViewDir() const
{
    return m_pView->ViewVec1();
}

Pnt3 F3DDefaultAction::WindowToModel(int x, int y, const Pnt3& ref)
{
    ModelSpaceScope scope(*m_pView);
    return m_pView->Gl().Cvt2Dto3D(x, y, ref);
}

Pnt3 F3DDefaultAction::ModelToWindow(const Pnt3& p)
{
    ModelSpaceScope scope(*m_pView);
    Pnt3 out;
    m_pView->Gl().Cvt3Dto2D(&out, &p);
    return out;
}

void F3DDefaultAction::CursorRay(int x, int y, Pnt3& a, Pnt3& b)
{
    const Pnt3 ref = facehit::RayDepthReference(ViewDir());
    {
        ModelSpaceScope scope(*m_pView);
        a = m_pView->Gl().Cvt2Dto3D(x, y, Pnt3(0, 0, 0));
        b = m_pView->Gl().Cvt2Dto3D(x, y, ref);
    }
    facehit::SeparateRayPoints(a, b);
}

int F3DDefaultAction::PickMeshFace(gomb::TMeshBase& mesh, int x, int y)
{
    const Pnt3 dir = ViewDir();
    m_pView->BeginPicking(CPoint(x, y), 0.001);
    // Only faces that may reach the pick region are sent: selection mode takes
    // each named face through a software pipeline, and a drag that picks at
    // every move (flattening, surface strokes) spent most of each move there.
    double clip[16];
    gomb::CurrentClipMatrix(clip);
    const std::vector<unsigned char> outside = gomb::ClipOutcodes(mesh, clip);
    selectsend::SendNamedFaces(mesh, [&](int j) {
        return gomb::FaceMayReachClip(outside, mesh.GetF(j)) && IsSharpAngleOfTwoVert(mesh.GetF(j).Norm(), dir);
    });
    // Triangles tied at the nearest depth give the first of them, not a miss.
    const int hit = m_pView->EndPicking_Plane();
    return hit < 0 ? -1 : hit;
}

int F3DDefaultAction::PickMeshFace(gomb::TMeshBase& mesh, FaceWindowGrid& grid, int x, int y)
{
    double clip[16];
    int viewport[4] = {0, 0, 0, 0};
    {
        ModelSpaceScope scope(*m_pView);
        gomb::CurrentClipMatrix(clip);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    grid.Follow(mesh, clip, viewport);
    std::vector<int> near;
    // The pick region's centre, as the pick matrix places it.
    if (!grid.FacesNear(x, viewport[3] - y, near))
        return PickMeshFace(mesh, x, y);
    const Pnt3 dir = ViewDir();
    m_pView->BeginPicking(CPoint(x, y), 0.001);
    double pick[16];
    gomb::CurrentClipMatrix(pick);
    // The test PickMeshFace makes of every face, made of the near ones: the
    // same faces are sent, in the same order.
    std::vector<int> sent;
    // Read through a const view: the grid's stamp of the mesh stays as it is.
    const gomb::TMeshBase& faces = mesh;
    for (int f : near) {
        const gomb::TFace& face = faces.GetF(f);
        unsigned char all = 0x0F;
        for (int k = 0; k < 3; ++k) {
            const int v = face.p(k);
            all &= v >= 0 && v < faces.GetVNum() ? gomb::ClipOutcode(faces.GetV(v).Pos(), pick) : 0;
        }
        if (all == 0 && IsSharpAngleOfTwoVert(face.Norm(), dir))
            sent.push_back(f);
    }
    selectsend::SendNamedFaceList(faces, sent);
    const int hit = m_pView->EndPicking_Plane();
    return hit < 0 ? -1 : hit;
}

int F3DDefaultAction::PickMeshPoint(gomb::TMeshBase& mesh, FaceWindowGrid& grid, Pnt3& point, int x, int y)
{
    const int face = PickMeshFace(mesh, grid, x, y);
    if (face >= 0)
        point = GetPointOnFace(mesh, face, x, y);
    return face;
}

bool F3DDefaultAction::IntersectLineWithFace(int face, bool& onFace, Pnt3& point, const Pnt3& a,
    const Pnt3& b, const gomb::TMeshBase& mesh)
{
    if (face < 0 || face >= mesh.GetFNum())
        return false;
    const gomb::TFace& f = mesh.GetF(face);
    const Pnt3 corners[3] = {mesh.GetV(f.p(0)).Pos(), mesh.GetV(f.p(1)).Pos(), mesh.GetV(f.p(2)).Pos()};
    facehit::Hit hit;
    if (!facehit::IntersectLineWithTriangle(corners, f.Norm(), a, b, hit))
        return false;
    point = hit.point;
    if (hit.onFace)
        onFace = true;
    return true;
}

Pnt3 F3DDefaultAction::GetPointOnFace(gomb::TMeshBase& mesh, int face, int x, int y)
{
    Pnt3 a, b;
    CursorRay(x, y, a, b);
    Pnt3 p;
    bool onFace = false;
    // Read only: a const view leaves the mesh's stamp as it is.
    const gomb::TMeshBase& m = mesh;
    if (face < 0 || face >= m.GetFNum())
        return p;
    const gomb::TFace& f = m.GetF(face);
    const Pnt3 c0 = m.GetV(f.p(0)).Pos(), c1 = m.GetV(f.p(1)).Pos(), c2 = m.GetV(f.p(2)).Pos();
    // A line along the face has no single point on it: the face's centre stands in.
    if (!IntersectLineWithFace(face, onFace, p, a, b, mesh))
        p = (c0 + c1 + c2) * (1.0 / 3);
    MovePointToTrangle(p, c0, c1, c2);
    return p;
}

int F3DDefaultAction::PickMeshPoint(gomb::TMeshBase& mesh, Pnt3& point, int x, int y)
{
    const int face = PickMeshFace(mesh, x, y);
    if (face >= 0)
        point = GetPointOnFace(mesh, face, x, y);
    return face;
}

int F3DDefaultAction::PickMeshBox(gomb::TMeshBase& mesh, int x, int y)
{
    if (!mesh.BoxValid)
        mesh.ComputeMeshBox3D();
    const float x0 = float(mesh.MeshBox.pmin.x), y0 = float(mesh.MeshBox.pmin.y), z0 = float(mesh.MeshBox.pmin.z);
    const float x1 = float(mesh.MeshBox.pmax.x), y1 = float(mesh.MeshBox.pmax.y), z1 = float(mesh.MeshBox.pmax.z);
    m_pView->BeginPicking(CPoint(x, y), 0.001);
    glLoadName(0);
    // bottom, top, front, back, left, right
    const std::vector<float> quads = {
        x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0,
        x0, y0, z1, x0, y1, z1, x1, y1, z1, x1, y0, z1,
        x0, y0, z0, x0, y0, z1, x1, y0, z1, x1, y0, z0,
        x0, y1, z0, x1, y1, z0, x1, y1, z1, x0, y1, z1,
        x0, y0, z0, x0, y1, z0, x0, y1, z1, x0, y0, z1,
        x1, y0, z0, x1, y0, z1, x1, y1, z1, x1, y1, z0};
    selectsend::Send(GL_QUADS, quads);
    const int hit = m_pView->EndPicking_Plane();
    return hit == 0 ? 0 : -1;
}

float F3DDefaultAction::GetPixelLength()
{
    Pnt3 a, b;
    {
        ModelSpaceScope scope(*m_pView);
        a = m_pView->Gl().Cvt2Dto3D(0, 0, Pnt3(0, 0, 0));
        b = m_pView->Gl().Cvt2Dto3D(0, 1, Pnt3(0, 0, 0));
    }
    return float((b - a).Magnitude());
}
