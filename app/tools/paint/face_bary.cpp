#include "app/tools/paint/face_bary.h"

#include "kernel/mesh/freehand_line.h"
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

bool AddPathCrossings(const gomb::TMeshBase& mesh, const gomb::FreehandLine& line, const Pnt3& p, int face,
    const AddCrossing& add)
{
    const int n = int(line.SurfacePts.size());
    const int lastFace = n > 0 && int(line.FaceIdx.size()) == n ? line.FaceIdx[n - 1] : -1;
    // A last face the mesh no longer has (its faces were remade under the
    // line) starts no path.
    if (lastFace == face || lastFace < 0 || lastFace >= mesh.GetFNum())
        return false;
    gomb::cvector<Pnt3> points;
    gomb::cvector<int> edges, faces;
    if (!mesh.InterPlaneWith2P(line.SurfacePts[n - 1], lastFace, p, face, points, edges, faces, false, Pnt3()))
        return false;
    // The path starts at the line's last point: that one is not taken twice.
    for (unsigned i = 1; i < points.size() && i < edges.size() && i < faces.size(); ++i) {
        const int f = faces[int(i)];
        if (f < 0 || f >= mesh.GetFNum())
            continue;
        add(points[int(i)], f, edges[int(i)], ClampBary(Bary(mesh, points[int(i)], f)));
    }
    return true;
}

} // namespace facebary
