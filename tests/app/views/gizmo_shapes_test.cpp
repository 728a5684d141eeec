// The shapes of the transform handles and the symmetry rectangle, as points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/views/gizmo_shapes.h"
#include "app/views/transform_gizmos.h"

using gomb::Pnt3;

namespace {

// With a unit vector as b this is the signed distance of a along b, which the circle test uses to
// measure how far a point lies off the circle's plane.
double Dot(const Pnt3& a, const Pnt3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

TEST(GizmoShapes, CirclesLieAroundTheirAxisAtTheirRadius)
{
    struct Case {
        const char* what;
        Pnt3 axis;
        Pnt3 view;
    };
    // None of the three-component demands is that the axis be a unit vector: lengths run from 1 to
    // 5. The last two cases are parallel to the view, where the cross product of axis and view is
    // zero and gives no starting direction, yet a circle must still come out.
    const Case cases[] = {
        {"axis across the view", Pnt3(1, 0, 0), Pnt3(0, 0, 1)},
        {"slanted axis", Pnt3(1, 2, 3), Pnt3(0.6, 0, 0.8)},
        {"axis along the view", Pnt3(0, 0, 5), Pnt3(0, 0, 1)},
        {"axis against the view", Pnt3(0, 0, -1), Pnt3(0, 0, 1)},
    };
    const Pnt3 c(10, -20, 30);
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const Pnt3 k = t.axis * (1 / t.axis.Magnitude());
        for (bool full : {true, false}) {
            const std::vector<Pnt3> pts = gizmo::CirclePoints(7, t.axis, t.view, c, full);
            ASSERT_EQ(pts.size(), full ? 32u : 17u);
            for (const Pnt3& p : pts) {
                EXPECT_NEAR((p - c).Magnitude(), 7, 1e-5);
                EXPECT_NEAR(Dot(p - c, k), 0, 1e-5);
            }
            if (!full) { // half a turn: the last point is opposite the first
                // The half circle includes both ends, hence 17 points for 16 steps; offsets of
                // opposite points from the centre cancel.
                EXPECT_NEAR((pts[0] - c + (pts[16] - c)).Magnitude(), 0, 1e-5);
            }
        }
    }
    // A view direction of zero length gives an empty list rather than points at undefined places.
    EXPECT_TRUE(gizmo::CirclePoints(7, Pnt3(1, 0, 0), Pnt3(0, 0, 0), c, true).empty());
}

TEST(GizmoShapes, ArrowHeadsPointAlongTheirAxis)
{
    const Pnt3 e(1, 2, 3);
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        const std::vector<Pnt3> fan = gizmo::ArrowHeadFan(axis, 5, 20, e);
        // Two fans of 18 points share one list: the tip at 0 and the base centre at 18, each
        // followed by the same 17 rim points.
        ASSERT_EQ(fan.size(), 36u);
        Pnt3 tip = e;
        tip[axis] += 20;
        EXPECT_NEAR((fan[0] - tip).Magnitude(), 0, 1e-12);
        EXPECT_NEAR((fan[18] - e).Magnitude(), 0, 1e-12);
        for (int j = 1; j <= 17; ++j) {
            EXPECT_NEAR((fan[j] - e).Magnitude(), 5, 1e-9);
            EXPECT_NEAR((fan[j] - e)[axis], 0, 1e-12);
            EXPECT_NEAR((fan[j] - fan[j + 18]).Magnitude(), 0, 1e-12);
        }
    }
}

TEST(GizmoShapes, SymmetryRectangleOvershootsTheBoxOnTheKeptSide)
{
    const Pnt3 A(100, 50, 20), B(0, 10, -20), C(30, 25, 5);
    struct Case {
        int plane;
        int side;
        Pnt3 p0, p1, p2, p3;
    };
    // The box measures 100 x 40 x 40, and the overshoot is a tenth of each extent: 10, 4 and 4.
    // Plane 1 on side 1 thus runs from C.x = 30 to 110 in x and from 54 to 6 in y. Plane 2 starts
    // at C.z and plane 3 at C.y; the coordinate that is left over is 1000. An unknown plane gives
    // four zero points.
    const Case cases[] = {
        {1, 1, {30, 54, 1000}, {110, 54, 1000}, {110, 6, 1000}, {30, 6, 1000}},
        {1, -1, {30, 54, 1000}, {-10, 54, 1000}, {-10, 6, 1000}, {30, 6, 1000}},
        {2, 1, {1000, 54, 5}, {1000, 54, 24}, {1000, 6, 24}, {1000, 6, 5}},
        {3, 1, {110, 25, 1000}, {110, 54, 1000}, {-10, 54, 1000}, {-10, 25, 1000}},
        {3, -1, {110, 25, 1000}, {110, 6, 1000}, {-10, 6, 1000}, {-10, 25, 1000}},
        {7, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plane) + " side " + std::to_string(c.side));
        Pnt3 P[4];
        TransformGizmos::SymmetryCorners(A, B, C, c.plane, c.side, P);
        const Pnt3 expected[4] = {c.p0, c.p1, c.p2, c.p3};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR((P[i] - expected[i]).Magnitude(), 0, 1e-9) << i;
    }
}

// Radians become degrees with one decimal, so -0.5 reads -28.6. An axis index past Z drops the
// letter but keeps the angle.
TEST(GizmoShapes, RotationReadoutText)
{
    EXPECT_EQ(TransformGizmos::RotationText(2, M_PI / 4), "Rotate Z: 45.0");
    EXPECT_EQ(TransformGizmos::RotationText(0, -0.5), "Rotate X: -28.6");
    EXPECT_EQ(TransformGizmos::RotationText(1, 0), "Rotate Y: 0.0");
    EXPECT_EQ(TransformGizmos::RotationText(3, M_PI), "Rotate: 180.0");
}
