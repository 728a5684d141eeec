#include "kernel/geometry/loop_normal.h"

using gomb::Pnt3;

gomb::Pnt3 GetLoopNormal(gomb::cvector<gomb::Pnt3> points)
{
    const int n = static_cast<int>(points.size());
    if (n < 3)
        return Pnt3(1, 0, 0);
    const Pnt3 p0 = points[0];
    // A: the point farthest from the first (the first of equal ones).
    int k = 1;
    double best = (points[1] - p0).Magnitude();
    for (int i = 2; i < n; ++i) {
        const double d = (points[i] - p0).Magnitude();
        if (d > best) {
            best = d;
            k = i;
        }
    }
    const Pnt3 A = points[k];
    // B: the point, on the far side of A from the first point in loop order, with
    // the largest sum of distances to the first point and to A.
    auto spread = [&](int i) { return (points[i] - p0).Magnitude() + (points[i] - A).Magnitude(); };
    Pnt3 N;
    if (k <= 1) {
        if (k + 1 >= n)
            return Pnt3(1, 0, 0);
        int b = k + 1;
        for (int i = k + 2; i < n; ++i)
            if (spread(i) > spread(b))
                b = i;
        const Pnt3 B = points[b];
        N = (B - A).Cross(p0 - B);
    } else {
        int b = 0;
        for (int i = 1; i < k; ++i)
            if (spread(i) > spread(b))
                b = i;
        const Pnt3 B = points[b];
        N = (B - p0).Cross(A - B);
    }
    const double len = N.Magnitude();
    if (len < 1e-11)
        return Pnt3(1, 0, 0);
    return N * (1.0 / len);
}
