/*
 * Checks the turn that carries a plane's normal onto +z, the turn back, and the angles computed
 * from a normal. Points go through RotatePlaneToHorizontal and return through RotatePlane with the
 * same normal; mesh vertices are held against points given the same turn. Refused input has to
 * leave the caller's values alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/plane_turns.h"

using gomb::cvector;
using gomb::Pnt3;

TEST(FrameTurn, NormalBecomesZAndTurnsBack)
{
    // Includes normals that are not of unit length, and both directions along z, where x and y are
    // 0 and give no heading in the xy plane.
    const Pnt3 normals[] = {Pnt3(0, 0, 1),  Pnt3(1, 0, 0),      Pnt3(0, 1, 0),   Pnt3(0, 0, -1),
                            Pnt3(1, 2, 3),  Pnt3(-1, -1, 0.5),  Pnt3(0, -1, 0),  Pnt3(-2, 0, 0),
                            Pnt3(0.3, -0.2, -0.9)};
    for (const Pnt3& n : normals) {
        cvector<Pnt3> pts;
        // The normal is itself a test point: (1, 2, 3) has to land on (0, 0, 3.742), with its
        // length kept.
        pts.push_back(n);
        pts.push_back(Pnt3(5, -7, 11));
        pts.push_back(Pnt3(-3, 2, 0.5));
        const cvector<Pnt3> original = pts;
        ASSERT_TRUE(RotatePlaneToHorizontal(pts, n));
        EXPECT_NEAR(pts[0].x, 0.0, 1e-6) << n.x << " " << n.y << " " << n.z;
        EXPECT_NEAR(pts[0].y, 0.0, 1e-6);
        EXPECT_NEAR(pts[0].z, n.Magnitude(), 1e-6);
        // Distances survive the turn.
        EXPECT_NEAR((pts[1] - pts[2]).Magnitude(), (original[1] - original[2]).Magnitude(), 1e-9);
        RotatePlane(pts, n);
        for (unsigned i = 0; i < pts.size(); ++i)
            EXPECT_NEAR((pts[i] - original[i]).Magnitude(), 0.0, 1e-6);
    }
}

TEST(FrameTurn, IdentityForZAndRefusals)
{
    cvector<Pnt3> pts;
    pts.push_back(Pnt3(1, 2, 3));
    ASSERT_TRUE(RotatePlaneToHorizontal(pts, Pnt3(0, 0, 1)));
    EXPECT_EQ(pts[0].x, 1.0);
    EXPECT_EQ(pts[0].y, 2.0);
    EXPECT_EQ(pts[0].z, 3.0);

    cvector<Pnt3> empty;
    EXPECT_FALSE(RotatePlaneToHorizontal(empty, Pnt3(0, 0, 1)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(RotatePlaneToHorizontal(pts, Pnt3(nan, 0, 1)));
    EXPECT_EQ(pts[0].x, 1.0);
    // The 7s make it visible that the refused call writes nothing to ax.
    float ax = 7, ay = 7, az = 7;
    EXPECT_EQ(ComputeGlbAngNew(Pnt3(0, nan, 1), &ax, &ay, &az), 0);
    EXPECT_EQ(ax, 7.0f);
    EXPECT_EQ(ComputeGlbAngNew(Pnt3(0, 1, 0), &ax, &ay, &az), 1);
    EXPECT_EQ(ax, 1.5707964f);
    EXPECT_EQ(ay, 0.0f);
    EXPECT_EQ(az, 1.5707964f);
}

TEST(FrameTurn, MeshTurnsLikePoints)
{
    gomb::TMeshBase mesh;
    cvector<Pnt3> pts;
    for (int i = 0; i < 3; ++i) {
        gomb::TVert v;
        v.Pos() = Pnt3(i, 2 * i - 1, 0.5 * i);
        mesh.SetV(v);
        pts.push_back(v.Pos());
    }
    const Pnt3 n(1, -2, 0.5);
    RotateTMeshFromHoriToPlane(mesh, n);
    RotatePlane(pts, n);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((mesh.GetV(i).Pos() - pts[i]).Magnitude(), 0.0, 1e-12);
}
