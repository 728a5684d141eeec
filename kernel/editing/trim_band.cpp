// The trim's band triangulated as a flat ring.
#include "kernel/editing/trim_band.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "foundation/triangulateio.h"
#include "kernel/editing/loop_patches.h"
#include "kernel/geometry/flat_sides.h"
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

// The rim's vertex nearest p.
int NearestOn(const TMeshBase& kept, const cvector<int>& rim, const Pnt3& p)
{
    int best = 0;
    for (unsigned i = 1; i < rim.size(); ++i)
        if ((kept.GetV(rim[i]).Pos() - p).SquareMagnitude() < (kept.GetV(rim[best]).Pos() - p).SquareMagnitude())
            best = static_cast<int>(i);
    return best;
}

// Steps from rim place a to b forward round a rim of n places, in 0 .. n-1.
int Ahead(int a, int b, int n) { return ((b - a) % n + n) % n; }

// The points seen along the unit vector n, about their centre.
std::vector<P2> Flatten(const std::vector<Pnt3>& pts, const Pnt3& n)
{
    const Pnt3 u = (std::fabs(n.x) < 0.9 ? Pnt3(1, 0, 0) : Pnt3(0, 1, 0)).Cross(n).Normalize();
    const Pnt3 w = n.Cross(u);
    Pnt3 centre;
    for (const Pnt3& p : pts)
        centre += p;
    centre = centre * (1.0 / pts.size());
    std::vector<P2> flat;
    for (const Pnt3& p : pts)
        flat.push_back({(p - centre).dotmultiple(u), (p - centre).dotmultiple(w)});
    return flat;
}

// The triangulation of the flat points with closed loops as constraints (the
// points from each end in `ends` up to the next, the first from 0), three
// corners per triangle. It fills the region the loops bound and adds no point,
// so a crossing (which it would split with a new point) or a point it had to
// merge makes it false, as does a corner outside the points.
bool Constrained(const std::vector<P2>& flat, const std::vector<int>& ends, std::vector<int>& corners)
{
    const int np = static_cast<int>(flat.size());
    triangulateio in, out;
    in.numberofpoints = np;
    in.pointlist = triangulateio::Alloc<float>(2 * size_t(np));
    in.numberofsegments = np;
    in.segmentlist = triangulateio::Alloc<int>(2 * size_t(np));
    for (int i = 0; i < np; ++i) {
        in.pointlist[2 * i] = static_cast<float>(flat[i].x);
        in.pointlist[2 * i + 1] = static_cast<float>(flat[i].y);
    }
    int from = 0;
    for (int end : ends) {
        for (int i = from; i < end; ++i) {
            in.segmentlist[2 * i] = i;
            in.segmentlist[2 * i + 1] = i + 1 < end ? i + 1 : from;
        }
        from = end;
    }
    char switches[] = "pzQYY";
    // The triangulator merges a repeated point and splits crossing sides with
    // new points, both refused below; but a repeated point among sides that
    // touch sends it through freed memory, so such input never reaches it.
    std::vector<Pnt3> read(static_cast<size_t>(np));
    std::vector<std::pair<int, int>> sides(static_cast<size_t>(np));
    for (int i = 0; i < np; ++i) {
        read[i] = Pnt3(in.pointlist[2 * i], in.pointlist[2 * i + 1], 0.0);
        sides[i] = {in.segmentlist[2 * i], in.segmentlist[2 * i + 1]};
    }
    if (!gomb::FlatSidesApart(read, sides) || !DoTriangulation(switches, &in, &out) || out.numberofpoints != np)
        return false;
    corners.assign(out.trianglelist, out.trianglelist + 3 * out.numberoftriangles);
    for (int c : corners)
        if (c < 0 || c >= np)
            return false;
    return true;
}

P2 Centroid(const std::vector<P2>& flat, const int* c)
{
    return {(flat[c[0]].x + flat[c[1]].x + flat[c[2]].x) / 3.0, (flat[c[0]].y + flat[c[1]].y + flat[c[2]].y) / 3.0};
}

// Triangles over the closed polygon `loop` (indices into pts), seen along its
// own area vector, wound the loop's way, with no new points: appended to tris
// as indices into pts. False when the polygon seen that way crosses or touches
// itself or a triangle lifted to its corners turns away from that vector.
bool FillFlat(const std::vector<Pnt3>& pts, const std::vector<int>& loop, std::vector<int>& tris)
{
    const int n = static_cast<int>(loop.size());
    cvector<Pnt3> own;
    for (int i : loop)
        own.push_back(pts[i]);
    const Pnt3 a = WindingNormal(own);
    std::vector<int> corners;
    if (n < 3 || !(a.Magnitude() > 0))
        return false;
    const std::vector<P2> flat = Flatten(std::vector<Pnt3>(own.begin(), own.end()), a);
    if (!Constrained(flat, {n}, corners))
        return false;
    std::map<std::pair<int, int>, int> sides;
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        const int* c = &corners[t];
        if (!Inside(flat, 0, n, Centroid(flat, c)))
            continue;
        if ((own[c[1]] - own[c[0]]).Cross(own[c[2]] - own[c[0]]).dotmultiple(a) <= 0)
            return false;
        for (int k = 0; k < 3; ++k) {
            ++sides[{c[k], c[(k + 1) % 3]}];
            tris.push_back(loop[c[k]]);
        }
    }
    // Each side of the polygon is the side of exactly one triangle, run its way.
    for (int i = 0; i < n; ++i)
        if (sides[{i, (i + 1) % n}] != 1 || sides[{(i + 1) % n, i}] != 0)
            return false;
    return true;
}

} // namespace

bool PieceRing(TMeshBase& kept, const cvector<Pnt3>& polyline, int pieces, TMeshBase& patch)
{
    kept.AverageLenCalculation();
    cvector<int> rim = NearestRim(kept, polyline, 2.0 * kept.GetAverageELen());
    const int nr = static_cast<int>(rim.size());
    const int nl = static_cast<int>(polyline.size()) - 1;
    if (nr < 3 || nl < 3 || pieces < 2 || 2 * pieces > std::min(nr, nl))
        return false;

    // The rim runs the polyline's way: its places nearest the polyline's points
    // go once round it forward.
    std::vector<int> near(static_cast<size_t>(nl));
    for (int i = 0; i < nl; ++i)
        near[i] = NearestOn(kept, rim, polyline[i]);
    int turn = 0;
    for (int i = 0; i < nl; ++i) {
        int step = Ahead(near[i], near[(i + 1) % nl], nr);
        turn += step > nr / 2 ? step - nr : step;
    }
    if (turn == -nr) {
        std::reverse(rim.begin(), rim.end());
        for (int& r : near)
            r = nr - 1 - r;
    } else if (turn != nr) {
        return false;
    }
    // The pieces end at every (nl / pieces)th polyline point and its rim partner;
    // the partners must follow each other round the rim.
    std::vector<int> at(static_cast<size_t>(pieces)), partner(static_cast<size_t>(pieces));
    int round = 0;
    for (int j = 0; j < pieces; ++j) {
        at[j] = j * nl / pieces;
        partner[j] = near[at[j]];
    }
    for (int j = 0; j < pieces; ++j) {
        const int step = Ahead(partner[j], partner[(j + 1) % pieces], nr);
        if (step == 0)
            return false;
        round += step;
    }
    if (round != nr)
        return false;

    // Points: the rim's, then the polyline's. The band must run along each rim
    // edge against the kept face beside it.
    std::vector<Pnt3> pts;
    for (int i = 0; i < nr; ++i)
        pts.push_back(kept.GetV(rim[i]).Pos());
    for (int i = 0; i < nl; ++i)
        pts.push_back(polyline[i]);
    const int e = kept.GetEdgeIdBy(rim[0], rim[1]);
    const int f = e >= 0 ? kept.GetE(e).GetFIdx(0) : -1;
    if (f < 0)
        return false;
    bool keptForward = false;
    for (int k = 0; k < 3; ++k)
        keptForward = keptForward || (kept.GetF(f).p(k) == rim[0] && kept.GetF(f).p((k + 1) % 3) == rim[1]);

    std::vector<int> tris;
    for (int j = 0; j < pieces; ++j) {
        std::vector<int> loop;
        const int from = partner[j], to = partner[(j + 1) % pieces];
        for (int s = 0; s <= Ahead(from, to, nr); ++s)
            loop.push_back((from + s) % nr);
        const int last = j + 1 < pieces ? at[j + 1] : nl;
        for (int i = last; i >= at[j]; --i)
            loop.push_back(nr + i % nl);
        if (keptForward)
            std::reverse(loop.begin(), loop.end());
        if (!FillFlat(pts, loop, tris))
            return false;
    }
    for (const Pnt3& p : pts)
        meshappend::AddVertex(patch, p);
    for (size_t k = 0; k + 2 < tris.size(); k += 3)
        meshappend::AddFace(patch, tris[k], tris[k + 1], tris[k + 2]);
    patch.CreateMeshEdges();
    patch.SetBoundaryFlag(0, 0, 0);
    return true;
}

bool FlatRing(TMeshBase& kept, const cvector<Pnt3>& polyline, const Pnt3& normal, TMeshBase& patch)
{
    kept.AverageLenCalculation();
    const cvector<int> rim = NearestRim(kept, polyline, 2.0 * kept.GetAverageELen());
    const int nr = static_cast<int>(rim.size());
    const int nl = static_cast<int>(polyline.size()) - 1;
    if (nr < 3 || nl < 3 || !(normal.Magnitude() > 0))
        return false;
    const Pnt3 n = normal.Normalize();
    std::vector<Pnt3> pts;
    for (int i = 0; i < nr; ++i)
        pts.push_back(kept.GetV(rim[i]).Pos());
    for (int i = 0; i < nl; ++i)
        pts.push_back(polyline[i]);
    const int np = static_cast<int>(pts.size());
    const std::vector<P2> flat = Flatten(pts, n);
    std::vector<int> corners;
    if (!Constrained(flat, {nr, np}, corners))
        return false;

    // Keep the triangles outside the polyline; each must lie inside the rim
    // and, lifted to its corners, still face along the normal.
    std::vector<std::vector<int>> ring;
    std::map<std::pair<int, int>, int> sides;
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        const int* c = &corners[t];
        const P2 mid = Centroid(flat, c);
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
