// Uniting two crossing meshes by tracing their crossing curves face pair by face
// pair from the edges that cross, splitting the crossed faces of both along them
// and keeping each mesh's part outside the other.
#include "kernel/editing/intersect_merge.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kernel/editing/crossing_split.h"
#include "kernel/editing/face_box_grid.h"
#include "kernel/editing/mesh_union.h"
#include "platform/prompter.h"

using gomb::editing::FacePair;
using gomb::editing::SplitUnion;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

Pnt3 Pos(const TMeshBase& m, int v) { return m.GetV(v).Pos(); }

double MeanEdgeLength(const TMeshBase& m)
{
    double sum = 0.0;
    for (int e = 0; e < m.GetENum(); ++e)
        sum += (Pos(m, m.GetE(e).p(1)) - Pos(m, m.GetE(e).p(0))).Magnitude();
    return m.GetENum() > 0 ? sum / m.GetENum() : 0.0;
}

bool BoxesMeet(const Pnt3& lo, const Pnt3& hi, const Pnt3& lo2, const Pnt3& hi2)
{
    for (int i = 0; i < 3; ++i)
        if (hi[i] < lo2[i] || hi2[i] < lo[i])
            return false;
    return true;
}

// Face pairs to trace the crossing curves from: each edge of m that meets the
// overlap box [lo, hi] and crosses a face of `other` gives both its faces with
// that face (m's face first when m is A). The faces are found through a grid of
// their boxes; the trace decides each pair again with exact signs.
void CrossingSeeds(const TMeshBase& m, const TMeshBase& other, const Pnt3& lo, const Pnt3& hi, bool mIsA,
    std::vector<FacePair>& seeds)
{
    std::vector<int> near;
    for (int f = 0; f < other.GetFNum(); ++f) {
        Pnt3 flo, fhi;
        gomb::editing::FaceBounds(other, f, flo, fhi);
        if (BoxesMeet(flo, fhi, lo, hi))
            near.push_back(f);
    }
    const double cell = 2.0 * MeanEdgeLength(other);
    if (near.empty() || !(cell > 0.0))
        return;
    const gomb::editing::FaceBoxGrid grid(other, near, cell);
    std::vector<int> candidates;
    for (int e = 0; e < m.GetENum(); ++e) {
        const Pnt3 p = Pos(m, m.GetE(e).p(0)), q = Pos(m, m.GetE(e).p(1));
        Pnt3 elo, ehi;
        for (int i = 0; i < 3; ++i) {
            const double margin = 1e-9 * (std::fabs(p[i]) + std::fabs(q[i]) + 1.0);
            elo[i] = std::min(p[i], q[i]) - margin;
            ehi[i] = std::max(p[i], q[i]) + margin;
        }
        if (!BoxesMeet(elo, ehi, lo, hi))
            continue;
        if (grid.usable)
            grid.Near(elo, ehi, candidates);
        else
            candidates = near;
        for (int f : candidates) {
            Pnt3 x;
            bool behind;
            if (!SideCrossesFace(other, f, p, q, x, behind))
                continue;
            for (int k = 0; k < 2; ++k) {
                const int g = m.GetE(e).GetFIdx(k);
                if (g >= 0)
                    seeds.push_back(mIsA ? FacePair{g, f} : FacePair{f, g});
            }
        }
    }
}

void Bounds(const TMeshBase& m, Pnt3& lo, Pnt3& hi)
{
    lo = hi = Pos(m, 0);
    for (int v = 1; v < m.GetVNum(); ++v)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], Pos(m, v)[i]);
            hi[i] = std::max(hi[i], Pos(m, v)[i]);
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
    // Nothing is moved: both meshes stay as they are until the union is judged.
    const TMeshBase &a = *meshA, &b = *meshB;
    Pnt3 loA, hiA, loB, hiB, lo, hi;
    Bounds(a, loA, hiA);
    Bounds(b, loB, hiB);
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::max(loA[i], loB[i]);
        hi[i] = std::min(hiA[i], hiB[i]);
        if (lo[i] > hi[i])
            return Fail();
    }

    // The crossing curves are traced from every edge of either mesh that
    // crosses the other near the overlap, so none is left uncut.
    std::vector<FacePair> seeds;
    CrossingSeeds(a, b, lo, hi, true, seeds);
    CrossingSeeds(b, a, lo, hi, false, seeds);
    if (seeds.empty())
        return Fail();

    TMeshBase result, outsideB;
    std::vector<char> seam;
    if (!SplitUnion(a, b, seeds, result, seam, &outsideB))
        return Fail();
    *meshA = std::move(result);
    *meshB = std::move(outsideB);
    return true;
}
