#include "app/tools/sketch/sketch_symmetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/spline.h"

using gomb::Pnt3;

namespace {

gomb::CSpline Spline(const std::vector<Pnt3>& pts, unsigned long mode = 4)
{
    gomb::CSpline s;
    s.ChangeMode(mode);
    for (const Pnt3& p : pts)
        s.AddCtrlPoint(p);
    return s;
}

// Point i mirrors point n - i across the plane x = planeX, points 0 and n/2 on it.
void ExpectMirrored(const gomb::CSpline& s, double planeX)
{
    const int n = s.size();
    ASSERT_GE(n, 4);
    EXPECT_NEAR(s.p(0).x, planeX, 1e-9);
    EXPECT_NEAR(s.p(n / 2).x, planeX, 1e-9);
    for (int i = 1; i < n / 2; ++i) {
        EXPECT_NEAR(s.p(i).x - planeX, planeX - s.p(n - i).x, 1e-9) << i;
        EXPECT_NEAR(s.p(i).y, s.p(n - i).y, 1e-9) << i;
        EXPECT_NEAR(s.p(i).z, s.p(n - i).z, 1e-9) << i;
    }
}

} // namespace

TEST(SketchSymmetry, KeepsTheRightHalfAndMirrorsIt)
{
    // A lopsided hexagon from x = 0 to x = 10: the plane lies at x = 5.
    gomb::CSpline s = Spline({Pnt3(0, 0, 0), Pnt3(4, -4, 0), Pnt3(8, -3, 0), Pnt3(10, 0, 0),
        Pnt3(9, 5, 0), Pnt3(3, 4, 0)});
    ASSERT_TRUE(MirrorSketchRightHalf(s, Pnt3(1, 0, 0), 0.01));
    EXPECT_EQ(s.GetMode(), 4ul);
    // Crossing, three right points, crossing; then the two inner ones mirrored.
    ASSERT_EQ(s.size(), 8);
    ExpectMirrored(s, 5.0);
    EXPECT_NEAR(s.p(1).x, 8.0, 1e-9);
    EXPECT_NEAR(s.p(2).x, 10.0, 1e-9);
    EXPECT_NEAR(s.p(3).x, 9.0, 1e-9);
    // The crossings lie on the outline's edges.
    EXPECT_NEAR(s.p(0).y, -3.75, 1e-9); // on (4,-4)..(8,-3)
    EXPECT_NEAR(s.p(4).y, 4 + 1.0 / 3.0, 1e-9); // on (9,5)..(3,4)
}

TEST(SketchSymmetry, StartOnTheRightIsWalkedFromTheLeft)
{
    // The same outline listed from a right-hand point: the right run is not cut.
    gomb::CSpline s = Spline({Pnt3(10, 0, 0), Pnt3(9, 5, 0), Pnt3(3, 4, 0), Pnt3(0, 0, 0),
        Pnt3(4, -4, 0), Pnt3(8, -3, 0)});
    ASSERT_TRUE(MirrorSketchRightHalf(s, Pnt3(1, 0, 0), 0.01));
    ASSERT_EQ(s.size(), 8);
    ExpectMirrored(s, 5.0);
}

TEST(SketchSymmetry, CrowdedEndsAreDropped)
{
    // The first right point lies 0.1 beyond the plane: closer than the gap.
    gomb::CSpline s = Spline({Pnt3(0, 0, 0), Pnt3(5.1, -4, 0), Pnt3(10, 0, 0), Pnt3(5.1, 4, 0)});
    ASSERT_TRUE(MirrorSketchRightHalf(s, Pnt3(1, 0, 0), 0.5));
    // Crossing, (10, 0), crossing: the two crowding points went.
    ASSERT_EQ(s.size(), 4);
    ExpectMirrored(s, 5.0);
    EXPECT_NEAR(s.p(1).x, 10.0, 1e-9);
}

TEST(SketchSymmetry, NothingToMirrorLeavesTheSketch)
{
    gomb::CSpline flat = Spline({Pnt3(0, 0, 0), Pnt3(0, 5, 0), Pnt3(0, 9, 0)});
    EXPECT_FALSE(MirrorSketchRightHalf(flat, Pnt3(1, 0, 0), 0.1));
    EXPECT_EQ(flat.size(), 3);
    EXPECT_EQ(flat.p(1).y, 5.0);

    gomb::CSpline square = Spline({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 1, 0)});
    EXPECT_FALSE(MirrorSketchRightHalf(square, Pnt3(0, 0, 0), 0.1));
    EXPECT_EQ(square.size(), 3);

    gomb::CSpline empty;
    EXPECT_FALSE(MirrorSketchRightHalf(empty, Pnt3(1, 0, 0), 0.1));
}

TEST(SketchSymmetry, CentralSymmetryOfAnEllipseSketch)
{
    std::vector<Pnt3> ellipse;
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / 16;
        ellipse.push_back(Pnt3(3 + 40 * std::cos(a), -2 + 25 * std::sin(a), 7));
    }
    EXPECT_TRUE(IsCentrallySymmetric(Spline(ellipse)));
    // One point moved beyond the tolerance breaks it; within it does not.
    std::vector<Pnt3> moved = ellipse;
    moved[3].x += 0.03;
    EXPECT_FALSE(IsCentrallySymmetric(Spline(moved)));
    moved = ellipse;
    moved[3].x += 0.01;
    EXPECT_TRUE(IsCentrallySymmetric(Spline(moved)));
    // Only sixteen points qualify.
    ellipse.pop_back();
    EXPECT_FALSE(IsCentrallySymmetric(Spline(ellipse)));
}
