// The trim's band triangulated as a flat ring.
#include "kernel/editing/trim_band.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "foundation/triangulateio.h"
#include "kernel/mesh/mesh_append.h"
#include "kernel/mesh/mesh_base.h"

namespace trimband {

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

struct P2 {
    double x, y;
};

// Point q lies inside the closed polygon p (crossing count; q on no side).
bool Inside(const std::vector<P2>& p, size_t from, size_t to, const P2& q)
{
    bool in = false;
    for (size_t i = from; i < to; ++i) {
        const P2& a = p[i];
        const P2& b = p[i + 1 < to ? i + 1 : from];
        if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (b.x - a.x) * (q.y - a.y) / (b.y - a.y))
            in = !in;
    }
    return in;
}

// The open rim of `kept` whose barycentre lies nearest that of the closed
// `polyline`, within `reach`; empty for none.
cvector<int> NearestRim(TMeshBase& kept, const cvector<Pnt3>& polyline, double reach)
{
    cvector<cvector<int>> loops, edges;
    kept.FindBLoop(loops, edges);
    Pnt3 c;
    for (size_t i = 0; i + 1 < polyline.size(); ++i)
        c += polyline[i];
    c = c * (1.0 / std::max<size_t>(polyline.size() - 1, 1));
    int winner = -1;
    double best = reach;
    for (unsigned k = 0; k < loops.size(); ++k) {
        if (loops[k].empty())
            continue;
        Pnt3 r;
        for (unsigned i = 0; i < loops[k].size(); ++i)
            r += kept.GetV(loops[k][i]).Pos();
        const double d = (r * (1.0 / loops[k].size()) - c).Magnitude();
        if (d <= best) {
            best = d;
            winner = static_cast<int>(k);
        }
    }
    return winner == -1 ? cvector<int>() : loops[winner];
}

} // namespace

bool FlatRing(TMeshBase& kept, const cvector<Pnt3>& polyline, const Pnt3& normal, TMeshBase& patch)
{
    kept.AverageLenCalculation();
    const cvector<int> rim = NearestRim(kept, polyline, 2.0 * kept.GetAverageELen());
    const int nr = static_cast<int>(rim.size());
    const int nl = static_cast<int>(polyline.size()) - 1;
    if (nr < 3 || nl < 3 || !(normal.Magnitude() > 0))
        return false;
    const Pnt3 n = normal.Normalize();
    const Pnt3 u = (std::fabs(n.x) < 0.9 ? Pnt3(1, 0, 0) : Pnt3(0, 1, 0)).Cross(n).Normalize();
    const Pnt3 w = n.Cross(u);

    std::vector<Pnt3> pts;
    for (int i = 0; i < nr; ++i)
        pts.push_back(kept.GetV(rim[i]).Pos());
    for (int i = 0; i < nl; ++i)
        pts.push_back(polyline[i]);
    const int np = static_cast<int>(pts.size());
    Pnt3 centre;
    for (const Pnt3& p : pts)
        centre += p;
    centre = centre * (1.0 / np);
    std::vector<P2> flat;
    for (const Pnt3& p : pts)
        flat.push_back({(p - centre).dotmultiple(u), (p - centre).dotmultiple(w)});

    // Both loops as constraints; the triangulator fills the region they bound
    // and adds no point, so a crossing (which it would split with a new point)
    // or a point it had to merge shows in its output.
    triangulateio in, out;
    in.numberofpoints = np;
    in.pointlist = triangulateio::Alloc<float>(2 * size_t(np));
    in.numberofsegments = np;
    in.segmentlist = triangulateio::Alloc<int>(2 * size_t(np));
    for (int i = 0; i < np; ++i) {
        in.pointlist[2 * i] = static_cast<float>(flat[i].x);
        in.pointlist[2 * i + 1] = static_cast<float>(flat[i].y);
    }
    for (int i = 0; i < nr; ++i) {
        in.segmentlist[2 * i] = i;
        in.segmentlist[2 * i + 1] = (i + 1) % nr;
    }
    for (int i = 0; i < nl; ++i) {
        in.segmentlist[2 * (nr + i)] = nr + i;
        in.segmentlist[2 * (nr + i) + 1] = nr + (i + 1) % nl;
    }
    char switches[] = "pzQYY";
    if (!DoTriangulation(switches, &in, &out) || out.numberofpoints != np)
        return false;

    // Keep the triangles outside the polyline; each must lie inside the rim
    // and, lifted to its corners, still face along the normal.
    std::vector<std::vector<int>> ring;
    std::map<std::pair<int, int>, int> sides;
    for (int t = 0; t < out.numberoftriangles; ++t) {
        int c[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = out.trianglelist[3 * t + k];
            if (c[k] < 0 || c[k] >= np)
                return false;
        }
        const P2 mid = {(flat[c[0]].x + flat[c[1]].x + flat[c[2]].x) / 3.0,
            (flat[c[0]].y + flat[c[1]].y + flat[c[2]].y) / 3.0};
        if (Inside(flat, nr, np, mid))
            continue;
        if (!Inside(flat, 0, nr, mid))
            return false;
        if ((pts[c[1]] - pts[c[0]]).Cross(pts[c[2]] - pts[c[0]]).dotmultiple(n) <= 0)
            return false;
        for (int k = 0; k < 3; ++k)
            ++sides[{c[k], c[(k + 1) % 3]}];
        ring.push_back({c[0], c[1], c[2]});
    }
    // Every side of both loops is the side of exactly one triangle of the ring.
    for (int i = 0; i < np; ++i) {
        const int a = i, b = i < nr ? (i + 1) % nr : nr + (i - nr + 1) % nl;
        if (sides[{a, b}] + sides[{b, a}] != 1)
            return false;
    }
    for (const Pnt3& p : pts)
        meshappend::AddVertex(patch, p);
    for (const std::vector<int>& t : ring)
        meshappend::AddFace(patch, t[0], t[1], t[2]);
    patch.CreateMeshEdges();
    patch.SetBoundaryFlag(0, 0, 0);
    return true;
}

} // namespace trimband
