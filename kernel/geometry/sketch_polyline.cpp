/*
 * Measures, samples and reduces polylines, in 2D and 3D. Both GetTurningPoints overloads share the
 * TurningPoints template, which lets SimplifyDP mark the surviving points in a flag list and then
 * looks each corner up in the input to find its index. GetPointByScl and GetVtsArrLen add up
 * segment lengths in the same order and in single precision, so their sums agree. No state is kept
 * between calls; results go to the caller's lists.
 */
#include "kernel/geometry/sketch_polyline.h"

#include <cmath>
#include <utility>

#include "kernel/geometry/centres_bounds.h"
#include "kernel/geometry/loop_resampling.h"
#include "kernel/geometry/polyline_simplify.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

double Dist2(const Pnt2& a, const Pnt2& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

double Dist2(const Pnt3& a, const Pnt3& b) { return (a - b).SquareMagnitude(); }

// Squared distance from p to the segment ab, clamped to its ends.
double SegmentDist2(const Pnt2& p, const Pnt2& a, const Pnt2& b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double wx = p.x - a.x, wy = p.y - a.y;
    const double wv = wx * vx + wy * vy;
    // This also catches a segment of zero length, where wv is 0, so the division by vv below never
    // has a zero divisor.
    if (wv <= 0)
        return Dist2(p, a);
    const double vv = vx * vx + vy * vy;
    if (wv >= vv)
        return Dist2(p, b);
    const double s = wv / vv;
    return Dist2(p, Pnt2(a.x + s * vx, a.y + s * vy));
}

// The first input index nearest to p, distances compared in single precision.
template <class P>
int NearestIndex(const cvector<P>& pts, const P& p)
{
    // Corners are copies of input points, so for finite points the search ends at distance 0. The
    // strict comparison keeps the first of equal points: when a stroke ends exactly on its start,
    // its last corner gets index 0.
    float best = 1000000.0f;
    int index = -1;
    for (int i = 0; i < int(pts.size()); ++i) {
        const float d = float(std::sqrt(Dist2(pts[i], p)));
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

template <class P>
void TurningPoints(const cvector<P>& pts, cvector<int>& indices, cvector<P>& corners, double tol)
{
    indices.clear();
    const int n = int(pts.size());
    if (n == 0)
        return;
    if (n == 1) {
        corners.push_back(pts[0]);
        indices.push_back(0);
        return;
    }
    if (n == 2) {
        corners.push_back(pts[0]);
        corners.push_back(pts[1]);
        indices.push_back(0);
        indices.push_back(1);
        return;
    }
    cvector<P> work;
    work.push_back(pts[0]);
    for (int i = 1; i <= n - 2; ++i)
        work.push_back(pts[i]);
    // The end point must stay, so when the point before it lies closer than tol, that neighbour
    // gives way.
    if (Dist2(work[int(work.size()) - 1], pts[n - 1]) < tol * tol && work.size() > 1)
        work.pop_back();
    work.push_back(pts[n - 1]);

    const int last = int(work.size()) - 1;
    // The flags follow the indices of work, which can be one shorter than pts. The two ends are
    // set here because SimplifyDP marks only points between them.
    cvector<bool> keep(unsigned(work.size()), false);
    keep[0] = true;
    keep[last] = true;
    SimplifyDP(work, 0, last, keep, tol);
    for (int i = 0; i <= last; ++i)
        if (keep[i])
            corners.push_back(work[i]);
    for (int k = 0; k < int(corners.size()); ++k)
        indices.push_back(NearestIndex(pts, corners[k]));
}

} // namespace

Pnt3 GetPointByScl(const cvector<Pnt3>& pts, float scale, float length)
{
    const int n = int(pts.size());
    if (n == 0)
        return Pnt3();
    if (scale <= 0)
        return pts[0];
    if (scale >= 1)
        return pts[n - 1];
    // The measured length is built exactly like the running sum below, so with a scale under 1 the
    // loop reaches its target.
    if (std::fabs(length - kMeasureLength) < 0.01f)
        length = GetVtsArrLen(pts);
    const float target = scale * length;
    float sum = 0.0f;
    for (int i = 0; i + 1 < n; ++i) {
        const float h = float((pts[i + 1] - pts[i]).Magnitude());
        sum += h;
        if (sum >= target) {
            if (h <= 0.0f) // only reachable for a zero target: the segment's start
                return pts[i];
            // a is the weight of the segment's start. For points at 0, 10 and 20 with scale 0.6
            // and length 20, the target is 12; the second segment brings sum to 20, a is 0.8, and
            // 0.8 × 10 + 0.2 × 20 gives 12.
            const float a = (sum - target) / h;
            return pts[i] * double(a) + pts[i + 1] * double(1.0f - a);
        }
    }
    // Reached when the caller's length exceeds the real one by enough to put the target past the
    // last point.
    return Pnt3();
}

float GetVtsArrLen(const cvector<Pnt3>& pts)
{
    float sum = 0.0f;
    for (int i = 0; i + 1 < int(pts.size()); ++i)
        sum += float((pts[i + 1] - pts[i]).Magnitude());
    return sum;
}

void SimplifyDP(const cvector<Pnt2>& pts, int first, int last, cvector<bool>& keep, double tol)
{
    if (first < 0 || last >= int(pts.size()) || last >= int(keep.size()))
        return;
    const double tol2 = tol * tol;
    // The first half of every split recurses; the second half continues here.
    while (last > first + 1) {
        double best = 0.0;
        int index = -1;
        for (int i = first + 1; i < last; ++i) {
            const double d = SegmentDist2(pts[i], pts[first], pts[last]);
            if (d >= best) {
                best = d;
                index = i;
            }
        }
        // Squares are compared, which saves the roots. For (0,0), (5,3), (10,0) the middle point
        // has 9: it is kept at tol 2 (limit 4) and dropped at tol 3, because a distance equal to
        // the tolerance does not survive.
        if (index < 0 || !(best > tol2))
            return;
        keep[index] = true;
        // The index lies strictly between first and last, so both halves are shorter than the
        // whole and the splitting ends.
        SimplifyDP(pts, first, index, keep, tol);
        first = index;
    }
}

void GetTurningPoints(const cvector<Pnt2>& pts, cvector<int>& indices, cvector<Pnt2>& corners, double tol)
{
    TurningPoints(pts, indices, corners, tol);
}

void GetTurningPoints(const cvector<Pnt3>& pts, cvector<int>& indices, cvector<Pnt3>& corners, double tol)
{
    TurningPoints(pts, indices, corners, tol);
}

void UniformPolyLine(const cvector<Pnt3>& pts, cvector<Pnt3>& result, double spacing)
{
    result.clear();
    const int n = int(pts.size());
    if (n == 0)
        return;
    for (int k = 0; k + 1 < n; ++k) {
        result.push_back(pts[k]);
        const double d = (pts[k + 1] - pts[k]).Magnitude();
        // The negated comparisons also send a NaN spacing or distance to the plain copy.
        if (!(spacing > 0) || !(d > 1.5 * spacing))
            continue;
        // Rounds to the nearest count, at least 2 after the test above. With spacing 2, a segment
        // of 7 gives floor(4.0) = 4 pieces of 1.75.
        const double pieces = std::floor(d / spacing + 0.5);
        // A spacing far below the segment would ask for more points than memory
        // holds: such a segment is kept whole.
        if (!(pieces <= 1.0e6))
            continue;
        cvector<Pnt3> seg, cut;
        seg.push_back(pts[k]);
        seg.push_back(pts[k + 1]);
        const int e = int(pieces);
        MakePolyline(seg, cut, e);
        // Takes interior points only: pts[k] is already in the result, and pts[k + 1] is added by
        // the next pass or by the final push.
        for (int i = 1; i < e; ++i)
            result.push_back(cut[i]);
    }
    result.push_back(pts[n - 1]);
}

void ReComputeTol(cvector<CPoint>& points, double& tolerance)
{
    cvector<Pnt2> pts;
    for (unsigned i = 0; i < points.size(); ++i)
        pts.push_back(Pnt2(points[i].x, points[i].y));
    double length = 0.0;
    for (int i = 0; i + 1 < int(pts.size()); ++i)
        length += std::sqrt(Dist2(pts[i], pts[i + 1]));
    // Leaves before the division for an empty list, a single point or points that all coincide.
    if (!(length > 0.0))
        return;
    const gomb::Pnt4 box = Compute2DBoundingBox(pts);
    // A path is never shorter than its box diagonal, so the factor is at most 1. A stroke going 30
    // across and then 40 down has diagonal 50 and length 70, which turns a tolerance of 7 into 5.
    const double diagonal = std::hypot(box.z - box.x, box.w - box.y);
    tolerance *= diagonal / length;
}
