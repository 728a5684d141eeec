#pragma once
// A sphere of radius 50 and closed surface splines on it whose control points lie
// on the section by a horizontal plane.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "kernel/curves/c3dspline.h"
#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/curves/surface_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace trimfix {

using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

// A mesh ready for surface curves, with its average edge length as well.
inline TMeshBase Ready(TMeshBase m)
{
    m = surffix::Ready(std::move(m));
    m.AverageLenCalculation();
    return m;
}

inline TMeshBase Sphere50(int levels = 3) { return Ready(meshfix::Icosphere(levels, 50.0)); }

// Where the ray from the origin along dir leaves the mesh: face and point.
inline bool Hit(const TMeshBase& m, Pnt3 dir, int& face, Pnt3& p)
{
    dir = dir.Normalize();
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3& n = m.GetF(f).Norm();
        const double dn = dir.dotmultiple(n);
        if (dn <= 1e-9)
            continue;
        const Pnt3 a = m.GetV(m.GetF(f).p(0)).Pos(), b = m.GetV(m.GetF(f).p(1)).Pos(), c = m.GetV(m.GetF(f).p(2)).Pos();
        const Pnt3 x = dir * (a.dotmultiple(n) / dn);
        const double s1 = (b - a).Cross(x - a).dotmultiple(n), s2 = (c - b).Cross(x - b).dotmultiple(n),
                     s3 = (a - c).Cross(x - c).dotmultiple(n);
        if (s1 >= 0 && s2 >= 0 && s3 >= 0) {
            face = f;
            p = x;
            return true;
        }
    }
    return false;
}

// A closed spline through the given directions (from the origin), realised on m.
inline C3DSpline Through(TMeshBase& m, const std::vector<Pnt3>& dirs)
{
    cvector<Pnt3> pts;
    cvector<int> faces;
    for (size_t i = 0; i <= dirs.size(); ++i) {
        int f = -1;
        Pnt3 p;
        EXPECT_TRUE(Hit(m, dirs[i % dirs.size()], f, p));
        pts.push_back(p);
        faces.push_back(f);
    }
    C3DSpline s(pts, faces, 0, true);
    EXPECT_TRUE(s.Create3DSpline(m));
    return s;
}

// `count` control points on the plane z = height around the z axis,
// counter-clockwise seen from +z unless reversed.
inline C3DSpline Ring(TMeshBase& m, double height, int count, bool reversed = false)
{
    const double r = std::sqrt(50.0 * 50.0 - height * height);
    std::vector<Pnt3> dirs;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * (reversed ? count - i : i) / count + 0.05;
        dirs.push_back(Pnt3(r * std::cos(a), r * std::sin(a), height));
    }
    return Through(m, dirs);
}

// Signed volume enclosed by a closed mesh.
inline double Volume(const TMeshBase& m)
{
    double v = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3 a = m.GetV(m.GetF(f).p(0)).Pos(), b = m.GetV(m.GetF(f).p(1)).Pos(), c = m.GetV(m.GetF(f).p(2)).Pos();
        v += a.dotmultiple(b.Cross(c)) / 6.0;
    }
    return v;
}

// Same vertices, faces and face attributes, bit for bit.
inline bool Identical(const TMeshBase& a, const TMeshBase& b)
{
    if (a.GetVNum() != b.GetVNum() || a.GetFNum() != b.GetFNum() || a.GetENum() != b.GetENum())
        return false;
    for (int v = 0; v < a.GetVNum(); ++v) {
        const Pnt3 p = a.GetV(v).Pos(), q = b.GetV(v).Pos();
        if (p.x != q.x || p.y != q.y || p.z != q.z)
            return false;
    }
    for (int f = 0; f < a.GetFNum(); ++f)
        for (int c = 0; c < 3; ++c)
            if (a.GetF(f).p(c) != b.GetF(f).p(c))
                return false;
    for (int e = 0; e < a.GetENum(); ++e)
        if (a.GetE(e).p(0) != b.GetE(e).p(0) || a.GetE(e).p(1) != b.GetE(e).p(1))
            return false;
    return true;
}

} // namespace trimfix
