/*
 * Writes the faces of a ring tube purely by index arithmetic, so the caller must have added both
 * tips and all rings to the mesh first, in layout order.
 */
#include "kernel/shape/ring_tube.h"

#include "kernel/mesh/mesh_base.h"

gomb::cvector<gomb::Pnt3> WithoutRepeatedPoints(const gomb::cvector<gomb::Pnt3>& points)
{
    // The distance runs to the last point kept, not the last one read: from 0, 0.0006 and 0.0012
    // on a line, 0 and 0.0012 remain.
    gomb::cvector<gomb::Pnt3> out;
    for (unsigned i = 0; i < points.size(); ++i)
        if (out.empty() || !((points[i] - out[out.size() - 1]).Magnitude() < kRingTubeSamePoint))
            out.push_back(points[i]);
    return out;
}

void AddRingTubeFaces(gomb::TMeshBase& mesh, int ringSize, int rings)
{
    const int s = ringSize;
    if (s < 3 || rings < 1)
        return;
    auto add = [&mesh](int a, int b, int c) {
        gomb::TFace f;
        f.SetIndex(a, b, c);
        mesh.SetF(f);
    };
    // The modulo closes each ring: with s = 4, R(0, 4) is vertex 1 again.
    auto R = [s](int i, int k) { return 1 + i * s + (k % s); };
    const int endTip = s * rings + 1;
    for (int k = 0; k < s; ++k)
        add(0, R(0, k), R(0, k + 1));
    for (int i = 0; i + 1 < rings; ++i)
        for (int k = 0; k < s; ++k) {
            add(R(i, k), R(i + 1, k), R(i, k + 1));
            add(R(i, k + 1), R(i + 1, k), R(i + 1, k + 1));
        }
    for (int k = 0; k < s; ++k)
        add(R(rings - 1, k), endTip, R(rings - 1, k + 1));
    mesh.CreateMeshEdges();
    mesh.ComputeNormals(false, true);
}
