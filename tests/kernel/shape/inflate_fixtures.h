#pragma once
// Outlines in model units and the checks of a finished inflated mesh, shared by
// the tests of the inflation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/spline.h"
#include "foundation/win_point.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/message_log.h"

namespace inflatetest {

// A flat square outline of the given side, counter-clockwise from the origin.
inline gomb::cvector<gomb::Pnt2> Square(double side)
{
    gomb::cvector<gomb::Pnt2> v;
    v.push_back(gomb::Pnt2(0, 0));
    v.push_back(gomb::Pnt2(side, 0));
    v.push_back(gomb::Pnt2(side, side));
    v.push_back(gomb::Pnt2(0, side));
    return v;
}

using gomb::cvector;
using gomb::Pnt3;

constexpr double kPi = 3.14159265358979323846;

using kerneltest::MessageLog;

// A closed curve sampled at n parameters t in [0, 2π), lying in the xy plane.
inline cvector<Pnt3> Sampled(int n, const std::function<Pnt3(double)>& curve)
{
    cvector<Pnt3> v;
    for (int i = 0; i < n; ++i)
        v.push_back(curve(2 * kPi * i / n));
    return v;
}

inline cvector<Pnt3> Circle(double r, int n = 200)
{
    return Sampled(n, [r](double t) { return Pnt3(r * std::cos(t), r * std::sin(t), 0); });
}

// An open stroke dragged along a straight line across dx by dy pixels, as the
// mouse gives it in whole pixels (one unit each): once closed, its way back
// runs along its way out, so it encloses nothing.
inline cvector<Pnt3> OutAndBack(int dx, int dy)
{
    cvector<Pnt3> v;
    const int n = std::max(1, std::max(dx, dy) / 6);
    for (int i = 0; i <= n; ++i)
        v.push_back(Pnt3(dx * i / n, -(dy * i / n), 0));
    return v;
}

inline cvector<Pnt3> Ellipse(double a, double b, int n = 200)
{
    return Sampled(n, [a, b](double t) { return Pnt3(a * std::cos(t), b * std::sin(t), 0); });
}

inline cvector<Pnt3> Heart(int n = 200)
{
    return Sampled(n, [](double t) {
        const double s = std::sin(t);
        return Pnt3(6 * 16 * s * s * s,
                    6 * (13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)), 0);
    });
}

inline cvector<Pnt3> Bean(int n = 200)
{
    return Sampled(n, [](double t) { return Pnt3(90 * std::cos(t), 40 * std::sin(t) - 30 * std::cos(2 * t), 0); });
}

// Five arms: corners alternating at radius 100 and 40, 10 points along each side.
inline cvector<Pnt3> Star()
{
    cvector<Pnt3> corners;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 100.0 : 40.0;
        const double t = kPi / 2 + kPi * i / 5;
        corners.push_back(Pnt3(r * std::cos(t), r * std::sin(t), 0));
    }
    cvector<Pnt3> v;
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 10; ++k)
            v.push_back(corners[i] + (corners[(i + 1) % 10] - corners[i]) * (k / 10.0));
    return v;
}

// Two lobes of radius 60 around (±90, 0) joined by a neck 16 wide.
inline cvector<Pnt3> Dumbbell()
{
    const double a = std::asin(8.0 / 60.0);
    cvector<Pnt3> v;
    const int arc = 90;
    for (int i = 0; i <= arc; ++i) {
        const double t = -(kPi - a) + 2 * (kPi - a) * i / arc;
        v.push_back(Pnt3(90 + 60 * std::cos(t), 60 * std::sin(t), 0));
    }
    for (int k = 1; k < 6; ++k)
        v.push_back(Pnt3(30.5 - 61.0 * k / 6, 8, 0));
    for (int i = 0; i <= arc; ++i) {
        const double t = a + 2 * (kPi - a) * i / arc;
        v.push_back(Pnt3(-90 + 60 * std::cos(t), 60 * std::sin(t), 0));
    }
    for (int k = 1; k < 6; ++k)
        v.push_back(Pnt3(-30.5 + 61.0 * k / 6, -8, 0));
    return v;
}

// The outline turned into the plane through offset × n with normal n.
inline cvector<Pnt3> OnPlane(const cvector<Pnt3>& flat, Pnt3 n, double offset)
{
    n = n.Normalize();
    Pnt3 helper = std::fabs(n.z) < 0.9 ? Pnt3(0, 0, 1) : Pnt3(1, 0, 0);
    const Pnt3 u = helper.Cross(n).Normalize();
    const Pnt3 w = n.Cross(u);
    cvector<Pnt3> out;
    for (unsigned i = 0; i < flat.size(); ++i)
        out.push_back(n * offset + u * flat[i].x + w * flat[i].y);
    return out;
}

// Every edge has two faces that run along it in opposite directions.
inline bool IsClosedAndOriented(const gomb::TMeshBase& mesh)
{
    std::map<std::pair<int, int>, int> directed;
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            const int a = mesh.GetF(f).GetIndex(k), b = mesh.GetF(f).GetIndex((k + 1) % 3);
            if (++directed[{a, b}] > 1)
                return false;
        }
    for (const auto& d : directed)
        if (directed.count({d.first.second, d.first.first}) != 1)
            return false;
    return true;
}

inline double SignedVolume(const gomb::TMeshBase& mesh)
{
    double v = 0.0;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const Pnt3& a = mesh.GetV(mesh.GetF(f).GetIndex(0)).Pos();
        const Pnt3& b = mesh.GetV(mesh.GetF(f).GetIndex(1)).Pos();
        const Pnt3& c = mesh.GetV(mesh.GetF(f).GetIndex(2)).Pos();
        v += a.dotmultiple(b.Cross(c)) / 6.0;
    }
    return v;
}

// Distance from p to the closed polyline (which repeats its first point).
inline double DistanceToPolyline(const Pnt3& p, const cvector<Pnt3>& line)
{
    double best = 1e300;
    for (int i = 0; i + 1 < int(line.size()); ++i) {
        const Pnt3 d = line[i + 1] - line[i];
        const double m = d.SquareMagnitude();
        double t = m > 0 ? (p - line[i]).dotmultiple(d) / m : 0.0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        best = std::fmin(best, (p - (line[i] + d * t)).Magnitude());
    }
    return best;
}

// True when the segment p–q passes through the inside of triangle a b c (its
// ends and the triangle's rim excluded by a small relative margin).
inline bool SegmentPiercesTriangle(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const Pnt3 d = q - p, e1 = b - a, e2 = c - a;
    const Pnt3 s = d.Cross(e2);
    const double det = e1.dotmultiple(s);
    const double scale = e1.Magnitude() * e2.Magnitude() * d.Magnitude();
    if (!(std::fabs(det) > 1e-12 * scale))
        return false; // parallel: a touch in the plane is not a crossing of the surface
    const double inv = 1.0 / det;
    const Pnt3 t = p - a;
    const double u = t.dotmultiple(s) * inv;
    const Pnt3 r = t.Cross(e1);
    const double v = d.dotmultiple(r) * inv;
    const double w = e2.dotmultiple(r) * inv;
    const double m = 1e-9;
    return u > m && v > m && u + v < 1 - m && w > m && w < 1 - m;
}

// The pairs of faces that cross each other: an edge of one passes through the
// inside of the other. Faces that share a corner are tested with the edges that
// do not touch that corner; faces that share an edge are neighbours, not
// crossings. The pairs found go to pairs when given. Candidate pairs come from a sweep over the faces' boxes along x.
inline int CrossingFacePairs(const gomb::TMeshBase& mesh, std::vector<std::pair<int, int>>* pairs = nullptr)
{
    struct Box {
        double lo[3], hi[3];
        int f;
    };
    std::vector<Box> boxes;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        Box b{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}, f};
        for (int k = 0; k < 3; ++k) {
            const Pnt3& p = mesh.GetV(mesh.GetF(f).GetIndex(k)).Pos();
            const double c[3] = {p.x, p.y, p.z};
            for (int i = 0; i < 3; ++i) {
                b.lo[i] = std::min(b.lo[i], c[i]);
                b.hi[i] = std::max(b.hi[i], c[i]);
            }
        }
        boxes.push_back(b);
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.lo[0] < b.lo[0]; });
    int crossings = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size() && boxes[j].lo[0] <= boxes[i].hi[0]; ++j) {
            const Box &A = boxes[i], &B = boxes[j];
            if (A.lo[1] > B.hi[1] || B.lo[1] > A.hi[1] || A.lo[2] > B.hi[2] || B.lo[2] > A.hi[2])
                continue;
            int a[3], b[3], shared = 0;
            for (int k = 0; k < 3; ++k) {
                a[k] = mesh.GetF(A.f).GetIndex(k);
                b[k] = mesh.GetF(B.f).GetIndex(k);
            }
            for (int x : a)
                for (int y : b)
                    shared += x == y;
            if (shared >= 2)
                continue;
            auto P = [&mesh](int v) { return mesh.GetV(v).Pos(); };
            auto edgesThrough = [&](const int* s, const int* t) {
                for (int k = 0; k < 3; ++k) {
                    const int u = s[k], w = s[(k + 1) % 3];
                    const bool touches = u == t[0] || u == t[1] || u == t[2] || w == t[0] || w == t[1] || w == t[2];
                    if (!touches && SegmentPiercesTriangle(P(u), P(w), P(t[0]), P(t[1]), P(t[2])))
                        return true;
                }
                return false;
            };
            if (edgesThrough(a, b) || edgesThrough(b, a)) {
                ++crossings;
                if (pairs)
                    pairs->push_back({A.f, B.f});
            }
        }
    return crossings;
}

// Smallest corner angle of any face, in degrees.
inline double SmallestFaceAngle(const gomb::TMeshBase& mesh)
{
    double best = 180.0;
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            const Pnt3& o = mesh.GetV(mesh.GetF(f).GetIndex(k)).Pos();
            const Pnt3 u = mesh.GetV(mesh.GetF(f).GetIndex((k + 1) % 3)).Pos() - o;
            const Pnt3 w = mesh.GetV(mesh.GetF(f).GetIndex((k + 2) % 3)).Pos() - o;
            const double c = u.dotmultiple(w) / (u.Magnitude() * w.Magnitude());
            best = std::min(best, std::acos(std::max(-1.0, std::min(1.0, c))) * 180.0 / kPi);
        }
    return best;
}

// An outline as the sketch keeps it before its dialog builds the part: the
// stroke (in pixels, rounded to whole pixels as the window gives them, at the
// given pixel length) simplified and spaced at 80 pixels into the control
// points of a closed spline, sampled more finely along its longer segments.
inline cvector<Pnt3> SketchOutline(const cvector<Pnt3>& pixels, double pixel)
{
    cvector<CPoint> window;
    cvector<Pnt3> stroke;
    for (unsigned i = 0; i <= pixels.size(); ++i) {
        const Pnt3& p = pixels[i % pixels.size()];
        window.push_back(CPoint(int(std::lround(p.x)), int(std::lround(p.y))));
        stroke.push_back(Pnt3(window[i].x, window[i].y, 0) * pixel);
    }
    double tolerance = 10 * pixel;
    ReComputeTol(window, tolerance);
    cvector<Pnt3> simplified, control;
    SimplifyPolyLine(stroke, simplified, tolerance);
    UniformPolyLine(simplified, control, 80 * pixel);
    control.pop_back(); // the stroke's closing point
    gomb::CSpline spline;
    spline.ChangeMode(4);
    for (unsigned i = 0; i < control.size(); ++i)
        spline.AddCtrlPoint(control[i]);
    const int s = int(control.size());
    double total = 0;
    for (int b = 0; b < s; ++b)
        total += (control[(b + 1) % s] - control[b]).Magnitude();
    cvector<Pnt3> out;
    for (int b = 0; b < s; ++b) {
        const int k = int((control[(b + 1) % s] - control[b]).Magnitude() / total * s * 10.0 + 3.0);
        for (int i = 0; i < k; ++i)
            out.push_back(spline.GetPoint(b, double(i) / k, 0.0));
    }
    return out;
}

// An ellipse of 200 points with axes a and b turned by angle about the point
// (400, 300), in pixels.
inline cvector<Pnt3> TurnedEllipse(double a, double b, double angle)
{
    cvector<Pnt3> v;
    for (int i = 0; i < 200; ++i) {
        const double t = 2 * kPi * i / 200, x = a * std::cos(t), y = b * std::sin(t);
        v.push_back(Pnt3(400 + x * std::cos(angle) - y * std::sin(angle), 300 + x * std::sin(angle) + y * std::cos(angle), 0));
    }
    return v;
}

// A star-shaped outline of n points counter-clockwise around the origin: radius
// r0 times 1 + the sum of a cos((k + 2) t + p) over the waves (a, p), k from 0.
inline cvector<Pnt3> StarOutline(double r0, const std::vector<std::pair<double, double>>& waves, int n)
{
    cvector<Pnt3> v;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        double r = 1;
        for (std::size_t k = 0; k < waves.size(); ++k)
            r += waves[k].first * std::cos((k + 2) * t + waves[k].second);
        v.push_back(Pnt3(r0 * r * std::cos(t), r0 * r * std::sin(t), 0));
    }
    return v;
}

// A star-shaped outline: a radius around the origin that wanders by a few
// harmonics with random phases.
inline cvector<Pnt3> RandomStar(std::mt19937& rng)
{
    std::uniform_real_distribution<double> size(40, 120), share(0, 0.18), phase(0, 2 * kPi);
    std::uniform_int_distribution<int> count(60, 200);
    const double r0 = size(rng);
    std::vector<std::pair<double, double>> waves(5);
    for (auto& w : waves) {
        w.first = share(rng);
        w.second = phase(rng);
    }
    return StarOutline(r0, waves, count(rng));
}

// A part inflated from a random star outline.
inline gomb::TMeshBase InflatedStarPart(std::mt19937& rng)
{
    MessageLog log;
    gomb::XSubToy part;
    part.unitLen = 1.0f;
    cvector<Pnt3> outline = RandomStar(rng);
    EXPECT_TRUE(part.Create3dSubToyBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), 1.0, false));
    return part.mesh3D;
}

} // namespace inflatetest
