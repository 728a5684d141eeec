#include "kernel/editing/union_soundness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/editing/face_box_grid.h"
#include "kernel/geometry/exact_orientation.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

namespace {

const Pnt3& P(const TMeshBase& m, int v) { return m.GetV(v).Pos(); }

bool Mixed(int a, int b, int c) { return (a > 0 || b > 0 || c > 0) && (a < 0 || b < 0 || c < 0); }

// Segments p q and u w lying on one line share a point: compared along an axis
// the line is not constant on, where the comparisons are exact.
bool CollinearOverlap(const Pnt3& p, const Pnt3& q, const Pnt3& u, const Pnt3& w)
{
    const Pnt3 d = q - p, e = w - u;
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::max(std::fabs(d[i]), std::fabs(e[i])) > std::max(std::fabs(d[axis]), std::fabs(e[axis])))
            axis = i;
    const double lo1 = std::min(p[axis], q[axis]), hi1 = std::max(p[axis], q[axis]);
    const double lo2 = std::min(u[axis], w[axis]), hi2 = std::max(u[axis], w[axis]);
    return lo1 <= hi2 && lo2 <= hi1;
}

// Segment p q meets triangle a b c lying in the same plane (seen along `drop`).
bool MeetsFlat(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c, int drop)
{
    // An end inside (or on) the triangle.
    for (const Pnt3* x : {&p, &q})
        if (!Mixed(ExactOrient2d(a, b, *x, drop), ExactOrient2d(b, c, *x, drop), ExactOrient2d(c, a, *x, drop)))
            return true;
    // Or the segment crosses a side.
    const Pnt3* t[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const Pnt3 &u = *t[k], &w = *t[(k + 1) % 3];
        const int s1 = ExactOrient2d(p, q, u, drop), s2 = ExactOrient2d(p, q, w, drop);
        const int s3 = ExactOrient2d(u, w, p, drop), s4 = ExactOrient2d(u, w, q, drop);
        if (s1 == 0 && s2 == 0) {
            // On one line (a flat side split along a straight crossing leaves
            // many such sides): they meet only where their stretches overlap.
            if (CollinearOverlap(p, q, u, w))
                return true;
            continue;
        }
        if (s1 * s2 <= 0 && s3 * s4 <= 0)
            return true;
    }
    return false;
}

int DominantAxis(const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const Pnt3 n = (b - a).Cross(c - a);
    const double x = std::fabs(n.x), y = std::fabs(n.y), z = std::fabs(n.z);
    return x >= y && x >= z ? 0 : (y >= z ? 1 : 2);
}

// A point both share lies in both boxes: boxes apart decide it exactly, at a
// fraction of the orientations' cost. Most pairs of faces round a shared
// corner, or near each other on a smooth surface, are decided so.
bool BoxesApart(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    for (int i = 0; i < 3; ++i)
        if (std::max(p[i], q[i]) < std::min({a[i], b[i], c[i]}) || std::min(p[i], q[i]) > std::max({a[i], b[i], c[i]}))
            return true;
    return false;
}

// Segment p q lies strictly beyond one side of triangle a b c, seen along
// the triangle's normal, by more than the projections' rounding: decided in
// double precision where it is certain. Any axis parts the two as well as
// an exact one, so only the projections' rounding counts (a few units in the
// last place of each difference times the axis). Faces side by side in one
// plane, which the orientations can only tell apart in exact arithmetic,
// are parted so.
bool BeyondASide(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const Pnt3 n = (b - a).Cross(c - a);
    const Pnt3* t[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const Pnt3& from = *t[k];
        const Pnt3 m = n.Cross(*t[(k + 1) % 3] - from);
        // The triangle's far corner lies on the one side, the segment must
        // lie wholly on the other.
        const Pnt3 corner = *t[(k + 2) % 3] - from, dp = p - from, dq = q - from;
        const double hc = corner.dotmultiple(m), hp = dp.dotmultiple(m), hq = dq.dotmultiple(m);
        const auto size = [&m](const Pnt3& d) {
            return std::fabs(d.x * m.x) + std::fabs(d.y * m.y) + std::fabs(d.z * m.z);
        };
        const double err = 1e-14 * std::max({size(corner), size(dp), size(dq)});
        if (!std::isfinite(err))
            return false;
        if ((hc > err && hp < -err && hq < -err) || (hc < -err && hp > err && hq > err))
            return true;
    }
    return false;
}

// Segment p q touches or crosses the closed triangle a b c.
bool SegmentMeetsTriangle(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    if (BoxesApart(p, q, a, b, c) || BeyondASide(p, q, a, b, c))
        return false;
    const int sp = ExactOrient3d(a, b, c, p), sq = ExactOrient3d(a, b, c, q);
    if (sp == sq && sp != 0)
        return false;
    if (sp == 0 && sq == 0)
        return MeetsFlat(p, q, a, b, c, DominantAxis(a, b, c));
    return !Mixed(ExactOrient3d(p, q, a, b), ExactOrient3d(p, q, b, c), ExactOrient3d(p, q, c, a));
}

bool TrianglesMeet(const Pnt3* s, const Pnt3* t)
{
    for (int k = 0; k < 3; ++k) {
        if (SegmentMeetsTriangle(s[k], s[(k + 1) % 3], t[0], t[1], t[2]) ||
            SegmentMeetsTriangle(t[k], t[(k + 1) % 3], s[0], s[1], s[2]))
            return true;
    }
    return false;
}


} // namespace

bool FacesClash(const TMeshBase& m, int f, int g)
{
    int a[3], b[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = m.GetF(f).GetIndex(k);
        b[k] = m.GetF(g).GetIndex(k);
    }
    int shared = 0, ia = -1, ib = -1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a[i] == b[j]) {
                ++shared;
                ia = i;
                ib = j;
            }
    if (shared == 0) {
        const Pnt3 s[3] = {P(m, a[0]), P(m, a[1]), P(m, a[2])};
        const Pnt3 t[3] = {P(m, b[0]), P(m, b[1]), P(m, b[2])};
        return TrianglesMeet(s, t);
    }
    if (shared == 1) {
        // The side opposite the shared corner of each against the other face.
        const Pnt3 &u = P(m, a[(ia + 1) % 3]), &w = P(m, a[(ia + 2) % 3]);
        const Pnt3 &x = P(m, b[(ib + 1) % 3]), &y = P(m, b[(ib + 2) % 3]);
        return SegmentMeetsTriangle(u, w, P(m, b[0]), P(m, b[1]), P(m, b[2])) ||
            SegmentMeetsTriangle(x, y, P(m, a[0]), P(m, a[1]), P(m, a[2]));
    }
    if (shared == 2) {
        // Neighbours across an edge: folded flat onto each other.
        int oa = -1, ob = -1;
        for (int i = 0; i < 3; ++i) {
            if (a[i] != b[0] && a[i] != b[1] && a[i] != b[2])
                oa = a[i];
            if (b[i] != a[0] && b[i] != a[1] && b[i] != a[2])
                ob = b[i];
        }
        const Pnt3 na = (P(m, a[1]) - P(m, a[0])).Cross(P(m, a[2]) - P(m, a[0]));
        const Pnt3 nb = (P(m, b[1]) - P(m, b[0])).Cross(P(m, b[2]) - P(m, b[0]));
        // Facing apart first: neighbours on a smooth surface never do, and
        // the exact orientation is the dearer test.
        return na.dotmultiple(nb) < 0 && oa != ob && ExactOrient3d(P(m, a[0]), P(m, a[1]), P(m, a[2]), P(m, ob)) == 0;
    }
    return true; // the same three corners twice
}

namespace {

// The check of IsClosedOrientedSurface; faces of zero area pass when
// `flatFacesPass`.
bool ClosedOriented(const TMeshBase& m, bool flatFacesPass)
{
    const int nf = m.GetFNum(), nv = m.GetVNum();
    if (nf == 0)
        return false;
    // Each vertex's corners: the face and the corners after and before it.
    struct Corner {
        int next, prev;
    };
    std::vector<int> first(static_cast<size_t>(nv) + 1, 0);
    for (int f = 0; f < nf; ++f) {
        int c[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = m.GetF(f).GetIndex(k);
            if (c[k] < 0 || c[k] >= nv)
                return false;
        }
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2])
            return false;
        const Pnt3 e1 = P(m, c[1]) - P(m, c[0]), e2 = P(m, c[2]) - P(m, c[0]);
        const double area2 = e1.Cross(e2).SquareMagnitude();
        const double scale = std::max(e1.SquareMagnitude(), e2.SquareMagnitude());
        if (!flatFacesPass && !(area2 > 1e-24 * scale * scale))
            return false;
        for (int k = 0; k < 3; ++k)
            ++first[c[k] + 1];
    }
    for (int v = 0; v < nv; ++v)
        first[v + 1] += first[v];
    std::vector<Corner> corners(static_cast<size_t>(3 * nf));
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (int f = 0; f < nf; ++f)
        for (int k = 0; k < 3; ++k)
            corners[fill[m.GetF(f).GetIndex(k)]++] = {m.GetF(f).GetIndex((k + 1) % 3), m.GetF(f).GetIndex((k + 2) % 3)};

    for (int v = 0; v < nv; ++v) {
        const int b = first[v], e = first[v + 1];
        for (int i = b; i < e; ++i) {
            // Edge v -> next runs once this way, and once back in next's corners.
            for (int j = i + 1; j < e; ++j)
                if (corners[j].next == corners[i].next)
                    return false;
            const int w = corners[i].next;
            int back = 0;
            for (int j = first[w]; j < first[w + 1]; ++j)
                back += corners[j].next == v;
            if (back != 1)
                return false;
        }
        // One fan: turning from face to face around v (from v -> next to the
        // face whose corner before v is that next) visits all of v's faces.
        if (b == e)
            continue;
        int at = b, steps = 0;
        do {
            const int next = corners[at].next;
            int found = -1;
            for (int j = b; j < e && found == -1; ++j)
                if (corners[j].prev == next)
                    found = j;
            if (found == -1)
                return false;
            at = found;
            ++steps;
        } while (at != b && steps <= e - b);
        if (steps != e - b)
            return false;
    }
    return true;
}

} // namespace

bool IsClosedOrientedSurface(const TMeshBase& m) { return ClosedOriented(m, false); }

bool IsClosedOrientedTopology(const TMeshBase& m) { return ClosedOriented(m, true); }

bool SeamCrossesNothing(const TMeshBase& m, const std::vector<char>& nearSeam)
{
    const int nf = m.GetFNum();
    std::vector<int> seam;
    std::vector<char> isSeam(static_cast<size_t>(nf), 0);
    double cell = 0.0;
    Pnt3 seamLo, seamHi; // the box of all seam faces
    for (int f = 0; f < nf; ++f) {
        bool near = false;
        for (int k = 0; k < 3; ++k) {
            const int v = m.GetF(f).GetIndex(k);
            near = near || (v >= 0 && v < static_cast<int>(nearSeam.size()) && nearSeam[v]);
        }
        if (!near)
            continue;
        Pnt3 lo, hi;
        FaceBounds(m, f, lo, hi);
        for (int i = 0; i < 3; ++i) {
            cell = std::max(cell, hi[i] - lo[i]);
            seamLo[i] = seam.empty() ? lo[i] : std::min(seamLo[i], lo[i]);
            seamHi[i] = seam.empty() ? hi[i] : std::max(seamHi[i], hi[i]);
        }
        seam.push_back(f);
        isSeam[f] = 1;
    }
    if (seam.empty())
        return true;
    // The seam faces in cells as large as the largest of them.
    const FaceBoxGrid grid(m, seam, cell);
    if (!grid.usable)
        return false;
    // A face whose corners all lie beyond one side of the seam faces' box meets
    // none of their boxes: it is passed over without its own box and a look in
    // the grid. A handle dragged over a small region checks it at every move,
    // and the faces far from it made most of that check.
    const int nv = m.GetVNum();
    std::vector<unsigned char> beyond(static_cast<size_t>(nv), 0);
    for (int v = 0; v < nv; ++v) {
        const Pnt3& p = P(m, v);
        unsigned char code = 0;
        for (int i = 0; i < 3; ++i)
            code |= static_cast<unsigned char>((p[i] < seamLo[i] ? 1 : 0) << (2 * i)
                | (p[i] > seamHi[i] ? 1 : 0) << (2 * i + 1));
        beyond[v] = code;
    }
    std::vector<int> near;
    for (int g = 0; g < nf; ++g) {
        const int a = m.GetF(g).GetIndex(0), b = m.GetF(g).GetIndex(1), c = m.GetF(g).GetIndex(2);
        if (a >= 0 && b >= 0 && c >= 0 && a < nv && b < nv && c < nv && (beyond[a] & beyond[b] & beyond[c]))
            continue;
        Pnt3 lo, hi;
        FaceBounds(m, g, lo, hi);
        grid.Near(lo, hi, near);
        for (int f : near) {
            // Each pair once: a seam face meets the other seam faces after it.
            if (f == g || (isSeam[g] && g < f))
                continue;
            if (FacesClash(m, f, g))
                return false;
        }
    }
    return true;
}

double EnclosedVolume(const TMeshBase& m)
{
    double v = 0.0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3& a = P(m, m.GetF(f).GetIndex(0));
        v += a.dotmultiple((P(m, m.GetF(f).GetIndex(1)) - a).Cross(P(m, m.GetF(f).GetIndex(2)) - a));
    }
    return v / 6.0;
}

bool IsSoundUnion(const TMeshBase& out, const std::vector<char>& nearSeam, double volumeA, double volumeB)
{
    if (!IsClosedOrientedSurface(out) || !SeamCrossesNothing(out, nearSeam))
        return false;
    const double v = EnclosedVolume(out);
    return v > 0.99 * std::max(volumeA, volumeB) && v < 1.01 * (volumeA + volumeB);
}

} // namespace editing
} // namespace gomb
