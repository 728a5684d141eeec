/*
 * Rebuilds a closed sketch from its right half, and tests a sketch for central symmetry. The
 * mirroring finds the middle plane, cuts the outline there into runs of right-hand points, keeps
 * the run with the most points and appends its mirror image. The spline is written only after a
 * usable run is found, so a failure leaves it as it was.
 */
#include "app/tools/sketch/sketch_symmetry.h"

#include "foundation/cvector.h"
#include "foundation/point_ops.h"
#include "foundation/spline.h"
#include "kernel/shape/mirror_profile.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

} // namespace

bool MirrorSketchRightHalf(gomb::CSpline& spline, const Pnt3& right, double minGap)
{
    const cvector<Pnt3>& p = spline.GetCtrlPointArr();
    const int n = int(p.size());
    if (n == 0 || Dot(right, right) <= 0.0)
        return false;
    const Pnt3& d = right;

    // The mirror plane lies across the middle of the sketch's extent along d.
    double lo = 1000000.0, hi = -1000000.0;
    for (int i = 0; i < n; ++i) {
        const double s = Dot(d, p[i] - p[0]);
        lo = s < lo ? s : lo;
        hi = s > hi ? s : hi;
    }
    // With extents from -2 to 6 relative to p[0], the plane passes through p[0] + 2 * d.
    const Pnt3 c = p[0] + d * ((lo + hi) / 2.0);
    auto side = [&](const Pnt3& q) { return Dot(d, q - c); };
    // One end lies strictly right and the other does not, so the divisor is not zero. With sides
    // -1 and 3, t is 1/4.
    auto crossing = [&](const Pnt3& a, const Pnt3& b) {
        const double t = Dot(d, c - a) / Dot(d, b - a);
        return a + (b - a) * t;
    };

    // Walk from a point on the left so that no right-hand run is cut in two.
    int start = 0;
    if (side(p[0]) > 0) {
        for (int i = 0; i < n; ++i) {
            if (side(p[i]) < 0) {
                start = i;
                break;
            }
        }
    }
    cvector<Pnt3> q;
    for (int i = 0; i < n; ++i)
        q.push_back(p[(start + i) % n]);

    cvector<Pnt3> best, run;
    bool inRun = false;
    auto endRun = [&]() {
        // The count of points decides, not the length; on a tie the earlier run stays.
        if (run.size() > best.size())
            best = run;
        run.clear();
        inRun = false;
    };
    for (int i = 0; i < n; ++i) {
        const bool onRight = side(q[i]) > 0;
        if (!inRun) {
            if (!onRight)
                continue;
            run.clear();
            run.push_back(crossing(q[(i - 1 + n) % n], q[i]));
            run.push_back(q[i]);
            inRun = true;
        } else if (onRight) {
            run.push_back(q[i]);
        } else {
            run.push_back(crossing(q[i - 1], q[i]));
            endRun();
            continue;
        }
        // A run still open at the last point closes towards q[0], which is not on the right.
        if (i == n - 1) {
            run.push_back(crossing(q[i], q[0]));
            endRun();
        }
    }
    // A run holds two crossings and at least one point between them, so fewer than 3 means that no
    // run was found.
    if (best.size() < 3)
        return false;

    // Ends that crowd their neighbour would make a kink at the axis.
    if ((best[1] - best[0]).Magnitude() < minGap)
        best.erase(&best[1]);
    // The size is tested again because the first erase may have left just the two plane points,
    // which must both stay.
    if (best.size() >= 3 && (best[best.size() - 1] - best[best.size() - 2]).Magnitude() < minGap)
        best.erase(&best[best.size() - 2]);

    cvector<Pnt3> left;
    GetLeftPtsByMirrorRightPts(best, left, d * -1.0);
    spline.ClearCtrlPoint();
    spline.ChangeMode(4);
    for (unsigned i = 0; i < best.size(); ++i)
        spline.AddCtrlPoint(best[i]);
    // Added back to front, so the loop returns along the left side and point i mirrors point n -
    // i.
    for (int i = int(left.size()) - 1; i >= 0; --i)
        spline.AddCtrlPoint(left[unsigned(i)]);
    return true;
}

bool IsCentrallySymmetric(const gomb::CSpline& s)
{
    if (s.size() != 16)
        return false;
    const Pnt3 centre = (s.p(0) + s.p(8)) * 0.5;
    for (int i = 0; i < 8; ++i) {
        // Moving one point shifts its pair's midpoint by half as much, so on an exact ellipse a
        // move of up to about 0.02 still passes.
        if (((s.p(i) + s.p(i + 8)) * 0.5 - centre).Magnitude() > 0.01)
            return false;
    }
    return true;
}
