// The right half of a window outline and its mirrored left half.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/shape/mirror_profile.h"
#include "tests/support/window_points.h"

using gomb::Pnt3;

namespace {

using testsupport::WindowPoints;

// Copies into a standard vector so that EXPECT_EQ can compare a whole run at once.
std::vector<CPoint> ToStd(const gomb::cvector<CPoint>& s)
{
    std::vector<CPoint> v;
    for (int i = 0; i < int(s.size()); ++i)
        v.push_back(s[i]);
    return v;
}

// Both ten-point outlines below span x from -5 to 30, whose middle, 12.5, is 12 in whole pixels.
// Five of their points lie to the right of it, and the run adds one point on the middle line at
// each end.
const std::vector<CPoint> kRightRun = {{12, -10}, {20, -10}, {25, -5}, {30, 0}, {30, 10}, {20, 20}, {12, 20}};

} // namespace

TEST(MirrorProfile, RightHalfIsTheLongestRunFramedOnTheMiddleLine)
{
    // Drawn from the left side: the run comes out as drawn.
    const auto fromLeft = WindowPoints({{0, 0}, {10, -10}, {20, -10}, {25, -5}, {30, 0}, {30, 10}, {20, 20}, {10, 20},
        {0, 10}, {-5, 5}});
    gomb::cvector<CPoint> right;
    GetRightPartPointsForRevolve(fromLeft, right);
    EXPECT_EQ(ToStd(right), kRightRun);

    // Drawn from the right side: the run that wraps past the list's end is one run.
    const auto fromRight = WindowPoints({{25, -5}, {30, 0}, {30, 10}, {20, 20}, {10, 20}, {0, 10}, {-5, 5}, {0, 0},
        {10, -10}, {20, -10}});
    GetRightPartPointsForRevolve(fromRight, right);
    EXPECT_EQ(ToStd(right), kRightRun);
}

TEST(MirrorProfile, NineOutlinePointsHaveNoRightHalf)
{
    const auto nine = WindowPoints({{0, 0}, {10, -10}, {20, -10}, {30, 0}, {30, 10}, {20, 20}, {10, 20}, {0, 10},
        {-5, 5}});
    gomb::cvector<CPoint> right;
    // A leftover point, so that the size of 0 shows the output is emptied and not just left alone.
    right.push_back(CPoint(1, 1));
    GetRightPartPointsForRevolve(nine, right);
    EXPECT_EQ(right.size(), 0u);
}

TEST(MirrorProfile, LeftHalfMirrorsTheInnerPoints)
{
    gomb::cvector<Pnt3> right, left;
    right.push_back(Pnt3(0, 0, 0));
    right.push_back(Pnt3(2, 5, 1));
    right.push_back(Pnt3(3, 7, 0));
    right.push_back(Pnt3(0, 9, 0));
    // Mirroring along x flips only the sign of x. The first and last points are left out, so four
    // points give two.
    GetLeftPtsByMirrorRightPts(right, left, Pnt3(1, 0, 0));
    ASSERT_EQ(left.size(), 2u);
    EXPECT_DOUBLE_EQ(left[0].x, -2);
    EXPECT_DOUBLE_EQ(left[0].y, 5);
    EXPECT_DOUBLE_EQ(left[0].z, 1);
    EXPECT_DOUBLE_EQ(left[1].x, -3);
    EXPECT_DOUBLE_EQ(left[1].y, 7);

    // Two points remain, both of them ends, so nothing is left to mirror; the two points from the
    // call before must be cleared from the output.
    right.pop_back();
    right.pop_back();
    GetLeftPtsByMirrorRightPts(right, left, Pnt3(1, 0, 0));
    EXPECT_EQ(left.size(), 0u);
}
