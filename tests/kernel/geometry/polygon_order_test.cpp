/*
 * These tests pin helpers that put polygon points in order: splitting a point set into an upper
 * and a lower chain, cutting a convex hull from such chains, finding or forcing a winding
 * direction, and sorting on one coordinate. The upper chain runs left to right and the lower one
 * right to left, and the hull call takes its two chains in the same form. Several calls reorder
 * their argument in place, so cases that reuse a list work on a copy and compare results point by
 * point.
 */
#include <gtest/gtest.h>

#include "kernel/geometry/polygon_order.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using geotest::Pts;
using geotest::Pts2;
using geotest::SameList;

TEST(PolygonOrder, SplitsSortedPointsIntoChains)
{
    cvector<Pnt3> pts = Pts({Pnt3(2, 2, 7), Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(1, -1, 0), Pnt3(3, 1, 0),
                             Pnt3(2, 0, 0), Pnt3(3, -2, 0), Pnt3(1, 0.5, 0)});
    cvector<Pnt3> upper, lower, polygon;
    upper.push_back(Pnt3(-9, -9, -9)); // appended to, not emptied
    GetPolygonFromDiscretePoints(pts, upper, lower, polygon);

    EXPECT_TRUE(SameList(pts, Pts({Pnt3(0, 0, 0), Pnt3(1, -1, 0), Pnt3(1, 0.5, 0), Pnt3(2, 0, 0), Pnt3(2, 2, 7),
                                   Pnt3(3, -2, 0), Pnt3(3, 1, 0), Pnt3(4, 0, 0)})));
    // (2, 0) lies on the line from the leftmost to the rightmost point: dropped.
    EXPECT_TRUE(SameList(upper, Pts({Pnt3(-9, -9, -9), Pnt3(0, 0, 0), Pnt3(1, 0.5, 0), Pnt3(2, 2, 7), Pnt3(3, 1, 0),
                                     Pnt3(4, 0, 0)})));
    // The lower chain leaves out both extreme points, which already belong to the upper one, so
    // joining the two repeats no vertex.
    EXPECT_TRUE(SameList(lower, Pts({Pnt3(3, -2, 0), Pnt3(1, -1, 0)})));
    // The (-9, -9, -9) placed in upper beforehand does not reach the polygon, which holds only
    // points of this call.
    EXPECT_TRUE(SameList(polygon, Pts({Pnt3(0, 0, 0), Pnt3(1, 0.5, 0), Pnt3(2, 2, 7), Pnt3(3, 1, 0), Pnt3(4, 0, 0),
                                       Pnt3(3, -2, 0), Pnt3(1, -1, 0)})));
}

TEST(PolygonOrder, EqualXPlacedByTheFirstEqualPoint)
{
    // A point of equal x goes before the first listed point of that x when its y is
    // smaller, otherwise right after it: (1, 9) lands before (1, 5).
    cvector<Pnt3> pts = Pts({Pnt3(1, 5, 0), Pnt3(1, 2, 0), Pnt3(1, 9, 0), Pnt3(0, 0, 0)});
    cvector<Pnt3> u, l, p;
    GetPolygonFromDiscretePoints(pts, u, l, p);
    // With (1, 2) already moved ahead of (1, 5), it is the first listed point of x = 1. Since 9 is
    // not below 2, (1, 9) goes right after it, so equal x does not mean sorted by y.
    EXPECT_TRUE(SameList(pts, Pts({Pnt3(0, 0, 0), Pnt3(1, 2, 0), Pnt3(1, 9, 0), Pnt3(1, 5, 0)})));
}

TEST(PolygonOrder, EmptyAndSinglePointInput)
{
    cvector<Pnt3> pts, u, l, p;
    GetPolygonFromDiscretePoints(pts, u, l, p);
    EXPECT_TRUE(u.empty() && l.empty() && p.empty());
    pts.push_back(Pnt3(1, 1, 0));
    GetPolygonFromDiscretePoints(pts, u, l, p);
    // The single point is both leftmost and rightmost, yet it enters the upper chain once.
    EXPECT_TRUE(SameList(u, Pts({Pnt3(1, 1, 0)})));
    EXPECT_TRUE(l.empty());
}

TEST(PolygonOrder, HullRemovesInwardCorners)
{
    // Upper chain left to right, with two dents, one hidden behind the other.
    cvector<Pnt3> upper = Pts({Pnt3(0, 0, 0), Pnt3(1, 3, 0), Pnt3(2, 2.5, 0), Pnt3(3, 2.8, 0), Pnt3(4, 1, 0),
                               Pnt3(5, 4, 0), Pnt3(6, 0, 0)});
    // Lower chain right to left, one dent.
    cvector<Pnt3> lower = Pts({Pnt3(5, -2, 0), Pnt3(3, -0.5, 0), Pnt3(1, -2, 0)});
    cvector<Pnt3> hull;
    // (3, 2.8) shows as a dent only after (4, 1) is gone: the line from (1, 3) to (4, 1) passes
    // below it at about 1.67, but the line from (1, 3) to (5, 4) passes above it at 3.5. One pass
    // over neighbours would miss it.
    GetConvexHullFormPolygon(upper, lower, hull);
    EXPECT_TRUE(SameList(hull, Pts({Pnt3(0, 0, 0), Pnt3(1, 3, 0), Pnt3(5, 4, 0), Pnt3(6, 0, 0), Pnt3(5, -2, 0),
                                    Pnt3(1, -2, 0)})));
}

TEST(PolygonOrder, Orientation)
{
    const cvector<Pnt2> ccw = Pts2({Pnt2(0, 0), Pnt2(1, 0), Pnt2(1, 1), Pnt2(0, 1)});
    const cvector<Pnt2> cw = Pts2({Pnt2(0, 0), Pnt2(0, 1), Pnt2(1, 1), Pnt2(1, 0)});
    EXPECT_FALSE(IsPointStoreInClockWise(ccw));
    EXPECT_TRUE(IsPointStoreInClockWise(cw));
    // Near duplicates of the rightmost vertex are passed over.
    // (its immediate follower alone would make this square look clockwise).
    const cvector<Pnt2> dup = Pts2({Pnt2(0, 0), Pnt2(1, 0), Pnt2(0.9999, -0.0005), Pnt2(1, 1), Pnt2(0, 1)});
    // Arriving at (1, 0) from (0, 0), the step to (0.9999, -0.0005) has cross product -0.0005, a
    // right turn; the step to (1, 1) gives +1, a left turn.
    EXPECT_FALSE(IsPointStoreInClockWise(dup));
    EXPECT_FALSE(IsPointStoreInClockWise(cvector<Pnt2>()));
    // One point: no neighbours at all; the answer is clockwise and nothing is read
    // outside the list.
    EXPECT_TRUE(IsPointStoreInClockWise(Pts2({Pnt2(1, 1)})));

    cvector<Pnt2> square = ccw;
    StorePointOnPolygonInClockwise(square);
    EXPECT_TRUE(IsPointStoreInClockWise(square));
    // Reversing the whole list brings the former last vertex to the front, so indices held by a
    // caller no longer match.
    EXPECT_TRUE(geotest::Near(square[0], Pnt2(0, 1)));
    cvector<Pnt2> other = cw;
    StorePointOnPolygonInClockwise(other);
    // A list that is already clockwise keeps its order.
    EXPECT_TRUE(geotest::Near(other[1], Pnt2(0, 1)));
    cvector<Pnt2> empty;
    StorePointOnPolygonInClockwise(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(PolygonOrder, StoreInSameClockwise)
{
    const cvector<Pnt2> ccw = Pts2({Pnt2(0, 0), Pnt2(1, 0), Pnt2(1, 1), Pnt2(0, 1)});
    const cvector<Pnt2> cw = Pts2({Pnt2(0, 0), Pnt2(0, 1), Pnt2(1, 1), Pnt2(1, 0)});
    struct Case {
        cvector<Pnt2> ref, poly;
        bool reversed;
    } cases[] = {{ccw, ccw, false}, {cw, cw, false}, {ccw, cw, true}, {cw, ccw, true}};
    for (Case& c : cases) {
        // Starting from the opposite of the expected value makes a call that never writes the flag
        // fail.
        bool reversed = !c.reversed;
        cvector<Pnt2> poly = c.poly;
        StoreInSameClockwise(c.ref, poly, reversed);
        EXPECT_EQ(reversed, c.reversed);
        EXPECT_EQ(IsPointStoreInClockWise(poly), IsPointStoreInClockWise(c.ref));
    }
    bool reversed = true;
    cvector<Pnt2> empty;
    // An empty list has nothing to reverse, and the flag is still written: it goes in true and
    // comes out false.
    StoreInSameClockwise(ccw, empty, reversed);
    EXPECT_FALSE(reversed);
}

TEST(PolygonOrder, SortVts)
{
    const cvector<Pnt3> pts = Pts({Pnt3(3, 1, 9), Pnt3(1, 2, 8), Pnt3(2, 0, 7)});
    struct Case {
        // Axis 0, 1 or 2 selects x, y or z, and another value leaves the order alone. A nonzero
        // descending, such as 5, sorts from large to small.
        int axis, descending;
        cvector<Pnt3> expect;
    } cases[] = {
        {0, 0, Pts({Pnt3(1, 2, 8), Pnt3(2, 0, 7), Pnt3(3, 1, 9)})},
        {0, 1, Pts({Pnt3(3, 1, 9), Pnt3(2, 0, 7), Pnt3(1, 2, 8)})},
        {1, 0, Pts({Pnt3(2, 0, 7), Pnt3(3, 1, 9), Pnt3(1, 2, 8)})},
        {2, 5, Pts({Pnt3(3, 1, 9), Pnt3(1, 2, 8), Pnt3(2, 0, 7)})},
        {3, 0, pts},
        {-1, 0, pts},
    };
    for (Case& c : cases) {
        cvector<Pnt3> v = pts;
        SortVts(v, c.axis, c.descending);
        EXPECT_TRUE(SameList(v, c.expect)) << c.axis << " " << c.descending;
    }
}
