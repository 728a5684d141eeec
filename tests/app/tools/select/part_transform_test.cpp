/*
 * Checks the arithmetic behind moving, scaling, turning and snapping parts. Table cases feed a
 * drag, a handle and a view direction to the functions that give a move or a scale factor, and a
 * measured drag angle is carried through the turn matrix to see that it lands on the cursor. A
 * part with data in many members is then transformed about a centre, and each result is compared
 * with the same mapping worked out independently. The last test covers the offset that snaps a
 * centre to other parts' centres and the test for two points lining up.
 */
#include "app/tools/select/part_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/geometry/angles_distances.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using namespace parttransform;

namespace {

// The tolerance is absolute and applies to each coordinate separately, not to the distance between
// the points.
void ExpectNear(const Pnt3& a, const Pnt3& b, double tol = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Points are row vectors multiplied from the left, and c is the fixed point: p equal to c comes
// back as c whatever the matrix.
Pnt3 Map(const Pnt3& p, const Pnt3& c, const gomb::MatX4& M)
{
    return (p - c) * M + c;
}

// A part that carries something in every member a transform must take along.
gomb::XSubToy LoadedPart()
{
    // The points have differing coordinates, some of them off the z = 0 plane, so that a member
    // left behind by a turn or an uneven scale shows up as a difference.
    gomb::XSubToy part;
    gomb::TMeshBase cube = meshfix::Cube(20);
    cube.ComputeNormals(true, true);
    part.mesh3D = gomb::TMesh(cube);
    gomb::TMeshBase extra = meshfix::Tetrahedron();
    for (int v = 0; v < extra.GetVNum(); ++v)
        extra.GetV(v).Pos() += Pnt3(30, 0, 0);
    extra.ComputeNormals(true, true);
    part.extraMeshes.push_back(gomb::TMesh(extra));
    part.boundCtrlPts.push_back(Pnt3(10, 10, 0));
    part.boundCtrlPts.push_back(Pnt3(-10, 10, 0));
    part.outline.AddCtrlPoint(Pnt3(10, -10, 0));
    part.outline.AddCtrlPoint(Pnt3(-10, -10, 5));
    gomb::CSpline curve;
    curve.AddCtrlPoint(Pnt3(10, 0, 10));
    curve.AddCtrlPoint(Pnt3(0, 10, 10));
    gomb::cvector<int> faces;
    faces.push_back(0);
    faces.push_back(1);
    part.surfSpline = gomb::C3DSpline(curve, faces, 0);
    part.sweepPts.push_back(Pnt3(0, 0, 40));
    part.center = Pnt3(1, 2, 3);
    part.pivot = Pnt3(10, 10, 10);
    // The handles' centre lies away from the (5, 5, 0) used as the transform's centre, so moving
    // it by mistake would change it.
    part.mesh3D.Centre3D = Pnt3(0, 0, 0);
    return part;
}

} // namespace

// An axis handle keeps only its own component of the move and divides it by the sine of the angle
// between axis and view. At the slant the view (0, 0.6, 0.8) has sine 0.8 to the y axis, so 4
// becomes 5. Handle 3 and no handle return the move unchanged.
TEST(PartTransform, AxisHandleConstrainsTheMove)
{
    const Pnt3 d(3, 4, 5);
    struct Case {
        const char* what;
        Pnt3 view;
        int handle;
        Pnt3 expected;
    };
    const Case cases[] = {
        // Looking along z, the z axis is seen end-on: its sine 0 is read as 0.1,
        // so a small screen motion moves ten-fold along z.
        {"z handle seen end-on", Pnt3(0, 0, 1), 2, Pnt3(0, 0, 50)},
        {"x handle across the view", Pnt3(0, 0, 1), 0, Pnt3(3, 0, 0)},
        {"y handle across the view", Pnt3(0, 0, 1), 1, Pnt3(0, 4, 0)},
        {"y handle at a slant", Pnt3(0, 0.6, 0.8), 1, Pnt3(0, 5, 0)},
        {"centre moves in the screen plane", Pnt3(0, 0, 1), 3, d},
        {"no handle moves in the screen plane", Pnt3(1, 0, 0), -1, d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(ConstrainMove(d, c.handle, c.view), c.expected, 1e-5);
    }
}

// Without a handle the step is 1 plus or minus the drag's length times k, the sign coming from the
// larger pixel component: (6, 8, 0) has length 10, which gives 1.1 to the right and 0.9 to the
// left. An axis handle takes the sign from its own component and counts it twice: 5 * 0.01 * 2
// gives 1.1. Each step stays within 0.5 to 2.
TEST(PartTransform, StepScaleFollowsTheDragAndStaysBounded)
{
    const Pnt3 view(0, 0, 1);
    const double k = 0.01;
    struct Case {
        const char* what;
        int handle;
        Pnt3 d;
        CPoint pixels;
        Pnt3 expected;
    };
    const Case cases[] = {
        {"right enlarges", -1, Pnt3(6, 8, 0), CPoint(10, 2), Pnt3(1.1, 1.1, 1.1)},
        {"left shrinks", -1, Pnt3(-6, 8, 0), CPoint(-10, 2), Pnt3(0.9, 0.9, 0.9)},
        {"up enlarges", -1, Pnt3(0, 10, 0), CPoint(1, -10), Pnt3(1.1, 1.1, 1.1)},
        {"down shrinks", -1, Pnt3(0, -10, 0), CPoint(1, 10), Pnt3(0.9, 0.9, 0.9)},
        {"x handle scales x only", 0, Pnt3(5, 9, 9), CPoint(5, 0), Pnt3(1.1, 1, 1)},
        {"y handle shrinks y", 1, Pnt3(9, -5, 9), CPoint(0, 5), Pnt3(1, 0.9, 1)},
        // The z axis seen end-on divides by 0.1.
        {"z handle seen end-on", 2, Pnt3(0, 0, 0.5), CPoint(0, 1), Pnt3(1, 1, 1.1)},
        // One wild step neither inverts nor collapses the part.
        {"huge shrink clamped", -1, Pnt3(-5000, 0, 0), CPoint(-500, 0), Pnt3(0.5, 0.5, 0.5)},
        {"huge axis shrink clamped", 0, Pnt3(-5000, 0, 0), CPoint(-500, 0), Pnt3(0.5, 1, 1)},
        {"huge growth clamped", -1, Pnt3(5000, 0, 0), CPoint(500, 0), Pnt3(2, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(StepScale(c.handle, c.d, c.pixels, k, view), c.expected, 1e-6);
    }
    // A view without a size gives no factor: nothing is scaled.
    ExpectNear(StepScale(-1, Pnt3(1, 0, 0), CPoint(1, 0), std::nan(""), view), Pnt3(1, 1, 1));
    // Ten pixels right, then ten left: close to, but not exactly, the old size.
    const double there = StepScale(-1, Pnt3(10, 0, 0), CPoint(10, 0), k, view).x;
    const double back = StepScale(-1, Pnt3(-10, 0, 0), CPoint(-10, 0), k, view).x;
    EXPECT_NEAR(there * back, 1, 0.02);
    EXPECT_NE(there * back, 1.0);
}

TEST(PartTransform, TurnFollowsTheCursorAboutEveryAxis)
{
    // The drag turns the start arm onto the end arm: the angle the rotate step
    // uses is the negative of the measured one.
    const Pnt3 c(10, -20, 5);
    // The axes have unit length, which makes w a unit vector as well; none is parallel to the
    // helper vector (0.3, 0.5, 0.7), so the cross product for u never vanishes.
    const Pnt3 axes[] = {Pnt3(1, 0, 0), Pnt3(0, 1, 0), Pnt3(0, 0, 1), Pnt3(0.6, 0, 0.8)};
    const double angles[] = {0.1, -0.7, 2.5};
    for (const Pnt3& axis : axes) {
        // Two arms across the axis.
        const Pnt3 u = axis.Cross(Pnt3(0.3, 0.5, 0.7)).Normalize();
        const Pnt3 w = axis.Cross(u);
        for (double a : angles) {
            SCOPED_TRACE(a);
            Pnt3 B = c + u * 40;
            Pnt3 C = c + (u * std::cos(a) + w * std::sin(a)) * 40;
            // The measured angle is negated before it goes into TurnMatrix; with the other sign
            // the start arm would turn away from the end arm.
            const double angle = -ComputeRotateAng(c, B, C, axis);
            const gomb::MatX4 M = TurnMatrix(axis, angle);
            ExpectNear(Map(B, c, M), C, 1e-6);
        }
    }
}

TEST(PartTransform, TransformPartTakesEveryMemberAlong)
{
    // The matrices include an uneven scale, under which face normals change direction and cannot
    // simply be carried along.
    const Pnt3 c(5, 5, 0);
    const gomb::MatX4 matrices[] = {TurnMatrix(Pnt3(0, 0, 1), M_PI / 2), TurnMatrix(Pnt3(1, 0, 0), -0.3),
        ScaleMatrix(Pnt3(2, 1, 0.5)), ScaleMatrix(Pnt3(0.5, 0.5, 0.5))};
    for (const gomb::MatX4& M : matrices) {
        gomb::XSubToy part = LoadedPart();
        const gomb::XSubToy before = part;
        // Both cache flags are raised first, so finding them false afterwards proves that the
        // transform cleared them.
        part.mesh3D.BoxValid = true;
        part.mesh3D.AverageELenValid = true;
        TransformPart(part, c, M);

        for (int v = 0; v < part.mesh3D.GetVNum(); ++v)
            ExpectNear(part.mesh3D.GetV(v).Pos(), Map(before.mesh3D.GetV(v).Pos(), c, M), 1e-9);
        const gomb::TMesh& extra = part.extraMeshes[0];
        for (int v = 0; v < extra.GetVNum(); ++v)
            ExpectNear(extra.GetV(v).Pos(), Map(before.extraMeshes[0].GetV(v).Pos(), c, M), 1e-9);
        for (int i = 0; i < 2; ++i)
            ExpectNear(part.boundCtrlPts[i], Map(before.boundCtrlPts[i], c, M), 1e-9);
        for (int i = 0; i < 2; ++i)
            ExpectNear(part.outline.p(i), Map(before.outline.p(i), c, M), 1e-9);
        for (int i = 0; i < 2; ++i)
            ExpectNear(part.surfSpline.GetCtrlPoint(i), Map(before.surfSpline.GetCtrlPoint(i), c, M), 1e-9);
        ExpectNear(part.sweepPts[0], Map(before.sweepPts[0], c, M), 1e-9);
        ExpectNear(part.center, Map(before.center, c, M), 1e-9);
        ExpectNear(part.pivot, Map(before.pivot, c, M), 1e-9);
        // The handles' centre stays; the cached measures are stale; the part's
        // drawing is rebuilt; the normals follow the faces.
        ExpectNear(part.mesh3D.Centre3D, before.mesh3D.Centre3D);
        EXPECT_FALSE(part.mesh3D.BoxValid);
        EXPECT_FALSE(part.mesh3D.AverageELenValid);
        EXPECT_TRUE(part.meshChanged);
        // A copy of the transformed mesh gets its normals recomputed from the moved vertices,
        // which gives the reference for the ones the transform left in the part.
        gomb::TMeshBase fresh = part.mesh3D;
        fresh.ComputeNormals(false, true);
        for (int f = 0; f < fresh.GetFNum(); ++f)
            ExpectNear(part.mesh3D.GetF(f).Norm(), fresh.GetF(f).Norm(), 1e-9);
    }
}

// Parts are taken in list order, and each settles at most one axis, the first still open in the
// order x, y, z that lies within the tolerance. In "then y" the first part fixes x at 1, so the
// second, though also near in x, gives y = 1.5. List order beats nearness: -1.9 wins over 0.5.
TEST(PartTransform, SnapAndLineUp)
{
    const Pnt3 c(0, 0, 0);
    const double tol = 2;
    struct Case {
        const char* what;
        std::vector<Pnt3> centres;
        Pnt3 expected;
    };
    const Case cases[] = {
        {"nothing near", {Pnt3(5, 5, 5)}, Pnt3(0, 0, 0)},
        {"x first", {Pnt3(1, 1.5, 1)}, Pnt3(1, 0, 0)},
        {"then y", {Pnt3(1, 9, 9), Pnt3(-1, 1.5, 9)}, Pnt3(1, 1.5, 0)},
        {"one axis per part, z last", {Pnt3(1, 1, 1), Pnt3(1.5, 1, 1), Pnt3(1.5, 1.5, 1)}, Pnt3(1, 1, 1)},
        {"first in the list wins", {Pnt3(-1.9, 9, 9), Pnt3(0.5, 9, 9)}, Pnt3(-1.9, 0, 0)},
        {"tolerance is exclusive", {Pnt3(2, 2, 2)}, Pnt3(0, 0, 0)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        gomb::cvector<Pnt3> centres;
        for (const Pnt3& p : k.centres)
            centres.push_back(p);
        ExpectNear(SnapOffset(c, centres, tol), k.expected);
    }
    // Being close in x or in y alone is enough: differences of 1 and 1.5 pass, 2 does not. The
    // equal z of the last pair does not make it line up.
    EXPECT_TRUE(LinesUp(Pnt3(100, 100, 0), Pnt3(101, 300, 0)));
    EXPECT_TRUE(LinesUp(Pnt3(100, 100, 0), Pnt3(300, 98.5, 0)));
    EXPECT_FALSE(LinesUp(Pnt3(100, 100, 0), Pnt3(102, 102, 0)));
}
