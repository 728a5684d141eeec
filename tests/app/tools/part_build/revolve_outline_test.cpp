/*
 * Checks which window outlines count as crossing themselves, by sampling parametric curves,
 * rounding them to whole pixels and comparing the answers with a table. A triangle and an empty
 * outline cover the smallest inputs.
 */
#include "app/tools/part_build/revolve_outline.h"

#include <gtest/gtest.h>

#include <cmath>

using gomb::cvector;

namespace {

// n window points on a curve x(t), y(t), t from 0 to 2 pi, the last one step
// before the first.
template <class F>
cvector<CPoint> Traced(int n, F at)
{
    cvector<CPoint> pts;
    for (int i = 0; i < n; ++i) {
        // Dividing by n, not n - 1, keeps 2 pi itself out, so a closed curve does not repeat its
        // first point: n = 3 gives 0, 120 and 240 degrees.
        const double t = 2 * M_PI * i / n;
        pts.push_back(at(t));
    }
    return pts;
}

CPoint Round(double x, double y) { return CPoint(int(std::lround(x)), int(std::lround(y))); }

} // namespace

TEST(RevolveOutline, FiguresOfEightCrossThemselvesAndPlainOutlinesDoNot)
{
    struct Case {
        const char* what;
        cvector<CPoint> outline;
        bool crosses;
    };
    // Both figures of eight pass (300, 200) at i = 0 and again at i = 40, so their crossing falls
    // on a point they visit twice. The overrunning circle ends about 1.136 turns on, and its
    // second pass samples between the earlier points.
    const Case cases[] = {
        {"circle", Traced(64, [](double t) { return Round(300 + 90 * std::cos(t), 200 + 90 * std::sin(t)); }), false},
        {"circle drawn the other way",
            Traced(64, [](double t) { return Round(300 + 90 * std::cos(-t), 200 + 90 * std::sin(-t)); }), false},
        {"vase", Traced(80, [](double t) { return Round(300 + (60 + 25 * std::sin(3 * t)) * std::cos(t), 200 + 120 * std::sin(t)); }),
            false},
        {"figure of eight lying down",
            Traced(80, [](double t) { return Round(300 + 150 * std::sin(t), 200 + 150 * std::sin(t) * std::cos(t)); }), true},
        {"figure of eight standing",
            Traced(80, [](double t) { return Round(300 + 100 * std::sin(t) * std::cos(t), 200 + 150 * std::sin(t)); }), true},
        {"circle whose end runs on across its start",
            Traced(80, [](double t) { return Round(300 + 90 * std::cos(1.15 * t), 200 + 70 * std::sin(1.15 * t)); }),
            true},
        {"triangle", Traced(3, [](double t) { return Round(100 * std::cos(t), 100 * std::sin(t)); }), false},
        {"empty", cvector<CPoint>(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(revolveoutline::CrossesItself(c.outline), c.crosses) << c.what;
}
