// The decimation's index of live faces by place, against a look through
// every face: faces of all sizes (a few far larger than the rest, some
// without a finite place) moved, grown, removed and looked for at random.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "kernel/editing/decimation_face_grid.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::ScratchArena;
using gomb::editing::decimwork::FaceGrid;
using gomb::editing::decimwork::Work;

namespace {

Pnt3 Corner(std::mt19937& rng, const Pnt3& at, double size)
{
    std::uniform_real_distribution<double> d(-size, size);
    return at + Pnt3(d(rng), d(rng), d(rng));
}

// The live faces whose boxes meet [lo, hi], looked for one by one.
std::set<int> Meeting(const Work& w, const Pnt3& lo, const Pnt3& hi)
{
    std::set<int> found;
    for (int f = 0; f < w.nf; ++f) {
        if (w.faces[f].removed)
            continue;
        bool meets = true;
        for (int i = 0; i < 3; ++i) {
            double a = std::numeric_limits<double>::infinity(), z = -a;
            for (const int v : w.faces[f].v) {
                a = std::min(a, w.verts[v].pos[i]);
                z = std::max(z, w.verts[v].pos[i]);
            }
            meets = meets && a <= hi[i] && lo[i] <= z;
        }
        if (meets)
            found.insert(f);
    }
    return found;
}

TEST(DecimationFaceGrid, FindsEveryFaceWhoseBoxMeetsAsFacesMoveGrowAndGo)
{
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> place(0, 100), unit(0, 1);
    // Each face has corners of its own, so that moving one moves one face.
    std::vector<Pnt3> points;
    std::vector<meshfix::Tri> tris;
    for (int f = 0; f < 600; ++f) {
        const Pnt3 at(place(rng), place(rng), place(rng));
        const double size = f % 50 == 0 ? 40 : 1;
        for (int k = 0; k < 3; ++k)
            points.push_back(Corner(rng, at, size));
        tris.push_back({3 * f, 3 * f + 1, 3 * f + 2});
    }
    const gomb::TMeshBase m = meshfix::Make(points, tris, false);
    ScratchArena arena;
    Work w(m, arena);
    FaceGrid grid(arena);
    grid.Build(w);
    for (int round = 0; round < 3000; ++round) {
        const int f = static_cast<int>(unit(rng) * w.nf);
        const double what = unit(rng);
        if (what < 0.05 && !w.faces[f].removed) {
            w.faces[f].removed = true;
            grid.Remove(f);
        } else if (!w.faces[f].removed) {
            // Moved a little, or far and grown: faces grow as a decimation
            // goes on, until the index is built again for them.
            const bool far = what < 0.3;
            const int v = w.faces[f].v[static_cast<int>(unit(rng) * 3)];
            w.verts[v].pos = far ? Corner(rng, w.verts[v].pos, 10 + round / 100.0) : Corner(rng, w.verts[v].pos, 0.5);
            if (what < 0.31)
                w.verts[v].pos.x = std::numeric_limits<double>::infinity();
            grid.Update(w, f);
        }
        const Pnt3 at(place(rng), place(rng), place(rng));
        const double size = round % 97 == 0 ? 60 : 3 * unit(rng);
        const Pnt3 lo = at - Pnt3(size, size, size), hi = at + Pnt3(size, size, size);
        std::set<int> found;
        grid.AnyNear(lo, hi, [&](int g, const Pnt3&, const Pnt3&) {
            EXPECT_TRUE(found.insert(g).second) << "face " << g << " twice, round " << round;
            return false;
        });
        ASSERT_EQ(found, Meeting(w, lo, hi)) << "round " << round;
    }
}

} // namespace
