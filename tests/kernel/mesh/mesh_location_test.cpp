/*
 * Checks point location, line crossing and plane cutting on small meshes whose answers can be
 * worked out from their coordinates. Each test builds its mesh through meshfix, in most cases
 * computes normals, then queries it and compares face numbers, edge references and points. Results
 * come back partly through reference arguments, so several tests preset these to odd values to
 * tell a written result from an untouched one. No state passes between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// A right triangle in z = 0, wound so that its normal is +z. Side 0 runs along y = 0, side 1 is
// the slanted x + y = 1 and side 2 runs along x = 0; the expected sides below rely on this order.
TMeshBase UnitTriangle()
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    m.ComputeNormals();
    return m;
}

} // namespace

TEST(MeshLocation, PointInsideOnAnEdgeAndOutsideAFace)
{
    TMeshBase m = UnitTriangle();
    struct Case {
        Pnt3 p;
        bool inside;
        int side; // edge reference beyond which the point lies
    } cases[] = {
        {{0.2, 0.2, 0}, true, -1},  {{0.5, 0, 0}, true, -1},  {{0.5, 0.5, 0}, true, -1},
        {{0, 0, 0}, true, -1},      {{1, 0, 0}, true, -1},    {{0.2, 0.2, 3}, true, -1},
        {{0.5, -0.1, 0}, false, 0}, {{0.8, 0.8, 0}, false, 1}, {{-0.1, 0.5, 0}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y << ", " << c.p.z);
        // The start value is no edge of the triangle, so a call that fails to set e cannot pass
        // the comparison below.
        int e = -7;
        EXPECT_EQ(m.IsPtInside(c.p, e, 0), c.inside);
        if (!c.inside) {
            EXPECT_EQ(e, m.GetF(0).GetEdgeRef(c.side));
        }
        // The tolerant test agrees away from the tolerance band (in the plane).
        if (c.p.z == 0) {
            EXPECT_EQ(m.IsPointIn2DTriangle(c.p, 0), c.inside);
        }
        // Unlike the tolerant test, this one is checked at z = 3 as well: height above the face
        // does not count.
        EXPECT_EQ(m.IsPointInTriangleIn2D(c.p, 0), c.inside);
    }
}

TEST(MeshLocation, TolerantInsideTest)
{
    TMeshBase m = UnitTriangle();
    // The point is about 0.00007 from the corner, under the tolerance; the next one lies 0.001
    // below side 0, ten times the tolerance, and is refused.
    EXPECT_TRUE(m.IsPointIn2DTriangle(Pnt3(0.00005, -0.00005, 0), 0)) << "within 0.0001 of corner 0";
    EXPECT_FALSE(m.IsPointIn2DTriangle(Pnt3(0.5, -0.001, 0), 0));
    EXPECT_FALSE(m.IsPointIn2DTriangle(Pnt3(0.2, 0.2, 0.001), 0)) << "outside the box in z";
    // The mesh has face 0 alone, so 1 and -1 are out of range and must answer false.
    EXPECT_FALSE(m.IsPointIn2DTriangle(Pnt3(0.2, 0.2, 0), 1));
    EXPECT_FALSE(m.IsPointIn2DTriangle(Pnt3(0.2, 0.2, 0), -1));

    TMeshBase grid = meshfix::Grid(3);
    grid.ComputeNormals();
    // (1.7, 0.2) lies in square (1, 0), in its lower triangle (face 2).
    EXPECT_EQ(grid.FindLoacatedFaceIn2D(Pnt3(1.7, 0.2, 0)), 2);
    // Square (i, j) of an n x n grid without holes owns faces 2 * (j * n + i) and the one after.
    // Here that is 2 and 3, and the point's offset (0.2, 0.7) within the square lies above the
    // diagonal, hence 3.
    EXPECT_EQ(grid.FindLoacatedFaceIn2D(Pnt3(1.2, 0.7, 0)), 3);
    EXPECT_EQ(grid.FindLoacatedFaceIn2D(Pnt3(5, 5, 0)), -1);
}

TEST(MeshLocation, PointInAnotherMeshsFlatTriangulation)
{
    // The mesh asked has no faces of its own: the triangles searched are those of the grid passed
    // in.
    TMeshBase grid = meshfix::Grid(2);
    grid.SetBoundaryFlag(0, 0, 0);
    TMeshBase self;
    EXPECT_EQ(self.PointInWhichTriangle(Pnt3(1.5, 0.2, 0), &grid), 2);
    // Outside: the face of the rim edge nearest by the sum of distances to its ends.
    EXPECT_EQ(self.PointInWhichTriangle(Pnt3(1.5, -0.5, 0), &grid), 2);
    // The fallback to the nearest rim edge has a limit: with both ends some 20000 away no face is
    // given.
    EXPECT_EQ(self.PointInWhichTriangle(Pnt3(1.5, -20000, 0), &grid), -1);
    EXPECT_EQ(self.PointInWhichTriangle(Pnt3(0, 0, 0), nullptr), -1);
}

TEST(MeshLocation, LineMeetsTheFacePlane)
{
    TMeshBase m = UnitTriangle();
    // The first end is 2 above the plane and the second 1 below, so the crossing is two thirds of
    // the way along.
    Pnt3 x = m.Intersect_Line(Pnt3(0.2, 0.2, 2), Pnt3(0.2, 0.2, -1), 0);
    EXPECT_NEAR(x.z, 0.0, 1e-15);
    EXPECT_NEAR(x.x, 0.2, 1e-15);
    // Both ends above: the line's extrapolated crossing.
    x = m.Intersect_Line(Pnt3(0, 0, 2), Pnt3(1, 0, 1), 0);
    // The line drops 1 for each unit of x, so from height 2 it reaches the plane at x = 2, beyond
    // the second end.
    EXPECT_NEAR(x.x, 2.0, 1e-12);
    EXPECT_NEAR(x.z, 0.0, 1e-12);
    // Parallel to the plane: no crossing, and no infinity.
    x = m.Intersect_Line(Pnt3(0, 0, 2), Pnt3(1, 0, 2), 0);
    EXPECT_EQ(x.z, 2.0);

    Pnt3 hit(9, 9, 9);
    EXPECT_TRUE(m.IntersectWithLineSeg(Pnt3(0.2, 0.2, 1), Pnt3(0.2, 0.2, -1), 0, hit));
    EXPECT_NEAR(hit.z, 0.0, 1e-15);
    EXPECT_FALSE(m.IntersectWithLineSeg(Pnt3(2, 2, 1), Pnt3(2, 2, -1), 0, hit)) << "misses the face";
    // Reset because the earlier calls may have written hit, and the next check needs to see it
    // unchanged.
    hit = Pnt3(9, 9, 9);
    EXPECT_FALSE(m.IntersectWithLineSeg(Pnt3(0, 0, 1), Pnt3(1, 0, 1), 0, hit));
    EXPECT_EQ(hit.x, 9.0) << "parallel segment leaves x";
    EXPECT_FALSE(m.IntersectWithLineSeg(Pnt3(0.2, 0.2, 3), Pnt3(0.2, 0.2, 1), 0, hit)) << "short of the plane";
    EXPECT_TRUE(m.IntersectWithLineSeg(Pnt3(0.2, 0.2, 1), Pnt3(0.2, 0.2, 0), 0, hit)) << "ends on the plane";
}

TEST(MeshLocation, RayThroughAVertexWalksToAFaceAroundIt)
{
    TMeshBase grid = meshfix::Grid(6);
    grid.ComputeNormals();
    // Vertex (3, 3) of the grid; start the walk in the first face.
    const Pnt3 a(3, 3, 5), b(3, 3, -5);
    // Six faces meet at the vertex and any of them is a right answer, so the test looks for a
    // corner at (3, 3) rather than a face number.
    const int f = grid.GetIntersectedFace(0, a, b);
    ASSERT_NE(f, -1);
    bool around = false;
    for (int i = 0; i < 3; ++i)
        around = around || (grid.GetV(grid.GetF(f).p(i)).Pos().x == 3 && grid.GetV(grid.GetF(f).p(i)).Pos().y == 3);
    EXPECT_TRUE(around);
    // Every face around the vertex takes the ray, at the vertex.
    const int v = 3 * 7 + 3;
    // The exact comparisons hold the crossing to the vertex itself, whichever of the faces is
    // asked.
    for (unsigned k = 0; k < grid.GetV(v).AdjF().size(); ++k) {
        Pnt3 x;
        EXPECT_TRUE(grid.IntersectWithLineSeg(a, b, grid.GetV(v).AdjF()[k], x));
        EXPECT_EQ(x.x, 3.0);
        EXPECT_EQ(x.z, 0.0);
    }
    // Too far away for the walk: at most twenty faces are examined.
    TMeshBase big = meshfix::Grid(20);
    big.ComputeNormals();
    // Square (19, 19) is at least 38 shared edges away from face 0, well past the limit, whereas
    // the next point lies in the starting face itself.
    EXPECT_EQ(big.GetIntersectedFace(0, Pnt3(19.5, 19.2, 1), Pnt3(19.5, 19.2, -1)), -1);
    EXPECT_EQ(big.GetIntersectedFace(0, Pnt3(0.7, 0.2, 1), Pnt3(0.7, 0.2, -1)), 0);
    // Off the mesh: the walk leaves it.
    EXPECT_EQ(big.GetIntersectedFace(0, Pnt3(-3, 0.5, 1), Pnt3(-3, 0.5, -1)), -1);
    // The line does cross this mesh at (3, 3); it is the starting face -1 that gives no result.
    EXPECT_EQ(big.GetIntersectedFace(-1, a, b), -1);
}

TEST(MeshLocation, CrossingsOfASharedEdge)
{
    TMeshBase grid = meshfix::Grid(1); // faces 0 and 1 share the diagonal (3, 0), edge 2
    grid.ComputeNormals();
    Pnt3 x(9, 9, 9);
    int e = -1;
    ASSERT_TRUE(grid.IntersectionBetweenLineAndFaceIn2D(Pnt3(0, 1, 0), Pnt3(1, 0, 0), 0, 1, x, e));
    EXPECT_EQ(e, 2);
    EXPECT_NEAR(x.x, 0.5, 1e-15);
    EXPECT_NEAR(x.y, 0.5, 1e-15);
    x = Pnt3(9, 9, 9);
    // The result is true although no crossing is computed: x keeps its preset value, so true alone
    // does not mean that x was set.
    EXPECT_TRUE(grid.IntersectionBetweenLineAndFaceIn2D(Pnt3(0, 1, 0), Pnt3(1, 2, 0), 0, 1, x, e)) << "parallel";
    EXPECT_EQ(x.x, 9.0);

    ASSERT_TRUE(grid.IntersectionBetweenLineAndFaceIn3D(Pnt3(0.9, 0.1, 0), Pnt3(0.1, 0.9, 0), 0, 1, x, e));
    EXPECT_EQ(e, 2);
    EXPECT_NEAR(x.x, 0.5, 1e-12);
    EXPECT_NEAR(x.y, 0.5, 1e-12);

    // Two triangles with no common vertex, hence no shared edge to cross: both forms must answer
    // false.
    TMeshBase apart = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}},
                                    {{0, 1, 2}, {3, 4, 5}});
    EXPECT_FALSE(apart.IntersectionBetweenLineAndFaceIn3D(Pnt3(), Pnt3(1, 0, 0), 0, 1, x, e));
    EXPECT_FALSE(apart.IntersectionBetweenLineAndFaceIn2D(Pnt3(), Pnt3(1, 0, 0), 0, 1, x, e));

    const Pnt3 n = grid.GetIntersectPlaneNorm(Pnt3(0, 0, 0), 0, Pnt3(1, 0, 0), 1, 0);
    EXPECT_NEAR(n.y, 1.0, 1e-15); // (0, 0, 1) x (1, 0, 0)
    Pnt3 a(0, 0, 0), b(0, 0, 1);
    EXPECT_EQ(grid.GetIntersectPlaneNorm(a, 0, b, 1).Magnitude(), 0.0) << "along the normal";
    // With y dropped the mean normal (0, 1, 1) becomes (0, 0, 1), and its cross product with (1,
    // 0, 0) is (0, 1, 0). Keeping y would give (0, 1, -1), whose y at unit length is about 0.71.
    grid.GetF(0).Norm() = Pnt3(0, 1, 1);
    grid.GetF(1).Norm() = Pnt3(0, 1, 1);
    const Pnt3 m3 = grid.GetIntersectPlaneNorm(Pnt3(0, 0, 0), 0, Pnt3(1, 0, 0), 1, 1);
    EXPECT_NEAR(m3.y, 1.0, 1e-15) << "mode 1 drops the y of the mean normal";
}

TEST(MeshLocation, NearestEdgeOfAFace)
{
    TMeshBase m = UnitTriangle();
    int e = -5;
    EXPECT_NEAR(m.V_Edge_InTriangle(Pnt3(0.5, -2, 0), 0, e), 2.0, 1e-12);
    EXPECT_EQ(e, m.GetF(0).GetEdgeRef(0));
    EXPECT_NEAR(m.V_Edge_InTriangle(Pnt3(-1, 0.5, 0), 0, e), 1.0, 1e-12);
    EXPECT_EQ(e, m.GetF(0).GetEdgeRef(2));
    // Beyond an end the nearest point is that end.
    EXPECT_NEAR(m.V_Edge_InTriangle(Pnt3(3, 0, 0), 0, e), 2.0, 1e-12);
    // Built without edges: the large distance and -1 together mean that no edge was found.
    TMeshBase raw = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, false);
    EXPECT_EQ(raw.V_Edge_InTriangle(Pnt3(3, 0, 0), 0, e), 100000000.0);
    EXPECT_EQ(e, -1);
}

TEST(MeshLocation, PlaneCutLoop)
{
    // The rings of vertices are at z = 0, 2, 4, 6 and 8, so a cut at 3 meets edges between
    // vertices and a cut at 4 runs through vertices.
    TMeshBase cyl = meshfix::ClosedCylinder(12, 4, 5.0, 8.0);
    cvector<Pnt3> loop;
    int count = 0;
    // Across the axis, between two rings of vertices.
    ASSERT_TRUE(cyl.IntersectCurLoop(Pnt3(10, 0, 3), Pnt3(0, 0, 1), loop, count));
    EXPECT_EQ(count, static_cast<int>(loop.size()));
    ASSERT_GT(count, 12);
    // A closed loop repeats its first point as its last, exactly, and count includes the repeat.
    const Pnt3 first = loop[0], last = loop[count - 1];
    EXPECT_EQ(first.x, last.x);
    EXPECT_EQ(first.y, last.y);
    EXPECT_EQ(first.z, last.z);
    for (int i = 0; i < count; ++i) {
        EXPECT_NEAR(loop[i].z, 3.0, 1e-12);
        // Cut points lie on chords between vertices at radius 5, so they can fall inside that
        // circle but not beyond it.
        EXPECT_LE(std::hypot(loop[i].x, loop[i].y), 5.0 + 1e-12);
    }
    // Through a ring of vertices: no point repeats back to back.
    ASSERT_TRUE(cyl.IntersectCurLoop(Pnt3(0, 0, 4), Pnt3(0, 0, 1), loop, count));
    for (int i = 1; i < count; ++i) {
        const bool same = loop[i].x == loop[i - 1].x && loop[i].y == loop[i - 1].y && loop[i].z == loop[i - 1].z;
        EXPECT_FALSE(same) << i;
    }
    EXPECT_FALSE(cyl.IntersectCurLoop(Pnt3(0, 0, 50), Pnt3(0, 0, 1), loop, count)) << "misses the mesh";
    EXPECT_EQ(count, 0);

    // The array form checks the room it is given.
    Pnt3 room[64];
    ASSERT_TRUE(cyl.IntersectCurLoop(Pnt3(10, 0, 3), Pnt3(0, 0, 1), room, 64, count));
    EXPECT_EQ(room[0].x, first.x);
    Pnt3 small[4];
    // The loop has more than 12 points, so 4 places are too few: the call fails with a count of 0
    // instead of returning part of the loop.
    EXPECT_FALSE(cyl.IntersectCurLoop(Pnt3(10, 0, 3), Pnt3(0, 0, 1), small, 4, count));
    EXPECT_EQ(count, 0);
}
