#include "kernel/geometry/exact_orientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/geometry/filtered_orientation.h"

using gomb::ExactOrient2d;
using gomb::ExactOrient3d;
using gomb::FilteredOrient2d;
using gomb::FilteredOrient3d;
using gomb::Pnt3;

TEST(ExactOrientation, DecidesWhereTheFilterCannot)
{
    // A point one unit in the last place above or below a plane away from the
    // origin takes the sign of its offset; a point exactly in the plane gives 0.
    const Pnt3 a(1000.1, 2000.3, 7.0), b(1003.7, 2001.9, 7.0), c(999.2, 2004.4, 7.0);
    const double z = 7.0;
    const double up = std::nextafter(z, 10.0), down = std::nextafter(z, 0.0);
    const Pnt3 on(1001.0, 2002.0, z), above(1001.0, 2002.0, up), below(1001.0, 2002.0, down);
    EXPECT_EQ(ExactOrient3d(a, b, c, on), 0);
    const int s = ExactOrient3d(a, b, c, above);
    EXPECT_NE(s, 0);
    EXPECT_EQ(ExactOrient3d(a, b, c, below), -s);
    // Counter-clockwise seen from above: a point above lies on the negative side.
    EXPECT_EQ(s, -1);

    // Exactly collinear (y = 2x holds in binary for these) in the plane that
    // drops z, and a hair off the line either way.
    const Pnt3 p(0.1, 0.2, 0), q(0.3, 0.6, 0), r(0.7, 1.4, 0);
    EXPECT_EQ(ExactOrient2d(p, q, r, 2), 0);
    const int t = ExactOrient2d(p, q, Pnt3(0.7, std::nextafter(1.4, 2.0), 0), 2);
    EXPECT_NE(t, 0);
    EXPECT_EQ(ExactOrient2d(p, q, Pnt3(0.7, std::nextafter(1.4, 0.0), 0), 2), -t);
}

TEST(ExactOrientation, AgreesWithTheFilterWheneverItDecides)
{
    std::mt19937 rng(53);
    std::uniform_real_distribution<double> u(-100, 100);
    int decided = 0;
    for (int i = 0; i < 2000; ++i) {
        const Pnt3 a(u(rng), u(rng), u(rng)), b(u(rng), u(rng), u(rng)), c(u(rng), u(rng), u(rng));
        // Every other point nearly in the plane of a b c.
        Pnt3 d(u(rng), u(rng), u(rng));
        if (i % 2 == 1) {
            const double s = u(rng) / 100, t = u(rng) / 100;
            d = a + (b - a) * s + (c - a) * t;
        }
        const int f = FilteredOrient3d(a, b, c, d), e = ExactOrient3d(a, b, c, d);
        if (f != 0) {
            ++decided;
            EXPECT_EQ(e, f) << i;
        }
        const int f2 = FilteredOrient2d(a, b, d, i % 3), e2 = ExactOrient2d(a, b, d, i % 3);
        if (f2 != 0) {
            EXPECT_EQ(e2, f2) << i;
        }
        // Swapping two points turns the sign exactly.
        EXPECT_EQ(ExactOrient3d(b, a, c, d), -e) << i;
    }
    EXPECT_GT(decided, 1000);
}
