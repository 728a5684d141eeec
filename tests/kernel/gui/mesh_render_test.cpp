// Mesh drawing in a compatibility-profile context, read back from a frame buffer.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QWindow>
#include <memory>

#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/colour_packing.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/kernel/gui/gl_window_fixture.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

constexpr int kSize = 64;

struct Rgb {
    int r, g, b;
};

class MeshRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(glfix::OpenGlWindow(surface, context, kSize, true));
        QOpenGLFramebufferObjectFormat ff;
        ff.setAttachment(QOpenGLFramebufferObject::Depth);
        fbo = std::make_unique<QOpenGLFramebufferObject>(kSize, kSize, ff);
        ASSERT_TRUE(fbo->isValid());
        ASSERT_TRUE(fbo->bind());

        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // A white light from the viewer; vertex colours drive the material.
        const GLfloat dir[4] = {0, 0, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, dir);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    }

    void TearDown() override
    {
        if (fbo)
            fbo->release();
        fbo.reset();
        if (context)
            context->doneCurrent();
    }

    // Pixel at window position (x, y), y from the bottom.
    Rgb Pixel(int x, int y)
    {
        unsigned char p[4] = {};
        glFinish();
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    // Pixel of model point (mx, my) under the projection above.
    Rgb At(double mx, double my) { return Pixel(int((mx + 2) / 4 * kSize), int((my + 2) / 4 * kSize)); }

    static void ExpectColourUnchanged()
    {
        GLfloat c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        EXPECT_FLOAT_EQ(c[0], 0.25f);
        EXPECT_FLOAT_EQ(c[1], 0.5f);
        EXPECT_FLOAT_EQ(c[2], 0.75f);
        EXPECT_FLOAT_EQ(c[3], 1.0f);
    }

    // The cube from (-1, -1, -1) to (1, 1, 1), normals computed, every vertex red.
    static TMeshBase Cube()
    {
        TMeshBase m = meshfix::Cube(2.0);
        for (int v = 0; v < m.GetVNum(); ++v) {
            m.GetV(v).Pos() -= Pnt3(1, 1, 1);
            m.GetV(v).Color().Set(1, 0, 0, 1);
        }
        m.ComputeNormals();
        return m;
    }

    std::unique_ptr<QWindow> surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

const unsigned long kGreen = gomb::colour::MakeWinColour(0, 255, 0);
const unsigned long kRed = gomb::colour::MakeWinColour(255, 0, 0);

} // namespace

TEST_F(MeshRender, ShadedCubeShowsItsVertexColoursUnderTheLight)
{
    TMeshBase m = Cube();
    m.RenderMeshShade(kGreen, 1.0);
    ExpectColourUnchanged();
    const Rgb in = At(0.3, -0.4);
    EXPECT_GT(in.r, 200);
    EXPECT_LT(in.g, 30);
    EXPECT_LT(in.b, 30);
    const Rgb out = At(1.6, 1.6);
    EXPECT_EQ(out.r, 0);
    EXPECT_EQ(out.b, 255);
}

TEST_F(MeshRender, MarkedVerticesShowRedWhenAsked)
{
    TMeshBase m = Cube();
    for (int v = 0; v < m.GetVNum(); ++v) {
        m.GetV(v).Color().Set(0, 1, 0, 1);
        m.GetV(v).Marked = 1;
    }
    m.RenderMeshShade(kGreen, 1.0);
    EXPECT_GT(At(0.2, 0.1).g, 200); // Marked alone changes nothing
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m.ShowMarkedVert = true;
    m.RenderMeshShade(kGreen, 1.0);
    const Rgb p = At(0.2, 0.1);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 30);
}

TEST_F(MeshRender, WireFrameDrawsTheFrontEdgesOnly)
{
    TMeshBase m = Cube();
    ASSERT_FALSE(m.AverageELenValid);
    m.RenderMeshWire(kGreen, 1.0);
    ExpectColourUnchanged();
    EXPECT_TRUE(m.AverageELenValid);
    // The front face's border and diagonal are lines; its inside stays clear.
    int onEdge = 0;
    for (int y = 0; y < kSize; ++y) {
        const Rgb p = Pixel(int(0.2 / 4 * kSize + kSize / 2), y);
        onEdge += (p.g > 200 && p.r < 30) ? 1 : 0;
    }
    EXPECT_GE(onEdge, 2);
    EXPECT_LE(onEdge, 8);
    const Rgb inside = At(0.5, -0.5);
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(inside.b, 255);
    // The depth pass wrote depth but no colour: nothing red shows.
    for (int y = 0; y < kSize; y += 3)
        for (int x = 0; x < kSize; x += 3)
            EXPECT_LT(Pixel(x, y).r, 30);
}

// The lines are drawn from arrays: a caller's client arrays stay as they were,
// and the lines take the colour of the marked vertices when asked to show them.
TEST_F(MeshRender, WireFrameColoursMarkedCornersAndLeavesTheCallersArrays)
{
    const float stale[3] = {0, 0, 0};
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, stale);
    const struct {
        bool show;
        bool blue;
    } cases[] = {{false, false}, {true, true}};
    // On white: the marked colour is the usual background's.
    glClearColor(1, 1, 1, 1);
    for (const auto& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        TMeshBase m = Cube();
        for (int v = 0; v < m.GetVNum(); ++v)
            m.GetV(v).Marked = 1;
        m.ShowMarkedVert = c.show;
        m.RenderMeshWire(kGreen, 1.0);
        ExpectColourUnchanged();
        int green = 0, blue = 0;
        for (int y = 0; y < kSize; ++y) {
            const Rgb p = Pixel(int(0.2 / 4 * kSize + kSize / 2), y);
            green += p.g > 200 && p.r < 30 && p.b < 30;
            blue += p.b > 200 && p.r < 30 && p.g < 30;
        }
        EXPECT_EQ(green > 0, !c.blue) << c.show;
        EXPECT_EQ(blue > 0, c.blue) << c.show;
        EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    }
    glDisableClientState(GL_NORMAL_ARRAY);
}

TEST_F(MeshRender, WireFrameHidesLinesBehindTheMesh)
{
    // Two squares, the far one triangulated along the other diagonal.
    TMeshBase m = meshfix::Make({{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
                                 {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
                                {{0, 1, 2}, {0, 2, 3}, {4, 5, 7}, {5, 6, 7}});
    m.ComputeNormals();
    m.RenderMeshWire(kGreen, 1.0);
    EXPECT_GT(At(0.5, 0.5).g, 200);  // the near diagonal
    EXPECT_EQ(At(0.5, -0.5).g, 0);   // the far diagonal is hidden
}

TEST_F(MeshRender, TransparentSurfaceBlendsOverTheBackground)
{
    TMeshBase m = Cube();
    m.RenderMeshTransparent(kRed, 1.0);
    ExpectColourUnchanged();
    const Rgb p = At(0.3, 0.4);
    EXPECT_NEAR(p.r, 51, 12);  // 20 % of the lit red
    EXPECT_NEAR(p.b, 204, 12); // 80 % of the blue behind
    EXPECT_EQ(At(1.7, -1.7).b, 255);
}

TEST_F(MeshRender, HiddenFacesAreNotDrawnButTheirVerticesAre)
{
    TMeshBase m = Cube();
    for (int f = 0; f < m.GetFNum(); ++f)
        m.GetF(f).GetVisible() = false;
    m.RenderMeshShade(kGreen, 1.0);
    m.RenderMeshWire(kGreen, 1.0);
    m.RenderMeshTransparent(kGreen, 1.0);
    for (int y = 0; y < kSize; y += 2)
        for (int x = 0; x < kSize; x += 2)
            ASSERT_EQ(Pixel(x, y).b, 255);
    glDisable(GL_LIGHTING);
    m.RenderMeshVerts(kGreen, 3.0f);
    ExpectColourUnchanged();
    const Rgb corner = At(0.99, 0.99);
    EXPECT_GT(corner.g, 200);
    EXPECT_EQ(corner.r, 0);
}
