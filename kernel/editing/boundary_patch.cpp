// The band between a mesh's open rim and a closed loop near it.
#include "kernel/editing/boundary_patch.h"

#include <algorithm>

#include "kernel/editing/loop_patches.h"
#include "kernel/geometry/centres_bounds.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

// Picks the rim loop whose barycentre lies nearest to that of the given loop, gives both the same
// winding and builds the band. The caller's loop may come back reversed.
bool MakeMeshPatchWithMeshBoundAndLoop(TMeshBase& mesh, cvector<Pnt3>& loop, TMeshBase& patch, double reach)
{
    // Must run before GetAverageELen is read for the limit below.
    mesh.AverageLenCalculation();
    cvector<cvector<int>> loops, edges;
    mesh.FindBLoop(loops, edges);

    const Pnt3 c = GetBarycenter(loop);
    int winner = -1;
    double best = 1000000.0;
    for (unsigned k = 0; k < loops.size(); ++k) {
        if (loops[k].empty())
            continue;
        cvector<Pnt3> pts;
        for (unsigned i = 0; i < loops[k].size(); ++i)
            pts.push_back(mesh.GetV(loops[k][i]).Pos());
        // FindBLoop does not repeat the first vertex, so the loop is closed here.
        pts.push_back(pts[0]);
        const double d = (GetBarycenter(pts) - c).Magnitude();
        if (d < best) {
            best = d;
            winner = static_cast<int>(k);
        }
    }
    // The limit is in average edge lengths: reach 3 with an average of 0.5 allows centres up to
    // 1.5 apart.
    if (winner == -1 || best > reach * mesh.GetAverageELen())
        return false;

    const cvector<int>& verts = loops[winner];
    cvector<Pnt3> rim;
    for (unsigned i = 0; i < verts.size(); ++i)
        rim.push_back(mesh.GetV(verts[i]).Pos());
    rim.push_back(rim[0]);

    // The band takes the rim against the way the mesh's face runs along it.
    if (verts.size() >= 2) {
        const int e = mesh.GetEdgeIdBy(verts[0], verts[1]);
        if (e >= 0) {
            // A rim edge has a face on one side only, and it may sit in either slot.
            int f = mesh.GetE(e).GetFIdx(0);
            if (f == -1)
                f = mesh.GetE(e).GetFIdx(1);
            if (f >= 0) {
                for (int k = 0; k < 3; ++k)
                    if (mesh.GetF(f).p(k) == verts[0] && mesh.GetF(f).p((k + 2) % 3) == verts[1]) {
                        std::reverse(rim.begin(), rim.end());
                        break;
                    }
            }
        }
    }
    // Compared only now because the rim may just have been reversed. A negative dot product means
    // opposite windings, and the loop is turned to follow the rim.
    const Pnt3 a = WindingNormal(loop), b = WindingNormal(rim);
    if (a.x * b.x + a.y * b.y + a.z * b.z < 0)
        std::reverse(loop.begin(), loop.end());
    return MakeMeshPatchWith2Loops(rim, loop, patch);
}
