/*
 * Checks the ordered section of a mesh by a plane, along with the angle and rotation helpers
 * tested beside it and the lookup of a face from two edges. The section tests cut spheres and
 * judge the result by count, closure and spacing rather than by stored coordinates, so they hold
 * whichever point the loop starts from. One of them also uses the angle function to confirm the
 * sort order. The lookup test works on a small flat grid whose vertex numbers can be read off by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/matrix.h"
#include "kernel/editing/plane_crossing.h"
#include "kernel/geometry/axis_rotation.h"
#include "tests/kernel/editing/editing_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

const double kPi = 3.14159265358979323846;

TEST(Angc, DirectionAngleInZeroToTwoPi)
{
    // An empty mesh will do, as the angle depends only on the four coordinates passed.
    const TMeshBase m;
    struct Case {
        double dx, dy, angle;
    };
    // Angles run counterclockwise from +x without going negative, so (1, -1) gives 7 pi / 4, not
    // -pi / 4. The last row holds offsets too small to have a direction: (5e-7, 5e-7) must give 0,
    // not pi / 4.
    const Case cases[] = {
        {1, 0, 0},          {0, 1, kPi / 2},       {-1, 0, kPi},          {0, -1, 3 * kPi / 2},
        {1, 1, kPi / 4},    {-1, 1, 3 * kPi / 4},  {-1, -1, 5 * kPi / 4}, {1, -1, 7 * kPi / 4},
        {5e-7, 5e-7, 0},    {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(m.Angc(2, 3, 2 + c.dx, 3 + c.dy), c.angle, 1e-12) << c.dx << " " << c.dy;
}

TEST(RotationMatrices, AboutXAndYTurnRightHanded)
{
    // Column-major layout: m[4] multiplies y in the x row, and the translation sits in m[12] to
    // m[14].
    auto apply = [](const gomb::MatX4& m, const Pnt3& p) {
        return Pnt3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
    };
    gomb::MatX4 rx, ry;
    GetRotMatrixAboutX(kPi / 2, rx);
    GetRotMatrixAboutY(kPi / 2, ry);
    const Pnt3 a = apply(rx, Pnt3(0, 1, 0)), b = apply(ry, Pnt3(0, 0, 1));
    EXPECT_NEAR((a - Pnt3(0, 0, 1)).Magnitude(), 0, 1e-15);
    EXPECT_NEAR((b - Pnt3(1, 0, 0)).Magnitude(), 0, 1e-15);
    GetRotMatrixAboutX(0.7, rx);
    GetRotMatrixAboutY(-1.3, ry);
    const Pnt3 p(0.3, -1.2, 2.5);
    EXPECT_NEAR((apply(rx, p) - p.RotateX(0.7)).Magnitude(), 0, 1e-14);
    EXPECT_NEAR((apply(ry, p) - p.RotateY(-1.3)).Magnitude(), 0, 1e-14);
    // apply() never reads m[15], so the comparisons above would not notice a wrong value there.
    EXPECT_EQ(rx[15], 1.0);
    EXPECT_EQ(rx[12], 0.0);
}

// The ordered section of a convex body runs around it: consecutive points lie
// on neighbouring faces, and the first point closes the loop.
void ExpectAroundTheSection(const TMeshBase& m, const Pnt3& p, const Pnt3& n, bool withEdges)
{
    cvector<Pnt3> pts;
    cvector<int> edges;
    const bool ok = withEdges ? m.IntersectPlane_A(p, n, pts, edges) : m.IntersectPlane_A(p, n, pts);
    ASSERT_TRUE(ok);
    int crossing = 0;
    for (int e = 0; e < m.GetENum(); ++e)
        crossing += gomb::section::CrossesStrict(gomb::section::PlaneValue(m.GetV(m.GetE(e).p(0)).Pos(), p, n),
                                                 gomb::section::PlaneValue(m.GetV(m.GetE(e).p(1)).Pos(), p, n));
    // Each edge with its ends strictly on opposite sides gives one point, and the first point is
    // repeated to close the loop, hence the extra one.
    ASSERT_EQ(pts.size(), static_cast<unsigned>(crossing + 1));
    EXPECT_EQ(pts[0].x, pts[pts.size() - 1].x);
    EXPECT_EQ(pts[0].y, pts[pts.size() - 1].y);
    // Neighbouring points are at most about a face apart; a point sorted out of place would jump
    // across the ring.
    for (unsigned i = 1; i < pts.size(); ++i)
        EXPECT_LT((pts[i] - pts[i - 1]).Magnitude(), 3.0) << n.x << n.y << n.z << " point " << i;
    if (withEdges) {
        ASSERT_EQ(edges.size(), pts.size());
        EXPECT_EQ(edges[0], edges[edges.size() - 1]);
        for (unsigned i = 0; i < pts.size(); ++i) {
            const Pnt3 a = m.GetV(m.GetE(edges[i]).p(0)).Pos(), b = m.GetV(m.GetE(edges[i]).p(1)).Pos();
            // The distances to both ends add up to the edge's length only if the point lies on the
            // edge.
            EXPECT_NEAR((pts[i] - a).Magnitude() + (pts[i] - b).Magnitude(), (b - a).Magnitude(), 1e-9);
        }
    }
}

TEST(IntersectPlaneA, OrdersTheSectionByAngleForEveryProjection)
{
    const TMeshBase m = meshfix::Icosphere(2, 10);
    // x-z angle, y-z angle, the rotation branch, and a normal along z.
    for (const Pnt3& n : {Pnt3(0, 1, 0), Pnt3(1, 0, 0), Pnt3(1, 1, 1), Pnt3(1, 0.2, 0.3), Pnt3(0, 0, 1)})
        for (bool withEdges : {false, true})
            ExpectAroundTheSection(m, Pnt3(0.013, 0.021, 0.017), n, withEdges);
}

TEST(IntersectPlaneA, NormalAlongYSortsByTheXZAngle)
{
    const TMeshBase m = meshfix::Icosphere(2, 10);
    cvector<Pnt3> pts;
    ASSERT_TRUE(m.IntersectPlane_A(Pnt3(0, 0.013, 0), Pnt3(0, 1, 0), pts));
    Pnt3 c(0, 0, 0);
    for (unsigned i = 0; i + 1 < pts.size(); ++i)
        c += pts[i];
    // The last point repeats the first, so it is left out of both the sum and the divisor.
    c = c * (1.0 / (pts.size() - 1));
    // Stops before the closing point, whose angle drops back to that of the start.
    for (unsigned i = 1; i + 1 < pts.size(); ++i)
        EXPECT_LE(m.Angc(c.x, c.z, pts[i - 1].x, pts[i - 1].z), m.Angc(c.x, c.z, pts[i].x, pts[i].z));
    cvector<int> edges;
    // The plane y = 20 misses the sphere of radius 10. pts still holds the earlier section here,
    // so the size check below shows that a miss empties it.
    EXPECT_FALSE(m.IntersectPlane_A(Pnt3(0, 20, 0), Pnt3(0, 1, 0), pts));
    EXPECT_FALSE(m.IntersectPlane_A(Pnt3(0, 20, 0), Pnt3(0, 1, 0), pts, edges));
    EXPECT_EQ(pts.size(), 0u);
}

TEST(GetFaceIdxByPt, SharedFaceJoiningEdgeOrContainingFace)
{
    const TMeshBase m = meshfix::Grid(2);
    // Two edges of face 0 (0, 1, 4).
    EXPECT_EQ(m.GetFaceIdxByPt(m.GetEdgeIdBy(0, 1), m.GetEdgeIdBy(1, 4), Pnt3()), 0);
    EXPECT_EQ(m.GetFaceIdxByPt(-1, 0, Pnt3()), -1);
    EXPECT_EQ(m.GetFaceIdxByPt(0, -1, Pnt3()), -1);
    EXPECT_EQ(m.GetFaceIdxByPt(0, m.GetENum(), Pnt3()), -1);
    // Edges (0, 1) and (4, 5) share no face; edge (1, 4) joins them and holds p.
    const int e1 = m.GetEdgeIdBy(0, 1), e2 = m.GetEdgeIdBy(4, 5), joining = m.GetEdgeIdBy(1, 4);
    EXPECT_EQ(m.GetFaceIdxByPt(e1, e2, Pnt3(1, 0.5, 0)), m.GetE(joining).GetFIdx(0));
    // Edges (0, 1) and (7, 8) share no face and no joining edge: the face next to
    // the first that holds p, else next to the second, else none.
    const int e3 = m.GetEdgeIdBy(7, 8);
    // Face 0 has corners (0, 0), (1, 0) and (1, 1), so it holds (0.7, 0.2).
    EXPECT_EQ(m.GetFaceIdxByPt(e1, e3, Pnt3(0.7, 0.2, 0)), 0);
    EXPECT_EQ(m.GetFaceIdxByPt(e1, e3, Pnt3(0, 0, 0)), 0); // on a corner
    const int near3 = m.GetFaceIdxByPt(e1, e3, Pnt3(1.6, 1.9, 0));
    EXPECT_TRUE(near3 == m.GetE(e3).GetFIdx(0) || near3 == m.GetE(e3).GetFIdx(1));
    EXPECT_EQ(m.GetFaceIdxByPt(e1, e3, Pnt3(5, 5, 0)), -1);
}

} // namespace
