#pragma once
// Random parts and the closed surface curves the cut, trim and split run along:
// parts inflated from random star-shaped outlines, closed curves that follow a
// plane's section of a part exactly, and small closed strokes laid on the surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "kernel/shape/inflate.h"
#include "tests/kernel/editing/plane_curve.h"
#include "tests/kernel/editing/trim_fixtures.h"
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/kernel/shape/outline_part_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

namespace cutfix {

// A part inflated from a star-shaped outline of radius R with waves on it (each
// its share of R and its phase), 120 points counter-clockwise in the xy plane.
// False when the inflation refuses it.
inline bool StarPartOf(double R, const std::vector<std::pair<double, double>>& waves, TMeshBase& out)
{
    cvector<Pnt3> outline = inflatetest::StarOutline(R, waves, 120);
    inflatetest::PartMembers part;
    shape::InflationParts parts = part.Parts();
    inflatetest::MessageLog quiet;
    if (!shape::InflateOutline(parts, outline, Pnt3(0, 0, 1), Pnt3(), 1.0, false))
        return false;
    out = trimfix::Ready(part.mesh3D);
    return true;
}

// A star part of a radius of 60 to 110 with four random waves on it.
inline bool StarPart(std::mt19937& rng, TMeshBase& out)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double R = 60.0 + 50.0 * unit(rng);
    std::vector<std::pair<double, double>> waves(4);
    for (auto& w : waves) {
        w.first = 0.12 * unit(rng);
        w.second = 2 * M_PI * unit(rng);
    }
    return StarPartOf(R, waves, out);
}

// A random plane through a point near the middle of the part's box, and a
// random direction lying in it (the view direction of a stroke drawn across).
struct Plane {
    Pnt3 point, normal, view;
};

inline Pnt3 RandomUnit(std::mt19937& rng)
{
    std::normal_distribution<double> g(0.0, 1.0);
    for (;;) {
        const Pnt3 v(g(rng), g(rng), g(rng));
        if (v.Magnitude() > 1e-3)
            return v.Normalize();
    }
}

inline Plane RandomPlane(const TMeshBase& m, std::mt19937& rng)
{
    Pnt3 lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3& q = m.GetV(v).Pos();
        lo = Pnt3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
        hi = Pnt3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
    }
    std::uniform_real_distribution<double> t(0.25, 0.75);
    Plane pl;
    pl.point = Pnt3(lo.x + (hi.x - lo.x) * t(rng), lo.y + (hi.y - lo.y) * t(rng), lo.z + (hi.z - lo.z) * t(rng));
    pl.normal = RandomUnit(rng);
    pl.view = pl.normal.Cross(RandomUnit(rng)).Normalize();
    return pl;
}

// The point of triangle a b c nearest to q.
inline Pnt3 NearestOnTriangle(const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const Pnt3 n = (b - a).Cross(c - a);
    const double nn = n.SquareMagnitude();
    if (nn > 0) {
        const Pnt3 x = q - n * ((q - a).dotmultiple(n) / nn);
        const double s1 = (b - a).Cross(x - a).dotmultiple(n), s2 = (c - b).Cross(x - b).dotmultiple(n),
                     s3 = (a - c).Cross(x - c).dotmultiple(n);
        if (s1 >= 0 && s2 >= 0 && s3 >= 0)
            return x;
    }
    auto onSegment = [&](const Pnt3& u, const Pnt3& v) {
        const Pnt3 d = v - u;
        const double m = d.SquareMagnitude();
        double t = m > 0 ? (q - u).dotmultiple(d) / m : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        return u + d * t;
    };
    Pnt3 best = onSegment(a, b);
    for (const Pnt3& x : {onSegment(b, c), onSegment(c, a)})
        if ((x - q).Magnitude() < (best - q).Magnitude())
            best = x;
    return best;
}

// The mean of the normals of the faces around vertex v, made unit.
inline Pnt3 VertexNormal(const TMeshBase& m, int v)
{
    Pnt3 n;
    for (int j = 0; j < m.GetV(v).GetAdjFNum(); ++j)
        n += m.GetF(m.GetV(v).AdjF(j)).Norm();
    return n.Normalize();
}

// A closed stroke of `count` points laid on the surface around vertex `centre`
// at `radius`, counter-clockwise seen from outside, so that it sets apart the
// small region it encloses; `squash` < 1 narrows it to an ellipse whose short
// axis is turned by `turn`. False when the surface spline cannot be realised.
inline bool StrokeAround(TMeshBase& m, int centre, double radius, int count, C3DSpline& out, double squash = 1.0,
                         double turn = 0.0)
{
    const Pnt3 c = m.GetV(centre).Pos();
    const Pnt3 N = VertexNormal(m, centre);
    const Pnt3 u = (std::fabs(N.z) < 0.9 ? Pnt3(0, 0, 1) : Pnt3(1, 0, 0)).Cross(N).Normalize();
    const Pnt3 w = N.Cross(u);
    cvector<Pnt3> pts;
    cvector<int> faces;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        const double x = std::cos(a) * radius, y = std::sin(a) * radius * squash;
        const Pnt3 q = c + u * (x * std::cos(turn) - y * std::sin(turn)) + w * (x * std::sin(turn) + y * std::cos(turn));
        int face = -1;
        Pnt3 best;
        double d = 1e300;
        for (int f = 0; f < m.GetFNum(); ++f) {
            if (m.GetF(f).Norm().dotmultiple(N) < 0.2)
                continue;
            const Pnt3 x = NearestOnTriangle(q, m.GetV(m.GetF(f).p(0)).Pos(), m.GetV(m.GetF(f).p(1)).Pos(),
                                             m.GetV(m.GetF(f).p(2)).Pos());
            if ((x - q).Magnitude() < d) {
                d = (x - q).Magnitude();
                best = x;
                face = f;
            }
        }
        if (face == -1)
            return false;
        // Well inside the face, as a pick under the mouse lands.
        Pnt3 mid;
        for (int k = 0; k < 3; ++k)
            mid += m.GetV(m.GetF(face).p(k)).Pos();
        pts.push_back(best * 0.98 + mid * (0.02 / 3));
        faces.push_back(face);
    }
    pts.push_back(pts[0]);
    faces.push_back(faces[0]);
    out = C3DSpline(pts, faces, 0, true);
    return out.Create3DSpline(m);
}

// A closed belt of `count` points around the whole part: where the rays from
// the origin leave the surface, the rays turning once around `axis` (a unit
// direction) and swaying along it by `sway` times sin(waves * angle + phase),
// so that the belt leaves every plane once sway is not zero. False when a ray
// finds no face or the surface spline cannot be realised.
inline bool BeltAround(TMeshBase& m, const Pnt3& axis, double sway, int waves, double phase, int count,
                       C3DSpline& out)
{
    const Pnt3 u = (std::fabs(axis.z) < 0.9 ? Pnt3(0, 0, 1) : Pnt3(1, 0, 0)).Cross(axis).Normalize();
    const Pnt3 w = axis.Cross(u);
    cvector<Pnt3> pts;
    cvector<int> faces;
    for (int i = 0; i <= count; ++i) {
        const double a = 2 * M_PI * (i % count) / count;
        int face = -1;
        Pnt3 p;
        if (!trimfix::Hit(m, u * std::cos(a) + w * std::sin(a) + axis * (sway * std::sin(waves * a + phase)), face, p))
            return false;
        pts.push_back(p);
        faces.push_back(face);
    }
    out = C3DSpline(pts, faces, 0, true);
    return out.Create3DSpline(m);
}

// The closed mesh's volume once its open rims are closed by fans from each rim's
// first vertex: for a rim lying in one plane, the volume the rim bounds.
inline double VolumeWithFannedRims(const TMeshBase& m)
{
    TMeshBase c = m;
    c.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loops, edges;
    c.FindBLoop(loops, edges);
    double v = trimfix::Volume(c);
    for (unsigned k = 0; k < loops.size(); ++k) {
        const cvector<int>& l = loops[k];
        if (l.size() < 3)
            continue;
        // The fan runs along each rim edge against the face beside it, as a
        // closing face would.
        bool faceAlong = false;
        const int e = c.GetEdgeIdBy(l[0], l[1]);
        if (e >= 0) {
            const int f = c.GetE(e).GetFIdx(0) != -1 ? c.GetE(e).GetFIdx(0) : c.GetE(e).GetFIdx(1);
            for (int i = 0; f >= 0 && i < 3; ++i)
                if (c.GetF(f).p(i) == l[0] && c.GetF(f).p((i + 1) % 3) == l[1])
                    faceAlong = true;
        }
        const Pnt3 o = c.GetV(l[0]).Pos();
        for (unsigned i = 1; i + 1 < l.size(); ++i) {
            const Pnt3 a = c.GetV(l[i]).Pos(), b = c.GetV(l[i + 1]).Pos();
            const double t = o.dotmultiple(a.Cross(b)) / 6.0;
            v += faceAlong ? -t : t;
        }
    }
    return v;
}

// What the referee finds wrong with a sound part (closed, or open at its
// rims) once it is moved by each of `moves`, every coordinate rounded again:
// faces within rounding of crossing cross there. Empty when it stays sound.
inline std::string MovedFault(const TMeshBase& m, std::initializer_list<Pnt3> moves, bool closed = true)
{
    std::vector<referee::Placement> placements;
    for (const Pnt3& by : moves)
        placements.push_back({1, by});
    return referee::PlacedFault(m, placements, closed);
}

} // namespace cutfix
