#include <gtest/gtest.h>

#include <cmath>

#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

TEST(MeshCurvature, AngleDefectsSumToTwoPiChiOnClosedMeshes)
{
    struct Case {
        const char* name;
        TMeshBase mesh;
    };
    Case cases[] = {{"tetrahedron", meshfix::Tetrahedron()},
                    {"cube", meshfix::Cube(3.0)},
                    {"icosphere 1", meshfix::Icosphere(1, 50.0)},
                    {"icosphere 3", meshfix::Icosphere(3, 50.0)},
                    {"closed cylinder", meshfix::ClosedCylinder(16, 4, 5.0, 12.0)}};
    const double fullTurn = static_cast<double>(6.283185f);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMeshBase& m = c.mesh;
        m.ComputeNormals();
        // Plain angle sums: the discrete Gauss-Bonnet theorem, to rounding.
        double defect = 0.0;
        for (int v = 0; v < m.GetVNum(); ++v)
            defect += 2 * M_PI - m.Get3DTotalAngleAtPoint(v);
        EXPECT_NEAR(defect, 4 * M_PI, 1e-9);
        // The stored curvature is the defect as a fraction of a full turn; on these
        // convex meshes every vertex bulges, so each value is non-negative.
        m.CurvatureOnVertexCalculation();
        double sum = 0.0;
        for (int v = 0; v < m.GetVNum(); ++v) {
            EXPECT_GE(m.GetV(v).GetCurvature(), -1e-12) << v;
            sum += m.GetV(v).GetCurvature() * fullTurn;
        }
        EXPECT_NEAR(sum, 4 * M_PI, 1e-3);
        EXPECT_TRUE(m.IsAngleInited());
    }
}

TEST(MeshCurvature, FlatBulgingAndDentedVertices)
{
    TMeshBase grid = meshfix::Grid(2);
    grid.ComputeNormals();
    grid.CurvatureOnVertexCalculation();
    EXPECT_NEAR(grid.GetV(4).GetCurvature(), 0.0, 1e-7);
    EXPECT_NEAR(grid.CurvatureOnVertexCalculation(4), 0.0, 1e-7);

    // The same grid with its centre pulled up (a bump) and pushed down (a dent).
    for (double h : {0.5, -0.5}) {
        TMeshBase m = meshfix::Grid(2);
        m.GetV(4).Pos().z = h;
        m.ComputeNormals();
        m.CurvatureOnVertexCalculation();
        if (h > 0)
            EXPECT_GT(m.GetV(4).GetCurvature(), 0.0);
        else
            EXPECT_LT(m.GetV(4).GetCurvature(), 0.0);
        EXPECT_DOUBLE_EQ(m.CurvatureOnVertexCalculation(4), m.GetV(4).GetCurvature());
    }

    TMeshBase tet = meshfix::Tetrahedron();
    tet.ComputeNormals();
    EXPECT_GT(tet.CurvatureOnVertexCalculation(0), 0.0);
    EXPECT_EQ(tet.CurvatureOnVertexCalculation(-1), 0.0);
    EXPECT_EQ(tet.CurvatureOnVertexCalculation(4), 0.0);
}

TEST(MeshCurvature, RimVerticesCopyANeighbour)
{
    // A 3 x 3 grid with a bump at inner vertex 5 (1, 1). Rim vertex 1 (1, 0) has
    // four edges, the first to vertex 0, which is moved out to make that edge the
    // longest; the shorter edge to inner vertex 5 hands over its value.
    TMeshBase m = meshfix::Grid(3);
    m.GetV(5).Pos().z = 0.3;
    m.GetV(0).Pos().x = -1.0;
    m.ComputeNormals();
    m.CurvatureOnVertexCalculation();
    const double inner = m.GetV(5).GetCurvature();
    ASSERT_NE(inner, 0.0);
    EXPECT_EQ(m.GetV(1).GetCurvature(), inner);
    // Corner vertex 3 (3, 0) has two rim edges: it takes its rim neighbour's value
    // only when its second edge is the shorter one, which it is not here.
    EXPECT_EQ(m.GetV(3).GetCurvature(), 0.0);
}

TEST(MeshCurvature, CornerAnglesAndTheSmallAngleRule)
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    m.AngleInit();
    EXPECT_TRUE(m.IsAngleInited());
    EXPECT_DOUBLE_EQ(m.GetF(0).Angle(0), M_PI / 2);
    EXPECT_DOUBLE_EQ(m.GetOriAngle(0, 1), M_PI / 4);
    EXPECT_EQ(m.GetOriAngle(0, 7), -1.0);
    EXPECT_EQ(m.GetOriAngleOnVert(0, 7), -1.0);
    EXPECT_EQ(m.GetInitialAngleInFace(0, 7), -1.0);
    EXPECT_EQ(m.Get3DAngleInFace(0, 7), 0.0);
    EXPECT_EQ(m.Get2DAngleInFace(0, 7), 0.0);
    EXPECT_EQ(m.GetAngleOnVert(5, 0), -1.0);
    EXPECT_DOUBLE_EQ(m.Comp3DAngOnVert(0, 0), M_PI / 2);
    EXPECT_EQ(m.Comput3DAngOnVert(0, 9), -1.0);
    EXPECT_NEAR(m.Comput3DCosOnVert(0, 1), std::sqrt(0.5), 1e-15);
    EXPECT_EQ(m.Comput3DCosOnVert(0, 9), 1.0);
    EXPECT_DOUBLE_EQ(m.Comput3DAngOnVert(0), M_PI / 2);
    EXPECT_DOUBLE_EQ(m.Compute2DTotalAngleAtPoint(1), M_PI / 4);
    EXPECT_EQ(m.GetTotalAngleOnVert(-1), 0.0);
    EXPECT_DOUBLE_EQ(m.GetTotalAngleOnVert(2), M_PI / 4);

    // A face with a zero corner angle: the current angle becomes the float 0.0001,
    // the rest angle stays 0.
    TMeshBase sliver = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
    sliver.AngleInitInAFace(0);
    EXPECT_EQ(sliver.GetF(0).Angle(0), 9.999999747378752e-05);
    EXPECT_EQ(sliver.GetF(0).GetOriAngle(0), 0.0);
    EXPECT_EQ(sliver.GetF(0).GetOriAngle(1), M_PI);
    // A corner of length zero leaves no angle to measure: the cosine falls back to 1.
    TMeshBase pinched = meshfix::Make({{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    EXPECT_EQ(pinched.Comput3DCosOnVert(0, 0), 1.0);
}

TEST(MeshCurvature, AngleFromEdgeLengths)
{
    TMeshBase right = meshfix::Make({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, {{0, 1, 2}});
    right.InitEdgeLen();
    EXPECT_DOUBLE_EQ(right.Comp3DAngOnVertByLength(0, 0), M_PI / 2);
    // Lengths 1, 1, 3 make no triangle.
    TMeshBase bad = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
    bad.InitEdgeLen();
    bad.GetE(0).CurLen() = 1;
    bad.GetE(1).CurLen() = 1;
    bad.GetE(2).CurLen() = 3;
    EXPECT_EQ(bad.Comp3DAngOnVertByLength(0, 0), -1.0);
    // A zero-length side: no angle, and no NaN.
    TMeshBase pinched = meshfix::Make({{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    pinched.InitEdgeLen();
    EXPECT_EQ(pinched.Comp3DAngOnVertByLength(0, 0), -1.0);
    // Before the edges exist the lengths cannot be read.
    TMeshBase raw = meshfix::Make({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, {{0, 1, 2}}, false);
    EXPECT_EQ(raw.Comp3DAngOnVertByLength(0, 0), -1.0);
}

TEST(MeshCurvature, Dihedral)
{
    TMeshBase flat = meshfix::Grid(1);
    EXPECT_EQ(flat.GetDihedral(2), 0.0);   // the diagonal between two coplanar faces
    EXPECT_EQ(flat.GetDihedral(0), 0.0);   // a rim edge
    TMeshBase folded = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 3, 1}});
    EXPECT_NEAR(folded.GetDihedral(0), M_PI / 2, 1e-12);
}

TEST(MeshCurvature, EnergyAndItsDerivativeRestoreThePosition)
{
    TMeshBase m = meshfix::Grid(4);
    m.GetV(12).Pos().z = 0.4; // centre vertex (2, 2)
    m.ComputeNormals();
    const Pnt3 before = m.GetV(12).Pos();
    const double t = m.CalCurvTFunc(12);
    EXPECT_GT(t, 0.0);
    const double d = m.CalDerivativeOfT(12);
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_EQ(m.GetV(12).Pos().x, before.x);
    EXPECT_EQ(m.GetV(12).Pos().z, before.z);
    // Pushing the bump further along its normal raises the energy.
    EXPECT_GT(d, 0.0);
    EXPECT_EQ(m.CalCurvTFunc(-3), 0.0);
    EXPECT_EQ(m.CalDerivativeOfT(1000), 0.0);
}
