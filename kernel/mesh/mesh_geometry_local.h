#pragma once
// Small point, line and triangle computations the mesh operations need, kept private
// to the mesh code. They follow the kernel's free geometry functions of the same
// purpose exactly (thresholds included), so that a face test here and one made by
// the callers through those functions agree.
#include <cmath>

#include "foundation/points.h"

namespace gomb {
namespace meshgeom {

inline double Dot(const Pnt3& a, const Pnt3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Pnt3 Unit(Pnt3 v)
{
    v.unit();
    return v;
}

// Angle between two vectors in [0, pi]; pi/2 when either is (nearly) zero.
inline double AngleOf2Vector(const Pnt3& a, const Pnt3& b)
{
    const double lens = a.Magnitude() * b.Magnitude();
    if (std::fabs(lens) < 1e-6)
        return 1.5707963267948966;
    const double c = Dot(a, b) / lens;
    if (c > 1.0)
        return 0.0;
    if (c < -1.0)
        return M_PI;
    return std::acos(c);
}

// Barycentric weights of p in triangle abc, measured in the triangle's plane;
// one third each for a degenerate triangle or a negative total.
inline Pnt3 BaryCoordInATriangle(const Pnt3& p, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const Pnt3 n = Unit((b - a).Cross(c - a));
    const double wa = Dot((p - b).Cross(p - c), n);
    const double wb = Dot((p - c).Cross(p - a), n);
    const double wc = Dot((p - a).Cross(p - b), n);
    const double sum = wa + wb + wc;
    if (sum < 1e-6)
        return Pnt3(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0);
    return Pnt3(wa / sum, wb / sum, wc / sum);
}

// p, projected into the plane of abc, lies in the triangle (border included).
inline bool PointInTriangle(const Pnt3& p, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const Pnt3 w = BaryCoordInATriangle(p, a, b, c);
    return w.x >= 0.0 && w.y >= 0.0 && w.z >= 0.0;
}

// Where the infinite line p1p2 meets the plane through q with normal n; p1 when the
// line is too short, p1 lies on the plane's reference point, or the line is parallel.
inline Pnt3 LineFaceIntersectPnt(const Pnt3& p1, const Pnt3& p2, const Pnt3& q, const Pnt3& n)
{
    Pnt3 d = p2 - p1;
    if (d.SquareMagnitude() < 1e-8)
        return p1;
    d.unit();
    const Pnt3 w = p1 - q;
    if (w.SquareMagnitude() < 1e-12)
        return p1;
    const Pnt3 nn = n.Normalize();
    const double c = Dot(d, nn);
    if (std::fabs(c) < 1e-6)
        return p1;
    return p1 - d * (Dot(nn, w) / c);
}

// Parameters of the crossing of the infinite lines a1b1 and a2b2 in the xy plane;
// false (s, t untouched) for parallel lines.
inline bool TwoLineIntersectRatio(const Pnt3& a1, const Pnt3& b1, const Pnt3& a2, const Pnt3& b2, double& s,
                                  double& t)
{
    const Pnt3 d1 = b1 - a1;
    const Pnt3 d2 = b2 - a2;
    const double e = d2.y * d1.x - d1.y * d2.x;
    if (e == 0.0)
        return false;
    s = (d2.x * (a1.y - a2.y) - d2.y * (a1.x - a2.x)) / e;
    t = (d1.x * (a1.y - a2.y) - d1.y * (a1.x - a2.x)) / e;
    return true;
}

// Orthogonal projection of p onto the line ab (snapped to a or b within 0.0001).
inline Pnt3 MappingVertOnLine(const Pnt3& p, const Pnt3& a, const Pnt3& b)
{
    if ((p - a).Magnitude() < 0.0001)
        return a;
    if ((p - b).Magnitude() < 0.0001)
        return b;
    const Pnt3 d = (b - a).Normalize();
    return a + d * Dot(p - a, d);
}

// The point of segment ab nearest to p.
inline Pnt3 MapAVertexToASegment(const Pnt3& p, const Pnt3& a, const Pnt3& b)
{
    const Pnt3 m = MappingVertOnLine(p, a, b);
    const double am = (a - m).Magnitude();
    const double mb = (m - b).Magnitude();
    if (std::fabs(am + mb - (a - b).Magnitude()) <= 0.0001)
        return m;
    return am < mb ? a : b;
}

} // namespace meshgeom
} // namespace gomb
