#include <gtest/gtest.h>

#include <cmath>

#include "kernel/geometry/convex_outline.h"
#include "kernel/geometry/outline_union.h"
#include "kernel/geometry/polygon_collision.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using geotest::Near;
using geotest::Pts;
using geotest::Pts2;
using geotest::SameList;

namespace {

const Pnt3 kNoCentre(-1e7, -1e7, -1e7);

// The square (0,0)-(2,2), its first point repeated at the end when closed.
cvector<Pnt2> Square(bool closed)
{
    cvector<Pnt2> s = Pts2({Pnt2(0, 0), Pnt2(2, 0), Pnt2(2, 2), Pnt2(0, 2)});
    if (closed)
        s.push_back(s[0]);
    return s;
}

} // namespace

TEST(PolygonCollision, PushAlongCentreRay)
{
    struct Case {
        const char* what;
        bool closed;
        Pnt3 p;
        double grow; // < 0: the plain form
        int type;
        Pnt3 centre;
        bool moved;
        Pnt3 after;
    };
    const double g = 2 + 1 / std::sqrt(2.0); // right side of the square grown by 1 from its middle
    const Case cases[] = {
        {"inside, pushed right", false, Pnt3(1.5, 1, 7), -1, 0, Pnt3(1, 1, 0), true, Pnt3(2, 1, 7)},
        {"outside", false, Pnt3(3, 1, 7), -1, 0, Pnt3(1, 1, 0), false, Pnt3(3, 1, 7)},
        {"the closing edge is not tested", false, Pnt3(0.5, 1, 7), -1, 0, Pnt3(1, 1, 0), false, Pnt3(0.5, 1, 7)},
        {"a repeated first point closes it", true, Pnt3(0.5, 1, 7), -1, 0, Pnt3(1, 1, 0), true, Pnt3(0, 1, 7)},
        {"type 1 reads (z, y)", false, Pnt3(7, 1, 1.5), -1, 1, Pnt3(0, 1, 1), true, Pnt3(7, 1, 2)},
        {"type 2 reads (x, z)", false, Pnt3(1.5, 7, 1), -1, 2, Pnt3(1, 0, 1), true, Pnt3(2, 7, 1)},
        {"unknown type", false, Pnt3(1.5, 1, 7), -1, 3, Pnt3(1, 1, 0), false, Pnt3(1.5, 1, 7)},
        // No centre: the mean of the five points (0.8, 0.8).
        {"absent centre", true, Pnt3(1.5, 0.8, 7), -1, 0, kNoCentre, true, Pnt3(2, 0.8, 7)},
        // Only all three coordinates below the bound mean "none": this centre is
        // real and far away, and the 1000-long ray from it never reaches the square.
        {"far centre", true, Pnt3(1.5, 0.8, 7), -1, 0, Pnt3(-1e7, -1e7, 0), false, Pnt3(1.5, 0.8, 7)},
        {"grown by 1", true, Pnt3(2.5, 1, 7), 1, 0, Pnt3(1, 1, 0), true, Pnt3(g, 1, 7)},
        {"grown, the point already beyond", true, Pnt3(2.8, 1, 7), 1, 0, Pnt3(1, 1, 0), false, Pnt3(2.8, 1, 7)},
    };
    for (const Case& c : cases) {
        cvector<Pnt2> poly = Square(c.closed);
        Pnt3 p = c.p;
        const bool moved = c.grow < 0 ? GetInterSectPntOfLnPolygon(poly, p, c.type, c.centre)
                                      : GetInterSectPntOfLnPolygon(poly, p, c.grow, c.type, c.centre);
        EXPECT_EQ(moved, c.moved) << c.what;
        EXPECT_TRUE(Near(p, c.after, 1e-9)) << c.what;
        EXPECT_TRUE(SameList(poly, Square(c.closed))) << c.what; // the polygon itself is not grown
    }
}

TEST(PolygonCollision, OffsetPolygon)
{
    cvector<Pnt3> poly = Pts({Pnt3(3, 4, 0), Pnt3(0, 0, 0), Pnt3(0, 0, -2)});
    OffSetPolygon(poly, 1, Pnt3(0, 0, 0));
    EXPECT_TRUE(SameList(poly, Pts({Pnt3(3.6, 4.8, 0), Pnt3(0, 0, 0), Pnt3(0, 0, -3)}), 1e-12));

    // No centre: the 3D mean (1, 1, 1) of the corners of a box diagonal.
    cvector<Pnt3> pair = Pts({Pnt3(0, 0, 0), Pnt3(2, 2, 2)});
    OffSetPolygon(pair, std::sqrt(3.0), kNoCentre);
    EXPECT_TRUE(SameList(pair, Pts({Pnt3(-1, -1, -1), Pnt3(3, 3, 3)}), 1e-12));
}

TEST(PolygonCollision, AdjustMovingOutlineAgainstGrownFixedOne)
{
    cvector<Pnt3> fixed;
    for (const Pnt2& p : Square(true))
        fixed.push_back(Pnt3(p.x, p.y, -4));
    const Pnt3 centre(1, 1, 0);

    // Every point inside the square grown by 0.5 goes out to it (its corners move
    // along the diagonals, so its sides lie 0.5/sqrt(2) further out); the third
    // coordinate stays.
    const double g = 0.5 / std::sqrt(2.0);
    cvector<Pnt3> moving = Pts({Pnt3(1.5, 1, 3), Pnt3(1, 0.2, 9), Pnt3(5, 5, 5)});
    CollisionAdjustBetween2Polygons(fixed, moving, 0.5, 0, centre);
    EXPECT_TRUE(SameList(moving, Pts({Pnt3(2 + g, 1, 3), Pnt3(1, -g, 9), Pnt3(5, 5, 5)}), 1e-9));

    // With references of the same count, a point still at its reference stays.
    moving = Pts({Pnt3(1.5, 1, 3), Pnt3(1, 0.2, 9)});
    cvector<Pnt3> reference = Pts({Pnt3(1.5, 1.0005, 0), Pnt3(1, 3, 9)});
    CollisionAdjustBetween2Polygons(fixed, moving, reference, 0.5, 0, centre);
    EXPECT_TRUE(SameList(moving, Pts({Pnt3(1.5, 1, 3), Pnt3(1, -g, 9)}), 1e-9));
    // Counts that differ: every point is adjusted.
    moving = Pts({Pnt3(1.5, 1, 3), Pnt3(1, 0.2, 9)});
    reference = Pts({Pnt3(1.5, 1, 3)});
    CollisionAdjustBetween2Polygons(fixed, moving, reference, 0.5, 0, centre);
    EXPECT_TRUE(SameList(moving, Pts({Pnt3(2 + g, 1, 3), Pnt3(1, -g, 9)}), 1e-9));
    // An unknown type does nothing.
    moving = Pts({Pnt3(1.5, 1, 3)});
    CollisionAdjustBetween2Polygons(fixed, moving, 0.5, 5, centre);
    EXPECT_TRUE(SameList(moving, Pts({Pnt3(1.5, 1, 3)})));
}

TEST(PolygonCollision, MultiCentrePushOut)
{
    // A wide hexagon: the means of its halves lie far apart, so points beyond
    // the right mean are pushed along rays from it rather than from the middle.
    cvector<Pnt3> fixed = Pts({Pnt3(0, 0, 5), Pnt3(10, 0, 5), Pnt3(12, 2, 5), Pnt3(10, 4, 5), Pnt3(0, 4, 5),
                               Pnt3(-2, 2, 5), Pnt3(0, 0, 5)});
    cvector<Pnt3> moving = Pts({Pnt3(11, 1.5, -3), Pnt3(5, 3, -3), Pnt3(20, 2, -3)});
    EXPECT_TRUE(CollisionDetectonBetweenTwoPolygonWithMultiCenterPts(fixed, moving, 0, 2));
    // From (10.667, 2) through (11, 1.5) onto the edge y = x - 10.
    EXPECT_TRUE(Near(moving[0], Pnt3(11.2, 1.2, -3), 1e-9));
    // Between the means: from the box centre (5, 2) straight up.
    EXPECT_TRUE(Near(moving[1], Pnt3(5, 4, -3), 1e-9));
    EXPECT_TRUE(Near(moving[2], Pnt3(20, 2, -3)));

    // Type 0 reads (y, z): only y and z can change.
    cvector<Pnt3> fixedYZ, movingYZ = Pts({Pnt3(8, 1.5, 1), Pnt3(8, 1, 1), Pnt3(8, 9, 9)});
    for (const Pnt2& p : Square(true))
        fixedYZ.push_back(Pnt3(-1, p.x, p.y));
    EXPECT_TRUE(CollisionDetectonBetweenTwoPolygonWithMultiCenterPts(fixedYZ, movingYZ, 0, 0));
    EXPECT_TRUE(Near(movingYZ[0], Pnt3(8, 2, 1), 1e-9));

    cvector<Pnt3> two = Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0)});
    cvector<Pnt3> keep = moving;
    EXPECT_FALSE(CollisionDetectonBetweenTwoPolygonWithMultiCenterPts(two, moving, 0, 2));
    EXPECT_FALSE(CollisionDetectonBetweenTwoPolygonWithMultiCenterPts(fixed, two, 0, 2));
    EXPECT_TRUE(SameList(moving, keep));
    EXPECT_TRUE(SameList(two, Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0)})));
}

TEST(PolygonCollision, UniteOverlappingOutlines)
{
    // Two clockwise squares, the corner (2, 2) of a inside b.
    const cvector<Pnt2> a = Pts2({Pnt2(0, 0), Pnt2(0, 2), Pnt2(2, 2), Pnt2(2, 0)});
    const cvector<Pnt2> b = Pts2({Pnt2(1, 1), Pnt2(1, 3), Pnt2(3, 3), Pnt2(3, 1)});
    cvector<Pnt2> out;
    ASSERT_TRUE(UnitePolygonOutlines(a, b, a, out));
    EXPECT_TRUE(SameList(out, Pts2({Pnt2(0, 0), Pnt2(0, 2), Pnt2(1, 2), Pnt2(1, 3), Pnt2(3, 3), Pnt2(3, 1),
                                     Pnt2(2, 1), Pnt2(2, 0)})));

    // b given counter-clockwise is turned first: the same outline.
    const cvector<Pnt2> bCcw = Pts2({Pnt2(3, 1), Pnt2(3, 3), Pnt2(1, 3), Pnt2(1, 1)});
    cvector<Pnt2> again;
    ASSERT_TRUE(UnitePolygonOutlines(a, bCcw, a, again));
    EXPECT_TRUE(SameList(again, out));

    // Wholly inside gives b, wholly apart gives a.
    const cvector<Pnt2> small = Pts2({Pnt2(1.5, 1.5), Pnt2(1.5, 2), Pnt2(2, 2), Pnt2(2, 1.5)});
    ASSERT_TRUE(UnitePolygonOutlines(small, b, small, out));
    EXPECT_TRUE(SameList(out, b));
    const cvector<Pnt2> apart = Pts2({Pnt2(10, 10), Pnt2(10, 11), Pnt2(11, 11), Pnt2(11, 10)});
    ASSERT_TRUE(UnitePolygonOutlines(apart, b, apart, out));
    EXPECT_TRUE(SameList(out, apart));
}

TEST(PolygonCollision, RebuiltOutlinePushedOutOfB)
{
    // a around the origin; b overlaps its right side without holding a corner.
    const cvector<Pnt2> a = Pts2({Pnt2(-2, -2), Pnt2(-2, 2), Pnt2(2, 2), Pnt2(2, -2)});
    const cvector<Pnt2> b = Pts2({Pnt2(1, -1), Pnt2(1, 1), Pnt2(3, 1), Pnt2(3, -1)});
    cvector<Pnt2> out;
    ASSERT_TRUE(CollisionAdjustBetween2Polygons(a, b, a, Pnt2(0, 0), 0, out));
    ASSERT_EQ(out.size(), 40u);
    cvector<Pnt2> resampled;
    UnifyPolygonEdge(a, Pnt2(0, 0), resampled);
    int moved = 0;
    for (int i = 0; i < 40; ++i) {
        const Pnt2& p = out[i];
        const bool strictlyInB = p.x > 1 + 1e-9 && p.x < 3 - 1e-9 && std::fabs(p.y) < 1 - 1e-9;
        EXPECT_FALSE(strictlyInB) << i << ": " << p.x << ", " << p.y;
        if (!Near(p, resampled[i]))
            ++moved;
    }
    EXPECT_GT(moved, 0);
    // The points that were not inside b stay where the resampling put them; the
    // first one is the middle of the second side (the point (-2, 0) here).
    EXPECT_TRUE(Near(out[0], resampled[0]));

    // A margin then moves each point by d/2 along its bisector; only a point
    // whose neighbours lie straight ahead and behind has none and stays.
    cvector<Pnt2> margin;
    ASSERT_TRUE(CollisionAdjustBetween2Polygons(a, b, a, Pnt2(0, 0), 0.4, margin));
    ASSERT_EQ(margin.size(), 40u);
    int shifted = 0;
    for (int i = 0; i < 40; ++i) {
        const double step = std::hypot(margin[i].x - out[i].x, margin[i].y - out[i].y);
        EXPECT_TRUE(step < 1e-9 || std::fabs(step - 0.2) < 1e-9) << i << ": " << step;
        shifted += step > 0.1 ? 1 : 0;
    }
    EXPECT_GT(shifted, 0);

    // An outline of no extent cannot be resampled: false, out unchanged.
    const cvector<Pnt2> dot = Pts2({Pnt2(9, 9), Pnt2(9, 9), Pnt2(9, 9)});
    cvector<Pnt2> keep = Pts2({Pnt2(7, 7)});
    EXPECT_FALSE(CollisionAdjustBetween2Polygons(dot, b, dot, Pnt2(0, 0), 0, keep));
    EXPECT_TRUE(SameList(keep, Pts2({Pnt2(7, 7)})));
}

TEST(PolygonCollision, AdjustAlongReferenceDirections)
{
    const cvector<Pnt2> fixed = Square(false);
    const Pnt2 p(1, -5);
    cvector<Pnt2> out;

    // The inside point goes along its segment to the reference, onto the
    // square's top and 0.25 beyond it.
    const cvector<Pnt2> moving = Pts2({Pnt2(1, 1.5), Pnt2(1, 3)});
    EXPECT_TRUE(CollisionAdjust(moving, fixed, Pts2({Pnt2(1, 4), Pnt2(1, 3)}), p, false, true, 0.25, out));
    EXPECT_TRUE(SameList(out, Pts2({Pnt2(1, 2.25), Pnt2(1, 3)})));

    // A line lying wholly outside but across the square: nothing was inside,
    // yet its edge is shifted off the square, past the far corner by (1 + d).
    const cvector<Pnt2> across = Pts2({Pnt2(-1, 1), Pnt2(3, 1)});
    EXPECT_FALSE(CollisionAdjust(across, fixed, across, p, false, true, 0.5, out));
    EXPECT_TRUE(SameList(out, Pts2({Pnt2(-1, 2.5), Pnt2(3, 2.5)})));

    // Too small: false and a plain copy.
    EXPECT_FALSE(CollisionAdjust(Pts2({Pnt2(1, 1)}), fixed, Pts2({Pnt2(1, 4)}), p, false, true, 0.5, out));
    EXPECT_TRUE(SameList(out, Pts2({Pnt2(1, 1)})));
    EXPECT_FALSE(CollisionAdjust(moving, Pts2({Pnt2(0, 0)}), moving, p, false, true, 0.5, out));
    EXPECT_TRUE(SameList(out, moving));
}
