#pragma once
// Small planar vector helpers for the geometry utilities (gomb::Pnt2 carries no
// arithmetic operators of its own). Internal to the kernel.
#include <cmath>

#include "foundation/point_ops.h"
#include "foundation/points.h"

namespace geomx {

inline gomb::Pnt2 Sub(const gomb::Pnt2& a, const gomb::Pnt2& b) { return gomb::Pnt2(a.x - b.x, a.y - b.y); }
inline gomb::Pnt2 Add(const gomb::Pnt2& a, const gomb::Pnt2& b) { return gomb::Pnt2(a.x + b.x, a.y + b.y); }
inline gomb::Pnt2 Scale(const gomb::Pnt2& a, double s) { return gomb::Pnt2(a.x * s, a.y * s); }
using gomb::Dot;
// z of the cross product a × b.
inline double Cross(const gomb::Pnt2& a, const gomb::Pnt2& b) { return a.x * b.y - a.y * b.x; }
inline double Len(const gomb::Pnt2& a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// Unit vector; the zero vector stays zero.
inline gomb::Pnt2 Unit(const gomb::Pnt2& a)
{
    double l = Len(a);
    return l == 0 ? gomb::Pnt2() : gomb::Pnt2(a.x / l, a.y / l);
}
inline gomb::Pnt3 To3(const gomb::Pnt2& a) { return gomb::Pnt3(a.x, a.y, 0); }
inline gomb::Pnt2 To2(const gomb::Pnt3& a) { return gomb::Pnt2(a.x, a.y); }

inline double Dist(const gomb::Pnt3& a, const gomb::Pnt3& b) { return (a - b).Magnitude(); }
inline double Dist2(const gomb::Pnt3& a, const gomb::Pnt3& b) { return (a - b).SquareMagnitude(); }

// Clamps a cosine into the domain of acos.
inline double ClampUnit(double c) { return c > 1 ? 1 : (c < -1 ? -1 : c); }

const double kPi = 3.14159265358979323846;

} // namespace geomx
