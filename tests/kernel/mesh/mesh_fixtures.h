#pragma once
// Meshes built by hand for the mesh tests: each is described by its positions and
// counter-clockwise faces only; edges and adjacency come from the code under test.
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "kernel/mesh/mesh_base.h"

namespace meshfix {

using gomb::Pnt3;
using gomb::TMeshBase;

struct Tri {
    int a, b, c;
};

// A mesh from positions (used as 3D and 2D positions) and faces, edges built.
inline TMeshBase Make(const std::vector<Pnt3>& pts, const std::vector<Tri>& tris, bool build = true)
{
    TMeshBase m;
    for (const Pnt3& p : pts) {
        gomb::TVert v;
        v.Pos() = p;
        v.Pos2d() = p;
        m.SetV(v);
    }
    for (const Tri& t : tris) {
        gomb::TFace f;
        f.SetIndex(t.a, t.b, t.c);
        m.SetF(f);
    }
    if (build)
        m.CreateMeshEdges();
    return m;
}

// Regular tetrahedron, outward faces.
inline TMeshBase Tetrahedron()
{
    return Make({{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}},
                {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}});
}

// Axis-aligned cube from (0,0,0) to (s,s,s), outward faces.
inline TMeshBase Cube(double s)
{
    std::vector<Pnt3> p;
    for (int i = 0; i < 8; ++i)
        p.push_back(Pnt3((i & 1) ? s : 0, (i & 2) ? s : 0, (i & 4) ? s : 0));
    // Each side as a quad a, b, c, d counter-clockwise seen from outside.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<Tri> t;
    for (const auto& q : quads) {
        t.push_back({q[0], q[1], q[2]});
        t.push_back({q[0], q[2], q[3]});
    }
    return Make(p, t);
}

// Icosphere of the given radius after `levels` subdivisions of an icosahedron.
inline TMeshBase Icosphere(int levels, double radius)
{
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Pnt3> p = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                           {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    std::vector<Tri> t = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8},   {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    auto onSphere = [radius](Pnt3 q) { return q * (radius / q.Magnitude()); };
    for (Pnt3& q : p)
        q = onSphere(q);
    for (int l = 0; l < levels; ++l) {
        std::map<std::pair<int, int>, int> mid;
        auto middle = [&](int a, int b) {
            const std::pair<int, int> key(std::min(a, b), std::max(a, b));
            auto it = mid.find(key);
            if (it != mid.end())
                return it->second;
            p.push_back(onSphere((p[a] + p[b]) * 0.5));
            return mid[key] = static_cast<int>(p.size()) - 1;
        };
        std::vector<Tri> next;
        for (const Tri& f : t) {
            const int ab = middle(f.a, f.b), bc = middle(f.b, f.c), ca = middle(f.c, f.a);
            next.push_back({f.a, ab, ca});
            next.push_back({f.b, bc, ab});
            next.push_back({f.c, ca, bc});
            next.push_back({ab, bc, ca});
        }
        t = next;
    }
    return Make(p, t);
}

// A flat n x n grid of unit squares in z = 0, each split into two triangles;
// squares for which `hole(i, j)` is true are left out.
template <typename Hole>
TMeshBase Grid(int n, Hole hole)
{
    std::vector<Pnt3> p;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            p.push_back(Pnt3(i, j, 0));
    auto id = [n](int i, int j) { return j * (n + 1) + i; };
    std::vector<Tri> t;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            if (hole(i, j))
                continue;
            t.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            t.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    return Make(p, t);
}

inline TMeshBase Grid(int n)
{
    return Grid(n, [](int, int) { return false; });
}

// Three triangles on one edge (0, 1): a non-manifold book.
inline TMeshBase Book()
{
    return Make({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0, 1}},
                {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
}

// Closed cylinder around the z axis: `sides` around, `rings` bands, both ends
// closed by a fan to a centre vertex.
inline TMeshBase ClosedCylinder(int sides, int rings, double r, double h)
{
    std::vector<Pnt3> p;
    for (int k = 0; k <= rings; ++k)
        for (int i = 0; i < sides; ++i) {
            const double a = 2 * M_PI * i / sides;
            p.push_back(Pnt3(r * std::cos(a), r * std::sin(a), h * k / rings));
        }
    const int bottom = static_cast<int>(p.size());
    p.push_back(Pnt3(0, 0, 0));
    const int top = static_cast<int>(p.size());
    p.push_back(Pnt3(0, 0, h));
    auto id = [sides](int k, int i) { return k * sides + (i % sides); };
    std::vector<Tri> t;
    for (int k = 0; k < rings; ++k)
        for (int i = 0; i < sides; ++i) {
            t.push_back({id(k, i), id(k, i + 1), id(k + 1, i + 1)});
            t.push_back({id(k, i), id(k + 1, i + 1), id(k + 1, i)});
        }
    for (int i = 0; i < sides; ++i) {
        t.push_back({bottom, id(0, i + 1), id(0, i)});
        t.push_back({top, id(rings, i), id(rings, i + 1)});
    }
    return Make(p, t);
}

// Builder of flat triangulated outlines for the chordal-axis tests. An arm grows
// outward from an edge p -> q whose left side is already filled: `quads` quads,
// then either a tip triangle or a further junction triangle with its own arms.
struct Flat {
    std::vector<Pnt3> pts;
    std::vector<Tri> tris;
    std::vector<int> tips;      // the tip vertex of each terminal made, in order
    std::vector<int> tipFaces;  // the face of each tip

    int Add(Pnt3 v)
    {
        pts.push_back(v);
        return static_cast<int>(pts.size()) - 1;
    }
    static Pnt3 Out(const Pnt3& p, const Pnt3& q, double len)
    {
        const Pnt3 d = (q - p).Normalize();
        return Pnt3(d.y, -d.x, 0) * len;
    }
    // Quads outward from p -> q; returns the far edge (new p, new q).
    std::pair<int, int> Quads(int p, int q, int quads)
    {
        for (int k = 0; k < quads; ++k) {
            const Pnt3 o = Out(pts[p], pts[q], 1.0);
            const int p2 = Add(pts[p] + o);
            const int q2 = Add(pts[q] + o);
            tris.push_back({p2, q2, q});
            tris.push_back({p2, q, p});
            p = p2;
            q = q2;
        }
        return {p, q};
    }
    void Tip(int p, int q)
    {
        const Pnt3 mid = (pts[p] + pts[q]) * 0.5 + Out(pts[p], pts[q], 1.0);
        const int t = Add(mid);
        tris.push_back({p, t, q});
        tips.push_back(t);
        tipFaces.push_back(static_cast<int>(tris.size()) - 1);
    }
    void Arm(int p, int q, int quads)
    {
        const auto e = Quads(p, q, quads);
        Tip(e.first, e.second);
    }
    TMeshBase Mesh() const { return Make(pts, tris); }
};

// Every edge is used once in each direction: the mesh is closed and its faces
// agree on their orientation.
inline bool IsClosedAndConsistent(const TMeshBase& mesh)
{
    std::map<std::pair<int, int>, int> directed;
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            ++directed[{mesh.GetF(f).p(k), mesh.GetF(f).p((k + 1) % 3)}];
    for (const auto& [edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1)
            return false;
    }
    return mesh.GetFNum() > 0;
}

// The volume the faces enclose (positive when they face outward).
inline double Volume(const TMeshBase& m)
{
    double v = 0;
    for (int f = 0; f < m.GetFNum(); ++f)
        v += m.GetV(m.GetF(f).p(0)).Pos().dotmultiple(m.GetV(m.GetF(f).p(1)).Pos().Cross(m.GetV(m.GetF(f).p(2)).Pos())) / 6;
    return v;
}

} // namespace meshfix
