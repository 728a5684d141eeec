#pragma once
// Small measures of point lists that several tools take.
#include "foundation/cvector.h"
#include "foundation/points.h"

// The mean of the points; the origin for an empty list.
inline gomb::Pnt3 Centroid(const gomb::cvector<gomb::Pnt3>& pts)
{
    gomb::Pnt3 c(0, 0, 0);
    const int n = int(pts.size());
    for (int i = 0; i < n; ++i)
        c += pts[i];
    return n > 0 ? c * (1.0 / n) : c;
}
