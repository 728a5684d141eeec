#include <gtest/gtest.h>

#include <cmath>

#include "kernel/shape/outline_prep.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

cvector<Pnt2> Loop(std::initializer_list<Pnt2> pts)
{
    cvector<Pnt2> v;
    for (const Pnt2& p : pts)
        v.push_back(p);
    return v;
}

cvector<Pnt2> Square10() { return Loop({Pnt2(0, 0), Pnt2(10, 0), Pnt2(10, 10), Pnt2(0, 10), Pnt2(0, 0)}); }

} // namespace

TEST(DiscreteLine, FreeResamplingOfSquareGivesCorners)
{
    cvector<Pnt2> out;
    ASSERT_TRUE(Get2DDiscreteLine(Square10(), 10.0f, out));
    ASSERT_EQ(out.size(), 4u);
    const double expect[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out[i].x, expect[i][0], 1e-5);
        EXPECT_NEAR(out[i].y, expect[i][1], 1e-5);
    }
}

TEST(DiscreteLine, AtLeastTenPiecesWithPullBackAndEndMove)
{
    // unitLen × factor = 100 asks for no piece: ten pieces of 4. The points after
    // the corners (10,0) and (0,10) are pulled back to 3.2 of arc length and the
    // last one moves to 2 before the end.
    cvector<Pnt2> out;
    ASSERT_TRUE(shape::DiscreteLoopByUnit(Square10(), out, 20.0f, 5));
    const double expect[11][2] = {{0, 0},  {4, 0},    {8, 0},    {10, 1.2}, {10, 5.2}, {10, 9.2},
                                  {6.8, 10}, {2.8, 10}, {0, 9.6}, {0, 5.6},  {0, 2}};
    ASSERT_EQ(out.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        EXPECT_NEAR(out[i].x, expect[i][0], 1e-5) << i;
        EXPECT_NEAR(out[i].y, expect[i][1], 1e-5) << i;
    }
}

TEST(DiscreteLine, HairpinPointIsPulledBack)
{
    // Out 10 along x and back 0.5 above: with step 4 the point after the turn would
    // lie only 0.7 from the one before it.
    const cvector<Pnt2> line = Loop({Pnt2(0, 0), Pnt2(10, 0), Pnt2(10, 0.5), Pnt2(0.5, 0.5)});
    cvector<Pnt2> out;
    DiscreteLineByLen(line, 20.0f, 4.0f, out, -1);
    ASSERT_GE(out.size(), 4u);
    // Points 1 and 2 at 4 and 8; point 3 at 0.8 × step = 3.2 of arc length after
    // (8, 0): 2 along x, 0.5 up, 0.7 back.
    EXPECT_NEAR(out[2].x, 8.0, 1e-5);
    EXPECT_NEAR(out[3].x, 9.3, 1e-5);
    EXPECT_NEAR(out[3].y, 0.5, 1e-5);
}

TEST(DiscreteLine, FixedPiecesAndFailures)
{
    cvector<Pnt2> out;
    DiscreteLineByLen(Loop({Pnt2(0, 0), Pnt2(10, 0)}), 10.0f, 1.0f, out, 4);
    ASSERT_EQ(out.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(out[i].x, 2.5 * i, 1e-6);

    EXPECT_FALSE(Get2DDiscreteLine(cvector<Pnt2>(), 1.0f, out));
    EXPECT_FALSE(Get2DDiscreteLine(Loop({Pnt2(1, 1), Pnt2(1, 1.00004), Pnt2(1, 1)}), 1.0f, out));
    EXPECT_TRUE(out.empty());
    // A step that would need billions of points is refused, not attempted.
    EXPECT_FALSE(Get2DDiscreteLine(Square10(), 1e-9f, out));
    EXPECT_FALSE(shape::DiscreteLoopByUnit(Square10(), out, 1e-9f, 3));
    EXPECT_FALSE(shape::DiscreteLoopByUnit(cvector<Pnt2>(), out, 1.0f, 3));

    cvector<Pnt3> line3, out3;
    line3.push_back(Pnt3(0, 0, 0));
    line3.push_back(Pnt3(0, 0, 100));
    ASSERT_TRUE(shape::DiscreteLine3D(line3, out3));
    ASSERT_EQ(out3.size(), 6u);
    EXPECT_NEAR(out3[5].z, 100.0, 1e-6);
}

TEST(MakePolyline2D, EqualArcLength)
{
    cvector<Pnt2> out;
    MakePolyline(Loop({Pnt2(0, 0), Pnt2(6, 0), Pnt2(6, 6)}), out, 4);
    ASSERT_EQ(out.size(), 5u);
    const double expect[5][2] = {{0, 0}, {3, 0}, {6, 0}, {6, 3}, {6, 6}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(out[i].x, expect[i][0], 1e-6);
        EXPECT_NEAR(out[i].y, expect[i][1], 1e-6);
    }
    MakePolyline(cvector<Pnt2>(), out, 4);
    EXPECT_TRUE(out.empty());
}

TEST(SelfIntersection, Cases)
{
    struct Case {
        const char* name;
        cvector<Pnt2> line;
        bool crosses;
    } cases[] = {
        {"figure eight", Loop({Pnt2(0, 0), Pnt2(10, 10), Pnt2(10, 0), Pnt2(0, 10), Pnt2(0, 0)}), true},
        {"closed square", Square10(), false},
        {"open square", Loop({Pnt2(0, 0), Pnt2(10, 0), Pnt2(10, 10), Pnt2(0, 10)}), false},
        {"touching at a point", Loop({Pnt2(0, 0), Pnt2(10, 0), Pnt2(10, 10), Pnt2(5, 0), Pnt2(0, 10)}), true},
        // The segment from the last point back to the first crosses the stroke:
        // seen only once the loop is closed.
        {"step, open", Loop({Pnt2(0, 0), Pnt2(10, 0), Pnt2(10, 10), Pnt2(20, 10)}), false},
        {"step, closed", Loop({Pnt2(0, 0), Pnt2(10, 0), Pnt2(10, 10), Pnt2(20, 10), Pnt2(0, 0)}), true},
        {"empty", cvector<Pnt2>(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLineSelfIntersect(c.line), c.crosses) << c.name;
}

// Long outlines, where only segments near each other are compared: a crossing
// far along the line, a touch of two distant segments, the closing point, and
// a sound wavy circle whose neighbouring segments meet at their ends.
TEST(SelfIntersection, LongOutlines)
{
    const double pi = 3.14159265358979323846;
    auto wavy = [pi](int n, double r) {
        cvector<Pnt2> v;
        for (int i = 0; i < n; ++i) {
            const double t = 2 * pi * i / n, s = r * (1 + 0.1 * std::cos(7 * t));
            v.push_back(Pnt2(s * std::cos(t), s * std::sin(t)));
        }
        return v;
    };
    cvector<Pnt2> sound = wavy(5000, 1e5);
    EXPECT_FALSE(IsLineSelfIntersect(sound));
    sound.push_back(sound[0]);
    EXPECT_FALSE(IsLineSelfIntersect(sound));

    // Point 3000 pulled across the circle makes its two segments cross the far side.
    cvector<Pnt2> crossed = wavy(5000, 1e5);
    crossed[3000] = Pnt2(-crossed[3000].x * 1.5, -crossed[3000].y * 1.5);
    EXPECT_TRUE(IsLineSelfIntersect(crossed));

    // Point 4000 moved exactly onto point 1000: the two parts touch there.
    cvector<Pnt2> touching = wavy(5000, 100);
    touching[4000] = touching[1000];
    EXPECT_TRUE(IsLineSelfIntersect(touching));

    // Open, the way back from the last point to the first is not a segment;
    // closed by a last point past the start, it crosses the first segment.
    cvector<Pnt2> open = wavy(5000, 100);
    open.push_back(Pnt2(open[1].x * 1.01, open[1].y * 1.01 + 1));
    EXPECT_FALSE(IsLineSelfIntersect(open));
    open.push_back(Pnt2(open[1].x * 0.99, open[1].y * 0.99 - 1));
    EXPECT_TRUE(IsLineSelfIntersect(open));
}

TEST(LoopOrientation, Cases)
{
    cvector<Pnt2> a = Loop({Pnt2(0, 0), Pnt2(0, 10), Pnt2(10, 10), Pnt2(10, 0)});
    EXPECT_TRUE(IsLoopPtsAnticlockwise(a));
    cvector<Pnt2> b = Loop({Pnt2(10, 0), Pnt2(10, 10), Pnt2(0, 10), Pnt2(0, 0)});
    EXPECT_FALSE(IsLoopPtsAnticlockwise(b));
    cvector<Pnt2> c = Loop({Pnt2(0, 0), Pnt2(0, 10), Pnt2(10, 10), Pnt2(10, 0), Pnt2(0, 0.00001)});
    EXPECT_TRUE(IsLoopPtsAnticlockwise(c));
    EXPECT_EQ(c.size(), 4u);
    cvector<Pnt2> d = Loop({Pnt2(0, 0), Pnt2(1, 1)});
    EXPECT_TRUE(IsLoopPtsAnticlockwise(d));
}

TEST(OutlineCentre, FlatAndTurnedBack)
{
    EXPECT_EQ(shape::OutlineCenter(cvector<Pnt3>(), Pnt3(0, 0, 1), false).Magnitude(), 0.0);
    cvector<Pnt3> sq;
    sq.push_back(Pnt3(2, 4, 5));
    sq.push_back(Pnt3(12, 4, 5));
    sq.push_back(Pnt3(12, 10, 5));
    sq.push_back(Pnt3(2, 10, 5));
    for (bool flat : {true, false}) {
        const Pnt3 c = shape::OutlineCenter(sq, Pnt3(0, 0, 1), flat);
        EXPECT_EQ(c.x, 7.0);
        EXPECT_EQ(c.y, 7.0);
        EXPECT_EQ(c.z, 0.0);
    }
    // Drawn on the plane x = 3 seen along +x: the centre lies on the plane through
    // the origin, in the middle of the outline's extent.
    cvector<Pnt3> side;
    side.push_back(Pnt3(3, 0, 0));
    side.push_back(Pnt3(3, 4, 0));
    side.push_back(Pnt3(3, 4, 6));
    side.push_back(Pnt3(3, 0, 6));
    const Pnt3 c = shape::OutlineCenter(side, Pnt3(1, 0, 0), false);
    EXPECT_NEAR(c.x, 0.0, 1e-6);
    EXPECT_NEAR(c.y, 2.0, 1e-6);
    EXPECT_NEAR(c.z, 3.0, 1e-6);
}

TEST(RepeatedPoints, DroppedWithClosingRepeat)
{
    cvector<Pnt2> l = Loop({Pnt2(0, 0), Pnt2(0, 0.0001), Pnt2(5, 0), Pnt2(5, 0), Pnt2(5, 5), Pnt2(0.0002, 0)});
    EXPECT_TRUE(shape::DropRepeatedPoints(l, 0.001));
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[2].y, 5.0);
    EXPECT_FALSE(shape::DropRepeatedPoints(l, 0.001));
}
