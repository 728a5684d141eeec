/*
 * Pins down what the polyline helpers return when they measure, thin out or subdivide a point
 * list, mostly at the edges of their input. Each test builds a tiny polyline in place, calls one
 * function and compares the result with values worked out by hand. No state passes from one test
 * to the next, but inside a test an output or tolerance may be reused, so the order of calls there
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/geometry/sketch_polyline.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

cvector<Pnt3> Line3(std::initializer_list<Pnt3> pts)
{
    cvector<Pnt3> v;
    for (const Pnt3& p : pts)
        v.push_back(p);
    return v;
}

cvector<Pnt2> Line2(std::initializer_list<Pnt2> pts)
{
    cvector<Pnt2> v;
    for (const Pnt2& p : pts)
        v.push_back(p);
    return v;
}

// A mismatch is reported at the lines in here and not at the call, so the failing call has to be
// recognised by its printed coordinates.
void ExpectPoint(const Pnt3& p, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

} // namespace

TEST(GetPointByScl, EndsAndMeasuredLength)
{
    const cvector<Pnt3> line = Line3({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(3, 0, 0)});
    // Scales outside 0 to 1 clamp to the nearer end: -0.5 gives the first point and 2 the last.
    ExpectPoint(GetPointByScl(line, -0.5f, 3.0f), 0, 0, 0);
    ExpectPoint(GetPointByScl(line, 0.0f, 3.0f), 0, 0, 0);
    ExpectPoint(GetPointByScl(line, 1.0f, 3.0f), 3, 0, 0);
    ExpectPoint(GetPointByScl(line, 2.0f, 3.0f), 3, 0, 0);
    // The magic length asks for the measured one (3).
    ExpectPoint(GetPointByScl(line, 0.25f, kMeasureLength), 0.75, 0, 0);
    // A target reached exactly at a segment's end gives that end.
    ExpectPoint(GetPointByScl(line, 0.5f, 2.0f), 1, 0, 0);
}

TEST(GetPointByScl, OnlyTheExactMagicLengthIsMeasured)
{
    const cvector<Pnt3> line = Line3({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(3, 0, 0)});
    const float next = std::nextafter(kMeasureLength, 2.0f * kMeasureLength);
    // Taken as given: 0.25 × 1000000.0625 lies far beyond the polyline.
    ExpectPoint(GetPointByScl(line, 0.25f, next), 0, 0, 0);
    // The target 0.5 × 100 = 50 overshoots the 3 units of polyline, and the answer is the origin,
    // not the last point. An empty polyline gives the same, so the result alone does not tell
    // these cases from a real hit at the origin.
    ExpectPoint(GetPointByScl(line, 0.5f, 100.0f), 0, 0, 0);
    ExpectPoint(GetPointByScl(cvector<Pnt3>(), 0.5f, 1.0f), 0, 0, 0);
}

TEST(GetVtsArrLen, SumsSegments)
{
    EXPECT_EQ(GetVtsArrLen(Line3({Pnt3(4, 5, 6)})), 0.0f);
    EXPECT_EQ(GetVtsArrLen(cvector<Pnt3>()), 0.0f);
    // The segments are 5 (a 3-4-5 triangle) and 2 long.
    EXPECT_FLOAT_EQ(GetVtsArrLen(Line3({Pnt3(0, 0, 0), Pnt3(3, 4, 0), Pnt3(3, 4, 2)})), 7.0f);
}

TEST(SimplifyDP2D, LaterOfEqualDistancesWinsAndEndsStayUntouched)
{
    const cvector<Pnt2> pts = Line2({Pnt2(0, 0), Pnt2(1, 2), Pnt2(3, 2), Pnt2(4, 0)});
    cvector<bool> keep(4u, false);
    // Points 1 and 2 both lie 2 from the chord (0,0)-(4,0), above 1.9, and the later one is kept.
    // The ends are never marked, so a caller that wants them must set them itself.
    SimplifyDP(pts, 0, 3, keep, 1.9);
    EXPECT_FALSE(keep[0]);
    EXPECT_FALSE(keep[1]); // 1.11 from the chord (0,0)-(3,2): below the tolerance
    EXPECT_TRUE(keep[2]);
    EXPECT_FALSE(keep[3]);

    cvector<bool> none(4u, false);
    // Between neighbours 1 and 2 there is no inner point, so even a zero tolerance marks nothing.
    SimplifyDP(pts, 1, 2, none, 0.0);
    SimplifyDP(pts, 0, 9, none, 0.0); // out of range: nothing
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(none[i]);
}

TEST(GetTurningPoints, TwoPointsAndShortLastSegment)
{
    cvector<int> idx;
    cvector<Pnt2> corners;
    // The points are only about 7.07 apart, less than the tolerance of 10, yet both are reported:
    // the ends survive any closeness.
    GetTurningPoints(Line2({Pnt2(0, 0), Pnt2(5, 5)}), idx, corners, 10.0);
    ASSERT_EQ(idx.size(), 2u);
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 1);
    EXPECT_EQ(corners[1].x, 5.0);

    // An L whose second-last point lies within the tolerance of the last one.
    const cvector<Pnt2> stroke =
        Line2({Pnt2(0, 0), Pnt2(50, 0), Pnt2(100, 0), Pnt2(100, 50), Pnt2(100, 100), Pnt2(100, 105)});
    idx.clear();
    corners.clear();
    // Points 1 and 3 lie on straight runs. Point 4 is only 5 from the last point, so the end takes
    // its place and the corners are 0, 2 and 5.
    GetTurningPoints(stroke, idx, corners, 10.0);
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 2);
    EXPECT_EQ(idx[2], 5);
    for (unsigned i = 0; i < idx.size(); ++i)
        EXPECT_NE(idx[i], 4);
}

TEST(GetTurningPoints, RepeatedPositionReportsFirstIndex)
{
    // Out to (100, 0), back through the start position, then up.
    const cvector<Pnt3> stroke = Line3({Pnt3(0, 0, 0), Pnt3(100, 0, 0), Pnt3(0, 0, 0), Pnt3(0, 100, 0)});
    cvector<int> idx;
    cvector<Pnt3> corners;
    // Indices follow from positions, so with a repeated position they need not ascend, and a
    // caller cannot use neighbouring ones as a range without checking.
    GetTurningPoints(stroke, idx, corners, 5.0);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 1);
    EXPECT_EQ(idx[2], 0); // the position of point 2 occurs first at index 0
    EXPECT_EQ(idx[3], 3);
}

TEST(UniformPolyLine, SplitsOnlyLongSegments)
{
    struct Case {
        double length;
        // With step 10, a segment of 15 stays whole, 15.5 becomes two pieces of 7.75 and 34 three
        // of about 11.33. A piece may therefore be longer than the step.
        unsigned points;
    } cases[] = {{15.0, 2u}, {15.5, 3u}, {34.0, 4u}, {5.0, 2u}};
    for (const Case& c : cases) {
        cvector<Pnt3> out;
        UniformPolyLine(Line3({Pnt3(0, 0, 0), Pnt3(c.length, 0, 0)}), out, 10.0);
        ASSERT_EQ(out.size(), c.points) << c.length;
        const double piece = c.length / double(c.points - 1);
        for (unsigned i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i].x, piece * i, 1e-9);
    }
    cvector<Pnt3> one;
    UniformPolyLine(Line3({Pnt3(1, 2, 3)}), one, 10.0);
    ASSERT_EQ(one.size(), 1u);
    ExpectPoint(one[0], 1, 2, 3);
    // Input points are kept as they are, each once.
    cvector<Pnt3> out;
    // The segment of 3 stays whole and the one of 34 gets two inner points: 3 + 2 = 5, with the
    // shared corner counted once.
    UniformPolyLine(Line3({Pnt3(0, 0, 0), Pnt3(3, 0, 0), Pnt3(3, 34, 0)}), out, 10.0);
    ASSERT_EQ(out.size(), 5u);
    ExpectPoint(out[1], 3, 0, 0);
    ExpectPoint(out[4], 3, 34, 0);
}

TEST(ReComputeTol, ScalesByDiagonalOverLength)
{
    cvector<CPoint> straight;
    for (int x = 0; x <= 100; x += 10)
        straight.push_back(CPoint(x, 7));
    double tol = 10.0;
    // Path and diagonal are both 100, so the factor is 1.
    ReComputeTol(straight, tol);
    EXPECT_DOUBLE_EQ(tol, 10.0);

    // Back and forth over a 30 × 40 box: path 150, diagonal 50.
    cvector<CPoint> wander;
    wander.push_back(CPoint(0, 0));
    wander.push_back(CPoint(30, 40));
    wander.push_back(CPoint(0, 0));
    wander.push_back(CPoint(30, 40));
    // The tolerance is changed in place: 10 × 50 / 150.
    ReComputeTol(wander, tol);
    EXPECT_DOUBLE_EQ(tol, 10.0 / 3.0);

    cvector<CPoint> still;
    still.push_back(CPoint(5, 5));
    still.push_back(CPoint(5, 5));
    // A path of zero length leaves the tolerance as the previous call set it.
    ReComputeTol(still, tol);
    EXPECT_DOUBLE_EQ(tol, 10.0 / 3.0);
}
