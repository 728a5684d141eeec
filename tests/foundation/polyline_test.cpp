/*
 * Pins down the geometry of single segments, of polylines with double coordinates and of polylines
 * made of integer indices. Most tests build a small figure whose answer can be worked out by hand,
 * call one method and compare count and coordinates, often through ExpectPoints. Many calls fill
 * an output argument, so the tests often preset it with a marker value to show whether the method
 * replaces it, appends to it, empties it or leaves it alone. Those contracts differ from method to
 * method, as do the places where z counts and where it is dropped. Several tests edit one polyline
 * step by step, so their later expectations depend on the earlier calls.
 */
#include <gtest/gtest.h>

#include "tests/foundation/curve_test_support.h"

#include <cmath>
#include <vector>

#include "foundation/polyline.h"

using gomb::CLine2Pt;
using gomb::cvector;
using gomb::PLine;
using gomb::Pnt3;
using gomb::TLine;

using curvetest::Line;

namespace {

// Copies the vertices out so that a whole polyline can serve as the expected value for another
// one.
std::vector<Pnt3> Points(const TLine& l)
{
    std::vector<Pnt3> v;
    for (int i = 0; i < l.GetVertCount(); ++i)
        v.push_back(l.GetVert(i));
    return v;
}

// The count is asserted first because the loop indexes by the expected size. A failed ASSERT
// leaves only this helper, so the calling test goes on with its next statement.
void ExpectPoints(const TLine& l, const std::vector<Pnt3>& expected, double eps = 1e-12)
{
    ASSERT_EQ(l.GetVertCount(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_PNT_NEAR(l.GetVert(int(i)), expected[i], eps);
}

} // namespace

// ---------------------------------------------------------------- one segment

TEST(SegmentTest, SquareDistanceStopsAtTheEnds)
{
    // The ends differ in z on purpose: a distance taken in space would not give the round numbers
    // below.
    const CLine2Pt seg(Pnt3(0, 0, 5), Pnt3(10, 0, -5));
    struct Case {
        double x, y, expected;
    };
    // For (13, 4) the nearest point is the end (10, 0), so the result is 3*3 + 4*4 = 25; the
    // endless line would give 16. The short segment after the loop also expects 25, which is the
    // distance to its start: measured to its end the result would be slightly less.
    const Case cases[] = {
        {5, 3, 9},    // beside the middle (z ignored)
        {13, 4, 25},  // beyond the end: distance to the end point, not to the line
        {-3, 4, 25},  // before the start
        {10, 0, 0},   // on the end
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(seg.GetSquareDistance(c.x, c.y), c.expected) << c.x << "," << c.y;
    // A point-like segment measures to its start.
    EXPECT_DOUBLE_EQ(CLine2Pt(Pnt3(1, 1, 0), Pnt3(1, 1.0001, 0)).GetSquareDistance(4, 5), 25.0);
}

TEST(SegmentTest, IsOnlineKeepsBetweenTheEnds)
{
    // Points 0.0001 beside the segment are accepted and points 0.1 beside it are not, so the test
    // has a small tolerance across the line. The z of the point plays no part, as (3, 1, 7) shows.
    const CLine2Pt seg(Pnt3(1, 1, 0), Pnt3(5, 1, 0));
    struct Case {
        Pnt3 p;
        bool expected;
    };
    const Case cases[] = {
        {Pnt3(3, 1, 7), true},        {Pnt3(1, 1, 0), true},     {Pnt3(5, 1, 0), true},
        {Pnt3(3, 1.0001, 0), true},   {Pnt3(0.5, 1, 0), false},  // behind the start
        {Pnt3(-3, 1, 0), false},      {Pnt3(5.5, 1, 0), false},  {Pnt3(3, 1.1, 0), false},
        {Pnt3(0, 0, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(seg.IsOnline(c.p), c.expected) << c.p.x << "," << c.p.y;
    // A zero-length segment carries no point, not even its own.
    const CLine2Pt dot(Pnt3(2, 2, 0), Pnt3(2, 2, 0));
    // With both ends equal there is no direction to project on, and the answer is false even at
    // distance zero.
    EXPECT_FALSE(dot.IsOnline(Pnt3(2, 2, 0)));
    EXPECT_FALSE(dot.IsOnline(Pnt3(0, 0, 0)));
}

TEST(SegmentTest, PointsOnTheSegment)
{
    const CLine2Pt seg(Pnt3(0, 0, 0), Pnt3(3, 4, 12));
    Pnt3 out;
    // The length is measured in space, sqrt(9 + 16 + 144) = 13, but the returned point is flat:
    // half way the segment is at z = 6 and the result has z = 0.
    ASSERT_TRUE(seg.GetPointByLength(6.5, out)); // half of the length 13
    EXPECT_PNT_NEAR(out, Pnt3(1.5, 2, 0), 1e-12);
    // A segment only 0.0005 long is refused even for length 0, so callers have to check the result
    // before they use the point.
    EXPECT_FALSE(CLine2Pt(Pnt3(1, 1, 1), Pnt3(1, 1, 1.0005)).GetPointByLength(0, out));

    const CLine2Pt flat(Pnt3(0, 0, 3), Pnt3(10, 0, 3));
    // The foot of the perpendicular from (4, 7) is (4, 0). Its z is 0 although the segment lies at
    // z = 3.
    ASSERT_TRUE(flat.GetNealyCrossPoint(Pnt3(4, 7, 1), out));
    EXPECT_PNT_NEAR(out, Pnt3(4, 0, 0), 1e-12);
    // The marker shows that a failed call overwrites the output with a default point instead of
    // keeping the old value.
    out = Pnt3(9, 9, 9);
    EXPECT_FALSE(flat.GetNealyCrossPoint(Pnt3(11, 7, 1), out));
    EXPECT_PNT_NEAR(out, Pnt3(), 0.0);
    // A segment 0.01 long counts as a point here: the call succeeds with the start, z dropped,
    // however far away the given point is.
    ASSERT_TRUE(CLine2Pt(Pnt3(2, 3, 4), Pnt3(2.01, 3, 4)).GetNealyCrossPoint(Pnt3(50, 50, 0), out));
    EXPECT_PNT_NEAR(out, Pnt3(2, 3, 0), 0.0);
}

TEST(SegmentTest, CrossingsCountTouchingEnds)
{
    // Touching counts as crossing at either segment's end, while parallel segments have no single
    // crossing point and give false even when they overlap.
    const CLine2Pt seg(Pnt3(0, 0, 0), Pnt3(10, 0, 0));
    struct Case {
        Pnt3 c, d;
        bool crosses;
        Pnt3 at;
    };
    const Case cases[] = {
        {Pnt3(5, -5, 0), Pnt3(5, 5, 0), true, Pnt3(5, 0, 0)},
        {Pnt3(10, 0, 0), Pnt3(12, 5, 0), true, Pnt3(10, 0, 0)}, // touches the end
        {Pnt3(3, 0, 0), Pnt3(3, 4, 0), true, Pnt3(3, 0, 0)},   // other's start on this
        {Pnt3(11, -5, 0), Pnt3(11, 5, 0), false, Pnt3()},
        {Pnt3(5, 1, 0), Pnt3(5, 5, 0), false, Pnt3()},
        {Pnt3(0, 1, 0), Pnt3(10, 1, 0), false, Pnt3()}, // parallel
        {Pnt3(2, 0, 0), Pnt3(8, 0, 0), false, Pnt3()},  // collinear counts as parallel
    };
    for (const Case& c : cases) {
        Pnt3 out(7, 7, 7);
        EXPECT_EQ(seg.GetCrossPoint(c.c, c.d, out), c.crosses);
        // After a false result the output is not compared, so nothing here fixes what it then
        // holds; the default points in those rows are fillers.
        if (c.crosses)
            EXPECT_PNT_NEAR(out, c.at, 1e-12);
    }
}

TEST(SegmentTest, Contains)
{
    CLine2Pt seg(Pnt3(1, 1, 0), Pnt3(3, 2, 0));
    EXPECT_TRUE(seg.Contains(0, 0, 4, 4));
    // The left edge x = 1 runs through the start point, and a point on the border is already
    // outside.
    EXPECT_FALSE(seg.Contains(1, 0, 4, 4)); // strictly inside only
    EXPECT_TRUE(seg.Contains(Pnt3(0, 0, 0), Pnt3(4, 3, 0)));
    // The square distance from (2, 2) to the segment is 0.2 and the plain distance about 0.45. The
    // limit 0.3 lies between the two and is accepted, so it cannot be read as a plain distance.
    EXPECT_TRUE(seg.Contains(2, 2, 0.3));
    EXPECT_FALSE(seg.Contains(Pnt3(2, 3, 0), 1.0));
    EXPECT_EQ(seg.GetVertCount(), 2);
    // An index past the last vertex yields the end point instead of failing.
    EXPECT_PNT_NEAR(seg.GetVert(5), Pnt3(3, 2, 0), 0.0);
    EXPECT_PNT_NEAR(seg.GetVert(0), Pnt3(1, 1, 0), 0.0);
}

// ---------------------------------------------------------------- TLine queries

TEST(PolylineTest, LengthDistanceAndNearestSegment)
{
    // The second segment is purely vertical, so 5 + 12 = 17 holds only if z is part of the length.
    const TLine l = Line({Pnt3(0, 0, 0), Pnt3(3, 4, 0), Pnt3(3, 4, 12)});
    EXPECT_DOUBLE_EQ(l.GetLength(), 17.0);
    EXPECT_DOUBLE_EQ(Line({Pnt3(1, 1, 1)}).GetLength(), 0.0);

    // With no vertices there is nothing to measure, and the answer is the large finite number
    // 1e38, not an error.
    EXPECT_DOUBLE_EQ(TLine().GetSquareDistance(1, 1), 1e38);
    EXPECT_DOUBLE_EQ(Line({Pnt3(1, 1, 2)}).GetSquareDistance(1, 1), 4.0); // z counts for one point
    // The square is open: there is no segment from (0, 4) back to (0, 0). Segment 0 is the bottom,
    // 1 the right side and 2 the top.
    const TLine square = Line({Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(4, 4, 0), Pnt3(0, 4, 0)});
    EXPECT_DOUBLE_EQ(square.GetSquareDistance(2, 1), 1.0);
    EXPECT_DOUBLE_EQ(square.GetSquareDistance(6, 2), 4.0);

    EXPECT_EQ(square.GetMostNearlyLineIndex(Pnt3(3.5, 3.5, 0)), 1); // tie of 1 and 2: the first
    EXPECT_EQ(square.GetMostNearlyLineIndex(Pnt3(1, 3, 0)), 2);
    // One vertex makes no segment, so the index is -1 and must not be used unchecked.
    EXPECT_EQ(Line({Pnt3()}).GetMostNearlyLineIndex(Pnt3()), -1);

    EXPECT_TRUE(square.IsOnline(Pnt3(4, 2, 0)));
    EXPECT_FALSE(square.IsOnline(Pnt3(2, 2, 0)));
    EXPECT_FALSE(Line({Pnt3()}).IsOnline(Pnt3()));

    Pnt3 foot;
    // Of the three segments only the right side has a foot for (5, 3): on the bottom and the top
    // the foot would fall at x = 5, past their ends. The z of 9 is dropped.
    EXPECT_TRUE(square.GetNearlyCrossPoint(Pnt3(5, 3, 9), foot));
    EXPECT_PNT_NEAR(foot, Pnt3(4, 3, 0), 1e-12);
    EXPECT_FALSE(TLine().GetNearlyCrossPoint(Pnt3(), foot));
}

TEST(PolylineTest, ContainsAndEquals)
{
    TLine l = Line({Pnt3(1, 1, 0), Pnt3(2, 3, 0), Pnt3(3, 1, 0)});
    EXPECT_TRUE(l.Contains(0, 0, 4, 4));
    // The top vertex (2, 3) lies on the border y = 3, which is enough to refuse the whole
    // polyline.
    EXPECT_FALSE(l.Contains(0, 0, 4, 3));
    EXPECT_TRUE(l.Contains(2.5, 2, 0.5));
    EXPECT_FALSE(l.Contains(Pnt3(2, 1, 0), 0.5));
    TLine empty;
    // With no vertex there is none that could lie outside, so an empty polyline counts as
    // contained.
    EXPECT_TRUE(empty.Contains(0, 0, 1, 1));
    TLine one = Line({Pnt3(1, 1, 0)});
    // The form with a centre and a limit looks at segments, so a single vertex fails even when it
    // is the centre itself.
    EXPECT_FALSE(one.Contains(1, 1, 10.0));

    TLine near = Line({Pnt3(1, 1, 0.0005), Pnt3(2, 3, 0), Pnt3(3, 1, 0)});
    // The first vertices differ by 0.0005 in z alone, which shows that the comparison includes z.
    EXPECT_TRUE(l.Equals(near, 0.001));
    EXPECT_FALSE(l.Equals(near, 0.0005)); // strictly closer
    // Different vertex counts are never equal, however generous the tolerance.
    EXPECT_FALSE(l.Equals(one, 10));
}

TEST(PolylineTest, CrossingsOfTwoPolylines)
{
    const TLine zig = Line({Pnt3(0, 0, 0), Pnt3(4, 4, 0), Pnt3(8, 0, 0)});
    const TLine bar = Line({Pnt3(0, 2, 0), Pnt3(8, 2, 0)});
    cvector<Pnt3> out;
    out.push_back(Pnt3(-1, -1, -1)); // appended to, not emptied
    // The zigzag meets y = 2 at x = 2 on the way up and at x = 6 on the way down, and the
    // crossings come in that order along it.
    ASSERT_TRUE(zig.GetCrossPoint(bar, out));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_PNT_NEAR(out[1], Pnt3(2, 2, 0), 1e-12);
    EXPECT_PNT_NEAR(out[2], Pnt3(6, 2, 0), 1e-12);
    cvector<Pnt3> none;
    EXPECT_FALSE(zig.GetCrossPoint(Line({Pnt3(0, 9, 0), Pnt3(8, 9, 0)}), none));
}

TEST(PolylineTest, Bisector)
{
    struct Case {
        std::vector<Pnt3> line;
        Pnt3 a, b;
    };
    // The share in x and in y of a unit step at 45 degrees. The bisector is 2 long, so it reaches
    // 1 to each side of the given point, which for the diagonal is r in both directions.
    const double r = 1.0 / std::sqrt(2.0);
    // The nearly vertical line leans by 0.005 over 10, yet its bisector is expected to be exactly
    // horizontal, so such a small lean is treated as none. In each row the z of 4 is dropped.
    const Case cases[] = {
        {{Pnt3(0, 0, 0), Pnt3(10, 0, 0)}, Pnt3(5, 1, 0), Pnt3(5, 3, 0)},      // horizontal
        {{Pnt3(0, 0, 0), Pnt3(0.005, 10, 0)}, Pnt3(4, 2, 0), Pnt3(6, 2, 0)},  // vertical
        {{Pnt3(0, 0, 0), Pnt3(10, 10, 0)}, Pnt3(5 - r, 2 + r, 0), Pnt3(5 + r, 2 - r, 0)},
    };
    for (const Case& c : cases) {
        // The marker point has to vanish: a successful call replaces the contents of the output.
        TLine out = Line({Pnt3(9, 9, 9)});
        Line(c.line).GetBisector(Pnt3(5, 2, 4), 2.0, out);
        ExpectPoints(out, {c.a, c.b}, 1e-12);
    }
    TLine out = Line({Pnt3(9, 9, 9)});
    Line({Pnt3(1, 1, 1)}).GetBisector(Pnt3(), 2.0, out); // too few points: untouched
    ExpectPoints(out, {Pnt3(9, 9, 9)});
}

// ---------------------------------------------------------------- editing

TEST(PolylineTest, InsertOnLine)
{
    TLine l = Line({Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(4, 4, 0)});
    // The result is the index of the vertex at the point, whether it was there before or has just
    // been inserted; -1 means that the point is not on the polyline.
    EXPECT_EQ(l.InsertOnLine(Pnt3(4, 0, 0)), 1); // on a vertex: nothing inserted
    EXPECT_EQ(l.GetVertCount(), 3);
    // The point is closer than 0.001 to the last vertex but lies beyond it. Being on the line is
    // required first, so the nearness to the vertex does not help.
    EXPECT_EQ(l.InsertOnLine(Pnt3(4, 4.0005, 0)), -1);
    EXPECT_EQ(l.InsertOnLine(Pnt3(4, 3.9995, 0)), 2); // within 0.001 of the next vertex
    EXPECT_EQ(l.GetVertCount(), 3);
    // The new vertex takes index 2 and the old vertex 2 moves to 3, so indices a caller has kept
    // from this position on are out of date.
    EXPECT_EQ(l.InsertOnLine(Pnt3(4, 2, 0)), 2);
    ExpectPoints(l, {Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(4, 2, 0), Pnt3(4, 4, 0)});
    EXPECT_EQ(l.InsertOnLine(Pnt3(-1, 0, 0)), -1); // behind the start
    EXPECT_EQ(l.InsertOnLine(Pnt3(2, 1, 0)), -1);
}

TEST(PolylineTest, JoinAtCommonEnds)
{
    const std::vector<Pnt3> base = {Pnt3(0, 0, 0), Pnt3(1, 0, 0)};
    struct Case {
        std::vector<Pnt3> thisLine, other;
        int result;
        std::vector<Pnt3> expected;
    };
    // Result 1 means the other line went behind this one, 2 in front of it and 0 that no ends
    // meet. The other line is turned round when needed, and the common vertex is kept once, in
    // this line's version: z stays 0 although the other start has 0.0005.
    const Case cases[] = {
        {{}, {Pnt3(5, 5, 5), Pnt3(6, 6, 6)}, 1, {Pnt3(5, 5, 5), Pnt3(6, 6, 6)}},
        {base, {Pnt3(0, 0, 0.0005), Pnt3(0, 1, 0), Pnt3(0, 2, 0)}, 2,
         {Pnt3(0, 2, 0), Pnt3(0, 1, 0), Pnt3(0, 0, 0), Pnt3(1, 0, 0)}},
        {base, {Pnt3(0, 2, 0), Pnt3(0, 1, 0), Pnt3(0, 0, 0)}, 2,
         {Pnt3(0, 2, 0), Pnt3(0, 1, 0), Pnt3(0, 0, 0), Pnt3(1, 0, 0)}},
        {base, {Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 0, 0)}, 1,
         {Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 0, 0)}},
        {base, {Pnt3(3, 0, 0), Pnt3(2, 0, 0), Pnt3(1, 0, 0)}, 1,
         {Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 0, 0)}},
        {base, {Pnt3(5, 0, 0), Pnt3(6, 0, 0)}, 0, base},
        {base, {}, 0, base},
    };
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        SCOPED_TRACE(testing::Message() << "case " << k);
        TLine l = Line(cases[k].thisLine);
        EXPECT_EQ(l.Insert(Line(cases[k].other)), cases[k].result);
        ExpectPoints(l, cases[k].expected);
    }
    // Joined with itself at its own start.
    TLine self = Line(base);
    // Both the starts and the ends match here, and the result 2 shows that the starts are tried
    // first. The argument is the object being changed, so its points have to be read before they
    // are overwritten.
    EXPECT_EQ(self.Insert(self), 2);
    ExpectPoints(self, {Pnt3(1, 0, 0), Pnt3(0, 0, 0), Pnt3(1, 0, 0)});
}

TEST(PolylineTest, ReverseMoveScale)
{
    TLine l = Line({Pnt3(1, 2, 3), Pnt3(4, 5, 6)});
    l.SetKnotCount(3);
    // The reversed copy takes the vertices but not the knot count, which is 0 in the copy and
    // still 3 in the source.
    const TLine r = l.GetReverse();
    ExpectPoints(l, {Pnt3(1, 2, 3), Pnt3(4, 5, 6)});
    EXPECT_EQ(l.GetKnotCount(), 3);
    ExpectPoints(r, {Pnt3(4, 5, 6), Pnt3(1, 2, 3)});
    EXPECT_EQ(r.GetKnotCount(), 0);
    // Moving comes first: (1 + 1) * 2 = 4, while scaling first would give 3.
    l.Move(1, 1, 1);
    l.Scale(2);
    ExpectPoints(l, {Pnt3(4, 6, 8), Pnt3(10, 12, 14)});
    // The mode is set so that Clear can be seen to keep it while the vertices and the knot count
    // go.
    l.ChangeMode(TLine::LINE_MODE(1));
    l.Clear();
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(l.GetKnotCount(), 0);
    EXPECT_EQ(l.GetMode(), 1u);
}

TEST(PolylineTest, NegativeCountsMeanEmpty)
{
    TLine l = Line({Pnt3(1, 2, 3)});
    l.SetVertCount(-5);
    EXPECT_EQ(l.GetVertCount(), 0);
    l.SetKnotCount(-1);
    EXPECT_EQ(l.GetKnotCount(), 0);
    PLine p;
    // Adds one index with the value 3, so the negative count below has something to remove.
    p.Add(3);
    p.SetCount(-2);
    EXPECT_EQ(p.GetCount(), 0);
    p.SetKnotCount(-7);
    EXPECT_EQ(p.GetKnotCount(), 0);
}

TEST(PolylineTest, DivideOnLine)
{
    TLine l = Line({Pnt3(0, 0, 0), Pnt3(10, 0, 0)});
    cvector<TLine> out;
    ASSERT_TRUE(l.DivideOnLine(Pnt3(4, 0, 0), out));
    ASSERT_EQ(out.size(), 2u);
    ExpectPoints(out[0], {Pnt3(0, 0, 0), Pnt3(4, 0, 0)});
    ExpectPoints(out[1], {Pnt3(4, 0, 0), Pnt3(10, 0, 0)});
    EXPECT_EQ(l.GetVertCount(), 3); // the point went into this polyline too

    // A cut at the last vertex leaves no second part, so the single piece is the whole polyline,
    // including the vertex (4, 0, 0) that the first call added. The two earlier pieces are gone
    // from the output.
    ASSERT_TRUE(l.DivideOnLine(Pnt3(10, 0, 0), out));
    ASSERT_EQ(out.size(), 1u);
    ExpectPoints(out[0], Points(l));
    // A point off the line also empties the output, so results of an earlier call do not survive a
    // failure.
    EXPECT_FALSE(l.DivideOnLine(Pnt3(5, 5, 0), out));
    EXPECT_EQ(out.size(), 0u);
    TLine one = Line({Pnt3()});
    EXPECT_FALSE(one.DivideOnLine(Pnt3(), out));
}

// ---------------------------------------------------------------- division

TEST(PolylineTest, DividePointsAtEqualSteps)
{
    const TLine l = Line({Pnt3(0, 0, 0), Pnt3(3, 0, 3), Pnt3(8, 0, 3)});
    // Length 3*sqrt(2) + 5; check on a straight one first.
    const TLine straight = Line({Pnt3(0, 0, 0), Pnt3(3, 0, 0), Pnt3(8, 0, 0)});
    cvector<Pnt3> out;
    // Four steps give five points, both ends included. The vertex at x = 3 is not among them: the
    // steps follow the length and do not stop at vertices.
    ASSERT_EQ(straight.GetDividePoints(4, out), 5);
    ASSERT_EQ(out.size(), 5u);
    for (int k = 0; k <= 4; ++k)
        EXPECT_PNT_NEAR(out[k], Pnt3(2.0 * k, 0, 0), 1e-12);

    // Three-dimensional interpolation.
    ASSERT_EQ(l.GetDividePoints(2, out), 3);
    // Half of the length is about 4.621. The first segment takes 4.243 of it, so the middle point
    // lies 0.379 along the second, at x = 3.379 and z = 3.
    const double half = (3 * std::sqrt(2.0) + 5) / 2;
    EXPECT_PNT_NEAR(out[1], Pnt3(3 + half - 3 * std::sqrt(2.0), 0, 3), 1e-12);
    EXPECT_PNT_NEAR(out[2], Pnt3(8, 0, 3), 0.0);

    // Exact ends and exactly k + 1 points, even with many steps.
    ASSERT_EQ(straight.GetDividePoints(7, out), 8);
    ASSERT_EQ(out.size(), 8u);
    // A step of 8/7 has no exact binary form and adding it up drifts, so the zero tolerance holds
    // only if the last vertex itself is used.
    EXPECT_PNT_NEAR(out[7], Pnt3(8, 0, 0), 0.0);

    // A refused division leaves the output as it was, unlike GetPointsByRatio, which empties it. A
    // step count of zero or less, a length of 0.002 and an empty polyline are refused.
    cvector<Pnt3> untouched;
    untouched.push_back(Pnt3(1, 1, 1));
    EXPECT_EQ(straight.GetDividePoints(0, untouched), 0);
    EXPECT_EQ(straight.GetDividePoints(-3, untouched), 0);
    EXPECT_EQ(Line({Pnt3(), Pnt3(0.002, 0, 0)}).GetDividePoints(4, untouched), 0);
    EXPECT_EQ(TLine().GetDividePoints(4, untouched), 0);
    EXPECT_EQ(untouched.size(), 1u);
}

TEST(PolylineTest, PointsByRatio)
{
    struct Case {
        std::vector<double> ratios;
        std::vector<Pnt3> expected;
    };
    const TLine ten = Line({Pnt3(0, 0, 2), Pnt3(10, 0, 2)});
    const TLine ell = Line({Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(4, 4, 0)});
    struct LineCase {
        const TLine* line;
        Case c;
    };
    // The ratios are shares of their sum, and n shares give n - 1 inner points. For the bent line
    // of length 8, the shares 1:2:1 cut at 2 and 6, and 6 is 2 up the second segment, at (4, 2).
    const LineCase cases[] = {
        {&ten, {{1, 1}, {Pnt3(5, 0, 0)}}}, // z = 0
        {&ten, {{1, 3}, {Pnt3(2.5, 0, 0)}}},
        {&ell, {{1, 2, 1}, {Pnt3(2, 0, 0), Pnt3(4, 2, 0)}}},
        {&ell, {{1, 1}, {Pnt3(4, 0, 0)}}}, // on the corner: start of the second segment
    };
    for (const LineCase& lc : cases) {
        cvector<double> ratios;
        for (double r : lc.c.ratios)
            ratios.push_back(r);
        cvector<Pnt3> out;
        ASSERT_TRUE(lc.line->GetPointsByRatio(ratios, out));
        ASSERT_EQ(out.size(), lc.c.expected.size());
        for (size_t k = 0; k < lc.c.expected.size(); ++k)
            EXPECT_PNT_NEAR(out[int(k)], lc.c.expected[k], 1e-12);
    }
    // One share has no boundary inside the line, and shares that add up to zero cannot be scaled
    // to its length.
    cvector<double> one, zero;
    one.push_back(1);
    zero.push_back(0);
    zero.push_back(0);
    cvector<Pnt3> out;
    out.push_back(Pnt3());
    EXPECT_FALSE(ten.GetPointsByRatio(one, out));
    EXPECT_EQ(out.size(), 0u);
    EXPECT_FALSE(ten.GetPointsByRatio(zero, out));
    EXPECT_FALSE(TLine().GetPointsByRatio(zero, out));
}

TEST(PolylineTest, SplitAtCorners)
{
    cvector<TLine> out;
    const TLine ell = Line({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(2, 1, 0),
                            Pnt3(2, 2, 0)});
    // The right angle at (2, 0, 0) splits the line and the corner belongs to both pieces, while
    // the straight vertices on either side do not split it.
    ASSERT_EQ(ell.GetNurbsDivLines(out), 2);
    ExpectPoints(out[0], {Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0)});
    ExpectPoints(out[1], {Pnt3(2, 0, 0), Pnt3(2, 1, 0), Pnt3(2, 2, 0)});
    EXPECT_TRUE(out[1].GetFlag());
    EXPECT_EQ(out[1].GetMode(), 0u);

    // A slight bend (cosine -0.96) stays one piece.
    const double a = std::acos(0.96);
    // The cosine is taken between the directions from the middle vertex to its two neighbours: -1
    // is straight on and 0 a right angle. This bend turns by about 16 degrees.
    const TLine bent = Line({Pnt3(-1, 0, 0), Pnt3(0, 0, 0), Pnt3(std::cos(a), std::sin(a), 0)});
    EXPECT_EQ(bent.GetNurbsDivLines(out), 1);
    ExpectPoints(out[0], Points(bent));
    EXPECT_EQ(Line({Pnt3(), Pnt3(1, 0, 0)}).GetNurbsDivLines(out), 1);
    EXPECT_EQ(TLine().GetNurbsDivLines(out), 0);
    EXPECT_EQ(out.size(), 0u);
}

TEST(PolylineTest, BringDownLine)
{
    const TLine l = Line({Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(10, 10, 0)});
    cvector<Pnt3> pts;
    pts.push_back(Pnt3(2, 0, 0));
    pts.push_back(Pnt3(10, 5, 0));
    cvector<TLine> out;
    out.push_back(TLine()); // appended to
    ASSERT_TRUE(l.BringDownLine(pts, out));
    ASSERT_EQ(out.size(), 2u);
    // The piece starts and ends at the two given points and keeps the vertices between them, here
    // the corner (10, 0, 0).
    ExpectPoints(out[1], {Pnt3(2, 0, 0), Pnt3(10, 0, 0), Pnt3(10, 5, 0)});
    EXPECT_EQ(l.GetVertCount(), 3); // const: works on a copy

    cvector<Pnt3> close;
    close.push_back(Pnt3(2, 0, 0));
    close.push_back(Pnt3(2.5, 0, 0));
    // Both points lie on the same segment, so there is no vertex between them and the piece has
    // just these two.
    ASSERT_TRUE(l.BringDownLine(close, out));
    ExpectPoints(out[2], {Pnt3(2, 0, 0), Pnt3(2.5, 0, 0)});

    cvector<Pnt3> three = pts;
    three.push_back(Pnt3(1, 1, 1));
    EXPECT_FALSE(l.BringDownLine(three, out));
    EXPECT_FALSE(Line({Pnt3()}).BringDownLine(pts, out));
    // Neither refused call added anything: the count is still the initial marker plus the two
    // pieces.
    EXPECT_EQ(out.size(), 3u);
}

// ---------------------------------------------------------------- PLine

TEST(IndexPolylineTest, CleaningAndReverse)
{
    PLine p;
    for (int v : {4, 4, 7, 7, 7, 4})
        p.Add(v);
    // Only neighbours that repeat are merged, so the last 4 stays although the list already starts
    // with one.
    p.Cleaning();
    ASSERT_EQ(p.GetCount(), 3);
    EXPECT_EQ(p.Get(0), 4);
    EXPECT_EQ(p.Get(1), 7);
    EXPECT_EQ(p.Get(2), 4);
    PLine empty;
    empty.Cleaning();
    EXPECT_EQ(empty.GetCount(), 0);

    // The list becomes 4, 9, 7, 4. It is no longer symmetric, so the reversal 4, 7, 9, 4 can be
    // told from a plain copy.
    p.InsertAt(1, 9);
    p.SetDiv(5);
    p.SetAngle(0.25);
    const PLine r = p.GetReverse();
    ASSERT_EQ(r.GetCount(), 4);
    EXPECT_EQ(r.Get(0), 4);
    EXPECT_EQ(r.Get(2), 9);
    EXPECT_EQ(r.Get(3), 4);
    // Here the reversed copy does take over the settings, unlike TLine's reversal, which drops the
    // knot count.
    EXPECT_EQ(r.GetDiv(), 5u);
    EXPECT_EQ(r.GetAngle(), 0.25);
    EXPECT_EQ(p.Get(1), 9);
}

TEST(IndexPolylineTest, Defaults)
{
    PLine p;
    EXPECT_EQ(p.GetCount(), 0);
    EXPECT_EQ(p.GetMode(), 0u);
    EXPECT_EQ(p.GetDiv(), 3u);
    EXPECT_EQ(p.GetAngle(), 0.0);
    EXPECT_EQ(p.GetArrangeAttr(), 0);
}
