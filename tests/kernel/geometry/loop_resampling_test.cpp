/*
 * Checks how polylines are resampled, interpolated, split, trimmed and blended, by feeding in
 * short lines whose results can be worked out by hand. Most calls fill an output list or point
 * passed by reference, and many also report success through a bool. The tests therefore reuse such
 * variables or seed them with marker values, to tell an output that was rewritten or cleared from
 * one that was left alone. Near and SameList compare points and lists, while exact end points are
 * checked with EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/geometry/loop_resampling.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::cvector;
using gomb::Pnt3;
using geotest::Near;
using geotest::Pts;
using geotest::SameList;

TEST(Resampling, EqualArcLength)
{
    cvector<Pnt3> out;
    // The last argument counts gaps, not points: 4 gaps over a length of 4 give 5 points, 1 apart.
    MakePolyline(Pts({Pnt3(0, 0, 0), Pnt3(4, 0, 0)}), out, 4);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 0, 0), Pnt3(4, 0, 0)})));

    // A zero-length segment receives no point.
    MakePolyline(Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 0, 0), Pnt3(3, 0, 0)}), out, 3);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 0, 0)})));

    // Around a corner: gaps of equal arc length, exact ends.
    const cvector<Pnt3> L = Pts({Pnt3(0, 0, 0), Pnt3(3, 0, 0), Pnt3(3, 3, 0)});
    // The length is 3 + 3 = 6, so 4 gaps are 1.5 each and the second step lands on the corner
    // itself.
    MakePolyline(L, out, 4);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 0, 0), Pnt3(1.5, 0, 0), Pnt3(3, 0, 0), Pnt3(3, 1.5, 0), Pnt3(3, 3, 0)})));
    // EXPECT_EQ on a double allows no tolerance, so an end reached by adding up rounded steps
    // could fail here.
    EXPECT_EQ(out[4].y, 3); // the last point exactly

    // Many points on a long line: the count is exact and the ends exact.
    cvector<Pnt3> many;
    for (int i = 0; i <= 1000; ++i)
        many.push_back(Pnt3(i * 0.1, std::sin(i * 0.01), 0));
    MakePolyline(many, out, 333);
    ASSERT_EQ(out.size(), 334u);
    EXPECT_EQ(out[333].x, many[1000].x);
    // These are straight distances, which fall slightly short of the arc where the line bends.
    // Equal arc steps therefore agree only to within a small bound, not exactly.
    double first = (out[1] - out[0]).Magnitude(), lo = first, hi = first;
    // Gap 0 already seeds lo and hi. The last i is 332, which reads out[333], the final point.
    for (int i = 1; i < 333; ++i) {
        const double g = (out[i + 1] - out[i]).Magnitude();
        lo = std::min(lo, g);
        hi = std::max(hi, g);
    }
    EXPECT_LT(hi - lo, 1e-3);
}

TEST(Resampling, EmptyAndDegenerateCounts)
{
    // The marker point tells an untouched list from a cleared one, since the two functions treat
    // an empty line differently.
    cvector<Pnt3> out = Pts({Pnt3(7, 7, 7)});
    MakePolyline(cvector<Pnt3>(), out, 4);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(7, 7, 7)}))); // unchanged
    MakePolylineUnevenly(cvector<Pnt3>(), out, 4);
    EXPECT_TRUE(out.empty()); // cleared

    const cvector<Pnt3> line = Pts({Pnt3(0, 0, 0), Pnt3(2, 0, 0)});
    // With no gaps the single point kept is the last of the line, not the first.
    MakePolyline(line, out, 0);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(2, 0, 0)})));
    MakePolylineUnevenly(line, out, 0);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(2, 0, 0)})));
    // Negative counts are taken as 0 rather than a huge size.
    MakePolyline(line, out, -5);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(2, 0, 0)})));
    MakePolylineUnevenly(line, out, -5);
    EXPECT_EQ(out.size(), 1u);
    MakePolylineByOneDirection(line, out, -5, 0);
    EXPECT_EQ(out.size(), 1u);
    // All points at one place: no endless step.
    MakePolyline(Pts({Pnt3(1, 1, 1), Pnt3(1, 1, 1), Pnt3(1, 1, 1)}), out, 3);
    // The total length is 0, so there is no step to walk. The list still gets 3 + 1 entries, but
    // only its two ends are filled and the inner ones stay default-constructed.
    EXPECT_TRUE(SameList(out, Pts({Pnt3(1, 1, 1), Pnt3(), Pnt3(), Pnt3(1, 1, 1)})));
    // A single point.
    MakePolyline(Pts({Pnt3(1, 2, 3)}), out, 2);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(1, 2, 3), Pnt3(), Pnt3(1, 2, 3)})));
}

TEST(Resampling, GrowingArcLength)
{
    cvector<Pnt3> out;
    MakePolylineUnevenly(Pts({Pnt3(0, 0, 0), Pnt3(16, 0, 0)}), out, 4);
    ASSERT_EQ(out.size(), 5u);
    // Point i lies at 16 * sqrt(i / 4), for example 16 * sqrt(0.5) = 11.3137 for i = 2. The gaps
    // shrink along the line, from 8 down to about 2.14.
    const double xs[] = {0, 8, 11.313708498984761, 13.856406460551018, 16};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(out[i].x, xs[i], 1e-9);
}

TEST(Resampling, CrossSectionsOfATurningPlane)
{
    // A line along x, cut by planes moving from (0, 0, 0) to (10, 0, 0) with normal x.
    const cvector<Pnt3> line = Pts({Pnt3(0, 1, 0), Pnt3(5, 1, 0), Pnt3(10, 1, 0)});
    cvector<float> ratios;
    for (float r : {0.0f, 0.25f, 0.5f, 1.0f})
        ratios.push_back(r);
    cvector<Pnt3> out;
    // Each ratio places a plane between the two given points: 0.25 puts it at x = 2.5, where it
    // cuts the first segment at (2.5, 1, 0).
    EXPECT_TRUE(MakePolylineOnGivenDir(line, out, ratios, Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(1, 0, 0)));
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 1, 0), Pnt3(2.5, 1, 0), Pnt3(5, 1, 0), Pnt3(10, 1, 0)})));

    // A plane that misses the line.
    cvector<float> far;
    for (float r : {0.0f, 2.0f, 1.0f})
        far.push_back(r);
    // Ratio 2 puts the plane at x = 20, past the line's end at x = 10, and one miss is enough to
    // fail the whole call.
    EXPECT_FALSE(MakePolylineOnGivenDir(line, out, far, Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(1, 0, 0)));

    // One point: false with three ratios, true with two.
    EXPECT_FALSE(MakePolylineOnGivenDir(Pts({Pnt3(1, 1, 1)}), out, ratios, Pnt3(), Pnt3(1, 0, 0), Pnt3(1, 0, 0)));
    cvector<float> two;
    two.push_back(0);
    two.push_back(1);
    // With two ratios the line's own ends come back and the planes do not decide: the second plane
    // lies at x = 1, yet the second point is (10, 1, 0).
    EXPECT_TRUE(MakePolylineOnGivenDir(line, out, two, Pnt3(), Pnt3(1, 0, 0), Pnt3(1, 0, 0)));
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 1, 0), Pnt3(10, 1, 0)})));
    // Nothing to work on.
    out = Pts({Pnt3(7, 7, 7)});
    // Both an empty line and an empty ratio list are refused before out is written, so the marker
    // survives the two calls.
    EXPECT_FALSE(MakePolylineOnGivenDir(cvector<Pnt3>(), out, two, Pnt3(), Pnt3(1, 0, 0), Pnt3(1, 0, 0)));
    EXPECT_FALSE(MakePolylineOnGivenDir(line, out, cvector<float>(), Pnt3(), Pnt3(1, 0, 0), Pnt3(1, 0, 0)));
    EXPECT_TRUE(SameList(out, Pts({Pnt3(7, 7, 7)})));
}

TEST(Resampling, EqualStepsOfOneCoordinate)
{
    const cvector<Pnt3> line = Pts({Pnt3(0, 0, 0), Pnt3(1, 4, 0), Pnt3(2, 0, 1)});
    cvector<Pnt3> out;
    // The last argument is the axis, 0 for x. Steps of 2 / 4 = 0.5 in x give uneven arc lengths: x
    // = 1.5 is halfway along the second segment, hence (1.5, 2, 0.5).
    MakePolylineByOneDirection(line, out, 4, 0);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 0, 0), Pnt3(0.5, 2, 0), Pnt3(1, 4, 0), Pnt3(1.5, 2, 0.5), Pnt3(2, 0, 1)})));
    // Axis 7 does not exist, so only the ends are filled and the middle entry stays
    // default-constructed.
    MakePolylineByOneDirection(line, out, 2, 7);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 0, 0), Pnt3(), Pnt3(2, 0, 1)})));
}

TEST(Interpolation, FirstCrossingOfACoordinate)
{
    const cvector<Pnt3> line = Pts({Pnt3(0, 0, 0), Pnt3(2, 2, 0), Pnt3(4, 0, 0), Pnt3(6, 2, 0)});
    struct Case {
        double x;
        bool found;
        Pnt3 expect;
    } cases[] = {
        {-1, true, Pnt3(0, 0, 0)}, // below both ends
        {7, true, Pnt3(6, 2, 0)},  // above both ends
        {1, true, Pnt3(1, 1, 0)},
        {5, true, Pnt3(5, 1, 0)},
        {2.0005, true, Pnt3(2, 2, 0)}, // ratio 0.0005: snapped to the segment start
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected value proves that the call itself sets found.
        bool found = !c.found;
        // The 9s in y and z must have no effect, because only the coordinate on the chosen axis is
        // looked up.
        EXPECT_TRUE(Near(GetInterPolatePt(line, Pnt3(c.x, 9, 9), 0, found), c.expect)) << c.x;
        EXPECT_EQ(found, c.found);
    }
    // An axis outside 0 to 2 yields a default point and resets found, unlike the empty line below.
    bool found = true;
    EXPECT_TRUE(Near(GetInterPolatePt(line, Pnt3(1, 0, 0), 3, found), Pnt3()));
    EXPECT_FALSE(found);
    found = true;
    EXPECT_TRUE(Near(GetInterPolatePt(cvector<Pnt3>(), Pnt3(1, 0, 0), 0, found), Pnt3()));
    EXPECT_TRUE(found); // untouched
    // The first segment that reaches the value, after the line has left the range.
    const cvector<Pnt3> dip = Pts({Pnt3(0, 0, 0), Pnt3(-5, 1, 0), Pnt3(0, 2, 0), Pnt3(3, 3, 0)});
    // The first two segments stay at x <= 0, so x = 1 is reached only on the last one, a third of
    // the way along: y = 2 + 1/3.
    EXPECT_TRUE(Near(GetInterPolatePt(dip, Pnt3(1, 0, 0), 0, found), Pnt3(1, 2 + 1.0 / 3, 0)));
}

TEST(Interpolation, NearestCrossingOnAnotherAxis)
{
    // A zigzag crossing x = 1 twice: once at y = 1, once at y = 3.
    cvector<Pnt3> zig = Pts({Pnt3(0, 0, 0), Pnt3(2, 2, 0), Pnt3(0, 4, 0)});
    bool found = false;
    // The first axis picks the crossings and the second picks among them: y = 3.2 is nearer to 3
    // than to 1.
    EXPECT_TRUE(Near(GetInterPolatePt(zig, Pnt3(1, 3.2, 0), 0, 1, found), Pnt3(1, 3, 0)));
    EXPECT_TRUE(found);
    EXPECT_TRUE(Near(GetInterPolatePt(zig, Pnt3(1, 0.2, 0), 0, 1, found), Pnt3(1, 1, 0)));
    // No distance can be measured on axis 5, so a far-off placeholder point comes back while found
    // stays true. The flag alone does not reveal this case.
    EXPECT_TRUE(Near(GetInterPolatePt(zig, Pnt3(1, 0.2, 0), 0, 5, found), Pnt3(1e6, 1e6, 1e6)));
    EXPECT_TRUE(found);
    // Beyond the extremes: the extreme point.
    EXPECT_TRUE(Near(GetInterPolatePt(zig, Pnt3(3, 0, 0), 0, 1, found), Pnt3(2, 2, 0)));
    // Axis 2 takes the first crossing only.
    cvector<Pnt3> zz = Pts({Pnt3(0, 0, 0), Pnt3(0, 2, 2), Pnt3(0, 4, 0)});
    // The crossing at y = 3 would be nearer to 3.2, but on this axis the one at y = 1 wins because
    // it comes first.
    EXPECT_TRUE(Near(GetInterPolatePt(zz, Pnt3(0, 3.2, 1), 2, 1, found), Pnt3(0, 1, 1)));
    // Another axis follows the ends' heights.
    found = true;
    // The ends have heights 0 and 4. A query at 9 lies above both and gets the higher end, while
    // one at 2 lies between them and gets a default point.
    EXPECT_TRUE(Near(GetInterPolatePt(zig, Pnt3(0, 9, 0), 4, 1, found), Pnt3(0, 4, 0)));
    EXPECT_FALSE(found);
    EXPECT_TRUE(Near(GetInterPolatePt(zig, Pnt3(0, 2, 0), 4, 1, found), Pnt3()));
    cvector<Pnt3> empty;
    EXPECT_TRUE(Near(GetInterPolatePt(empty, Pnt3(), 0, 1, found), Pnt3()));
    EXPECT_FALSE(found);
}

TEST(Interpolation, CrossingOfAPlane)
{
    cvector<Pnt3> line = Pts({Pnt3(0, 0, 0), Pnt3(0, 4, 0), Pnt3(4, 4, 0), Pnt3(4, 0, 0)});
    Pnt3 out;
    // Plane x = 1: crosses only the top segment.
    EXPECT_TRUE(GetInterPolatePt(Pnt3(1, 0, 0), line, Pnt3(1, 0, 0), 3, out));
    EXPECT_TRUE(Near(out, Pnt3(1, 4, 0)));
    // Plane y = 1 crosses twice; mode 0 picks the one nearest by x.
    EXPECT_TRUE(GetInterPolatePt(Pnt3(3.5, 1, 0), line, Pnt3(0, 1, 0), 0, out));
    EXPECT_TRUE(Near(out, Pnt3(4, 1, 0)));
    EXPECT_TRUE(GetInterPolatePt(Pnt3(0.5, 1, 0), line, Pnt3(0, 1, 0), 0, out));
    EXPECT_TRUE(Near(out, Pnt3(0, 1, 0)));
    // A crossing exactly at a segment start is moved just inside the segment.
    EXPECT_TRUE(GetInterPolatePt(Pnt3(0, 0, 0), line, Pnt3(0, 1, 0), 3, out));
    // The shift is 1e-5 of the segment, which is 4 long. The tight tolerance keeps the unshifted
    // start point from passing.
    EXPECT_TRUE(Near(out, Pnt3(0, 4e-5, 0), 1e-12));
    // No crossing: the end point by height, false.
    out = Pnt3(9, 9, 9);
    EXPECT_FALSE(GetInterPolatePt(Pnt3(0, 10, 0), line, Pnt3(0, 1, 0), 1, out));
    EXPECT_TRUE(Near(out, Pnt3(4, 0, 0))); // ends of equal height: the last
    out = Pnt3(9, 9, 9);
    cvector<Pnt3> upright = Pts({Pnt3(0, 0, 0), Pnt3(0, 2, 0)});
    // The line lies within the plane x = 0, so there is no single crossing. Height 1 is also
    // between the ends at 0 and 2, so neither end is chosen and out keeps its value.
    EXPECT_FALSE(GetInterPolatePt(Pnt3(0, 1, 0), upright, Pnt3(1, 0, 0), 1, out));
    EXPECT_TRUE(Near(out, Pnt3(9, 9, 9)));
    cvector<Pnt3> empty;
    EXPECT_FALSE(GetInterPolatePt(Pnt3(), empty, Pnt3(0, 1, 0), 1, out));
    EXPECT_TRUE(Near(out, Pnt3(9, 9, 9)));
}

TEST(Division, ByLengthRatio)
{
    const cvector<Pnt3> line = Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(3, 0, 0)});
    cvector<Pnt3> a, b;
    // Half of the total length 3 is 1.5, inside the second segment. The new point closes a and
    // also opens b, so the halves join without a gap.
    EXPECT_TRUE(DivideSegmentsToTwoByLenScl(line, a, b, 0.5));
    EXPECT_TRUE(SameList(a, Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1.5, 0, 0)})));
    EXPECT_TRUE(SameList(b, Pts({Pnt3(1.5, 0, 0), Pnt3(3, 0, 0)})));

    // A ratio this close to 0 counts as the start: no sliver is cut off and b receives the whole
    // line.
    EXPECT_TRUE(DivideSegmentsToTwoByLenScl(line, a, b, 0.0005));
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(SameList(b, line));
    EXPECT_TRUE(DivideSegmentsToTwoByLenScl(line, a, b, -2));
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(DivideSegmentsToTwoByLenScl(line, a, b, 1.2));
    EXPECT_TRUE(SameList(a, line));
    EXPECT_TRUE(b.empty());

    const cvector<Pnt3> two = Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0)});
    // A line of two points is not divided. Both outputs then hold the full line, so the result
    // must be checked before they are used as halves.
    EXPECT_FALSE(DivideSegmentsToTwoByLenScl(two, a, b, 0.5));
    EXPECT_TRUE(SameList(a, two));
    EXPECT_TRUE(SameList(b, two));
}

TEST(Division, ByX)
{
    const cvector<Pnt3> line = Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0)});
    cvector<Pnt3> a, b;
    EXPECT_FALSE(DivideSegmentsToTwoByMidX(line, a, b, 2.0)); // reached only at the last point
    EXPECT_TRUE(DivideSegmentsToTwoByMidX(line, a, b, 1.0));
    // A segment owns its start but not its end, so x = 1 is found at the start of the second
    // segment. List a therefore holds that vertex and then the equal cut point.
    EXPECT_TRUE(SameList(a, Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 0, 0)})));
    EXPECT_TRUE(SameList(b, Pts({Pnt3(1, 0, 0), Pnt3(2, 0, 0)})));
    EXPECT_FALSE(DivideSegmentsToTwoByMidX(line, a, b, 3.0));
    EXPECT_TRUE(a.empty() && b.empty());
    EXPECT_FALSE(DivideSegmentsToTwoByMidX(Pts({Pnt3()}), a, b, 0.0));

    // The first and the last reach of x on a line that passes it three times.
    const cvector<Pnt3> s = Pts({Pnt3(0, 0, 0), Pnt3(4, 1, 0), Pnt3(0, 2, 0), Pnt3(4, 3, 0)});
    EXPECT_TRUE(DivideSegmentsToTwoByMidX(s, a, b, 2.0));
    EXPECT_EQ(a.size(), 2u);
    EXPECT_TRUE(Near(a[1], Pnt3(2, 0.5, 0)));
    // Passing a point instead of a number selects the last reach, at y = 2.5 rather than 0.5. Only
    // its x is used, so the 99s must not matter.
    EXPECT_TRUE(DivideSegmentsToTwoByMidX(s, a, b, Pnt3(2, 99, 99)));
    EXPECT_EQ(a.size(), 4u);
    EXPECT_TRUE(Near(a[3], Pnt3(2, 2.5, 0)));
    EXPECT_TRUE(SameList(b, Pts({Pnt3(2, 2.5, 0), Pnt3(4, 3, 0)})));
}

TEST(Division, PointByLengthAndTrim)
{
    const cvector<Pnt3> line = Pts({Pnt3(0, 0, 0), Pnt3(2, 0, 0), Pnt3(2, 2, 0)});
    EXPECT_TRUE(Near(GetPointFromLinePtsArrByLength(0, 4, line), Pnt3(0, 0, 0)));
    EXPECT_TRUE(Near(GetPointFromLinePtsArrByLength(4, 4, line), Pnt3(2, 2, 0)));
    // The arguments are the distance and the total length. Of 3, the first side uses up 2, leaving
    // 1 along the second.
    EXPECT_TRUE(Near(GetPointFromLinePtsArrByLength(3, 4, line), Pnt3(2, 1, 0)));
    EXPECT_TRUE(Near(GetPointFromLinePtsArrByLength(1, 4, line), Pnt3(1, 0, 0)));
    EXPECT_TRUE(Near(GetPointFromLinePtsArrByLength(1, 4, cvector<Pnt3>()), Pnt3()));

    const cvector<Pnt3> up = Pts({Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(1, 2, 0), Pnt3(0, 3, 0)});
    cvector<Pnt3> out;
    // The range 0.5 to 2.5 is measured on axis 1. Both ends are interpolated on the slanted
    // segments, and the vertices between them are kept.
    TrimVts(0.5, 2.5, 1, up, out);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0.5, 0.5, 0), Pnt3(1, 1, 0), Pnt3(1, 2, 0), Pnt3(0.5, 2.5, 0)})));
    TrimVts(-1, 2.5, 1, up, out); // begins below the line: from its first point
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(1, 2, 0), Pnt3(0.5, 2.5, 0)})));
    TrimVts(0.5, 9, 1, up, out);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0.5, 0.5, 0), Pnt3(1, 1, 0), Pnt3(1, 2, 0), Pnt3(0, 3, 0)})));
    TrimVts(0.5, 2.5, 0, up, out);
    EXPECT_TRUE(out.empty());
    TrimVts(5, 9, 1, up, out);
    EXPECT_TRUE(out.empty());
    TrimVts(0.5, 2.5, 1, cvector<Pnt3>(), out);
    EXPECT_TRUE(out.empty());
    // A level segment at the height: no division by zero.
    TrimVts(1, 2, 1, Pts({Pnt3(0, 0, 0), Pnt3(0, 1, 0), Pnt3(3, 1, 0), Pnt3(3, 3, 0)}), out);
    // The segment from (0, 1, 0) to (3, 1, 0) has no height difference to divide by. Only finite
    // coordinates are required here, not particular points.
    for (const Pnt3& p : out)
        EXPECT_TRUE(geotest::Finite(p));
}

TEST(Loops, BlendAndMonotony)
{
    cvector<Pnt3> a = Pts({Pnt3(0, 0, 0), Pnt3(2, 0, 0)}), b = Pts({Pnt3(0, 2, 0), Pnt3(2, 4, 0)}), out;
    // The ratio weighs towards b: 0.25 moves each point a quarter of the way, so y goes from 0 to
    // 0.5 and from 0 to 1.
    EXPECT_TRUE(InterpolateANewLoop(a, b, 0.25, out));
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 0.5, 0), Pnt3(2, 1, 0)})));
    cvector<Pnt3> c = Pts({Pnt3()});
    out = Pts({Pnt3(7, 7, 7)});
    // Points are blended in pairs, so lists of different sizes are refused and out is left as it
    // was.
    EXPECT_FALSE(InterpolateANewLoop(a, c, 0.5, out));
    EXPECT_TRUE(SameList(out, Pts({Pnt3(7, 7, 7)})));

    const cvector<Pnt3> rising = Pts({Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(2, 1, 0), Pnt3(3, 2, 0)});
    // A level stretch such as y = 1, 1 does not break a rising line.
    EXPECT_TRUE(IsLineMonotonicInYDir(rising, true));
    EXPECT_FALSE(IsLineMonotonicInYDir(rising, false));
    EXPECT_FALSE(IsLineMonotonicInYDir(cvector<Pnt3>(), true));
    EXPECT_TRUE(IsLineMonotonicInYDir(Pts({Pnt3()}), false));

    const cvector<Pnt3> vee = Pts({Pnt3(-1, 1, 0), Pnt3(0, 0, 0), Pnt3(1, 1, 0)});
    // A floating-point second argument selects the overload that asks whether a height is met at
    // most once. Both arms meet 0.5, but the tip at 0 counts once, as the start of the second
    // segment only.
    EXPECT_FALSE(IsLineMonotonicInYDir(vee, 0.5));
    EXPECT_TRUE(IsLineMonotonicInYDir(vee, 0.0));
    EXPECT_FALSE(IsLineMonotonicInYDir(vee, 1.0)); // both arm ends: the last segment includes its end
    EXPECT_FALSE(IsLineMonotonicInYDir(cvector<Pnt3>(), 0.0));
    EXPECT_TRUE(IsLineMonotonicInYDir(Pts({Pnt3()}), 0.0));
}
