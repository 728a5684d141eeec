/*
 * Finds the angle at A by the cosine rule, then turns the side AB both ways by it.
 */
#include "kernel/geometry/triangle_corner.h"

#include <cmath>

#include "kernel/geometry/plane_vec.h"

using gomb::Pnt3;

void GetThirdPointByAngle(const Pnt3& A, const Pnt3& B, double len, double angle, Pnt3& P1, Pnt3& P2)
{
    const Pnt3 d = (B - A).Normalize() * len;
    const double c = std::cos(angle), s = std::sin(angle);
    P1 = A + Pnt3(d.x * c - d.y * s, d.x * s + d.y * c, d.z);
    P2 = A + Pnt3(d.x * c + d.y * s, -d.x * s + d.y * c, d.z);
}

void GetThirdPoint(const Pnt3& A, const Pnt3& B, double a, double b, Pnt3& P1, Pnt3& P2)
{
    const double c = (B - A).Magnitude();
    const double den = 2 * a * c;
    double angle;
    // With a or c near zero the cosine rule has no usable divisor, so a right angle stands in.
    if (std::fabs(den) < 1e-6)
        angle = geomx::kPi / 2;
    else
        angle = std::acos(geomx::ClampUnit((c * c + a * a - b * b) / den));
    // For A at the origin, B = (5, 0, 0), a = 3 and b = 4 the cosine is 0.6, giving (1.8, 2.4, 0)
    // and (1.8, -2.4, 0).
    GetThirdPointByAngle(A, B, a, angle, P1, P2);
}
