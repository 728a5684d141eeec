#include "kernel/editing/smoothing_rounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/kernel/editing/editing_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Every vertex pushed off the surface by a different amount, so that every
// pass has something to do and no two neighbours move alike.
TMeshBase Rough(TMeshBase m, double amount)
{
    for (int v = 0; v < m.GetVNum(); ++v) {
        Pnt3& p = m.GetV(v).Pos();
        p.x += amount * std::sin(12.9898 * v);
        p.y += amount * std::sin(78.233 * v + 1);
        p.z += amount * std::sin(37.719 * v + 2);
    }
    m.ComputeNormals(false, true);
    return m;
}

// A grid with a vertex that has no edges (the last) and faces' corners all used.
TMeshBase GridWithLoneVertex()
{
    TMeshBase m = Rough(meshfix::Grid(6), 0.3);
    gomb::TVert lone;
    lone.Pos() = Pnt3(9, 9, 9);
    m.SetV(lone);
    m.ComputeNormals(false, true);
    return m;
}

cvector<int> Every(const TMeshBase& m, int step)
{
    cvector<int> l;
    for (int v = 0; v < m.GetVNum(); v += step)
        l.push_back(v);
    return l;
}

struct RoundsCase {
    std::string name;
    TMeshBase mesh;
    cvector<int> verts;
    int rounds;
    double divisor;
};

// The rounds leave the mesh bit for bit as the two member smoothers called one
// after the other do: positions, face and vertex normals, mean edge length.
TEST(SmoothingRounds, SameAsTheMemberSmoothersPassByPass)
{
    std::vector<RoundsCase> cases;
    {
        const TMeshBase torus = Rough(editfix::Torus(10, 3, 24, 12), 0.4);
        cases.push_back({"closed_every_vertex", torus, Every(torus, 1), 3, 2.5});
        cases.push_back({"closed_large_divisor", torus, Every(torus, 1), 8, 200.0});
        cases.push_back({"closed_zero_divisor", torus, Every(torus, 1), 2, 0.0});
    }
    {
        // An open mesh, every third vertex listed (rim vertices among them).
        const TMeshBase dome = Rough(editfix::Hemisphere(20, 6, 16, true), 1.0);
        cases.push_back({"open_some_vertices", dome, Every(dome, 3), 4, 0.7});
    }
    {
        // Listed twice, out of range, and a vertex without edges.
        const TMeshBase grid = GridWithLoneVertex();
        cvector<int> odd = Every(grid, 2);
        odd.push_back(-1);
        odd.push_back(grid.GetVNum() - 1);
        odd.push_back(4);
        cases.push_back({"odd_list", grid, odd, 3, 1.0});
    }

    for (const RoundsCase& c : cases) {
        TMeshBase expected = c.mesh, actual = c.mesh;
        for (int r = 0; r < c.rounds; ++r) {
            expected.SmoothenMeshNew(c.verts, 1, c.divisor, 0.0);
            expected.SmoothenMeshByEvenFilter(c.verts, 1, c.divisor, 0.0);
        }
        gomb::editing::SmoothingRounds(actual, c.verts, c.rounds, c.divisor);

        bool moved = false;
        for (int v = 0; v < actual.GetVNum(); ++v) {
            const Pnt3 &a = actual.GetV(v).Pos(), &e = expected.GetV(v).Pos();
            ASSERT_TRUE(a.x == e.x && a.y == e.y && a.z == e.z) << c.name << " vertex " << v;
            const Pnt3 &an = actual.GetV(v).Norm(), &en = expected.GetV(v).Norm();
            ASSERT_TRUE(an.x == en.x && an.y == en.y && an.z == en.z) << c.name << " normal " << v;
            moved |= (a - c.mesh.GetV(v).Pos()).Magnitude() > 0.0;
        }
        for (int f = 0; f < actual.GetFNum(); ++f) {
            const Pnt3 &a = actual.GetF(f).Norm(), &e = expected.GetF(f).Norm();
            ASSERT_TRUE(a.x == e.x && a.y == e.y && a.z == e.z) << c.name << " face " << f;
        }
        EXPECT_EQ(actual.GetAverageELen(), expected.GetAverageELen()) << c.name;
        EXPECT_TRUE(moved) << c.name;
    }
}

TEST(SmoothingRounds, EmptyOrOverlongListsChangeNothing)
{
    const TMeshBase torus = Rough(editfix::Torus(10, 3, 12, 8), 0.4);
    TMeshBase m = torus;
    gomb::editing::SmoothingRounds(m, cvector<int>(), 3, 1.0);
    cvector<int> tooLong(static_cast<unsigned>(m.GetVNum() + 1), 0);
    gomb::editing::SmoothingRounds(m, tooLong, 3, 1.0);
    for (int v = 0; v < m.GetVNum(); ++v)
        EXPECT_EQ((m.GetV(v).Pos() - torus.GetV(v).Pos()).Magnitude(), 0.0) << v;
    EXPECT_FALSE(m.AverageELenValid);
}

} // namespace
