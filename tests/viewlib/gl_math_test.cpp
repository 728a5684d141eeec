// Window <-> model conversions on given matrices, without a display.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>

#include "viewlib/gl_math.h"
#include "foundation/node.h"

using gomb::Pnt3;
using panorel::GlMatrices;

namespace {

// An orthographic volume like the views' (half-width h, depth +-20000) and the
// camera at (0, 0, h + 300) looking down -z, with the model turned by `node`.
GlMatrices ViewMatrices(int w, int h, double halfWidth, const gomb::MatX4& node)
{
    GlMatrices m;
    // The half-height follows the window's shape so that a pixel covers the same distance both
    // ways: 400 x 300 with a half-width of 500 gives 375, which is 2.5 units a pixel across and
    // down.
    double a = halfWidth * h / w;
    // Column by column as OpenGL stores it; the negative z scale turns eye depths in front of the
    // camera into growing window depths.
    double o[16] = {1 / halfWidth, 0, 0, 0, 0, 1 / a, 0, 0, 0, 0, -1.0 / 20000, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        m.projection[i] = o[i];
    gomb::MatX4 cam;
    cam.SetTranslate(Pnt3(0, 0, -(halfWidth + 300)));
    gomb::MatX4 mv = node * cam; // node first, then the camera
    for (int i = 0; i < 16; ++i)
        m.modelview[i] = mv.m[i];
    m.viewport[0] = 0;
    m.viewport[1] = 0;
    m.viewport[2] = w;
    m.viewport[3] = h;
    return m;
}

// Turns of -50 degrees about y and -10 degrees about x give each model axis a share of the depth,
// so mixed-up rows, columns or axes show where an unturned model would hide them.
gomb::MatX4 TurnedNode()
{
    gomb::TNode n;
    n.Rotate(&n, Pnt3(0, 1, 0), -0.8726646259971648);
    n.Rotate(nullptr, Pnt3(1, 0, 0), -0.17453292519943295);
    return n.GetGlobalMatrix();
}

} // namespace

TEST(GlMath, WindowModelWindowRoundTripsWithinAPixel)
{
    const int w = 640, h = 480;
    GlMatrices m = ViewMatrices(w, h, 500, TurnedNode());
    const Pnt3 refs[] = {{0, 0, 0}, {100, -50, 30}, {-200, 120, -400}};
    const int pts[][2] = {{0, 0}, {320, 240}, {639, 479}, {17, 401}, {555, 3}};
    for (const Pnt3& ref : refs) {
        for (const auto& p : pts) {
            // Only the depth of `ref` counts here: the point returned lies under the pixel, in the
            // plane through `ref` that faces the camera.
            Pnt3 model = panorel::WindowToModelAtDepthOf(m, w, h, p[0], p[1], ref);
            // Start values that no tested pixel comes near, so an output left unwritten fails the
            // checks below.
            int x = -99, y = -99;
            double depth = -1;
            ASSERT_TRUE(panorel::ModelToWindow(m, h, model, x, y, depth));
            // The integer form drops fractions and may land one pixel off; the floating form below
            // has no such excuse and must return the pixel itself.
            EXPECT_LE(std::abs(x - p[0]), 1) << p[0] << "," << p[1];
            EXPECT_LE(std::abs(y - p[1]), 1) << p[0] << "," << p[1];
            Pnt3 win;
            ASSERT_TRUE(panorel::ModelToWindow(m, w, h, model, win));
            EXPECT_NEAR(win.x, p[0], 1e-6);
            EXPECT_NEAR(win.y, p[1], 1e-6);
            EXPECT_NEAR(win.z, depth, 1e-12);
        }
    }
}

TEST(GlMath, WindowCentreAtOriginDepthLiesOnTheViewAxis)
{
    GlMatrices m = ViewMatrices(400, 300, 500, gomb::MatX4::IdentityMatrix);
    // Pixel (200, 150) is the exact middle of 400 x 300, so the depth of the origin must give back
    // the origin.
    Pnt3 p = panorel::WindowToModelAtDepthOf(m, 400, 300, 200, 150, Pnt3(0, 0, 0));
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    EXPECT_NEAR(p.z, 0, 1e-9);
}

TEST(GlMath, DepthOutsideTheVolumeIsInvisibleButStored)
{
    GlMatrices m = ViewMatrices(400, 300, 500, gomb::MatX4::IdentityMatrix);
    // The camera sits at z = 800; the volume reaches 20000 both ways from it.
    const Pnt3 outside[] = {{0, 0, 800 + 20001}, {0, 0, 800 - 20001}};
    for (const Pnt3& p : outside) {
        int x = 12345, y = 54321;
        double depth = 0.5;
        // The first point is 20001 behind the camera and gets a depth of -0.000025, the second is
        // 20001 in front and gets 1.000025. The depth is written even though the call fails, while
        // x and y keep their old values.
        EXPECT_FALSE(panorel::ModelToWindow(m, 300, p, x, y, depth));
        EXPECT_EQ(x, 12345);
        EXPECT_EQ(y, 54321);
        EXPECT_TRUE(depth < 0 || depth > 1) << depth;
        Pnt3 win(7, 8, 0.5);
        EXPECT_FALSE(panorel::ModelToWindow(m, 400, 300, p, win));
        EXPECT_EQ(win.x, 7);
        EXPECT_NEAR(win.z, depth, 1e-12);
    }
}

TEST(GlMath, IntegerFormTruncatesAgainstTheHalfViewport)
{
    // Odd sizes: the integer form uses the floor of half the viewport.
    GlMatrices m = ViewMatrices(401, 301, 500, gomb::MatX4::IdentityMatrix);
    int x = 0, y = 0;
    double depth = 0;
    ASSERT_TRUE(panorel::ModelToWindow(m, 301, Pnt3(0, 0, 0), x, y, depth));
    EXPECT_EQ(x, 200);
    // Half of 301 rounds down to 150 and is taken from the full height, which gives 151 and not
    // 150. The depth is 0.52, as the origin lies 800 in front of the camera in a volume 40000
    // deep.
    EXPECT_EQ(y, 301 - 150);
    EXPECT_NEAR(depth, 0.5 + 800.0 / 40000, 1e-12);
}

TEST(GlMath, DepthBufferConversionReadsTheRowBelowTheWindowRow)
{
    EXPECT_EQ(panorel::DepthRowOf(0, 300), 299);
    EXPECT_EQ(panorel::DepthRowOf(299, 300), 0);
    GlMatrices m = ViewMatrices(400, 300, 500, gomb::MatX4::IdentityMatrix);
    // A model point a tenth of a pixel past a pixel corner (2.5 units a pixel)
    // comes back within half a pixel; one row off would be 0.9 pixels away.
    Pnt3 model(50.25, 20.25, 0);
    double wx, wy, wz;
    // Gives wx = 200 + 50.25 / 2.5 = 220.1 and wy = 150 + 20.25 / 2.5 = 158.1, with wy counted
    // from the bottom of the window.
    gluProject(model.x, model.y, model.z, m.modelview, m.projection, m.viewport, &wx, &wy, &wz);
    // Column 220 and row 299 - 158 = 141, now counted from the top as the conversion expects.
    int col = int(wx), row = 300 - 1 - int(wy);
    Pnt3 back = panorel::WindowToModelWithDepth(m, col, row, wz);
    EXPECT_NEAR(back.x, model.x, 1.25);
    EXPECT_NEAR(back.y, model.y, 1.25);
    EXPECT_NEAR(back.z, model.z, 1e-6);
}

TEST(GlMath, MirrorPairSolveRecoversItsPoint)
{
    const int w = 640, h = 480;
    GlMatrices m = ViewMatrices(w, h, 500, TurnedNode());
    const Pnt3 points[] = {{120, 40, -60}, {35, -200, 150}, {300, 0, 0}};
    for (const Pnt3& p : points) {
        Pnt3 a, b;
        ASSERT_TRUE(panorel::ModelToWindow(m, w, h, p, a));
        // The partner is the point mirrored in the plane x = 0. The turned model matters:
        // unturned, both would share a window row and their x and y would say nothing about z.
        ASSERT_TRUE(panorel::ModelToWindow(m, w, h, Pnt3(-p.x, p.y, p.z), b));
        Pnt3 x = panorel::SolveMirrorPair(m, w, h, a, b);
        EXPECT_NEAR(x.x, p.x, 1e-6);
        EXPECT_NEAR(x.y, p.y, 1e-6);
        EXPECT_NEAR(x.z, p.z, 1e-6);
    }
}

TEST(GlMath, InvertMatrixRefusesASingularMatrix)
{
    double z[16] = {};
    double out[16];
    EXPECT_FALSE(panorel::InvertMatrix(z, out));
    gomb::MatX4 r;
    r.SetRotate(Pnt3(1, 2, 3).Normalize(), 0.7);
    ASSERT_TRUE(panorel::InvertMatrix(r.m, out));
    double prod[16];
    GlMatrices tmp;
    for (int i = 0; i < 16; ++i) {
        tmp.projection[i] = r.m[i];
        tmp.modelview[i] = out[i];
    }
    // ProjectModelview serves as a plain 4 x 4 product here. A matrix and its inverse give the
    // identity in either order, so the test does not depend on which factor comes first.
    panorel::ProjectModelview(tmp, prod);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(prod[i], i % 5 == 0 ? 1 : 0, 1e-12);
}
