/*
 * Measures angles and distances on plain points and keeps no state between calls. GetCosofAngleAOB
 * carries the angle at a point, and both the sine and GetDistanceFromPtToLine build on it; 2D
 * turning angles are differences of two polar angles from GetAngleVecWithXCo. The polyline search
 * calls GetDistanceFromPtToLineSeg for the segments it cannot rule out with a cheap per-axis test.
 * In the point-to-line functions a short base is caught by an absolute threshold before the
 * division.
 */
#include "kernel/geometry/angles_distances.h"

#include <algorithm>
#include <cmath>

#include "kernel/geometry/plane_vec.h"
#include "kernel/geometry/projection.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using geomx::Dot;
using geomx::kPi;

double GetAngleOf2Vector(const Pnt3& a, const Pnt3& b)
{
    const double l = a.Magnitude() * b.Magnitude();
    // The limit applies to the product, so two parallel vectors of length 0.0005 (product 2.5e-7)
    // also give pi/2.
    if (std::fabs(l) < 1e-6)
        return 1.5707963267948966;
    const double c = Dot(a, b) / l;
    // Rounding can push the quotient of parallel vectors just past 1 or -1, where acos would
    // return NaN.
    if (c > 1)
        return 0;
    if (c < -1)
        return kPi;
    return std::acos(c);
}

double GetCosofAngleAOB(const Pnt3& A, const Pnt3& O, const Pnt3& B)
{
    const Pnt3 a = A - O, b = B - O;
    const double la = a.Magnitude(), lb = b.Magnitude();
    if (la < 0.0001 || lb < 0.0001)
        return 1;
    return geomx::ClampUnit(Dot(a, b) / (la * lb));
}

double GetSinofAngleAOB(const Pnt3& A, const Pnt3& O, const Pnt3& B)
{
    const double c = GetCosofAngleAOB(A, O, B);
    return std::sqrt(std::max(0.0, 1 - c * c));
}

double GetAngleBetweenVectorAndPlane(Pnt3 v, Pnt3 n)
{
    const double x = Dot(v.Normalize(), n.Normalize());
    if (std::fabs(x - 1) < 0.0001)
        return kPi / 2;
    if (std::fabs(x) < 0.0001)
        return 0;
    // acos gives the angle to the normal, and its distance from pi/2 is the angle to the plane,
    // whichever side v points to: x = -0.5 gives 120 degrees, hence 30.
    return std::fabs(std::acos(geomx::ClampUnit(x)) - kPi / 2);
}

double GetAngleVecWithXCo(Pnt2 v)
{
    const bool xZero = std::fabs(v.x) < 0.001, yZero = std::fabs(v.y) < 0.001;
    if (xZero && yZero)
        return 0;
    if (xZero)
        return v.y >= 0 ? kPi / 2 : 4.71238898038469;
    if (yZero)
        return v.x > 0 ? 0 : kPi;
    // atan only covers the right half plane, so the left half is shifted by pi: (-1, -1) gives
    // pi/4 + pi. The fourth quadrant stays negative, (1, -1) giving -pi/4.
    if (v.x < 0)
        return std::atan(v.y / v.x) + kPi;
    return std::atan(v.y / v.x);
}

double GetAngleOf2VectorIn2D(Pnt2 a, Pnt2 b, int dir)
{
    const double ta = GetAngleVecWithXCo(geomx::Unit(a));
    const double tb = GetAngleVecWithXCo(geomx::Unit(b));
    // The comparison keeps the result from going negative across the seam of the polar angle. With
    // ta = -pi/4 and tb = pi/2, dir 1 gives 3pi/4 and dir -1 gives 5pi/4. Equal directions give
    // 2pi for dir -1 but 0 for dir 1.
    if (dir == -1)
        return tb < ta ? ta - tb : 2 * kPi - (tb - ta);
    if (dir == 1)
        return tb < ta ? 2 * kPi - (ta - tb) : tb - ta;
    return 0;
}

bool IsSharpAngleOfTwoVert(const Pnt3& a, const Pnt3& b) { return Dot(a, b) > 1e-6; }

double ComputeRotateAng(const Pnt3& C, Pnt3& A, Pnt3& B, const Pnt3& axis)
{
    A = GetMappingPointOnAPlane(A, C, axis);
    B = GetMappingPointOnAPlane(B, C, axis);
    Pnt3 u = A - C, v = B - C;
    u = u.Magnitude() < 0.0001 ? Pnt3(1, 0, 0) : u.Normalize();
    v = v.Magnitude() < 0.0001 ? Pnt3(1, 0, 0) : v.Normalize();
    const double mag = GetAngleOf2Vector(u, v);
    // GetAngleOf2Vector has no sign, so the side comes from the cross product measured along axis.
    // Opposite arms have a zero cross product and give +pi.
    return Dot(u.Cross(v), axis) < 0 ? -mag : mag;
}

double GetDistOfPntToLn(Pnt3 P, Pnt3 A, Pnt3 B)
{
    const Pnt3 d = B - A;
    if (d.SquareMagnitude() <= 1e-6)
        return (P - A).Magnitude();
    // The cross product is the area of the parallelogram over AB; divided by the base it leaves
    // the height of P.
    return d.Cross(P - A).Magnitude() / d.Magnitude();
}

double GetDistOfPntToLn(Pnt2 P, Pnt2 A, Pnt2 B)
{
    return GetDistOfPntToLn(geomx::To3(P), geomx::To3(A), geomx::To3(B));
}

double GetDistanceFromPtToLine2D(Pnt2 P, Pnt2 A, Pnt2 B, Pnt2& foot, bool signedResult)
{
    const Pnt2 d = geomx::Sub(B, A), ap = geomx::Sub(P, A);
    const double m = geomx::Dot(d, d);
    if (m < 1e-8) {
        foot = A;
        return geomx::Len(ap);
    }
    // t is not clamped, so the foot may lie beyond A or B: t = 2 puts it one length of AB past B.
    const double t = geomx::Dot(d, ap) / m;
    foot = geomx::Add(A, geomx::Scale(d, t));
    const double dist = geomx::Len(geomx::Sub(P, foot));
    if (signedResult && geomx::Cross(d, ap) < 0)
        return -dist;
    return dist;
}

double GetDistanceFromPtToLine(const Pnt3& P, const Pnt3& A, const Pnt3& B)
{
    const double pa = (P - A).Magnitude();
    if ((B - A).Magnitude() < 0.0001)
        return pa;
    if (pa < 0.0001)
        return 0;
    // Both arms have passed the 0.0001 tests above, so the fallback cosine of 1 cannot come back
    // here. The distance is the arm AP times the sine of the angle at A.
    const double c = GetCosofAngleAOB(P, A, B);
    return pa * std::sqrt(std::max(0.0, 1 - c * c));
}

double GetDistanceFromPtToLineSeg(const Pnt3& P, const Pnt3& A, const Pnt3& B, Pnt3& nearest)
{
    const Pnt3 d = B - A, ap = P - A;
    const double m = d.SquareMagnitude();
    const double l = Dot(d, ap);
    // l / m is the position along AB, from 0 at A to 1 at B. Comparing l with 0 and m finds the
    // clamped cases without dividing, and a tiny m never reaches the division.
    if (m < 1e-6 || l <= 0) {
        nearest = A;
        return ap.Magnitude();
    }
    if (l > m) {
        nearest = B;
        return (P - B).Magnitude();
    }
    nearest = A + d * (l / m);
    // Pythagoras: l * l / m is the squared part of AP along AB. For P on the line rounding can
    // make the difference slightly negative, hence the max.
    return std::sqrt(std::max(0.0, ap.SquareMagnitude() - l * l / m));
}

double GetDistanceFromPtToPts(const Pnt3& P, const cvector<Pnt3>& pts, int& index)
{
    index = -1;
    double best = 1e6;
    for (int i = 0; i < int(pts.size()); ++i) {
        const double d = (pts[i] - P).Magnitude();
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return best;
}

double GetDistanceFromPtToPolyLine(const Pnt3& P, const cvector<Pnt3>& poly, int& segment, double bound)
{
    const int n = int(poly.size());
    if (n < 2) {
        if (bound >= 0)
            return bound;
        segment = -1;
        return 1e6;
    }
    Pnt3 nearest;
    double E;
    // E is a squared distance throughout, so a bound of 3 starts it at 9. Without a bound the
    // first segment seeds both E and the index.
    if (bound >= 0) {
        E = bound * bound;
    } else {
        const double d = GetDistanceFromPtToLineSeg(P, poly[0], poly[1], nearest);
        E = d * d;
        segment = 0;
    }
    for (int i = 0; i + 1 < n; ++i) {
        const Pnt3 &a = poly[i], &b = poly[i + 1];
        bool skip = false;
        for (int k = 0; k < 3 && !skip; ++k) {
            const double da = a[k] - P[k], db = b[k] - P[k];
            // Skips a segment whose ends both lie farther than the best distance on the same side
            // of P along one axis. With E = 4, offsets 3 and 5 are skipped, but -3 and 5 are not,
            // as the segment passes P on that axis.
            skip = da * da > E && db * db > E && (da > 0) == (db > 0);
        }
        if (skip)
            continue;
        const double ds = GetDistanceFromPtToLineSeg(P, a, b, nearest);
        // For a segment shorter than 0.001 the call above measures to its first end only, so both
        // ends are compared as well.
        const double d = std::min({ds * ds, geomx::Dist2(P, a), geomx::Dist2(P, b)});
        if (d < E) {
            E = d;
            segment = i;
        }
    }
    return std::sqrt(E);
}

double GetDistanceBetweenTwoLineSeg(const Pnt3& P0, const Pnt3& P1, const Pnt3& Q0, const Pnt3& Q1,
                                    Pnt3& onFirst, Pnt3& onSecond)
{
    // Each segment becomes a centre, a unit direction and a half length, so its parameter runs
    // from -e to e.
    const Pnt3 c0 = (P0 + P1) * 0.5, c1 = (Q0 + Q1) * 0.5;
    const Pnt3 d0 = (P1 - P0).Normalize(), d1 = (Q1 - Q0).Normalize();
    const double e0 = (P1 - P0).Magnitude() / 2, e1 = (Q1 - Q0).Magnitude() / 2;
    const Pnt3 w = c0 - c1;
    const double a01 = -Dot(d0, d1), b0 = Dot(w, d0), b1 = -Dot(w, d1), c = w.SquareMagnitude();
    const double det = std::fabs(1 - a01 * a01);

    // Squared distance between c0 + s0·d0 and c1 + s1·d1.
    auto q = [&](double s0, double s1) {
        return s0 * (s0 + a01 * s1 + 2 * b0) + s1 * (a01 * s0 + s1 + 2 * b1) + c;
    };
    double s0 = 0, s1 = 0, sqr;
    if (det >= 1e-6) {
        s0 = a01 * b1 - b0;
        s1 = a01 * b0 - b1;
        // s0 and s1 are still numerators over det here, so the limits are scaled by det instead.
        // The free minimum counts only when it lies inside both segments.
        if (std::fabs(s0) <= e0 * det && std::fabs(s1) <= e1 * det) {
            s0 /= det;
            s1 /= det;
            sqr = q(s0, s1);
        } else {
            // The minimum of the convex form lies on the border of the parameter
            // rectangle: the best of its four sides, each minimised over the free
            // parameter and clamped.
            sqr = -1;
            for (int side = 0; side < 4; ++side) {
                double t0, t1;
                if (side < 2) {
                    t0 = side == 0 ? -e0 : e0;
                    t1 = std::clamp(-(a01 * t0 + b1), -e1, e1);
                } else {
                    t1 = side == 2 ? -e1 : e1;
                    t0 = std::clamp(-(a01 * t1 + b0), -e0, e0);
                }
                const double v = q(t0, t1);
                if (sqr < 0 || v < sqr) {
                    sqr = v;
                    s0 = t0;
                    s1 = t1;
                }
            }
        }
    } else {
        // Parallel: centre the overlap.
        const double sign = a01 > 0 ? -1 : 1;
        const double b0avg = (b0 - sign * b1) / 2;
        const double e = e0 + e1;
        // lambda is the shift between the centres, limited to what both half lengths can cover.
        // Two collinear segments of half length 1 with centres 3 apart give lambda 2, split into
        // s0 = 1 and s1 = -1, and a distance of 1.
        const double lambda = std::clamp(-b0avg, -e, e);
        s1 = e > 0 ? -sign * lambda * e1 / e : 0;
        s0 = lambda + sign * s1;
        sqr = lambda * (lambda + 2 * b0avg) + c;
    }
    onFirst = c0 + d0 * s0;
    onSecond = c1 + d1 * s1;
    return std::sqrt(std::fabs(sqr));
}

double GetSignedDis2D(const Pnt3& P, const Pnt3& A, const Pnt3& B, bool clampNegative)
{
    const double len = (B - A).Magnitude();
    if (len < 1e-6)
        return (P - A).Magnitude();
    const double d = ((B.x - A.x) * (P.y - A.y) - (B.y - A.y) * (P.x - A.x)) / len;
    return clampNegative && d < 0 ? 0 : d;
}

double GetLineLength(const Pnt3& A, const Pnt3& B) { return (A - B).Magnitude(); }

bool IsTwoPtVeryNear(const Pnt3& A, const Pnt3& B) { return (A - B).SquareMagnitude() < 1e-8; }

bool IsVertBetweenTwoVerts(const Pnt3& P, const Pnt3& A, const Pnt3& B)
{
    for (int k = 0; k < 3; ++k) {
        const double lo = std::min(A[k], B[k]), hi = std::max(A[k], B[k]);
        // There is no tolerance: when A and B share a coordinate, P must match it exactly.
        if (P[k] < lo || P[k] > hi)
            return false;
    }
    return true;
}
