/*
 * Answers two questions about a spline: whether its projection onto a coordinate plane crosses
 * itself, and which control point matches a given y. The first samples the spline, flattens the
 * samples and tests pairs of segments; the second reads the control points directly.
 */
#include "kernel/geometry/spline_queries.h"

#include <algorithm>
#include <cmath>

#include "kernel/geometry/side_tests.h"
#include "kernel/geometry/spline_sampling.h"

using gomb::cvector;
using gomb::Pnt3;

bool IsSelfIntersectForSpln(gomb::CSpline& spline, int type)
{
    if (type < 0 || type > 2)
        return true;
    cvector<Pnt3> samples;
    SplineToPolyline(spline, samples);
    cvector<Pnt3> P;
    for (const Pnt3& p : samples) {
        switch (type) {
        case SPLINE_PLANE_XY:
            P.push_back(Pnt3(p.x, p.y, 0));
            break;
        case SPLINE_PLANE_XZ:
            P.push_back(Pnt3(p.x, p.z, 0));
            break;
        default:
            P.push_back(Pnt3(p.z, p.y, 0));
            break;
        }
    }
    const int n = int(P.size());
    const bool closed = spline.GetMode() == 4;
    for (int i = 0; i + 1 < n; ++i) {
        const Pnt3 &a = P[i], &b = P[i + 1];
        const double lx = std::min(a.x, b.x), hx = std::max(a.x, b.x);
        const double ly = std::min(a.y, b.y), hy = std::max(a.y, b.y);
        // On a closed spline the last segment ends where the first begins, and that touch would
        // count as a crossing.
        const int lastEnd = (i == 0 && closed) ? n - 2 : n - 1;
        // Starts two further on because neighbouring segments share a point.
        for (int j = i + 2; j + 1 <= lastEnd; ++j) {
            const Pnt3 &c = P[j], &d = P[j + 1];
            // Needed for the result as well as for speed: the crossing test also accepts collinear
            // segments that lie apart, and this skips them.
            if ((c.x > hx && d.x > hx) || (c.x < lx && d.x < lx) || (c.y > hy && d.y > hy) || (c.y < ly && d.y < ly))
                continue;
            if (IsTwoLineIntersectIn2d(a, b, c, d))
                return true;
        }
    }
    return false;
}

int FindSplIdxAtGivenYValue(const gomb::CSpline& spline, double y, int exclude)
{
    const int n = spline.size();
    for (int i = 0; i < n; ++i)
        if (i != exclude && std::fabs(spline.p(i).y - y) < 0.01)
            return i;
    int best = -1;
    double bestDiff = 1e6;
    for (int i = 0; i < n; ++i) {
        if (i == exclude)
            continue;
        const double d = std::fabs(spline.p(i).y - y);
        // Strict, so the lowest index wins among equal distances.
        if (d < bestDiff) {
            bestDiff = d;
            best = i;
        }
    }
    return best;
}
