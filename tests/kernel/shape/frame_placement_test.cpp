/*
 * Checks the placing of a mesh and of a curve by an origin T and axis vectors, both done in place.
 * Tables of single points with results worked out by hand cover scaled, turned, skewed and zero
 * axes. A whole cube and an empty curve follow, for what one point can't show.
 */
#include "kernel/shape/frame_placement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/primitive_meshes.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

void ExpectPoint(const Pnt3& p, const Pnt3& q, const char* what)
{
    EXPECT_NEAR(p.x, q.x, 1e-12) << what;
    EXPECT_NEAR(p.y, q.y, 1e-12) << what;
    EXPECT_NEAR(p.z, q.z, 1e-12) << what;
}

TMeshBase OnePoint(const Pnt3& p)
{
    TMeshBase m;
    gomb::TVert v;
    v.Pos() = p;
    // A normal put through the axes would show up: the scaled case would make it (0, 0, 4), the
    // flattened one zero.
    v.Norm() = Pnt3(0, 0, 1);
    m.SetV(v);
    return m;
}

} // namespace

TEST(FramePlacement, MeshAgainstHandComputedFrames)
{
    // The cosine of the 45 degrees between A and B in the skewed cases: their expected point is A
    // + r B, where x A alone would give (1, 1, 0).
    const double r = 1 / std::sqrt(2.0);
    struct Case {
        const char* what;
        Pnt3 p, T, A, B, C, expected;
    } cases[] = {
        {"scaled and moved", Pnt3(1, 1, 1), Pnt3(5, 0, 0), Pnt3(2, 0, 0), Pnt3(0, 3, 0), Pnt3(0, 0, 4), Pnt3(7, 3, 4)},
        {"origin stays at T", Pnt3(0, 0, 0), Pnt3(-1, 2, 9), Pnt3(2, 0, 0), Pnt3(0, 3, 0), Pnt3(0, 0, 4),
         Pnt3(-1, 2, 9)},
        // A quarter turn about z: x to y, y to -x.
        {"turned", Pnt3(1, 2, 3), Pnt3(0, 0, 0), Pnt3(0, 1, 0), Pnt3(-1, 0, 0), Pnt3(0, 0, 1), Pnt3(-2, 1, 3)},
        // A and B not perpendicular: the formula, not T + x A + y B + z C.
        {"skewed", Pnt3(1, 0, 0), Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(0, 1, 0), Pnt3(0, 0, 1), Pnt3(1, 1 + r, 0)},
        // A zero axis drops its coordinate.
        {"flattened", Pnt3(1, 2, 3), Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(0, 1, 0), Pnt3(0, 0, 0), Pnt3(1, 2, 0)},
    };
    for (const Case& c : cases) {
        TMeshBase m = OnePoint(c.p);
        TransformMesh(m, c.T, c.A, c.B, c.C);
        ExpectPoint(m.GetV(0).Pos(), c.expected, c.what);
        ExpectPoint(m.GetV(0).Norm(), Pnt3(0, 0, 1), c.what); // normals are the caller's
    }

    // A unit-frame cube placed by a perpendicular frame: T + x A + y B + z C for
    // every vertex, the topology untouched.
    TMeshBase unit, cube;
    CreateCubeMesh(2, 2, 2, unit);
    // The copy is moved in place, so unit keeps the coordinates the expected points are computed
    // from.
    cube = unit;
    // Each axis has its own length and points along another coordinate, so swapped axes or scales
    // can't cancel out.
    TransformMesh(cube, Pnt3(10, 20, 30), Pnt3(0, 2, 0), Pnt3(0, 0, 3), Pnt3(4, 0, 0));
    for (int v = 0; v < cube.GetVNum(); ++v) {
        const Pnt3& p = unit.GetV(v).Pos();
        ExpectPoint(cube.GetV(v).Pos(), Pnt3(10 + 4 * p.z, 20 + 2 * p.x, 30 + 3 * p.y), "cube");
    }
    EXPECT_EQ(cube.GetFNum(), unit.GetFNum());
    // A sample of one corner of one face, not a comparison of the whole index list.
    EXPECT_EQ(cube.GetF(7).GetIndex(2), unit.GetF(7).GetIndex(2));
}

TEST(FramePlacement, CurveLaidIntoThePlaneOfTwoAxes)
{
    const double r = 1 / std::sqrt(2.0);
    struct Case {
        const char* what;
        Pnt3 p, T, A, B, expected;
    } cases[] = {
        {"upright plane", Pnt3(1, 1, 0), Pnt3(1, 2, 3), Pnt3(2, 0, 0), Pnt3(0, 0, 2), Pnt3(3, 2, 5)},
        {"z dropped", Pnt3(1, 1, 7), Pnt3(1, 2, 3), Pnt3(2, 0, 0), Pnt3(0, 0, 2), Pnt3(3, 2, 5)},
        {"skewed", Pnt3(1, 0, 0), Pnt3(0, 0, 0), Pnt3(1, 1, 0), Pnt3(0, 1, 0), Pnt3(1, 1 + r, 0)},
        {"no second axis", Pnt3(3, 4, 5), Pnt3(0, 0, 0), Pnt3(0, 0, 1), Pnt3(0, 0, 0), Pnt3(0, 0, 3)},
    };
    for (const Case& c : cases) {
        cvector<Pnt3> pts;
        pts.push_back(c.p);
        TransformCurvePts(pts, c.T, c.A, c.B);
        // Stops here on a wrong count, since pts[0] is read next.
        ASSERT_EQ(pts.size(), 1u);
        ExpectPoint(pts[0], c.expected, c.what);
    }

    cvector<Pnt3> none;
    TransformCurvePts(none, Pnt3(1, 1, 1), Pnt3(1, 0, 0), Pnt3(0, 1, 0));
    EXPECT_TRUE(none.empty());
}
