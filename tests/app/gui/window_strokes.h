#pragma once
// Strokes in window points that the GUI tests draw with: circles, lines and
// strokes across a part. Only points: each test sends them as it needs.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "foundation/win_point.h"

namespace strokes {

// A closed polygon of n window points on a circle, the last one step before the
// first; clockwise as seen on the screen unless reversed.
inline std::vector<CPoint> Circle(const CPoint& c, double radius, int n, bool reversed = false)
{
    std::vector<CPoint> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n * (reversed ? -1 : 1);
        pts.push_back(CPoint(c.x + int(std::lround(radius * std::cos(a))), c.y + int(std::lround(radius * std::sin(a)))));
    }
    return pts;
}

// The same circle with its first point again at the end: a loop closed by hand.
inline std::vector<CPoint> ClosedCircle(const CPoint& c, double radius, int n)
{
    std::vector<CPoint> loop = Circle(c, radius, n);
    loop.push_back(loop[0]);
    return loop;
}

// Window points from a to b about `step` pixels apart, both ends included.
inline std::vector<CPoint> Line(CPoint a, CPoint b, int step = 10)
{
    std::vector<CPoint> s;
    const int n = std::max(1, int(std::hypot(b.x - a.x, b.y - a.y) / step));
    for (int i = 0; i <= n; ++i)
        s.push_back(CPoint(a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n));
    return s;
}

// A stroke from beside a part of window radius r centred at c, across it at
// height y, to beside it again, whose ends bend by `bend` pixels (positive:
// down the screen, so the side below the line is the one cut away).
inline std::vector<CPoint> Across(const CPoint& c, int r, int y, int bend)
{
    std::vector<CPoint> pts;
    const int x0 = c.x - int(1.6 * r), x1 = c.x + int(1.6 * r);
    for (int k = 0; k <= 6; ++k)
        pts.push_back(CPoint(x0 + k * 4, y + bend - bend * k / 6));
    for (int x = x0 + 28; x <= x1 - 28; x += 6)
        pts.push_back(CPoint(x, y));
    for (int k = 0; k <= 6; ++k)
        pts.push_back(CPoint(x1 - 24 + k * 4, y + bend * k / 6));
    return pts;
}

// A random star-shaped outline about `radius` pixels across its middle: a
// closed stroke of 64 window points, the last one step before the first, its
// radius wobbling by up to `wobble` of itself twice and three times around.
inline std::vector<CPoint> StarOutline(const CPoint& c, double radius, std::mt19937& rng, double wobble = 0.12)
{
    std::uniform_real_distribution<double> amp(-wobble, wobble), phase(0, 2 * M_PI);
    const double a2 = amp(rng), a3 = amp(rng), p2 = phase(rng), p3 = phase(rng);
    std::vector<CPoint> pts;
    for (int i = 0; i < 64; ++i) {
        const double t = 2 * M_PI * i / 64;
        const double r = radius * (1 + a2 * std::cos(2 * t + p2) + a3 * std::cos(3 * t + p3));
        pts.push_back(CPoint(c.x + int(std::lround(r * std::cos(t))), c.y + int(std::lround(r * std::sin(t)))));
    }
    return pts;
}

} // namespace strokes
