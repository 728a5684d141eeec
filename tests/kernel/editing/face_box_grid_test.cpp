// The grid finds exactly the faces whose boxes meet, and every such pair once,
// whether its bins are hashed (cells many times finer than the faces' spread)
// or one table (cells about a face across): random faces with corners on a
// coarse lattice, so that many boxes only touch.
#include "kernel/editing/face_box_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "kernel/mesh/mesh_base.h"

using gomb::Pnt3;
using gomb::TMeshBase;
using gomb::editing::FaceBounds;
using gomb::editing::FaceBoxGrid;

namespace {

// n faces scattered over a cube 40 lattice steps wide, each up to 3 steps across.
TMeshBase Scatter(std::mt19937& rng, int n)
{
    std::uniform_int_distribution<int> at(0, 40), near(-3, 3);
    TMeshBase m;
    for (int f = 0; f < n; ++f) {
        const int x = at(rng), y = at(rng), z = at(rng);
        for (int k = 0; k < 3; ++k) {
            gomb::TVert v;
            v.Pos() = Pnt3(0.5 * (x + near(rng)), 0.5 * (y + near(rng)), 0.5 * (z + near(rng)));
            m.SetV(v);
        }
        gomb::TFace face;
        face.SetIndex(3 * f, 3 * f + 1, 3 * f + 2);
        m.SetF(face);
    }
    return m;
}

bool BoxesMeet(const TMeshBase& m, int f, int g)
{
    Pnt3 a, b, c, d;
    FaceBounds(m, f, a, b);
    FaceBounds(m, g, c, d);
    for (int i = 0; i < 3; ++i)
        if (!(a[i] <= d[i] && c[i] <= b[i]))
            return false;
    return true;
}

} // namespace

TEST(FaceBoxGrid, FindsEveryFaceAndPairWhoseBoxesMeetWithTableOrHashedBins)
{
    std::mt19937 rng(2026);
    // Cells from a seventh of the largest face to a few faces across: the
    // first two spread the faces over too many cells for a table.
    for (const double cell : {0.2, 1.0, 1.5, 7.0}) {
        const TMeshBase m = Scatter(rng, 300);
        // Every other face, in a shuffled order: the grid holds a list, not the mesh.
        std::vector<int> listed;
        for (int f = 0; f < m.GetFNum(); f += 2)
            listed.push_back(f);
        std::shuffle(listed.begin(), listed.end(), rng);
        const FaceBoxGrid grid(m, listed, cell);
        ASSERT_TRUE(grid.usable) << cell;

        std::set<std::pair<int, int>> pairs;
        std::vector<int> near;
        for (int f = 0; f < m.GetFNum(); ++f) {
            Pnt3 lo, hi;
            FaceBounds(m, f, lo, hi);
            grid.Near(lo, hi, near);
            std::vector<int> expected;
            for (int g : listed)
                if (BoxesMeet(m, f, g))
                    expected.push_back(g);
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(near, expected) << "cell " << cell << ", face " << f;
            if (f % 2 == 0)
                for (int g : expected)
                    if (f < g)
                        pairs.insert({f, g});
        }
        std::multiset<std::pair<int, int>> seen;
        EXPECT_TRUE(grid.EachPairMeeting([&](int f, int g) {
            seen.insert({f, g});
            return true;
        }));
        const std::multiset<std::pair<int, int>> each(pairs.begin(), pairs.end());
        EXPECT_EQ(seen, each) << "cell " << cell;
        ASSERT_GT(pairs.size(), 1u);

        // The walk stops at the first pair refused.
        int calls = 0;
        EXPECT_FALSE(grid.EachPairMeeting([&](int, int) { return ++calls < 2; })) << cell;
        EXPECT_EQ(calls, 2) << cell;
    }
}
