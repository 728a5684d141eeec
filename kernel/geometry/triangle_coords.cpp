/*
 * Tests and moves points against a triangle, and finds (s, t) by solving two linear equations with
 * Cramer's rule.
 */
#include "kernel/geometry/triangle_coords.h"

#include <algorithm>
#include <cmath>

#include "kernel/geometry/plane_vec.h"

using gomb::Pnt2;
using gomb::Pnt3;
using geomx::Dist;
using geomx::Dot;

void MovePointToTrangle(Pnt3& p, Pnt3 a, Pnt3 b, Pnt3 c)
{
    // Off the edge, the way over p is longer than the edge; for a length of 2, an offset of about
    // 0.03 at the middle still passes.
    auto onEdge = [&p](const Pnt3& u, const Pnt3& v) {
        return std::fabs(Dist(p, u) + Dist(p, v) - Dist(u, v)) < 0.001;
    };
    if (!onEdge(a, b) && !onEdge(b, c) && !onEdge(c, a))
        return;
    // The crossing of the medians, taken directly so that it does not depend on
    // how the triangle lies towards the xy plane.
    const Pnt3 G = (a + b + c) * (1.0 / 3);
    Pnt3 d = G - p;
    // A shorter d is kept as it is, so the step is a hundredth of the distance and cannot pass the
    // centroid.
    if (d.Magnitude() >= 1)
        d = d.Normalize();
    p = p + d * 0.01;
}

bool IsPointInTheBoxOfTriangle(Pnt3 p, Pnt3 a, Pnt3 b, Pnt3 c)
{
    return p.x >= std::min({a.x, b.x, c.x}) && p.x <= std::max({a.x, b.x, c.x}) &&
           p.y >= std::min({a.y, b.y, c.y}) && p.y <= std::max({a.y, b.y, c.y});
}

Pnt2 GetPtstOfTriangle(Pnt3 p, Pnt3 a, Pnt3 b, Pnt3 c)
{
    const Pnt3 u1 = a - b, u2 = c - b, w = p - b;
    const double u12 = Dot(u1, u2), u11 = Dot(u1, u1), u22 = Dot(u2, u2);
    // Zero when the sides from b are parallel or one has no length. For b = (0,0,0), a = (0,1,0),
    // c = (1,0,0), p = (0.25,0.5,0), D is -1 and the result (0.25, 0.5).
    const double D = u12 * u12 - u11 * u22;
    if (D == 0)
        return Pnt2();
    const double s = (u12 * Dot(u1, w) - u11 * Dot(u2, w)) / D;
    const double t = (u12 * Dot(u2, w) - u22 * Dot(u1, w)) / D;
    return Pnt2(s, t);
}

Pnt2 GetPtstOfTriangle2D(Pnt2 p, Pnt2 a, Pnt2 b, Pnt2 c)
{
    // Twice the signed area; its sign cancels in both quotients, so either winding works.
    const double m = (c.x - b.x) * (a.y - b.y) - (c.y - b.y) * (a.x - b.x);
    if (m == 0)
        return Pnt2();
    const double s = ((a.y - b.y) * (p.x - b.x) - (a.x - b.x) * (p.y - b.y)) / m;
    const double t = ((c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x)) / m;
    return Pnt2(s, t);
}
