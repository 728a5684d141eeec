/*
 * These tests pin rotations about the coordinate axes and about a free axis, the turning of a
 * vector into a plane, and projections onto lines, segments, planes and triangles, including
 * barycentric weights. Most expected values are short hand calculations, and one test compares two
 * rotation routines on random input. Degenerate input, such as a zero axis, a zero normal or
 * collinear corners, has a fixed fallback result for each call, and these cases hold it in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/geometry/axis_rotation.h"
#include "kernel/geometry/point_rotation.h"
#include "kernel/geometry/projection.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::Pnt2;
using gomb::Pnt3;
using geotest::kPi;
using geotest::Near;

TEST(PointRotation, CoordinateTurns)
{
    EXPECT_TRUE(Near(RotateX(Pnt3(1, 1, 0), kPi / 2), Pnt3(1, 0, 1)));
    // Positive angles follow the right-hand rule, so a quarter turn about y takes +x to -z and +z
    // to +x.
    EXPECT_TRUE(Near(RotateY(Pnt3(1, 0, 0), kPi / 2), Pnt3(0, 0, -1)));
    EXPECT_TRUE(Near(RotateY(Pnt3(0, 0, 1), kPi / 2), Pnt3(1, 0, 0)));
    EXPECT_TRUE(Near(RotateZ(Pnt3(1, 0, 5), kPi / 2), Pnt3(0, 1, 5)));
}

TEST(PointRotation, RotAxisMatchesTheEditingRotation)
{
    EXPECT_TRUE(Near(RotAxis(Pnt3(1, 0, 0), Pnt3(0, 0, 1), kPi / 2), Pnt3(0, 1, 0)));
    // A zero axis falls back to the z axis, which gives the same result as the line before.
    EXPECT_TRUE(Near(RotAxis(Pnt3(1, 0, 0), Pnt3(0, 0, 0), kPi / 2), Pnt3(0, 1, 0)));
    // The fixed seed repeats the same inputs on each run, so a failure can be reproduced.
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(-3, 3);
    for (int i = 0; i < 50; ++i) {
        // C++ leaves the order of the three draws open, which is harmless because both routines
        // get the same p, axis and angle.
        const Pnt3 p(u(gen), u(gen), u(gen)), axis(u(gen), u(gen), u(gen));
        const double a = u(gen);
        // The random axes are not of unit length, so both routines must treat the axis length
        // alike.
        EXPECT_TRUE(Near(RotAxis(p, axis, a), RotatePointAroundAxis(p, axis, a), 1e-12));
        // The distance to the axis line is kept.
        const Pnt3 r = RotAxis(p, axis, a);
        // The axis passes through the origin, so a rotation about it also keeps the distance to
        // the origin.
        EXPECT_NEAR(r.Magnitude(), p.Magnitude(), 1e-9);
    }
}

TEST(PointRotation, PerpendicularDirections)
{
    Pnt3 a, b;
    GetPerpendicularDir(Pnt3(2, 0, 0), a, b);
    EXPECT_TRUE(Near(a, Pnt3(0, 1, 0)));
    EXPECT_TRUE(Near(b, Pnt3(0, -1, 0)));
    GetPerpendicularDir(Pnt3(0, 0, 0), a, b); // too short: +x
    EXPECT_TRUE(Near(a, Pnt3(0, 1, 0)));
    // (3, 0, 4) is first scaled to (0.6, 0, 0.8); then x and y make a quarter turn to either side
    // while z stays 0.8.
    GetPerpendicularDir(Pnt3(3, 0, 4), a, b); // z carried along
    EXPECT_TRUE(Near(a, Pnt3(0, 0.6, 0.8)));
    EXPECT_TRUE(Near(b, Pnt3(0, -0.6, 0.8)));
}

TEST(PointRotation, MapAVectorToAPlaneLandsInThePlaneWithItsLength)
{
    // The length of 2 checks that the result does not depend on a unit normal.
    const Pnt3 n(0, 0, 2);
    struct Case {
        Pnt3 v;
    } cases[] = {{Pnt3(1, 0, 1)}, {Pnt3(1, 2, -3)}, {Pnt3(0, 0, -5)}, {Pnt3(3, 1, 0)}, {Pnt3(0.5, 0, 10)}};
    for (const Case& c : cases) {
        const Pnt3 r = MapAVectorToAPlane(c.v, n);
        EXPECT_NEAR(r.z, 0, 1e-9) << c.v.x << " " << c.v.y << " " << c.v.z;
        EXPECT_NEAR(r.Magnitude(), c.v.Magnitude(), 1e-9);
        // (0, 0, -5) points against n, so their cross product is zero and gives no rotation axis.
        // The vector must still land in the plane with length 5 and without NaN.
        EXPECT_TRUE(geotest::Finite(r));
    }
    // Along n itself, or within 0.0001 of its direction: returned unchanged.
    EXPECT_TRUE(Near(MapAVectorToAPlane(Pnt3(0, 0, 3), n), Pnt3(0, 0, 3)));
    // The nearness is one of cosine: (0.1, 0, 10) falls short of 1 by about 0.00005 and stays,
    // while (0.5, 0, 10) above falls short by about 0.00125 and is turned.
    EXPECT_TRUE(Near(MapAVectorToAPlane(Pnt3(0.1, 0, 10), n), Pnt3(0.1, 0, 10)));
    // A vector in the plane stays where it is.
    EXPECT_TRUE(Near(MapAVectorToAPlane(Pnt3(3, 1, 0), n), Pnt3(3, 1, 0)));
    // It turns within the plane of v and n: (1, 0, 1) goes to (sqrt 2, 0, 0).
    EXPECT_TRUE(Near(MapAVectorToAPlane(Pnt3(1, 0, 1), n), Pnt3(std::sqrt(2.0), 0, 0)));
    EXPECT_TRUE(Near(MapAVectorToAPlane(Pnt3(0, 0, 0), n), Pnt3(0, 0, 0)));
}

TEST(Projection, OntoLinesAndSegments)
{
    const Pnt3 A(0, 0, 0), B(4, 0, 0);
    EXPECT_TRUE(Near(GetMappingVertOnLine(Pnt3(1, 3, 0), A, B), Pnt3(1, 0, 0)));
    // The line has no ends here, so a foot beyond B is returned as it is.
    EXPECT_TRUE(Near(GetMappingVertOnLine(Pnt3(6, 3, 0), A, B), Pnt3(6, 0, 0)));
    const Pnt3 nearA(0.00005, 0.00005, 0);
    const Pnt3 m = GetMappingVertOnLine(nearA, A, B);
    // The plain foot would be (0.00005, 0, 0), so only an exact comparison can tell that the
    // result snaps to A.
    EXPECT_EQ(m.x, 0); // exactly A
    EXPECT_EQ(m.y, 0);
    EXPECT_TRUE(Near(GetMappingVertOnLine(Pnt3(1, 1, 1), A, A), A)); // A equal to B

    EXPECT_TRUE(Near(MapAVertexToASegment(Pnt3(6, 3, 0), A, B), B));
    EXPECT_TRUE(Near(MapAVertexToASegment(Pnt3(-2, 3, 0), A, B), A));
    EXPECT_TRUE(Near(MapAVertexToASegment(Pnt3(2, 3, 0), A, B), Pnt3(2, 0, 0)));
    Pnt3 out(9, 9, 9);
    // This overload reports a foot outside the segment with false and leaves out alone, where the
    // form above moves it to the nearer end.
    EXPECT_FALSE(MapAVertexToASegment(Pnt3(6, 3, 0), A, B, out));
    EXPECT_TRUE(Near(out, Pnt3(9, 9, 9)));
    EXPECT_TRUE(MapAVertexToASegment(Pnt3(3, -1, 0), A, B, out));
    EXPECT_TRUE(Near(out, Pnt3(3, 0, 0)));
    EXPECT_TRUE(Near(MapAVertexToA2DSegment(Pnt2(5, 1), Pnt2(0, 0), Pnt2(2, 2)), Pnt2(2, 2)));
    // The foot parameter is (0 * 2 + 2 * 2) / 8 = 0.5, the middle of the segment.
    EXPECT_TRUE(Near(MapAVertexToA2DSegment(Pnt2(0, 2), Pnt2(0, 0), Pnt2(2, 2)), Pnt2(1, 1)));

    EXPECT_TRUE(Near(GetPlumbPointAtLine(A, B, Pnt3(7, 2, 2)), Pnt3(7, 0, 0)));
    EXPECT_TRUE(Near(GetPlumbPointAtLine(A, A, Pnt3(7, 2, 2)), A)); // degenerate: A, no NaN
}

TEST(Projection, OntoPlanes)
{
    // Normals of different length and sign must lead to the same foot. In the second case the step
    // along n is 5 / 25 = 0.2, and 0.2 * 5 lifts P from z = 0 to z = 1.
    struct Case {
        Pnt3 P, Q, n, expect;
    } cases[] = {
        {Pnt3(1, 2, 3), Pnt3(0, 0, 0), Pnt3(0, 0, 1), Pnt3(1, 2, 0)},
        {Pnt3(1, 2, 0), Pnt3(0, 0, 1), Pnt3(0, 0, 5), Pnt3(1, 2, 1)},    // plane between P and P + n
        {Pnt3(1, 2, 0.5), Pnt3(0, 0, 1), Pnt3(0, 0, -2), Pnt3(1, 2, 1)}, // both on one side
        {Pnt3(1, 2, -3), Pnt3(0, 0, 1), Pnt3(0, 0, 5), Pnt3(1, 2, 1)},
        {Pnt3(1, 1, 0), Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(0, 0, 0)},
        {Pnt3(1, 2, 3), Pnt3(0, 0, 0), Pnt3(0, 0, 0), Pnt3(1, 2, 3)}, // zero normal: P itself
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(GetMappingPointOnAPlane(c.P, c.Q, c.n), c.expect));

    EXPECT_TRUE(Near(GetMappingPointOnAPlane(Pnt3(1, 1, 4), Pnt3(0, 0, 2), Pnt3(3, 0, 2), Pnt3(0, 3, 2)),
                     Pnt3(1, 1, 2)));
    EXPECT_TRUE(Near(GetMappingPointOnAPlane(Pnt3(1, 1, 4), Pnt3(0, 0, 2), Pnt3(1, 0, 2), Pnt3(2, 0, 2)),
                     Pnt3(1, 1, 4))); // degenerate triangle

    const Pnt3 tri[3] = {Pnt3(0, 0, 1), Pnt3(1, 0, 1), Pnt3(0, 1, 1)};
    // The foot (5, 5, 1) lies outside the triangle: the projection goes to its plane and is not
    // held to its edges.
    EXPECT_TRUE(Near(GetProjectPntOnTriangle(Pnt3(5, 5, 7), tri), Pnt3(5, 5, 1)));
    const Pnt3 flat[3] = {Pnt3(0, 0, 0), Pnt3(1, 1, 1), Pnt3(2, 2, 2)};
    EXPECT_TRUE(Near(GetProjectPntOnTriangle(Pnt3(5, 5, 7), flat), Pnt3(5, 5, 7)));
}

TEST(Projection, BarycentricCoordinates)
{
    const Pnt3 A(0, 0, 0), B(2, 0, 0), C(0, 2, 0);
    EXPECT_TRUE(Near(GetBaryCoordInATriangle(A, A, B, C), Pnt3(1, 0, 0)));
    EXPECT_TRUE(Near(GetBaryCoordInATriangle(B, A, B, C), Pnt3(0, 1, 0)));
    EXPECT_TRUE(Near(GetBaryCoordInATriangle(C, A, B, C), Pnt3(0, 0, 1)));
    // Taken into the plane: a point above the triangle has the weights of its foot.
    EXPECT_TRUE(Near(GetBaryCoordInATriangle(Pnt3(0.5, 0.5, 3), A, B, C), Pnt3(0.5, 0.25, 0.25)));
    // Outside the triangle a weight turns negative: B gets -1 / 2, so A gets 1.5 and the sum stays
    // 1.
    EXPECT_TRUE(Near(GetBaryCoordInATriangle(Pnt3(-1, 0, 0), A, B, C), Pnt3(1.5, -0.5, 0)));
    const double third = 1.0 / 3;
    // Collinear corners span no area to divide by, so each weight is one third wherever the point
    // lies.
    EXPECT_TRUE(Near(GetBaryCoordInATriangle(Pnt3(7, 7, 7), A, B, Pnt3(4, 0, 0)), Pnt3(third, third, third)));

    const Pnt2 a(0, 0), b(2, 0), c(0, 2);
    EXPECT_TRUE(Near(GetBaryCoordInATriangle(Pnt2(0.5, 0.5), a, b, c), Pnt3(0.5, 0.25, 0.25)));
    EXPECT_TRUE(Near(GetBaryCoordInATriangle(Pnt2(3, 0), a, b, c), Pnt3(-0.5, 1.5, 0)));
    EXPECT_TRUE(Near(GetBaryCoordInATriangle(Pnt2(3, 0), a, b, Pnt2(4, 0)), Pnt3(third, third, third)));
}
