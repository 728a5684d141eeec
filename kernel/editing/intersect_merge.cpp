// Uniting two crossing meshes by tracing their crossing curve face pair by face
// pair from one crossing edge, splitting the crossed faces of both along it and
// keeping each mesh's part outside the other.
#include "kernel/editing/intersect_merge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/editing/crossing_split.h"
#include "kernel/editing/face_box_grid.h"
#include "kernel/editing/mesh_union.h"
#include "kernel/editing/union_soundness.h"
#include "platform/prompter.h"

using gomb::editing::EnclosedVolume;
using gomb::editing::FacePair;
using gomb::editing::IsSoundUnion;
using gomb::editing::SplitUnion;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

Pnt3 Pos(const TMeshBase& m, int v) { return m.GetV(v).Pos(); }
Pnt3 Corner(const TMeshBase& m, int f, int i) { return Pos(m, m.GetF(f).GetIndex(i)); }

// The first edge of A from index `from` with an end in the overlap box that
// crosses a face of B with a corner in it, and the first such face; the faces
// are found through a grid of their boxes (a crossing point lies in both the
// edge's box and the face's), tested in index order as a full scan would.
void FindStart(const TMeshBase& a, const TMeshBase& b, const gomb::Box& overlap, int from, int& startEdge,
    int& startFace, Pnt3& x, bool& firstBehind)
{
    std::vector<int> nearOverlap;
    for (int f = 0; f < b.GetFNum(); ++f)
        if (overlap.PtInBox(Corner(b, f, 0)) || overlap.PtInBox(Corner(b, f, 1)) || overlap.PtInBox(Corner(b, f, 2)))
            nearOverlap.push_back(f);
    const gomb::editing::FaceBoxGrid grid(b, nearOverlap, 2.0 * b.GetAverageELen());
    std::vector<int> candidates;
    for (int e = from; e < a.GetENum(); ++e) {
        const Pnt3 p = Pos(a, a.GetE(e).p(0)), q = Pos(a, a.GetE(e).p(1));
        if (!overlap.PtInBox(p) && !overlap.PtInBox(q))
            continue;
        if (grid.usable) {
            Pnt3 lo, hi;
            for (int i = 0; i < 3; ++i) {
                const double margin = 1e-9 * (std::fabs(p[i]) + std::fabs(q[i]) + 1.0);
                lo[i] = std::min(p[i], q[i]) - margin;
                hi[i] = std::max(p[i], q[i]) + margin;
            }
            grid.Near(lo, hi, candidates);
        } else {
            candidates = nearOverlap;
        }
        for (int f : candidates) {
            if (SideCrossesFace(b, f, p, q, x, firstBehind)) {
                startEdge = e;
                startFace = f;
                return;
            }
        }
    }
}

bool Fail()
{
    platform::Message(kMeshUnionFailedText);
    return false;
}

} // namespace

bool IntersectAndMergeMesh(TMeshBase* meshA, TMeshBase* meshB)
{
    if (!meshA || !meshB || meshA->GetFNum() == 0 || meshB->GetFNum() == 0 || meshA == meshB)
        return Fail();
    // All work happens on copies, so that a failure leaves both meshes as they were.
    TMeshBase a = *meshA, b = *meshB;
    a.AverageLenCalculation();
    b.AverageLenCalculation();
    a.ComputeNormals(false, true);
    b.ComputeNormals(false, true);
    a.ComputeMeshBox3D();
    b.ComputeMeshBox3D();
    Pnt3 lo, hi;
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::max(a.MeshBox.pmin[i], b.MeshBox.pmin[i]);
        hi[i] = std::min(a.MeshBox.pmax[i], b.MeshBox.pmax[i]);
        if (lo[i] > hi[i])
            return Fail();
    }

    // Start: an edge of A near the overlap that crosses a face of B near it; the
    // curve through it is followed from both faces of that edge.
    int startEdge = -1, startFace = -1;
    Pnt3 x;
    bool firstBehind = false;
    FindStart(a, b, gomb::Box(lo, hi), 0, startEdge, startFace, x, firstBehind);
    if (startEdge == -1)
        return Fail();
    std::vector<FacePair> seeds;
    for (int k = 0; k < 2; ++k)
        if (a.GetE(startEdge).GetFIdx(k) >= 0)
            seeds.push_back({a.GetE(startEdge).GetFIdx(k), startFace});

    TMeshBase result, outsideB;
    std::vector<char> seam;
    if (!SplitUnion(a, b, seeds, result, seam, &outsideB))
        return Fail();
    // Only the traced curve was split: another crossing would leave faces of one
    // mesh inside the other anywhere, so the whole result is judged.
    seam.assign(seam.size(), 1);
    if (!IsSoundUnion(result, seam, EnclosedVolume(a), EnclosedVolume(b)))
        return Fail();
    *meshA = result;
    *meshB = outsideB;
    return true;
}
