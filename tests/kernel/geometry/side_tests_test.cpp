/*
 * These tests pin yes-or-no questions about points, triangles, polygons, lines and planes, and the
 * calls that compute where lines meet. The cases concentrate on borders: points on an edge or
 * within a small tolerance of it, segments that only touch, and zero-length lines or normals.
 * Similar calls answer such cases differently, so a caller cannot swap one for another without
 * checking these expectations. Calls that report failure with false leave their output arguments
 * as they were, which the tests check with preset values.
 */
#include <gtest/gtest.h>

#include "kernel/geometry/side_tests.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using geotest::Near;
using geotest::Pts;
using geotest::Pts2;

TEST(InsideTests, PointInTriangle)
{
    const Pnt3 A(0, 0, 0), B(2, 0, 0), C(0, 2, 0);
    EXPECT_TRUE(IsPointInTriangle(Pnt3(0.5, 0.5, 5), A, B, C)); // taken into the plane
    EXPECT_TRUE(IsPointInTriangle(Pnt3(1, 1, 0), A, B, C));     // on an edge
    EXPECT_FALSE(IsPointInTriangle(Pnt3(1.5, 1.5, 0), A, B, C));
    // Collinear corners give true even for a point about 100 away, so callers that need a real
    // answer must rule out flat triangles first.
    EXPECT_TRUE(IsPointInTriangle(Pnt3(100, -50, 3), A, B, Pnt3(4, 0, 0))); // degenerate: true

    const Pnt2 a(0, 0), b(2, 0), c(0, 2);
    EXPECT_TRUE(IsPointInTriangle(Pnt2(0.5, 0.5), a, b, c));
    EXPECT_TRUE(IsPointInTriangle(Pnt2(0, 0), a, b, c));
    EXPECT_FALSE(IsPointInTriangle(Pnt2(-0.1, 0.5), a, b, c));
    EXPECT_TRUE(IsPointInTriangle(Pnt2(9, 9), a, b, Pnt2(4, 0)));
}

TEST(InsideTests, PointIn3DTriangle)
{
    const Pnt3 A(0, 0, 0), B(2, 0, 0), C(0, 2, 0);
    struct Case {
        Pnt3 P;
        // The box field asks for a bounding box check before the exact one. This triangle has no
        // thickness in z, so its box must be enlarged for the point at z = 0.00005 to get through.
        bool box, inside;
    } cases[] = {
        {A, false, true},
        {B, true, true},
        {Pnt3(0.5, 0.5, 0), true, true},
        {Pnt3(1, 1, 0), true, true},        // on an edge
        {Pnt3(0.5, 0.5, 0.01), false, false}, // above the plane
        {Pnt3(1.5, 1.5, 0), false, false},
        {Pnt3(0.5, 0.5, 0.00005), true, true},
        {Pnt3(3, 0, 0), true, false},       // outside the enlarged box
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointIn3DTriangle(c.P, A, B, C, c.box), c.inside) << c.P.x << " " << c.P.y << " " << c.P.z;
}

TEST(InsideTests, PointOnPlane)
{
    // The normal is 10 long: the raw dot product would be 0.5, over the 0.1 limit, while the true
    // distance is 0.05.
    EXPECT_TRUE(IsPointOnPlane(Pnt3(5, 5, 1.05), Pnt3(0, 0, 1), Pnt3(0, 0, 10), 0.1));
    EXPECT_FALSE(IsPointOnPlane(Pnt3(5, 5, 1.2), Pnt3(0, 0, 1), Pnt3(0, 0, 10), 0.1));
    // A zero normal defines no plane, so even the plane's own point is refused.
    EXPECT_FALSE(IsPointOnPlane(Pnt3(0, 0, 1), Pnt3(0, 0, 1), Pnt3(0, 0, 0), 0.1)); // no plane
}

TEST(InsideTests, PointInPolygonByWinding)
{
    const cvector<Pnt2> open = Pts2({Pnt2(1, 1), Pnt2(0, 1), Pnt2(0, 0), Pnt2(1, 0)});
    // The ray runs towards +x, so the left edge does not count, and the right edge from (1, 0) to
    // (1, 1) exists only when the first point is repeated at the end.
    EXPECT_FALSE(IsPointInPolygon(Pnt2(0.5, 0.5), open)); // the counting edge is the closing one
    cvector<Pnt2> closed = open;
    closed.push_back(Pnt2(1, 1));
    EXPECT_TRUE(IsPointInPolygon(Pnt2(0.5, 0.5), closed));
    EXPECT_FALSE(IsPointInPolygon(Pnt2(1.5, 0.5), closed));
    EXPECT_FALSE(IsPointInPolygon(Pnt2(0.5, 0.5), cvector<Pnt2>()));

    // The 3D form closes the ring itself, with or without a repeated end point.
    const cvector<Pnt3> ring = Pts({Pnt3(1, 1, 5), Pnt3(0, 1, 5), Pnt3(0, 0, 5), Pnt3(1, 0, 5)});
    EXPECT_TRUE(IsPointInPolygon(Pnt3(0.5, 0.5, 0), ring));
    cvector<Pnt3> ring2 = ring;
    // The repeated point only adds an edge of zero length, which changes nothing.
    ring2.push_back(Pnt3(1, 1, 5));
    // The ring lies at z = 5 and the point at z = 0: only x and y count.
    EXPECT_TRUE(IsPointInPolygon(Pnt3(0.5, 0.5, 0), ring2));
    EXPECT_FALSE(IsPointInPolygon(Pnt3(2, 0.5, 0), ring));
    EXPECT_FALSE(IsPointInPolygon(Pnt3(0.5, 0.5, 0), cvector<Pnt3>()));
}

TEST(InsideTests, PointInConvexPolygon)
{
    // A diamond: rays from inside points pass exactly through vertices.
    const cvector<Pnt2> diamond = Pts2({Pnt2(0, -2), Pnt2(2, 0), Pnt2(0, 2), Pnt2(-2, 0)});
    // A pentagon with a horizontal top edge and a dent.
    const cvector<Pnt2> dented = Pts2({Pnt2(0, 0), Pnt2(4, 0), Pnt2(4, 3), Pnt2(2, 1), Pnt2(0, 3)});
    // A ray towards +x from (2, 2) cuts the dent's slope at x = 3 and the right side at x = 4: two
    // crossings, so outside. From (1, 1) it touches the corner (2, 1), whose neighbours both lie
    // above, so that touch must not change the parity, and the right side alone makes it inside.
    // At (2, 0) of the diamond the neighbours lie on opposite sides, which counts as one crossing.
    struct Case {
        // The cases point at the lists above instead of copying them, so those lists must outlive
        // the array.
        const cvector<Pnt2>* poly;
        Pnt2 P;
        bool inside;
    } cases[] = {
        {&diamond, Pnt2(0, 0), true},      // ray through the vertex (2, 0)
        {&diamond, Pnt2(-1, 0), true},
        {&diamond, Pnt2(1.5, 1.5), false},
        {&diamond, Pnt2(2, 0), false},     // on the box border
        {&diamond, Pnt2(0, 2), false},
        {&dented, Pnt2(1, 2), true},
        {&dented, Pnt2(2, 2), false},      // in the dent
        {&dented, Pnt2(1, 1), true},       // ray through the dent's corner, neighbours on one side
        {&dented, Pnt2(3, 0.5), true},
        {&dented, Pnt2(-1, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInConexPolygon(c.P, *c.poly), c.inside) << c.P.x << " " << c.P.y;

    // With the first point repeated at the end.
    cvector<Pnt2> closed = diamond;
    closed.push_back(Pnt2(0, -2));
    EXPECT_TRUE(IsPointInConexPolygon(Pnt2(0.5, 0.1), closed));
    // Two equal points enclose no area, so even the point itself is not inside.
    EXPECT_FALSE(IsPointInConexPolygon(Pnt2(0, 0), Pts2({Pnt2(0, 0), Pnt2(0, 0)})));
    EXPECT_FALSE(IsPointInConexPolygon(Pnt2(0, 0), cvector<Pnt2>()));
}

TEST(InsideTests, VertexConvexity)
{
    // The orientation is estimated from the index order of the top, rightmost and
    // leftmost vertices; for this polygon the estimate holds.
    const cvector<Pnt2> dented = Pts2({Pnt2(0, 0), Pnt2(4, 0), Pnt2(4, 3), Pnt2(2, 1), Pnt2(0, 3)});
    // At index 3 the edges (-2, -2) and (-2, 2) have cross product -8, a right turn in a
    // counter-clockwise polygon, so only this vertex is not convex.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(IsPolygonVertexConvex(dented, i), i != 3) << i;
    // False also stands for an index out of range, so it does not prove that a vertex is a dent.
    EXPECT_FALSE(IsPolygonVertexConvex(dented, 5));
    EXPECT_FALSE(IsPolygonVertexConvex(dented, -1));
    EXPECT_FALSE(IsPolygonVertexConvex(cvector<Pnt2>(), 0));
    // A zero-length edge gives no turn: not convex, and no NaN.
    EXPECT_FALSE(IsPolygonVertexConvex(Pts2({Pnt2(1, 1), Pnt2(1, 1), Pnt2(2, 2)}), 1));
}

TEST(SideTests, PointAndTriangleOnDifferentSides)
{
    const Pnt3 Q(0, 0, 0), n(0, 0, 1);
    // The normal comes before the plane point here, the reverse of IsPointOnPlane. Both are Pnt3,
    // so swapping them compiles without a warning. The corner at z = 0 lies on the plane and does
    // not spoil the answer.
    EXPECT_TRUE(IsPtAndTriangleAtFaceDiffSide(Pnt3(0, 0, 1), Pnt3(0, 0, -1), Pnt3(1, 0, -2), Pnt3(0, 1, 0), n, Q));
    EXPECT_TRUE(IsPtAndTriangleAtFaceDiffSide(Pnt3(0, 0, -1), Pnt3(0, 0, 1), Pnt3(1, 0, 2), Pnt3(0, 1, 0.00005), n, Q));
    // Corners at z = -1 and z = 2 straddle the plane, so the triangle as a whole is not on the
    // other side.
    EXPECT_FALSE(IsPtAndTriangleAtFaceDiffSide(Pnt3(0, 0, 1), Pnt3(0, 0, -1), Pnt3(1, 0, 2), Pnt3(0, 1, 0), n, Q));
}

TEST(SideTests, SidesOfALine)
{
    const Pnt3 A(0, 0, 0), B(2, 0, 0);
    EXPECT_TRUE(IsTwoPointAtLineSameSide(Pnt3(1, 1, 0), Pnt3(5, 2, 0), A, B));
    EXPECT_FALSE(IsTwoPointAtLineSameSide(Pnt3(1, 1, 0), Pnt3(5, -2, 0), A, B));
    // A point on the line is on neither side, so it does not count as the same side.
    EXPECT_FALSE(IsTwoPointAtLineSameSide(Pnt3(1, 0, 0), Pnt3(5, 2, 0), A, B));
    EXPECT_TRUE(IsTwoPointAtLineSameSide(Pnt3(1, 1, 0), Pnt3(5, -2, 0), A, A));

    // The two points stand first and last in this call, with the line between them, unlike the
    // call above.
    EXPECT_TRUE(IsOnDiffSide(Pnt3(1, 1, 0), A, B, Pnt3(5, -2, 0)));
    EXPECT_TRUE(IsOnDiffSide(Pnt3(1, 0, 0), A, B, Pnt3(5, 2, 0)));
    EXPECT_FALSE(IsOnDiffSide(Pnt3(1, 1, 0), A, B, Pnt3(5, 2, 0)));
    // With a zero-length line both this call and IsTwoPointAtLineSameSide answer true, so one is
    // not simply the negation of the other.
    EXPECT_TRUE(IsOnDiffSide(Pnt3(1, 1, 0), A, A, Pnt3(5, 2, 0)));

    const Pnt3 n(0, 0, 1);
    EXPECT_TRUE(IsTwoPointsAtLineDiffSideOnFace(Pnt3(1, 1, 0), Pnt3(1, -1, 0), A, B, n));
    // A point 0.00005 from the line is taken to lie on it, and that counts as different sides.
    EXPECT_TRUE(IsTwoPointsAtLineDiffSideOnFace(Pnt3(1, 1, 0), Pnt3(1, 0.00005, 0), A, B, n));
    EXPECT_FALSE(IsTwoPointsAtLineDiffSideOnFace(Pnt3(1, 1, 0), Pnt3(1, 2, 0), A, B, n));
    // A zero-length line answers false here, the opposite of IsOnDiffSide.
    EXPECT_FALSE(IsTwoPointsAtLineDiffSideOnFace(Pnt3(1, 1, 0), Pnt3(1, -1, 0), A, A, n));

    // End points are matched within a tolerance that lets 0.0005 pass and refuses 0.002, and the
    // two ends may come in either order.
    EXPECT_TRUE(IsTwoLinesAtSamePos(A, B, Pnt3(0.0005, 0, 0), Pnt3(2, 0.0005, 0)));
    EXPECT_TRUE(IsTwoLinesAtSamePos(A, B, B, A));
    EXPECT_FALSE(IsTwoLinesAtSamePos(A, B, Pnt3(0.002, 0, 0), B));
}

TEST(Intersections, SegmentsOnAFaceAndPlanes)
{
    const Pnt3 n(0, 0, 1);
    EXPECT_TRUE(IsTwoLineIntersectedOnFace(Pnt3(0, 0, 0), Pnt3(2, 2, 0), Pnt3(0, 2, 0), Pnt3(2, 0, 0), n));
    // The first segment ends at x + y = 2, short of the line x + y = 3 that holds the other one.
    EXPECT_FALSE(IsTwoLineIntersectedOnFace(Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(0, 3, 0), Pnt3(3, 0, 0), n));
    EXPECT_FALSE(IsTwoLineIntersectedOnFace(Pnt3(0, 0, 0), Pnt3(0, 0, 0), Pnt3(0, 2, 0), Pnt3(2, 0, 0), n));

    const Pnt3 Q(0, 0, 1);
    // The ends at z = 0 and z = 2 lie on either side of the plane z = 1. An end lying on the plane
    // also counts, as the later cases show.
    EXPECT_TRUE(IsLinePlaneIntersect(Pnt3(0, 0, 0), Pnt3(0, 0, 2), Q, n));
    EXPECT_FALSE(IsLinePlaneIntersect(Pnt3(0, 0, 2), Pnt3(1, 0, 3), Q, n));
    EXPECT_TRUE(IsLinePlaneIntersect(Q, Pnt3(1, 0, 3), Q, n));
    EXPECT_TRUE(IsLinePlaneIntersect(Pnt3(5, 0, 1), Pnt3(1, 0, 3), Q, n));

    // The line is extended past its two points: both lie above the plane, and the hit at z = 1 is
    // beyond the second.
    EXPECT_TRUE(Near(GetLineFaceIntersectPnt(Pnt3(1, 1, 3), Pnt3(1, 1, 2), Q, n), Pnt3(1, 1, 1)));
    // Each step (1, 0, -1) drops z by 1, so reaching z = 1 from z = 3 takes two steps and ends at
    // x = 2. The factor 4 on the normal cancels out.
    EXPECT_TRUE(Near(GetLineFaceIntersectPnt(Pnt3(0, 0, 3), Pnt3(1, 0, 2), Q, n * 4), Pnt3(2, 0, 1)));
    // Without a single crossing the first point comes back. A start already on the plane gives the
    // same result, so the caller cannot tell the two apart by the value alone.
    EXPECT_TRUE(Near(GetLineFaceIntersectPnt(Pnt3(0, 0, 3), Pnt3(1, 0, 3), Q, n), Pnt3(0, 0, 3))); // parallel
    EXPECT_TRUE(Near(GetLineFaceIntersectPnt(Pnt3(0, 0, 3), Pnt3(0, 0, 3), Q, n), Pnt3(0, 0, 3))); // no line
    EXPECT_TRUE(Near(GetLineFaceIntersectPnt(Q, Pnt3(0, 0, 3), Q, n), Q));
    EXPECT_TRUE(Near(GetLineFaceIntersectPnt(Pnt3(0, 0, 3), Pnt3(0, 0, 4), Q, Pnt3()), Pnt3(0, 0, 3))); // zero normal
}

TEST(Intersections, StraddleTests)
{
    // Both calls ask only whether each segment's ends lie on different sides of the other's line,
    // with zero counting as different. Collinear segments give zeros throughout, so even disjoint
    // ones are reported as crossing.
    struct Case {
        Pnt3 A1, B1, A2, B2;
        bool cross;
    } cases[] = {
        {Pnt3(0, 0, 0), Pnt3(2, 2, 0), Pnt3(0, 2, 0), Pnt3(2, 0, 0), true},
        {Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(1, 1, 0), Pnt3(3, 0, 0), true}, // shared end
        {Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 0, 0), true}, // disjoint collinear
        {Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(0, 3, 0), Pnt3(3, 0, 0), false},
        {Pnt3(0, 0, 9), Pnt3(2, 2, -9), Pnt3(0, 2, 0), Pnt3(2, 0, 0), true}, // z ignored
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTwoLineIntersectIn2d(c.A1, c.B1, c.A2, c.B2), c.cross);
        EXPECT_EQ(IsTwoEdgeIntersect(c.A1, c.B1, c.A2, c.B2, EDGE_PLANE_XY), c.cross);
    }
    // The other planes look at (y, z) and (x, z).
    const Pnt3 a(7, 0, 0), b(1, 2, 2), c(-3, 0, 2), d(5, 2, 0);
    // In (y, z) the segments are (0, 0) to (2, 2) and (0, 2) to (2, 0), which cross at (1, 1); the
    // unequal x values play no part.
    EXPECT_TRUE(IsTwoEdgeIntersect(a, b, c, d, EDGE_PLANE_YZ));
    EXPECT_FALSE(IsTwoEdgeIntersect(Pnt3(0, 0, 0), Pnt3(0, 1, 1), Pnt3(0, 0, 3), Pnt3(0, 3, 3), EDGE_PLANE_YZ));
    EXPECT_TRUE(IsTwoEdgeIntersect(Pnt3(0, 5, 0), Pnt3(2, 5, 2), Pnt3(0, 1, 2), Pnt3(2, 1, 0), EDGE_PLANE_XZ));
    EXPECT_FALSE(IsTwoEdgeIntersect(Pnt3(0, 5, 0), Pnt3(1, 5, 1), Pnt3(0, 1, 3), Pnt3(3, 1, 0), EDGE_PLANE_XZ));
    // These are the points of the false case just above, so the true comes from the plane value 3,
    // which is none of the three planes.
    EXPECT_TRUE(IsTwoEdgeIntersect(Pnt3(0, 5, 0), Pnt3(1, 5, 1), Pnt3(0, 1, 3), Pnt3(3, 1, 0), 3));
}

TEST(Intersections, LineCrossings)
{
    double s = 7, t = 8;
    // s runs along the first line and t along the second: x = 1 is a quarter of the way to 4, and
    // y = 0 is halfway from -1 to 1.
    EXPECT_TRUE(GetTwoLineIntersectRatio(Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(1, -1, 0), Pnt3(1, 1, 0), s, t));
    EXPECT_DOUBLE_EQ(s, 0.25);
    EXPECT_DOUBLE_EQ(t, 0.5);
    s = 7;
    t = 8;
    EXPECT_FALSE(GetTwoLineIntersectRatio(Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(0, 1, 0), Pnt3(4, 1, 0), s, t));
    // The preset 7 and 8 survive, so a caller must test the return value before using the ratios.
    EXPECT_EQ(s, 7);
    EXPECT_EQ(t, 8);

    // z is taken from the first line at its ratio: 0.25 * 8 = 2.
    EXPECT_TRUE(Near(GetTwoLineInterPt(Pnt3(0, 0, 0), Pnt3(4, 0, 8), Pnt3(1, -1, 0), Pnt3(1, 1, 0)), Pnt3(1, 0, 2)));
    // Parallel lines have no crossing, and the second point of the first line is returned instead.
    EXPECT_TRUE(Near(GetTwoLineInterPt(Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(0, 1, 0), Pnt3(4, 1, 0)), Pnt3(4, 0, 0)));
    EXPECT_TRUE(Near(GetTwoLineInterPt2D(Pnt2(0, 0), Pnt2(2, 2), Pnt2(0, 2), Pnt2(2, 0)), Pnt2(1, 1)));
    EXPECT_TRUE(Near(GetTwoLineInterPt2D(Pnt2(0, 0), Pnt2(2, 2), Pnt2(0, 1), Pnt2(2, 3)), Pnt2(2, 2)));
}

TEST(Intersections, PolylineCrossingsInCoordinatePlanes)
{
    const cvector<Pnt3> L1 = Pts({Pnt3(0, 0, 7), Pnt3(4, 0, 7), Pnt3(4, 4, 7)});
    const cvector<Pnt3> L2 = Pts({Pnt3(-1, -5, 0), Pnt3(2, 5, 0), Pnt3(6, 2, 0)});
    Pnt3 out(9, 9, 9);
    // The first segment of L2 passes y = 0 at its midpoint, x = 0.5. A later crossing exists at
    // (4, 3.5), but the search stops at the first one along L1. ASSERT ends the test here on
    // failure, since out would then hold no result.
    ASSERT_TRUE(GetTwoPolyLineInterPtIn2D(POLY_CROSS_XY, L1, L2, out));
    EXPECT_TRUE(Near(out, Pnt3(0.5, 0, 7))); // the first crossing, z from L1's first point

    // (x, z): the second coordinate becomes z, y comes from L1.
    const cvector<Pnt3> M1 = Pts({Pnt3(0, 3, 0), Pnt3(4, 3, 4)});
    const cvector<Pnt3> M2 = Pts({Pnt3(0, 0, 4), Pnt3(4, 0, 0)});
    ASSERT_TRUE(GetTwoPolyLineInterPtIn2D(POLY_CROSS_XZ, M1, M2, out));
    EXPECT_TRUE(Near(out, Pnt3(2, 3, 2)));
    // (z, y): x comes from L1.
    const cvector<Pnt3> N1 = Pts({Pnt3(5, 0, 0), Pnt3(5, 4, 4)});
    const cvector<Pnt3> N2 = Pts({Pnt3(0, 0, 4), Pnt3(0, 4, 0)});
    ASSERT_TRUE(GetTwoPolyLineInterPtIn2D(POLY_CROSS_ZY, N1, N2, out));
    EXPECT_TRUE(Near(out, Pnt3(5, 2, 2)));

    out = Pnt3(9, 9, 9);
    // An unknown plane value is refused here, whereas IsTwoEdgeIntersect answers true for it.
    EXPECT_FALSE(GetTwoPolyLineInterPtIn2D(3, L1, L2, out));
    // A polyline of one point has no segment, so nothing can cross it.
    EXPECT_FALSE(GetTwoPolyLineInterPtIn2D(POLY_CROSS_XY, Pts({Pnt3()}), L2, out));
    EXPECT_FALSE(GetTwoPolyLineInterPtIn2D(POLY_CROSS_XY, L1, Pts({Pnt3(10, 10, 0), Pnt3(11, 12, 0)}), out));
    EXPECT_TRUE(Near(out, Pnt3(9, 9, 9)));
}

TEST(Intersections, SegmentsInThePlane)
{
    // Unlike the straddle tests above, this call first compares bounding boxes, so the disjoint
    // collinear pair (0, 0) to (1, 0) and (2, 0) to (3, 0) is false here. Touching counts as
    // crossing when an end lies on the other segment, as (1, 1) does on (0, 0) to (2, 2).
    struct Case {
        Pnt2 p1, p2, q1, q2;
        bool cross;
    } cases[] = {
        {Pnt2(0, 0), Pnt2(2, 2), Pnt2(0, 2), Pnt2(2, 0), true},
        {Pnt2(0, 0), Pnt2(1, 0), Pnt2(2, 0), Pnt2(3, 0), false}, // boxes apart
        {Pnt2(0, 0), Pnt2(2, 2), Pnt2(1, 1), Pnt2(3, 3), true},  // same direction, collinear
        {Pnt2(0, 0), Pnt2(2, 2), Pnt2(3, 3), Pnt2(1, 1), false},
        {Pnt2(1, 1), Pnt2(1, 1), Pnt2(0, 0), Pnt2(2, 2), false}, // vertical of zero length
        {Pnt2(1, 0), Pnt2(1, 2), Pnt2(0, 1), Pnt2(2, 1), true},  // vertical first segment
        {Pnt2(1, 0), Pnt2(1, 2), Pnt2(2, 1), Pnt2(3, 1), false},
        {Pnt2(0, 0), Pnt2(2, 0), Pnt2(1, 0), Pnt2(3, 0), false}, // horizontal collinear: triangle test only
        {Pnt2(2, 1), Pnt2(0, 0), Pnt2(2, 1), Pnt2(3, 0), true},  // touching at p1
        {Pnt2(1, 1), Pnt2(0, 3), Pnt2(0, 0), Pnt2(2, 2), true},  // p1 on the other segment
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSegmentsIntersect(c.p1, c.p2, c.q1, c.q2), c.cross)
            << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y << " / " << c.q1.x << "," << c.q1.y;

    // Boxes are closed: sharing the border x = 1 is enough.
    EXPECT_TRUE(IsBoxOfTwoSegIntersect(Pnt2(0, 0), Pnt2(1, 1), Pnt2(1, 0), Pnt2(2, 1))); // shared edge
    // The ends come in falling order, so the box must take the smaller and larger coordinate
    // itself; the two boxes meet only in the corner (1, 1).
    EXPECT_TRUE(IsBoxOfTwoSegIntersect(Pnt2(1, 1), Pnt2(0, 0), Pnt2(2, 2), Pnt2(1, 1)));
    // A gap in one direction is enough to part the boxes: 0.1 in x here, 0.5 in y below.
    EXPECT_FALSE(IsBoxOfTwoSegIntersect(Pnt2(0, 0), Pnt2(1, 1), Pnt2(1.1, 0), Pnt2(2, 1)));
    EXPECT_FALSE(IsBoxOfTwoSegIntersect(Pnt2(0, 0), Pnt2(1, 1), Pnt2(0, 1.5), Pnt2(1, 2)));
}
