/*
 * Checks angle and distance helpers against answers worked out by hand, mostly where a helper
 * switches rule: zero or very short vectors, coincident line ends, empty lists and parallel
 * segments. Loops walk tables of cases, each row carrying the inputs and the expected answers.
 * Several helpers also answer through reference arguments, such as a foot point or an index, and
 * the tests look at these after the call. The tests share no state, and the random vectors come
 * from a fixed seed and so repeat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/geometry/angles_distances.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using geotest::kPi;
using geotest::Near;
using geotest::Pts;

TEST(Angles, AngleOfTwoVectors)
{
    struct Case {
        Pnt3 a, b;
        double angle;
    } cases[] = {
        {Pnt3(0, 0, 0), Pnt3(1, 0, 0), 1.5707963267948966},
        {Pnt3(1, 0, 0), Pnt3(-1, 0, 0), kPi},
        {Pnt3(1, 0, 0), Pnt3(0, 3, 0), kPi / 2},
        {Pnt3(1e-4, 0, 0), Pnt3(1e-3, 0, 0), 1.5707963267948966}, // product of lengths below 1e-6
        {Pnt3(1, 1, 0), Pnt3(2, 2, 0), 0},
    };
    // The tolerance is 1e-7 because acos is steep near 1: a cosine off by about 1e-16 already
    // gives an angle near 1.5e-8. In the fourth row the lengths multiply to 1e-4 * 1e-3 = 1e-7, so
    // the parallel pair yields pi/2 and not 0.
    for (const Case& c : cases)
        EXPECT_NEAR(GetAngleOf2Vector(c.a, c.b), c.angle, 1e-7);
    // A cosine just above 1 (or below -1) from rounding gives exactly 0 (or pi).
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(-10, 10);
    // Counts the pairs whose cosine rounds above 1. w is v scaled by 3.7, so the cosine should be
    // 1 and rounding alone decides; the check after the loop makes sure that the branch ran at
    // least once.
    int above = 0;
    for (int i = 0; i < 2000; ++i) {
        const Pnt3 v(u(gen), u(gen), u(gen)), w = v * 3.7;
        const double c = (v.x * w.x + v.y * w.y + v.z * w.z) / (v.Magnitude() * w.Magnitude());
        if (c > 1) {
            ++above;
            EXPECT_EQ(GetAngleOf2Vector(v, w), 0);
            EXPECT_EQ(GetAngleOf2Vector(v, w * -1), kPi);
        }
    }
    EXPECT_GT(above, 0);
}

TEST(Angles, CosineAndSineAtAVertex)
{
    const Pnt3 O(1, 1, 0);
    EXPECT_DOUBLE_EQ(GetCosofAngleAOB(Pnt3(2, 1, 0), O, Pnt3(1, 5, 0)), 0);
    EXPECT_DOUBLE_EQ(GetSinofAngleAOB(Pnt3(2, 1, 0), O, Pnt3(1, 5, 0)), 1);
    EXPECT_DOUBLE_EQ(GetCosofAngleAOB(Pnt3(2, 1, 0), O, Pnt3(0, 1, 0)), -1);
    EXPECT_EQ(GetCosofAngleAOB(O, O, Pnt3(5, 5, 5)), 1);
    EXPECT_EQ(GetSinofAngleAOB(O, O, Pnt3(5, 5, 5)), 0);
    EXPECT_NEAR(GetSinofAngleAOB(Pnt3(2, 2, 0), O, Pnt3(1, 2, 0)), std::sqrt(0.5), 1e-12);
}

TEST(Angles, VectorAndPlane)
{
    EXPECT_DOUBLE_EQ(GetAngleBetweenVectorAndPlane(Pnt3(0, 0, 3), Pnt3(0, 0, 1)), kPi / 2);
    // The angle is measured from the plane, not from its normal, and has no sign: a vector along
    // the normal gives pi/2 on either side, one lying in the plane gives 0.
    EXPECT_DOUBLE_EQ(GetAngleBetweenVectorAndPlane(Pnt3(0, 0, -3), Pnt3(0, 0, 1)), kPi / 2);
    EXPECT_EQ(GetAngleBetweenVectorAndPlane(Pnt3(1, 0, 0), Pnt3(0, 0, 1)), 0);
    EXPECT_NEAR(GetAngleBetweenVectorAndPlane(Pnt3(1, 0, 1), Pnt3(0, 0, 1)), kPi / 4, 1e-12);
    EXPECT_EQ(GetAngleBetweenVectorAndPlane(Pnt3(0, 0, 0), Pnt3(0, 0, 1)), 0);
}

TEST(Angles, PolarAngle)
{
    // Results run from about -pi/2 up to 3 pi/2, not from 0 to 2 pi: (1, -1) gives -pi/4 while
    // (-1, -1) gives 5 pi/4. A component of 0.0005 counts as zero, so (0.0005, -1) is straight
    // down and gives 3 pi/2.
    struct Case {
        Pnt2 v;
        double angle;
    } cases[] = {
        {Pnt2(0.0005, -1), 4.71238898038469},
        {Pnt2(0.0005, 1), kPi / 2},
        {Pnt2(-1, 0.0005), kPi},
        {Pnt2(1, 0.0005), 0},
        {Pnt2(0, 0), 0},
        {Pnt2(1, 1), kPi / 4},
        {Pnt2(-1, 1), 3 * kPi / 4},
        {Pnt2(-1, -1), 5 * kPi / 4},
        {Pnt2(1, -1), -kPi / 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetAngleVecWithXCo(c.v), c.angle, 1e-12) << c.v.x << " " << c.v.y;
    // At x = 0.002 the snapping to the axis no longer applies. The angle is then about -pi/2 +
    // 0.002, nearly a full turn below the 3 pi/2 given for x = 0.0005.
    const double justAbove = GetAngleVecWithXCo(Pnt2(0.002, -1));
    EXPECT_GT(justAbove, -kPi / 2);
    EXPECT_LT(justAbove, -kPi / 2 + 0.01);
}

TEST(Angles, TurningAngleInThePlane)
{
    // The sign of the last argument picks the way round: positive turns counterclockwise from the
    // first vector to the second, negative clockwise. From +x to +y that is pi/2 or 3 pi/2; for
    // equal directions it is 0 or 2 pi.
    EXPECT_NEAR(GetAngleOf2VectorIn2D(Pnt2(1, 0), Pnt2(0, 1), 1), kPi / 2, 1e-12);
    EXPECT_NEAR(GetAngleOf2VectorIn2D(Pnt2(1, 0), Pnt2(0, 1), -1), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(GetAngleOf2VectorIn2D(Pnt2(0, 2), Pnt2(3, 0), -1), kPi / 2, 1e-12);
    EXPECT_NEAR(GetAngleOf2VectorIn2D(Pnt2(0, 2), Pnt2(3, 0), 1), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(GetAngleOf2VectorIn2D(Pnt2(1, 1), Pnt2(2, 2), -1), 2 * kPi, 1e-12);
    EXPECT_NEAR(GetAngleOf2VectorIn2D(Pnt2(1, 1), Pnt2(2, 2), 1), 0, 1e-12);
    EXPECT_EQ(GetAngleOf2VectorIn2D(Pnt2(1, 0), Pnt2(0, 1), 0), 0);
    // A zero vector counts as pointing along +x instead of turning into NaN.
    EXPECT_NEAR(GetAngleOf2VectorIn2D(Pnt2(0, 0), Pnt2(0, 1), 1), kPi / 2, 1e-12);
}

TEST(Angles, SharpAngle)
{
    EXPECT_TRUE(IsSharpAngleOfTwoVert(Pnt3(1, 0, 0), Pnt3(1, 1, 0)));
    EXPECT_FALSE(IsSharpAngleOfTwoVert(Pnt3(1, 0, 0), Pnt3(0, 1, 0)));
    EXPECT_FALSE(IsSharpAngleOfTwoVert(Pnt3(0, 0, 0), Pnt3(1, 1, 0)));
}

TEST(Angles, RotateAngleProjectsAndSigns)
{
    // Both points are moved in place onto the plane through C across the axis, so A goes from z =
    // 5 to z = 1. The swapped call below thus starts from points already projected.
    const Pnt3 C(0, 0, 1), axis(0, 0, 1);
    Pnt3 A(1, 0, 5), B(0, 1, -2);
    EXPECT_NEAR(ComputeRotateAng(C, A, B, axis), kPi / 2, 1e-12);
    EXPECT_TRUE(Near(A, Pnt3(1, 0, 1)));
    EXPECT_TRUE(Near(B, Pnt3(0, 1, 1)));
    EXPECT_NEAR(ComputeRotateAng(C, B, A, axis), -kPi / 2, 1e-12);
    // An arm too short for a direction counts as +x.
    Pnt3 D(0, 0, 3), E(0, 2, 3);
    EXPECT_NEAR(ComputeRotateAng(C, D, E, axis), kPi / 2, 1e-12);
}

TEST(Distances, PointToLine)
{
    EXPECT_DOUBLE_EQ(GetDistOfPntToLn(Pnt3(1, 3, 0), Pnt3(0, 0, 0), Pnt3(2, 0, 0)), 3);
    EXPECT_DOUBLE_EQ(GetDistOfPntToLn(Pnt3(3, 4, 0), Pnt3(0, 0, 0), Pnt3(0.0005, 0, 0)), 5); // degenerate
    EXPECT_DOUBLE_EQ(GetDistOfPntToLn(Pnt2(1, 3), Pnt2(0, 0), Pnt2(2, 0)), 3);

    Pnt2 foot;
    EXPECT_DOUBLE_EQ(GetDistanceFromPtToLine2D(Pnt2(1, -3), Pnt2(0, 0), Pnt2(2, 0), foot, true), -3);
    EXPECT_TRUE(Near(foot, Pnt2(1, 0)));
    EXPECT_DOUBLE_EQ(GetDistanceFromPtToLine2D(Pnt2(1, 3), Pnt2(0, 0), Pnt2(2, 0), foot, true), 3);
    EXPECT_DOUBLE_EQ(GetDistanceFromPtToLine2D(Pnt2(1, -3), Pnt2(0, 0), Pnt2(2, 0), foot, false), 3);
    EXPECT_DOUBLE_EQ(GetDistanceFromPtToLine2D(Pnt2(5, 0), Pnt2(0, 0), Pnt2(2, 0), foot, true), 0);
    // Equal line ends leave no side to sign: the result is the plain distance, the length of (3,
    // -4), and the foot is that shared end.
    EXPECT_DOUBLE_EQ(GetDistanceFromPtToLine2D(Pnt2(4, -3), Pnt2(1, 1), Pnt2(1, 1), foot, true), 5);
    EXPECT_TRUE(Near(foot, Pnt2(1, 1)));

    EXPECT_NEAR(GetDistanceFromPtToLine(Pnt3(1, 3, 0), Pnt3(0, 0, 0), Pnt3(2, 0, 0)), 3, 1e-12);
    EXPECT_EQ(GetDistanceFromPtToLine(Pnt3(0, 0, 0), Pnt3(0, 0, 0), Pnt3(2, 0, 0)), 0);
    EXPECT_DOUBLE_EQ(GetDistanceFromPtToLine(Pnt3(3, 4, 0), Pnt3(0, 0, 0), Pnt3(0, 0, 0)), 5);
}

TEST(Distances, PointToSegment)
{
    const Pnt3 A(0, 0, 0), B(4, 0, 0);
    struct Case {
        Pnt3 P;
        double dist;
        Pnt3 nearest;
    } cases[] = {
        {Pnt3(-3, 4, 0), 5, A},
        {Pnt3(2, 3, 0), 3, Pnt3(2, 0, 0)},
        {Pnt3(7, 4, 0), 5, B},
        {Pnt3(4, 2, 0), 2, B}, // projection exactly B: the perpendicular form
    };
    for (const Case& c : cases) {
        Pnt3 nearest(9, 9, 9);
        EXPECT_NEAR(GetDistanceFromPtToLineSeg(c.P, A, B, nearest), c.dist, 1e-12);
        EXPECT_TRUE(Near(nearest, c.nearest));
    }
    Pnt3 nearest;
    // A segment 0.0001 long is handled as the point A. (3, 4, 0) is 5 from it, whereas the
    // perpendicular to its line would be 4.
    EXPECT_DOUBLE_EQ(GetDistanceFromPtToLineSeg(Pnt3(3, 4, 0), A, Pnt3(0.0001, 0, 0), nearest), 5);
    EXPECT_TRUE(Near(nearest, A));
}

TEST(Distances, PointToPoints)
{
    int index = 7;
    EXPECT_EQ(GetDistanceFromPtToPts(Pnt3(), cvector<Pnt3>(), index), 1e6);
    EXPECT_EQ(index, -1);
    const cvector<Pnt3> pts = Pts({Pnt3(5, 0, 0), Pnt3(0, 2, 0), Pnt3(0, -2, 0), Pnt3(3, 0, 0)});
    EXPECT_DOUBLE_EQ(GetDistanceFromPtToPts(Pnt3(), pts, index), 2);
    EXPECT_EQ(index, 1); // the first of equal points
    // The search starts from 1e6, so a point 2e6 away cannot win and the index comes back as -1,
    // as for an empty list.
    EXPECT_EQ(GetDistanceFromPtToPts(Pnt3(), Pts({Pnt3(2e6, 0, 0)}), index), 1e6);
    EXPECT_EQ(index, -1);
}

TEST(Distances, PointToPolyline)
{
    const cvector<Pnt3> poly = Pts({Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(10, 10, 0), Pnt3(0, 10, 0)});
    // A negative bound means no limit. Otherwise a segment must come closer than the bound to
    // count: with bound 1 the nearest side, 2 away, loses, so the bound is returned and the index
    // keeps the caller's 99.
    struct Case {
        Pnt3 P;
        double bound;
        int segIn;
        double dist;
        int segOut;
    } cases[] = {
        {Pnt3(5, 1, 0), -1, 99, 1, 0},
        {Pnt3(9, 5, 0), -1, 99, 1, 1},
        {Pnt3(5, 8, 0), -1, 99, 2, 2},
        {Pnt3(5, 8, 0), 100, 99, 2, 2},
        {Pnt3(5, 8, 0), 1, 99, 1, 99}, // nothing beats the bound
        {Pnt3(5, 8, 0), 0, 42, 0, 42},
        {Pnt3(12, 12, 0), -1, 99, std::sqrt(8.0), 1}, // the first of two equal ends wins
    };
    for (const Case& c : cases) {
        int seg = c.segIn;
        EXPECT_NEAR(GetDistanceFromPtToPolyLine(c.P, poly, seg, c.bound), c.dist, 1e-12);
        EXPECT_EQ(seg, c.segOut);
    }
    // Fewer than two points: no segment to measure.
    int seg = 5;
    EXPECT_EQ(GetDistanceFromPtToPolyLine(Pnt3(), Pts({Pnt3(1, 1, 1)}), seg, 3), 3);
    EXPECT_EQ(seg, 5);
    // Without a limit the index is reset to -1; the call above, with a bound of 3, left it at 5.
    EXPECT_EQ(GetDistanceFromPtToPolyLine(Pnt3(), cvector<Pnt3>(), seg, -1), 1e6);
    EXPECT_EQ(seg, -1);
}

TEST(Distances, BetweenTwoSegments)
{
    struct Case {
        Pnt3 P0, P1, Q0, Q1;
        double dist;
        Pnt3 onFirst, onSecond;
    } cases[] = {
        // Crossing.
        {Pnt3(0, 0, 0), Pnt3(2, 2, 0), Pnt3(0, 2, 0), Pnt3(2, 0, 0), 0, Pnt3(1, 1, 0), Pnt3(1, 1, 0)},
        // Skew, interior minimum.
        {Pnt3(-1, 0, 0), Pnt3(1, 0, 0), Pnt3(0, -1, 2), Pnt3(0, 1, 2), 2, Pnt3(0, 0, 0), Pnt3(0, 0, 2)},
        // Border: the end of the second segment is nearest.
        {Pnt3(-1, 0, 0), Pnt3(1, 0, 0), Pnt3(0, 1, 0), Pnt3(0, 3, 0), 1, Pnt3(0, 0, 0), Pnt3(0, 1, 0)},
        // Border: two ends.
        {Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 1, 0), Pnt3(3, 5, 0), std::sqrt(2.0), Pnt3(1, 0, 0), Pnt3(2, 1, 0)},
        // Parallel, apart.
        {Pnt3(0, 0, 0), Pnt3(2, 0, 0), Pnt3(5, 1, 0), Pnt3(7, 1, 0), std::sqrt(10.0), Pnt3(2, 0, 0), Pnt3(5, 1, 0)},
        // A point against a segment.
        {Pnt3(1, 1, 0), Pnt3(1, 1, 0), Pnt3(0, 0, 0), Pnt3(2, 0, 0), 1, Pnt3(1, 1, 0), Pnt3(1, 0, 0)},
    };
    for (const Case& c : cases) {
        Pnt3 a, b;
        EXPECT_NEAR(GetDistanceBetweenTwoLineSeg(c.P0, c.P1, c.Q0, c.Q1, a, b), c.dist, 1e-9);
        EXPECT_TRUE(Near(a, c.onFirst, 1e-9));
        EXPECT_TRUE(Near(b, c.onSecond, 1e-9));
    }
    // Collinear and overlapping (either direction).
    Pnt3 a, b;
    // Overlapping segments share a whole stretch, here x from 1 to 2, so the nearest pair is not
    // unique. The check below asks that a and b coincide, not where.
    EXPECT_NEAR(GetDistanceBetweenTwoLineSeg(Pnt3(0, 0, 0), Pnt3(2, 0, 0), Pnt3(1, 0, 0), Pnt3(3, 0, 0), a, b), 0, 1e-9);
    EXPECT_NEAR(GetDistanceBetweenTwoLineSeg(Pnt3(0, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 0, 0), Pnt3(1, 0, 0), a, b), 0, 1e-9);
    EXPECT_TRUE(Near(a, b, 1e-9));
    // Two points.
    EXPECT_NEAR(GetDistanceBetweenTwoLineSeg(Pnt3(0, 0, 0), Pnt3(0, 0, 0), Pnt3(3, 4, 0), Pnt3(3, 4, 0), a, b), 5, 1e-12);
    EXPECT_TRUE(geotest::Finite(a) && geotest::Finite(b));
}

TEST(Distances, SignedDistanceAndSmallTests)
{
    const Pnt3 A(0, 0, 0), B(2, 0, 0);
    EXPECT_DOUBLE_EQ(GetSignedDis2D(Pnt3(1, 3, 0), A, B, false), 3);
    EXPECT_DOUBLE_EQ(GetSignedDis2D(Pnt3(1, -3, 0), A, B, false), -3);
    EXPECT_EQ(GetSignedDis2D(Pnt3(1, -3, 0), A, B, true), 0);
    // The divisor is the full 3D length of B - A.
    EXPECT_DOUBLE_EQ(GetSignedDis2D(Pnt3(1, 3, 0), A, Pnt3(2, 0, 2 * std::sqrt(3.0)), false), 1.5);
    // With both line ends equal there is no side, so the result is the plain distance 5, and the
    // flag that turns negative distances into 0 changes nothing.
    EXPECT_DOUBLE_EQ(GetSignedDis2D(Pnt3(3, -4, 0), A, A, true), 5);

    EXPECT_DOUBLE_EQ(GetLineLength(Pnt3(1, 1, 1), Pnt3(4, 5, 1)), 5);
    EXPECT_TRUE(IsTwoPtVeryNear(Pnt3(0, 0, 0), Pnt3(0.00009, 0, 0)));
    EXPECT_FALSE(IsTwoPtVeryNear(Pnt3(0, 0, 0), Pnt3(0.00011, 0, 0)));
    EXPECT_TRUE(IsVertBetweenTwoVerts(Pnt3(1, 1, 1), Pnt3(2, 0, 1), Pnt3(0, 2, 1)));
    EXPECT_TRUE(IsVertBetweenTwoVerts(Pnt3(2, 0, 1), Pnt3(2, 0, 1), Pnt3(0, 2, 1)));
    EXPECT_FALSE(IsVertBetweenTwoVerts(Pnt3(1, 1, 1.1), Pnt3(2, 0, 1), Pnt3(0, 2, 1)));
}
