#include <gtest/gtest.h>

#include <cmath>

#include "kernel/geometry/loop_quarters.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::cvector;
using gomb::Pnt3;
using geotest::Near;
using geotest::Pts;
using geotest::SameList;

namespace {

const Pnt3 kCentre(1, 0.5, 3);
const double kR = 2;

// 64 points on a circle in the x-z plane around kCentre, starting off the axes;
// the clockwise loop holds the same points from the same first one.
cvector<Pnt3> Circle(bool clockwise, bool closed)
{
    cvector<Pnt3> c;
    for (int i = 0; i < 64; ++i) {
        const int k = clockwise ? (64 - i) % 64 : i;
        const double a = 0.3 + 2 * geotest::kPi * k / 64;
        c.push_back(Pnt3(kCentre.x + kR * std::cos(a), kCentre.y, kCentre.z + kR * std::sin(a)));
    }
    if (closed)
        c.push_back(c[0]);
    return c;
}

// A loop whose right side wiggles across the line z = 0 three times (at x = 2,
// 1 and 0.5), counter-clockwise around the origin.
cvector<Pnt3> Wiggle()
{
    return Pts({Pnt3(2, 0, -2), Pnt3(2, 0, 1), Pnt3(1, 0, 1), Pnt3(1, 0, -1), Pnt3(0.5, 0, -1), Pnt3(0.5, 0, 2),
                Pnt3(-2, 0, 2), Pnt3(-2, 0, -2)});
}

// Which quarter around kCentre each point lies in (on the lines counts for both).
bool InQuarter(const Pnt3& p, int q)
{
    const double dx = p.x - kCentre.x, dz = p.z - kCentre.z, e = 1e-9;
    switch (q) {
    case 0: return dx >= -e && dz >= -e;
    case 1: return dx <= e && dz >= -e;
    case 2: return dx <= e && dz <= e;
    default: return dx >= -e && dz <= e;
    }
}

} // namespace

TEST(LoopQuarters, CircleIntoSixteenPoints)
{
    // The same circle given either way round, with or without its closing
    // repeat, is divided alike: 4 points per quarter from the right crossing on.
    cvector<Pnt3> reference;
    for (int variant = 0; variant < 4; ++variant) {
        const bool clockwise = variant & 1, closed = variant & 2;
        cvector<Pnt3> out;
        DivideLoopByDis(Circle(clockwise, closed), out, kCentre, 16);
        ASSERT_EQ(out.size(), 16u) << variant;
        // The crossings: right, top, left and bottom, on the chords.
        EXPECT_NEAR(out[0].z, kCentre.z, 1e-12);
        EXPECT_GT(out[0].x, kCentre.x + 0.99 * kR);
        EXPECT_NEAR(out[4].x, kCentre.x, 1e-12);
        EXPECT_GT(out[4].z, kCentre.z + 0.99 * kR);
        EXPECT_NEAR(out[8].z, kCentre.z, 1e-12);
        EXPECT_LT(out[8].x, kCentre.x - 0.99 * kR);
        EXPECT_NEAR(out[12].x, kCentre.x, 1e-12);
        EXPECT_LT(out[12].z, kCentre.z - 0.99 * kR);
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(InQuarter(out[i], i / 4)) << variant << " at " << i;
            EXPECT_NEAR((out[i] - kCentre).Magnitude(), kR, 0.01) << variant << " at " << i;
            EXPECT_EQ(out[i].y, kCentre.y);
        }
        // Even spacing within a quarter.
        for (int i = 1; i < 4; ++i)
            EXPECT_NEAR((out[i] - out[i - 1]).Magnitude(), (out[i + 1] - out[i]).Magnitude(), 0.01);
        if (variant == 0)
            reference = out;
        else
            EXPECT_TRUE(SameList(out, reference, 1e-9)) << variant;
    }
}

TEST(LoopQuarters, LeavesOutputAloneWhenItCannotDivide)
{
    const cvector<Pnt3> keep = Pts({Pnt3(5, 5, 5)});
    const cvector<Pnt3> triangle = Pts({Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(0, 0, 4)});
    const Pnt3 far(10, 0, 10);
    cvector<Pnt3> out = keep;
    DivideLoopByDis(triangle, out, Pnt3(1, 0, 1), 16);
    EXPECT_TRUE(SameList(out, keep)); // too few points
    DivideLoopByDis(Circle(false, false), out, far, 16);
    EXPECT_TRUE(SameList(out, keep)); // centre outside: crossings missing
    DivideLoopByDis(Circle(false, false), out, far, -1.0, 16);
    EXPECT_TRUE(SameList(out, keep));
    DivideLoopByDis(Circle(false, false), out, far, geotest::Vec<int>({4, 4, 4, 4}), false);
    EXPECT_TRUE(SameList(out, keep));
    DivideLoopByDis(Circle(false, false), out, kCentre, geotest::Vec<int>({4, 4, 4}), false);
    EXPECT_TRUE(SameList(out, keep)); // too few counts
}

TEST(LoopQuarters, FirstTwoArcsCutInHalves)
{
    // Around the origin the first arc runs from x = 2 down to 0 and the second
    // from 0 down to -2: cuts at x = -d = 1 and x = d = -1 both exist.
    cvector<Pnt3> circle;
    for (int i = 0; i < 64; ++i) {
        const double a = 0.3 + 2 * geotest::kPi * i / 64;
        circle.push_back(Pnt3(2 * std::cos(a), 0, 2 * std::sin(a)));
    }
    cvector<Pnt3> out;
    DivideLoopByDis(circle, out, Pnt3(), -1.0, 16);
    ASSERT_EQ(out.size(), 16u);
    EXPECT_NEAR(out[0].z, 0, 1e-12); // right crossing
    EXPECT_NEAR(out[2].x, 1, 1e-12); // cut of the first arc
    EXPECT_NEAR(out[4].x, 0, 1e-12); // top crossing
    EXPECT_NEAR(out[6].x, -1, 1e-12); // cut of the second arc
    EXPECT_NEAR(out[8].z, 0, 1e-12); // left crossing, then 4 per quarter
    EXPECT_NEAR(out[12].x, 0, 1e-12);
    EXPECT_LT(out[12].z, 0);
    EXPECT_LT(out[1].z, out[2].z);
    EXPECT_GT(out[3].z, out[2].z);

    // A cut that does not exist falls back to plain quarters.
    cvector<Pnt3> plain, fallback;
    DivideLoopByDis(circle, plain, Pnt3(), 16);
    DivideLoopByDis(circle, fallback, Pnt3(), 1.0, 16);
    EXPECT_TRUE(SameList(fallback, plain));
}

TEST(LoopQuarters, CountsPerArcAndOutermostCrossings)
{
    // The first form keeps the last crossing of each kind met along the loop
    // (x = 0.5 on the right); the counts form keeps the outermost (x = 2).
    cvector<Pnt3> quarters;
    DivideLoopByDis(Wiggle(), quarters, Pnt3(), 4);
    ASSERT_EQ(quarters.size(), 4u);
    EXPECT_TRUE(SameList(quarters, Pts({Pnt3(0.5, 0, 0), Pnt3(0, 0, 2), Pnt3(-2, 0, 0), Pnt3(0, 0, -2)})));

    cvector<Pnt3> out;
    DivideLoopByDis(Wiggle(), out, Pnt3(), geotest::Vec<int>({1, 1, 1, 1}), false);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(2, 0, 0), Pnt3(0, 0, 2), Pnt3(-2, 0, 0), Pnt3(0, 0, -2)})));

    // Counts 2, 3, 4, 5 on the circle: 14 points, crossings at 0, 2, 5 and 9.
    DivideLoopByDis(Circle(false, true), out, kCentre, geotest::Vec<int>({2, 3, 4, 5}), false);
    ASSERT_EQ(out.size(), 14u);
    EXPECT_NEAR(out[0].z, kCentre.z, 1e-12);
    EXPECT_GT(out[0].x, kCentre.x);
    EXPECT_NEAR(out[2].x, kCentre.x, 1e-12);
    EXPECT_GT(out[2].z, kCentre.z);
    EXPECT_NEAR(out[5].z, kCentre.z, 1e-12);
    EXPECT_LT(out[5].x, kCentre.x);
    EXPECT_NEAR(out[9].x, kCentre.x, 1e-12);
    EXPECT_LT(out[9].z, kCentre.z);

    // No orientation test here: the same circle given clockwise is divided
    // alike only when reversed; taken as it stands, the first arc runs from the
    // right crossing the long way round, through the bottom.
    const cvector<Pnt3> cw = Circle(true, true);
    cvector<Pnt3> reversed;
    DivideLoopByDis(cw, reversed, kCentre, geotest::Vec<int>({2, 3, 4, 5}), true);
    EXPECT_TRUE(SameList(reversed, out, 1e-9));
    cvector<Pnt3> backwards;
    DivideLoopByDis(cw, backwards, kCentre, geotest::Vec<int>({2, 3, 4, 5}), false);
    ASSERT_EQ(backwards.size(), 14u);
    EXPECT_NEAR(backwards[0].z, kCentre.z, 1e-12);
    EXPECT_LT(backwards[1].z, kCentre.z);
}
