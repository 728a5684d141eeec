/*
 * Mirrors a part in place: stored positions go through one point formula, plane normals through a
 * direction formula that ignores the origin, and the curves take the same reflection as a matrix.
 * Meshes also have their corner order reversed, and the pencil line's face coordinates on mesh3D
 * must follow that swap exactly once. The normal n has to be of unit length, as nothing here
 * normalizes it.
 */
#include "app/model/part_reflection.h"

#include <utility>

#include "foundation/matrix.h"
#include "foundation/point_ops.h"
#include "kernel/mesh/mesh_mirror.h"
#include "kernel/shape/xsubtoy.h"

using gomb::Pnt3;

namespace partreflect {

namespace {

// The reflection I - 2 n n^T as a matrix the surface curves' Rotate reads
// (symmetric, so its order does not matter).
gomb::MatX4 ReflectionMatrix(const Pnt3& n)
{
    gomb::MatX4 m;
    const double v[3] = {n.x, n.y, n.z};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[c * 4 + r] = r == c ? 1.0 : 0.0;
    // For n = (0, 0, 1) only m.m[10] changes, from 1 to -1. The fourth row and column stay those
    // of the identity.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[c * 4 + r] -= 2 * v[r] * v[c];
    return m;
}

void ReflectPoints(gomb::cvector<Pnt3>& pts, const Pnt3& origin, const Pnt3& n)
{
    for (int i = 0; i < int(pts.size()); ++i)
        pts[i] = ReflectPoint(pts[i], origin, n);
}

void ReflectSpline(gomb::CSpline& s, const Pnt3& origin, const Pnt3& n)
{
    for (int i = 0; i < s.size(); ++i)
        s.SetCtrlPoint(i, ReflectPoint(s.p(i), origin, n));
}

} // namespace

Pnt3 ReflectPoint(const Pnt3& p, const Pnt3& origin, const Pnt3& n)
{
    // With the origin at zero and n = (1, 0, 0), p = (3, 1, 0) moves by -6 along n to (-3, 1, 0).
    return p + n * (2 * Dot(origin - p, n));
}

Pnt3 ReflectDirection(const Pnt3& d, const Pnt3& n)
{
    return d - n * (2 * Dot(d, n));
}

void ReflectMesh(gomb::TMeshBase& mesh, const Pnt3& origin, const Pnt3& n)
{
    if (mesh.GetVNum() == 0)
        return;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        Pnt3& p = mesh.GetV(v).Pos();
        p = ReflectPoint(p, origin, n);
    }
    // Must follow the loop, because the rebuilt normals depend on the moved vertices.
    meshmirror::RewindMirrored(mesh);
}

void ReflectPart(gomb::XSubToy& part, const Pnt3& origin, const Pnt3& n)
{
    ReflectMesh(part.mesh3D, origin, n);
    part.mesh3D.MapPencilPoints([&](Pnt3& p) { p = ReflectPoint(p, origin, n); });
    // Each face's first and third corners changed places: so do the coordinates
    // the line's points keep in their faces.
    for (gomb::FreehandLine& line : *part.mesh3D.GetPencilLine())
        for (Pnt3& b : line.BaryCoords)
            std::swap(b.x, b.z);
    ReflectMesh(part.fineMesh2D, origin, n);
    ReflectMesh(part.coarseMesh2D, origin, n);
    for (int i = 0; i < int(part.extraMeshes.size()); ++i)
        ReflectMesh(part.extraMeshes[i], origin, n);
    ReflectPoints(part.boundCtrlPts, origin, n);
    ReflectPoints(part.oriBoundCtrlPts, origin, n);
    ReflectPoints(part.sweepPts, origin, n);
    ReflectSpline(part.outline, origin, n);
    ReflectSpline(part.oriOutline, origin, n);
    // Normals must not go through ReflectPoint: for the plane x = 5 it would add 10 to their x.
    part.planeNorm = ReflectDirection(part.planeNorm, n);
    part.oriPlaneNorm = ReflectDirection(part.oriPlaneNorm, n);
    part.center = ReflectPoint(part.center, origin, n);
    part.oriCenter = ReflectPoint(part.oriCenter, origin, n);
    part.pivot = ReflectPoint(part.pivot, origin, n);
    // The matrix holds no translation, so the plane's position reaches the curves only through the
    // origin argument.
    const gomb::MatX4 m = ReflectionMatrix(n);
    for (int i = 0; i < int(part.axisLines.size()); ++i)
        part.axisLines[i].Rotate(origin, m);
    for (int i = 0; i < int(part.surfLines.size()); ++i)
        part.surfLines[i].Rotate(origin, m);
    part.surfSpline.Rotate(origin, m);
}

} // namespace partreflect
