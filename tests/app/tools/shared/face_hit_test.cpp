// Where the cursor's line meets a triangle, kept on the triangle.
#include <gtest/gtest.h>

#include <cmath>

#include "app/tools/shared/face_hit.h"

using gomb::Pnt3;

namespace {

// The triangle (0,0,0) (10,0,0) (0,10,0) in the plane z = 0, facing +z.
const Pnt3 kTri[3] = {Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(0, 10, 0)};
const Pnt3 kUp(0, 0, 1);

bool Finite(const Pnt3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void ExpectNear(const Pnt3& a, const Pnt3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

using Rule = bool (*)(const Pnt3[3], const Pnt3&, const Pnt3&, const Pnt3&, facehit::Hit&);
const Rule kRules[] = {facehit::IntersectLineWithTriangle, facehit::HitTrianglePlane};

} // namespace

TEST(FaceHit, LineThroughTheTriangleGivesItsPointOnBothSidesOfThePlane)
{
    for (Rule rule : kRules) {
        facehit::Hit hit;
        // Ends on opposite sides, then both above the plane (extended line).
        ASSERT_TRUE(rule(kTri, kUp, Pnt3(2, 3, 5), Pnt3(2, 3, -5), hit));
        EXPECT_TRUE(hit.onFace);
        ExpectNear(hit.point, Pnt3(2, 3, 0));
        facehit::Hit above;
        ASSERT_TRUE(rule(kTri, kUp, Pnt3(2, 3, 9), Pnt3(2, 3, 4), above));
        EXPECT_TRUE(above.onFace);
        ExpectNear(above.point, Pnt3(2, 3, 0));
    }
}

TEST(FaceHit, LineParallelToTheFaceIsAMissNeverANumberlessPoint)
{
    for (Rule rule : kRules) {
        // Beside the plane, and lying in it.
        for (double z : {3.0, 0.0}) {
            facehit::Hit hit;
            hit.point = Pnt3(7, 7, 7);
            EXPECT_FALSE(rule(kTri, kUp, Pnt3(1, 1, z), Pnt3(4, 2, z), hit)) << z;
            EXPECT_FALSE(hit.onFace);
            EXPECT_TRUE(Finite(hit.point));
            ExpectNear(hit.point, Pnt3(7, 7, 7));
        }
    }
}

TEST(FaceHit, PointOutsideGoesOntoTheTriangle)
{
    struct Case {
        Rule rule;
        Pnt3 through; // where the vertical line meets the plane
        Pnt3 expected;
    };
    const Case cases[] = {
        // Below edge 0 (y < 0), foot (4, 0, 0) on the edge: 1 % towards corner 1.
        {facehit::IntersectLineWithTriangle, Pnt3(4, -1, 0), Pnt3(4.06, 0, 0)},
        // The same foot, 1 % towards the corner opposite the edge.
        {facehit::HitTrianglePlane, Pnt3(4, -1, 0), Pnt3(3.96, 0.1, 0)},
        // Beyond corner 1 along x: the foot lies off every edge; corner 1 is
        // nearest, 1 % towards corner 2.
        {facehit::IntersectLineWithTriangle, Pnt3(13, -1, 0), Pnt3(9.9, 0.1, 0)},
        // Corner 1 moved 1 % towards corner 2, then 1 % towards corner 0.
        {facehit::HitTrianglePlane, Pnt3(13, -1, 0), Pnt3(9.801, 0.099, 0)},
    };
    for (const Case& c : cases) {
        facehit::Hit hit;
        ASSERT_TRUE(c.rule(kTri, kUp, c.through + Pnt3(0, 0, 5), c.through - Pnt3(0, 0, 5), hit));
        EXPECT_FALSE(hit.onFace);
        ExpectNear(hit.point, c.expected);
    }
}

TEST(FaceHit, RayDepthReferenceFollowsTheAxisNearestTheView)
{
    ExpectNear(facehit::RayDepthReference(Pnt3(0.1, 0.2, 0.97)), Pnt3(0, 0, 1));
    ExpectNear(facehit::RayDepthReference(Pnt3(0.9, 0.3, 0.3)), Pnt3(1, 0, 0));
    ExpectNear(facehit::RayDepthReference(Pnt3(0.3, 0.9, 0.3)), Pnt3(0, 1, 0));
    ExpectNear(facehit::RayDepthReference(Pnt3(0.7, 0.5, 0.5)), Pnt3(1, 0, 0));

    Pnt3 b(0, 5, 5);
    facehit::SeparateRayPoints(Pnt3(0, 5, 5), b);
    ExpectNear(b, Pnt3(1, 5, 5));
    b = Pnt3(3, 0, 5);
    facehit::SeparateRayPoints(Pnt3(3, 0, 5), b);
    ExpectNear(b, Pnt3(3, 1, 5));
    b = Pnt3(3, 4, 5);
    facehit::SeparateRayPoints(Pnt3(3, 4, 6), b);
    ExpectNear(b, Pnt3(3, 4, 5));
}
