#include "app/tools/part_build/sweep_profile.h"

#include <gtest/gtest.h>

#include <cmath>

using gomb::cvector;
using gomb::Pnt3;
using namespace sweepprofile;

namespace {

// A polyline along x through the given positions.
cvector<Pnt3> Line(std::initializer_list<double> xs)
{
    cvector<Pnt3> out;
    for (double x : xs)
        out.push_back(Pnt3(x, 0, 0));
    return out;
}

// A quarter circle of radius r, finely sampled.
cvector<Pnt3> Arc(double r, int n)
{
    cvector<Pnt3> out;
    for (int i = 0; i <= n; ++i) {
        const double a = M_PI / 2 * i / n;
        out.push_back(Pnt3(r * std::cos(a), r * std::sin(a), 0));
    }
    return out;
}

} // namespace

TEST(SweepProfile, PointsFallEveryStepOfArcLength)
{
    double remainder = -1;
    // Uneven input spacing along a straight line: the placed points are even.
    const cvector<Pnt3> placed = PlaceAtArcLength(Line({0, 0.3, 2.5, 2.6, 7.0, 10.4}), 1.0, remainder);
    ASSERT_EQ(placed.size(), 11u);
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(placed[i].x, double(i), 1e-9) << i;
    EXPECT_NEAR(remainder, 0.4, 1e-9);

    // On a curve every placed point lies on it, and consecutive points are no
    // further apart than the step.
    const cvector<Pnt3> onArc = PlaceAtArcLength(Arc(50, 400), 5.0, remainder);
    EXPECT_EQ(int(onArc.size()), 1 + int(50 * M_PI / 2 / 5.0));
    for (int i = 0; i < int(onArc.size()); ++i) {
        EXPECT_NEAR(onArc[i].Magnitude(), 50, 0.01) << i;
        if (i > 0) {
            EXPECT_LE((onArc[i] - onArc[i - 1]).Magnitude(), 5.0 + 1e-9);
            EXPECT_GT((onArc[i] - onArc[i - 1]).Magnitude(), 4.9);
        }
    }

    EXPECT_EQ(PlaceAtArcLength(cvector<Pnt3>(), 1.0, remainder).size(), 0u);
    EXPECT_EQ(PlaceAtArcLength(Line({0, 5}), 0.0, remainder).size(), 1u);
}

TEST(SweepProfile, EndRulesKeepTheLastPoint)
{
    struct Case {
        const char* what;
        double length;
        bool pipe;
        unsigned count;
    };
    const Case cases[] = {
        // Revolve: less than 0.2 step walked past the last point moves it to the end.
        {"revolve, 0.1 past", 10.1, false, 11},
        {"revolve, 0.5 past", 10.5, false, 12},
        // Pipe: a last point closer than the gap (0.3) to the end moves onto it.
        {"pipe, 0.2 past", 10.2, true, 11},
        {"pipe, 0.5 past", 10.5, true, 12},
        // The first point is never the one replaced.
        {"revolve, shorter than a step", 0.1, false, 2},
        {"pipe, shorter than the gap", 0.1, true, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const cvector<Pnt3> pts = Line({0, k.length / 3, k.length});
        const cvector<Pnt3> out = k.pipe ? PipeCentreLine(pts, 1.0, 0.3) : RevolveProfile(pts, 1.0);
        ASSERT_EQ(out.size(), k.count);
        EXPECT_EQ(out[0].x, 0);
        EXPECT_EQ(out[int(out.size()) - 1].x, k.length);
    }
}

TEST(SweepProfile, LongSegmentsAreHalvedUntilShortEnough)
{
    const cvector<Pnt3> in = Line({0, 2, 12, 13.5, 30});
    const cvector<Pnt3> out = HalveLongSegments(in, 3.0);
    // 2 stays, 10 becomes 4 x 2.5, 1.5 stays, 16.5 becomes 8 x 2.0625.
    ASSERT_EQ(out.size(), 1u + 1 + 4 + 1 + 8);
    for (int i = 1; i < int(out.size()); ++i) {
        EXPECT_LE(out[i].x - out[i - 1].x, 3.0) << i;
        EXPECT_GT(out[i].x - out[i - 1].x, 0) << i;
    }
    // The input points are all kept.
    for (double x : {0.0, 2.0, 12.0, 13.5, 30.0}) {
        bool found = false;
        for (int i = 0; i < int(out.size()); ++i)
            found = found || out[i].x == x;
        EXPECT_TRUE(found) << x;
    }
    EXPECT_EQ(HalveLongSegments(in, 0.0).size(), in.size());
}
