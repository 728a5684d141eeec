#pragma once
// Line sets on the flat unit grid of surface_fixtures.h: which face holds a point,
// straight cuts between two points, lines placed by hand inside one face, and the
// exact crossing of two straight segments to compare with.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/line_segment.h"
#include "tests/kernel/curves/surface_fixtures.h"

namespace setfix {

using gomb::C3DLine;
using gomb::CLineSegment;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

constexpr int kN = 40; // 40 x 40 squares, 3200 faces

inline TMeshBase Grid() { return surffix::FlatGrid(kN); }

inline Pnt3 P(double x, double y) { return Pnt3(x, y, 0); }

// Faces of square (i, j): the lower right one below its diagonal, the upper left
// one above it.
inline int Lower(int i, int j) { return 2 * (j * kN + i); }
inline int Upper(int i, int j) { return Lower(i, j) + 1; }

inline int FaceAt(const Pnt3& p)
{
    const int i = int(std::floor(p.x)), j = int(std::floor(p.y));
    return p.y - j > p.x - i ? Upper(i, j) : Lower(i, j);
}

// The vertical plane through a and b.
inline Pnt3 Plane(const Pnt3& a, const Pnt3& b) { return Pnt3(0, 0, 1).Cross(b - a).Normalize(); }

// A straight cut from a to b into the set.
inline bool Cut(CLineSegment& set, TMeshBase& m, const Pnt3& a, const Pnt3& b, int type = 0, int layer = 3,
    bool* duplicate = nullptr)
{
    bool dup = false;
    const bool ok = set.CreateCLine(&m, unsigned(FaceAt(a)), a, unsigned(FaceAt(b)), b, Plane(a, b), type, layer, dup);
    if (duplicate)
        *duplicate = dup;
    return ok;
}

// The same walked as a straight stroke seen from above.
inline bool Stroke(CLineSegment& set, TMeshBase& m, const Pnt3& a, const Pnt3& b, int layer = 3,
    bool* duplicate = nullptr)
{
    bool dup = false;
    int endFace = FaceAt(b);
    Pnt3 end = b;
    const bool ok = set.CreateStraightLine(Pnt3(0, 0, 1), &m, FaceAt(a), a, endFace, end, b, Plane(a, b), 0, layer, dup);
    if (duplicate)
        *duplicate = dup;
    return ok;
}

// A line from a to b inside one face.
inline C3DLine InFace(int face, const Pnt3& a, const Pnt3& b, int id, int layer = 3, int type = 0)
{
    C3DLine l;
    l.cpt[0] = a;
    l.cpt[1] = b;
    l.cf[0] = face;
    l.cf[1] = face;
    l.id = id;
    l.layerid = layer;
    l.type = type;
    return l;
}

// Where the segments a-b and c-d cross in the plane, ends excluded.
inline bool Crossing(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& d, Pnt3& x)
{
    const Pnt3 r = b - a, s = d - c;
    const double den = r.x * s.y - r.y * s.x;
    if (std::fabs(den) < 1e-12)
        return false;
    const double t = ((c.x - a.x) * s.y - (c.y - a.y) * s.x) / den;
    const double u = ((c.x - a.x) * r.y - (c.y - a.y) * r.x) / den;
    if (t <= 0 || t >= 1 || u <= 0 || u >= 1)
        return false;
    x = a + r * t;
    return true;
}

inline void ExpectAt(const Pnt3& got, const Pnt3& want, double eps)
{
    EXPECT_NEAR((got - want).Magnitude(), 0.0, eps) << got.x << " " << got.y << " " << got.z;
}

} // namespace setfix
