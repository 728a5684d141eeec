#include "kernel/geometry/exact_orientation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>

#include "kernel/geometry/filtered_orientation.h"
#include "tests/referee/mesh_referee.h"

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

// Nearly coplanar quadruples of many kinds, judged by CGAL's exact orientation: the
// kernel's sign must be the referee's (the kernel counts a point above a
// counter-clockwise triangle negative, CGAL positive) in every case, those the
// filter leaves undecided included.
TEST(ExactOrientation, AgreesWithCgalOnNearlyCoplanarQuadruples)
{
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> small(-64, 64);
    const auto point = [&](double scale, double offset) {
        return Pnt3(offset + u(rng) * scale, offset + u(rng) * scale, offset + u(rng) * scale);
    };
    // d in the plane of a b c as far as rounding lets it be.
    const auto inPlane = [&](const Pnt3& a, const Pnt3& b, const Pnt3& c) {
        return a + (b - a) * u(rng) + (c - a) * u(rng);
    };
    const auto nudge = [](Pnt3 p, int axis, int ulps) {
        double& x = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        for (int i = 0; i < std::abs(ulps); ++i)
            x = std::nextafter(x, ulps > 0 ? INFINITY : -INFINITY);
        return p;
    };
    struct Quad {
        Pnt3 a, b, c, d;
    };
    struct Kind {
        const char* what;
        std::function<Quad()> make;
    } kinds[] = {
        {"d rounded into the plane", [&] {
            const Pnt3 a = point(100, 0), b = point(100, 0), c = point(100, 0);
            return Quad{a, b, c, inPlane(a, b, c)};
        }},
        {"d a few units in the last place off the plane", [&] {
            const Pnt3 a = point(100, 0), b = point(100, 0), c = point(100, 0);
            return Quad{a, b, c, nudge(inPlane(a, b, c), int(rng() % 3), int(rng() % 7) - 3)};
        }},
        {"far from the origin", [&] {
            const Pnt3 a = point(10, 1e6), b = point(10, 1e6), c = point(10, 1e6);
            return Quad{a, b, c, nudge(inPlane(a, b, c), int(rng() % 3), int(rng() % 3) - 1)};
        }},
        {"tiny coordinates", [&] {
            const Pnt3 a = point(1e-9, 0), b = point(1e-9, 0), c = point(1e-9, 0);
            return Quad{a, b, c, inPlane(a, b, c)};
        }},
        {"a b c nearly on one line", [&] {
            const Pnt3 a = point(100, 0), b = point(100, 0);
            const Pnt3 c = nudge(a + (b - a) * u(rng), int(rng() % 3), int(rng() % 5) - 2);
            return Quad{a, b, c, point(100, 0)};
        }},
        {"d on the line through a and b", [&] {
            const Pnt3 a = point(100, 0), b = point(100, 0), c = point(100, 0);
            return Quad{a, b, c, a + (b - a) * u(rng)};
        }},
        {"exactly coplanar on a grid, slanted plane", [&] {
            // x + 2y - z = 3 with coordinates that are multiples of 1/8: no rounding.
            const auto onPlane = [&] {
                const double x = small(rng) / 8.0, y = small(rng) / 8.0;
                return Pnt3(x, y, x + 2 * y - 3);
            };
            const Pnt3 a = onPlane(), b = onPlane(), c = onPlane();
            Pnt3 d = onPlane();
            if (rng() % 2)
                d = nudge(d, 2, rng() % 2 ? 1 : -1);
            return Quad{a, b, c, d};
        }},
        {"mixed magnitudes", [&] {
            const Pnt3 a = point(1e4, 0), b = point(1e-3, 0), c = point(1e2, 0);
            return Quad{a, b, c, inPlane(a, b, c)};
        }},
    };
    const auto array = [](const Pnt3& p) { return std::array<double, 3>{p.x, p.y, p.z}; };
    int undecided = 0, zeros = 0, total = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        int wrong = 0;
        for (int i = 0; i < 600; ++i) {
            const Quad q = kind.make();
            const int kernel = ExactOrient3d(q.a, q.b, q.c, q.d);
            const int cgal = referee::Orientation(array(q.a), array(q.b), array(q.c), array(q.d));
            if (kernel != -cgal && ++wrong <= 3)
                ADD_FAILURE() << std::hexfloat << "a " << q.a.x << ' ' << q.a.y << ' ' << q.a.z << ", b "
                              << q.b.x << ' ' << q.b.y << ' ' << q.b.z << ", c " << q.c.x << ' ' << q.c.y
                              << ' ' << q.c.z << ", d " << q.d.x << ' ' << q.d.y << ' ' << q.d.z
                              << ": kernel " << kernel << ", CGAL " << cgal;
            undecided += FilteredOrient3d(q.a, q.b, q.c, q.d) == 0;
            zeros += cgal == 0;
            ++total;
        }
        EXPECT_EQ(wrong, 0);
    }
    // The battery reaches the exact arithmetic and the truly coplanar cases.
    EXPECT_GT(undecided, total / 4);
    EXPECT_GT(zeros, 200);
}
