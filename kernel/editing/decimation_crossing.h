#pragma once
// The decimation's check that a change leaves the surface clear of itself:
// exact tests of two triangles crossing, and the faces near a change that
// are judged against the new ones. Only the decimation includes it.
#include <algorithm>
#include <cmath>

#include "foundation/scratch_arena.h"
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
        if (t.OneSideOf(s, (ti + 1) % 3, (ti + 2) % 3, -1) && s.OneSideOf(t, (si + 1) % 3, (si + 2) % 3, -1))
            return false;
        // Apart from the shared corner, the crossing ends on an opposite edge.
        const Pnt3& s1 = s.p[(si + 1) % 3];
        const Pnt3& s2 = s.p[(si + 2) % 3];
        const Pnt3& t1 = t.p[(ti + 1) % 3];
        const Pnt3& t2 = t.p[(ti + 2) % 3];
        return SegmentPierces(s1, s2, t.p[0], t.p[1], t.p[2]) || SegmentPierces(t1, t2, s.p[0], s.p[1], s.p[2]);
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

// The square of the cosine of the widest angle between the normals of the
// faces a collapse or flip makes and their mean that counts as smooth: 60
// degrees. A change on a finely meshed surface stays far within it; faces
// that meet at a sharper angle can lie through each other.
constexpr double kSmoothCos2 = 0.25;

// Whether new faces cross faces near them outside the change that makes
// them. The soundness checks of collapses and flips see only the faces they
// change; where the surface comes close to another part of itself, as at the
// rim of a part squashed thin, those faces can be pushed through the other
// side, and where the faces grow large against the surface's bends (a part
// brought down to a few vertices) a fan can fold through itself or through a
// face beside it. Near a fold of the source, the faces looked at are those
// whose boxes meet the box of the new faces, reached through shared vertices
// from the new faces' corners; elsewhere, where the change bends the surface
// sharply, the faces around the new faces' corners; a smooth change is not
// looked at.
class CrossingCheck {
public:
    CrossingCheck(Work& work, ScratchArena& arena)
        : m_w(work)
        , m_fan(arena)
        , m_todo(arena)
        , m_normals(arena)
    {
        m_normals.reserve(64);
    }

    // Every live face is judged against the new ones, not only those reached
    // from them through faces whose boxes meet theirs: a long sliver fanned
    // from a far corner can pass through a change with no such path to it.
    // A new face that comes nearer than `near` to a face it shares no corner
    // with (TooNear) counts as crossing it: once the part is moved, it can.
    void ReachEveryFace(double near)
    {
        m_everyFace = true;
        m_near = near;
    }

    // The collapse of e moving g and k to x. `normals`, when given, holds the
    // unit normals of all the faces the collapse moves, as they will lie.
    bool CollapseCrosses(int e, int g, int k, const Pnt3& x, const ScratchVector<Pnt3>* normals)
    {
        const bool wide = m_w.anyFold && (NearFold(g) || NearFold(k) || FanNearFold(g) || FanNearFold(k));
        if (!wide && normals && Smooth(*normals))
            return false;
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
        m_w.verts[g].visit = m_visit;
        m_w.verts[k].visit = m_visit;
        if (!wide && !normals) {
            m_normals.clear();
            for (const Tri& t : m_fan)
                m_normals.push_back(t.n.Normalize());
            if (Smooth(m_normals))
                return false;
        }
        MarkSharp(g);
        MarkSharp(k);
        for (const Tri& t : m_fan)
            for (const int v : t.v)
                MarkSharp(v);
        if (wide)
            return FanCrossesItself() || Explore();
        return FanCrossesItself() || NeighboursCross();
    }

    // The flip of the edge p q of faces d and f to s u.
    bool FlipCrosses(int d, int f, int p, int q, int s, int u)
    {
        const bool wide = m_w.anyFold && (NearFold(p) || NearFold(q) || NearFold(s) || NearFold(u));
        if (!wide && FlipSmooth(d, f, p, q, s, u))
            return false;
        for (const int v : {p, q, s, u})
            MarkSharp(v);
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
        return wide ? Explore() : NeighboursCross();
    }

private:
    bool ValidFace(int f) const { return guard::Valid(f, static_cast<unsigned>(m_w.nf)); }
    // A change judged here only near itself may move v's faces (marked
    // whether it is taken or refused: a few faces more judged again at the end).
    void MarkSharp(int v)
    {
        if (m_w.ValidVert(v)) {
            m_w.verts[v].sharpChange = 1;
            m_w.anySharpChange = true;
        }
    }
    bool NearFold(int v) const { return m_w.ValidVert(v) && m_w.verts[v].nearFold != 0; }
    // A corner of a face of v is near a fold.
    bool FanNearFold(int v) const
    {
        for (unsigned i = 0; i < m_w.adjF.Size(v); ++i) {
            const int f = m_w.adjF.At(v, i);
            if (!ValidFace(f))
                continue;
            const Face& face = m_w.faces[f];
            if (NearFold(face.v[0]) || NearFold(face.v[1]) || NearFold(face.v[2]))
                return true;
        }
        return false;
    }
    void Begin()
    {
        if (++m_visit == 0) {
            for (Vert& v : m_w.verts)
                v.visit = 0;
            for (Face& f : m_w.faces)
                f.visit = 0;
            m_visit = 1;
        }
        m_fan.clear();
        m_todo.clear();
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
    // Queues v for a look around unless it was reached already.
    void Reach(int v)
    {
        if (m_w.ValidVert(v) && m_w.verts[v].visit != m_visit) {
            m_w.verts[v].visit = m_visit;
            m_todo.push_back(v);
        }
    }
    bool Explore()
    {
        if (m_everyFace)
            return AnyFaceCrosses();
        for (const Tri& t : m_fan)
            for (int a = 0; a < 3; ++a)
                Reach(t.v[a]);
        for (size_t next = 0; next < m_todo.size(); ++next) {
            const int w = m_todo[next];
            for (unsigned i = 0; i < m_w.adjF.Size(w); ++i) {
                const int f = m_w.adjF.At(w, i);
                if (!ValidFace(f) || m_w.faces[f].visit == m_visit)
                    continue;
                Face& face = m_w.faces[f];
                face.visit = m_visit;
                if (face.removed)
                    continue;
                bool near = false;
                if (CrossesNew(face, near))
                    return true;
                if (near)
                    for (int a = 0; a < 3; ++a)
                        Reach(face.v[a]);
            }
        }
        return false;
    }

    // The unnormalised normal of face f where it lies now.
    Pnt3 NormalNow(int f) const
    {
        const Face& face = m_w.faces[f];
        const Pnt3 a = m_w.At(face.v[0]);
        return (m_w.At(face.v[1]) - a).Cross(m_w.At(face.v[2]) - a);
    }

    // n lies within the smooth angle of d (of square length dd).
    static bool Within(const Pnt3& n, const Pnt3& d, double dd)
    {
        const double nd = n.dotmultiple(d);
        return nd > 0 && nd * nd >= kSmoothCos2 * n.SquareMagnitude() * dd;
    }

    // Every normal lies within the smooth angle of d, which has a length.
    template <typename Normals>
    static bool AllWithin(const Normals& normals, const Pnt3& d)
    {
        const double dd = d.SquareMagnitude();
        if (!(dd > 0))
            return false;
        for (const Pnt3& n : normals)
            if (!Within(n, d, dd))
                return false;
        return true;
    }

    // The new faces of a collapse (their unit normals) all lie within the
    // smooth angle of one direction: their mean, or where more faces lie on
    // one side of a crease than on the other, the mean turned halfway
    // towards the normal furthest from it. Their fan then stays a gentle
    // sheet over that direction's plane, going once round the kept vertex:
    // no two of its faces can pass through each other, nor, as the faces
    // about each of its corners go once round that corner, through the faces
    // beside it.
    static bool Smooth(const ScratchVector<Pnt3>& normals)
    {
        Pnt3 d(0, 0, 0);
        for (const Pnt3& n : normals)
            d += n;
        double dd = d.SquareMagnitude();
        if (!(dd > 0))
            return false;
        const Pnt3* furthest = nullptr;
        double furthestCos = 2;
        for (const Pnt3& n : normals)
            if (!Within(n, d, dd)) {
                const double c = n.dotmultiple(d);
                if (c < furthestCos) {
                    furthestCos = c;
                    furthest = &n;
                }
            }
        if (!furthest)
            return true;
        return AllWithin(normals, d * (1 / std::sqrt(dd)) + *furthest);
    }

    // The two faces of a flip, before and after it, all lie within the smooth
    // angle of their mean normal: the flip turns a diagonal of a nearly flat
    // quad. d gets u for q and f gets s for p, keeping their orientation.
    bool FlipSmooth(int d, int f, int p, int q, int s, int u) const
    {
        Pnt3 n[4] = {NormalNow(d), NormalNow(f), Pnt3(0, 0, 0), Pnt3(0, 0, 0)};
        for (int which = 0; which < 2; ++which) {
            const Face& face = m_w.faces[which == 0 ? d : f];
            const int from = which == 0 ? q : p, to = which == 0 ? u : s;
            Pnt3 c[3];
            for (int a = 0; a < 3; ++a)
                c[a] = m_w.At(face.v[a] == from ? to : face.v[a]);
            n[2 + which] = (c[1] - c[0]).Cross(c[2] - c[0]);
        }
        return AllWithin(n, n[0] + n[1] + n[2] + n[3]);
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

    // The new faces against the faces around their corners, the faces that
    // share a corner with them (an edge of one through the inside of the
    // other). A farther face that a change reaches past is left to the
    // judgement of the result: whole where few faces are left, else the faces
    // about such changes against all of it.
    bool NeighboursCross()
    {
        for (const Tri& t : m_fan)
            for (int a = 0; a < 3; ++a)
                Reach(t.v[a]);
        bool near = false;
        for (const int w : m_todo)
            for (unsigned i = 0; i < m_w.adjF.Size(w); ++i) {
                const int f = m_w.adjF.At(w, i);
                if (!ValidFace(f) || m_w.faces[f].visit == m_visit)
                    continue;
                Face& face = m_w.faces[f];
                face.visit = m_visit;
                if (!face.removed && CrossesNew(face, near))
                    return true;
            }
        return false;
    }

    bool AnyFaceCrosses()
    {
        bool near = false;
        for (int f = 0; f < m_w.nf; ++f) {
            const Face& face = m_w.faces[f];
            if (face.visit != m_visit && !face.removed && CrossesNew(face, near))
                return true;
        }
        return false;
    }

    // Whether the face crosses one of the new ones; `near` tells whether its
    // box meets theirs.
    bool CrossesNew(const Face& face, bool& near) const
    {
        Tri t;
        for (int a = 0; a < 3; ++a) {
            t.v[a] = face.v[a];
            t.p[a] = m_w.At(face.v[a]);
        }
        t.Bound();
        const Pnt3 margin(m_near, m_near, m_near);
        near = BoxesMeet(t.lo - margin, t.hi + margin, m_lo, m_hi);
        if (!near)
            return false;
        for (const Tri& n : m_fan) {
            if (!BoxesMeet(t.lo - margin, t.hi + margin, n.lo, n.hi))
                continue;
            if (TrianglesCross(n, t) || (m_near > 0 && ShareNoCorner(n, t) && TooNear(n.p, t.p, m_near)))
                return true;
        }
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
    bool m_everyFace = false;
    double m_near = 0;
    // The new faces and their box, the vertices still to look around, and the
    // number of the check under way.
    ScratchVector<Tri> m_fan;
    Pnt3 m_lo, m_hi;
    ScratchVector<int> m_todo;
    // The normals of the new faces, when the caller has none.
    ScratchVector<Pnt3> m_normals;
    unsigned m_visit = 0;
};

} // namespace decimwork
} // namespace editing
} // namespace gomb
