/*
 * Finds crossings by brute force, segment against segment. One function stops at the first
 * crossing pair of two open polylines; the other lays a finite segment along a direction, runs it
 * past each segment of a curve and collects the meeting points. Both rely on the same segment
 * test, so they share its treatment of touching ends.
 */
#include "kernel/geometry/curve_crossings.h"

#include <cmath>

#include "kernel/geometry/plane_vec.h"
#include "kernel/geometry/side_tests.h"

using gomb::cvector;
using gomb::Pnt2;

bool IsTwo2DCurveInterSect(cvector<Pnt2>& a, cvector<Pnt2>& b)
{
    if (a.size() < 2 || b.size() < 2)
        return false;
    for (int i = 0; i + 1 < int(a.size()); ++i)
        for (int j = 0; j + 1 < int(b.size()); ++j)
            if (IsSegmentsIntersect(a[i], a[i + 1], b[j], b[j + 1]))
                return true;
    return false;
}

bool GetIntersectPntOf2DLnCurve(Pnt2 a, Pnt2 b, const cvector<Pnt2>& curve, bool closed, cvector<Pnt2>& out)
{
    // Cleared before the early returns, so a false result leaves nothing stale; out must therefore
    // not be the same list as curve.
    out.clear();
    const int n = int(curve.size());
    if (n < 2)
        return false;
    const Pnt2 u = geomx::Unit(geomx::Sub(b, a));
    if (u.x == 0 && u.y == 0)
        return false;
    double maxX = curve[0].x, minY = curve[0].y;
    for (const Pnt2& p : curve) {
        if (p.x > maxX)
            maxX = p.x;
        if (p.y < minY)
            minY = p.y;
    }
    const double R = std::sqrt(maxX * maxX + minY * minY);
    const Pnt2 s0 = geomx::Sub(a, geomx::Scale(u, R)), s1 = geomx::Add(a, geomx::Scale(u, R));
    // Closing adds one segment, reached by the modulo below: 4 points give 3 segments open and 4
    // closed, the last from point 3 to point 0.
    const int segs = closed ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
        const Pnt2 &c = curve[i], &d = curve[(i + 1) % n];
        if (IsSegmentsIntersect(s0, s1, c, d))
            out.push_back(GetTwoLineInterPt2D(s0, s1, c, d));
    }
    return !out.empty();
}
