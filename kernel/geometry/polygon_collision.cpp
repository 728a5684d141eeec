/*
 * Moves points of one outline out of another within a plane. For the push-out along a centre ray,
 * Axes picks the two coordinates to work on, Grown widens the fixed outline where a margin is
 * asked for, and PushAlongRay tests one point and writes back just those two coordinates. The
 * multi-centre variant projects by itself and then joins the same path with a centre chosen per
 * point. The two Pnt2 functions at the end use no centre ray: one resamples a merged outline and
 * pushes along corner bisectors, the other pushes towards reference points and then shifts whole
 * edges.
 */
#include "kernel/geometry/polygon_collision.h"

#include <cmath>

#include "kernel/geometry/convex_outline.h"
#include "kernel/geometry/curve_crossings.h"
#include "kernel/geometry/outline_union.h"
#include "kernel/geometry/plane_vec.h"
#include "kernel/geometry/projection.h"
#include "kernel/geometry/side_tests.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using geomx::Add;
using geomx::Dot;
using geomx::Len;
using geomx::Scale;
using geomx::Sub;
using geomx::To3;
using geomx::Unit;

namespace {

const double kAbsent = -9999999;

bool Absent(const Pnt3& c) { return c.x <= kAbsent && c.y <= kAbsent && c.z <= kAbsent; }

// The coordinates (first, second) a projection takes from a point, by the
// centre-ray mapping or by the mapping of the multi-centre push-out.
bool Axes(int type, bool multiCentre, int& u, int& v)
{
    static const int ray[3][2] = {{0, 1}, {2, 1}, {0, 2}};
    static const int multi[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    if (type < 0 || type > 2)
        return false;
    u = multiCentre ? multi[type][0] : ray[type][0];
    v = multiCentre ? multi[type][1] : ray[type][1];
    return true;
}

Pnt2 Mean(const cvector<Pnt2>& poly)
{
    Pnt2 s;
    for (const Pnt2& p : poly)
        s += p;
    return poly.empty() ? s : Scale(s, 1.0 / poly.size());
}

// The growth is radial, not a parallel offset: corner (1, 1) of a square around c = (0, 0) with d
// = 1 goes to about (1.71, 1.71), so the edges move out by only 0.71.
cvector<Pnt2> Grown(const cvector<Pnt2>& poly, const Pnt2& c, double d)
{
    cvector<Pnt2> g = poly;
    for (Pnt2& p : g)
        p = Add(p, Scale(Unit(Sub(p, c)), d));
    return g;
}

// The 2D centre: the centre argument in the plane of type, or poly's mean.
Pnt2 Centre2(const cvector<Pnt2>& poly, const Pnt3& centre, int u, int v)
{
    return Absent(centre) ? Mean(poly) : Pnt2(centre[u], centre[v]);
}

// The push-out along the centre ray with the axes already chosen.
bool PushAlongRay(const cvector<Pnt2>& polygon, Pnt3& p, int u, int v, const Pnt3& centre)
{
    const Pnt2 c = Centre2(polygon, centre, u, v);
    const Pnt2 q(p[u], p[v]);
    if (!IsPointInConexPolygon(q, polygon))
        return false;
    // The ray starts at the centre, not at q, and the first edge in index order that passes the
    // test decides, so with several crossings the result depends on where the polygon starts.
    const Pnt2 far = Add(c, Scale(Unit(Sub(q, c)), 1000));
    for (int i = 0; i + 1 < int(polygon.size()); ++i)
        if (IsTwoLineIntersectIn2d(To3(c), To3(far), To3(polygon[i]), To3(polygon[i + 1]))) {
            const Pnt2 X = GetTwoLineInterPt2D(c, far, polygon[i], polygon[i + 1]);
            p[u] = X.x;
            p[v] = X.y;
            return true;
        }
    return false;
}

cvector<Pnt2> Project(const cvector<Pnt3>& pts, int u, int v)
{
    cvector<Pnt2> out;
    for (const Pnt3& p : pts)
        out.push_back(Pnt2(p[u], p[v]));
    return out;
}

} // namespace

bool GetInterSectPntOfLnPolygon(cvector<Pnt2>& polygon, Pnt3& p, int type, Pnt3 centre)
{
    int u, v;
    // Axes sets u and v only when it returns true; the short circuit keeps PushAlongRay from
    // reading them unset.
    return Axes(type, false, u, v) && PushAlongRay(polygon, p, u, v, centre);
}

bool GetInterSectPntOfLnPolygon(cvector<Pnt2>& polygon, Pnt3& p, double d, int type, Pnt3 centre)
{
    int u, v;
    if (!Axes(type, false, u, v))
        return false;
    // The inside test runs on the grown copy, so a point outside polygon but within the margin is
    // moved as well.
    cvector<Pnt2> grown = Grown(polygon, Centre2(polygon, centre, u, v), d);
    return PushAlongRay(grown, p, u, v, centre);
}

void OffSetPolygon(cvector<Pnt3>& polygon, double d, Pnt3 centre)
{
    Pnt3 c = centre;
    if (Absent(centre)) {
        c = Pnt3();
        for (const Pnt3& p : polygon)
            c += p;
        if (!polygon.empty())
            c /= polygon.size();
    }
    // The mean is complete before the first point moves, so all points grow from the same centre.
    for (Pnt3& p : polygon)
        p = p + (p - c).Normalize() * d;
}

void CollisionAdjustBetween2Polygons(const cvector<Pnt3>& fixed, cvector<Pnt3>& moving, double d, int type,
                                     Pnt3 centre)
{
    int u, v;
    if (!Axes(type, false, u, v))
        return;
    const cvector<Pnt2> flat = Project(fixed, u, v);
    const cvector<Pnt2> grown = Grown(flat, Centre2(flat, centre, u, v), d);
    for (Pnt3& p : moving)
        PushAlongRay(grown, p, u, v, centre);
}

void CollisionAdjustBetween2Polygons(const cvector<Pnt3>& fixed, cvector<Pnt3>& moving, cvector<Pnt3>& reference,
                                     double d, int type, Pnt3 centre)
{
    int u, v;
    if (!Axes(type, false, u, v))
        return;
    const cvector<Pnt2> flat = Project(fixed, u, v);
    const cvector<Pnt2> grown = Grown(flat, Centre2(flat, centre, u, v), d);
    // With unequal counts, reference[i] may not exist, so the comparison is dropped and every
    // moving point is tested.
    const bool paired = moving.size() == reference.size();
    for (int i = 0; i < int(moving.size()); ++i) {
        // A point still at its reference position has not moved into fixed.
        if (paired && Len(Sub(Pnt2(moving[i][u], moving[i][v]), Pnt2(reference[i][u], reference[i][v]))) < 0.001)
            continue;
        PushAlongRay(grown, moving[i], u, v, centre);
    }
}

bool CollisionDetectonBetweenTwoPolygonWithMultiCenterPts(cvector<Pnt3>& fixed, cvector<Pnt3>& moving, double d,
                                                          int type)
{
    if (fixed.size() < 3 || moving.size() < 3)
        return false;
    int u, v;
    // An unknown type still gives true: the result says that both outlines have at least 3 points,
    // not that a point moved.
    if (!Axes(type, true, u, v))
        return true;
    cvector<Pnt2> flat = Project(fixed, u, v);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const Pnt2& p : flat) {
        minX = std::fmin(minX, p.x);
        maxX = std::fmax(maxX, p.x);
        minY = std::fmin(minY, p.y);
        maxY = std::fmax(maxY, p.y);
    }
    const Pnt2 m((minX + maxX) / 2, (minY + maxY) / 2);
    cvector<Pnt2> left, right;
    for (const Pnt2& p : flat)
        (p.x <= m.x ? left : right).push_back(p);
    // An empty half (all points on one vertical) has no mean of its own.
    const Pnt2 cL = left.empty() ? m : Mean(left);
    const Pnt2 cR = right.empty() ? m : Mean(right);
    // With x from 0 to 10 and half means at 2 and 8, the gap 6 exceeds 5: a point at x = 9 uses
    // cR, one at x = 5 the box centre m.
    const bool two = cR.x - cL.x > 0.5 * (maxX - minX);
    for (Pnt3& p : moving) {
        // q holds the projected pair in x and y, which is what type 0 reads below, so the axes are
        // not mapped twice. The centre's z of 0 keeps it from counting as absent.
        Pnt3 q(p[u], p[v], 0);
        const Pnt2 c = two && q.x > cR.x ? cR : (two && q.x < cL.x ? cL : m);
        GetInterSectPntOfLnPolygon(flat, q, d, 0, Pnt3(c.x, c.y, 0));
        p[u] = q.x;
        p[v] = q.y;
    }
    return true;
}

bool CollisionAdjustBetween2Polygons(const cvector<Pnt2>& a, const cvector<Pnt2>& b, const cvector<Pnt2>& c, Pnt2 o,
                                     double d, cvector<Pnt2>& out)
{
    // The size ratio below is cut to a whole number before the comparison: for 10 points in a, 19
    // in R give 1 and pass, 20 give 2 and are refused.
    cvector<Pnt2> R;
    // The merged outline is refused when it grew to twice a's points or more: the
    // tracing then went wrong.
    if (!UnitePolygonOutlines(a, b, c, R) || (!a.empty() && int(R.size() / a.size()) > 1.5))
        R = a;
    cvector<Pnt2> T;
    int placed = 0;
    if (!UnifyPolygonEdge(R, o, T, placed) || placed < 19)
        return false;
    out = T;

    const int n = int(out.size());
    const int m = int(b.size());
    bool pushed = false;
    // Points are replaced in place, so the bisector at i already sees the pushed position of point
    // i - 1.
    for (int i = 0; i < n; ++i) {
        Pnt2& P = out[i];
        if (!IsPointInConexPolygon(P, b))
            continue;
        const Pnt2 toPrev = Sub(out[(i + n - 1) % n], P);
        const Pnt2 toNext = Sub(out[(i + 1) % n], P);
        // This direction stays in use when a neighbour coincides with P or when the two unit
        // vectors cancel, as on a straight run.
        Pnt2 dir = Sub(P, o);
        if (Len(toPrev) >= 1e-6 && Len(toNext) >= 1e-6) {
            const Pnt2 half = Scale(Add(Unit(toPrev), Unit(toNext)), 0.5);
            if (Len(half) >= 1e-6)
                dir = half;
        }
        // At a convex corner the bisector points inwards. For P = (1, 1), o = (0, 0) and
        // neighbours (-1, 1) and (1, -1), half is (-0.5, -0.5) and is flipped to (0.5, 0.5).
        if (Dot(dir, Sub(P, o)) < 0)
            dir = Scale(dir, -1);
        if (Len(dir) < 1e-8)
            continue;
        const Pnt2 far = Add(P, Scale(Unit(dir), 1e6));
        for (int j = 0; j < m; ++j) {
            const Pnt2& B0 = b[j];
            const Pnt2& B1 = b[(j + 1) % m];
            if (IsSegmentsIntersect(P, far, B0, B1)) {
                const Pnt3 X = GetTwoLineInterPt(To3(P), To3(far), To3(B0), To3(B1));
                P = Pnt2(X.x, X.y);
                pushed = true;
                // P has just changed, so going on would test the remaining edges from the new
                // position.
                break;
            }
        }
    }
    if (pushed)
        for (int i = 0; i < n; ++i) {
            Pnt2& P = out[i];
            Pnt2 mid = Scale(Add(Unit(Sub(out[(i + 1) % n], P)), Unit(Sub(out[(i + n - 1) % n], P))), 0.5);
            if (Dot(mid, P) < 0)
                mid = Scale(mid, -1);
            P = Add(P, Scale(Unit(mid), d / 2));
        }
    return true;
}

bool CollisionAdjust(const cvector<Pnt2>& moving, const cvector<Pnt2>& fixed, const cvector<Pnt2>& reference,
                     Pnt2 p, bool movingClosed, bool fixedClosed, double d, cvector<Pnt2>& out)
{
    // Copied before the size check so that the early return also leaves out filled. The loop below
    // reads moving and writes out, which keeps the pushes independent of each other.
    out = moving;
    if (moving.size() < 2 || fixed.size() < 2)
        return false;
    bool anyInside = false;
    for (int i = 0; i < int(moving.size()); ++i) {
        if (!IsPointInConexPolygon(moving[i], fixed))
            continue;
        // Set before a push is known to be possible, so a true result does not mean that the point
        // was moved.
        anyInside = true;
        if (i >= int(reference.size()))
            continue; // no direction to push along
        const Pnt2 &M = moving[i], &Rf = reference[i];
        cvector<Pnt2> xs;
        if (!GetIntersectPntOf2DLnCurve(M, Rf, fixed, true, xs))
            continue;
        const double whole = Len(Sub(Rf, M));
        int pick = -1;
        // A crossing between M and Rf splits the segment without adding length: for M = (0, 0) and
        // Rf = (10, 0), (4, 0) gives 4 + 6 - 10 = 0 and is taken, (-2, 0) gives 2 + 12 - 10 = 4
        // and is not.
        for (int k = 0; k < int(xs.size()) && pick < 0; ++k)
            if (std::fabs(Len(Sub(xs[k], M)) + Len(Sub(Rf, xs[k])) - whole) <= 0.0001)
                pick = k;
        // With no crossing on the segment itself, the last listed one within 1e8 of the reference
        // point is used.
        for (int k = int(xs.size()) - 1; k >= 0 && pick < 0; --k)
            if (Len(Sub(xs[k], Rf)) <= 1e8)
                pick = k;
        if (pick < 0)
            continue;
        out[i] = Add(xs[pick], Scale(Unit(Sub(xs[pick], M)), d));
    }

    const int n = int(out.size()), f = int(fixed.size());
    const int outEdges = movingClosed ? n : n - 1;
    const int fixedEdges = fixedClosed ? f : f - 1;
    for (int i = 0; i < outEdges; ++i)
        for (int j = 0; j < fixedEdges; ++j) {
            Pnt2& E1 = out[i];
            Pnt2& E2 = out[(i + 1) % n];
            const Pnt2& F1 = fixed[j];
            const Pnt2& F2 = fixed[(j + 1) % f];
            if (!IsSegmentsIntersect(E1, E2, F1, F2))
                continue;
            // The weight of p is positive when F1 lies on p's side of the edge. V is then F2, the
            // end across the edge, so the shift carries the edge away from p.
            const Pnt3 w = GetBaryCoordInATriangle(F1, p, E1, E2);
            const Pnt2 V = w.x > 0 ? F2 : F1;
            const Pnt3 M = MapAVertexToASegment(To3(V), To3(E1), To3(E2));
            // The margin scales with the depth: for an edge on y = 0, V = (2, 3) and d = 0.1, the
            // shift is (0, 3.3), which ends 0.3 beyond V.
            const Pnt2 shift = Scale(Sub(V, Pnt2(M.x, M.y)), 1 + d);
            E1 = Add(E1, shift);
            E2 = Add(E2, shift);
        }
    return anyInside;
}
