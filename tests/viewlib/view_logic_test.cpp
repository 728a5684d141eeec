// The view base's rules that need no window.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/matrix.h"
#include "viewlib/view_logic.h"

using namespace panorel;
using gomb::Pnt3;

TEST(ViewLogic, WheelNotchesNarrowAndClamp)
{
    // Each notch of 120 narrows by a little, and rounding adds up over 20 of them, hence the
    // tolerance. The limits are compared exactly because clamping returns the limit itself.
    double h = kStartHalfWidth;
    for (int i = 0; i < 20; ++i)
        h = WheelHalfWidth(h, 120);
    EXPECT_NEAR(h, 260, 1e-4);
    for (int i = 0; i < 100; ++i)
        h = WheelHalfWidth(h, 120);
    EXPECT_EQ(h, 50);
    for (int i = 0; i < 1000; ++i)
        h = WheelHalfWidth(h, -120);
    EXPECT_EQ(h, 4500);
    EXPECT_EQ(ClampHalfWidth(49.999), 50);
    EXPECT_EQ(ClampHalfWidth(4500.01), 4500);
    EXPECT_EQ(ClampHalfWidth(1234), 1234);
}

TEST(ViewLogic, NavigationTable)
{
    // Left and right together zoom, though each alone would rotate or pan. Control does not change
    // the operation; it matters later, when the rotation's axes are chosen. Without Alt a held
    // button starts nothing.
    struct {
        unsigned flags;
        bool alt;
        int op;
    } cases[] = {
        {kMkLButton | kMkRButton, true, kMouseOpZoom},
        {kMkMButton, true, kMouseOpZoom},
        {kMkLButton | kMkMButton, true, kMouseOpZoom},
        {kMkLButton, true, kMouseOpRotate},
        {kMkLButton | kMkControl, true, kMouseOpRotate},
        {kMkRButton, true, kMouseOpPan},
        {0, true, kMouseOpNone},
        {kMkLButton, false, kMouseOpNone},
        {kMkLButton | kMkRButton, false, kMouseOpNone},
        {kMkRButton, false, kMouseOpNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MouseOpFromFlags(c.flags, c.alt), c.op) << c.flags << " alt " << c.alt;
}

TEST(ViewLogic, ZoomDragTakesTheLargerMotion)
{
    // The horizontal motion is negated and the vertical one keeps its sign, so dragging right
    // narrows the view and dragging down widens it.
    EXPECT_EQ(ZoomDragStep(30, 10), -30); // narrows by 30
    EXPECT_EQ(ZoomDragStep(10, 30), 30);  // widens by 30
    EXPECT_EQ(ZoomDragStep(-5, 5), 5);    // equal: the horizontal one
}

TEST(ViewLogic, RotateDragTurnsPerAxisMode)
{
    // The factor is a float, so it is -0.01 rounded to single precision. A double -0.01 here would
    // differ by about 2 parts in 10^8, too much for EXPECT_DOUBLE_EQ.
    const float k = -0.01f;
    // True stands for a turn about the node's own axis, false for one about the screen's. Mode 1
    // uses the vertical motion of 7 pixels, modes 2 and 3 the horizontal 100. Mode 4 uses both,
    // and Control leaves it just the y turn.
    struct {
        int mode;
        bool ctrl;
        std::vector<NodeTurn> turns;
    } cases[] = {
        {1, false, {{false, Pnt3(1, 0, 0), k * 7.0}}},
        {1, true, {{false, Pnt3(1, 0, 0), k * 7.0}}},
        {2, false, {{true, Pnt3(0, 1, 0), k * 100.0}}},
        {4, true, {{true, Pnt3(0, 1, 0), k * 100.0}}},
        {3, false, {{true, Pnt3(0, 0, 1), k * 100.0}}},
        {4, false, {{true, Pnt3(0, 1, 0), k * 100.0}, {false, Pnt3(1, 0, 0), k * 7.0}}},
    };
    for (const auto& c : cases) {
        auto turns = RotateDragTurns(c.mode, c.ctrl, 100, 7);
        ASSERT_EQ(turns.size(), c.turns.size()) << c.mode;
        // The order is checked too, since the view applies the turns one after another and turns
        // about different axes do not commute.
        for (size_t i = 0; i < turns.size(); ++i) {
            EXPECT_EQ(turns[i].ownAxes, c.turns[i].ownAxes);
            EXPECT_EQ(turns[i].axis.x, c.turns[i].axis.x);
            EXPECT_EQ(turns[i].axis.y, c.turns[i].axis.y);
            EXPECT_EQ(turns[i].axis.z, c.turns[i].axis.z);
            EXPECT_DOUBLE_EQ(turns[i].angle, c.turns[i].angle);
        }
    }
    // 100 pixels make about one radian.
    EXPECT_NEAR(RotateDragTurns(4, false, 100, 0)[0].angle, -1, 1e-6);
}

TEST(ViewLogic, HorizontalOrVerticalSnapping)
{
    // Starts at a value no case produces, so a write to the point can be told from none.
    CPoint s(-1, -1);
    // A deviation of 3 snaps over a length of 40 further down but not over 14 here: a short move
    // is refused even when it is nearly straight.
    EXPECT_FALSE(SnapHorizontalOrVertical(CPoint(0, 0), CPoint(3, 14), 10, s));
    EXPECT_EQ(s, CPoint(-1, -1));
    EXPECT_FALSE(SnapHorizontalOrVertical(CPoint(5, 5), CPoint(5, 5), 10, s));
    EXPECT_TRUE(SnapHorizontalOrVertical(CPoint(0, 0), CPoint(3, 40), 10, s));
    EXPECT_EQ(s, CPoint(0, 40));
    // The motion is (-40, 2), so it counts as horizontal: x comes from the second point and y from
    // the first.
    EXPECT_TRUE(SnapHorizontalOrVertical(CPoint(10, 10), CPoint(-30, 12), 10, s));
    EXPECT_EQ(s, CPoint(-30, 10));
    // The deviation must be below half the tolerance; the point stays unwritten.
    s = CPoint(-1, -1);
    EXPECT_FALSE(SnapHorizontalOrVertical(CPoint(0, 0), CPoint(5, 40), 10, s));
    EXPECT_EQ(s, CPoint(-1, -1));
    // Within the tolerance but steeper than 0.35 rad: written, yet false.
    EXPECT_FALSE(SnapHorizontalOrVertical(CPoint(0, 0), CPoint(16, 40), 40, s));
    // The deviation of 16 is below half of 40, but atan(16 / 40) is about 0.38 rad. Callers
    // therefore have to go by the return value, not by whether the point changed.
    EXPECT_EQ(s, CPoint(0, 40));
}

TEST(ViewLogic, ReadoutTextsInTheDocumentsUnitAndPrecision)
{
    // The value is divided by the scale before it is formatted: 123.456 / 10 = 12.3456, shown as
    // 12.35.
    EXPECT_EQ(FormatReadout("x:", 123.456, 10.0, "%.2f"), "x:12.35");
    EXPECT_EQ(FormatReadout("y:", -25.4, 25.4, "%.1f"), "y:-1.0");
    EXPECT_EQ(FormatReadout("z:", 1.0, 1.0, "%.4f"), "z:1.0000");
    EXPECT_EQ(FormatReadout("z:", 0.5, 1.0, "%.3f"), "z:0.500");
    // Anything but the four fixed formats gives the label alone.
    EXPECT_EQ(FormatReadout("x:", 1.0, 1.0, ""), "x:");
    // Given to printf, these conversions would ask for arguments that are not there, so the text
    // is matched against the known formats first.
    EXPECT_EQ(FormatReadout("x:", 1.0, 1.0, "%s%s%n"), "x:");
    EXPECT_EQ(FormatReadout("x:", 1.0, 1.0, "%.5f"), "x:");
}

TEST(ViewLogic, ArcSegments)
{
    EXPECT_TRUE(ArcSegments(10, 1.5).empty());
    // One segment per degree, 45 on each side of the x axis.
    auto segs = ArcSegments(10, 90);
    ASSERT_EQ(segs.size(), 90u);
    EXPECT_NEAR(segs[0].x0, 10 * std::cos(45 * M_PI / 180), 1e-12);
    EXPECT_NEAR(segs[0].y0, 10 * std::sin(45 * M_PI / 180), 1e-12);
    // The segments alternate between the two sides: the first starts at +45 degrees, the second at
    // -45, and they work inward until the last ends at (10, 0). Neighbours in the list do not
    // join, so they cannot be drawn as one strip.
    EXPECT_NEAR(segs[1].y0, -segs[0].y0, 1e-12);
    EXPECT_NEAR(segs.back().x1, 10, 1e-12);
    EXPECT_NEAR(segs.back().y1, 0, 1e-12);
}

TEST(ViewLogic, ArrowTurnsAndMarkerSquare)
{
    EXPECT_EQ(ArrowTurnDegrees(0), 0);
    EXPECT_EQ(ArrowTurnDegrees(1), 180);
    EXPECT_EQ(ArrowTurnDegrees(2), -90);
    EXPECT_EQ(ArrowTurnDegrees(3), 90);
    // A direction outside 0 to 3 is treated like 0.
    EXPECT_EQ(ArrowTurnDegrees(9), 0);

    // Toward the viewer +z, up +y: a square aligned with the screen, 2000 in front.
    Pnt3 c[4];
    // The second argument is half the diagonal: with the square root of 2 the sides lie one unit
    // from the centre.
    MarkerSquareCorners(Pnt3(1, 2, 3), std::sqrt(2.0), Pnt3(0, 0, 1), Pnt3(0, 1, 0), c);
    // Upper left, lower left, lower right, upper right: the corners run round the square, so
    // joining them in order gives its outline.
    const double want[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].x, 1 + want[i][0], 1e-9) << i;
        EXPECT_NEAR(c[i].y, 2 + want[i][1], 1e-9) << i;
        EXPECT_NEAR(c[i].z, 2003, 1e-9) << i;
    }
}

TEST(ViewLogic, BillboardKeepsOnlyTheTranslation)
{
    gomb::MatX4 r;
    // A turn about a slanted axis leaves none of the nine axis elements at its identity value, so
    // one that is not reset shows up.
    r.SetRotate(Pnt3(1, 1, 0).Normalize(), 0.3);
    r.m[12] = 5;
    r.m[13] = 6;
    r.m[14] = 7;
    BillboardMatrix(r.m);
    const double want[16] = {1, 0, 0, r.m[3], 0, 1, 0, r.m[7], 0, 0, 1, r.m[11], 5, 6, 7, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r.m[i], want[i]) << i;
}

TEST(ViewLogic, AFrameWaitsOnlyWhileInputKeepsComingAndNotLongerThanItsShare)
{
    // Times are in milliseconds. The wait is bounded by 25 and by half the last frame's time: for
    // 600 the half is 300 and 25 decides, for 12 the half is 6, so 5 still waits and 6 does not.
    const struct {
        double sinceAsked, sinceInput, lastFrame;
        bool waits;
    } cases[] = {
        {5, 0.3, 600, true},    // moves still coming, a slow frame
        {24, 1, 600, true},     // still within the longest wait
        {25, 1, 600, false},    // the longest wait is over
        {5, 5, 600, true},      // a pause as long as an update tick
        {5, 6, 600, false},     // the burst is over
        {5, 8, 600, false},     // a hand's mouse at 125 Hz
        {5, 40, 600, false},    // a lone move
        {5, 0.3, 12, true},     // a cheap frame waits half its time
        {6, 0.3, 12, false},
        {0, 0, 0, false},       // no frame drawn yet: nothing to share
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameWaitsForInput(c.sinceAsked, c.sinceInput, c.lastFrame), c.waits)
            << c.sinceAsked << " " << c.sinceInput << " " << c.lastFrame;
}
