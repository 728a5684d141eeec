/*
 * Gives geometry tests a coordinate-by-coordinate comparison of points and a short way to build a
 * polyline.
 */
#pragma once
// Helpers shared by the curve and polyline tests.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/points.h"
#include "foundation/polyline.h"

// Both points are copied once, so an argument with side effects runs a single time, but eps is
// evaluated three times. The do-while makes the macro one statement, which also works in an if
// without braces.
#define EXPECT_PNT_NEAR(a, b, eps)                                                                 \
    do {                                                                                           \
        const gomb::Pnt3 pa_ = (a), pb_ = (b);                                                     \
        EXPECT_NEAR(pa_.x, pb_.x, eps);                                                            \
        EXPECT_NEAR(pa_.y, pb_.y, eps);                                                            \
        EXPECT_NEAR(pa_.z, pb_.z, eps);                                                            \
    } while (0)

namespace curvetest {

// A polyline through the given points.
inline gomb::TLine Line(const std::vector<gomb::Pnt3>& pts)
{
    gomb::TLine l;
    for (const gomb::Pnt3& p : pts)
        l.Add(p);
    return l;
}

} // namespace curvetest
