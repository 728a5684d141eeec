/*
 * Checks how far the mesh smoothers move vertices, by arithmetic on shapes whose answer is known
 * in advance. RaisedFan supplies most of the meshes: with its rim at height 0 and its normal
 * straight up, the centre's height after a pass is a fixed fraction of t. Smoothing changes
 * positions in place, so a variant that expects movement gets its own mesh. The remaining tests
 * cover input that must not move and the rest length of a spring across an edge.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// A centre vertex at height t over a flat ring of m rim vertices, normal up.
TMeshBase RaisedFan(int m, double t)
{
    std::vector<Pnt3> p = {{0, 0, t}};
    std::vector<meshfix::Tri> tris;
    for (int i = 0; i < m; ++i) {
        const double a = 2 * M_PI * i / m;
        p.push_back(Pnt3(std::cos(a), std::sin(a), 0));
        // The modulo closes the fan: with m = 6, the last triangle (i = 5) is {0, 6, 1}.
        tris.push_back({0, 1 + i, 1 + (i + 1) % m});
    }
    TMeshBase mesh = meshfix::Make(p, tris);
    mesh.SetBoundaryFlag(0, 0, 0);
    mesh.GetV(0).Norm() = Pnt3(0, 0, 1);
    return mesh;
}

} // namespace

TEST(MeshSmoothing, RaisedCentreSettlesAlongItsNormal)
{
    const double t = 0.8;
    TMeshBase once = RaisedFan(6, t);
    once.SmoothMesh(1);
    EXPECT_NEAR(once.GetV(0).Pos().z, t - t / 10, 1e-12);
    EXPECT_NEAR(once.GetV(0).Pos().x, 0.0, 1e-12);
    EXPECT_EQ(once.GetV(1).Pos().x, 1.0) << "rim vertices stay";

    TMeshBase twice = RaisedFan(6, t);
    twice.SmoothMesh(2);
    // The second pass gives back a tenth of the height it finds: 0.8 falls to 0.72, then rises to
    // 0.792, which is 0.8 * 0.99.
    EXPECT_NEAR(twice.GetV(0).Pos().z, t * (1 - 1.0 / 100), 1e-12);

    TMeshBase marks = RaisedFan(6, t);
    marks.SurfaceSmoothing(1);
    EXPECT_NEAR(marks.GetV(0).Pos().z, t - t / 10, 1e-12);

    // The two list-driven forms divide by 8.
    TMeshBase listed = RaisedFan(6, t);
    cvector<int> only;
    only.push_back(0);
    listed.SurfaceSmoothing(1, only);
    EXPECT_NEAR(listed.GetV(0).Pos().z, t - t / 8, 1e-12);
    // A vertex listed twice moves twice in a pass.
    TMeshBase doubled = RaisedFan(6, t);
    // The list is now {0, 0}, so one pass takes 0.8 to 0.7 and then to 0.6125.
    only.push_back(0);
    doubled.SurfaceSmoothing(1, only);
    EXPECT_NEAR(doubled.GetV(0).Pos().z, (t - t / 8) * (1 - 1.0 / 8), 1e-12);

    TMeshBase constrained = RaisedFan(6, t);
    cvector<int> fixed;
    for (int v = 1; v <= 6; ++v)
        fixed.push_back(v);
    constrained.SurfaceSmoothingWithConstraint(1, fixed);
    EXPECT_NEAR(constrained.GetV(0).Pos().z, t - t / 8, 1e-12);
}

TEST(MeshSmoothing, LeavesFlatMeshesAndEmptySelectionsAlone)
{
    TMeshBase grid = meshfix::Grid(4);
    grid.ComputeNormals();
    grid.SetBoundaryFlag(0, 0, 0);
    const TMeshBase before = grid;
    grid.SmoothMesh(3);
    grid.SurfaceSmoothing(3);
    cvector<int> none;
    grid.SurfaceSmoothing(3, none);
    // A rim vertex's neighbours average to a point beside it, so exact equality also shows that
    // nothing slides within the plane.
    grid.SurfaceSmoothingWithConstraint(3, none); // every vertex, rim included
    for (int v = 0; v < grid.GetVNum(); ++v) {
        EXPECT_EQ(grid.GetV(v).Pos().x, before.GetV(v).Pos().x);
        EXPECT_EQ(grid.GetV(v).Pos().y, before.GetV(v).Pos().y);
        EXPECT_EQ(grid.GetV(v).Pos().z, before.GetV(v).Pos().z);
    }
    TMeshBase fan = RaisedFan(5, 1.0);
    cvector<int> all;
    for (int v = 0; v < fan.GetVNum(); ++v)
        all.push_back(v);
    fan.SurfaceSmoothingWithConstraint(4, all);
    EXPECT_EQ(fan.GetV(0).Pos().z, 1.0);
    fan.SmoothMesh(0);
    fan.SmoothMesh(-2);
    EXPECT_EQ(fan.GetV(0).Pos().z, 1.0);
}

TEST(MeshSmoothing, IsolatedVerticesAndBadNormalsNeverMove)
{
    TMeshBase m = RaisedFan(4, 1.0);
    gomb::TVert lone;
    lone.Pos() = Pnt3(5, 5, 5);
    // The fan fills indices 0 to 4, so the appended vertex, which no face uses, becomes 5.
    m.SetV(lone);
    m.GetV(0).Norm() = Pnt3(NAN, 0, 0);
    m.SmoothMesh(2);
    EXPECT_EQ(m.GetV(5).Pos().x, 5.0);
    EXPECT_EQ(m.GetV(0).Pos().z, 1.0);
    EXPECT_FALSE(std::isnan(m.GetV(0).Pos().x));
}

TEST(MeshSmoothing, CrossingSpringRestLength)
{
    TMeshBase square = meshfix::Grid(1); // diagonal (3, 0) is edge 2
    square.InitEdgeLen();
    bool ok = false;
    EXPECT_NEAR(square.GetOrgLenInCrossingSpring(2, ok), std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(square.IsAngleInited());
    EXPECT_EQ(square.GetOrgLenInCrossingSpring(0, ok), -1.0);
    EXPECT_FALSE(ok);
    // Set to true first so that the false below must come from the call.
    ok = true;
    EXPECT_EQ(square.GetOrgLenInCrossingSpring(-1, ok), -1.0);
    EXPECT_FALSE(ok);
}
