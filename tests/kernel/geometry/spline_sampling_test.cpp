/*
 * Checks the functions that turn splines into point lists, build splines from strokes, join them,
 * and answer questions about them. Most tests make small splines through one local helper and
 * compare counts, end points or control points, since the points in between depend on the curve
 * formula. Mode 1 stands for an open spline and mode 4 for a closed one, whose extra span runs
 * from the last control point back to the first. Several tests reuse one output list across calls
 * on purpose, to show whether a call replaces it or leaves it alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/spline.h"
#include "kernel/geometry/spline_queries.h"
#include "kernel/geometry/spline_sampling.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::CSpline;
using gomb::cvector;
using gomb::Pnt3;
using geotest::Near;
using geotest::Pts;
using geotest::SameList;

namespace {

// An empty list is allowed and gives a spline without control points, which the tests use as the
// degenerate input.
CSpline Spline(std::initializer_list<Pnt3> pts, unsigned long mode)
{
    CSpline s;
    s.ChangeMode(mode);
    for (const Pnt3& p : pts)
        s.AddCtrlPoint(p);
    return s;
}

} // namespace

TEST(SplineSampling, SplineToPolylineCounts)
{
    CSpline two = Spline({Pnt3(0, 0, 0), Pnt3(1, 0, 0)}, 1);
    // The stray point shows that old contents are replaced: 11 points come out, not 12.
    cvector<Pnt3> out = Pts({Pnt3(9, 9, 9)});
    SplineToPolyline(two, out);
    ASSERT_EQ(out.size(), 11u);
    EXPECT_TRUE(Near(out[0], Pnt3(0, 0, 0)));
    EXPECT_TRUE(Near(out[5], Pnt3(0.5, 0, 0), 1e-6));
    EXPECT_TRUE(Near(out[10], Pnt3(1, 0, 0), 1e-6));

    CSpline tri = Spline({Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(2, 3, 0)}, 4);
    SplineToPolyline(tri, out);
    // That makes 11 + 10 + 10 points; a joint between spans is not sampled twice.
    EXPECT_EQ(out.size(), 31u); // span 0 with t = 0, spans 1 and 2 without it
    EXPECT_TRUE(Near(out[30], Pnt3(0, 0, 0), 1e-6)); // the closing span returns to the start

    // Samples fall at t = 0, 0.5 and 1. The three points left here are what the two refused steps
    // below must not disturb.
    SplineToPolyline(two, 0.5f, out);
    EXPECT_EQ(out.size(), 3u);
    // A step that is not positive leaves out alone instead of looping forever.
    SplineToPolyline(two, 0.0f, out);
    EXPECT_EQ(out.size(), 3u);
    SplineToPolyline(two, -1.0f, out);
    EXPECT_EQ(out.size(), 3u);
    // Coinciding samples are dropped.
    CSpline dot = Spline({Pnt3(1, 1, 1), Pnt3(1, 1, 1)}, 1);
    // All samples of this span fall on one place, so only the first stays.
    SplineToPolyline(dot, out);
    EXPECT_EQ(out.size(), 1u);
    CSpline empty = Spline({}, 1);
    // Unlike a refused step, an empty spline does clear the list, which still held one point.
    SplineToPolyline(empty, out);
    EXPECT_TRUE(out.empty());
}

TEST(SplineSampling, SpansAsPolylines)
{
    CSpline s = Spline({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 0, 0), Pnt3(4, 0, 0)}, 1);
    cvector<cvector<Pnt3>> spans;
    ConvertSplineToPolyLines(s, spans);
    ASSERT_EQ(spans.size(), 4u);
    for (int m = 0; m < 4; ++m) {
        // The 13 steps make 14 points because both ends are included. The end of one span is
        // therefore repeated as the start of the next, and joining the lists needs one of the two
        // dropped.
        ASSERT_EQ(spans[m].size(), 14u) << m; // k = int(0.25 · 4 · 10 + 3) = 13
        EXPECT_TRUE(Near(spans[m][0], s.p(m)));
        EXPECT_TRUE(Near(spans[m][13], s.p(m + 1), 1e-9));
    }

    // A closed square: four spans, the last from the fourth corner back to the first.
    CSpline sq = Spline({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 1, 0), Pnt3(0, 1, 0)}, 4);
    ConvertSplineToPolyLines(sq, spans);
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_TRUE(Near(spans[3][0], Pnt3(0, 1, 0)));
    EXPECT_TRUE(Near(spans[3][int(spans[3].size()) - 1], Pnt3(0, 0, 0), 1e-9));
    for (const cvector<Pnt3>& span : spans)
        for (const Pnt3& p : span)
            EXPECT_TRUE(geotest::Finite(p));

    CSpline two = Spline({Pnt3(0, 0, 0), Pnt3(3, 0, 0)}, 1);
    // Two control points give just those two points instead of 14 samples.
    ConvertSplineToPolyLines(two, spans);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_TRUE(SameList(spans[0], Pts({Pnt3(0, 0, 0), Pnt3(3, 0, 0)})));
    CSpline one = Spline({Pnt3(0, 0, 0)}, 1);
    // One control point has no span, and the list from the previous call is emptied.
    ConvertSplineToPolyLines(one, spans);
    EXPECT_TRUE(spans.empty());
    // All control points at one place: no division by a zero length.
    CSpline same = Spline({Pnt3(1, 1, 0), Pnt3(1, 1, 0), Pnt3(1, 1, 0)}, 4);
    ConvertSplineToPolyLines(same, spans);
    EXPECT_EQ(spans.size(), 3u);
}

TEST(SplineSampling, CreateSplineClosesNearlyClosedStrokes)
{
    cvector<Pnt3> stroke;
    // Walks once round a 10 × 10 square in steps of 0.25 and ends at (0.05, 0, 0), only 0.05 from
    // the start.
    for (int i = 0; i <= 40; ++i)
        stroke.push_back(Pnt3(i * 0.25, 0, 0));
    for (int i = 1; i <= 40; ++i)
        stroke.push_back(Pnt3(10, i * 0.25, 0));
    for (int i = 1; i <= 40; ++i)
        stroke.push_back(Pnt3(10 - i * 0.25, 10, 0));
    for (int i = 1; i <= 40; ++i)
        stroke.push_back(Pnt3(0, 10 - i * 0.25, 0));
    stroke.push_back(Pnt3(0.05, 0, 0));
    const CSpline closed = CreateSpline(stroke);
    EXPECT_EQ(closed.GetMode(), 4u);
    EXPECT_GE(closed.size(), 4);
    // The last control point must not sit on the first, because the closing span already returns
    // there and would otherwise have almost no length.
    EXPECT_GT(std::hypot(closed.pBack().x - closed.p(0).x, closed.pBack().y - closed.p(0).y), 0.1);

    // The ends are 3 apart, so the spline stays open, and the two inner points on the straight
    // line are dropped.
    const CSpline straight = CreateSpline(Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 0, 0)}));
    EXPECT_EQ(straight.GetMode(), 1u);
    ASSERT_EQ(straight.size(), 2);
    EXPECT_TRUE(Near(straight.p(1), Pnt3(3, 0, 0)));
    EXPECT_EQ(CreateSpline(cvector<Pnt3>()).size(), 0);
}

TEST(SplineSampling, JoinsOpenSplinesEndToEnd)
{
    cvector<CSpline> list;
    list.push_back(Spline({Pnt3(0, 0, 0), Pnt3(1, 0, 0)}, 1));
    list.push_back(Spline({Pnt3(2, 0, 0), Pnt3(1.005, 0, 0)}, 1)); // its last end at the seed's last
    list.push_back(Spline({Pnt3(2, 0, 0), Pnt3(3, 1, 0)}, 1));      // then grows at the chain's end
    CSpline out;
    out.AddCtrlPoint(Pnt3(-5, 0, 0));
    // The chain is appended to what the output already holds. Six control points with two joints,
    // each kept once, give four chain points, five with the earlier one.
    ASSERT_TRUE(ConvertSevel2DSplineIntoOne(list, 0, out));
    EXPECT_EQ(out.GetMode(), 1u);
    EXPECT_TRUE(SameList(out.GetCtrlPointArr(),
                         Pts({Pnt3(-5, 0, 0), Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 1, 0)})));

    // The seed (0,0,0)-(1,0,0) meets the candidate in all four end pairings. When the joint is at
    // the seed's first end, as in the first two cases, the seed is turned round so that the chain
    // still grows at its end. A candidate is turned round when its last point is the one that
    // touches.
    struct Case {
        CSpline cand;
        cvector<Pnt3> chain;
    } cases[] = {
        {Spline({Pnt3(0, 0, 0), Pnt3(0, 1, 0)}, 1), Pts({Pnt3(1, 0, 0), Pnt3(0, 0, 0), Pnt3(0, 1, 0)})},
        {Spline({Pnt3(0, 1, 0), Pnt3(0, 0, 0)}, 1), Pts({Pnt3(1, 0, 0), Pnt3(0, 0, 0), Pnt3(0, 1, 0)})},
        {Spline({Pnt3(1, 0, 0), Pnt3(1, 1, 0)}, 1), Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 1, 0)})},
        {Spline({Pnt3(1, 1, 0), Pnt3(1, 0, 0)}, 1), Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 1, 0)})},
    };
    for (Case& c : cases) {
        cvector<CSpline> two;
        two.push_back(Spline({Pnt3(0, 0, 0), Pnt3(1, 0, 0)}, 1));
        two.push_back(c.cand);
        CSpline o;
        ASSERT_TRUE(ConvertSevel2DSplineIntoOne(two, 0, o));
        EXPECT_TRUE(SameList(o.GetCtrlPointArr(), c.chain));
    }
}

TEST(SplineSampling, JoinRefusals)
{
    CSpline out;
    out.AddCtrlPoint(Pnt3(7, 7, 7));
    cvector<CSpline> empty;
    EXPECT_FALSE(ConvertSevel2DSplineIntoOne(empty, 0, out));

    cvector<CSpline> apart;
    apart.push_back(Spline({Pnt3(0, 0, 0), Pnt3(1, 0, 0)}, 1));
    // A gap of 0.02 is refused, while the 0.005 in the test above was accepted.
    apart.push_back(Spline({Pnt3(1.02, 0, 0), Pnt3(2, 0, 0)}, 1));
    EXPECT_FALSE(ConvertSevel2DSplineIntoOne(apart, 0, out));

    cvector<CSpline> closed;
    closed.push_back(Spline({Pnt3(0, 0, 0), Pnt3(1, 0, 0)}, 1));
    // The first control point touches the seed exactly, so only the closed mode can be the reason
    // for refusal.
    closed.push_back(Spline({Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(1, 1, 0)}, 4));
    EXPECT_FALSE(ConvertSevel2DSplineIntoOne(closed, 0, out));
    // None of the three refused calls may have touched the output.
    EXPECT_TRUE(SameList(out.GetCtrlPointArr(), Pts({Pnt3(7, 7, 7)})));

    // A single spline is copied whole.
    cvector<CSpline> single;
    single.push_back(Spline({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 1, 0)}, 1));
    CSpline o;
    EXPECT_TRUE(ConvertSevel2DSplineIntoOne(single, 0, o));
    EXPECT_EQ(o.size(), 3);
}

TEST(SplineSampling, AdjustControlPointsOffShortEndEdges)
{
    CSpline shortStart = Spline({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(5, 0, 0), Pnt3(6, 0, 0)}, 1);
    CSpline expected = shortStart;
    // The expected place is a quarter into the span between points 1 and 2. It is taken from a
    // copy before the call, since moving a control point changes the curve.
    const Pnt3 moved = expected.GetPoint(1, 0.25, 0);
    AdjustSplineControlPoints(shortStart);
    EXPECT_TRUE(Near(shortStart.p(1), moved));
    // The edges are 1, 4 and 1 long, so the last one is short too, yet only point 1 moves.
    EXPECT_TRUE(Near(shortStart.p(2), Pnt3(5, 0, 0)));

    CSpline shortEnd = Spline({Pnt3(0, 0, 0), Pnt3(3, 0, 0), Pnt3(9, 0, 0), Pnt3(10, 0, 0)}, 1);
    CSpline e2 = shortEnd;
    // Here the edges are 3, 6 and 1: the first is half its neighbour and stays, while point 2
    // moves back to three quarters of the middle span.
    const Pnt3 moved2 = e2.GetPoint(1, 0.75, 0);
    AdjustSplineControlPoints(shortEnd);
    EXPECT_TRUE(Near(shortEnd.p(1), Pnt3(3, 0, 0)));
    EXPECT_TRUE(Near(shortEnd.p(2), moved2));

    // With two control points there is no inner point to move.
    CSpline two = Spline({Pnt3(0, 0, 0), Pnt3(9, 0, 0)}, 1);
    AdjustSplineControlPoints(two);
    EXPECT_TRUE(SameList(two.GetCtrlPointArr(), Pts({Pnt3(0, 0, 0), Pnt3(9, 0, 0)})));
}

TEST(SplineSampling, DiscreteSplineReducesToAFewFinitePoints)
{
    cvector<Pnt3> out;
    DiscreteSpline(Spline({Pnt3(0, 0, 0), Pnt3(3, 0, 0)}, 1), 0.3, out);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 0, 0), Pnt3(3, 0, 0)})));

    CSpline wave = Spline({Pnt3(0, 0, 0), Pnt3(2, 2, 0), Pnt3(4, 0, 0), Pnt3(6, 2, 0), Pnt3(8, 0, 0)}, 1);
    out.clear();
    DiscreteSpline(wave, 0.2, out);
    ASSERT_GE(out.size(), 2u);
    // The bound of 84 allows 21 points for each of the four spans; the reduction has to end below
    // it. The exact count is left open.
    EXPECT_LT(out.size(), 4u * 21u);
    EXPECT_TRUE(Near(out[0], Pnt3(0, 0, 0)));
    EXPECT_TRUE(Near(out[int(out.size()) - 1], Pnt3(8, 0, 0), 1e-6));
    for (const Pnt3& p : out)
        EXPECT_TRUE(geotest::Finite(p));

    CSpline ring = Spline({Pnt3(1, 0, 0), Pnt3(0, 1, 0), Pnt3(-1, 0, 0), Pnt3(0, -1, 0)}, 4);
    out.clear();
    DiscreteSpline(ring, 0.2, out);
    EXPECT_GE(out.size(), 4u);
    for (const Pnt3& p : out)
        EXPECT_TRUE(geotest::Finite(p));
}

TEST(SplineQueries, SelfIntersection)
{
    // The first and third edges of the control polygon cross at (2, 2).
    CSpline loop = Spline({Pnt3(0, 0, 0), Pnt3(4, 4, 0), Pnt3(4, 0, 0), Pnt3(0, 4, 0)}, 1); // a figure crossing itself
    EXPECT_TRUE(IsSelfIntersectForSpln(loop, SPLINE_PLANE_XY));
    CSpline ring = Spline({Pnt3(1, 0, 0), Pnt3(0, 1, 0), Pnt3(-1, 0, 0), Pnt3(0, -1, 0)}, 4);
    // The closing joint, where the curve meets its own start, must not count as a crossing.
    EXPECT_FALSE(IsSelfIntersectForSpln(ring, SPLINE_PLANE_XY));
    CSpline arc = Spline({Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(2, 0, 0)}, 1);
    EXPECT_FALSE(IsSelfIntersectForSpln(arc, SPLINE_PLANE_XY));
    // The arc found free of crossings above yields true for this plane value, so the answer
    // depends on the plane argument as well as on the curve.
    EXPECT_TRUE(IsSelfIntersectForSpln(arc, 3));
    // The same crossing figure seen in the other planes.
    CSpline xz = Spline({Pnt3(0, 7, 0), Pnt3(4, 7, 4), Pnt3(4, 7, 0), Pnt3(0, 7, 4)}, 1);
    EXPECT_TRUE(IsSelfIntersectForSpln(xz, SPLINE_PLANE_XZ));
}

TEST(SplineQueries, ControlPointAtAHeight)
{
    const CSpline s = Spline({Pnt3(0, 0, 0), Pnt3(0, 5.005, 0), Pnt3(0, 5.0, 0), Pnt3(0, 9, 0)}, 1);
    // Point 1 is 0.005 off and still beats the exact match at index 2, because the search takes
    // the first that is close enough.
    EXPECT_EQ(FindSplIdxAtGivenYValue(s, 5.0, -1), 1); // the first within 0.01 wins
    // Passing 1 as the last argument rules out point 1; -1 rules out none.
    EXPECT_EQ(FindSplIdxAtGivenYValue(s, 5.0, 1), 2);
    // Nothing is within 0.01, so the nearest wins: 9 is 1.5 away, 5.005 is 2.495.
    EXPECT_EQ(FindSplIdxAtGivenYValue(s, 7.5, -1), 3);
    EXPECT_EQ(FindSplIdxAtGivenYValue(s, 2.6, -1), 2); // nearest: 5.0 beats 0
    const CSpline one = Spline({Pnt3(0, 3, 0)}, 1);
    // The only control point is ruled out, which gives the same -1 as an empty spline; check for
    // it before using the result as an index.
    EXPECT_EQ(FindSplIdxAtGivenYValue(one, 3, 0), -1);
    EXPECT_EQ(FindSplIdxAtGivenYValue(Spline({}, 1), 3, -1), -1);
}
