/*
 * Places points in a frame of origin and axes, with directions taken from unit vectors and lengths
 * entering once through dot products.
 */
#include "kernel/shape/frame_placement.h"

#include "kernel/mesh/mesh_base.h"

using gomb::Pnt3;

namespace {

Pnt3 Unit(const Pnt3& v)
{
    const double m = v.Magnitude();
    return m > 0.0 ? v * (1.0 / m) : Pnt3(0, 0, 0);
}

} // namespace

void TransformMesh(gomb::TMeshBase& mesh, Pnt3 T, Pnt3 A, Pnt3 B, Pnt3 C)
{
    const Pnt3 a = Unit(A), b = Unit(B), c = Unit(C);
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        Pnt3& p = mesh.GetV(v).Pos();
        const Pnt3 q = a * p.x + b * p.y + c * p.z;
        // With A = (2, 0, 0) and B, C perpendicular to it, x = 3 gives A · q = 6 along a. q is
        // complete before p, a reference into the mesh, is overwritten.
        p = T + a * A.dotmultiple(q) + b * B.dotmultiple(q) + c * C.dotmultiple(q);
    }
}

void TransformCurvePts(gomb::cvector<Pnt3>& points, Pnt3 T, Pnt3 A, Pnt3 B)
{
    const Pnt3 a = Unit(A), b = Unit(B), c = Unit(a.Cross(b));
    for (unsigned i = 0; i < points.size(); ++i) {
        const Pnt3& p = points[i];
        const Pnt3 q = a * p.x + b * p.y + c * p.z;
        points[i] = T + a * A.dotmultiple(q) + b * B.dotmultiple(q);
    }
}
