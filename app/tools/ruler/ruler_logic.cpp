/*
 * Stateless arithmetic and text for measuring a line. ComputeMeasurement yields four numbers in a
 * fixed order, three lengths and then an angle in radians, and MeasurementTexts relies on that
 * order when it scales, rounds and formats them. PlaceDialog picks a corner from the line alone,
 * so its result can lie outside the view until KeepInside clamps it.
 */
#include "app/tools/ruler/ruler_logic.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

#include "kernel/geometry/angles_distances.h"

using gomb::Pnt3;

namespace ruler {

gomb::cvector<double> ComputeMeasurement(const Pnt3& first, const Pnt3& second, const Pnt3& down,
    const Pnt3& right, double modelScale)
{
    const Pnt3 d = second - first;
    Pnt3 u = down;
    const double len = u.Magnitude();
    u = len > 0 ? u * (1.0 / len) : Pnt3(0, 0, 0);
    const double t = d.dotmultiple(u);
    // By Pythagoras this is the part of d perpendicular to down; fabs keeps rounding from handing
    // sqrt a tiny negative number.
    double h = std::sqrt(std::fabs(d.dotmultiple(d) - t * t));
    if (d.dotmultiple(right) < 0)
        h = -h;
    const double s = modelScale != 0 ? 1.0 / modelScale : 1.0;
    // The polar angle in [0, 2π).
    double a = GetAngleVecWithXCo(gomb::Pnt2(h, t));
    if (a < 0)
        a += 2 * M_PI;
    if (a > M_PI)
        a -= M_PI;
    // t grows downwards, so subtracting from π turns the angle to count upwards. For h = 3, t =
    // -4, a goes from 5.356 to 2.214 and beta is 0.927, about 53.13°; the reversed line gives the
    // same.
    double beta = M_PI - a;
    // Nearly horizontal lines, within about 0.57°, read as 0 instead of jumping between 0° and
    // almost 180°.
    if (std::fabs(beta - M_PI) < 0.01 || std::fabs(beta) < 0.01)
        beta = 0;
    gomb::cvector<double> m;
    m.push_back(std::sqrt(h * h + t * t) * s);
    m.push_back(std::fabs(h) * s);
    m.push_back(std::fabs(t) * s);
    m.push_back(beta);
    return m;
}

std::string UnitName(int unit)
{
    switch (unit) {
    case 0: return "cm";
    case 1: return "mm";
    case 2: return "inch";
    default: return "";
    }
}

std::string FormatFor(int precision)
{
    switch (precision) {
    case 1: return "%.1f";
    case 3: return "%.3f";
    case 4: return "%.4f";
    default: return "%.2f";
    }
}

namespace {

std::string Format(const std::string& format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

} // namespace

double RoundToPrecision(int precision, double value)
{
    if (precision < 1 || precision > 4)
        return value;
    // Rounding goes through the printed text, so the number matches what is shown: 1.239 with code
    // 2 becomes 1.24.
    return std::strtod(Format(FormatFor(precision), value).c_str(), nullptr);
}

std::array<std::string, 4> MeasurementTexts(const gomb::cvector<double>& measures, double unitScale, int precision)
{
    std::array<std::string, 4> texts;
    if (measures.size() != 4)
        return texts;
    double values[4];
    for (int i = 0; i < 3; ++i)
        values[i] = unitScale != 0 ? measures[i] / unitScale : measures[i];
    values[3] = measures[3] * 180.0 / M_PI;
    if (std::fabs(values[3] - 90.0) < 0.0001)
        values[3] = 90.0;
    const std::string format = FormatFor(precision);
    for (int i = 0; i < 4; ++i) {
        if (precision != 0)
            values[i] = RoundToPrecision(precision, values[i]);
        texts[i] = Format(format, values[i]);
    }
    return texts;
}

CPoint PlaceDialog(int w, int h, const CPoint& a, const CPoint& b, const ViewRect& view)
{
    const int minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const int minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    const int o = (minX + maxX) / 2, c = (minY + maxY) / 2;
    if (minX == maxX)
        return view.right - maxX >= minX - view.left ? CPoint(o + w / 5, c) : CPoint(o - w, c);
    if (minY == maxY)
        return view.bottom - maxY >= minY - view.top ? CPoint(o, c + 2 * h / 3) : CPoint(o, c - 2 * h / 3);
    // Window y grows downwards: a negative slope rises to the right on screen.
    const bool negative = (b.y - a.y < 0) != (b.x - a.x < 0);
    const long long up = c - view.top, below = view.bottom - c, left = o - view.left, rightRoom = view.right - o;
    // A rising line leaves the upper left and lower right free, and the larger rectangle wins.
    // With the middle at (200, 150) in an 800 × 600 view, 150 · 200 is below 450 · 600, so the
    // dialog goes to the lower right.
    if (negative)
        return up * left <= below * rightRoom ? CPoint(o + 10, c + h / 2) : CPoint(o - w, c - h / 2);
    return below * left <= rightRoom * up ? CPoint(o + 20, c - h / 2) : CPoint(o - w - 20, c + h / 2);
}

CPoint KeepInside(const CPoint& corner, int w, int h, const ViewRect& area)
{
    // The outer max must come last: when w exceeds the area, the left edge wins over the right.
    const int x = std::max(area.left, std::min(corner.x, area.right - w));
    const int y = std::max(area.top, std::min(corner.y, area.bottom - h));
    return CPoint(x, y);
}

std::string StatusText(int step)
{
    switch (step) {
    case 0: return "Ready";
    case 1: return "Click to set the first point of ruler,or right click to terminate the operation.";
    case 2:
    case -1: return "Move to the second point to measure the distance, or right click to cancel measurement.";
    default: return "";
    }
}

} // namespace ruler
