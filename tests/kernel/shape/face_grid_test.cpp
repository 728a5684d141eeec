#include "kernel/shape/face_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/outline_triangulation.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

int FullScan(const TMeshBase& mesh, const Pnt3& p)
{
    for (int f = 0; f < mesh.GetFNum(); ++f)
        if (mesh.IsPointIn2DTriangle(p, f))
            return f;
    return -1;
}

// The coarse triangulation of a round outline: long thin chords across it,
// each crossing many cells of the grid.
TMeshBase RoundCoarse(double r, int n)
{
    cvector<Pnt2> loop;
    for (int i = 0; i < n; ++i)
        loop.push_back(Pnt2(r * std::cos(2 * M_PI * i / n), r * (0.6 + 0.4 * std::cos(3.0 * i / n)) *
                                                                 std::sin(2 * M_PI * i / n)));
    TMeshBase mesh;
    EXPECT_TRUE(shape::Triangulation(loop, mesh, shape::kTriCoarse, 0.0f));
    return mesh;
}

// A face whose corners lie on one line first (no normal, so every point of its
// box counts as held, and it is found first there), then a 20 x 20 grid of
// triangles, every other one turned clockwise.
TMeshBase Mixed()
{
    std::vector<Pnt3> p = {Pnt3(2, 3, 0), Pnt3(10, 7, 0), Pnt3(18, 11, 0)};
    std::vector<meshfix::Tri> t = {{0, 1, 2}};
    auto id = [](int i, int j) { return 3 + j * 21 + i; };
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 20; ++i)
            p.push_back(Pnt3(i, j, 0));
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) {
            t.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            t.push_back({id(i, j), id(i, j + 1), id(i + 1, j + 1)}); // clockwise
        }
    TMeshBase m = meshfix::Make(p, t);
    m.ComputeNormals(true, true);
    return m;
}

// Every probe point gets the face the scan of every face gives: inside, on
// edges and corners, a hair from corners, and outside.
TEST(FlatFaceGrid, SameFaceAsTheFullScan)
{
    struct Case {
        std::string name;
        TMeshBase mesh;
    } cases[] = {{"round", RoundCoarse(300, 400)}, {"far_round", RoundCoarse(1e5, 700)}, {"mixed", Mixed()}};
    for (const Case& c : cases) {
        const TMeshBase& m = c.mesh;
        ASSERT_GT(m.GetFNum(), 0) << c.name;
        const shape::FlatFaceGrid grid(m);
        std::vector<Pnt3> probes;
        double lx = 1e300, hx = -1e300, ly = 1e300, hy = -1e300;
        for (int v = 0; v < m.GetVNum(); ++v) {
            const Pnt3& q = m.GetV(v).Pos();
            lx = std::fmin(lx, q.x);
            hx = std::fmax(hx, q.x);
            ly = std::fmin(ly, q.y);
            hy = std::fmax(hy, q.y);
            probes.push_back(q);
            probes.push_back(q + Pnt3(0.00005, -0.00007, 0));
            probes.push_back(q + Pnt3(-0.0003, 0.0002, 0));
        }
        for (int f = 0; f < m.GetFNum(); ++f) {
            const Pnt3 a = m.GetV(m.GetF(f).p(0)).Pos(), b = m.GetV(m.GetF(f).p(1)).Pos(),
                       d = m.GetV(m.GetF(f).p(2)).Pos();
            probes.push_back((a + b) * 0.5);
            probes.push_back((a + b + d) * (1.0 / 3.0));
            probes.push_back(a + (d - a) * 0.3);
        }
        for (int i = 0; i < 3000; ++i) {
            const double s = 0.5 + 0.5 * std::sin(12.9898 * i), t = 0.5 + 0.5 * std::sin(78.233 * i + 1);
            probes.push_back(Pnt3(lx - 1 + (hx - lx + 2) * s, ly - 1 + (hy - ly + 2) * t, 0));
        }
        int held = 0;
        for (const Pnt3& p : probes) {
            const int expected = FullScan(m, p);
            ASSERT_EQ(grid.Locate(p), expected) << c.name << " at " << p.x << ", " << p.y;
            held += expected >= 0 ? 1 : 0;
        }
        EXPECT_GT(held, int(probes.size()) / 3) << c.name;
    }
}

} // namespace
