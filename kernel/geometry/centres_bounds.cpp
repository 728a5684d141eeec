/*
 * Computes centres, side points and bounds of point lists in single passes. The GetCenter
 * overloads share Mean and differ only in how near the last point must be to the first to count as
 * a repetition. GetBarycenter falls back on GetCenter when the area is zero, and GetExtremValue
 * measures its sides from that same centre.
 */
#include "kernel/geometry/centres_bounds.h"

#include <algorithm>
#include <cmath>

#include "kernel/geometry/plane_vec.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

// Mean of pts[0 .. count-1], leaving out the last when it lies within `near`
// (inclusive or not) of the first.
Pnt3 Mean(const Pnt3* pts, int count, double nearDist, bool inclusive)
{
    if (!pts || count <= 0)
        return Pnt3();
    const double d = geomx::Dist(pts[count - 1], pts[0]);
    const int used = (inclusive ? d <= nearDist : d < nearDist) ? count - 1 : count;
    // A single point is at distance 0 from itself and would be dropped as its own repetition;
    // returning it here avoids dividing by zero.
    if (used == 0)
        return pts[0];
    Pnt3 sum;
    for (int i = 0; i < used; ++i)
        sum += pts[i];
    return sum * (1.0 / used);
}

} // namespace

Pnt3 GetCenter(const cvector<Pnt3>& pts, int count)
{
    return Mean(pts.begin(), std::min(count, int(pts.size())), 0.001, true);
}

Pnt3 GetCenter(Pnt3* pts, int count) { return Mean(pts, count, 0.001, true); }

Pnt3 GetCenter(const cvector<Pnt3>& pts) { return Mean(pts.begin(), int(pts.size()), 0.1, false); }

Pnt3 GetBarycenter(const cvector<Pnt3>& pts)
{
    const int n = int(pts.size());
    Pnt3 sum;
    double weight = 0;
    for (int i = 2; i < n; ++i) {
        // The length of the cross product is twice the triangle's area; the factor cancels in the
        // final division. The 3 there turns the sum of three corners into their mean.
        const double w = (pts[i - 1] - pts[0]).Cross(pts[i] - pts[0]).Magnitude();
        sum += (pts[0] + pts[i - 1] + pts[i]) * w;
        weight += w;
    }
    if (weight == 0)
        return GetCenter(pts);
    return sum * (1.0 / (weight * 3));
}

bool GetExtremValue(const cvector<Pnt3>& pts, cvector<Pnt3>& out)
{
    if (pts.empty())
        return false;
    const Pnt3 c = GetCenter(pts);
    out.resize(4, Pnt3());
    double best[4] = {1e8, 1e8, 1e8, 1e8};
    for (const Pnt3& p : pts) {
        const double dx = std::fabs(p.x - c.x), dz = std::fabs(p.z - c.z);
        // The side test is strict, so a point level with the centre in x fills neither x slot. On
        // equal distance the later point wins because of <=.
        if (dz <= best[0] && p.x < c.x) {
            out[0] = p;
            best[0] = dz;
        }
        if (dx <= best[1] && p.z > c.z) {
            out[1] = p;
            best[1] = dx;
        }
        if (dz <= best[2] && p.x > c.x) {
            out[2] = p;
            best[2] = dz;
        }
        if (dx <= best[3] && p.z < c.z) {
            out[3] = p;
            best[3] = dx;
        }
    }
    return true;
}

gomb::Pnt4 Compute2DBoundingBox(cvector<Pnt2>& pts)
{
    // An empty list leaves the box inverted, with its minimum of 1e6 above its maximum of -1e6.
    gomb::Pnt4 box(1e6, 1e6, -1e6, -1e6);
    for (const Pnt2& p : pts) {
        if (p.x < box.x)
            box.x = p.x;
        if (p.y < box.y)
            box.y = p.y;
        if (p.x > box.z)
            box.z = p.x;
        if (p.y > box.w)
            box.w = p.y;
    }
    return box;
}

void Compute3DBoundingBox(cvector<Pnt3>& pts, Pnt3& minimum, Pnt3& maximum)
{
    minimum.Set(1e6, 1e6, 1e6);
    maximum.Set(-1e6, -1e6, -1e6);
    for (const Pnt3& p : pts)
        for (int k = 0; k < 3; ++k) {
            if (p[k] < minimum[k])
                minimum[k] = p[k];
            if (p[k] > maximum[k])
                maximum[k] = p[k];
        }
}
