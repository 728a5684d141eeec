#pragma once
// The sweeps' scene: a painted sphere seen from above and in front, a circular
// footprint around its top pole laid as the stroke tool lays it, and an arch
// over the footprint with its screen stroke.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/shape/outline_prep.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/editing/trim_fixtures.h"

namespace sweepfix {

using gomb::C3DSpline;
using gomb::ColorF;
using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::TMeshBase;
using gomb::XSubToy;

constexpr double kRadius = 50.0;
constexpr double kFoot = 10.0;   // footprint radius around the top pole
constexpr double kArch = 30.0;   // apex height above the footprint's chord
constexpr int kFootPoints = 12;
constexpr double kPhase = 0.05;  // keeps the footprint's points off the sphere's edges

// The view looks from (0, 1, 1) at the origin: screen x along -x, screen up
// along (0, -1, 1) / sqrt 2, window y downwards.
inline CPoint ToScreen(const Pnt3& p)
{
    const double up = (p.z - p.y) / std::sqrt(2.0);
    return CPoint(int(std::lround(640 - 8 * p.x)), int(std::lround(512 - 8 * up)));
}

inline Pnt3 FootDir(int i, double foot = kFoot)
{
    const double a = 2 * M_PI * i / kFootPoints + kPhase;
    return Pnt3(foot * std::cos(a), foot * std::sin(a), std::sqrt(kRadius * kRadius - foot * foot));
}

enum class Sweep { Plain, Profiled, Bulge };

inline const char* Name(Sweep s) { return s == Sweep::Plain ? "plain" : s == Sweep::Profiled ? "profiled" : "bulge"; }

inline bool RunSweep(Sweep s, XSubToy& part, TMeshBase& swept, C3DSpline& foot, cvector<Pnt3>& arch, cvector<CPoint>& screen)
{
    switch (s) {
    case Sweep::Plain:
        return part.Extrusion(swept, foot, arch, screen);
    case Sweep::Profiled:
        return part.Extrusion_2(swept, foot, arch, screen);
    case Sweep::Bulge:
        return part.Extrusion_1(swept, foot, arch, screen);
    }
    return false;
}

// Painted by position, alpha 0.5, so that every vertex has its own colour.
inline ColorF Paint(const Pnt3& p)
{
    return ColorF(float(0.5 + p.x / 200), float(0.5 + p.y / 200), float(0.5 + p.z / 200), 0.5f);
}

inline XSubToy PaintedSphere(int level = 4)
{
    XSubToy part;
    part.mesh3D = gomb::TMesh(trimfix::Sphere50(level));
    for (int v = 0; v < part.mesh3D.GetVNum(); ++v)
        part.mesh3D.GetV(v).Color() = Paint(part.mesh3D.GetV(v).Pos());
    part.color = 0x00336699; // red 0x99, green 0x66, blue 0x33
    return part;
}

// The footprint as the stroke tool lays it: a circle of radius foot around the
// top pole drawn on screen either way round, turned to run anticlockwise on screen, starting at the arch's
// first point, realised on the part's mesh.
inline C3DSpline Footprint(TMeshBase& mesh, bool clockwise, int start, double foot = kFoot)
{
    std::vector<int> order;
    for (int i = 0; i < kFootPoints; ++i)
        order.push_back(clockwise ? (kFootPoints - i) % kFootPoints : i);
    cvector<Pnt2> stroke;
    for (int i : order) {
        const CPoint c = ToScreen(FootDir(i, foot));
        stroke.push_back(Pnt2(c.x, c.y));
    }
    EXPECT_EQ(IsLoopPtsAnticlockwise(stroke), !clockwise);
    if (clockwise)
        std::reverse(order.begin(), order.end());
    while (order[0] != start)
        std::rotate(order.begin(), order.begin() + 1, order.end());
    std::vector<Pnt3> dirs;
    for (int i : order)
        dirs.push_back(FootDir(i, foot));
    return trimfix::Through(mesh, dirs);
}

// The arch from the footprint's control point 0 over the pole to the opposite
// one, height above their chord, with its screen stroke.
inline void ArchOver(const C3DSpline& foot, cvector<Pnt3>& arch, cvector<CPoint>& screen, double height = kArch)
{
    const Pnt3 a = foot.GetCtrlPoint(0), b = foot.GetCtrlPoint(kFootPoints / 2);
    arch.clear();
    screen.clear();
    for (int i = 0; i <= 30; ++i) {
        const double s = i / 30.0;
        arch.push_back(a + (b - a) * s + Pnt3(0, 0, height * std::sin(M_PI * s)));
        screen.push_back(ToScreen(arch[arch.size() - 1]));
    }
}

} // namespace sweepfix
