// Ear clipping of OBJ polygons: random star-shaped polygons (concave ones among
// them) in random planes must be covered exactly by n - 2 triangles that keep
// the polygon's winding and lie inside it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/geometry/polygon_ear_clip.h"

namespace {

using Tris = std::vector<std::array<int, 3>>;

double Cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// A polygon around the origin in the plane z = 0: n corners at rising angles,
// each at its own radius.
std::vector<gomb::Pnt3> Star(std::mt19937& rng, int n, double spread)
{
    std::uniform_real_distribution<double> radius(1.0 - spread, 1.0);
    std::vector<gomb::Pnt3> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double r = radius(rng);
        pts.push_back(gomb::Pnt3(r * std::cos(a), r * std::sin(a), 0));
    }
    return pts;
}

// Turns the points into a plane of random orientation (and, with flip, the
// other way round).
std::vector<gomb::Pnt3> Placed(const std::vector<gomb::Pnt3>& flat, double yaw, double pitch)
{
    std::vector<gomb::Pnt3> out;
    for (const gomb::Pnt3& p : flat) {
        const double y1 = p.y * std::cos(pitch), z1 = p.y * std::sin(pitch);
        out.push_back(gomb::Pnt3(p.x * std::cos(yaw) - z1 * std::sin(yaw), y1, p.x * std::sin(yaw) + z1 * std::cos(yaw)));
    }
    return out;
}

bool InsidePolygon(const std::vector<gomb::Pnt3>& poly, double x, double y)
{
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const gomb::Pnt3 &a = poly[i], &b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

} // namespace

TEST(PolygonEarClip, RandomStarsAreCoveredExactlyWithTheirWinding)
{
    std::mt19937 rng(55);
    std::uniform_int_distribution<int> corners(4, 80);
    std::uniform_real_distribution<double> angle(-1.4, 1.4);
    for (int round = 0; round < 300; ++round) {
        const int n = corners(rng);
        const double spread = round % 3 == 0 ? 0.0 : 0.8; // every third convex
        std::vector<gomb::Pnt3> flat = Star(rng, n, spread);
        const bool clockwise = round % 2 == 1;
        if (clockwise)
            std::reverse(flat.begin(), flat.end());
        const std::vector<gomb::Pnt3> poly = Placed(flat, angle(rng), angle(rng));
        Tris tris;
        long long budget = 1 << 20;
        ASSERT_TRUE(EarClipPolygon(poly, tris, budget)) << round;
        ASSERT_EQ(int(tris.size()), n - 2) << round;
        double polyArea = 0;
        for (int i = 0; i < n; ++i)
            polyArea += Cross2(flat[std::size_t(i)].x, flat[std::size_t(i)].y, flat[std::size_t((i + 1) % n)].x,
                flat[std::size_t((i + 1) % n)].y) / 2;
        double sum = 0;
        for (const auto& t : tris) {
            const gomb::Pnt3 &a = flat[std::size_t(t[0])], &b = flat[std::size_t(t[1])], &c = flat[std::size_t(t[2])];
            const double area = Cross2(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y) / 2;
            EXPECT_GT(area * polyArea, -1e-12) << round << ": a triangle against the winding";
            sum += area;
            if (std::fabs(area) > 1e-9) {
                EXPECT_TRUE(InsidePolygon(flat, (a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3))
                    << round << ": a triangle outside the polygon";
            }
        }
        EXPECT_NEAR(sum, polyArea, 1e-9 * n) << round << ": the triangles cover the polygon once";
    }
}

TEST(PolygonEarClip, DegenerateShapesStillGiveTheirTrianglesAndTheBudgetBounds)
{
    Tris tris;
    long long budget = 1000;
    // Corners on one line: a fan.
    ASSERT_TRUE(EarClipPolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, tris, budget));
    EXPECT_EQ(tris, (Tris {{0, 1, 2}, {0, 2, 3}}));
    // A bow tie crosses itself: still n - 2 triangles of its own corners.
    tris.clear();
    ASSERT_TRUE(EarClipPolygon({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 2, 0}}, tris, budget));
    EXPECT_EQ(tris.size(), 3u);
    // Too few corners give nothing.
    tris.clear();
    EXPECT_TRUE(EarClipPolygon({{0, 0, 0}, {1, 0, 0}}, tris, budget));
    EXPECT_TRUE(tris.empty());

    // A comb of many teeth needs many tests; a small budget refuses it untouched.
    std::vector<gomb::Pnt3> comb;
    for (int i = 0; i < 200; ++i) {
        comb.push_back(gomb::Pnt3(i, 10, 0));
        comb.push_back(gomb::Pnt3(i + 0.5, 1, 0));
    }
    comb.push_back(gomb::Pnt3(200, 0, 0));
    comb.push_back(gomb::Pnt3(0, 0, 0));
    std::reverse(comb.begin(), comb.end());
    tris.clear();
    budget = 100;
    EXPECT_FALSE(EarClipPolygon(comb, tris, budget));
    EXPECT_TRUE(tris.empty());
    budget = 1 << 24;
    ASSERT_TRUE(EarClipPolygon(comb, tris, budget));
    EXPECT_EQ(tris.size(), comb.size() - 2);
}
