// The views' rules without a window: cursors, hints, view names, readout,
// settings text, the grid plan, standard views, the fit, the flat wheel and
// where a box lies on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/views/faction.h"
#include "app/views/part_screen_rect.h"
#include "app/views/view_rules.h"

using namespace views;
using gomb::Pnt3;

// The rows follow the order of decision: Alt with the mouse buttons, then the transform mode, then
// the free-hand sub-mode. Rows where several of these apply at once pin that order, so moving a
// check up or down makes one of them fail.
TEST(ViewRules, ToyViewCursorsBySubModeAndKeys)
{
    // The flags l and r are the left and right mouse buttons. With Alt, both together zoom, left
    // alone rotates, right alone pans and neither gives the base cursor. Without Alt they do not
    // count, as the LocalShape row with l set shows.
    struct Case {
        bool alt, l, r;
        TransformMode transform;
        ToolKind tool;
        SubMode sub;
        int id;
    };
    const ToolKind F = ToolKind::FreeHand;
    const TransformMode None = TransformMode::None, Rot = TransformMode::Rotate, Mov = TransformMode::Move,
                        Sca = TransformMode::Scale;
    const Case cases[] = {
        // Alt decides first, whatever the tool.
        {true, true, true, None, F, SubMode::Brush, kCursorZoom},
        {true, true, false, None, F, SubMode::Brush, kCursorRotate}, // not the brush
        {true, false, true, Mov, F, SubMode::Outline, kCursorPan},
        {true, false, false, Rot, F, SubMode::Brush, kCursorBase},
        // Then the transform mode.
        {false, false, false, Mov, F, SubMode::Brush, kCursorPan},
        {false, false, false, Rot, ToolKind::Ruler, SubMode::Outline, kCursorRotate},
        {false, false, false, Sca, ToolKind::None, SubMode::Outline, kCursorZoom},
        // Then the free-hand tool's sub-mode.
        {false, false, false, None, F, SubMode::Brush, kCursorBrush},
        {false, false, false, None, F, SubMode::Fill, kCursorFill},
        {false, false, false, None, F, SubMode::PickColour, kCursorPickColour},
        {false, false, false, None, F, SubMode::Cut, kCursorArrow},
        {false, false, false, None, F, SubMode::Trim, kCursorArrow},
        {false, false, false, None, F, SubMode::Merge, kCursorArrow},
        {false, false, false, None, F, SubMode::Outline, kCursorSketch},
        {false, false, false, None, F, SubMode::Revolve, kCursorSketch},
        {false, false, false, None, F, SubMode::CurvePaint, kCursorSketch},
        {false, false, false, None, F, SubMode::Extrude, kCursorSketch},
        {false, false, false, None, F, SubMode::Sphere, kCursorShape},
        {false, false, false, None, F, SubMode::Torus, kCursorShape},
        {false, false, false, None, F, SubMode::EllipseOutline, kCursorShape},
        {false, false, false, None, F, SubMode::HeartOutline, kCursorShape},
        {false, false, false, None, F, SubMode::EllipsePaint, kCursorShape},
        {false, false, false, None, F, SubMode::HeartPaint, kCursorShape},
        {false, false, false, None, F, SubMode::Select, kCursorArrow},
        {false, false, false, None, F, SubMode::Pipe, kCursorArrow},
        {false, false, false, None, F, SubMode::SketchEdit, kCursorArrow},
        {false, false, false, None, F, SubMode::AxisDeform, kCursorArrow},
        // Other tools and no tool: the arrow.
        {false, true, false, None, ToolKind::LocalShape, SubMode::Brush, kCursorArrow},
        {false, false, false, None, ToolKind::None, SubMode::Brush, kCursorArrow},
    };
    // The message prints the three flags as adjacent digits, so "110" means Alt and left without
    // right.
    for (const Case& c : cases)
        EXPECT_EQ(ToyViewCursorId(c.alt, c.l, c.r, c.transform, c.tool, c.sub), c.id)
            << c.alt << c.l << c.r << " transform " << TransformModeNumber(c.transform) << " sub " << c.sub;
}

// The first flag gates the rest: without it the arrow stays even with the other three set. With
// it, the fourth flag alone zooms, just as the two middle flags do together, while one middle flag
// alone turns or moves.
TEST(ViewRules, FlatViewCursors)
{
    EXPECT_EQ(FlatViewCursorId(false, true, true, true), kCursorArrow);
    EXPECT_EQ(FlatViewCursorId(true, true, true, false), kCursorZoom);
    EXPECT_EQ(FlatViewCursorId(true, false, false, true), kCursorZoom);
    EXPECT_EQ(FlatViewCursorId(true, true, false, false), kCursorFlatRotate);
    EXPECT_EQ(FlatViewCursorId(true, false, true, false), kCursorSizeAll);
    EXPECT_EQ(FlatViewCursorId(true, false, false, false), kCursorArrow);
}

// Whole texts are compared, so any change of wording or punctuation in the rules has to be made
// here as well. The text "就绪" is the common answer wherever no specific hint applies.
TEST(ViewRules, HintTexts)
{
    EXPECT_EQ(ToolHintText(ToolKind::FreeHand, SubMode::Outline, TransformMode::None),
        "按下左健，移动鼠标，绘制一根封闭的曲线，生成一个三维模型。");
    EXPECT_EQ(ToolHintText(ToolKind::FreeHand, SubMode::Select, TransformMode::None),
        "按下左键和Alt键，移动鼠标旋转模型；按下右键和Alt键，移动鼠标移动模型；"
        "同时按下左右键和Alt键，移动鼠标缩放模型。");
    EXPECT_EQ(ToolHintText(ToolKind::FreeHand, SubMode::PickColour, TransformMode::None),
        "用左健在模型表面上点击，调色板的颜色会变成与模型表面的颜色一致。");
    // Sub-modes without a text of their own (and a number no sub-mode has), and tools without one.
    for (SubMode sub : {SubMode::Pipe, SubMode::Ellipsoid, SubMode::Torus, SubMode::HeartOutline, SubMode::Split,
             SubMode::EllipsePaint, SubMode::PictureMap, SubMode::Extrude, SubModeFromStored(99)})
        EXPECT_EQ(ToolHintText(ToolKind::FreeHand, sub, TransformMode::None), "就绪") << sub;
    EXPECT_EQ(ToolHintText(ToolKind::None, SubMode::Outline, TransformMode::None), "就绪");
    // A transform mode alone is not enough to bring up a transform hint; this tool still gets the
    // default text.
    EXPECT_EQ(ToolHintText(ToolKind::Other, SubMode::Outline, TransformMode::Rotate), "就绪");
    // The transform text wins over the sub-mode's, for the free-hand tool only.
    EXPECT_EQ(ToolHintText(ToolKind::FreeHand, SubMode::Outline, TransformMode::Rotate), "选择要旋转的模型，然后旋转该模型。");
    EXPECT_EQ(ToolHintText(ToolKind::FreeHand, SubMode::Brush, TransformMode::Move), "选择要旋转的模型，然后平移该模型。");
    EXPECT_EQ(ToolHintText(ToolKind::FreeHand, SubMode::Brush, TransformMode::Scale), "选择要旋转的模型，然后缩放该模型。");
    // The ruler keeps its own text while a transform mode is set, the counterpart of the free-hand
    // rows above.
    EXPECT_EQ(ToolHintText(ToolKind::Ruler, SubMode::Outline, TransformMode::Move), "在画面中点击两个测量点，显示这两点的距离。");
    EXPECT_EQ(ToolHintText(ToolKind::LocalShape, SubMode::Outline, TransformMode::None),
        "选择一个或多个网格顶点，并移动网格顶点的位置，从而改变模型表面的形状。"
        "使用上下键可以改变点的影响范围，使用左右键可以改变点的位置。");
}

// The result is either the transform passed in or None. Restoring a sub-mode can end a transform
// but does not start one, which the two None rows check.
TEST(ViewRules, TransformAfterUndoFollowsTheRestoredSubMode)
{
    struct Case {
        TransformMode transform;
        SubMode restoredSubMode;
        TransformMode expected;
    };
    const TransformMode None = TransformMode::None, Rot = TransformMode::Rotate, Mov = TransformMode::Move,
                        Sca = TransformMode::Scale;
    const Case cases[] = {
        // A drawing, painting or primitive sub-mode cannot share the view with a
        // transform: the transform ends.
        {Rot, SubMode::Outline, None},
        {Mov, SubMode::Outline, None},
        {Sca, SubMode::Revolve, None},
        {Rot, SubMode::SketchEdit, None},
        {Mov, SubMode::Brush, None},
        {Sca, SubMode::Cube, None},
        {Rot, SubMode::Extrude, None},
        // Selection is the transforms' own sub-mode: the transform stays.
        {Rot, SubMode::Select, Rot},
        {Mov, SubMode::Select, Mov},
        {Sca, SubMode::Select, Sca},
        // No transform stays none.
        {None, SubMode::Select, None},
        {None, SubMode::Outline, None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransformModeAfterRestore(c.transform, c.restoredSubMode), c.expected)
            << TransformModeNumber(c.transform) << " " << c.restoredSubMode;
}

// Indices 0 to 6 have fixed names, and the order of the table is the numbering itself. An index
// just outside either end must fall back to the text for an arbitrary view instead of reading past
// a table.
TEST(ViewRules, ViewAndPartNames)
{
    const char* names[] = {"视图: 正视图", "视图: 后视图", "视图: 左视图", "视图: 右视图",
        "视图: 俯视图", "视图: 仰视图", "视图: 透视图"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ViewNameText(i), names[i]);
    EXPECT_EQ(ViewNameText(-1), "视图: 任意视图");
    EXPECT_EQ(ViewNameText(7), "视图: 任意视图");
    // An empty part name leaves the label with its two trailing spaces.
    EXPECT_EQ(PartNameText(""), "模型名:  ");
    EXPECT_EQ(PartNameText("Toy3"), "模型名:  Toy3");
}

// The value is divided by the scale before it is formatted. A quotient smaller than one step of
// the last decimal reads as plain zero: 0.00999 at two decimals gives 0.00, not 0.01, and -0.04 at
// one decimal loses its minus sign.
TEST(ViewRules, ReadoutPrecision)
{
    struct Case {
        double v, scale;
        int precision;
        const char* text;
    };
    // Each precision from 1 to 4 has a value just under its last step, and precisions 2 and 4 also
    // have one exactly on it, which must survive. Precisions 0 and 5 and a scale of zero give an
    // empty text, so no division by zero is shown.
    const Case cases[] = {
        {-0.4, 10, 1, "0.0"},   // -0.04 in the unit
        {-1.0, 10, 1, "-0.1"},
        {12.345, 1, 1, "12.3"},
        {0.00999, 1, 2, "0.00"},
        {-0.01, 1, 2, "-0.01"},
        {0.0009, 1, 3, "0.000"},
        {0.00009, 1, 4, "0.0000"},
        {0.0001, 1, 4, "0.0001"},
        {25.4, 25.4, 2, "1.00"},
        {5, 1, 0, ""},
        {5, 1, 5, ""},
        {5, 0, 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCoordinate(c.v, c.scale, c.precision), c.text)
            << c.v << " / " << c.scale << " precision " << c.precision;
}

// The text is the number in six hexadecimal digits, padded with zeros on the left. The components
// are read from the low byte up, so 0x0000FF is full red although its FF stands last in the text.
TEST(ViewRules, SettingsText)
{
    EXPECT_EQ(FormatColourSetting(0x33FFFF), "33FFFF");
    EXPECT_EQ(FormatColourSetting(0xFF), "0000FF");
    float rgb[3];
    ColourComponents(0x0000FF, rgb);
    EXPECT_FLOAT_EQ(rgb[0], 1);
    EXPECT_FLOAT_EQ(rgb[1], 0);
    EXPECT_FLOAT_EQ(rgb[2], 0);
}

TEST(ViewRules, GridPlanCountsAndGuards)
{
    // A 400 x 300 area with spacing 10: 40 and 30 intervals, halved, plus 8.
    GridPlan g = PlanGrid(Pnt3(-200, 150, 0), Pnt3(200, -150, 0), 10);
    // The counts are per side of the middle: 400 / 10 / 2 + 8 = 28 vertical lines and 300 / 10 / 2
    // + 8 = 23 horizontal ones. ASSERT stops here because the counts mean nothing for a plan that
    // is not to be drawn.
    ASSERT_TRUE(g.draw);
    EXPECT_EQ(g.nv, 28);
    EXPECT_EQ(g.nh, 23);
    EXPECT_DOUBLE_EQ(g.yc, 0);
    // Corners in any order give the same rectangle.
    GridPlan h = PlanGrid(Pnt3(200, -150, 0), Pnt3(-200, 170, 0), 10);
    EXPECT_DOUBLE_EQ(h.xLeft, -200);
    EXPECT_DOUBLE_EQ(h.yTop, 170);
    // The middle follows the corners as given: (170 - 150) / 2 = 10.
    EXPECT_DOUBLE_EQ(h.yc, 10);
    // Spacings that would make the frame endless or meaningless.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN fails every ordered comparison, so a guard written only as "d <= 0" would let it
    // through; it needs a test of its own, as does infinity. The next check covers a NaN in a
    // corner.
    for (double d : {0.0, -10.0, nan, inf})
        EXPECT_FALSE(PlanGrid(Pnt3(-200, 150, 0), Pnt3(200, -150, 0), d).draw) << d;
    EXPECT_FALSE(PlanGrid(Pnt3(nan, 150, 0), Pnt3(200, -150, 0), 10).draw);
    // Spacings too fine for the cap are widened to a multiple of themselves whose
    // lines still reach every edge of the area (the origin in its middle).
    const struct {
        // The values go down to 4.9e-324, the smallest positive double. A spacing of ordinary size
        // divided by it overflows to infinity, so for that row no whole multiple can be checked,
        // only the cap and the reach.
        double d;
        bool multiple; // the widened spacing is a whole multiple of d
    } fine[] = {{0.1, true}, {0.01, true}, {0.003, true}, {1e-300, true}, {4.9e-324, false}};
    for (const auto& f : fine) {
        SCOPED_TRACE(f.d);
        GridPlan tiny = PlanGrid(Pnt3(-200, 150, 0), Pnt3(200, -150, 0), f.d);
        ASSERT_TRUE(tiny.draw);
        EXPECT_LE(tiny.nh, kMaxGridLinesPerSide);
        EXPECT_LE(tiny.nv, kMaxGridLinesPerSide);
        // The lines count outwards from the origin, so each side has to cover half the area: 150
        // of the 300 in height here and 200 of the 400 in width below.
        EXPECT_GE(tiny.nh * tiny.d, 150);
        EXPECT_GE(tiny.nv * tiny.d, 200);
        ASSERT_GT(tiny.d, 0);
        if (f.multiple) {
            const double m = tiny.d / f.d;
            // The tolerance grows with the multiple because the rounding error of the quotient
            // does too; a fixed one would suit only small multiples.
            EXPECT_NEAR(m, std::round(m), 1e-6 * m);
        }
    }
    // A spacing the cap allows is kept as it is.
    EXPECT_DOUBLE_EQ(PlanGrid(Pnt3(-200, 150, 0), Pnt3(200, -150, 0), 0.25).d, 0.25);
}

TEST(ViewRules, BrushRadiusAndHighlight)
{
    // The expected radius is written with the same float factors as the rule, which come to 7.
    EXPECT_FLOAT_EQ(PaintBrushRadius(10, 2.0f), 10 * 0.35f * 2.0f);
    // These sub-modes hide the selection highlight and those in the next list keep it. The lists
    // name single sub-modes, so one added later is not covered until it is put in either.
    for (SubMode sub : {SubMode::Outline, SubMode::Revolve, SubMode::EllipseOutline, SubMode::SketchEdit,
             SubMode::LocalSmooth, SubMode::Merge, SubMode::ContourDeform, SubMode::Brush, SubMode::CurvePaint,
             SubMode::Fill, SubMode::PickColour, SubMode::FreeLine})
        EXPECT_TRUE(SelectionHighlightSuppressed(sub)) << sub;
    for (SubMode sub : {SubMode::Select, SubMode::Pipe, SubMode::Sphere, SubMode::Cut, SubMode::Trim,
             SubMode::LocalRefine, SubMode::Flatten, SubMode::SymmetryPlane, SubMode::Split, SubMode::JointDeform,
             SubMode::EllipsePaint, SubMode::PictureMap, SubMode::MirrorPart, SubMode::Extrude})
        EXPECT_FALSE(SelectionHighlightSuppressed(sub)) << sub;
}

// The expected centre is where the box's centre lies after the view's turn, not its position in
// the model. All three coordinates differ in size, so a swapped axis or a wrong sign shows up in
// cx or cy.
TEST(ViewRules, StandardViewTable)
{
    const double pi = 3.14159265358979323846;
    // A box from x 10 to 30 (centre 20), y centre 5, z centre -7.
    struct Case {
        int index;
        size_t turns;
        double cx, cy;
    };
    // Half a turn about y for index 1 makes x = 20 into -20. Indices 2 and 3 put z and -z across
    // the screen, giving -7 and 7. Indices 4 and 5 keep x and put -z and z upright.
    const Case cases[] = {{1, 1, -20, 5}, {2, 1, -7, 5}, {3, 1, 7, 5}, {4, 1, 20, 7},
        {5, 1, 20, -7}};
    for (const Case& c : cases) {
        StandardView v = StandardViewFor(c.index, 20, 5, -7);
        EXPECT_FALSE(v.keepCentre) << c.index;
        EXPECT_FALSE(v.centreTurned) << c.index;
        EXPECT_EQ(v.turns.size(), c.turns) << c.index;
        EXPECT_DOUBLE_EQ(v.cx, c.cx) << c.index;
        EXPECT_DOUBLE_EQ(v.cy, c.cy) << c.index;
    }
    EXPECT_DOUBLE_EQ(StandardViewFor(1, 0, 0, 0).turns[0].angle, pi);
    EXPECT_DOUBLE_EQ(StandardViewFor(1, 0, 0, 0).turns[0].axis.y, 1);
    EXPECT_DOUBLE_EQ(StandardViewFor(4, 0, 0, 0).turns[0].axis.x, 1);
    // The sign of this angle belongs with the cy of 7 expected for index 4 above; changing one
    // without the other would centre the view on the wrong side of the box.
    EXPECT_DOUBLE_EQ(StandardViewFor(4, 0, 0, 0).turns[0].angle, -pi / 2);
    const StandardView axo = StandardViewFor(6, 1, 1, 1);
    // This view needs two turns, and the flag sets it apart from indices 1 to 5. The order of the
    // turns matters, since rotations about different axes do not commute: first -30 degrees about
    // x, then 45 about y.
    EXPECT_TRUE(axo.centreTurned);
    EXPECT_FALSE(axo.keepCentre);
    EXPECT_DOUBLE_EQ(axo.turns[0].angle, -pi / 6);
    EXPECT_DOUBLE_EQ(axo.turns[0].axis.x, 1);
    EXPECT_DOUBLE_EQ(axo.turns[1].angle, pi / 4);
    EXPECT_DOUBLE_EQ(axo.turns[1].axis.y, 1);
    // Index 0 and indices outside the table share one answer: no turns, and the centre stays as it
    // was. The cx and cy of such a result are left unchecked.
    for (int index : {0, 7, -1}) {
        EXPECT_TRUE(StandardViewFor(index, 20, 5, -7).keepCentre) << index;
        EXPECT_TRUE(StandardViewFor(index, 20, 5, -7).turns.empty()) << index;
    }
}

// The radius has to fit the shorter side. In a 400 x 200 window the half height must be 50, so the
// half width is 50 * 400 / 200 = 100; in a tall or square window the half width is the radius
// itself.
TEST(ViewRules, FitHalfWidthInWideAndTallWindows)
{
    EXPECT_DOUBLE_EQ(FitHalfWidth(400, 200, 50), 100);
    EXPECT_DOUBLE_EQ(FitHalfWidth(200, 400, 50), 50);
    EXPECT_DOUBLE_EQ(FitHalfWidth(300, 300, 50), 50);
}

TEST(ViewRules, FitBesideTheTipsCornerTakesTheLargerFreeStrip)
{
    const struct {
        // The corner cw x ch sits at the bottom right and leaves a strip beside it and one above
        // it. For 800 x 600 with a 320 x 520 corner these are 480 x 600 and 800 x 80; the first
        // holds the larger box, so the half width is 800 * 50 / 480. The shift is half the
        // corner's size in pixels: -160 across, or 150 up in the 800 x 900 row.
        int w, h, cw, ch;
        double halfWidth, dx, dy;
    } cases[] = {
        {800, 600, 0, 0, 800.0 * 50 / 600, 0, 0},        // no window over the view
        {800, 600, 300, 0, 800.0 * 50 / 600, 0, 0},      // a corner of no height
        {800, 600, 320, 520, 800.0 * 50 / 480, -160, 0}, // beside it: 480 x 600
        {1600, 800, 320, 520, 1600.0 * 50 / 800, -160, 0},
        {800, 900, 700, 300, 800.0 * 50 / 600, 0, 150},  // above it: 800 x 600
        {600, 600, 500, 500, 600.0 * 50 / 600, 0, 0},    // only slivers are left free
    };
    for (const auto& c : cases) {
        const CornerFreeFit fit = FitBesideCorner(c.w, c.h, c.cw, c.ch, 50);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " corner " << c.cw << "x" << c.ch);
        EXPECT_DOUBLE_EQ(fit.halfWidth, c.halfWidth);
        EXPECT_DOUBLE_EQ(fit.dx, c.dx);
        EXPECT_DOUBLE_EQ(fit.dy, c.dy);
        // The box, r = 50 around the shifted centre, lies clear of the corner.
        const double perPixel = 2 * fit.halfWidth / c.w;
        // Pixels are counted from the top left here, while dy counts upwards and is therefore
        // subtracted. In the 800 x 600 row with the 320 x 520 corner, 50 units are 240 pixels, so
        // right = 400 - 160 + 240 = 480, which just touches the corner at 800 - 320. The 1e-9
        // allows for rounding in such a touch.
        const double right = c.w / 2.0 + fit.dx + 50 / perPixel;
        const double bottom = c.h / 2.0 - fit.dy + 50 / perPixel;
        // Fits without a shift are left out, because they centre the box in the whole view and
        // promise no clearance from the corner.
        if (fit.dx != 0 || fit.dy != 0) {
            EXPECT_TRUE(right <= c.w - c.cw + 1e-9 || bottom <= c.h - c.ch + 1e-9);
        }
    }
}

TEST(ViewRules, FlatWheelSteps)
{
    // Forward notches from 500: 12 per notch down to below 62, then 6, then 3.
    double w = 500;
    // Sixty notches are more than the way down needs: 37 steps of 12 lead from 500 to 56, 7 of 6
    // to 14 and 3 of 3 to 5. The remaining 13 check that the half width holds at its lower bound.
    for (int i = 0; i < 60; ++i) {
        const double before = w;
        w = FlatWheelHalfWidth(w, 120);
        const double step = before - w;
        if (before >= 62) {
            EXPECT_NEAR(step, 12, 1e-5) << before;
        } else if (before >= 20) {
            EXPECT_NEAR(step, 6, 1e-5) << before;
        } else if (before - 3 >= 5) {
            // A step that the bound of 5 would cut short is not compared with 3; the check after
            // the branches covers it.
            EXPECT_NEAR(step, 3, 1e-5) << before;
        }
        EXPECT_GE(w, 5);
    }
    EXPECT_DOUBLE_EQ(w, 5);
    // Backwards there is no upper bound.
    EXPECT_NEAR(FlatWheelHalfWidth(4500, -120), 4512, 1e-5);
}

// The flag passed in is the only input, and the answer is its opposite.
TEST(ViewRules, ToyViewCommandsFollowTheActiveView)
{
    EXPECT_FALSE(ToyViewCommandsEnabled(true));
    EXPECT_TRUE(ToyViewCommandsEnabled(false));
}

// Boxes given in the unit cube of the window (identity matrices), so that x
// runs from -1 at the left edge to 1 at the right of a 100 x 80 window. A box
// wholly beside the window covers no pixel of it, whatever side it lies on:
// a one-pixel strip at the edge would count an unseen part as seen.
TEST(ViewRules, ABoxOnScreenCoversThePixelsItTouchesAndNoneWhenBesideTheWindow)
{
    // The identity reads the same by rows and by columns, so these cases do not depend on how the
    // matrices are stored.
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    struct Case {
        const char* what;
        Pnt3 lo, hi;
        int margin;
        bool empty;
        // The bounds are inclusive pixels, with y counted from the bottom edge. For the first row
        // x = -0.5 falls on 25 and x = 0.5 on 75, and the far bound is one more, 76. Clipping
        // stops at 99 and 79, the last pixels of the window.
        int x0, y0, x1, y1;
    } cases[] = {
        {"in the middle", Pnt3(-0.5, -0.5, 0), Pnt3(0.5, 0.5, 0), 0, false, 25, 20, 76, 61},
        {"grown by the margin", Pnt3(-0.5, -0.5, 0), Pnt3(0.5, 0.5, 0), 3, false, 22, 17, 79, 64},
        {"across the left edge", Pnt3(-2, -0.5, 0), Pnt3(0, 0.5, 0), 0, false, 0, 20, 51, 61},
        {"over the whole window", Pnt3(-5, -5, 0), Pnt3(5, 5, 0), 8, false, 0, 0, 99, 79},
        {"wholly left", Pnt3(-3, -0.5, 0), Pnt3(-2, 0.5, 0), 0, true, 0, 0, 0, 0},
        {"wholly below", Pnt3(-0.5, -3, 0), Pnt3(0.5, -2, 0), 0, true, 0, 0, 0, 0},
        {"wholly right", Pnt3(2, -0.5, 0), Pnt3(3, 0.5, 0), 0, true, 0, 0, 0, 0},
        {"wholly above", Pnt3(-0.5, 2, 0), Pnt3(0.5, 3, 0), 0, true, 0, 0, 0, 0},
        {"left, beyond its margin", Pnt3(-3, -0.5, 0), Pnt3(-1.25, 0.5, 0), 8, true, 0, 0, 0, 0},
        {"left, within its margin", Pnt3(-3, -0.5, 0), Pnt3(-1.0625, 0.5, 0), 8, false, 0, 12, 5, 69},
        {"below, within its margin", Pnt3(-0.5, -3, 0), Pnt3(0.5, -1.0625, 0), 8, false, 17, 0, 84, 6},
        {"far beyond the window", Pnt3(-1e300, -1e300, 0), Pnt3(-1e299, -1e299, 0), 8, true, 0, 0, 0, 0},
        {"no box", Pnt3(1, 1, 1), Pnt3(-1, -1, -1), 0, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The margin is added before the clip. At 8 pixels, a right edge at x = -1.0625 falls on
        // -3.125, rounds down to -4 and ends at -4 + 1 + 8 = 5, which is still visible; one at
        // -1.25 ends at -4 and covers nothing. The 1e300 row lies far outside the range of an int,
        // so its clip cannot wait until after the conversion to pixels.
        const ScreenRect r = BoxOnScreen(c.lo, c.hi, identity, identity, 100, 80, c.margin);
        // An empty rectangle is still a valid answer: it says that nothing is covered, not that
        // the place is unknown.
        EXPECT_TRUE(r.valid);
        ASSERT_EQ(r.Empty(), c.empty) << r.x0 << ".." << r.x1 << " x " << r.y0 << ".." << r.y1;
        // The corners of an empty rectangle are not part of the rule, so the zeros in those rows
        // are only fillers.
        if (!c.empty) {
            EXPECT_EQ(r.x0, c.x0);
            EXPECT_EQ(r.y0, c.y0);
            EXPECT_EQ(r.x1, c.x1);
            EXPECT_EQ(r.y1, c.y1);
        }
    }
}
