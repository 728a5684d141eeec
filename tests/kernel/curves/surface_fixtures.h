#pragma once
// Meshes ready for surface curves (normals, boundary flags and edge lengths
// computed), points placed inside faces, and the invariants every surface polyline
// built on a mesh must keep.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/curves/c3dline.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace surffix {

using gomb::C3DLine;
using gomb::Pnt3;
using gomb::TMeshBase;

inline TMeshBase Ready(TMeshBase m)
{
    m.ComputeNormals(false, true);
    m.SetBoundaryFlag(0, 0, 0);
    m.InitEdgeLen();
    return m;
}

inline TMeshBase Sphere() { return Ready(meshfix::Icosphere(3, 50.0)); }
inline TMeshBase FlatGrid(int n = 20) { return Ready(meshfix::Grid(n)); }

// An open tube around the z axis (no caps): every horizontal section is a ring.
// Band k, side i holds faces 2 (k sides + i) and 2 (k sides + i) + 1.
inline TMeshBase Tube(int sides, int rings, double r, double h)
{
    std::vector<Pnt3> p;
    for (int k = 0; k <= rings; ++k)
        for (int i = 0; i < sides; ++i) {
            const double a = 2 * M_PI * i / sides;
            p.push_back(Pnt3(r * std::cos(a), r * std::sin(a), h * k / rings));
        }
    auto id = [sides](int k, int i) { return k * sides + (i % sides); };
    std::vector<meshfix::Tri> t;
    for (int k = 0; k < rings; ++k)
        for (int i = 0; i < sides; ++i) {
            t.push_back({id(k, i), id(k, i + 1), id(k + 1, i + 1)});
            t.push_back({id(k, i), id(k + 1, i + 1), id(k + 1, i)});
        }
    return Ready(meshfix::Make(p, t));
}

inline const Pnt3& Corner(const TMeshBase& m, int f, int c) { return m.GetV(m.GetF(f).GetIndex(c)).Pos(); }

inline Pnt3 InFace(const TMeshBase& m, int f, double a, double b)
{
    return Corner(m, f, 0) * (1.0 - a - b) + Corner(m, f, 1) * a + Corner(m, f, 2) * b;
}

// A random point well inside a random face.
struct Sample {
    int face;
    Pnt3 p;
};

inline Sample RandomSample(const TMeshBase& m, std::mt19937& rng)
{
    std::uniform_int_distribution<int> face(0, m.GetFNum() - 1);
    std::uniform_real_distribution<double> w(0.05, 0.9);
    double a = w(rng), b = w(rng);
    if (a + b > 0.95) {
        a = 0.95 - a * 0.5;
        b = 0.95 - a;
        if (b < 0.02)
            b = 0.02;
    }
    const int f = face(rng);
    return {f, InFace(m, f, a, b)};
}

inline bool HasEdge(const TMeshBase& m, int f, int e)
{
    if (f < 0 || f >= m.GetFNum())
        return false;
    for (int k = 0; k < 3; ++k)
        if (m.GetF(f).GetEdgeRef(k) == e)
            return true;
    return false;
}

inline bool InTriangle(const TMeshBase& m, const Pnt3& p, int f)
{
    return f >= 0 && f < m.GetFNum() && IsPointIn3DTriangle(p, Corner(m, f, 0), Corner(m, f, 1), Corner(m, f, 2), false);
}

inline double DistanceToEdge(const TMeshBase& m, const Pnt3& p, int e)
{
    Pnt3 nearest;
    return GetDistanceFromPtToLineSeg(p, m.GetV(m.GetE(e).GetIndex(0)).Pos(), m.GetV(m.GetE(e).GetIndex(1)).Pos(),
        nearest);
}

// The polyline's vertices in order.
inline std::vector<Pnt3> Vertices(const C3DLine& l)
{
    std::vector<Pnt3> v{l.cpt[0]};
    for (unsigned i = 0; i < l.ipt.size(); ++i)
        v.push_back(l.ipt[i]);
    v.push_back(l.cpt[1]);
    return v;
}

// Face of piece k (cpt[0]-ipt[0] is piece 0).
inline int PieceFace(const C3DLine& l, int k)
{
    const int n = int(l.ipt.size());
    if (k == 0)
        return l.cf[0];
    if (k == n)
        return l.cf[1];
    return l.ifs[k - 1];
}

// The invariants of a complete line: the counts agree, each crossing lies on its
// edge, each piece lies in its face and joins that face's edges in order.
inline void ExpectConsistent(const TMeshBase& m, const C3DLine& l, double onEdge = 1e-6)
{
    const int n = l.GetiptCount();
    ASSERT_EQ(l.GetedgesCount(), n);
    ASSERT_EQ(l.GetifsCount(), n > 0 ? n - 1 : 0);
    EXPECT_TRUE(InTriangle(m, l.cpt[0], l.cf[0]));
    EXPECT_TRUE(InTriangle(m, l.cpt[1], l.cf[1]));
    for (int i = 0; i < n; ++i) {
        EXPECT_LT(DistanceToEdge(m, l.ipt[i], l.edges[i]), onEdge) << "crossing " << i;
        EXPECT_TRUE(HasEdge(m, PieceFace(l, i), l.edges[i])) << "edge " << i << " before";
        EXPECT_TRUE(HasEdge(m, PieceFace(l, i + 1), l.edges[i])) << "edge " << i << " after";
    }
    const std::vector<Pnt3> v = Vertices(l);
    for (int k = 0; k + 1 < int(v.size()); ++k)
        EXPECT_TRUE(InTriangle(m, (v[k] + v[k + 1]) * 0.5, PieceFace(l, k))) << "piece " << k;
}

inline double Chord(const C3DLine& l) { return (l.cpt[1] - l.cpt[0]).Magnitude(); }

} // namespace surffix
