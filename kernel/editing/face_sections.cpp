// Sections of a mesh by a plane that start in a given face and follow the
// section both ways from there: open from boundary to boundary, or closed.
#include <cmath>

#include "kernel/editing/plane_crossing.h"
#include "kernel/editing/section_hull.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/axis_rotation.h"

namespace gomb {

using namespace section;

namespace {

const double kPi = 3.14159265358979323846;

Pnt3 Unit(const Pnt3& w) { return w.Normalize(); }

// Plane coordinates of the points relative to the first one: each is turned
// about (N.y, -N.x, 0) so that the unit normal becomes +Z, and its x and y kept.
void PlaneCoordinates(const cvector<Pnt3>& pts, Pnt3 n, cvector<double>& x, cvector<double>& y)
{
    if (n.Magnitude() < 1e-11)
        n = Pnt3(1, 0, 0);
    else
        n = n * (1.0 / n.Magnitude());
    double cz = n.z;
    if (cz > 1.0)
        cz = 1.0;
    if (cz < -1.0)
        cz = -1.0;
    const Pnt3 axis(n.y, -n.x, 0.0);
    const double angle = std::acos(cz);
    x.resize(pts.size());
    y.resize(pts.size());
    for (unsigned i = 0; i < pts.size(); ++i) {
        const Pnt3 r = RotatePointAroundAxis(pts[i] - pts[0], axis, angle);
        x[i] = r.x;
        y[i] = r.y;
    }
}

template <typename T>
void Pick(cvector<T>& list, const cvector<int>& keep)
{
    cvector<T> out;
    out.reserve(keep.size());
    for (unsigned i = 0; i < keep.size(); ++i)
        out.push_back(list[keep[i]]);
    list = out;
}

template <typename T>
void Reverse(cvector<T>& list)
{
    const unsigned n = list.size();
    for (unsigned i = 0; i < n / 2; ++i) {
        const T t = list[i];
        list[i] = list[n - 1 - i];
        list[n - 1 - i] = t;
    }
}

struct WalkOptions {
    bool flat;            // flat positions instead of 3D ones
    bool shiftOnCorner;   // a corner on the plane with the others above still shifts
    bool vertexTreatment; // a crossing on a vertex is moved off it
    long limit;           // steps per walk
};

const Pnt3& PosOf(const TMeshBase& m, int v, bool flat) { return flat ? m.GetV(v).Pos2d() : m.GetV(v).Pos(); }

// The plane point moved along the normal so that the plane passes 1e-5 beyond
// the nearest corner of face f when it misses the face. The move is measured in
// model units whatever the length of the normal.
Pnt3 ShiftToFace(const TMeshBase& m, int f, Pnt3 p, const Pnt3& n, bool flat, bool shiftOnCorner)
{
    const double len2 = n.SquareMagnitude();
    if (!(len2 > 0.0))
        return p;
    const double gap = 1e-5 * std::sqrt(len2);
    const TFace& face = m.GetF(f);
    double lo = 0.0, hi = 0.0;
    for (int a = 0; a < 3; ++a) {
        const double d = PlaneValue(PosOf(m, face.GetIndex(a), flat), p, n);
        if (a == 0 || d < lo)
            lo = d;
        if (a == 0 || d > hi)
            hi = d;
    }
    if ((shiftOnCorner ? lo >= 0.0 : lo > 0.0) && hi > 0.0)
        return p + n * ((lo + gap) / len2);
    if (hi < 0.0)
        return p + n * ((hi - gap) / len2);
    return p;
}

bool FaceCornersValid(const TMeshBase& m, int f)
{
    if (!ValidFace(m, f))
        return false;
    for (int a = 0; a < 3; ++a)
        if (!ValidVert(m, m.GetF(f).GetIndex(a)))
            return false;
    return true;
}

enum class WalkEnd { Boundary, Closed, Failed };

// Walks from `face`, entered across `edge`, until the boundary or until the walk
// crosses `stop`, appending each crossing point and its edge.
WalkEnd Walk(const TMeshBase& m, const Pnt3& p, const Pnt3& n, int face, int edge, int stop,
             const WalkOptions& opt, cvector<Pnt3>& points, cvector<int>& edges)
{
    Pnt3 w = p;
    for (long step = 0;; ++step) {
        if (step >= opt.limit)
            return WalkEnd::Failed;
        if (face == -1)
            return WalkEnd::Boundary;
        if (!ValidFace(m, face))
            return WalkEnd::Failed;
        int taken = -1;
        double d0 = 0.0, d1 = 0.0;
        for (int k = 0; k < 3 && taken == -1; ++k) {
            const int e = m.GetF(face).GetEdgeRef(k);
            if (!ValidEdge(m, e) || e == edge || !EdgeEndsValid(m, m.GetE(e)))
                continue;
            d0 = PlaneValue(PosOf(m, m.GetE(e).GetIndex(0), opt.flat), w, n);
            d1 = PlaneValue(PosOf(m, m.GetE(e).GetIndex(1), opt.flat), w, n);
            if (CrossesTouching(d0, d1))
                taken = e;
        }
        // A face that offers no way on would hold the walk until its step limit.
        if (taken == -1)
            return WalkEnd::Failed;
        const TEdge& te = m.GetE(taken);
        const Pnt3& u0 = PosOf(m, te.GetIndex(0), opt.flat);
        const Pnt3& u1 = PosOf(m, te.GetIndex(1), opt.flat);
        Pnt3 q = CrossingPoint(u0, u1, d0, d1);
        if (opt.vertexTreatment) {
            // A crossing on a vertex is moved along the edge, and the plane with it,
            // so that the next face is entered through its interior.
            if ((q - u0).Magnitude() < 1e-6) {
                q = q + Unit(u1 - q) * 1e-5;
                w = p + Unit(u1 - q) * 1e-5;
            } else if ((q - u1).Magnitude() < 1e-6) {
                q = q + Unit(u0 - q) * 1e-5;
                w = p + Unit(u0 - q) * 1e-5;
            }
        }
        points.push_back(q);
        edges.push_back(taken);
        face = OtherFace(te, face);
        edge = taken;
        if (edge == stop)
            return WalkEnd::Closed;
    }
}

// The face form and its flat twin.
bool SectionFromFace(const TMeshBase& m, Pnt3 p, int f, const Pnt3& n, cvector<Pnt3>& points, cvector<int>& edges,
                     const WalkOptions& opt)
{
    points.resize(0);
    points.reserve(100);
    edges.resize(0);
    edges.reserve(100);
    if (!FaceCornersValid(m, f))
        return false;
    p = ShiftToFace(m, f, p, n, opt.flat, opt.shiftOnCorner);

    // Every crossing edge of the start face; the first is A, the last B.
    int a = -1, b = -1;
    for (int k = 0; k < 3; ++k) {
        const int e = m.GetF(f).GetEdgeRef(k);
        if (!ValidEdge(m, e) || !EdgeEndsValid(m, m.GetE(e)))
            continue;
        const Pnt3& u0 = PosOf(m, m.GetE(e).GetIndex(0), opt.flat);
        const Pnt3& u1 = PosOf(m, m.GetE(e).GetIndex(1), opt.flat);
        const double d0 = PlaneValue(u0, p, n), d1 = PlaneValue(u1, p, n);
        if (!CrossesTouching(d0, d1))
            continue;
        points.push_back(CrossingPoint(u0, u1, d0, d1));
        edges.push_back(e);
        if (a == -1)
            a = e;
        b = e;
    }
    if (a == -1)
        return false;

    const WalkEnd fwd = Walk(m, p, n, OtherFace(m.GetE(b), f), b, a, opt, points, edges);
    if (fwd == WalkEnd::Failed)
        return false;
    const int aFace = OtherFace(m.GetE(a), f);
    if (fwd == WalkEnd::Boundary && aFace != -1) {
        // Open section: run it from the forward end back through the start face
        // to the other boundary end.
        Reverse(points);
        Reverse(edges);
        const int noted = edges[0];
        if (Walk(m, p, n, aFace, a, noted, opt, points, edges) == WalkEnd::Failed)
            return false;
    }
    return points.size() > 0;
}

} // namespace

bool TMeshBase::IntersectPlane(Pnt3 point, int face, Pnt3 normal, cvector<Pnt3>& points, cvector<int>& edges,
                               bool hull) const
{
    const WalkOptions opt{false, true, true, 50000};
    if (!SectionFromFace(*this, point, face, normal, points, edges, opt))
        return false;
    if (hull && points.size() > 3) {
        cvector<double> x, y;
        cvector<int> keep;
        PlaneCoordinates(points, normal, x, y);
        HullReduce(x, y, keep);
        Pick(points, keep);
        Pick(edges, keep);
    }
    return true;
}

bool TMeshBase::IntersectPlane_2D(Pnt3 point, int face, Pnt3 normal, cvector<Pnt3>& points,
                                  cvector<int>& edges) const
{
    const WalkOptions opt{true, false, false, 10000000};
    return SectionFromFace(*this, point, face, normal, points, edges, opt);
}

bool TMeshBase::IntersectPlane(Pnt3 point, int face, Pnt3 normal, cvector<Pnt3>& points, cvector<int>& edges,
                               cvector<double>& ratios, bool keep) const
{
    points.resize(0);
    points.reserve(100);
    edges.resize(0);
    edges.reserve(100);
    ratios.resize(0);
    ratios.reserve(100);
    if (!FaceCornersValid(*this, face))
        return false;
    const int ne = GetENum();

    auto values = [&](int e, const Pnt3& p, double& d0, double& d1) {
        if (!EdgeEndsValid(*this, m_edges[e]))
            return false;
        d0 = PlaneValue(m_verts[m_edges[e].GetIndex(0)].Pos(), p, normal);
        d1 = PlaneValue(m_verts[m_edges[e].GetIndex(1)].Pos(), p, normal);
        return true;
    };
    // Marks with the plane as given: 1 crossing and unused, 2 used.
    cvector<char> mark(static_cast<unsigned>(ne), 0);
    for (int e = 0; e < ne; ++e) {
        double d0 = 0.0, d1 = 0.0;
        if (values(e, point, d0, d1) && CrossesTouching(d0, d1))
            mark[e] = 1;
    }
    const Pnt3 p = ShiftToFace(*this, face, point, normal, false, false);

    auto crosses = [&](int e) {
        double d0 = 0.0, d1 = 0.0;
        return values(e, p, d0, d1) && CrossesTouching(d0, d1);
    };
    auto append = [&](int e) {
        double d0 = 0.0, d1 = 0.0;
        values(e, p, d0, d1);
        const Pnt3& u0 = m_verts[m_edges[e].GetIndex(0)].Pos();
        const Pnt3& u1 = m_verts[m_edges[e].GetIndex(1)].Pos();
        const Pnt3 q = CrossingPoint(u0, u1, d0, d1);
        const double len = (u1 - u0).Magnitude();
        points.push_back(q);
        edges.push_back(e);
        ratios.push_back(len > 0.0 ? (q - u0).Magnitude() / len : 0.0);
    };

    int start = -1;
    for (int k = 0; k < 3 && start == -1; ++k) {
        const int e = m_faces[face].GetEdgeRef(k);
        if (ValidEdge(*this, e) && crosses(e) && m_edges[e].GetFIdx(0) != -1 && m_edges[e].GetFIdx(1) != -1)
            start = e;
    }
    if (start == -1)
        return false;
    append(start);

    int edge = start;
    int cur = OtherFace(m_edges[start], face);
    int jumped = -1; // the edge into whose face the walk last jumped
    for (;;) {
        int taken = -1;
        if (ValidFace(*this, cur))
            for (int k = 0; k < 3 && taken == -1; ++k) {
                const int e = m_faces[cur].GetEdgeRef(k);
                if (ValidEdge(*this, e) && e != edge && mark[e] == 1 && crosses(e))
                    taken = e;
            }
        if (taken == -1) {
            // Boundary, sharp turn or dead end: go on from another crossing edge.
            // A jump target whose face leads nowhere (it crossed the plane as given
            // but not the shifted one) is used up, so the walk always ends.
            if (jumped != -1)
                mark[jumped] = 2;
            jumped = -1;
            for (int e = 0; e < ne && jumped == -1; ++e)
                if (mark[e] == 1 && e != start)
                    jumped = e;
            if (jumped == -1)
                break;
            cur = m_edges[jumped].GetFIdx(0);
            continue;
        }
        jumped = -1;
        int next = OtherFace(m_edges[taken], cur);
        const unsigned n = points.size();
        bool add = n < 2;
        if (!add) {
            double d0 = 0.0, d1 = 0.0;
            values(taken, p, d0, d1);
            const Pnt3 q = CrossingPoint(m_verts[m_edges[taken].GetIndex(0)].Pos(),
                                         m_verts[m_edges[taken].GetIndex(1)].Pos(), d0, d1);
            add = GetAngleOf2Vector(q - points[n - 1], points[n - 1] - points[n - 2]) < 2.0 * kPi / 3.0;
        }
        if (add)
            append(taken);
        else
            next = -1;
        mark[taken] = 2;
        edge = taken;
        if (taken == start)
            break; // back at the start: the loop is closed
        cur = next;
    }

    if (!keep && points.size() > 3) {
        cvector<double> x, y;
        cvector<int> kept;
        PlaneCoordinates(points, normal, x, y);
        HullReduce(x, y, kept);
        Pick(points, kept);
        Pick(edges, kept);
        Pick(ratios, kept);
    }
    return true;
}

} // namespace gomb
