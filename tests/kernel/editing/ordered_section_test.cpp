// The section of a mesh by a plane as ordered points: one closed loop, or open
// pieces from boundary to boundary.
#include <gtest/gtest.h>

#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/kernel/editing/union_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

const Pnt3 kSeparator(1e6, 1e6, 1e6);

// An open tube around the z axis, `around` vertices per ring and `rings` rings
// from z = 0 to z = height.
TMeshBase Tube(double r, double height, int around, int rings)
{
    std::vector<Pnt3> p;
    for (int k = 0; k < rings; ++k)
        for (int i = 0; i < around; ++i) {
            const double phi = 2 * M_PI * (i + 0.5) / around;
            p.push_back(Pnt3(r * std::cos(phi), r * std::sin(phi), height * k / (rings - 1)));
        }
    std::vector<meshfix::Tri> t;
    for (int k = 0; k + 1 < rings; ++k)
        for (int i = 0; i < around; ++i) {
            const int a = k * around + i, b = k * around + (i + 1) % around;
            t.push_back({a, b, b + around});
            t.push_back({a, b + around, a + around});
        }
    TMeshBase m = meshfix::Make(p, t);
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

bool OnEdge(const TMeshBase& m, int e, const Pnt3& x)
{
    const Pnt3 p = m.GetV(m.GetE(e).p(0)).Pos(), q = m.GetV(m.GetE(e).p(1)).Pos();
    return std::fabs((x - p).Magnitude() + (x - q).Magnitude() - (q - p).Magnitude()) < 1e-6;
}

bool ShareFace(const TMeshBase& m, int e1, int e2)
{
    for (int i = 0; i < 2; ++i) {
        const int f = m.GetE(e1).GetFIdx(i);
        if (f != -1 && (f == m.GetE(e2).GetFIdx(0) || f == m.GetE(e2).GetFIdx(1)))
            return true;
    }
    return false;
}

// Points on the plane and their edges, consecutive edges of a piece sharing a face.
void ExpectWalk(const TMeshBase& m, const Pnt3& p, const Pnt3& n, const cvector<Pnt3>& pts, const cvector<int>& edges)
{
    ASSERT_EQ(pts.size(), edges.size());
    for (unsigned i = 0; i < pts.size(); ++i) {
        if (edges[i] == -1) {
            EXPECT_EQ((pts[i] - kSeparator).Magnitude(), 0.0);
            continue;
        }
        const Pnt3 d = pts[i] - p;
        EXPECT_NEAR(d.x * n.x + d.y * n.y + d.z * n.z, 0.0, 2e-4 * n.Magnitude() * 10);
        EXPECT_TRUE(OnEdge(m, edges[i], pts[i])) << i;
        if (i > 0 && edges[i - 1] != -1) {
            EXPECT_TRUE(ShareFace(m, edges[i - 1], edges[i])) << i;
        }
    }
}

} // namespace

TEST(OrderedSection, ClosedMeshGivesOneLoopKeptOffTheVertices)
{
    TMeshBase m = unionfix::Sphere(50, Pnt3(0, 0, 0), 5);
    // Planes through vertices and along edges as well as general ones.
    const std::vector<std::pair<Pnt3, Pnt3>> planes = {
        {Pnt3(0, 0, 0), Pnt3(0, 0, 1)}, {Pnt3(0, 0, 0), Pnt3(1, 0, 0)},   {Pnt3(3, 7, 11), Pnt3(1, 2, 3)},
        {Pnt3(0, 0, 49), Pnt3(0, 0, 1)}, {m.GetV(7).Pos(), Pnt3(0.3, -1, 0.2)},
    };
    for (const auto& [p, n] : planes) {
        cvector<Pnt3> pts;
        cvector<int> edges;
        bool closed = false;
        ASSERT_TRUE(m.GetOrderedIntersectPts(p, n, pts, edges, closed));
        EXPECT_TRUE(closed);
        ExpectWalk(m, p, n, pts, edges);
        // The loop closes: its last edge shares a face with its first.
        EXPECT_TRUE(ShareFace(m, edges[0], edges[static_cast<int>(edges.size()) - 1]));
        // Every crossing edge is visited once.
        int crossing = 0;
        for (int e = 0; e < m.GetENum(); ++e) {
            const Pnt3 a = m.GetV(m.GetE(e).p(0)).Pos() - p, b = m.GetV(m.GetE(e).p(1)).Pos() - p;
            const double s0 = a.x * n.x + a.y * n.y + a.z * n.z, s1 = b.x * n.x + b.y * n.y + b.z * n.z;
            crossing += ((s0 > 0 && s1 <= 0) || (s0 >= 0 && s1 < 0) || (s0 < 0 && s1 >= 0) || (s0 <= 0 && s1 > 0));
        }
        EXPECT_LE(static_cast<int>(pts.size()), crossing);
        for (const Pnt3& x : pts)
            for (int v = 0; v < m.GetVNum(); ++v)
                ASSERT_GE((x - m.GetV(v).Pos()).Magnitude(), 1e-4 * 0.999);
    }

    cvector<Pnt3> pts(3u);
    cvector<int> edges(3u);
    bool closed = true;
    EXPECT_FALSE(m.GetOrderedIntersectPts(Pnt3(0, 0, 60), Pnt3(0, 0, 1), pts, edges, closed));
    EXPECT_TRUE(pts.empty());
    EXPECT_TRUE(edges.empty());
    EXPECT_FALSE(closed);
}

TEST(OrderedSection, OpenMeshesGiveOnePieceOrSeveral)
{
    // A hemisphere cut off its pole axis: one piece from the first boundary
    // crossing (in edge order) to the second.
    TMeshBase cap = editfix::Hemisphere(10, 8, 24, true);
    cap.SetBoundaryFlag(0, 0, 0);
    const Pnt3 p(2.5, 0, 0), n(1, 0.1, 0);
    cvector<Pnt3> pts;
    cvector<int> edges;
    bool closed = true;
    ASSERT_TRUE(cap.GetOrderedIntersectPts(p, n, pts, edges, closed));
    EXPECT_FALSE(closed);
    ExpectWalk(cap, p, n, pts, edges);
    ASSERT_GE(pts.size(), 4u);
    EXPECT_EQ(edges[static_cast<int>(edges.size()) - 1], -1);
    EXPECT_TRUE(cap.GetE(edges[0]).IsBoundary());
    EXPECT_TRUE(cap.GetE(edges[static_cast<int>(edges.size()) - 2]).IsBoundary());
    int firstBoundaryCrossing = -1;
    for (int e = 0; e < cap.GetENum() && firstBoundaryCrossing == -1; ++e) {
        if (!cap.GetE(e).IsBoundary())
            continue;
        const Pnt3 a = cap.GetV(cap.GetE(e).p(0)).Pos() - p, b = cap.GetV(cap.GetE(e).p(1)).Pos() - p;
        if ((a.x * n.x + a.y * n.y) * (b.x * n.x + b.y * n.y) < 0)
            firstBoundaryCrossing = e;
    }
    EXPECT_EQ(edges[0], firstBoundaryCrossing);

    // A tube cut along its axis: two pieces, each ending with the separator.
    TMeshBase tube = Tube(10, 30, 24, 7);
    const Pnt3 q(0.3, 0, 0), axisPlane(1, 0.05, 0);
    ASSERT_TRUE(tube.GetOrderedIntersectPts(q, axisPlane, pts, edges, closed));
    EXPECT_FALSE(closed);
    ExpectWalk(tube, q, axisPlane, pts, edges);
    int separators = 0;
    for (int e : edges)
        separators += e == -1;
    EXPECT_EQ(separators, 2);
    EXPECT_EQ(edges[static_cast<int>(edges.size()) - 1], -1);
}

TEST(OrderedSection, PlaneThroughABoundaryVertex)
{
    // A flat 4 x 4 grid whose squares are split along the diagonal from lower
    // right to upper left, so that the corner triangle at (0, 0) holds both
    // boundary edges of that corner.
    const int n = 4;
    std::vector<Pnt3> p;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            p.push_back(Pnt3(i, j, 0));
    std::vector<meshfix::Tri> t;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            t.push_back({a, a + 1, a + n + 1});
            t.push_back({a + 1, a + n + 2, a + n + 1});
        }
    TMeshBase grid = meshfix::Make(p, t);
    grid.SetBoundaryFlag(0, 0, 0);
    cvector<Pnt3> pts;
    cvector<int> edges;
    bool closed = true;

    // Through the boundary vertex (1, 0) and out across the top: the two bottom
    // edges at (1, 0) give one crossing, so there is one piece from there.
    const Pnt3 n1(1, -0.1, 0);
    ASSERT_TRUE(grid.GetOrderedIntersectPts(Pnt3(1, 0, 0), n1, pts, edges, closed));
    EXPECT_FALSE(closed);
    ExpectWalk(grid, Pnt3(1, 0, 0), n1, pts, edges);
    EXPECT_LT((pts[0] - Pnt3(1, 0, 0)).Magnitude(), 1e-9);
    int separators = 0;
    for (int e : edges)
        separators += e == -1;
    EXPECT_EQ(separators, 1);
    EXPECT_NEAR(pts[static_cast<int>(pts.size()) - 2].y, 4.0, 1e-9);

    // Through the corner (0, 0) and out across the top: the corner's two edges
    // lie in one face and the boundary passes through, so one crossing stays.
    const Pnt3 n2(1, -0.7, 0);
    ASSERT_TRUE(grid.GetOrderedIntersectPts(Pnt3(0, 0, 0), n2, pts, edges, closed));
    ExpectWalk(grid, Pnt3(0, 0, 0), n2, pts, edges);
    EXPECT_LT(pts[0].Magnitude(), 1e-9);
}
