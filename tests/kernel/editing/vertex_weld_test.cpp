#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "kernel/editing/vertex_weld.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

// The weld written as plainly as possible: every pair, lowest absorber first.
cvector<int> NaiveWeld(const cvector<Pnt3>& pos, const cvector<char>& absorb, const cvector<char>& absorbable,
                       double tol)
{
    const int n = static_cast<int>(pos.size());
    cvector<int> t(static_cast<unsigned>(n), -1);
    for (int k = 0; k < n; ++k) {
        if (!absorb[k] || t[k] != -1)
            continue;
        for (int i = k + 1; i < n; ++i)
            if (t[i] == -1 && absorbable[i] && std::fabs(pos[i].x - pos[k].x) <= tol &&
                std::fabs(pos[i].y - pos[k].y) <= tol && std::fabs(pos[i].z - pos[k].z) <= tol)
                t[i] = k;
    }
    return t;
}

void ExpectSame(const cvector<int>& a, const cvector<int>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (unsigned i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "vertex " << i;
}

// Random clouds built to hit the bounds: points snapped to a lattice of the
// tolerance (exact offsets of one tolerance), jittered clusters, and chains;
// near the origin, and far from it, where the differences the reach is tested
// on are rounded.
TEST(VertexWeld, GridMatchesPairwiseReferenceOnRandomClouds)
{
    std::mt19937 rng(1234);
    const Pnt3 bases[] = {Pnt3(0, 0, 0), Pnt3(1e6 + 0.37, -3e5 - 0.11, 7e4)};
    for (const Pnt3& base : bases) {
        for (double tol : {0.1, 0.001}) {
            for (int trial = 0; trial < 60; ++trial) {
                const int n = 1 + static_cast<int>(rng() % 400);
                const int mode = trial % 3;
                std::uniform_int_distribution<int> lattice(-6, 6);
                std::uniform_real_distribution<double> unit(-1.0, 1.0);
                cvector<Pnt3> pos;
                cvector<char> absorb, absorbable;
                for (int i = 0; i < n; ++i) {
                    Pnt3 p;
                    if (mode == 0)
                        p = Pnt3(lattice(rng) * tol, lattice(rng) * tol, lattice(rng) * tol);
                    else if (mode == 1)
                        p = Pnt3(unit(rng) * 4 * tol, unit(rng) * 4 * tol, unit(rng) * 4 * tol);
                    else
                        p = Pnt3((i % 17) * 0.75 * tol, 0.0, (i % 5) * 1.5 * tol);
                    pos.push_back(p + base);
                    const unsigned r = rng() % 4;
                    // Both policies of the merges: same flag for both roles, or any
                    // vertex absorbable.
                    absorb.push_back(r != 0 ? 1 : 0);
                    absorbable.push_back(trial % 2 ? 1 : absorb[absorb.size() - 1]);
                }
                cvector<int> grid;
                gomb::WeldVertices(pos, absorb, absorbable, tol, grid);
                ExpectSame(grid, NaiveWeld(pos, absorb, absorbable, tol));
            }
        }
    }
}

TEST(VertexWeld, LargeCoordinatesAndNonFiniteValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    cvector<Pnt3> pos;
    pos.push_back(Pnt3(1e300, 0, 0));
    pos.push_back(Pnt3(1e300, 0, 0));
    pos.push_back(Pnt3(nan, 0, 0));
    pos.push_back(Pnt3(nan, 0, 0));
    pos.push_back(Pnt3(inf, 0, 0));
    pos.push_back(Pnt3(inf, 0, 0));
    pos.push_back(Pnt3(-1e17, 5, 5));
    pos.push_back(Pnt3(-1e17, 5.05, 5));
    cvector<char> all(pos.size(), 1);
    cvector<int> t;
    gomb::WeldVertices(pos, all, all, 0.1, t);
    ExpectSame(t, NaiveWeld(pos, all, all, 0.1));
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[3], -1);
    EXPECT_EQ(t[5], -1);
    EXPECT_EQ(t[7], 6);
}

} // namespace
