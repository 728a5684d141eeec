#pragma once
// The referee's view of the kernel's meshes, and of them placed as a user
// places a finished part (moved far, scaled up or down), which rounds every
// coordinate again.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kernel/mesh/mesh_base.h"
#include "tests/referee/mesh_referee.h"

namespace referee {

inline Soup FromMesh(const gomb::TMeshBase& m)
{
    Soup s;
    s.points.reserve(m.GetVNum());
    for (int v = 0; v < m.GetVNum(); ++v) {
        const gomb::Pnt3& p = m.GetV(v).Pos();
        s.points.push_back({p.x, p.y, p.z});
    }
    s.faces.reserve(m.GetFNum());
    for (int f = 0; f < m.GetFNum(); ++f)
        s.faces.push_back({m.GetF(f).GetIndex(0), m.GetF(f).GetIndex(1), m.GetF(f).GetIndex(2)});
    return s;
}

inline Verdict Judge(const gomb::TMeshBase& m) { return Judge(FromMesh(m)); }

// A part scaled about its bounding box's centre, then moved.
struct Placement {
    double scale = 1;
    gomb::Pnt3 move;
};

// The part's bounding box, lower and upper corners.
inline void Bounds(const Soup& s, std::array<double, 3>& lo, std::array<double, 3>& hi)
{
    lo = hi = s.points.empty() ? std::array<double, 3>{0, 0, 0} : s.points[0];
    for (const auto& p : s.points)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
}

// The placement with its scale raised where needed so that the part stays at
// least a ten-millionth of its distance from the origin across (a part of a
// hundred units scaled by a thousandth and moved a million units off): a
// smaller part there lies within a few roundings of itself.
inline Placement Fitted(const Soup& s, Placement at)
{
    std::array<double, 3> lo, hi;
    Bounds(s, lo, hi);
    const double size = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                  (hi[2] - lo[2]) * (hi[2] - lo[2]));
    const double far = std::sqrt(at.move.SquareMagnitude()) + std::max({std::fabs(lo[0]), std::fabs(lo[1]),
                                                                        std::fabs(lo[2]), std::fabs(hi[0]),
                                                                        std::fabs(hi[1]), std::fabs(hi[2])});
    if (size > 0 && at.scale * size < 1e-7 * far)
        at.scale = 1e-7 * far / size;
    return at;
}

// The soup of the part placed at `at` (as given: not fitted).
inline Soup Placed(const Soup& s0, const Placement& at)
{
    Soup s = s0;
    std::array<double, 3> lo, hi;
    Bounds(s, lo, hi);
    const double move[3] = {at.move.x, at.move.y, at.move.z};
    for (auto& p : s.points)
        for (int i = 0; i < 3; ++i) {
            const double c = 0.5 * (lo[i] + hi[i]);
            p[i] = at.scale == 1 ? p[i] + move[i] : (p[i] - c) * at.scale + c + move[i];
        }
    return s;
}

// Placements a user might give a part: moved 1e2 to 1e6 along a random
// direction and scaled by 1e-3 to 1e3 (each a power of ten drawn evenly).
inline Placement RandomPlacement(std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(0, 1), side(-1, 1);
    gomb::Pnt3 d;
    do
        d = gomb::Pnt3(side(rng), side(rng), side(rng));
    while (!(d.Magnitude() > 0.1 && d.Magnitude() <= 1));
    const double distance = std::pow(10.0, 2 + 4 * unit(rng));
    const double scale = std::pow(10.0, -3 + 6 * unit(rng));
    return {scale, d.Normalize() * distance};
}

inline std::string Describe(const Placement& at)
{
    char s[160];
    std::snprintf(s, sizeof s, "scaled by %.17g and moved by (%.17g, %.17g, %.17g)", at.scale, at.move.x, at.move.y,
                  at.move.z);
    return s;
}

// What the referee finds wrong with a sound part (closed, or open at its
// rims) once placed at each of `placements`; empty when it stays sound.
inline std::string PlacedFault(const gomb::TMeshBase& m, const std::vector<Placement>& placements, bool closed)
{
    const Soup s = FromMesh(m);
    for (const Placement& given : placements) {
        const Placement at = given.scale == 1 ? given : Fitted(s, given);
        const Soup placed = Placed(s, at);
        const Verdict v = Judge(placed);
        if (closed ? !v.SoundClosed() : !v.SoundOpen()) {
            const std::vector<std::array<int, 2>> pairs =
                v.crossingPairs > 0 ? CrossingFaces(placed) : std::vector<std::array<int, 2>>();
            return Describe(at) + ": " + v.Describe() +
                (pairs.empty() ? "" : " (faces " + std::to_string(pairs[0][0]) + " and " +
                                          std::to_string(pairs[0][1]) + " first)");
        }
    }
    return "";
}

} // namespace referee
