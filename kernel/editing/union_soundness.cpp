#include "kernel/editing/union_soundness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include <unordered_map>

#include "kernel/editing/face_box_grid.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

namespace {

std::uint64_t Key(int a, int b) { return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b); }

const Pnt3& P(const TMeshBase& m, int v) { return m.GetV(v).Pos(); }

// The sign of the volume of tetrahedron a b c d (positive when d lies below the
// plane of a b c, counter-clockwise seen from above); 0 when the rounding error
// bound (Shewchuk's first filter) does not separate it from zero.
int Orient3d(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& d)
{
    const double adx = a.x - d.x, ady = a.y - d.y, adz = a.z - d.z;
    const double bdx = b.x - d.x, bdy = b.y - d.y, bdz = b.z - d.z;
    const double cdx = c.x - d.x, cdy = c.y - d.y, cdz = c.z - d.z;
    const double bc = bdx * cdy - cdx * bdy, ca = cdx * ady - adx * cdy, ab = adx * bdy - bdx * ady;
    const double det = adz * bc + bdz * ca + cdz * ab;
    const double permanent = (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) * std::fabs(adz) +
        (std::fabs(cdx * ady) + std::fabs(adx * cdy)) * std::fabs(bdz) +
        (std::fabs(adx * bdy) + std::fabs(bdx * ady)) * std::fabs(cdz);
    const double bound = 7.7715611723761027e-16 * permanent;
    return det > bound ? 1 : (det < -bound ? -1 : 0);
}

// The same in the coordinate plane that drops axis `drop`.
int Orient2d(const Pnt3& a, const Pnt3& b, const Pnt3& c, int drop)
{
    const int i = drop == 0 ? 1 : 0, j = drop == 2 ? 1 : 2;
    const double l = (a[i] - c[i]) * (b[j] - c[j]), r = (a[j] - c[j]) * (b[i] - c[i]);
    const double det = l - r, bound = 3.3306690738754716e-16 * (std::fabs(l) + std::fabs(r));
    return det > bound ? 1 : (det < -bound ? -1 : 0);
}

bool Mixed(int a, int b, int c) { return (a > 0 || b > 0 || c > 0) && (a < 0 || b < 0 || c < 0); }

// Segment p q meets triangle a b c lying in the same plane (seen along `drop`).
bool MeetsFlat(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c, int drop)
{
    // An end inside (or on) the triangle.
    for (const Pnt3* x : {&p, &q})
        if (!Mixed(Orient2d(a, b, *x, drop), Orient2d(b, c, *x, drop), Orient2d(c, a, *x, drop)))
            return true;
    // Or the segment crosses a side.
    const Pnt3* t[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const Pnt3 &u = *t[k], &w = *t[(k + 1) % 3];
        const int s1 = Orient2d(p, q, u, drop), s2 = Orient2d(p, q, w, drop);
        const int s3 = Orient2d(u, w, p, drop), s4 = Orient2d(u, w, q, drop);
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

// Segment p q touches or crosses the closed triangle a b c; too close to call
// counts as touching.
bool SegmentMeetsTriangle(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const int sp = Orient3d(a, b, c, p), sq = Orient3d(a, b, c, q);
    if (sp == sq && sp != 0)
        return false;
    if (sp == 0 && sq == 0)
        return MeetsFlat(p, q, a, b, c, DominantAxis(a, b, c));
    return !Mixed(Orient3d(p, q, a, b), Orient3d(p, q, b, c), Orient3d(p, q, c, a));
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

// Faces f and g (different) overlap beyond what they share.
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
        return Orient3d(P(m, a[0]), P(m, a[1]), P(m, a[2]), P(m, ob)) == 0 && na.dotmultiple(nb) < 0 && oa != ob;
    }
    return true; // the same three corners twice
}

} // namespace

bool IsClosedOrientedSurface(const TMeshBase& m)
{
    const int nf = m.GetFNum(), nv = m.GetVNum();
    if (nf == 0)
        return false;
    std::unordered_map<std::uint64_t, int> directed; // from -> to: face
    directed.reserve(static_cast<size_t>(3 * nf));
    std::vector<int> facesAt(static_cast<size_t>(nv), 0);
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
        if (!(area2 > 1e-24 * scale * scale))
            return false;
        for (int k = 0; k < 3; ++k) {
            if (!directed.emplace(Key(c[k], c[(k + 1) % 3]), f).second)
                return false; // two faces run along an edge the same way
            ++facesAt[c[k]];
        }
    }
    for (const auto& d : directed)
        if (!directed.count((d.first << 32) | (d.first >> 32)))
            return false; // an edge with one face
    // One fan per vertex: turning around it from face to face visits all its faces.
    std::vector<char> visited(static_cast<size_t>(nv), 0);
    for (int f = 0; f < nf; ++f) {
        for (int k = 0; k < 3; ++k) {
            const int v = m.GetF(f).GetIndex(k);
            if (visited[v])
                continue;
            visited[v] = 1;
            int face = f, next = m.GetF(f).GetIndex((k + 1) % 3), steps = 0;
            do {
                face = directed.at(Key(next, v));
                for (int i = 0; i < 3; ++i)
                    if (m.GetF(face).GetIndex(i) == v)
                        next = m.GetF(face).GetIndex((i + 1) % 3);
                ++steps;
            } while (face != f && steps <= facesAt[v]);
            if (steps != facesAt[v])
                return false;
        }
    }
    return true;
}

bool SeamCrossesNothing(const TMeshBase& m, const std::vector<char>& nearSeam)
{
    const int nf = m.GetFNum();
    std::vector<int> seam;
    std::vector<char> isSeam(static_cast<size_t>(nf), 0);
    double cell = 0.0;
    for (int f = 0; f < nf; ++f) {
        bool near = false;
        for (int k = 0; k < 3; ++k) {
            const int v = m.GetF(f).GetIndex(k);
            near = near || (v >= 0 && v < static_cast<int>(nearSeam.size()) && nearSeam[v]);
        }
        if (!near)
            continue;
        seam.push_back(f);
        isSeam[f] = 1;
        Pnt3 lo, hi;
        FaceBounds(m, f, lo, hi);
        for (int i = 0; i < 3; ++i)
            cell = std::max(cell, hi[i] - lo[i]);
    }
    if (seam.empty())
        return true;
    // The seam faces in cells as large as the largest of them.
    const FaceBoxGrid grid(m, seam, cell);
    if (!grid.usable)
        return false;
    std::vector<int> near;
    for (int g = 0; g < nf; ++g) {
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
