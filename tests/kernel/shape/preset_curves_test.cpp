/*
 * Checks the curves CreateCurvePts writes for a type number: 1 gives a circle, 2 a heart, and the
 * other numbers tried, 0 and 3, an empty list. Both curves have 129 points, so 128 steps, and
 * index 64 is half way.
 */
#include "kernel/shape/preset_curves.h"

#include <gtest/gtest.h>

using gomb::Pnt3;

TEST(PresetCurves, CircleRunsCounterClockwiseFromTheBottom)
{
    gomb::cvector<Pnt3> pts;
    CreateCurvePts(pts, 1);
    ASSERT_EQ(pts.size(), 129u);
    EXPECT_NEAR(pts[0].x, 0, 1e-12);
    EXPECT_NEAR(pts[0].y, -1, 1e-12);
    // A quarter of the steps leads from (0, -1) to (1, 0); a clockwise circle would be at (-1, 0).
    EXPECT_NEAR(pts[32].x, 1, 1e-12);
    EXPECT_NEAR(pts[32].y, 0, 1e-12);
    EXPECT_NEAR(pts[64].y, 1, 1e-12);
    EXPECT_NEAR(pts[128].x, pts[0].x, 1e-12);
    EXPECT_NEAR(pts[128].y, pts[0].y, 1e-12);
    for (unsigned i = 0; i < pts.size(); ++i)
        EXPECT_EQ(pts[i].z, 0.0);
}

TEST(PresetCurves, HeartIsFittedIntoTheUnitSquare)
{
    gomb::cvector<Pnt3> pts;
    CreateCurvePts(pts, 2);
    ASSERT_EQ(pts.size(), 129u);
    double lx = 9, ly = 9, hx = -9, hy = -9;
    for (unsigned i = 0; i < pts.size(); ++i) {
        lx = std::min(lx, pts[i].x);
        hx = std::max(hx, pts[i].x);
        ly = std::min(ly, pts[i].y);
        hy = std::max(hy, pts[i].y);
    }
    EXPECT_NEAR(lx, -1, 1e-12);
    EXPECT_NEAR(hx, 1, 1e-12);
    EXPECT_NEAR(ly, -1, 1e-12);
    EXPECT_NEAR(hy, 1, 1e-12);
    // The tip at the bottom, the dent at the top of the middle.
    EXPECT_NEAR(pts[64].x, 0, 1e-12);
    EXPECT_NEAR(pts[64].y, -1, 1e-12);
    EXPECT_NEAR(pts[0].x, 0, 1e-12);
    EXPECT_NEAR(pts[0].y, 0.697, 0.0005);
    EXPECT_NEAR(pts[128].y, pts[0].y, 1e-12);
}

TEST(PresetCurves, OtherTypesGiveNoPoints)
{
    gomb::cvector<Pnt3> pts;
    // A leftover point shows that an unknown type empties the list.
    pts.push_back(Pnt3(1, 2, 3));
    CreateCurvePts(pts, 3);
    EXPECT_TRUE(pts.empty());
    CreateCurvePts(pts, 0);
    EXPECT_TRUE(pts.empty());
}
