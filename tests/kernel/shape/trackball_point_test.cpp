#include "kernel/shape/trackball_point.h"

#include <gtest/gtest.h>

#include <cmath>

using gomb::Pnt3;

TEST(TrackballPoint, SphereInsideSheetOutside)
{
    Pnt3 p;
    // The top of the ball.
    GetMapPtOnSphere(0.0f, 0.0f, p);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_FLOAT_EQ(float(p.z), 0.99f);

    // Far out on the sheet: 0.99² / (2d).
    GetMapPtOnSphere(0.0f, 2.0f, p);
    EXPECT_EQ(p.y, 2.0);
    EXPECT_FLOAT_EQ(float(p.z), 0.49004996903967424f / 2.0f);
    GetMapPtOnSphere(-1.2f, 1.6f, p);
    EXPECT_FLOAT_EQ(float(p.z), 0.49004996903967424f / 2.0f);

    // Inside, on the sphere of radius 0.99.
    GetMapPtOnSphere(0.3f, -0.4f, p);
    EXPECT_NEAR(p.Magnitude(), 0.99, 1e-6);
    EXPECT_EQ(p.x, double(0.3f));
    EXPECT_EQ(p.y, double(-0.4f));

    // The two meet where the sheet starts: no jump under the mouse.
    const float edge = 0.7000357201181778f;
    Pnt3 inside, outside;
    GetMapPtOnSphere(std::nextafter(edge, 0.0f), 0.0f, inside);
    GetMapPtOnSphere(edge, 0.0f, outside);
    EXPECT_NEAR(inside.z, outside.z, 1e-5);
    EXPECT_NEAR(outside.z, edge, 1e-5);
}
