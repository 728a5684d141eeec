/*
 * Tests helpers on point lists and polygons: crossings of polylines, centres and boxes, convex
 * outlines, resampling of an outline to 40 points, and coordinates within a triangle. Inputs are
 * small figures whose answers can be worked out by hand. Many checks use lists that are empty or
 * too short, or shapes with no area, where the helpers differ in what they return and in whether
 * they touch their output. A small inside test checks the hull independently of its expected
 * points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/geometry/centres_bounds.h"
#include "kernel/geometry/convex_outline.h"
#include "kernel/geometry/curve_crossings.h"
#include "kernel/geometry/triangle_coords.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using geotest::Near;
using geotest::Pts;
using geotest::Pts2;
using geotest::SameList;

TEST(CurveCrossings, TwoPolylines)
{
    cvector<Pnt2> a = Pts2({Pnt2(0, 0), Pnt2(2, 2), Pnt2(4, 0)});
    cvector<Pnt2> b = Pts2({Pnt2(0, 3), Pnt2(4, 3)});
    EXPECT_FALSE(IsTwo2DCurveInterSect(a, b));
    cvector<Pnt2> c = Pts2({Pnt2(3, 3), Pnt2(3, -1)});
    EXPECT_TRUE(IsTwo2DCurveInterSect(a, c));
    cvector<Pnt2> one = Pts2({Pnt2(1, 1)});
    EXPECT_FALSE(IsTwo2DCurveInterSect(a, one));
}

TEST(CurveCrossings, LineAndCurve)
{
    const cvector<Pnt2> square = Pts2({Pnt2(0, 0), Pnt2(2, 0), Pnt2(2, 2), Pnt2(0, 2)});
    cvector<Pnt2> out;
    // The two points define an endless line, so (0, 1), behind the first point, counts too. Hits
    // come in edge order: edge 1 gives (2, 1), the closing edge gives (0, 1). Without the closing
    // edge, the later call finds the first alone.
    EXPECT_TRUE(GetIntersectPntOf2DLnCurve(Pnt2(1, 1), Pnt2(2, 1), square, true, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(Near(out[0], Pnt2(2, 1)));
    EXPECT_TRUE(Near(out[1], Pnt2(0, 1)));
    EXPECT_TRUE(GetIntersectPntOf2DLnCurve(Pnt2(1, 1), Pnt2(2, 1), square, false, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(Near(out[0], Pnt2(2, 1)));

    // A leftover entry shows that a failing call empties the output.
    out.push_back(Pnt2(5, 5));
    EXPECT_FALSE(GetIntersectPntOf2DLnCurve(Pnt2(1, 1), Pnt2(1, 1), square, true, out)); // no direction
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(GetIntersectPntOf2DLnCurve(Pnt2(1, 1), Pnt2(2, 1), Pts2({Pnt2(0, 0)}), true, out));
    EXPECT_FALSE(GetIntersectPntOf2DLnCurve(Pnt2(1, 5), Pnt2(2, 5), square, true, out));
}

TEST(Centres, MeansAndClosingRepetitions)
{
    const cvector<Pnt3> loop = Pts({Pnt3(0, 0, 0), Pnt3(2, 0, 0), Pnt3(2, 2, 0), Pnt3(0, 2, 0), Pnt3(0.05, 0, 0)});
    EXPECT_TRUE(Near(GetCenter(loop), Pnt3(1, 1, 0)));
    // With a count, the last point, 0.05 from the first, is kept: x = (0 + 2 + 2 + 0 + 0.05) / 5 =
    // 0.81. Without a count it is left out and the mean is (1, 1). At 0.0005 from the first, as
    // below, the count form drops it as well.
    EXPECT_TRUE(Near(GetCenter(loop, 5), Pnt3(0.81, 0.8, 0)));
    EXPECT_TRUE(Near(GetCenter(loop, 4), Pnt3(1, 1, 0)));
    cvector<Pnt3> closed = loop;
    closed[4] = Pnt3(0.0005, 0, 0);
    EXPECT_TRUE(Near(GetCenter(closed, 5), Pnt3(1, 1, 0)));
    EXPECT_TRUE(Near(GetCenter(closed.begin(), 5), Pnt3(1, 1, 0)));

    EXPECT_TRUE(Near(GetCenter(cvector<Pnt3>()), Pnt3()));
    EXPECT_TRUE(Near(GetCenter(loop, 0), Pnt3()));
    EXPECT_TRUE(Near(GetCenter(loop, -3), Pnt3()));
    EXPECT_TRUE(Near(GetCenter(static_cast<Pnt3*>(nullptr), 3), Pnt3()));
    // A count beyond the list reads no further than the list.
    EXPECT_TRUE(Near(GetCenter(loop, 50), GetCenter(loop, 5)));
    // Every point left out: the one point there is.
    EXPECT_TRUE(Near(GetCenter(Pts({Pnt3(3, 4, 5)})), Pnt3(3, 4, 5)));
    EXPECT_TRUE(Near(GetCenter(Pts({Pnt3(3, 4, 5)}), 1), Pnt3(3, 4, 5)));
}

TEST(Centres, AreaWeightedCentre)
{
    EXPECT_TRUE(Near(GetBarycenter(Pts({Pnt3(0, 0, 0), Pnt3(2, 0, 0), Pnt3(2, 2, 0), Pnt3(0, 2, 0)})), Pnt3(1, 1, 0)));
    // An L shape: weighted by area, not by points.
    const cvector<Pnt3> L = Pts({Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(4, 1, 0), Pnt3(1, 1, 0), Pnt3(1, 4, 0), Pnt3(0, 4, 0)});
    // The L is a 4 by 1 strip and a 1 by 3 strip: x = (4 * 2 + 3 * 0.5) / 7 = 19/14. The mean of
    // the six corners would be 10/6.
    EXPECT_TRUE(Near(GetBarycenter(L), Pnt3(19.0 / 14, 19.0 / 14, 0), 1e-12));
    // No area: the plain centre instead of a division by zero.
    EXPECT_TRUE(Near(GetBarycenter(Pts({Pnt3(0, 0, 0), Pnt3(2, 0, 0)})), Pnt3(1, 0, 0)));
    EXPECT_TRUE(Near(GetBarycenter(Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0)})), Pnt3(1, 0, 0)));
    EXPECT_TRUE(Near(GetBarycenter(cvector<Pnt3>()), Pnt3()));
}

TEST(Centres, ExtremePoints)
{
    const cvector<Pnt3> ring = Pts({Pnt3(-2, 0, 0.1), Pnt3(0.2, 0, 3), Pnt3(2, 0, -0.1), Pnt3(-0.1, 0, -3),
                                    Pnt3(-1.5, 0, 1), Pnt3(1.5, 0, -1)});
    cvector<Pnt3> out;
    EXPECT_TRUE(GetExtremValue(ring, out));
    ASSERT_EQ(out.size(), 4u);
    // The slots hold left, top, right and bottom, taken in x and z: here smallest x, largest z,
    // largest x, smallest z.
    EXPECT_TRUE(Near(out[0], Pnt3(-2, 0, 0.1)));
    EXPECT_TRUE(Near(out[1], Pnt3(0.2, 0, 3)));
    EXPECT_TRUE(Near(out[2], Pnt3(2, 0, -0.1)));
    EXPECT_TRUE(Near(out[3], Pnt3(-0.1, 0, -3)));

    // A slot that no point fills keeps its old value; new slots start at the origin.
    cvector<Pnt3> keep = Pts({Pnt3(9, 9, 9), Pnt3(8, 8, 8), Pnt3(7, 7, 7), Pnt3(6, 6, 6), Pnt3(5, 5, 5)});
    // Both points have z = 0, so the top and bottom slots are left alone, and the list is cut from
    // five entries to four.
    EXPECT_TRUE(GetExtremValue(Pts({Pnt3(0, 0, 0), Pnt3(2, 0, 0)}), keep));
    ASSERT_EQ(keep.size(), 4u);
    EXPECT_TRUE(Near(keep[0], Pnt3(0, 0, 0)));
    EXPECT_TRUE(Near(keep[1], Pnt3(8, 8, 8)));
    EXPECT_TRUE(Near(keep[2], Pnt3(2, 0, 0)));
    EXPECT_TRUE(Near(keep[3], Pnt3(6, 6, 6)));
    EXPECT_FALSE(GetExtremValue(cvector<Pnt3>(), out));
}

TEST(Centres, BoundingBoxes)
{
    cvector<Pnt2> p2 = Pts2({Pnt2(1, -2), Pnt2(-3, 4)});
    // The four fields carry min x, min y, max x and max y, in that order.
    const gomb::Pnt4 b = Compute2DBoundingBox(p2);
    EXPECT_EQ(b.x, -3);
    EXPECT_EQ(b.y, -2);
    EXPECT_EQ(b.z, 1);
    EXPECT_EQ(b.w, 4);
    cvector<Pnt2> none;
    const gomb::Pnt4 e = Compute2DBoundingBox(none);
    EXPECT_EQ(e.x, 1e6);
    EXPECT_EQ(e.z, -1e6);

    Pnt3 lo, hi;
    cvector<Pnt3> empty;
    Compute3DBoundingBox(empty, lo, hi);
    EXPECT_TRUE(Near(lo, Pnt3(1e6, 1e6, 1e6)));
    EXPECT_TRUE(Near(hi, Pnt3(-1e6, -1e6, -1e6)));
    cvector<Pnt3> far = Pts({Pnt3(2e6, 0, 0)});
    Compute3DBoundingBox(far, lo, hi);
    // The minimum starts at 1e6 and 2e6 is not below it, so lo.x stays 1e6.
    EXPECT_TRUE(Near(lo, Pnt3(1e6, 0, 0)));
    EXPECT_TRUE(Near(hi, Pnt3(2e6, 0, 0)));
}

namespace {

// True when every point of pts lies on or inside the convex ring hull (x, y).
bool InsideConvex(const cvector<Pnt3>& hull, const cvector<Pnt3>& pts, double& sign)
{
    const int n = int(hull.size());
    // sign is an output: it records on which side of the edges the points lie, 1 for left and -1
    // for right, and stays 0 when no point is clearly off an edge line.
    sign = 0;
    for (int i = 0; i < n; ++i) {
        const Pnt3 &a = hull[i], &b = hull[(i + 1) % n];
        for (const Pnt3& p : pts) {
            const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            // Hull corners lie on their own edges, so values near 0 say nothing about a side and
            // are skipped.
            if (std::fabs(c) < 1e-9)
                continue;
            if (sign == 0)
                sign = c > 0 ? 1 : -1;
            if (c * sign < 0)
                return false;
        }
    }
    return true;
}

} // namespace

TEST(Outlines, MakeConvexKeepsTheHullOnly)
{
    cvector<Pnt3> pts = Pts({Pnt3(0, 0, 0), Pnt3(1, 0.1, 0), Pnt3(5, 5, 0), Pnt3(9, 0.1, 0), Pnt3(10, 0, 0),
                             Pnt3(5, -4, 0), Pnt3(3, -1, 0), Pnt3(5, 1, 0), Pnt3(7, -3.5, 0)});
    const cvector<Pnt3> all = pts;
    MakeConvex(pts, Pnt3(0, 0, 1));
    // The input is in no ring order; the result runs clockwise seen from +z. (7, -3.5) stays
    // because the line from (5, -4) to (10, 0) is at y = -2.4 there, above it.
    EXPECT_TRUE(SameList(pts, Pts({Pnt3(5, 5, 0), Pnt3(10, 0, 0), Pnt3(7, -3.5, 0), Pnt3(5, -4, 0), Pnt3(0, 0, 0)})));
    double sign;
    EXPECT_TRUE(InsideConvex(pts, all, sign));
}

TEST(Outlines, MakeConvexInATiltedPlane)
{
    // A square with a dent, in the plane x + z = 0 seen along its normal.
    cvector<Pnt3> pts;
    // Each flat corner (x, y) is placed at (x, y, -x). (2, 3) lies inside the side from (4, 4) to
    // (0, 4), so four corners remain.
    const double flat[][2] = {{0, 0}, {4, 0}, {4, 4}, {2, 3}, {0, 4}};
    for (const auto& f : flat)
        pts.push_back(Pnt3(f[0], f[1], -f[0]));
    MakeConvex(pts, Pnt3(1, 0, 1) * 3); // any length
    EXPECT_EQ(pts.size(), 4u);
    for (const Pnt3& p : pts)
        EXPECT_FALSE(Near(p, Pnt3(2, 3, -2)));

    cvector<Pnt3> two = Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0)});
    MakeConvex(two, Pnt3(0, 0, 1));
    EXPECT_EQ(two.size(), 2u);
    cvector<Pnt3> stacked = Pts({Pnt3(0, 0, 0), Pnt3(0, 0, 1), Pnt3(0, 0, 2)});
    MakeConvex(stacked, Pnt3(0, 0, 1)); // no extent across the plane
    EXPECT_EQ(stacked.size(), 3u);
}

TEST(Outlines, UnifyPolygonEdgeGivesFortyPoints)
{
    cvector<Pnt2> square = Pts2({Pnt2(1, 1), Pnt2(-1, 1), Pnt2(-1, -1), Pnt2(1, -1)});
    cvector<Pnt2> out;
    EXPECT_TRUE(UnifyPolygonEdge(square, Pnt2(0, 0), out));
    ASSERT_EQ(out.size(), 40u);
    // Highest seen from the centre: (1, 1) first; lowest: (-1, -1). Side 1 runs
    // over (-1, 1), side 2 over (1, -1), each 4 long in steps of 0.2.
    EXPECT_TRUE(Near(out[10], Pnt2(1, 1)));
    EXPECT_TRUE(Near(out[11], Pnt2(0.8, 1)));
    EXPECT_TRUE(Near(out[20], Pnt2(-1, 1)));
    EXPECT_TRUE(Near(out[30], Pnt2(-1, -1)));
    // The walk wraps: it starts at slot 10, reaches slot 39 and goes on at 0, so (1, -1) is 30
    // steps, or a length of 6, from (1, 1).
    EXPECT_TRUE(Near(out[0], Pnt2(1, -1)));
    EXPECT_TRUE(Near(out[9], Pnt2(1, 0.8)));
    for (int i = 0; i < 40; ++i) {
        const Pnt2 &a = out[i], &b = out[(i + 1) % 40];
        EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 0.2, 1e-9) << i;
    }
    out.push_back(Pnt2());
    cvector<Pnt2> none;
    EXPECT_FALSE(UnifyPolygonEdge(none, Pnt2(0, 0), out));
    // Here a failing call leaves the output as it was, with its 41 entries.
    EXPECT_EQ(out.size(), 41u);
}

TEST(TriangleCoords, NudgeOffEdges)
{
    const Pnt3 a(0, 0, 0), b(6, 0, 0), c(0, 6, 0);
    Pnt3 p(3, 0, 0);
    MovePointToTrangle(p, a, b, c);
    // The centroid is (2, 2, 0), so the way there from (3, 0, 0) is (-1, 2, 0), of length sqrt(5);
    // the point moves 0.01 along it.
    const Pnt3 d = Pnt3(-1, 2, 0) * (1 / std::sqrt(5.0));
    EXPECT_TRUE(Near(p, Pnt3(3, 0, 0) + d * 0.01));
    Pnt3 inside(1, 1, 0);
    MovePointToTrangle(inside, a, b, c);
    EXPECT_TRUE(Near(inside, Pnt3(1, 1, 0)));
    // Near the centroid the raw difference is the step.
    Pnt3 q(0.5, 0, 0);
    MovePointToTrangle(q, a, Pnt3(1, 0, 0), Pnt3(0, 1, 0));
    EXPECT_TRUE(Near(q, Pnt3(0.5, 0, 0) + (Pnt3(1.0 / 3, 1.0 / 3, 0) - Pnt3(0.5, 0, 0)) * 0.01));
    // A triangle standing upright on the xy plane still steps towards its centroid.
    Pnt3 r(3, 0, 0);
    MovePointToTrangle(r, a, b, Pnt3(0, 0, 6));
    EXPECT_TRUE(Near(r, Pnt3(3, 0, 0) + Pnt3(-1, 0, 2) * (0.01 / std::sqrt(5.0))));
}

TEST(TriangleCoords, BoxAndCoordinates)
{
    // z is ignored and the border counts. (2, 2) is outside the triangle itself but on a corner of
    // its box.
    EXPECT_TRUE(IsPointInTheBoxOfTriangle(Pnt3(2, 2, 9), Pnt3(0, 0, 0), Pnt3(2, 0, 0), Pnt3(0, 2, 0)));
    EXPECT_FALSE(IsPointInTheBoxOfTriangle(Pnt3(2.1, 2, 0), Pnt3(0, 0, 0), Pnt3(2, 0, 0), Pnt3(0, 2, 0)));

    // The second vertex is the origin. The first result is the weight of the side to the third
    // vertex, the second that of the side to the first: (0.25, 0.5) = 0.5 * (0, 1) + 0.25 * (1,
    // 0).
    EXPECT_TRUE(Near(GetPtstOfTriangle2D(Pnt2(0.25, 0.5), Pnt2(1, 0), Pnt2(0, 0), Pnt2(0, 1)), Pnt2(0.5, 0.25)));
    EXPECT_TRUE(Near(GetPtstOfTriangle(Pnt3(0.25, 0.5, 0), Pnt3(1, 0, 0), Pnt3(0, 0, 0), Pnt3(0, 1, 0)), Pnt2(0.5, 0.25)));
    // Least squares: a point off the plane gives the coordinates of its foot.
    EXPECT_TRUE(Near(GetPtstOfTriangle(Pnt3(0.25, 0.5, 3), Pnt3(1, 0, 0), Pnt3(0, 0, 0), Pnt3(0, 1, 0)), Pnt2(0.5, 0.25)));
    // Degenerate triangles: (0, 0), no NaN.
    EXPECT_TRUE(Near(GetPtstOfTriangle2D(Pnt2(3, 3), Pnt2(1, 1), Pnt2(0, 0), Pnt2(2, 2)), Pnt2(0, 0)));
    EXPECT_TRUE(Near(GetPtstOfTriangle(Pnt3(3, 3, 3), Pnt3(1, 1, 1), Pnt3(0, 0, 0), Pnt3(2, 2, 2)), Pnt2(0, 0)));
}
