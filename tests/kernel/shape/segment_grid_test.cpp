#include "kernel/shape/segment_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "kernel/geometry/side_tests.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

// The segments a scan of all of them takes up: those the probe crosses with a
// crossing point of its own (not parallel).
std::vector<int> Crossed(const cvector<Pnt3>& line, const Pnt3& a, const Pnt3& b)
{
    std::vector<int> hit;
    for (int i = 0; i + 1 < int(line.size()); ++i) {
        double s = 0, t = 0;
        if (IsTwoLineIntersectIn2d(a, b, line[i], line[i + 1]) &&
            GetTwoLineIntersectRatio(a, b, line[i], line[i + 1], s, t))
            hit.push_back(i);
    }
    return hit;
}

// A closed wavy loop of n points, or (every third) an axis-aligned comb whose
// teeth lie on the lines the probes follow.
cvector<Pnt3> Outline(std::mt19937& rng, int n, int kind)
{
    cvector<Pnt3> line;
    if (kind % 3 == 2) {
        for (int i = 0; i < n / 4; ++i) {
            const double x = 3.0 * i;
            line.push_back(Pnt3(x, 0, 0));
            line.push_back(Pnt3(x, 30, 0));
            line.push_back(Pnt3(x + 1.5, 30, 0));
            line.push_back(Pnt3(x + 1.5, 0, 0));
        }
        line.push_back(line[0]);
        return line;
    }
    std::uniform_real_distribution<double> radius(20, 400), wave(0.0, 0.4);
    const double r = radius(rng), a = wave(rng);
    for (int i = 0; i <= n; ++i) {
        const double t = 2 * M_PI * (i % n) / n;
        const double s = r * (1.0 + a * std::cos(7 * t));
        line.push_back(Pnt3(s * std::cos(t) + 1000.0 * kind, s * std::sin(t), 0));
    }
    return line;
}

TEST(SegmentGrid, NearHoldsEverySegmentAProbeCrossesInIndexOrder)
{
    std::mt19937 rng(57);
    std::uniform_int_distribution<int> count(10, 3000);
    int probes = 0, crossings = 0;
    for (int kind = 0; kind < 24; ++kind) {
        const cvector<Pnt3> line = Outline(rng, count(rng), kind);
        const shape::SegmentGrid grid(line);
        std::uniform_int_distribution<int> pick(0, int(line.size()) - 2);
        std::uniform_real_distribution<double> unit(-1.0, 1.0), reach(0.0, 300.0);
        std::vector<int> near;
        for (int q = 0; q < 300; ++q) {
            // Through a point of the outline, across it, along an axis or
            // shrunk to a point, as the rim fitting draws them.
            const Pnt3 p = line[pick(rng)];
            Pnt3 d(unit(rng), unit(rng), 0);
            if (q % 5 == 0)
                d = Pnt3(0, 1, 0);
            if (q % 7 == 0)
                d = Pnt3(1, 0, 0);
            const double len = q % 11 == 0 ? 0.0 : reach(rng);
            const Pnt3 a = p + d * len, b = p - d * len;
            grid.Near(a, b, near);
            EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
            EXPECT_TRUE(std::adjacent_find(near.begin(), near.end()) == near.end());
            for (const int i : Crossed(line, a, b)) {
                EXPECT_TRUE(std::binary_search(near.begin(), near.end(), i))
                    << "outline " << kind << ", probe " << q << ", segment " << i;
                ++crossings;
            }
            ++probes;
        }
    }
    EXPECT_GT(crossings, probes); // the probes do cross the outlines
}

TEST(SegmentGrid, WhatCannotBePlacedGetsEverySegment)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    cvector<Pnt3> line;
    for (int i = 0; i <= 200; ++i)
        line.push_back(Pnt3(std::cos(i * 0.0314), std::sin(i * 0.0314), 0));
    cvector<Pnt3> broken = line;
    broken[50] = Pnt3(nan, 0, 0);
    struct Case {
        const cvector<Pnt3>* line;
        Pnt3 a, b;
    };
    const Case cases[] = {
        {&broken, Pnt3(0, 0, 0), Pnt3(0.1, 0.1, 0)},  // a point of the outline is not a number
        {&line, Pnt3(nan, 0, 0), Pnt3(1, 1, 0)},      // nor one of the probe
        {&line, Pnt3(0, -inf, 0), Pnt3(0, 0.5, 0)},   // the probe has no end
    };
    for (const Case& c : cases) {
        std::vector<int> near;
        shape::SegmentGrid(*c.line).Near(c.a, c.b, near);
        ASSERT_EQ(near.size(), c.line->size() - 1);
        for (int i = 0; i < int(near.size()); ++i)
            EXPECT_EQ(near[i], i);
    }
}

} // namespace
