// The decimation's check that a collapse or flip keeps the surface clear of
// itself, asked directly: the judgement of the whole result would make again
// or refuse a decimation whose local check let a crossing through, so only
// here does a gap in the local check show.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/scratch_arena.h"
#include "kernel/editing/decimation_crossing.h"
#include "kernel/editing/decimation_kept_records.h"
#include "kernel/editing/edge_flips.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::ScratchArena;
using gomb::editing::FlipEdges;
using gomb::editing::decimwork::CrossingCheck;
using gomb::editing::decimwork::KeptRecords;
using gomb::editing::decimwork::Work;

namespace {

int EdgeJoining(const Work& w, int a, int b)
{
    for (int e = 0; e < w.ne; ++e)
        if ((w.edges[e].v[0] == a && w.edges[e].v[1] == b) || (w.edges[e].v[0] == b && w.edges[e].v[1] == a))
            return e;
    return -1;
}

// A fan of six faces about vertex 0 whose edge to vertex 1 collapses to the
// origin: the new faces (origin, 2, 3) and (origin, 5, 6) share only the
// origin. With vertex 6 above the plane of the first, the side from 5 to 6
// passes through it (the fan folds through itself); below, the fan stays
// clear. No other face is near, so only the test of the new faces against
// each other can find the fold.
TEST(DecimationCrossingCheck, FindsANewFanFoldedThroughItself)
{
    struct Case {
        const char* what;
        double z6;
        bool crosses;
    } cases[] = {{"folded", 1.0, true}, {"clear", -0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Pnt3> points = {{0.5, 0.5, 3}, {-1, -1, 0}, {2, -1, 0}, {2, 1, 0},
                                          {0, 3, 0},     {1, 0, -1},  {1, 0.2, c.z6}};
        std::vector<meshfix::Tri> tris;
        for (int i = 1; i <= 6; ++i)
            tris.push_back({0, i, i % 6 + 1});
        const gomb::TMeshBase m = meshfix::Make(points, tris);
        ScratchArena arena;
        Work w(m, arena);
        CrossingCheck check(w, arena);
        const int e = EdgeJoining(w, 0, 1);
        ASSERT_GE(e, 0);
        EXPECT_EQ(check.CollapseCrosses(e, 0, 1, Pnt3(0, 0, 0)), c.crosses);
    }
}

// A quad p s q u whose long diagonal p q the flips turn to s u, with u raised,
// so that the flipped face p s u rises over (1.6, -0.2), where the box of
// neither face reached before (p s q lay flat there, p q u only beside); and
// a small fan a little above it, whose collapse to a point below would pass
// through that face. Whichever of the two faces' records takes the place of
// p s u, the check finds it only where its index followed the flip.
TEST(DecimationCrossingCheck, FollowsAFlippedFaceToItsNewPlace)
{
    const double h = 0.5;
    // The quad (0-3), faces about its sides so that they are inner edges (4-7),
    // and a fan about vertex 8 (ring 9-12) over the point (1.6, -0.2) of the
    // flipped face p s u, whose plane there lies at z = 0.15.
    const Pnt3 at(1.6, -0.2, 0.25);
    const double r = 0.08;
    const std::vector<Pnt3> points = {
        {0, 0, 0},     {2, -1, 0},     {4, 0, 0},     {2, 1, h},
        {0.5, -1.5, 0}, {3.5, -1.5, 0}, {3.5, 1.5, h}, {0.5, 1.5, h},
        at,            at + Pnt3(r, 0, 0), at + Pnt3(0, r, 0), at + Pnt3(-r, 0, 0), at + Pnt3(0, -r, 0)};
    const int p = 0, s = 1, q = 2, u = 3;
    const std::vector<meshfix::Tri> tris = {{p, s, q},  {p, q, u},  {s, p, 4},  {q, s, 5},  {u, q, 6},
                                            {p, u, 7},  {8, 9, 10}, {8, 10, 11}, {8, 11, 12}, {8, 12, 9}};
    const gomb::TMeshBase m = meshfix::Make(points, tris);
    ScratchArena arena;
    Work w(m, arena);
    CrossingCheck check(w, arena);
    const int fan = EdgeJoining(w, 8, 9);
    ASSERT_GE(fan, 0);
    // Before the flip the point lies above the face p s q there (z = 0): the
    // collapse passes through no face.
    const Pnt3 below(1.6, -0.2, 0.07);
    ASSERT_FALSE(check.CollapseCrosses(fan, 8, 9, below));
    KeptRecords records{w, check};
    FlipEdges(records);
    ASSERT_GE(EdgeJoining(w, s, u), 0) << "the quad's diagonal was not flipped";
    EXPECT_TRUE(check.CollapseCrosses(fan, 8, 9, below));
    // Kept above the flipped face, the same collapse crosses nothing.
    EXPECT_FALSE(check.CollapseCrosses(fan, 8, 9, Pnt3(1.6, -0.2, 0.3)));
}

} // namespace
