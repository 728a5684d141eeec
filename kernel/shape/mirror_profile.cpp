/*
 * Cuts the part of a closed outline right of its vertical middle line, and mirrors a profile's
 * inner points across a plane through its first point. The cut starts and ends on the middle line;
 * ten points are the least it accepts, otherwise the result is empty.
 */
#include "kernel/shape/mirror_profile.h"

using gomb::Pnt3;

void GetRightPartPointsForRevolve(const gomb::cvector<CPoint>& points, gomb::cvector<CPoint>& result)
{
    result.clear();
    const int n = int(points.size());
    if (n <= 9)
        return;
    int xMin = points[0].x, xMax = points[0].x;
    for (int i = 1; i < n; ++i) {
        if (points[i].x < xMin)
            xMin = points[i].x;
        if (points[i].x > xMax)
            xMax = points[i].x;
    }
    const double mid = (double(xMax) + double(xMin)) / 2;
    const int midX = int(mid);

    gomb::cvector<CPoint> copy = points;
    // A start right of the middle could split one run across the array's ends, so the loop is
    // turned to begin at its last point on the left.
    if (mid < copy[0].x) {
        int last = -1;
        for (int i = n - 1; i >= 0; --i)
            if (copy[i].x < mid) {
                last = i;
                break;
            }
        if (last > 0 && last != n - 1) {
            gomb::cvector<CPoint> turned;
            for (int i = last; i < n; ++i)
                turned.push_back(points[i]);
            for (int i = 0; i < last; ++i)
                turned.push_back(points[i]);
            copy = turned;
        }
    }

    gomb::cvector<CPoint> best;
    gomb::cvector<CPoint> run;
    bool open = false;
    auto close = [&]() {
        run.push_back(CPoint(midX, run[int(run.size()) - 1].y));
        // Runs compare by point count, not length; on a tie the earlier one stays.
        if (run.size() > best.size())
            best = run;
        run.clear();
        open = false;
    };
    for (int i = 0; i < n; ++i) {
        const CPoint& p = copy[i];
        if (p.x > mid) {
            if (!open) {
                run.push_back(CPoint(midX, p.y));
                open = true;
            }
            run.push_back(p);
            if (i == n - 1)
                close();
        } else if (open) {
            close();
        }
    }
    result = best;
}

void GetLeftPtsByMirrorRightPts(const gomb::cvector<Pnt3>& right, gomb::cvector<Pnt3>& left, Pnt3 n)
{
    left.clear();
    const int count = int(right.size());
    if (count < 3)
        return;
    const Pnt3& p0 = right[0];
    for (int i = 1; i <= count - 2; ++i) {
        const Pnt3& p = right[i];
        const Pnt3 d = p0 - p;
        const double s = d.x * n.x + d.y * n.y + d.z * n.z;
        // Needs n of unit length: with n = (1, 0, 0), p0.x = 0 and p.x = 3, s is -3 and x becomes
        // -3.
        left.push_back(p + n * (2 * s));
    }
}
