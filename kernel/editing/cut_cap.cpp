// The cap that seals a cut: the rim's polygon triangulated in its own plane, or
// over a disc when the rim seen along its normal folds over itself.
#include "kernel/editing/cut_cap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "foundation/triangulateio.h"
#include "kernel/geometry/flat_sides.h"
#include "kernel/mesh/mesh_base.h"

namespace cutcap {

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

struct P2 {
    double x, y;
};

// The sign of the turn a -> b -> c, 0 when it is too close to call against the
// size of the coordinates (the caller then treats the points as touching).
int Turn(const P2& a, const P2& b, const P2& c)
{
    const double l = (b.x - a.x) * (c.y - a.y), r = (b.y - a.y) * (c.x - a.x);
    const double det = l - r;
    const double bound = 1e-12 * (std::fabs(l) + std::fabs(r));
    if (det > bound)
        return 1;
    if (det < -bound)
        return -1;
    return 0;
}

// Segments a-b and c-d share a point (touching counts).
bool Meet(const P2& a, const P2& b, const P2& c, const P2& d)
{
    const int t1 = Turn(a, b, c), t2 = Turn(a, b, d), t3 = Turn(c, d, a), t4 = Turn(c, d, b);
    if (t1 == 0 && t2 == 0) {
        // Near-collinear: they meet when their boxes overlap.
        return std::min(a.x, b.x) <= std::max(c.x, d.x) && std::min(c.x, d.x) <= std::max(a.x, b.x)
               && std::min(a.y, b.y) <= std::max(c.y, d.y) && std::min(c.y, d.y) <= std::max(a.y, b.y);
    }
    // One end on the other's line (a turn too close to call) meets it only
    // when the other's ends are not both on one side: an end on the line
    // beyond the other segment is clear of it.
    if (!(t1 * t2 <= 0 && t3 * t4 <= 0))
        return false;
    if (t1 * t2 < 0 && t3 * t4 < 0)
        return true;
    // Touching through such an end, which must then lie within the other
    // segment's extent: sides of a straight run of the rim rounded a hair off
    // their line (coordinates far from the origin) each read the next but one
    // as on their line, beyond their ends.
    const auto within = [](const P2& p, const P2& q, const P2& r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    return (t1 == 0 && within(a, b, c)) || (t2 == 0 && within(a, b, d)) || (t3 == 0 && within(c, d, a)) ||
           (t4 == 0 && within(c, d, b));
}

// The polygon is simple: no two of its sides meet but neighbours at their
// shared corner, and no neighbours fold back onto each other.
bool Simple(const std::vector<P2>& p)
{
    const int n = int(p.size());
    for (int i = 0; i < n; ++i) {
        const P2 &a = p[i], &b = p[(i + 1) % n];
        if (a.x == b.x && a.y == b.y)
            return false;
        const P2& c = p[(i + 2) % n];
        if (Turn(a, b, c) == 0 && (c.x - b.x) * (a.x - b.x) + (c.y - b.y) * (a.y - b.y) > 0)
            return false;
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            if (Meet(a, b, p[j], p[(j + 1) % n]))
                return false;
        }
    }
    return true;
}

// +1 when a face runs along the rim edge a -> b, -1 when it runs b -> a, 0 when
// no single face lies along it.
int FaceAlong(const TMeshBase& m, int a, int b)
{
    const int e = m.GetEdgeIdBy(a, b);
    if (e < 0)
        return 0;
    const int f0 = m.GetE(e).GetFIdx(0), f1 = m.GetE(e).GetFIdx(1);
    if ((f0 == -1) == (f1 == -1))
        return 0;
    const int f = f0 != -1 ? f0 : f1;
    for (int k = 0; k < 3; ++k) {
        if (m.GetF(f).p(k) == a && m.GetF(f).p((k + 1) % 3) == b)
            return 1;
        if (m.GetF(f).p(k) == b && m.GetF(f).p((k + 1) % 3) == a)
            return -1;
    }
    return 0;
}

// The rim as a ring of vertex indices that runs counter-clockwise round the
// cap to come (against the faces along it); false for fewer than three rim
// vertices, no edge length, or faces along the rim that disagree in orientation.
bool CapRing(const TMeshBase& mesh, const cvector<int>& rim, double edgeLen, std::vector<int>& ring)
{
    const int n = int(rim.size());
    if (n < 3 || !(edgeLen > 0))
        return false;
    const int way = FaceAlong(mesh, rim[0], rim[1]);
    if (way == 0)
        return false;
    for (int i = 0; i < n; ++i) {
        if (FaceAlong(mesh, rim[i], rim[(i + 1) % n]) != way)
            return false;
        ring.push_back(rim[i]);
    }
    if (way > 0)
        std::reverse(ring.begin(), ring.end());
    return true;
}

// A triangulation of a counter-clockwise simple polygon whose sides are the
// ring's sides, with new points inside it about `edgeLen` apart: the polygon's
// points first, in order, then the new ones.
struct FlatCap {
    std::vector<P2> points;
    std::vector<int> triangles; // three point indices each, counter-clockwise
    std::vector<std::vector<int>> next; // the points each point shares a side with
};

bool Triangulate(const std::vector<P2>& polygon, double edgeLen, FlatCap& cap)
{
    const int n = int(polygon.size());
    triangulateio in, out;
    in.numberofpoints = n;
    in.pointlist = triangulateio::Alloc<float>(2 * size_t(n));
    in.numberofsegments = n;
    in.segmentlist = triangulateio::Alloc<int>(2 * size_t(n));
    for (int i = 0; i < n; ++i) {
        in.pointlist[2 * i] = float(polygon[i].x);
        in.pointlist[2 * i + 1] = float(polygon[i].y);
        in.segmentlist[2 * i] = i;
        in.segmentlist[2 * i + 1] = (i + 1) % n;
    }
    char switches[64];
    // New points keep off the rim ('Y'); triangles of about the mesh's own size.
    std::snprintf(switches, sizeof switches, "pq25a%.6fYz", 0.5 * edgeLen * edgeLen);
    // The triangulator reads single precision: rim points a hair apart become
    // one point there, leaving it a side of no length, and sides through a
    // repeated point or touching send it through freed memory (at worst it
    // crashes), so such a cap is refused before it is tried.
    std::vector<Pnt3> read(static_cast<size_t>(n));
    std::vector<std::pair<int, int>> sides(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        read[i] = Pnt3(in.pointlist[2 * i], in.pointlist[2 * i + 1], 0.0);
        sides[i] = {i, (i + 1) % n};
    }
    if (!gomb::FlatSidesApart(read, sides) || !DoTriangulation(switches, &in, &out) ||
        out.numberoftriangles < n - 2 || out.numberofpoints < n)
        return false;

    // Every rim side must be a side of exactly one cap triangle, running along the ring.
    std::map<std::pair<int, int>, int> used;
    for (int t = 0; t < out.numberoftriangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const int a = out.trianglelist[3 * t + k], b = out.trianglelist[3 * t + (k + 1) % 3];
            if (a < 0 || b < 0 || a >= out.numberofpoints || b >= out.numberofpoints)
                return false;
            ++used[{a, b}];
        }
    for (int i = 0; i < n; ++i)
        if (used[{i, (i + 1) % n}] != 1 || used.count({(i + 1) % n, i}) != 0)
            return false;

    const int np = out.numberofpoints;
    cap.points.assign(polygon.begin(), polygon.end());
    for (int i = n; i < np; ++i)
        cap.points.push_back({double(out.pointlist[2 * i]), double(out.pointlist[2 * i + 1])});
    cap.triangles.assign(out.trianglelist, out.trianglelist + 3 * out.numberoftriangles);
    cap.next.assign(size_t(np), std::vector<int>());
    for (const auto& s : used) {
        cap.next[s.first.first].push_back(s.first.second);
        cap.next[s.first.second].push_back(s.first.first);
    }
    return true;
}

// Appends the cap's new points (given in model space) and its triangles.
void AppendCap(TMeshBase& mesh, const std::vector<int>& ring, const FlatCap& cap, const std::vector<Pnt3>& placed)
{
    std::vector<int> vertex(ring);
    for (size_t i = ring.size(); i < cap.points.size(); ++i) {
        gomb::TVert v;
        v.Pos() = placed[i];
        vertex.push_back(mesh.GetVNum());
        mesh.SetV(v);
    }
    for (size_t t = 0; t + 2 < cap.triangles.size(); t += 3) {
        gomb::TFace f;
        f.SetIndex(vertex[cap.triangles[t]], vertex[cap.triangles[t + 1]], vertex[cap.triangles[t + 2]]);
        mesh.SetF(f);
    }
}

// The rim points the triangulator is given, and for each of them the ring
// vertices left out after it (before the next point given).
struct Thinned {
    std::vector<int> kept;               // positions in the ring
    std::vector<std::vector<int>> after; // per kept point, positions left out
};

// Leaves out each ring point within a hundred-thousandth of the polygon's size
// (some hundred steps of single precision) from the last point kept, or from
// the first point, which is always kept.
Thinned ThinForTriangulation(const std::vector<P2>& flat)
{
    double size = 0;
    for (const P2& p : flat)
        size = std::max(size, std::max(std::fabs(p.x), std::fabs(p.y)));
    const double tooClose = 1e-5 * size;
    auto near = [tooClose](const P2& a, const P2& b) { return std::hypot(a.x - b.x, a.y - b.y) < tooClose; };
    Thinned t;
    const int n = int(flat.size());
    for (int i = 0; i < n; ++i) {
        if (!t.kept.empty() && (near(flat[t.kept.back()], flat[i]) || (i > 0 && near(flat[0], flat[i])))) {
            t.after.back().push_back(i);
            continue;
        }
        t.kept.push_back(i);
        t.after.emplace_back();
    }
    return t;
}

// Splits the cap triangle along each side whose rim points were left out into
// a fan through them, so that every rim edge has its cap face.
void PutBackLeftOut(TMeshBase& mesh, int firstCapFace, const std::vector<int>& ring, const Thinned& thin)
{
    // Each kept side, as the vertices at its ends, with the vertices left out along it.
    std::map<std::pair<int, int>, std::vector<int>> between;
    const int nk = int(thin.kept.size());
    for (int k = 0; k < nk; ++k) {
        if (thin.after[k].empty())
            continue;
        std::vector<int>& inner = between[{ring[thin.kept[k]], ring[thin.kept[(k + 1) % nk]]}];
        for (int pos : thin.after[k])
            inner.push_back(ring[pos]);
    }
    if (between.empty())
        return;
    const int nf = mesh.GetFNum();
    for (int f = firstCapFace; f < nf; ++f) {
        for (int c = 0; c < 3; ++c) {
            const int a = mesh.GetF(f).p(c), b = mesh.GetF(f).p((c + 1) % 3), x = mesh.GetF(f).p((c + 2) % 3);
            const auto it = between.find({a, b});
            if (it == between.end())
                continue;
            int from = a;
            for (int v : it->second) {
                gomb::TFace piece;
                piece.SetIndex(from, v, x);
                mesh.SetF(piece);
                from = v;
            }
            mesh.GetF(f).SetIndex(from, b, x);
            break;
        }
    }
}

} // namespace

bool SealRim(TMeshBase& mesh, const cvector<int>& rim, double edgeLen)
{
    // The cap runs along each rim edge against the face beside it.
    std::vector<int> ring;
    if (!CapRing(mesh, rim, edgeLen, ring))
        return false;
    const int n = int(ring.size());

    // The ring's own normal (Newell) and mean point; seen along that normal the
    // ring runs counter-clockwise.
    Pnt3 normal, centre;
    for (int i = 0; i < n; ++i) {
        const Pnt3& a = mesh.GetV(ring[i]).Pos();
        const Pnt3& b = mesh.GetV(ring[(i + 1) % n]).Pos();
        normal += Pnt3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
        centre += a;
    }
    centre = centre * (1.0 / n);
    if (!(normal.Magnitude() > 1e-9 * edgeLen * edgeLen))
        return false;
    normal = normal.Normalize();
    const Pnt3 u = (std::fabs(normal.x) < 0.9 ? Pnt3(1, 0, 0) : Pnt3(0, 1, 0)).Cross(normal).Normalize();
    const Pnt3 w = normal.Cross(u);
    std::vector<P2> flat;
    std::vector<double> height;
    for (int i = 0; i < n; ++i) {
        const Pnt3 d = mesh.GetV(ring[i]).Pos() - centre;
        flat.push_back({d.dotmultiple(u), d.dotmultiple(w)});
        height.push_back(d.dotmultiple(normal));
    }
    if (!Simple(flat))
        return false;

    // The triangulator works in single precision: rim points closer than it
    // can tell apart (a cut crossing two edges a hair from their shared
    // corner) would become one and lose their side. They are left out of the
    // triangulation and put back into the cap triangle along their side.
    const Thinned thin = ThinForTriangulation(flat);
    std::vector<P2> keptFlat;
    std::vector<int> keptRing;
    std::vector<double> keptHeight;
    for (int k : thin.kept) {
        keptFlat.push_back(flat[k]);
        keptRing.push_back(ring[k]);
        keptHeight.push_back(height[k]);
    }
    const int kept = int(keptRing.size());
    FlatCap cap;
    if (kept < 3 || !Triangulate(keptFlat, edgeLen, cap))
        return false;

    // Heights of the new points relaxed from the rim's (all zero for a flat rim).
    const int np = int(cap.points.size());
    height = keptHeight;
    height.resize(size_t(np), 0.0);
    for (int pass = 0; pass < 100; ++pass)
        for (int i = kept; i < np; ++i) {
            if (cap.next[i].empty())
                continue;
            double sum = 0;
            for (int j : cap.next[i])
                sum += height[j];
            height[i] = sum / double(cap.next[i].size());
        }
    std::vector<Pnt3> placed(static_cast<size_t>(np));
    for (int i = kept; i < np; ++i)
        placed[i] = centre + u * cap.points[i].x + w * cap.points[i].y + normal * height[i];
    const int firstCapFace = mesh.GetFNum();
    AppendCap(mesh, keptRing, cap, placed);
    PutBackLeftOut(mesh, firstCapFace, ring, thin);
    return true;
}

bool SealRimOverDisc(TMeshBase& mesh, const cvector<int>& rim, double edgeLen)
{
    std::vector<int> ring;
    if (!CapRing(mesh, rim, edgeLen, ring))
        return false;
    const int n = int(ring.size());
    // The ring laid round a circle as long as the rim, each side keeping its
    // share of the length: a convex polygon whatever way the rim turns. A side
    // a hair long (a cut crossing two edges beside their corner) gets at least
    // a tenth of the mean side: the triangulator works in single precision,
    // and two disc points it cannot tell apart made it fail or crash.
    std::vector<double> sides(static_cast<size_t>(n));
    double total = 0;
    for (int i = 0; i < n; ++i) {
        sides[i] = (mesh.GetV(ring[(i + 1) % n]).Pos() - mesh.GetV(ring[i]).Pos()).Magnitude();
        if (!(sides[i] > 1e-9 * edgeLen))
            return false;
        total += sides[i];
    }
    std::vector<double> along(size_t(n) + 1, 0.0);
    for (int i = 0; i < n; ++i)
        along[i + 1] = along[i] + std::max(sides[i], 0.1 * total / n);
    const double length = along[n], radius = total / (2 * M_PI);
    std::vector<P2> disc;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * along[i] / length;
        disc.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    FlatCap cap;
    if (!Simple(disc) || !Triangulate(disc, edgeLen, cap))
        return false;

    // Each new point is the mean of its neighbours (a membrane stretched over
    // the rim), starting from the rim's points weighted by nearness on the disc.
    const int np = int(cap.points.size());
    std::vector<Pnt3> placed(static_cast<size_t>(np));
    for (int i = 0; i < n; ++i)
        placed[i] = mesh.GetV(ring[i]).Pos();
    for (int i = n; i < np; ++i) {
        Pnt3 sum;
        double weights = 0;
        for (int j = 0; j < n; ++j) {
            const double dx = cap.points[i].x - disc[j].x, dy = cap.points[i].y - disc[j].y;
            const double wgt = 1.0 / (dx * dx + dy * dy);
            sum += placed[j] * wgt;
            weights += wgt;
        }
        placed[i] = sum * (1.0 / weights);
    }
    for (int pass = 0; pass < 400; ++pass)
        for (int i = n; i < np; ++i) {
            if (cap.next[i].empty())
                continue;
            Pnt3 sum;
            for (int j : cap.next[i])
                sum += placed[j];
            placed[i] = sum * (1.0 / double(cap.next[i].size()));
        }
    AppendCap(mesh, ring, cap, placed);
    return true;
}

namespace {

// The faces along each open rim of a mesh, one list per rim, for a mesh whose
// faces form an oriented surface as OpenRims asks; false for any other mesh.
bool RimFaceLists(const TMeshBase& mesh, std::vector<std::vector<int>>& rims)
{
    std::map<std::pair<int, int>, int> directed;
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            const int a = mesh.GetF(f).p(k), b = mesh.GetF(f).p((k + 1) % 3);
            if (a == b || !directed.emplace(std::make_pair(a, b), f).second)
                return false;
        }
    // The rim sides run along the faces' own way round; each rim vertex starts
    // exactly one of them.
    std::map<int, std::pair<int, int>> onward; // vertex -> next vertex, face
    for (const auto& d : directed)
        if (directed.count({d.first.second, d.first.first}) == 0 &&
            !onward.emplace(d.first.first, std::make_pair(d.first.second, d.second)).second)
            return false;
    std::map<int, bool> seen;
    for (const auto& start : onward) {
        if (seen[start.first])
            continue;
        rims.emplace_back();
        for (int v = start.first; !seen[v];) {
            seen[v] = true;
            const auto it = onward.find(v);
            if (it == onward.end())
                return false;
            rims.back().push_back(it->second.second);
            v = it->second.first;
        }
    }
    return true;
}

} // namespace

int OpenRims(const TMeshBase& mesh)
{
    std::vector<std::vector<int>> rims;
    return RimFaceLists(mesh, rims) ? static_cast<int>(rims.size()) : -1;
}

int RimsKept(const TMeshBase& mesh, const cvector<int>& keep)
{
    std::vector<std::vector<int>> rims;
    if (!RimFaceLists(mesh, rims))
        return -1;
    int kept = 0;
    for (const std::vector<int>& rim : rims) {
        size_t staying = 0;
        for (int f : rim)
            if (f >= 0 && f < static_cast<int>(keep.size()) && keep[f] == 1)
                ++staying;
        if (staying == rim.size())
            ++kept;
        else if (staying != 0)
            return -1;
    }
    return kept;
}

} // namespace cutcap
