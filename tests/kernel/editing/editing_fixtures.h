#pragma once
// Meshes and checks shared by the mesh-editing tests, on top of the hand-built
// meshes of the mesh-core tests.
#include <cmath>
#include <vector>

#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace editfix {

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using meshfix::Tri;

// Faces turned so that their normals point away from centreOf(face centroid).
template <typename Centre>
void OrientAway(const std::vector<Pnt3>& p, std::vector<Tri>& t, Centre centreOf)
{
    for (Tri& f : t) {
        const Pnt3 n = (p[f.b] - p[f.a]).Cross(p[f.c] - p[f.a]);
        const Pnt3 c = (p[f.a] + p[f.b] + p[f.c]) * (1.0 / 3.0);
        const Pnt3 out = c - centreOf(c);
        if (n.x * out.x + n.y * out.y + n.z * out.z < 0)
            std::swap(f.b, f.c);
    }
}

// Open hemisphere of radius r around the origin, pole at +z (up) or -z, with
// `rings` bands and `sides` vertices per ring. The rim lies exactly in z = 0 and
// its vertices are the last `sides` ones, at the same positions in both halves.
inline TMeshBase Hemisphere(double r, int rings, int sides, bool up)
{
    std::vector<Pnt3> p;
    p.push_back(Pnt3(0, 0, up ? r : -r));
    for (int k = 1; k <= rings; ++k) {
        const double theta = M_PI / 2 * k / rings;
        for (int i = 0; i < sides; ++i) {
            const double phi = 2 * M_PI * i / sides;
            const double z = k == rings ? 0.0 : r * std::cos(theta);
            p.push_back(Pnt3(r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), up ? z : -z));
        }
    }
    auto id = [sides](int k, int i) { return 1 + (k - 1) * sides + (i % sides); };
    std::vector<Tri> t;
    for (int i = 0; i < sides; ++i)
        t.push_back({0, id(1, i), id(1, i + 1)});
    for (int k = 1; k < rings; ++k)
        for (int i = 0; i < sides; ++i) {
            t.push_back({id(k, i), id(k + 1, i), id(k + 1, i + 1)});
            t.push_back({id(k, i), id(k + 1, i + 1), id(k, i + 1)});
        }
    OrientAway(p, t, [](const Pnt3&) { return Pnt3(0, 0, 0); });
    return meshfix::Make(p, t);
}

// Torus around the z axis: tube centre radius big, tube radius small.
inline TMeshBase Torus(double big, double small, int around, int tube)
{
    std::vector<Pnt3> p;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            const double u = 2 * M_PI * (i + 0.5) / around;
            const double v = 2 * M_PI * (j + 0.25) / tube;
            p.push_back(Pnt3((big + small * std::cos(v)) * std::cos(u), (big + small * std::cos(v)) * std::sin(u),
                             small * std::sin(v)));
        }
    auto id = [around, tube](int i, int j) { return (i % around) * tube + (j % tube); };
    std::vector<Tri> t;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            t.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            t.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    OrientAway(p, t, [big](const Pnt3& c) {
        const double rho = std::sqrt(c.x * c.x + c.y * c.y);
        return Pnt3(c.x / rho * big, c.y / rho * big, 0);
    });
    return meshfix::Make(p, t);
}

// A mesh with the faces for which drop(face index) is true removed.
template <typename Drop>
TMeshBase WithoutFaces(const TMeshBase& m, Drop drop)
{
    std::vector<Pnt3> p;
    for (int v = 0; v < m.GetVNum(); ++v)
        p.push_back(m.GetV(v).Pos());
    std::vector<Tri> t;
    for (int f = 0; f < m.GetFNum(); ++f)
        if (!drop(f))
            t.push_back({m.GetF(f).p(0), m.GetF(f).p(1), m.GetF(f).p(2)});
    return meshfix::Make(p, t);
}

inline bool Finite(const Pnt3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

inline std::vector<Pnt3> Positions(const TMeshBase& m)
{
    std::vector<Pnt3> p;
    for (int v = 0; v < m.GetVNum(); ++v)
        p.push_back(m.GetV(v).Pos());
    return p;
}

inline int BoundaryEdgeCount(const TMeshBase& m)
{
    int n = 0;
    for (int e = 0; e < m.GetENum(); ++e)
        if (m.GetE(e).GetFIdx(1) == -1)
            ++n;
    return n;
}

} // namespace editfix
