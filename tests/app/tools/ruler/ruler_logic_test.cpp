// The ruler's measurement, its texts and where its dialog goes.
#include <gtest/gtest.h>

#include <cmath>

#include "app/tools/ruler/ruler_logic.h"

using gomb::Pnt3;

// PlaceDialog takes the dialog's width and height, the line's two ends and the view. Screen y
// grows downward, so a line from (100, 300) to (300, 100) rises. Measured from the line's
// midpoint, the falling line at (200, 200) puts the corner 20 right and 75, half the height, up.
// Near the right bottom the midpoint (690, 490) gives (370, 565): 320 left, the width plus 20, and
// 75 down.
TEST(RulerLogic, DialogGoesBesideTheLineWhereThereIsRoom)
{
    const ruler::ViewRect view{0, 0, 800, 600};
    const struct {
        const char* what;
        CPoint a, b, corner;
    } cases[] = {
        {"horizontal, more room below", {100, 200}, {300, 200}, {200, 300}},
        {"horizontal near the bottom", {100, 500}, {300, 500}, {200, 400}},
        {"vertical near the right edge", {700, 100}, {700, 300}, {400, 200}},
        {"vertical near the left edge", {100, 100}, {100, 300}, {160, 200}},
        {"rising to the right", {100, 300}, {300, 100}, {210, 275}},
        {"falling to the right", {100, 100}, {300, 300}, {220, 125}},
        {"falling, near the right bottom", {600, 400}, {780, 580}, {370, 565}},
    };
    for (const auto& c : cases) {
        const CPoint p = ruler::PlaceDialog(300, 150, c.a, c.b, view);
        EXPECT_EQ(p, c.corner) << c.what;
    }
}

// The angle belongs to the undirected line, so swapping the ends keeps it: leftwards reads 0, not
// 180, and a line rising to the left reads 135.
TEST(RulerLogic, AngleAgainstTheScreensHorizontal)
{
    const Pnt3 down(0, -1, 0);
    const struct {
        const char* what;
        Pnt3 right, d;
        double degrees;
    } cases[] = {
        {"rising to the right", {1, 0, 0}, {1, 1, 0}, 45},
        {"the same line drawn backwards", {1, 0, 0}, {-1, -1, 0}, 45},
        {"horizontal", {1, 0, 0}, {1, 0, 0}, 0},
        {"horizontal, leftwards", {1, 0, 0}, {-1, 0, 0}, 0},
        {"vertical", {1, 0, 0}, {0, 1, 0}, 90},
        {"rising to the left", {1, 0, 0}, {-1, 1, 0}, 135},
        // Turned a quarter about y: the screen's right is the model's -z, and a
        // line with no x at all still has its side.
        {"turned view, rising to the right", {0, 0, -1}, {0, 1, -1}, 45},
        {"turned view, rising to the left", {0, 0, -1}, {0, 1, 1}, 135},
    };
    for (const auto& c : cases) {
        // The start lies off the origin so that only the difference of the points may count. The
        // size is asserted before m[3] is read.
        const auto m = ruler::ComputeMeasurement(Pnt3(5, 5, 5), Pnt3(5, 5, 5) + c.d * 10, down, c.right, 1.0);
        ASSERT_EQ(m.size(), 4u);
        EXPECT_NEAR(m[3] * 180 / M_PI, c.degrees, 1e-6) << c.what;
        EXPECT_NEAR(m[0], c.d.Magnitude() * 10, 1e-9) << c.what;
    }
    // Parts on the screen, divided by the model scale.
    const auto m = ruler::ComputeMeasurement(Pnt3(0, 0, 0), Pnt3(30, 40, 0), down, Pnt3(1, 0, 0), 2.0);
    // The line is 50 long, 30 across and 40 up; model scale 2 halves each.
    EXPECT_NEAR(m[0], 25, 1e-9);
    EXPECT_NEAR(m[1], 15, 1e-9);
    EXPECT_NEAR(m[2], 20, 1e-9);
}

TEST(RulerLogic, TextsInTheDocumentsUnitAndPrecision)
{
    gomb::cvector<double> m;
    // The angle is in radians and a hair over a right angle: the excess, about 0.000006 degrees,
    // must vanish even at four decimals.
    for (double v : {100.0, 60.0, 80.0, M_PI / 2 + 1e-7})
        m.push_back(v);
    const struct {
        double unitScale;
        int precision;
        std::array<std::string, 4> texts;
    } cases[] = {
        {10.0, 2, {"10.00", "6.00", "8.00", "90.00"}},
        {1.0, 1, {"100.0", "60.0", "80.0", "90.0"}},
        {double(float(25.4)), 2, {"3.94", "2.36", "3.15", "90.00"}},
        {double(float(25.4)), 4, {"3.9370", "2.3622", "3.1496", "90.0000"}},
        {10.0, 0, {"10.00", "6.00", "8.00", "90.00"}},
    };
    // Lengths are divided by the unit scale, 100 / 25.4 giving 3.94, while the angle is only
    // turned into degrees. Precision 0 prints two decimals.
    for (const auto& c : cases)
        EXPECT_EQ(ruler::MeasurementTexts(m, c.unitScale, c.precision), c.texts) << c.precision;
    // This list holds a single value; without all four measurements the first text is empty.
    gomb::cvector<double> three;
    three.push_back(1);
    EXPECT_EQ(ruler::MeasurementTexts(three, 10, 2)[0], "");

    EXPECT_EQ(ruler::UnitName(0), "cm");
    EXPECT_EQ(ruler::UnitName(1), "mm");
    EXPECT_EQ(ruler::UnitName(2), "inch");
    EXPECT_EQ(ruler::UnitName(7), "");
    EXPECT_DOUBLE_EQ(ruler::RoundToPrecision(2, 1.23456), 1.23);
    // Precision 0 leaves the number unrounded here, unlike in the texts, where it means two
    // decimals.
    EXPECT_DOUBLE_EQ(ruler::RoundToPrecision(0, 1.23456), 1.23456);
    EXPECT_EQ(ruler::StatusText(0), "Ready");
    EXPECT_EQ(ruler::StatusText(-1), ruler::StatusText(2));
    EXPECT_EQ(ruler::StatusText(5), "");
}
