#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "kernel/geometry/line_raster.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::cvector;
using gomb::Pnt3;
using geotest::Pts;
using geotest::SameList;

namespace {

std::vector<int> Flat(const cvector<int>& v) { return std::vector<int>(v.begin(), v.end()); }

std::vector<std::pair<int, int>> Cells(const cvector<CPoint>& v)
{
    std::vector<std::pair<int, int>> r;
    for (const CPoint& p : v)
        r.push_back({p.x, p.y});
    return r;
}

} // namespace

TEST(LineRaster, IntegerDdaCells)
{
    struct Case {
        int x0, y0, x1, y1;
        std::vector<int> cells;
    };
    const Case cases[] = {
        {0, 0, 3, 1, {0, 0, 1, 0, 2, 0, 3, 1}},            // end cell appended after the walk
        {5, 0, 0, 0, {5, 0, 4, 0, 3, 0, 2, 0, 1, 0, 0, 0}}, // walking left
        {4, 4, 4, 4, {4, 4}},                               // one cell
        {2, 3, 3, 2, {2, 3, 3, 2}},                         // neighbours: both cells
        // Walking down: the half step is added upwards, so the first sample lies
        // a cell below the start and the start is put in front of it.
        {0, 3, 1, 0, {0, 3, 0, 2, 0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        cvector<int> out;
        out.push_back(99); // emptied first
        DDALineRaster(c.x0, c.y0, c.x1, c.y1, out);
        EXPECT_EQ(Flat(out), c.cells) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST(LineRaster, IntegerDdaPathIsConnectedBetweenItsEnds)
{
    // Every direction around a centre: start and end cells present, every step
    // to a neighbouring cell, no cell repeated back to back.
    for (int x1 = -7; x1 <= 7; ++x1)
        for (int y1 = -7; y1 <= 7; ++y1) {
            cvector<int> out;
            DDALineRaster(1, 2, x1, y1, out);
            ASSERT_GE(out.size(), 2u);
            ASSERT_EQ(out.size() % 2, 0u);
            EXPECT_EQ(out[0], 1);
            EXPECT_EQ(out[1], 2);
            EXPECT_EQ(out[out.size() - 2], x1);
            EXPECT_EQ(out[out.size() - 1], y1);
            for (unsigned i = 2; i < out.size(); i += 2) {
                const int ddx = std::abs(out[i] - out[i - 2]), ddy = std::abs(out[i + 1] - out[i - 1]);
                EXPECT_LE(std::max(ddx, ddy), 1) << "to " << x1 << "," << y1 << " at " << i / 2;
            }
        }
}

TEST(LineRaster, RealDdaFlags)
{
    struct Case {
        double x0, y0, x1, y1;
        bool four, only;
        cvector<Pnt3> points;
    };
    const Case cases[] = {
        {0, 0, 2, 2, false, false, Pts({Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(2, 2, 0)})},
        // Through the cell corners exactly: nothing to connect.
        {0, 0, 2, 2, true, false, Pts({Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(2, 2, 0)})},
        // The diagonal step of the walk leaves through the right side first.
        {0.2, 0.5, 2.2, 1.7, true, false,
         Pts({Pnt3(0.2, 0.5, 0), Pnt3(1.2, 1.1, 0), Pnt3(1, 0.5, 0), Pnt3(2.2, 1.7, 0)})},
        {0.2, 0.5, 2.2, 1.7, true, true, Pts({Pnt3(0.2, 0.5, 0), Pnt3(1, 0.5, 0)})},
        {0.2, 0.5, 2.2, 1.7, false, true, Pts({Pnt3(0.2, 0.5, 0), Pnt3(1.2, 1.1, 0)})},
        // Walking left: the last step to the end point is diagonal and passes
        // through the top side first, so one more cell follows the end point.
        {2.5, 0.2, 0.5, 1.4, true, false,
         Pts({Pnt3(2.5, 0.2, 0), Pnt3(1.5, 0.8, 0), Pnt3(0.5, 1.4, 0), Pnt3(1.5, 1, 0)})},
        // One cell; neighbouring cells.
        {0.2, 0.3, 0.7, 0.9, true, false, Pts({Pnt3(0.2, 0.3, 0)})},
        {0.2, 0.3, 0.7, 0.9, true, true, Pts({})},
        {0.5, 0.5, 1.5, 1.5, true, false, Pts({Pnt3(0.5, 0.5, 0), Pnt3(1.5, 1.5, 0)})},
    };
    for (const Case& c : cases) {
        cvector<Pnt3> out = Pts({Pnt3(9, 9, 9)});
        DDALineRaster(c.x0, c.y0, c.x1, c.y1, out, c.four, c.only);
        EXPECT_TRUE(SameList(out, c.points, 1e-12))
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << " four " << c.four << " only " << c.only;
    }
}

TEST(LineRaster, BresenhamCells)
{
    using Cell = std::pair<int, int>;
    struct Case {
        double x0, y0, x1, y1;
        bool covering;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {0, 0, 3, 1, false, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0, 2, 2, true, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}},
        // Steep: y is the major axis, x steps when the error allows.
        {0, 0, 1, 3, false, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {0, 0, 1, 3, true, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 3}}},
        // Rounding to the nearest cell, and walking backwards.
        {2.6, 0.4, -0.4, 0.6, false, {{3, 0}, {2, 0}, {1, 1}, {0, 1}}},
        // Covering rounds outwards: 0.4..1.2 spans cells 0..2; backwards too.
        {0.4, 0.1, 1.2, 0.2, true, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
        {1.2, 0.2, 0.4, 0.1, true, {{2, 1}, {1, 1}, {1, 0}, {0, 0}}},
        {3, 3, 3, 3, false, {{3, 3}}},
    };
    for (const Case& c : cases) {
        cvector<CPoint> out;
        out.push_back(CPoint(7, 7));
        BresenhamRaster(c.x0, c.y0, c.x1, c.y1, out, c.covering);
        EXPECT_EQ(Cells(out), c.cells) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << " covering "
                                       << c.covering;
    }
}

TEST(LineRaster, BresenhamConnectivity)
{
    // 8-connected without covering, 4-connected with it, in every direction.
    for (int covering = 0; covering < 2; ++covering)
        for (int x1 = -6; x1 <= 6; ++x1)
            for (int y1 = -6; y1 <= 6; ++y1) {
                cvector<CPoint> out;
                BresenhamRaster(0.3, -0.2, x1 + 0.25, y1 - 0.3, out, covering != 0);
                ASSERT_FALSE(out.empty());
                for (unsigned i = 1; i < out.size(); ++i) {
                    const int ddx = std::abs(out[i].x - out[i - 1].x), ddy = std::abs(out[i].y - out[i - 1].y);
                    if (covering)
                        EXPECT_EQ(ddx + ddy, 1) << x1 << "," << y1 << " at " << i;
                    else
                        EXPECT_EQ(std::max(ddx, ddy), 1) << x1 << "," << y1 << " at " << i;
                }
            }
}
