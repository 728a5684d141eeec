// Welding a swept part into its trimmed hole by two strip patches (see sweep_link.h).
#include "kernel/shape/sweep_link.h"

#include "kernel/editing/loop_patches.h"
#include "kernel/editing/mesh_merge.h"
#include "kernel/mesh/mesh_base.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace shape {

namespace {

// Position in pts of the point nearest p (single precision, first of equal
// distances), -1 for an empty list.
int Nearest(const cvector<Pnt3>& pts, const Pnt3& p)
{
    int best = -1;
    float dist = 1000000.0f;
    for (unsigned i = 0; i < pts.size(); ++i) {
        const float d = static_cast<float>((pts[i] - p).Magnitude());
        if (d < dist) {
            dist = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int NearestVertex(const TMeshBase& mesh, const Pnt3& p)
{
    cvector<Pnt3> pts;
    for (int v = 0; v < mesh.GetVNum(); ++v)
        pts.push_back(mesh.GetV(v).Pos());
    return Nearest(pts, p);
}

// The rim points from index `from` to `to`, both included, stepping by step
// (+1 or -1) round the loop.
cvector<Pnt3> RimPath(const cvector<Pnt3>& rim, int from, int to, int step)
{
    const int h = static_cast<int>(rim.size());
    cvector<Pnt3> path;
    for (int i = from;; i = (i + step + h) % h) {
        path.push_back(rim[i]);
        if (i == to)
            break;
    }
    return path;
}

// True when walking forward from a reaches e before b (e neither a nor b).
bool ForwardPasses(int a, int b, int e, int h)
{
    for (int i = (a + 1) % h; i != b; i = (i + 1) % h)
        if (i == e)
            return true;
    return false;
}

Pnt3 FaceNormal(const TMeshBase& mesh, int f)
{
    const Pnt3 a = mesh.GetV(mesh.GetF(f).p(0)).Pos();
    const Pnt3 b = mesh.GetV(mesh.GetF(f).p(1)).Pos();
    const Pnt3 c = mesh.GetV(mesh.GetF(f).p(2)).Pos();
    return (b - a).Cross(c - a);
}

// The first face of edge e, or its second when the first is missing.
int EdgeFace(const TMeshBase& mesh, int e)
{
    if (e < 0)
        return -1;
    const int f = mesh.GetE(e).GetFIdx(0);
    return f != -1 ? f : mesh.GetE(e).GetFIdx(1);
}

// A patch ready for welding: edges built and every vertex marked as boundary.
void Prepare(TMeshBase& patch)
{
    patch.CreateMeshEdges();
    patch.SetBoundaryFlag(0, 0, 0);
}

} // namespace

bool LinkSweptPart(TMeshBase& surface, TMeshBase& swept, TMeshBase& result, const cvector<Pnt3>& side1,
                   const cvector<Pnt3>& side2, const cvector<Pnt3>& half1, const cvector<Pnt3>& half2)
{
    if (surface.GetVNum() == 0) {
        if (swept.GetVNum() > 0)
            result = swept;
        return true;
    }
    if (swept.GetVNum() == 0) {
        result = surface;
        return true;
    }
    if (!surface.HasBoundaryFlagSet())
        surface.SetBoundaryFlag(0, 0, 0);
    if (!swept.HasBoundaryFlagSet())
        swept.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loops, loopEdges;
    surface.FindBLoop(loops, loopEdges);
    if (loops.size() < 1 || side1.empty() || side2.empty() || half1.size() < 2 || half2.size() < 2)
        return false;
    // A part with an opening elsewhere has more rims: the footprint's is the one
    // its sides lie on.
    cvector<Pnt3> sides = side1;
    for (unsigned i = 0; i < side2.size(); ++i)
        sides.push_back(side2[i]);
    const int hole = NearestRim(surface, loops, sides);
    if (hole < 0)
        return false;
    cvector<int> rimIds = loops[hole];
    if (rimIds.size() > 1 && rimIds[rimIds.size() - 1] == rimIds[0])
        rimIds.pop_back();
    const int h = static_cast<int>(rimIds.size());
    if (h < 3)
        return false;
    cvector<Pnt3> rim;
    for (int i = 0; i < h; ++i)
        rim.push_back(surface.GetV(rimIds[i]).Pos());

    const int a = Nearest(rim, side1[0]);
    const int b = Nearest(rim, side2[0]);
    const int e1 = Nearest(rim, side1[side1.size() / 2]);
    const int e2 = Nearest(rim, side2[side2.size() / 2]);
    // Tips on one rim vertex leave one side of the rim without a path.
    if (a < 0 || b < 0 || e1 < 0 || e2 < 0 || a == b)
        return false;
    const int step = ForwardPasses(a, b, e1, h) ? 1 : -1;
    const cvector<Pnt3> path1 = RimPath(rim, a, b, step);
    const cvector<Pnt3> path2 = RimPath(rim, b, a, step);

    TMeshBase p1, p2, patch;
    MakeMeshPatchWith2Lines(path1, half1, p1);
    MakeMeshPatchWith2Lines(path2, half2, p2);
    Prepare(p1);
    Prepare(p2);
    TMeshBase* pieces[2] = {&p1, &p2};
    MergeMesh(&patch, pieces, 2);
    patch.CreateMeshEdges();
    patch.ComputeNormals(true, true);
    patch.SetBoundaryFlag(0, 0, 0);

    // The patch's rim along the ring, from the ring's first two points.
    cvector<Pnt3> ring = half1;
    for (unsigned i = 1; i + 1 < half2.size(); ++i)
        ring.push_back(half2[i]);
    const int r0 = NearestVertex(patch, ring[0]);
    const int r1 = NearestVertex(patch, ring[1]);
    cvector<int> patchRim, patchRimEdges;
    cvector<Pnt3> patchRimPts;
    if (!patch.FindOneBLoop(r0, r1, patchRim, patchRimPts, patchRimEdges))
        return false;

    // Each patch face along the ring against the swept face on the same ring
    // edge: turn the whole patch when most of them point the other way.
    cvector<Pnt3> sweptPts;
    for (int v = 0; v < swept.GetVNum(); ++v)
        sweptPts.push_back(swept.GetV(v).Pos());
    int compared = 0, opposite = 0;
    for (unsigned i = 0; i + 1 < patchRim.size(); ++i) {
        const int pa = patchRim[i], pb = patchRim[i + 1];
        const int pf = EdgeFace(patch, patch.GetEdgeIdBy(pa, pb));
        const int sa = Nearest(sweptPts, patch.GetV(pa).Pos());
        const int sb = Nearest(sweptPts, patch.GetV(pb).Pos());
        const int sf = sa == sb ? -1 : EdgeFace(swept, swept.GetEdgeIdBy(sa, sb));
        ++compared;
        if (pf < 0 || sf < 0)
            continue;
        if (FaceNormal(patch, pf).dotmultiple(FaceNormal(swept, sf)) < 0)
            ++opposite;
    }
    if (opposite > compared / 2) {
        for (int f = 0; f < patch.GetFNum(); ++f) {
            gomb::TFace& face = patch.GetF(f);
            face.SetIndex(face.p(2), face.p(1), face.p(0));
        }
        patch.CreateMeshEdges();
        patch.ComputeNormals(true, true);
        patch.SetBoundaryFlag(0, 0, 0);
    }

    TMeshBase joined;
    TMeshBase* parts[3] = {&surface, &patch, &swept};
    MergeMesh(&joined, parts, 3);
    joined.CreateMeshEdges();
    joined.ComputeNormals(true, true);
    result = joined;
    return true;
}

} // namespace shape
