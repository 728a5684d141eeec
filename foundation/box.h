#pragma once
// Axis-aligned box, kept as its maximum corner and then its minimum corner,
// exactly as given (nothing sorts or checks the corners).
#include <cmath>

#include "foundation/points.h"

namespace gomb {

class Box {
public:
    Pnt3 pmax; // maximum corner
    Pnt3 pmin; // minimum corner

    // The empty box: it contains no point and overlaps no box, and a bounding
    // box grows from it by taking minima and maxima.
    Box() : pmax(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL), pmin(HUGE_VAL, HUGE_VAL, HUGE_VAL) {}
    // Note the order: the minimum corner comes first.
    Box(const Pnt3& a, const Pnt3& b) : pmax(b), pmin(a) {}

    void Set(const Pnt3& a, const Pnt3& b)
    {
        pmax = b;
        pmin = a;
    }

    // Both ends inclusive.
    bool PtInBox(const Pnt3& p) const
    {
        return pmin.x <= p.x && p.x <= pmax.x && pmin.y <= p.y && p.y <= pmax.y
            && pmin.z <= p.z && p.z <= pmax.z;
    }

    bool BoxInBox(const Box& b) const { return PtInBox(b.pmax) && PtInBox(b.pmin); }

    // Boxes that only touch overlap.
    bool BoxOverBox(const Box& b) const
    {
        for (int i = 0; i < 3; ++i) {
            if (pmax[i] < b.pmin[i] || pmin[i] > b.pmax[i])
                return false;
        }
        return true;
    }
};

} // namespace gomb
