/*
 * Checks how a sketch's control points become sampled polylines and how the point list and the
 * length are read from them. SetSketch only stores the spline, its kind and its symmetry flag;
 * RebuildPolyLines then makes the lines that GetPolyLinePoints and IsLongerThan use, so a rebuild
 * has to come between setting and reading. Both readers also depend on m_bHasSketch. The expected
 * sample counts and tensions are worked out by hand from simple shapes, mostly a square of side
 * 10.
 */
#include "app/tools/sketch/sketch_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using gomb::cvector;
using gomb::Pnt3;

namespace {

constexpr double kPi = 3.14159265358979323846;

gomb::CSpline MakeSpline(const std::vector<Pnt3>& pts, unsigned long mode)
{
    gomb::CSpline s;
    s.ChangeMode(mode);
    for (const Pnt3& p : pts)
        s.AddCtrlPoint(p);
    return s;
}

// The rebuild is a step of its own because SetSketch leaves m_polyLines empty; without it the
// tests that read lines would find none.
CSketchCurve MakeSketch(const std::vector<Pnt3>& pts, unsigned long mode)
{
    CSketchCurve sketch;
    sketch.SetSketch(MakeSpline(pts, mode), SketchKind::Outline, false);
    sketch.RebuildPolyLines();
    return sketch;
}

const std::vector<Pnt3> kSquare = {Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(10, 10, 0), Pnt3(0, 10, 0)};

cvector<Pnt3> ToCvector(const std::vector<Pnt3>& pts)
{
    cvector<Pnt3> out;
    for (const Pnt3& p : pts)
        out.push_back(p);
    return out;
}

double Dist(const Pnt3& a, const Pnt3& b)
{
    return (a - b).Magnitude();
}

} // namespace

// Gives the state a value other than its default first, so a member that Reset forgets shows up.
TEST(SketchCurve, ConstructionAndResetLeaveNoSketch)
{
    CSketchCurve sketch = MakeSketch(kSquare, CSketchCurve::kClosedMode);
    sketch.m_bSymmetric = true;
    sketch.m_nDragPoint = 2;
    sketch.m_selected.push_back(1);
    sketch.m_bMoved = true;
    sketch.m_nHoverHit = 1;
    sketch.m_ptHover = Pnt3(1, 2, 3);
    ASSERT_TRUE(sketch.m_bHasSketch);
    ASSERT_FALSE(sketch.m_polyLines.empty());

    sketch.Reset();
    const CSketchCurve fresh;
    // The same checks run on the reset sketch and on a newly constructed one, which keeps Reset
    // and the constructor in agreement. An index of -1 means no point, as 0 is a valid one.
    for (const CSketchCurve* s : std::vector<const CSketchCurve*>{&sketch, &fresh}) {
        EXPECT_FALSE(s->m_bHasSketch);
        EXPECT_EQ(s->m_nKind, SketchKind::None);
        EXPECT_FALSE(s->m_bSymmetric);
        EXPECT_EQ(s->m_spline.size(), 0);
        EXPECT_TRUE(s->m_polyLines.empty());
        EXPECT_EQ(s->m_nDragPoint, -1);
        EXPECT_TRUE(s->m_selected.empty());
        EXPECT_FALSE(s->m_bMoved);
        EXPECT_EQ(s->m_nHoverHit, -1);
        EXPECT_EQ(s->m_ptHover.x, 0.0);
    }
    // The curve mode survives a reset.
    EXPECT_EQ(sketch.m_spline.GetMode(), CSketchCurve::kClosedMode);
}

// ClearSelection drops the drag point, the selected points and the moved flag, but the curve they
// refer to has to stay.
TEST(SketchCurve, SetSketchLeavesPolyLinesAndClearSelectionKeepsSketch)
{
    CSketchCurve sketch;
    sketch.SetSketch(MakeSpline(kSquare, 4), SketchKind::EllipseOrHeart, true);
    EXPECT_TRUE(sketch.m_bHasSketch);
    EXPECT_EQ(sketch.m_nKind, SketchKind::EllipseOrHeart);
    EXPECT_TRUE(sketch.m_bSymmetric);
    EXPECT_EQ(sketch.m_spline.size(), 4);
    EXPECT_TRUE(sketch.m_polyLines.empty());

    sketch.m_nDragPoint = 1;
    sketch.m_selected.push_back(1);
    sketch.m_bMoved = true;
    sketch.ClearSelection();
    EXPECT_EQ(sketch.m_nDragPoint, -1);
    EXPECT_TRUE(sketch.m_selected.empty());
    EXPECT_FALSE(sketch.m_bMoved);
    EXPECT_TRUE(sketch.m_bHasSketch);
    EXPECT_EQ(sketch.m_spline.size(), 4);
}

// Mode 1 is open and gives one line fewer than there are points. Mode 4 closes the curve, but only
// from three points on: three points give 3 lines, while two give a single line in either mode
// rather than one there and one back.
TEST(SketchCurve, PolyLineCountsFollowPointCountAndClosure)
{
    struct Case {
        int points;
        unsigned long mode;
        unsigned lines;
    };
    const Case cases[] = {
        {0, 4, 0}, {1, 4, 0}, {2, 4, 1}, {2, 1, 1}, {3, 1, 2}, {3, 4, 3}, {4, 1, 3}, {4, 4, 4},
    };
    for (const Case& c : cases) {
        std::vector<Pnt3> pts(kSquare.begin(), kSquare.begin() + std::min(c.points, 4));
        if (c.points == 0)
            pts.clear();
        const CSketchCurve sketch = MakeSketch(pts, c.mode);
        EXPECT_EQ(sketch.m_polyLines.size(), c.lines) << c.points << " points, mode " << c.mode;
    }
}

// Two points are not sampled at all: the line holds just its two ends, even in the closed mode.
TEST(SketchCurve, TwoPointsGiveTheStraightLineOfThosePoints)
{
    const CSketchCurve sketch = MakeSketch({Pnt3(1, 2, 3), Pnt3(4, 5, 6)}, 4);
    ASSERT_EQ(sketch.m_polyLines.size(), 1u);
    ASSERT_EQ(sketch.m_polyLines[0].size(), 2u);
    EXPECT_EQ(sketch.m_polyLines[0][0].x, 1.0);
    EXPECT_EQ(sketch.m_polyLines[0][1].z, 6.0);
}

TEST(SketchCurve, SampleCountsFollowTheShareOfTheTotalLength)
{
    // Equal sides of a closed square: 1/4 x 4 x 10 + 3 = 13 samples.
    const CSketchCurve square = MakeSketch(kSquare, 4);
    // The 13 counts steps, not points; with both ends stored a line holds 14. The open chords
    // below work the same way, 8 steps giving 9 points and 18 giving 19.
    ASSERT_EQ(square.m_polyLines.size(), 4u);
    for (unsigned b = 0; b < 4; ++b)
        EXPECT_EQ(square.m_polyLines[b].size(), 14u) << b;

    // Open chords 1 and 3: int(1/4 x 2 x 10 + 3) = 8, int(3/4 x 2 x 10 + 3) = 18.
    const CSketchCurve open = MakeSketch({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 3, 0)}, 1);
    ASSERT_EQ(open.m_polyLines.size(), 2u);
    EXPECT_EQ(open.m_polyLines[0].size(), 9u);
    EXPECT_EQ(open.m_polyLines[1].size(), 19u);
}

TEST(SketchCurve, PolyLineBRunsFromPointBToItsSuccessor)
{
    const CSketchCurve sketch = MakeSketch(kSquare, 4);
    for (int b = 0; b < 4; ++b) {
        const cvector<Pnt3>& line = sketch.m_polyLines[unsigned(b)];
        EXPECT_LT(Dist(line[0], kSquare[unsigned(b)]), 1e-9) << b;
        EXPECT_LT(Dist(line[line.size() - 1], kSquare[unsigned((b + 1) % 4)]), 1e-9) << b;
    }
}

// Tension is 1 - sqrt(sin(angle / 2)), so a sharper corner gives a higher value. The third
// argument is the number of segments, not of points: 3 for four points when open, 4 when closed.
TEST(SketchCurve, TensionFromLengthRatioAndCornerAngle)
{
    // A straight, evenly spaced run: only the capped corner angle counts.
    const double straight = 1.0 - std::sqrt(std::sin(CSketchCurve::kMaxCornerAngle / 2.0));
    const cvector<Pnt3> run = ToCvector({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 0, 0)});
    for (int b = 0; b < 3; ++b)
        EXPECT_NEAR(CSketchCurve::SegmentTension(run, b, 3, false), straight, 1e-12) << b;
    EXPECT_NEAR(straight, 0.0003, 0.0001);

    // A segment half as long as its neighbour on a straight run.
    const double half = 1.0 - std::sqrt(std::sin(0.5 * kPi / 2.0));
    // A length ratio of 0.5 acts like a corner of 0.5 x pi, a right angle: sin(pi / 4) is 0.707,
    // its root 0.841, and the tension 0.159. That is why the same value serves for the square's
    // corners below.
    const cvector<Pnt3> uneven = ToCvector({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(3, 0, 0)});
    EXPECT_NEAR(CSketchCurve::SegmentTension(uneven, 0, 2, false), half, 1e-12);
    EXPECT_NEAR(half, 0.159, 0.001);
    // The longer one is not tightened by the shorter neighbour.
    EXPECT_NEAR(CSketchCurve::SegmentTension(uneven, 1, 2, false), straight, 1e-12);

    // Right-angled corners of a closed square: 1 - sqrt(sin(pi/4)) from the angle.
    const cvector<Pnt3> square = ToCvector(kSquare);
    for (int b = 0; b < 4; ++b)
        EXPECT_NEAR(CSketchCurve::SegmentTension(square, b, 4, true), half, 1e-12) << b;
    // Open, the first segment of the same points sees only its next corner.
    EXPECT_NEAR(CSketchCurve::SegmentTension(square, 0, 3, false), half, 1e-12);
}

// With a total length of zero there is no share to divide by. The count falls back to its constant
// 3 steps, so each line has 4 points, and the coordinates must not become NaN. In the point list
// all 12 samples merge into one.
TEST(SketchCurve, PointsInOnePlaceGiveFiniteMinimalSamples)
{
    const CSketchCurve sketch = MakeSketch({Pnt3(1, 1, 1), Pnt3(1, 1, 1), Pnt3(1, 1, 1)}, 4);
    ASSERT_EQ(sketch.m_polyLines.size(), 3u);
    for (unsigned b = 0; b < 3; ++b) {
        ASSERT_EQ(sketch.m_polyLines[b].size(), 4u);
        for (unsigned i = 0; i < 4; ++i)
            EXPECT_TRUE(std::isfinite(sketch.m_polyLines[b][i].x));
    }
    cvector<Pnt3> pts;
    sketch.GetPolyLinePoints(pts);
    EXPECT_EQ(pts.size(), 1u);
}

TEST(SketchCurve, PointListJoinsThePiecesOnce)
{
    const CSketchCurve open = MakeSketch({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 3, 0)}, 1);
    cvector<Pnt3> pts;
    open.GetPolyLinePoints(pts);
    // 9 + 19 samples, the shared end point once.
    ASSERT_EQ(pts.size(), 27u);
    // A joint kept from both neighbouring lines would show up here as a distance of zero.
    for (unsigned i = 1; i < pts.size(); ++i)
        EXPECT_GT(Dist(pts[i], pts[i - 1]), 0.0001) << i;
    EXPECT_LT(Dist(pts[pts.size() - 1], Pnt3(1, 3, 0)), 1e-9);

    // A closed sketch ends where it started.
    const CSketchCurve closed = MakeSketch(kSquare, 4);
    closed.GetPolyLinePoints(pts);
    // The four lines hold 4 x 14 = 56 points; the three inner joints are merged, which leaves 53.
    // The closing point stays, although it repeats the first.
    ASSERT_EQ(pts.size(), 4u * 13u + 1u);
    EXPECT_LT(Dist(pts[0], pts[pts.size() - 1]), 1e-9);
}

// Only the flag is cleared, the polylines remain, so this shows that the flag alone decides. The
// list starts with a stray point to prove that it is emptied and not just left untouched.
TEST(SketchCurve, PointListAndLengthNeedASketch)
{
    CSketchCurve sketch = MakeSketch(kSquare, 4);
    sketch.m_bHasSketch = false;
    cvector<Pnt3> pts;
    pts.push_back(Pnt3(9, 9, 9));
    sketch.GetPolyLinePoints(pts);
    EXPECT_TRUE(pts.empty());
    EXPECT_FALSE(sketch.IsLongerThan(1.0f));

    CSketchCurve onePoint = MakeSketch({Pnt3(0, 0, 0)}, 4);
    ASSERT_TRUE(onePoint.m_bHasSketch);
    onePoint.GetPolyLinePoints(pts);
    EXPECT_TRUE(pts.empty());
    // A length of 0 would exceed -1, so the answer comes from there being no line, not from
    // comparing lengths.
    EXPECT_FALSE(onePoint.IsLongerThan(-1.0f));
}

// The comparison is strict: a line of length 5 is not longer than 5.
TEST(SketchCurve, IsLongerThanSumsThePolyLines)
{
    const CSketchCurve line = MakeSketch({Pnt3(0, 0, 0), Pnt3(5, 0, 0)}, 1);
    EXPECT_TRUE(line.IsLongerThan(4.9f));
    EXPECT_FALSE(line.IsLongerThan(5.0f));

    // The rounded square is longer than its inscribed circle and shorter than its
    // own control polygon plus a margin.
    const CSketchCurve square = MakeSketch(kSquare, 4);
    // The length must lie between 31.4, the circle of diameter 10, and 45, the square's outline of
    // 40 plus 5.
    EXPECT_TRUE(square.IsLongerThan(float(10 * kPi)));
    EXPECT_FALSE(square.IsLongerThan(45.0f));
}
