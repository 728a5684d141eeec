#include <gtest/gtest.h>

#include <set>

#include "tests/kernel/editing/editing_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

bool Joins(const TMeshBase& m, int e, int a, int b)
{
    const gomb::TEdge& edge = m.GetE(e);
    return (edge.p(0) == a && edge.p(1) == b) || (edge.p(0) == b && edge.p(1) == a);
}

// Every loop closes: as many edges as vertices, edge k joining vertex k to k + 1
// and the last edge joining the last vertex to the first; the loops come in the
// order of their lowest boundary edge and use every boundary edge once.
void ExpectWellFormedLoops(const TMeshBase& m, const cvector<cvector<int>>& verts, const cvector<cvector<int>>& edges)
{
    ASSERT_EQ(verts.size(), edges.size());
    std::set<int> used;
    int lastLowest = -1;
    for (unsigned l = 0; l < verts.size(); ++l) {
        const unsigned n = verts[l].size();
        ASSERT_EQ(edges[l].size(), n) << "loop " << l;
        int lowest = 1 << 30;
        for (unsigned k = 0; k < n; ++k) {
            const int e = edges[l][k];
            EXPECT_TRUE(Joins(m, e, verts[l][k], verts[l][(k + 1) % n])) << "loop " << l << " edge " << k;
            EXPECT_TRUE(m.GetE(e).IsBoundary());
            EXPECT_TRUE(used.insert(e).second) << "edge " << e << " used twice";
            lowest = std::min(lowest, e);
        }
        EXPECT_GT(lowest, lastLowest);
        lastLowest = lowest;
    }
    EXPECT_EQ(static_cast<int>(used.size()), editfix::BoundaryEdgeCount(m));
}

TEST(FindBLoop, ClosedMeshWithTwoHolesGivesTwoLoops)
{
    // Icosphere with the fans of two opposite icosahedron corners removed.
    const TMeshBase sphere = meshfix::Icosphere(1, 10);
    auto aroundCorner = [&](int f, int corner) {
        return sphere.GetF(f).p(0) == corner || sphere.GetF(f).p(1) == corner || sphere.GetF(f).p(2) == corner;
    };
    TMeshBase m = editfix::WithoutFaces(sphere, [&](int f) { return aroundCorner(f, 0) || aroundCorner(f, 3); });
    EXPECT_FALSE(m.HasBoundaryFlagSet());
    cvector<cvector<int>> verts, edges;
    EXPECT_TRUE(m.FindBLoop(verts, edges));
    EXPECT_TRUE(m.HasBoundaryFlagSet());
    ASSERT_EQ(verts.size(), 2u);
    EXPECT_EQ(verts[0].size(), 5u);
    EXPECT_EQ(verts[1].size(), 5u);
    ExpectWellFormedLoops(m, verts, edges);
    // Each hole's rim surrounds its removed corner.
    for (unsigned l = 0; l < 2; ++l) {
        const Pnt3 corner = m.GetV(l == 0 ? 0 : 3).Pos();
        const Pnt3 other = m.GetV(l == 0 ? 3 : 0).Pos();
        for (unsigned k = 0; k < verts[l].size(); ++k)
            EXPECT_LT((m.GetV(verts[l][k]).Pos() - corner).Magnitude(), (m.GetV(verts[l][k]).Pos() - other).Magnitude());
    }
}

TEST(FindBLoop, PlateWithTwoHolesAndClosedSphere)
{
    TMeshBase plate = meshfix::Grid(5, [](int i, int j) { return (i == 1 && j == 1) || (i == 3 && j == 3); });
    cvector<cvector<int>> verts, edges;
    EXPECT_TRUE(plate.FindBLoop(verts, edges));
    ASSERT_EQ(verts.size(), 3u);
    std::multiset<unsigned> sizes = {verts[0].size(), verts[1].size(), verts[2].size()};
    EXPECT_EQ(sizes, (std::multiset<unsigned>{4, 4, 20}));
    ExpectWellFormedLoops(plate, verts, edges);

    TMeshBase sphere = meshfix::Icosphere(1, 1);
    cvector<cvector<int>> sv, se;
    EXPECT_TRUE(sphere.FindBLoop(sv, se));
    EXPECT_EQ(sv.size(), 0u);
    EXPECT_EQ(se.size(), 0u);
}

TEST(FindOneBLoop, WalksATriangleHoleFromTheGivenEdge)
{
    const TMeshBase sphere = meshfix::Icosphere(1, 1);
    TMeshBase m = editfix::WithoutFaces(sphere, [](int f) { return f == 7; });
    m.SetBoundaryFlag(0, 0, 0);
    const int a = sphere.GetF(7).p(0), b = sphere.GetF(7).p(1), c = sphere.GetF(7).p(2);
    cvector<int> verts, edges;
    cvector<Pnt3> points;
    // Walked against the removed face's order, as its neighbours see the rim.
    ASSERT_TRUE(m.FindOneBLoop(b, a, verts, points, edges));
    ASSERT_EQ(verts.size(), 4u);
    EXPECT_EQ(verts[0], b);
    EXPECT_EQ(verts[1], a);
    EXPECT_EQ(verts[2], c);
    EXPECT_EQ(verts[3], b);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_TRUE(Joins(m, edges[0], b, a));
    EXPECT_TRUE(Joins(m, edges[1], a, c));
    EXPECT_TRUE(Joins(m, edges[2], c, b));
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[2].x, m.GetV(c).Pos().x);

    // Failures: -1, no joining edge, an interior edge's far end without a rim edge.
    EXPECT_FALSE(m.FindOneBLoop(-1, a, verts, points, edges));
    EXPECT_FALSE(m.FindOneBLoop(a, -1, verts, points, edges));
    EXPECT_FALSE(m.FindOneBLoop(0, 3, verts, points, edges));
}

TEST(FindOneBLoop, FailsWhenTheSecondVertexHasNoFurtherRimEdge)
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    m.SetBoundaryFlag(0, 0, 0);
    // The flags are used as they are: take (1, 2) off the rim.
    m.GetE(m.GetEdgeIdBy(1, 2)).IsBoundary() = false;
    cvector<int> verts, edges;
    cvector<Pnt3> points;
    EXPECT_FALSE(m.FindOneBLoop(0, 1, verts, points, edges));
    // From the other side the walk gets one vertex further and stops there.
    EXPECT_FALSE(m.FindOneBLoop(1, 0, verts, points, edges));
    EXPECT_EQ(verts.size(), 3u);
}

} // namespace
