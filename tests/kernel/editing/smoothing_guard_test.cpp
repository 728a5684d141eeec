// The guarded steps of the smoothing rounds on a flat fan whose middle vertex
// is pulled towards a side of its ring it lies close to: the pull's full step
// would carry it across that side and turn a face over.
#include "kernel/editing/smoothing_rounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Vertex 0 at the origin in the plane z = 0, its ring two near corners at
// height `near` and three far ones whose mean lies well above them: the
// Laplacian pull is straight up, capped to about 0.155.
TMeshBase PulledFan(double near)
{
    const std::vector<Pnt3> pts = {Pnt3(0, 0, 0), Pnt3(0.1, near, 0), Pnt3(-0.1, near, 0), Pnt3(-10, 1, 0),
                                   Pnt3(0, -1, 0), Pnt3(10, 1, 0)};
    TMeshBase m = meshfix::Make(pts, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1}});
    m.ComputeNormals(false, true);
    return m;
}

cvector<int> Middle()
{
    cvector<int> verts;
    verts.push_back(0);
    return verts;
}

// Faces whose corners run clockwise seen from above.
int TurnedOver(const TMeshBase& m)
{
    int turned = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3 &a = m.GetV(m.GetF(f).p(0)).Pos(), &b = m.GetV(m.GetF(f).p(1)).Pos(),
                   &c = m.GetV(m.GetF(f).p(2)).Pos();
        turned += (b - a).Cross(c - a).z <= 0;
    }
    return turned;
}

} // namespace

// The full step turns a face over; the guard shortens it by halves until none
// turns, instead of dropping it.
TEST(SmoothingGuard, AStepThatTurnsAFaceIsTakenShorter)
{
    for (const double near : {0.06, 0.1, 0.12, 0.15}) {
        TMeshBase free = PulledFan(near), guarded = PulledFan(near);
        gomb::editing::SmoothingRounds(free, Middle(), 1, 1.0);
        ASSERT_GT(TurnedOver(free), 0) << near;
        const double full = free.GetV(0).Pos().y;
        gomb::editing::SmoothingRounds(guarded, Middle(), 1, 1.0, true);
        EXPECT_EQ(TurnedOver(guarded), 0) << near;
        const double taken = guarded.GetV(0).Pos().y;
        EXPECT_GE(taken, full / 16) << near;
        EXPECT_LT(taken, full) << near;
    }
}

// A face's floor is a twentieth of its area before each step: the floors the
// steps of one call leave are those of the faces as they then lie, so two
// rounds in one call go exactly as two calls of one round, which start from
// fresh floors (the faces' first normals are the same on the flat fan).
TEST(SmoothingGuard, FloorsFollowTheFacesFromRoundToRound)
{
    for (double near = 0.05; near < 0.3; near += 0.01) {
        TMeshBase once = PulledFan(near), twice = PulledFan(near);
        gomb::editing::SmoothingRounds(once, Middle(), 2, 1.0, true);
        gomb::editing::SmoothingRounds(twice, Middle(), 1, 1.0, true);
        gomb::editing::SmoothingRounds(twice, Middle(), 1, 1.0, true);
        EXPECT_EQ(TurnedOver(once), 0) << near;
        const Pnt3 &a = once.GetV(0).Pos(), &b = twice.GetV(0).Pos();
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << near << ": " << a.y << " against " << b.y;
    }
}
