/*
 * These tests pin the thinning of drawn strokes: a recursive distance test that marks points to
 * keep, a polyline simplifier, a thinning pass steered by per-point flags, and the moving of
 * control corners that sit on a very short edge. The expected points come from small strokes whose
 * corners and distances can be worked out by hand. Output handling differs between calls:
 * SimplifyPolyLine appends to its output list, while SimplifyALine replaces what was there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/geometry/polyline_simplify.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::cvector;
using gomb::Pnt3;
using geotest::Near;
using geotest::Pts;
using geotest::SameList;

namespace {

// Builds the flags SimplifyDP starts from, with only the two ends kept; the caller has to set
// these, as the call marks interior points. n must be at least 1, because the first and last
// entries are written without a check.
cvector<bool> Flags(int n)
{
    cvector<bool> f(unsigned(n), false);
    f[0] = true;
    f[n - 1] = true;
    return f;
}

} // namespace

TEST(DouglasPeucker, KeepsBothEndsAndTheFarPoints)
{
    const cvector<Pnt3> pts = Pts({Pnt3(0, 0, 0), Pnt3(1, 0.1, 0), Pnt3(2, -0.1, 0), Pnt3(3, 5, 0), Pnt3(4, 6, 0),
                                   Pnt3(5, 7, 0), Pnt3(6, 8.1, 0), Pnt3(7, 9, 0)});
    cvector<bool> keep = Flags(8);
    // Against the chord from (0, 0) to (7, 9) the farthest point is index 2, about 1.64 away, so
    // it is kept and splits the range. In the right part index 3 is about 1.58 off its chord and
    // is kept too; after that nothing exceeds 0.5.
    SimplifyDP(pts, 0, 7, keep, 0.5);
    const bool expect[] = {true, false, true, true, false, false, false, true};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(keep[i], expect[i]) << i;

    // Equal distances: the later point wins.
    const cvector<Pnt3> sym = Pts({Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(2, 1, 0), Pnt3(3, 0, 0)});
    cvector<bool> k2 = Flags(4);
    SimplifyDP(sym, 0, 3, k2, 10);
    EXPECT_FALSE(k2[1] || k2[2]);
    // From the chord (0, 0) to (2, 1), the point (1, 1) is 1 / sqrt 5 away, about 0.447.
    SimplifyDP(sym, 0, 3, k2, 0.5); // (2, 1) splits; (1, 1) then lies within 0.5
    EXPECT_FALSE(k2[1]);
    EXPECT_TRUE(k2[2]);
    // Beyond the segment's end the distance is taken to the end point.
    const cvector<Pnt3> back = Pts({Pnt3(0, 0, 0), Pnt3(3, 0, 0), Pnt3(1, 0, 0)});
    cvector<bool> k3 = Flags(3);
    SimplifyDP(back, 0, 2, k3, 1.5);
    // (3, 0) lies on the infinite line, at distance 0, but is 2 away from the end (1, 0), which is
    // more than 1.5.
    EXPECT_TRUE(k3[1]);

    cvector<bool> none = Flags(8);
    SimplifyDP(pts, 3, 4, none, 0); // first + 1 = last
    EXPECT_FALSE(none[3] || none[4]);
    // The tolerance of 0 would make a partly processed range leave marks, so the clean flags show
    // that a bad index rejects the whole call.
    SimplifyDP(pts, 0, 99, none, 0); // out of range: nothing
    SimplifyDP(pts, -1, 5, none, 0);
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(none[i]);
}

TEST(SimplifyPolyLine, CornerStrokeKeepsItsCorners)
{
    cvector<Pnt3> in;
    // Three sides of length 10 are sampled every 0.5. The later loops start at 1 so that a corner
    // is not entered twice.
    for (int i = 0; i <= 20; ++i)
        in.push_back(Pnt3(i * 0.5, 0, 0));
    for (int i = 1; i <= 20; ++i)
        in.push_back(Pnt3(10, i * 0.5, 0));
    for (int i = 1; i <= 20; ++i)
        in.push_back(Pnt3(10 - i * 0.5, 10, 0));
    cvector<Pnt3> out;
    SimplifyPolyLine(in, out, 1.0);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(10, 10, 0), Pnt3(0, 10, 0)})));
}

TEST(SimplifyPolyLine, StraightStrokeFallsBackToFourEvenPoints)
{
    cvector<Pnt3> in;
    for (int i = 0; i < 50; ++i)
        in.push_back(Pnt3(i, 0, 0));
    cvector<Pnt3> out;
    // Only the two ends of a straight stroke would survive, so four evenly spaced points are
    // returned instead. The inner ones are interpolated: 49 / 3 is about 16.33, between two
    // samples.
    SimplifyPolyLine(in, out, 2.0);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 0, 0), Pnt3(49.0 / 3, 0, 0), Pnt3(98.0 / 3, 0, 0), Pnt3(49, 0, 0)})));
}

TEST(SimplifyPolyLine, ShortInputs)
{
    cvector<Pnt3> out;
    // A lone point is written twice, so the result still has a start and an end.
    SimplifyPolyLine(Pts({Pnt3(1, 2, 3)}), out, 1);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(1, 2, 3), Pnt3(1, 2, 3)})));
    // Two points pass through as they are; the four-point fallback does not apply to them.
    SimplifyPolyLine(Pts({Pnt3(0, 0, 0), Pnt3(5, 0, 0)}), out, 1);
    EXPECT_TRUE(SameList(out, Pts({Pnt3(1, 2, 3), Pnt3(1, 2, 3), Pnt3(0, 0, 0), Pnt3(5, 0, 0)}))); // appended
    cvector<Pnt3> untouched = Pts({Pnt3(7, 7, 7)});
    SimplifyPolyLine(cvector<Pnt3>(), untouched, 1);
    EXPECT_TRUE(SameList(untouched, Pts({Pnt3(7, 7, 7)})));
}

TEST(SimplifyPolyLine, EndPointNearTheLastKeptOneReplacesIt)
{
    // The interior points are 1 apart; the last lies 0.3 beyond the last kept one.
    const cvector<Pnt3> in = Pts({Pnt3(0, 0, 0), Pnt3(1, 3, 0), Pnt3(2, 0, 0), Pnt3(3, 3, 0), Pnt3(4, 0, 0),
                                  Pnt3(4.3, 0, 0)});
    cvector<Pnt3> out;
    SimplifyPolyLine(in, out, 1.0);
    // (4, 0, 0) gives way to (4.3, 0, 0), so the stroke still ends exactly at its last input point
    // without a 0.3 long final edge.
    EXPECT_TRUE(SameList(out, Pts({Pnt3(0, 0, 0), Pnt3(1, 3, 0), Pnt3(2, 0, 0), Pnt3(3, 3, 0), Pnt3(4.3, 0, 0)})));
}

TEST(SimplifyALine, ThinsGentleRunsAndKeepsTurns)
{
    // Densely sampled: along x, then a right angle up.
    cvector<Pnt3> pts;
    for (int i = 0; i <= 20; ++i)
        pts.push_back(Pnt3(i * 0.25, 0, 0));
    for (int i = 1; i <= 20; ++i)
        pts.push_back(Pnt3(5, i * 0.25, 0));
    cvector<bool> flags(unsigned(pts.size()), true);
    cvector<Pnt3> out;
    SimplifyALine(flags, pts, out, 0.3, 1.0, 2.0);
    EXPECT_LT(out.size(), pts.size());
    EXPECT_TRUE(Near(out[0], pts[0]));
    EXPECT_TRUE(Near(out[int(out.size()) - 1], pts[int(pts.size()) - 1]));
    bool corner = false;
    // The samples lie 0.25 apart, so a reach of 0.3 accepts the corner itself or a direct
    // neighbour.
    for (const Pnt3& p : out)
        corner = corner || Near(p, Pnt3(5, 0, 0), 0.3);
    EXPECT_TRUE(corner);

    // Unflagged points stay.
    cvector<bool> none(unsigned(pts.size()), false);
    SimplifyALine(none, pts, out, 0.3, 1.0, 2.0);
    // out still held the earlier result, so a matching size shows that the call replaces the old
    // content.
    EXPECT_EQ(out.size(), pts.size());
    // Short input is copied; missing flags count as unflagged.
    cvector<bool> empty;
    SimplifyALine(empty, Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0)}), out, 0.3, 1, 2);
    EXPECT_EQ(out.size(), 2u);
    SimplifyALine(empty, pts, out, 0.3, 1.0, 2.0);
    EXPECT_EQ(out.size(), pts.size());
}

TEST(EliminateRuffle, MovesACornerOffAShortEdge)
{
    // Dense samples from a to b, with the control corner b followed by a tiny edge.
    cvector<Pnt3> dense;
    // The sample at i = 5 stands out at y = 2, while the others stay at 0 or 0.1.
    for (int i = 0; i <= 10; ++i)
        dense.push_back(Pnt3(i, i == 5 ? 2 : 0.1 * (i % 2), 0));
    dense.push_back(Pnt3(10, 1, 0));
    cvector<Pnt3> ctrl = Pts({Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(10, 1, 0)});
    EliminateRuffleOfSpline(dense, ctrl, 0.5);
    // The corner's edges are 10 and 1 long, a ratio of 0.1 against the 0.5 passed in, so it moves
    // to the dense sample farthest from the line between a and b.
    EXPECT_TRUE(Near(ctrl[1], Pnt3(5, 2, 0)));

    cvector<Pnt3> small = Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0)});
    const cvector<Pnt3> before = small;
    // Two control points have no corner between them, so there is nothing to move.
    EliminateRuffleOfSpline(dense, small, 0.5);
    EXPECT_TRUE(SameList(small, before));
    // A corner on two equal edges stays.
    cvector<Pnt3> even = Pts({Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(10, 10, 0)});
    EliminateRuffleOfSpline(dense, even, 0.5);
    EXPECT_TRUE(Near(even[1], Pnt3(10, 0, 0)));
}

TEST(AddNewCtrlPt, ChangesNothing)
{
    const cvector<Pnt3> src = Pts({Pnt3(0, 0, 0), Pnt3(1, 1, 0)});
    cvector<Pnt3> simple = Pts({Pnt3(2, 2, 2)});
    AddNewCtrlPtToSimplefyLine(src, simple, 0.5);
    EXPECT_TRUE(SameList(simple, Pts({Pnt3(2, 2, 2)})));
}
