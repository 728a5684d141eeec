#include <gtest/gtest.h>

#include <cmath>

#include "kernel/editing/plane_crossing.h"
#include "tests/kernel/editing/editing_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

bool IsSeparator(const Pnt3& p) { return p.x == -10000 && p.y == -10000 && p.z == -10000; }

double Value(const Pnt3& x, const Pnt3& p, const Pnt3& n) { return gomb::section::PlaneValue(x, p, n); }

// Splits a whole-mesh section at its separators.
std::vector<std::vector<Pnt3>> Loops(const cvector<Pnt3>& pts)
{
    std::vector<std::vector<Pnt3>> loops(1);
    for (unsigned i = 0; i < pts.size(); ++i) {
        if (IsSeparator(pts[i]))
            loops.emplace_back();
        else
            loops.back().push_back(pts[i]);
    }
    return loops;
}

int StrictCrossings(const TMeshBase& m, const Pnt3& p, const Pnt3& n)
{
    int count = 0;
    for (int e = 0; e < m.GetENum(); ++e)
        count += gomb::section::CrossesStrict(Value(m.GetV(m.GetE(e).p(0)).Pos(), p, n),
                                              Value(m.GetV(m.GetE(e).p(1)).Pos(), p, n));
    return count;
}

TEST(PlaneCrossing, StrictAndTouchingRules)
{
    struct Case {
        double d0, d1;
        bool strict, touching;
    };
    const Case cases[] = {
        {1, -1, true, true},   {-2, 3, true, true},  {1, 0, true, true},    {0, 1, true, true},
        {0, -1, false, true},  {-1, 0, false, true}, {0, 0, false, false},  {1, 2, false, false},
        {-1, -2, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gomb::section::CrossesStrict(c.d0, c.d1), c.strict) << c.d0 << " " << c.d1;
        EXPECT_EQ(gomb::section::CrossesTouching(c.d0, c.d1), c.touching) << c.d0 << " " << c.d1;
    }
    // On a vertex of the plane the crossing point is that vertex.
    const Pnt3 x = gomb::section::CrossingPoint(Pnt3(1, 2, 3), Pnt3(4, 5, 6), 0.0, -2.0);
    EXPECT_EQ(x.x, 1);
    EXPECT_EQ(x.z, 3);
}

TEST(WholeMeshSection, SphereGivesOneClosedLoopOnThePlane)
{
    const TMeshBase m = meshfix::Icosphere(2, 10);
    const Pnt3 p(0.1, 0.2, 0.05), n(0.3, 0.4, 0.866);
    cvector<Pnt3> pts, twin;
    ASSERT_TRUE(m.IntersectPlane(p, n, pts));
    ASSERT_TRUE(m.IntersectPlaneMultiLoop(p, n, twin));
    ASSERT_EQ(pts.size(), static_cast<unsigned>(StrictCrossings(m, p, n) + 1));
    ASSERT_EQ(twin.size(), pts.size());
    EXPECT_EQ(pts[0].x, pts[pts.size() - 1].x);
    EXPECT_EQ(pts[0].y, pts[pts.size() - 1].y);
    for (unsigned i = 0; i < pts.size(); ++i) {
        EXPECT_FALSE(IsSeparator(pts[i]));
        EXPECT_NEAR(Value(pts[i], p, n), 0.0, 1e-9);
        EXPECT_EQ(twin[i].z, pts[i].z);
        // Consecutive points lie in one face: never further apart than a face.
        if (i > 0) {
            EXPECT_LT((pts[i] - pts[i - 1]).Magnitude(), 3.0);
        }
    }
}

TEST(WholeMeshSection, TorusThroughItsAxisGivesTwoLoopsNearestFirst)
{
    const TMeshBase m = editfix::Torus(10, 3, 32, 16);
    const Pnt3 n(0, 1, 0);
    for (double side : {1.0, -1.0}) {
        cvector<Pnt3> pts;
        ASSERT_TRUE(m.IntersectPlane(Pnt3(9 * side, 0, 0), n, pts));
        const auto loops = Loops(pts);
        ASSERT_EQ(loops.size(), 2u);
        for (int l = 0; l < 2; ++l) {
            const std::vector<Pnt3>& loop = loops[l];
            ASSERT_GT(loop.size(), 10u);
            EXPECT_EQ(loop.front().x, loop.back().x);
            EXPECT_EQ(loop.front().z, loop.back().z);
            for (const Pnt3& q : loop) {
                EXPECT_NEAR(q.y, 0.0, 1e-12);
                // The loop that holds the start edge nearest P comes first.
                EXPECT_GT(q.x * side * (l == 0 ? 1 : -1), 6.0);
            }
        }
    }
}

TEST(WholeMeshSection, OpenSectionsAndStalledWalksFail)
{
    // A plane that meets the rim of an open hemisphere.
    const TMeshBase cap = editfix::Hemisphere(10, 6, 16, true);
    cvector<Pnt3> pts;
    cvector<int> edges;
    EXPECT_FALSE(cap.IntersectPlane(Pnt3(0.3, 0, 0), Pnt3(1, 0, 0), pts));
    EXPECT_FALSE(cap.IntersectPlane(Pnt3(0.3, 0, 0), Pnt3(1, 0, 0), pts, edges));
    // Nothing crosses: false with empty lists.
    EXPECT_FALSE(cap.IntersectPlane(Pnt3(0, 0, 50), Pnt3(0, 0, 1), pts));
    EXPECT_EQ(pts.size(), 0u);
    EXPECT_FALSE(cap.IntersectPlane(Pnt3(0, 0, 50), Pnt3(0, 0, 1), pts, edges));
    EXPECT_EQ(edges.size(), 0u);

    // The plane cuts the sphere, but every crossing edge starts 1e4 or more from
    // the plane point: no start edge.
    const TMeshBase sphere = meshfix::Icosphere(2, 10);
    EXPECT_FALSE(sphere.IntersectPlane(Pnt3(10011, 0.013, 0), Pnt3(0, 1, 0), pts));
    EXPECT_EQ(pts.size(), 0u);
    EXPECT_TRUE(sphere.IntersectPlane(Pnt3(9000, 0.013, 0), Pnt3(0, 1, 0), pts));

    // The only way on from the start face is an edge whose ends differ by less
    // than 1e-6 in plane value: the walk cannot advance and must end.
    const TMeshBase stall = meshfix::Make({{-1, 0, 0}, {5e-7, 1, 0}, {-4e-7, 2, 0}, {-1, 2, 1}},
                                          {{0, 1, 2}, {1, 0, 3}});
    EXPECT_FALSE(stall.IntersectPlane(Pnt3(0, 0, 0), Pnt3(1, 0, 0), pts));
    EXPECT_FALSE(stall.IntersectPlaneMultiLoop(Pnt3(0, 0, 0), Pnt3(1, 0, 0), pts));
    EXPECT_FALSE(stall.IntersectPlane(Pnt3(0, 0, 0), Pnt3(1, 0, 0), pts, edges));
}

TEST(NearestLoopSection, ReturnsTheLoopNearestThePointWithItsEdges)
{
    const TMeshBase m = editfix::Torus(10, 3, 32, 16);
    for (double side : {1.0, -1.0}) {
        cvector<Pnt3> pts;
        cvector<int> edges;
        ASSERT_TRUE(m.IntersectPlane(Pnt3(12 * side, 0, 0), Pnt3(0, 1, 0), pts, edges));
        ASSERT_EQ(pts.size(), edges.size());
        ASSERT_GT(pts.size(), 10u);
        EXPECT_EQ(edges[0], edges[edges.size() - 1]);
        EXPECT_EQ(pts[0].x, pts[pts.size() - 1].x);
        for (unsigned i = 0; i < pts.size(); ++i) {
            EXPECT_GT(pts[i].x * side, 6.0);
            // Each point lies on its edge.
            const Pnt3 a = m.GetV(m.GetE(edges[i]).p(0)).Pos(), b = m.GetV(m.GetE(edges[i]).p(1)).Pos();
            EXPECT_NEAR((pts[i] - a).Magnitude() + (pts[i] - b).Magnitude(), (b - a).Magnitude(), 1e-9);
        }
    }
}

} // namespace
