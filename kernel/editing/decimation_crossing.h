#pragma once
// The decimation's check that a change leaves the surface clear of itself:
// exact tests of two triangles crossing, and the faces near a change that
// are judged against the new ones. Only the decimation includes it.
#include <algorithm>
#include <cmath>

#include "foundation/scratch_arena.h"
#include "kernel/editing/decimation_face_grid.h"
#include "kernel/editing/decimation_work.h"
#include "kernel/editing/rounding_clear.h"
#include "kernel/geometry/exact_orientation.h"

namespace gomb {
namespace editing {
namespace decimwork {

// Segment pq passes through the inside of triangle abc: its ends lie on
// either side of the plane and the line strictly inside all three edges.
// Exact; touching or lying in the plane is no crossing.
inline bool SegmentPierces(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const int sp = ExactOrient3d(a, b, c, p);
    const int sq = ExactOrient3d(a, b, c, q);
    if (sp == 0 || sp != -sq)
        return false;
    const int s1 = ExactOrient3d(p, q, a, b);
    if (s1 == 0)
        return false;
    return ExactOrient3d(p, q, b, c) == s1 && ExactOrient3d(p, q, c, a) == s1;
}

inline double AxisSum(const Pnt3& a)
{
    return std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z);
}

// A triangle by its vertices and corners, with its box.
struct Tri {
    int v[3];
    Pnt3 p[3];
    Pnt3 lo, hi;
    // The plane's normal, unnormalised, and a bound far above the rounding
    // error of n . d per unit of d's axis sum (a few units in the last place
    // of the products of the sides' axis sums).
    Pnt3 n;
    double err;
    void Bound()
    {
        const Pnt3 side1 = p[1] - p[0], side2 = p[2] - p[0];
        n = side1.Cross(side2);
        err = 1e-12 * AxisSum(side1) * AxisSum(side2);
        lo = hi = p[0];
        for (int a = 1; a < 3; ++a) {
            lo.x = std::min(lo.x, p[a].x);
            lo.y = std::min(lo.y, p[a].y);
            lo.z = std::min(lo.z, p[a].z);
            hi.x = std::max(hi.x, p[a].x);
            hi.y = std::max(hi.y, p[a].y);
            hi.z = std::max(hi.z, p[a].z);
        }
    }
    // The side of the plane q lies on: 1 or -1 when that is certain in double
    // precision, else 0.
    int Side(const Pnt3& q) const
    {
        const Pnt3 d = q - p[0];
        const double h = n.dotmultiple(d);
        const double bound = err * AxisSum(d);
        return (h > bound) - (h < -bound);
    }
    // Corners i and j (and k when k >= 0) cannot lie on either side of s's
    // plane: all certainly on one side, or all in the plane within rounding.
    bool OneSideOf(const Tri& s, int i, int j, int k) const
    {
        const int a = s.Side(p[i]);
        return s.Side(p[j]) == a && (k < 0 || s.Side(p[k]) == a);
    }
};

inline bool BoxesMeet(const Pnt3& alo, const Pnt3& ahi, const Pnt3& blo, const Pnt3& bhi)
{
    return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z &&
           blo.z <= ahi.z;
}

// Triangles s and t cross: the inside of one meets the other other than at
// the vertices they share. Sharing an edge, they can only lie on each other,
// which the normal checks refuse. Faces that lie in one plane, to within
// rounding, are not judged here: on flat stretches, such as a box's sides,
// they are the rule, and only the exact arithmetic could tell them apart.
inline bool TrianglesCross(const Tri& s, const Tri& t)
{
    int shared = 0, si = -1, ti = -1;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            if (s.v[a] == t.v[b]) {
                ++shared;
                si = a;
                ti = b;
            }
    if (shared >= 2)
        return false;
    if (shared == 1) {
        // A crossing needs an opposite edge with its ends on either side.
        const Pnt3& s1 = s.p[(si + 1) % 3];
        const Pnt3& s2 = s.p[(si + 2) % 3];
        const Pnt3& t1 = t.p[(ti + 1) % 3];
        const Pnt3& t2 = t.p[(ti + 2) % 3];
        const int a1 = t.Side(s1), a2 = t.Side(s2), b1 = s.Side(t1), b2 = s.Side(t2);
        if (a1 == a2 && b1 == b2)
            return false;
        // Apart from the shared corner, the crossing ends on an opposite edge;
        // one whose ends lie certainly on one side passes through nothing.
        return (!(a1 == a2 && a1 != 0) && SegmentPierces(s1, s2, t.p[0], t.p[1], t.p[2])) ||
               (!(b1 == b2 && b1 != 0) && SegmentPierces(t1, t2, s.p[0], s.p[1], s.p[2]));
    }
    if (t.OneSideOf(s, 0, 1, 2) || s.OneSideOf(t, 0, 1, 2))
        return false;
    for (int a = 0; a < 3; ++a) {
        if (SegmentPierces(s.p[a], s.p[(a + 1) % 3], t.p[0], t.p[1], t.p[2]))
            return true;
        if (SegmentPierces(t.p[a], t.p[(a + 1) % 3], s.p[0], s.p[1], s.p[2]))
            return true;
    }
    return false;
}

// Whether the faces a collapse or flip makes cross faces near them. The
// soundness checks of collapses and flips see only the faces they change;
// where the surface comes close to another sheet of itself (the other side
// of a thin part, the inner shell of a hollow one, a sheet stacked on
// another), a collapse to the midpoint of a chord sinks by more than the gap
// however gently the faces about it bend, and where faces grow large against
// the surface's bends a fan can fold through itself or through a face beside
// it. So every change is judged, exactly, against every face whose box meets
// the box of its new faces, found in an index of the live faces by place that
// follows every change.
class CrossingCheck {
public:
    CrossingCheck(Work& work, ScratchArena& arena)
        : m_w(work)
        , m_fan(arena)
        , m_grid(arena)
    {
        m_grid.Build(m_w);
    }

    // A new face that comes nearer than `near` to a face it shares no corner
    // with (TooNear) counts as crossing it: once the part is moved, it can.
    void KeepApartBy(double near) { m_near = near; }

    // The collapse of e moving g and k to x.
    bool CollapseCrosses(int e, int g, int k, const Pnt3& x)
    {
        Begin();
        for (const int v : {g, k})
            for (unsigned i = 0; i < m_w.adjF.Size(v); ++i) {
                const int f = m_w.adjF.At(v, i);
                if (!ValidFace(f) || m_w.faces[f].visit == m_visit)
                    continue;
                Face& face = m_w.faces[f];
                face.visit = m_visit;
                if ((face.e[0] == e) | (face.e[1] == e) | (face.e[2] == e))
                    continue;
                Tri t;
                for (int a = 0; a < 3; ++a) {
                    const int w = face.v[a];
                    const bool moved = w == g || w == k;
                    t.v[a] = moved ? k : w;
                    t.p[a] = moved ? x : m_w.At(w);
                }
                AddNew(t);
            }
        return FanCrossesItself() || NearFacesCross();
    }

    // The flip of the edge p q of faces d and f to s u.
    bool FlipCrosses(int d, int f, int p, int q, int s, int u)
    {
        Begin();
        m_w.faces[d].visit = m_visit;
        m_w.faces[f].visit = m_visit;
        for (const int c : {p, q}) {
            Tri t;
            const int v[3] = {c, s, u};
            for (int a = 0; a < 3; ++a) {
                t.v[a] = v[a];
                t.p[a] = m_w.At(v[a]);
            }
            AddNew(t);
        }
        return NearFacesCross();
    }

    // After a collapse that kept k: the faces about k moved, the removed
    // faces of the collapsed edge go.
    void Collapsed(int k, const int (&removed)[2])
    {
        for (const int f : removed)
            m_grid.Remove(f);
        for (unsigned i = 0; i < m_w.adjF.Size(k); ++i)
            m_grid.Update(m_w, m_w.adjF.At(k, i));
    }
    void Flipped(int d, int f)
    {
        m_grid.Update(m_w, d);
        m_grid.Update(m_w, f);
    }
    // After the records were renumbered.
    void Renumbered() { m_grid.Build(m_w); }

private:
    bool ValidFace(int f) const { return guard::Valid(f, static_cast<unsigned>(m_w.nf)); }
    void Begin()
    {
        if (++m_visit == 0) {
            for (Face& f : m_w.faces)
                f.visit = 0;
            m_visit = 1;
        }
        m_fan.clear();
    }
    void AddNew(Tri& t)
    {
        t.Bound();
        if (m_fan.empty()) {
            m_lo = t.lo;
            m_hi = t.hi;
        }
        m_lo = Pnt3(std::min(m_lo.x, t.lo.x), std::min(m_lo.y, t.lo.y), std::min(m_lo.z, t.lo.z));
        m_hi = Pnt3(std::max(m_hi.x, t.hi.x), std::max(m_hi.y, t.hi.y), std::max(m_hi.z, t.hi.z));
        m_fan.push_back(t);
    }

    // Two new faces cross each other: faces of the fan that share only the
    // kept vertex, where the fan folds over itself.
    bool FanCrossesItself() const
    {
        for (size_t i = 0; i < m_fan.size(); ++i)
            for (size_t j = i + 1; j < m_fan.size(); ++j)
                if (BoxesMeet(m_fan[i].lo, m_fan[i].hi, m_fan[j].lo, m_fan[j].hi) && TrianglesCross(m_fan[i], m_fan[j]))
                    return true;
        return false;
    }

    // A live face that the change does not replace, near the new faces,
    // crosses one of them.
    bool NearFacesCross() const
    {
        const Pnt3 margin(m_near, m_near, m_near);
        return m_grid.AnyNear(m_lo - margin, m_hi + margin, [this, &margin](int f, const Pnt3& lo, const Pnt3& hi) {
            const Face& face = m_w.faces[f];
            if (face.visit == m_visit || face.removed)
                return false;
            // The box kept in the index first: most faces near a fan's box
            // meet none of its faces' boxes, and their corners stay unread.
            // A face that shares a side with a new face neither crosses it
            // (TrianglesCross) nor comes too near (it shares corners), so
            // that pair is passed over too.
            for (const Tri& n : m_fan)
                if (Judged(n, face, lo - margin, hi + margin))
                    return CrossesNew(face);
            return false;
        });
    }

    // New face n is judged against face, whose box widened by the margin is
    // [lo, hi].
    static bool Judged(const Tri& n, const Face& face, const Pnt3& lo, const Pnt3& hi)
    {
        return BoxesMeet(lo, hi, n.lo, n.hi) && SharedCorners(n, face) < 2;
    }

    static int SharedCorners(const Tri& n, const Face& face)
    {
        int shared = 0;
        for (int a = 0; a < 3; ++a)
            shared += (n.v[a] == face.v[0]) + (n.v[a] == face.v[1]) + (n.v[a] == face.v[2]);
        return shared;
    }

    bool CrossesNew(const Face& face) const
    {
        Tri t;
        for (int a = 0; a < 3; ++a) {
            t.v[a] = face.v[a];
            t.p[a] = m_w.At(face.v[a]);
        }
        t.Bound();
        const Pnt3 margin(m_near, m_near, m_near);
        for (const Tri& n : m_fan)
            if (Judged(n, face, t.lo - margin, t.hi + margin) &&
                (TrianglesCross(n, t) || (m_near > 0 && ShareNoCorner(n, t) && TooNear(n.p, t.p, m_near))))
                return true;
        return false;
    }

    static bool ShareNoCorner(const Tri& s, const Tri& t)
    {
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                if (s.v[a] == t.v[b])
                    return false;
        return true;
    }

    Work& m_w;
    double m_near = 0;
    // The new faces and their box, and the number of the check under way.
    ScratchVector<Tri> m_fan;
    Pnt3 m_lo, m_hi;
    FaceGrid m_grid;
    unsigned m_visit = 0;
};

} // namespace decimwork
} // namespace editing
} // namespace gomb
