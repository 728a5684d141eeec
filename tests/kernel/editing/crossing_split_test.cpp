// The union by split faces on small parts built to reach its fallbacks: tips
// poking through one large face (curves inside a face, split at a point until
// they cross its sides), and a contact that only a move of b turns into
// crossings the seeds never named.
#include "kernel/editing/crossing_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kernel/editing/union_soundness.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;
using gomb::editing::EnclosedVolume;
using gomb::editing::FacePair;
using meshfix::Tri;

namespace {

// A downward spike: a tetrahedron with its point 1 below `at` and its top, a
// triangle of circumradius r, 1 above; appended to the points and faces.
void AddSpike(std::vector<Pnt3>& p, std::vector<Tri>& t, const Pnt3& at, double r)
{
    const int o = static_cast<int>(p.size());
    p.push_back(at + Pnt3(0, 0, -1));
    for (int k = 0; k < 3; ++k)
        p.push_back(at + Pnt3(r * std::cos(2 * M_PI * k / 3), r * std::sin(2 * M_PI * k / 3), 1));
    t.push_back({o, o + 2, o + 1});
    t.push_back({o, o + 3, o + 2});
    t.push_back({o, o + 1, o + 3});
    t.push_back({o + 1, o + 2, o + 3});
}

// The volume of such a spike above its middle.
double SpikeTop(double r) { return 3 * std::sqrt(3.0) / 4 * r * r * 2 / 3 * 7 / 8; }

// A block over the n by n unit squares from (x0, y0), its top flat at `top`,
// its bottom surface at height bottom(i, j) over grid point (i, j), a grid
// of unit squares (each in two triangles) on top and bottom and along the
// walls.
TMeshBase Block(double x0, double y0, int n, double top, const std::function<double(int, int)>& bottom)
{
    std::vector<Pnt3> p;
    std::vector<Tri> t;
    auto B = [n](int i, int j) { return i * (n + 1) + j; };
    auto T = [n](int i, int j) { return (n + 1) * (n + 1) + i * (n + 1) + j; };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            p.push_back(Pnt3(x0 + i, y0 + j, bottom(i, j)));
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            p.push_back(Pnt3(x0 + i, y0 + j, top));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            t.push_back({T(i, j), T(i + 1, j), T(i + 1, j + 1)});
            t.push_back({T(i, j), T(i + 1, j + 1), T(i, j + 1)});
            t.push_back({B(i, j), B(i + 1, j + 1), B(i + 1, j)});
            t.push_back({B(i, j), B(i, j + 1), B(i + 1, j + 1)});
        }
    for (int k = 0; k < n; ++k) {
        t.push_back({B(k, 0), B(k + 1, 0), T(k + 1, 0)});
        t.push_back({B(k, 0), T(k + 1, 0), T(k, 0)});
        t.push_back({B(k + 1, n), B(k, n), T(k, n)});
        t.push_back({B(k + 1, n), T(k, n), T(k + 1, n)});
        t.push_back({B(0, k + 1), B(0, k), T(0, k)});
        t.push_back({B(0, k + 1), T(0, k), T(0, k + 1)});
        t.push_back({B(n, k), B(n, k + 1), T(n, k + 1)});
        t.push_back({B(n, k), T(n, k + 1), T(n, k)});
    }
    return meshfix::Make(p, t);
}

Pnt3 Centre(const TMeshBase& m, int f)
{
    return (m.GetV(m.GetF(f).p(0)).Pos() + m.GetV(m.GetF(f).p(1)).Pos() + m.GetV(m.GetF(f).p(2)).Pos()) *
           (1.0 / 3);
}

// Closed, oriented and crossing nothing anywhere (not only near the seam).
void ExpectSoundEverywhere(const TMeshBase& m)
{
    EXPECT_TRUE(gomb::editing::IsClosedOrientedSurface(m));
    EXPECT_TRUE(gomb::editing::SeamCrossesNothing(m, std::vector<char>(static_cast<size_t>(m.GetVNum()), 1)));
}

} // namespace

// Two spikes poke through one half of the top of a cube, each leaving a
// curve inside that face. The face is split at the middle of one curve,
// which then crosses all three new faces; the other curve lies in one new
// face, beside whichever side of the old face the second spike stands, and
// is found there and split again.
TEST(CrossingSplit, TwoTipsThroughOneFace)
{
    const TMeshBase a = meshfix::Cube(10);
    int top = -1;
    for (int f = 0; f < a.GetFNum(); ++f)
        if (Centre(a, f).z == 10 && Centre(a, f).y > Centre(a, f).x)
            top = f;
    ASSERT_GE(top, 0);
    const Pnt3 middle = Centre(a, top);
    for (int side = 0; side < 3; ++side) {
        SCOPED_TRACE(testing::Message() << "beside side " << side);
        const Pnt3 u = a.GetV(a.GetF(top).p(side)).Pos(), w = a.GetV(a.GetF(top).p((side + 1) % 3)).Pos();
        const Pnt3 beside = (u + w) * 0.5 + (middle - (u + w) * 0.5) * 0.35;
        std::vector<Pnt3> p;
        std::vector<Tri> t;
        AddSpike(p, t, middle, 0.5);
        AddSpike(p, t, beside, 0.5);
        const TMeshBase b = meshfix::Make(p, t);
        std::vector<FacePair> seeds;
        for (int fb = 0; fb < b.GetFNum(); ++fb)
            seeds.push_back({top, fb});
        TMeshBase united;
        std::vector<char> seam;
        ASSERT_TRUE(gomb::editing::SplitUnion(a, b, seeds, united, seam, nullptr));
        ExpectSoundEverywhere(united);
        EXPECT_NEAR(EnclosedVolume(united), 1000 + 2 * SpikeTop(0.5), 1e-9 * 1000);
    }
}

// A block rests over a gridded box: one dip of its bottom goes through the
// box's top, with a corner beside it lying in the top's plane, so that the
// crossing is no clean one as they lie and b is moved a hair; a second dip's
// point rests on the top far from the first. The seeds name only the first
// dip's pairs, as a caller lists crossings and not contacts; the first move
// (which has a downward part) sinks the second point into the top, a crossing
// no seed names. That union must be refused and another move's taken.
TEST(CrossingSplit, AMoveThatMakesAnUnseededCrossingIsRefused)
{
    const TMeshBase a = Block(0, 0, 10, 10, [](int, int) { return 0.0; });
    const TMeshBase b = Block(1.25, 1.5, 8, 13, [](int i, int j) {
        if (i == 2 && j == 6)
            return 8.0; // the dip through the top, at (3.25, 7.5)
        if (i == 1 && j == 6)
            return 10.0; // beside it, in the top's plane
        if (i == 6 && j == 2)
            return 10.0; // the point resting on the top, at (7.25, 3.5)
        return 12.0;
    });
    ASSERT_TRUE(gomb::editing::IsClosedOrientedSurface(a));
    ASSERT_TRUE(gomb::editing::IsClosedOrientedSurface(b));
    const Pnt3 dip(3.25, 7.5, 10);
    std::vector<FacePair> seeds;
    for (int fa = 0; fa < a.GetFNum(); ++fa) {
        if (Centre(a, fa).z != 10 || (Centre(a, fa) - dip).Magnitude() > 2)
            continue;
        for (int fb = 0; fb < b.GetFNum(); ++fb)
            if ((Centre(b, fb) - dip).Magnitude() < 2.5)
                seeds.push_back({fa, fb});
    }
    TMeshBase united;
    std::vector<char> seam;
    ASSERT_TRUE(gomb::editing::SplitUnion(a, b, seeds, united, seam, nullptr));
    ExpectSoundEverywhere(united);
}
