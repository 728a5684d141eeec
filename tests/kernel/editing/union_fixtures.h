#pragma once
// Spheres and checks shared by the tests of the crossing, union and
// intersect-and-merge operations.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/primitive_meshes.h"
#include "tests/kernel/message_log.h"

namespace unionfix {

using gomb::Pnt3;
using gomb::TMeshBase;

// An icosphere of the given radius and centre (level 4: 1280 faces).
inline TMeshBase Sphere(double radius, const Pnt3& centre, int level = 4)
{
    TMeshBase m;
    CreateIcoSphereMesh(level, m);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() = m.GetV(v).Pos() * radius + centre;
    m.ComputeNormals(false, true);
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

// Centres of second spheres of radius 50 that cross the first (radius 50 at the
// origin): random directions, distances from 15 to 85; fixed by the seed.
inline std::vector<Pnt3> CrossingCentres(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1, 1), distance(15, 85);
    std::vector<Pnt3> out;
    while (static_cast<int>(out.size()) < n) {
        const Pnt3 d(unit(rng), unit(rng), unit(rng));
        if (d.Magnitude() < 0.1 || d.Magnitude() > 1)
            continue;
        out.push_back(d.Normalize() * distance(rng));
    }
    return out;
}

inline int Euler(const TMeshBase& m) { return m.GetVNum() - m.GetENum() + m.GetFNum(); }

inline int BoundaryEdges(const TMeshBase& m)
{
    int n = 0;
    for (int e = 0; e < m.GetENum(); ++e)
        if (m.GetE(e).GetFIdx(1) == -1)
            ++n;
    return n;
}

// Every edge has two faces that run along it in opposite directions.
inline bool ClosedAndOriented(const TMeshBase& m)
{
    for (int e = 0; e < m.GetENum(); ++e) {
        const int a = m.GetE(e).p(0), b = m.GetE(e).p(1);
        int forward = 0, backward = 0;
        for (int k = 0; k < 2; ++k) {
            const int f = m.GetE(e).GetFIdx(k);
            if (f < 0)
                return false;
            for (int i = 0; i < 3; ++i) {
                if (m.GetF(f).GetIndex(i) == a && m.GetF(f).GetIndex((i + 1) % 3) == b)
                    ++forward;
                if (m.GetF(f).GetIndex(i) == b && m.GetF(f).GetIndex((i + 1) % 3) == a)
                    ++backward;
            }
        }
        if (forward != 1 || backward != 1)
            return false;
    }
    return true;
}

// Positions and corners equal, bit for bit.
inline bool SameMesh(const TMeshBase& a, const TMeshBase& b)
{
    if (a.GetVNum() != b.GetVNum() || a.GetFNum() != b.GetFNum() || a.GetENum() != b.GetENum())
        return false;
    for (int v = 0; v < a.GetVNum(); ++v) {
        const Pnt3 &p = a.GetV(v).Pos(), &q = b.GetV(v).Pos();
        if (p.x != q.x || p.y != q.y || p.z != q.z)
            return false;
    }
    for (int f = 0; f < a.GetFNum(); ++f)
        for (int i = 0; i < 3; ++i)
            if (a.GetF(f).GetIndex(i) != b.GetF(f).GetIndex(i))
                return false;
    return true;
}

using kerneltest::MessageLog;

} // namespace unionfix
