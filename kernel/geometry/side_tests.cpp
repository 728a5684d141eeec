/*
 * Answers yes-or-no questions about where points lie relative to triangles, polygons, lines and
 * planes, and finds crossing points of lines. The triangle tests read the signs of barycentric
 * weights, the polygon tests count sides passed by a horizontal ray, and the line tests compare
 * signs of cross or dot products. Larger questions are built from smaller ones: the polyline
 * crossing uses the straddle test and then the line solver, and the ray test falls back on the
 * segment test. Tolerances are fixed inside the functions, apart from the one passed to
 * IsPointOnPlane, and differ from one to the next.
 */
#include "kernel/geometry/side_tests.h"

#include <algorithm>
#include <cmath>

#include "kernel/geometry/plane_vec.h"
#include "kernel/geometry/projection.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using geomx::Dist;
using geomx::Dot;

// ---- Inside tests ----

bool IsPointInTriangle(const Pnt3& P, const Pnt3& A, const Pnt3& B, const Pnt3& C)
{
    // The weights are those of P taken into the triangle's plane, so its height above the plane
    // plays no part. A zero weight means P is on a side, which counts as inside.
    const Pnt3 w = GetBaryCoordInATriangle(P, A, B, C);
    return w.x >= 0 && w.y >= 0 && w.z >= 0;
}

bool IsPointInTriangle(const Pnt2& P, const Pnt2& A, const Pnt2& B, const Pnt2& C)
{
    const Pnt3 w = GetBaryCoordInATriangle(P, A, B, C);
    return w.x >= 0 && w.y >= 0 && w.z >= 0;
}

bool IsPointIn3DTriangle(const Pnt3& P, const Pnt3& A, const Pnt3& B, const Pnt3& C, bool boxTest)
{
    // Cheap rejection before the normal is computed; the margin of 0.0001 keeps points that the
    // tolerances below would still accept at a corner.
    if (boxTest) {
        for (int k = 0; k < 3; ++k) {
            const double lo = std::min({A[k], B[k], C[k]}) - 0.0001;
            const double hi = std::max({A[k], B[k], C[k]}) + 0.0001;
            if (P[k] < lo || P[k] > hi)
                return false;
        }
    }
    const Pnt3 n = (C - B).Cross(A - B).Normalize();
    const Pnt3* corners[3] = {&A, &B, &C};
    for (const Pnt3* V : corners) {
        // A point this close to a corner has no dependable direction from it, so that corner is
        // passed over.
        if (Dist(*V, P) < 0.0001)
            continue;
        // This is the sine of the angle to the plane, not a distance: the height allowed grows
        // with the distance from the corner, to about 0.01 at 100 units.
        if (std::fabs(Dot((P - *V).Normalize(), n)) > 0.0001)
            return false;
    }
    for (int e = 0; e < 3; ++e) {
        const Pnt3 &V = *corners[e], &W = *corners[(e + 1) % 3];
        if (Dist(P, V) < 0.0001 || Dist(P, W) < 0.0001)
            continue;
        // Points along n when P is on the inner side of VW, since n follows the same order of
        // corners.
        const Pnt3 m = (P - V).Cross(P - W).Normalize();
        if (Dot(m, n) < 0)
            return false;
    }
    return true;
}

bool IsPointOnPlane(Pnt3 P, Pnt3 Q, Pnt3 n, double tol)
{
    const double len = n.Magnitude();
    if (len == 0)
        return false;
    // Dividing by len makes tol a true distance for an n of any length. The comparison is strict,
    // so a tol of 0 accepts nothing.
    return std::fabs(Dot(P - Q, n)) / len < tol;
}

namespace {

// The winding number around P (x and y) of the first `edges` sides of poly,
// side i running from point i to point i + 1 (the last side back to point 0).
template <class Point>
int WindingNumber(const Point& P, const cvector<Point>& poly, int edges)
{
    const int n = int(poly.size());
    int wn = 0;
    for (int i = 0; i < edges; ++i) {
        const Point &a = poly[i], &b = poly[(i + 1) % n];
        const double s = (b.x - a.x) * (P.y - a.y) - (P.x - a.x) * (b.y - a.y);
        // The lower end belongs to the side and the upper one does not, so a vertex at P's height
        // is counted once: for P.y = 2, of the sides rising 0 to 2 and 2 to 4 only the second
        // counts. Horizontal sides never count.
        if (a.y <= P.y && P.y < b.y && s > 0)
            ++wn;
        else if (b.y <= P.y && P.y < a.y && s < 0)
            --wn;
    }
    return wn;
}

} // namespace

bool IsPointInPolygon(Pnt2 P, const cvector<Pnt2>& poly)
{
    // Leaves out the side from the last point back to the first, so the list has to repeat its
    // first point at the end.
    return WindingNumber(P, poly, int(poly.size()) - 1) != 0;
}

bool IsPointInPolygon(Pnt3 P, const cvector<Pnt3>& poly)
{
    // Includes the closing side. If the first point is repeated at the end, that side has no
    // length and adds nothing.
    return WindingNumber(P, poly, int(poly.size())) != 0;
}

bool IsPointInConexPolygon(Pnt2 P, const cvector<Pnt2>& poly)
{
    double minX = 1e6, minY = 1e6, maxX = -1e6, maxY = -1e6;
    for (const Pnt2& p : poly) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Strict comparisons: a point on the border of the box is outside. An empty polygon also ends
    // here, because its minimum stays above its maximum.
    if (!(P.x > minX && P.x < maxX && P.y > minY && P.y < maxY))
        return false;

    // Leaves out vertices that repeat the one before them within 1e-6.
    cvector<Pnt2> ring;
    for (const Pnt2& p : poly)
        if (ring.empty() || geomx::Len(geomx::Sub(p, ring[int(ring.size()) - 1])) > 1e-6)
            ring.push_back(p);
    const int m = int(ring.size());
    if (m < 2)
        return false;

    // Vertices within 1e-6 of the ray's line are taken as lying just above it, so
    // that a ray through a vertex counts one crossing exactly when the polygon
    // passes from one side to the other there, and edges along the line none.
    auto onLine = [&](const Pnt2& v) { return std::fabs(v.y - P.y) < 1e-6; };
    auto above = [&](const Pnt2& v) { return onLine(v) || v.y > P.y; };
    const Pnt2 far(1e8, P.y);
    int count = 0;
    for (int i = 0; i < m; ++i) {
        const Pnt2 &a = ring[i], &b = ring[(i + 1) % m];
        if (above(a) == above(b))
            continue;
        // The side meets the ray's line at this vertex, so comparing x is enough. A tip touching
        // the line from below counts twice and one from above not at all, which leaves the parity
        // unchanged in both cases.
        if (onLine(a) || onLine(b)) {
            const Pnt2& v = onLine(a) ? a : b;
            if (v.x > P.x)
                ++count;
            continue;
        }
        if (a.x < P.x && b.x < P.x)
            continue;
        if (IsSegmentsIntersect(P, far, a, b))
            ++count;
    }
    // An odd number of crossings means that the ray started inside.
    return count % 2 == 1;
}

bool IsPolygonVertexConvex(const cvector<Pnt2>& poly, int i)
{
    const int n = int(poly.size());
    if (i < 0 || i >= n)
        return false;
    int top = -1, right = -1, left = -1;
    double topY = -1e6, rightX = -1e6, leftX = 1e6;
    for (int k = 0; k < n; ++k) {
        if (poly[k].y > topY) {
            topY = poly[k].y;
            top = k;
        }
        if (poly[k].x > rightX) {
            rightX = poly[k].x;
            right = k;
        }
        if (poly[k].x < leftX) {
            leftX = poly[k].x;
            left = k;
        }
    }
    const double s = (top < right || left < top) ? -1 : 1;
    const Pnt2 u = geomx::Unit(geomx::Sub(poly[i], poly[(i - 1 + n) % n]));
    const Pnt2 w = geomx::Unit(geomx::Sub(poly[(i + 1) % n], poly[i]));
    return s * (w.x * u.y - w.y * u.x) > 0;
}

// ---- Side tests ----

bool IsPtAndTriangleAtFaceDiffSide(const Pnt3& P, const Pnt3& A, const Pnt3& B, const Pnt3& C, const Pnt3& n,
                                   const Pnt3& Q)
{
    const double dP = Dot(P - Q, n), dA = Dot(A - Q, n), dB = Dot(B - Q, n), dC = Dot(C - Q, n);
    const double e = 0.0001;
    // The slack e works in favour of both sides, so a triangle corner or a P lying in the plane
    // fits either case. The values are distances only for a unit n; a longer one narrows the
    // slack.
    return (dP >= -e && dA <= e && dB <= e && dC <= e) || (dP <= e && dA >= -e && dB >= -e && dC >= -e);
}

bool IsTwoPointAtLineSameSide(const Pnt3& P1, const Pnt3& P2, const Pnt3& A, const Pnt3& B)
{
    if (Dist(A, B) < 0.00001)
        return true;
    const Pnt3 ab = A - B;
    // The two cross products point the same way when the points are on the same side. The product
    // also grows with the squared length of AB, and a point on the line gives zero and so false.
    return Dot((P2 - A).Cross(ab), (P1 - A).Cross(ab)) > 1e-6;
}

bool IsOnDiffSide(const Pnt3& P1, const Pnt3& A, const Pnt3& B, const Pnt3& P2)
{
    const Pnt3 d = B - A;
    // The opposite of the test above as long as A and B are apart: a point on the line counts as
    // being on the other side.
    return Dot(d.Cross(P1 - A), d.Cross(P2 - A)) <= 1e-6;
}

bool IsTwoPointsAtLineDiffSideOnFace(const Pnt3& P1, const Pnt3& P2, const Pnt3& A, const Pnt3& B, const Pnt3& n)
{
    if (Dist(A, B) < 0.0001)
        return false;
    // m lies in the face at right angles to AB, so o1 and o2 are signed distances within the face
    // and any offset along n is ignored.
    const Pnt3 m = n.Cross(B - A).Normalize();
    const double o1 = Dot(m, P1 - A), o2 = Dot(m, P2 - A);
    return o1 * o2 <= 0 || std::fabs(o1) <= 0.0001 || std::fabs(o2) <= 0.0001;
}

bool IsTwoLinesAtSamePos(const Pnt3& A1, const Pnt3& B1, const Pnt3& A2, const Pnt3& B2)
{
    return (A1.Equals(A2, 0.001) && B2.Equals(B1, 0.001)) || (B2.Equals(A1, 0.001) && A2.Equals(B1, 0.001));
}

// ---- Intersections ----

bool IsTwoLineIntersectedOnFace(const Pnt3& A1, const Pnt3& B1, const Pnt3& A2, const Pnt3& B2, const Pnt3& n)
{
    // Each segment has to reach across the line of the other; one test alone would accept a
    // segment that passes beyond the other's end.
    return IsTwoPointsAtLineDiffSideOnFace(A1, B1, A2, B2, n) && IsTwoPointsAtLineDiffSideOnFace(A2, B2, A1, B1, n);
}

bool IsLinePlaneIntersect(Pnt3 P1, Pnt3 P2, Pnt3 Q, Pnt3 n)
{
    const Pnt3 nu = n.Normalize();
    // Sines of the angles to the plane as seen from Q. Their signs tell the sides, and a value
    // near zero counts as touching.
    const double r1 = Dot((P1 - Q).Normalize(), nu), r2 = Dot((P2 - Q).Normalize(), nu);
    return std::fabs(r1) < 0.0001 || std::fabs(r2) < 0.0001 || r1 * r2 < 0;
}

Pnt3 GetLineFaceIntersectPnt(const Pnt3& P1, const Pnt3& P2, const Pnt3& Q, const Pnt3& n)
{
    Pnt3 d = P2 - P1;
    // P1 is also the answer for a segment too short to give a direction, and below for a P1 at Q
    // or a line parallel to the plane. The caller cannot tell these cases from a real hit at P1.
    if (d.SquareMagnitude() < 1e-8)
        return P1;
    d.unit();
    const Pnt3 w = P1 - Q;
    if (w.SquareMagnitude() < 1e-12)
        return P1;
    const Pnt3 nu = n.Normalize();
    const double c = Dot(d, nu);
    if (std::fabs(c) < 1e-6)
        return P1;
    // Steps along d until the height over the plane is used up: P1 (0,0,5), d (0,0,-1), Q the
    // origin and n (0,0,1) give 5 / -1, and P1 + 5·d is the origin. The result may lie beyond P2.
    return P1 - d * (Dot(nu, w) / c);
}

namespace {

// Straddle test in a plane given by two coordinate indices.
bool Straddle(const Pnt3& A1, const Pnt3& B1, const Pnt3& A2, const Pnt3& B2, int u, int v)
{
    auto cross = [u, v](const Pnt3& o, const Pnt3& a, const Pnt3& b) {
        return (a[u] - o[u]) * (b[v] - o[v]) - (a[v] - o[v]) * (b[u] - o[u]);
    };
    // A positive product puts both ends on the same side. Zero passes, so touching at an end
    // counts as crossing.
    if (cross(A2, B2, A1) * cross(A2, B2, B1) > 0)
        return false;
    if (cross(A1, B1, A2) * cross(A1, B1, B2) > 0)
        return false;
    return true;
}

} // namespace

bool IsTwoLineIntersectIn2d(Pnt3 A1, Pnt3 B1, Pnt3 A2, Pnt3 B2) { return Straddle(A1, B1, A2, B2, 0, 1); }

bool IsTwoEdgeIntersect(Pnt3 A1, Pnt3 B1, Pnt3 A2, Pnt3 B2, int plane)
{
    switch (plane) {
    case EDGE_PLANE_XY:
        return Straddle(A1, B1, A2, B2, 0, 1);
    case EDGE_PLANE_YZ:
        return Straddle(A1, B1, A2, B2, 1, 2);
    case EDGE_PLANE_XZ:
        return Straddle(A1, B1, A2, B2, 0, 2);
    default:
        // An unknown plane rules nothing out.
        return true;
    }
}

bool GetTwoLineIntersectRatio(const Pnt3& A1, const Pnt3& B1, const Pnt3& A2, const Pnt3& B2, double& s, double& t)
{
    const Pnt3 d1 = B1 - A1, d2 = B2 - A2;
    // Solves A1 + s·d1 = A2 + t·d2 in x and y; e is zero for parallel lines, and s and t then keep
    // their values. (0,0)-(4,0) with (1,-1)-(1,1): e = 8, s = 2/8, t = 4/8, meeting at (1,0).
    // Neither ratio is limited to 0..1.
    const double e = d2.y * d1.x - d1.y * d2.x;
    if (e == 0)
        return false;
    s = (d2.x * (A1.y - A2.y) - d2.y * (A1.x - A2.x)) / e;
    t = (d1.x * (A1.y - A2.y) - d1.y * (A1.x - A2.x)) / e;
    return true;
}

Pnt3 GetTwoLineInterPt(Pnt3 A1, Pnt3 B1, Pnt3 A2, Pnt3 B2)
{
    double s = 0, t = 0;
    if (!GetTwoLineIntersectRatio(A1, B1, A2, B2, s, t))
        return B1;
    // s was found in x and y alone, so z is the height of the first line at that place.
    return A1 + (B1 - A1) * s;
}

Pnt2 GetTwoLineInterPt2D(Pnt2 A1, Pnt2 B1, Pnt2 A2, Pnt2 B2)
{
    return geomx::To2(GetTwoLineInterPt(geomx::To3(A1), geomx::To3(B1), geomx::To3(A2), geomx::To3(B2)));
}

bool GetTwoPolyLineInterPtIn2D(int plane, const cvector<Pnt3>& L1, const cvector<Pnt3>& L2, Pnt3& out)
{
    if (plane < 0 || plane > 2 || L1.size() < 2 || L2.size() < 2)
        return false;
    // The last case puts z first and y second; the switch that rebuilds the 3D point below has to
    // undo exactly this order.
    auto flat = [plane](const Pnt3& p) {
        switch (plane) {
        case POLY_CROSS_XY:
            return Pnt2(p.x, p.y);
        case POLY_CROSS_XZ:
            return Pnt2(p.x, p.z);
        default:
            return Pnt2(p.z, p.y);
        }
    };
    for (int i = 0; i + 1 < int(L1.size()); ++i) {
        const Pnt2 a = flat(L1[i]), b = flat(L1[i + 1]);
        const double lx = std::min(a.x, b.x), hx = std::max(a.x, b.x);
        const double ly = std::min(a.y, b.y), hy = std::max(a.y, b.y);
        for (int j = 0; j + 1 < int(L2.size()); ++j) {
            const Pnt2 c = flat(L2[j]), d = flat(L2[j + 1]);
            // Besides saving work, this separates segments that lie apart on one line, for which
            // the straddle products are all zero and would pass.
            if ((c.x > hx && d.x > hx) || (c.x < lx && d.x < lx) || (c.y > hy && d.y > hy) || (c.y < ly && d.y < ly))
                continue;
            if (!IsTwoLineIntersectIn2d(geomx::To3(a), geomx::To3(b), geomx::To3(c), geomx::To3(d)))
                continue;
            const Pnt2 x = GetTwoLineInterPt2D(a, b, c, d);
            // The coordinate across the plane is taken from the first point of L1 and not
            // interpolated at the crossing.
            const Pnt3& f = L1[0];
            switch (plane) {
            case POLY_CROSS_XY:
                out = Pnt3(x.x, x.y, f.z);
                break;
            case POLY_CROSS_XZ:
                out = Pnt3(x.x, f.y, x.y);
                break;
            default:
                out = Pnt3(f.x, x.y, x.x);
                break;
            }
            return true;
        }
    }
    return false;
}

namespace {

// p1 lies beyond q1q2 as seen from p2, within the wedge at p2 spanned by q1 and q2.
bool TriangleCrossTest(const Pnt2& p1, const Pnt2& p2, const Pnt2& q1, const Pnt2& q2)
{
    // If p2, q1 and q2 lie on one line, the weights come back as one third each and the answer is
    // false; overlaps on one line therefore need a test of their own.
    const Pnt3 w = GetBaryCoordInATriangle(geomx::To3(p1), geomx::To3(p2), geomx::To3(q1), geomx::To3(q2));
    return w.x <= 0 && w.y >= 0 && w.z >= 0;
}

} // namespace

bool IsSegmentsIntersect(Pnt2 p1, Pnt2 p2, Pnt2 q1, Pnt2 q2)
{
    // A vertical first segment is handled apart, so that the x difference used as a divisor
    // further down is never zero.
    if (std::fabs(p1.x - p2.x) < 1e-6) {
        if (std::fabs(p1.y - p2.y) < 1e-6)
            return false;
        if (p1.x < std::min(q1.x, q2.x) || p1.x > std::max(q1.x, q2.x))
            return false;
        return TriangleCrossTest(p1, p2, q1, q2);
    }
    if (!IsBoxOfTwoSegIntersect(p1, p2, q1, q2))
        return false;

    // Same direction and q1 on the line p1p2. A horizontal first segment has no y
    // span to compare with: its collinear overlaps go to the triangle test.
    const Pnt2 u = geomx::Unit(geomx::Sub(q1, q2)), w = geomx::Unit(geomx::Sub(p1, p2));
    if (std::fabs(geomx::Dot(w, u) - 1) < 0.0001 && p2.y != p1.y) {
        // Fractions of the way from p1 to p2 at which q1 lies, by x and by y; they agree when q1
        // is on the line. p1 (0,0), p2 (4,2), q1 (2,1) gives 0.5 twice. The boxes are already
        // known to meet.
        const double rx = (q1.x - p1.x) / (p2.x - p1.x), ry = (q1.y - p1.y) / (p2.y - p1.y);
        if (std::fabs(rx - ry) < 0.0001)
            return true;
    }
    return TriangleCrossTest(p1, p2, q1, q2);
}

bool IsBoxOfTwoSegIntersect(Pnt2 p1, Pnt2 p2, Pnt2 q1, Pnt2 q2)
{
    // Strict comparisons let boxes that merely touch pass. Overlapping boxes do not prove a
    // crossing; they only fail to exclude one.
    if (std::max(p1.x, p2.x) < std::min(q1.x, q2.x) || std::max(q1.x, q2.x) < std::min(p1.x, p2.x))
        return false;
    if (std::max(p1.y, p2.y) < std::min(q1.y, q2.y) || std::max(q1.y, q2.y) < std::min(p1.y, p2.y))
        return false;
    return true;
}
