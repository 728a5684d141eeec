#include "app/tools/paint/face_bary.h"

#include "kernel/mesh/mesh_base.h"

namespace facebary {

using gomb::Pnt3;

Pnt3 Bary(const gomb::TMeshBase& mesh, const Pnt3& p, int face)
{
    double a = 0, b = 0, c = 0;
    mesh.GetBarycentCoorIn3D(p, face, a, b, c);
    return Pnt3(a, b, c);
}

Pnt3 ClampBary(Pnt3 b)
{
    if (b.x > 2)
        return Pnt3(1, 0, 0);
    if (b.y > 2)
        return Pnt3(0, 1, 0);
    if (b.z > 2)
        return Pnt3(0, 0, 1);
    return b;
}

} // namespace facebary
