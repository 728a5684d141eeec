// The view base on a real X server: context, GL state, picking, navigation,
// readout and text labels.
#include <QStatusBar>
#include <QWheelEvent>

#include <GL/glu.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/cursors.h"
#include "platform/key_state.h"
#include "tests/support/recording_status_panes.h"
#include "tests/viewlib/view_fixture.h"
#include "viewlib/texture_maps.h"
#include "viewlib/view_logic.h"

using gomb::Pnt3;

namespace {

// A view whose base navigation runs: the drag operation is detected before
// every move is passed on, as the derived views do.
class NavView : public CBaseView {
public:
    void MsgMouseMove(unsigned flags, const CPoint& p) override
    {
        DetectMouseOp(flags);
        OnMouseMove(flags, p);
    }
    // Counts the redraws and still draws, so a test can tell that a drag led to a new frame.
    void Render() override { ++renders; CBaseView::Render(); }
    int renders = 0;
};

// A document in centimetres (10 model units each) with two decimals.
class FakeDocument : public CBaseOperation {
public:
    // Only the save questions are answered here. The unit scale and the precision come from the
    // base class, which is why the readout test asserts both before it relies on them.
    bool IsNeedSave() override { return false; }
    bool IsNeedSaveAs() override { return false; }
};

using testsupport::FakePanes;

// With eps 0 the two matrices must be equal to the last bit, which the tests use to show that a
// node was left alone.
void ExpectMatrixNear(const gomb::MatX4& a, const gomb::MatX4& b, double eps)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

} // namespace

// Reads the state back from the GL itself rather than from the view. The queries need a current
// context, so they stand between SceneBegin and SceneEnd, and the check after SceneEnd shows that
// the context was let go again.
TEST(BaseViewGui, GlStateAfterInitialisation)
{
    ShownView<CBaseView> s;
    ASSERT_TRUE(s.exposed);
    CBaseView& v = s.view;
    ASSERT_TRUE(v.m_gl.Initialized());
    EXPECT_EQ(v.m_halfWidth, 500);
    EXPECT_NE(v.m_gl.GetTexID(), 0u);

    v.m_gl.SceneBegin();
    ASSERT_TRUE(v.m_gl.IsCurrent());
    GLint i = 0;
    // Four floats, because colour and position queries write four values even where only one or
    // two are checked.
    GLfloat f[4] = {};
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &i);
    EXPECT_EQ(i, GL_TRUE);
    glGetIntegerv(GL_SHADE_MODEL, &i);
    EXPECT_EQ(i, GL_SMOOTH);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // The blend factors are set although blending is off, so code that enables GL_BLEND gets
    // ordinary alpha blending without choosing them again.
    glGetIntegerv(GL_BLEND_SRC, &i);
    EXPECT_EQ(i, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &i);
    EXPECT_EQ(i, GL_ONE_MINUS_SRC_ALPHA);
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        glGetMaterialfv(face, GL_SPECULAR, f);
        EXPECT_FLOAT_EQ(f[0], 0.8f);
        glGetMaterialfv(face, GL_SHININESS, f);
        EXPECT_FLOAT_EQ(f[0], 128);
    }
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, f);
    EXPECT_FLOAT_EQ(f[0], 0.8f);
    EXPECT_FLOAT_EQ(f[3], 1);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, f);
    EXPECT_FLOAT_EQ(f[0], 0.1f);
    EXPECT_FLOAT_EQ(f[2], 0);
    EXPECT_FLOAT_EQ(f[3], 0.1f);
    glGetLightfv(GL_LIGHT0, GL_POSITION, f);
    EXPECT_FLOAT_EQ(f[2], 1000);
    // A fourth component of 0 makes the light directional: 1000 on z gives a direction towards the
    // viewer, not a distance.
    EXPECT_FLOAT_EQ(f[3], 0);
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, f);
    EXPECT_FLOAT_EQ(f[0], 60);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, f);
    EXPECT_FLOAT_EQ(f[0], 55 / 255.0f);
    EXPECT_FLOAT_EQ(f[3], 1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glGetIntegerv(GL_DEPTH_FUNC, &i);
    EXPECT_EQ(i, GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &i);
    EXPECT_EQ(i, GL_FRONT_AND_BACK);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &i);
    EXPECT_EQ(i, GL_AMBIENT_AND_DIFFUSE);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));

    // The orthographic volume: half-width 500, the height in the window's ratio.
    double p[16];
    // An orthographic matrix holds 2 / (right - left) in p[0], here 2 / 1000. In a 1000 x 500
    // window p[5] would be 1 / 250. The -1 / 20000 in p[10] means a depth range 40000 units long.
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    // The GL keeps its matrices in floats.
    EXPECT_FLOAT_EQ(float(p[0]), float(1.0 / 500));
    EXPECT_FLOAT_EQ(float(p[5]), float(1.0 / (500.0 * v.m_gl.Height() / v.m_gl.Width())));
    EXPECT_FLOAT_EQ(float(p[10]), float(-1.0 / 20000));
    glGetIntegerv(GL_MATRIX_MODE, &i);
    EXPECT_EQ(i, GL_MODELVIEW);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], v.m_gl.Width());
    EXPECT_EQ(vp[3], v.m_gl.Height());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    v.m_gl.SceneEnd();
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

    // The start orientation: -50 degrees about y, then -10 about the screen's x.
    gomb::TNode want;
    // The first argument chooses the axes: the node itself for its own, null for the fixed outer
    // ones. The order matters, since the tilt about the screen's x has to come after the turn
    // about y.
    want.Rotate(&want, Pnt3(0, 1, 0), -50 * M_PI / 180);
    want.Rotate(nullptr, Pnt3(1, 0, 0), -10 * M_PI / 180);
    ExpectMatrixNear(v.GetNode().GetGlobalMatrix(), want.GetGlobalMatrix(), 1e-12);

    // A second initial update keeps the orientation and the zoom.
    v.Zoom(-100);
    v.m_node.Rotate(nullptr, Pnt3(0, 0, 1), 0.3);
    // Copied by value, so that a change OnInitialUpdate made to the node could not show up in the
    // expected matrix as well.
    gomb::MatX4 before = v.GetNode().GetGlobalMatrix();
    v.OnInitialUpdate();
    EXPECT_EQ(v.m_halfWidth, 400);
    ExpectMatrixNear(v.GetNode().GetGlobalMatrix(), before, 0);
}

// The width is a divisor in the projection's ratio and in the model units per pixel, so a size of
// 0 must not reach them. OnSize is called directly with zeros, as the window system need not
// deliver such a size itself.
TEST(BaseViewGui, ZeroSizeWindowGetsAFivePixelViewport)
{
    ShownView<CBaseView> s;
    ASSERT_TRUE(s.exposed);
    CBaseView& v = s.view;
    v.GetGLWindow()->resize(0, 0);
    v.OnSize(0, 0, 0);
    EXPECT_EQ(v.m_gl.Width(), 5);
    EXPECT_EQ(v.m_gl.Height(), 5);
    v.m_gl.SceneBegin();
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 0);
    EXPECT_EQ(vp[1], 0);
    EXPECT_EQ(vp[2], 5);
    EXPECT_EQ(vp[3], 5);
    v.m_gl.SceneEnd();
}

// Checks that texture calls work both inside and outside a SceneBegin/SceneEnd bracket and leave
// it as they found it, then takes points through the window and model conversions and back.
TEST(BaseViewGui, BracketsAndConversionsOnTheLiveContext)
{
    ShownView<CBaseView> s;
    ASSERT_TRUE(s.exposed);
    CBaseView& v = s.view;
    Cgl& gl = v.m_gl;
    // Texture uploads bracket themselves outside a bracket and keep one open.
    std::vector<uint32_t> pic(16 * 16, 0xFF0000FFu);
    EXPECT_TRUE(gl.UpdateTexture(pic.data(), 16, 16));
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    gl.SceneBegin();
    EXPECT_TRUE(gl.UpdateTexture(pic.data(), 16, 16));
    EXPECT_TRUE(gl.IsCurrent());
    EXPECT_NE(QOpenGLContext::currentContext(), nullptr);
    // Pictures larger than the texture are refused.
    std::vector<uint32_t> big(513 * 4, 0);
    // 513 is one texel more than the texture's side of 512; the height of 4 would fit. A null
    // picture is refused too, even with a size that fits.
    EXPECT_FALSE(gl.UpdateTexture(big.data(), 513, 4));
    EXPECT_FALSE(gl.UpdateTexture(nullptr, 4, 4));
    // The picture fills the lower-left corner of the white 512 x 512 texture.
    std::vector<uint32_t> tex(512 * 512, 0);
    glBindTexture(GL_TEXTURE_2D, gl.GetTexID());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, tex.data());
    // The index is row * 512 + column. Texel (15, 15) is the last one of the picture, column 16 of
    // the same row and row 16 are the first ones outside it, so an upload one texel too large or
    // too small fails here.
    EXPECT_EQ(tex[0], 0xFF0000FFu);
    EXPECT_EQ(tex[15 * 512 + 15], 0xFF0000FFu);
    EXPECT_EQ(tex[15 * 512 + 16], 0xFFFFFFFFu);
    EXPECT_EQ(tex[16 * 512], 0xFFFFFFFFu);
    EXPECT_EQ(tex[511 * 512 + 511], 0xFFFFFFFFu);
    gl.SetTexture(pic.data(), 16, 16);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    gl.ReleaseTexture();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(gl.IsCurrent());
    gl.SetTexture(pic.data(), 16, 16);
    // A null picture is accepted here, unlike in UpdateTexture, and switches texturing off as
    // ReleaseTexture does.
    gl.SetTexture(nullptr, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Window -> model -> window with the view's own matrices.
    v.SetProjection();
    v.SetModelView();
    v.RotAxis();
    for (CPoint p : {CPoint(10, 10), CPoint(200, 150), CPoint(333, 77)}) {
        // A window position has no depth of its own, so a model point goes with it. The way back
        // may be one pixel off because window positions are whole numbers.
        Pnt3 m = gl.Cvt2Dto3D(p.x, p.y, Pnt3(30, -20, 40));
        int x = 0, y = 0;
        double depth = 0;
        ASSERT_EQ(gl.Cvt3Dto2D(&x, &y, &depth, &m), 1);
        EXPECT_LE(std::abs(x - p.x), 1);
        EXPECT_LE(std::abs(y - p.y), 1);
    }
    // A depth read: a full-window quad at model z = 0 under the identity node.
    v.SetIdentityView();
    v.SetModelView();
    v.RotAxis();
    // The old depths are cleared first, so the value read at the centre can only come from this
    // quad. It reaches 5000 units each way, well past the half-width of 500, and so covers the
    // whole window.
    glClear(GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
    glVertex3d(-5000, -5000, 0);
    glVertex3d(5000, -5000, 0);
    glVertex3d(5000, 5000, 0);
    glVertex3d(-5000, 5000, 0);
    glEnd();
    Pnt3 hit = gl.Cvt2Dto3D(CPoint(gl.Width() / 2, gl.Height() / 2));
    // With a 24-bit depth buffer one step over the 40000 unit range is about 0.0024, within the
    // tolerance. The x tolerance of 2.5 is one pixel in a window 400 pixels wide: 2 * 500 / 400.
    EXPECT_NEAR(hit.z, 0, 0.01);
    EXPECT_NEAR(hit.x, 0, 2.5);
    gl.SceneEnd();
}

// Each BeginPicking is closed by one of the End calls, which differ in how they report the hits.
// Drawing happens in between, on the context that BeginPicking makes current and the End call
// releases.
TEST(BaseViewGui, PickingNearestTieAndPlaneRules)
{
    ShownView<CBaseView> s;
    ASSERT_TRUE(s.exposed);
    CBaseView& v = s.view;
    v.SetIdentityView();
    auto quad = [](double z) {
        glBegin(GL_QUADS);
        glVertex3d(-50, -50, z);
        glVertex3d(50, -50, z);
        glVertex3d(50, 50, z);
        glVertex3d(-50, 50, z);
        glEnd();
    };
    const CPoint centre(v.m_gl.Width() / 2, v.m_gl.Height() / 2);
    // Name 1 behind name 2 (the camera looks down -z).
    auto drawTwo = [&](double z1, double z2) {
        // glLoadName replaces the top of the name stack and is not allowed between glBegin and
        // glEnd, so the name is set before each quad.
        glLoadName(1);
        quad(z1);
        glLoadName(2);
        quad(z2);
    };
    v.BeginPicking(centre, 5);
    drawTwo(-100, 100);
    EXPECT_EQ(v.EndPicking(), 2);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

    v.BeginPicking(centre, 5);
    drawTwo(-100, 100);
    int nearest = 0, farthest = 0;
    v.EndPicking(nearest, farthest);
    EXPECT_EQ(nearest, 2);
    EXPECT_EQ(farthest, 1);

    v.BeginPicking(centre, 5);
    // Both quads at z = 0 give hits of equal depth. EndPicking reports such a tie as -2, while
    // EndPicking_Plane and the two-result form settle for name 1, the one drawn first.
    drawTwo(0, 0);
    EXPECT_EQ(v.EndPicking(), -2);
    v.BeginPicking(centre, 5);
    drawTwo(0, 0);
    EXPECT_EQ(v.EndPicking_Plane(), 1);
    v.BeginPicking(centre, 5);
    drawTwo(0, 0);
    v.EndPicking(nearest, farthest);
    EXPECT_EQ(nearest, 1);
    EXPECT_EQ(farthest, 1);

    gomb::cvector<int> names;
    v.BeginPicking(centre, 5);
    drawTwo(-100, 100);
    EXPECT_TRUE(v.EndPickingOnView(names));
    ASSERT_EQ(names.size(), 2u);
    // EndPickingOnView puts the nearest name first, so 2 at z = 100 comes before 1 at z = -100.
    // EndPicking with a list starts with 1, which was drawn first, so the two lists cannot stand
    // in for each other.
    EXPECT_EQ(names[0], 2);
    EXPECT_EQ(names[1], 1);
    v.BeginPicking(centre, 5);
    drawTwo(-100, 100);
    EXPECT_TRUE(v.EndPicking(names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], 1);

    // Away from the quads nothing is hit; an object without a name reports 30000.
    v.BeginPicking(CPoint(3, 3), 5);
    drawTwo(-100, 100);
    EXPECT_EQ(v.EndPicking(), -1);
    v.BeginPicking(centre, 5);
    quad(0);
    EXPECT_EQ(v.EndPicking(), 30000);

    // The projection is restored after a pick.
    v.m_gl.SceneBegin();
    // Loads the normal projection first, to have a known matrix to compare with. A pick narrows
    // the projection to the few pixels around the cursor; left in place, that would magnify
    // whatever is drawn next.
    v.SetProjection();
    double before[16], after[16];
    glGetDoublev(GL_PROJECTION_MATRIX, before);
    v.m_gl.SceneEnd();
    v.BeginPicking(centre, 5);
    EXPECT_EQ(v.EndPicking(), -1);
    v.m_gl.SceneBegin();
    glGetDoublev(GL_PROJECTION_MATRIX, after);
    v.m_gl.SceneEnd();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(before[i], after[i]);
}

// Plays a whole drag through Qt's event path, checking button flag, capture, cursor, redraw and
// matrix, then the direction seen on the screen, then that the same gesture without Alt changes
// nothing.
TEST(BaseViewGui, AltDragTurnsTheNodeAboutItsOwnY)
{
    ShownView<NavView> s;
    ASSERT_TRUE(s.exposed);
    NavView& v = s.view;
    QWindow* w = v.GetGLWindow();
    const gomb::MatX4 start = v.GetNode().GetGlobalMatrix();
    // QTest takes logical positions while the view counts device pixels, so a drag of 100 logical
    // pixels arrives as 100 * r.
    const double r = w->devicePixelRatio();

    QPoint p0(100, 120), p1(200, 120);
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, p0);
    QTest::mousePress(w, Qt::LeftButton, Qt::AltModifier, p0);
    EXPECT_TRUE(platform::keystate::IsAltDown());
    EXPECT_TRUE(v.m_lButton);
    EXPECT_TRUE(v.HasCapture());
    const int rendersBefore = v.renders;
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, p1);
    EXPECT_EQ(v.GetMouseOp(), panorel::kMouseOpRotate);
    EXPECT_GT(v.renders, rendersBefore);
    EXPECT_EQ(platform::cursors::Current(w), platform::cursors::kRotate);

    // The factor must stay a float: widened to double, -0.01f differs from -0.01 by about 2e-10,
    // which over 100 pixels adds up to 2e-8, more than the 1e-9 allowed for the matrix below.
    const double angle = double(-0.01f) * 100 * r;
    EXPECT_NEAR(angle, -r, 1e-6);
    gomb::TNode want;
    want.GetLocalMatrix() = start;
    want.Rotate(&want, Pnt3(0, 1, 0), angle);
    ExpectMatrixNear(v.GetNode().GetGlobalMatrix(), want.GetGlobalMatrix(), 1e-9);
    // The view vectors follow the node.
    Pnt3 toViewer = Pnt3(0, 0, 1) * v.GetNode().GetInvGlobalMatrix();
    Pnt3 origin = Pnt3(0, 0, 0) * v.GetNode().GetInvGlobalMatrix();
    toViewer -= origin;
    EXPECT_NEAR(v.m_viewVec1.x, toViewer.x, 1e-9);
    EXPECT_NEAR(v.m_viewVec1.z, toViewer.z, 1e-9);

    QTest::mouseRelease(w, Qt::LeftButton, Qt::AltModifier, p1);
    EXPECT_FALSE(v.m_lButton);
    EXPECT_FALSE(v.HasCapture());

    // Seen on the screen the model follows the drag: its front turns right.
    v.SetIdentityView();
    QTest::mousePress(w, Qt::LeftButton, Qt::AltModifier, p0);
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, p1);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::AltModifier, p1);
    // At a pixel ratio of 1 the drag turns the node by 1 radian, so the point 100 units in front
    // moves to about 100 * sin(1) = 84 on x.
    Pnt3 front = Pnt3(0, 0, 100) * v.GetNode().GetGlobalMatrix();
    EXPECT_GT(front.x, 50);

    // Without Alt nothing turns and the cursor is the arrow again.
    const gomb::MatX4 still = v.GetNode().GetGlobalMatrix();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p1);
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::NoModifier, QPoint(250, 160));
    EXPECT_EQ(v.GetMouseOp(), panorel::kMouseOpNone);
    ExpectMatrixNear(v.GetNode().GetGlobalMatrix(), still, 0);
    EXPECT_EQ(platform::cursors::Current(w), platform::cursors::kArrow);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(250, 160));
}

TEST(BaseViewGui, AltZoomAndPanDragsAndTheWheel)
{
    ShownView<NavView> s;
    ASSERT_TRUE(s.exposed);
    NavView& v = s.view;
    QWindow* w = v.GetGLWindow();
    const double r = w->devicePixelRatio();

    // Right button alone pans: the origin follows the cursor.
    v.SetIdentityView();
    QPoint a(100, 100), b(140, 70);
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, a);
    QTest::mousePress(w, Qt::RightButton, Qt::AltModifier, a);
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, b);
    EXPECT_EQ(v.GetMouseOp(), panorel::kMouseOpPan);
    EXPECT_EQ(platform::cursors::Current(w), platform::cursors::kPan);
    // Model units per device pixel: with a half-width of 500 and 400 pixels this is 2.5, so 40
    // pixels pan by 100 units.
    const double unit = 2 * v.m_halfWidth / v.m_gl.Width();
    const gomb::MatX4& g = v.GetNode().GetGlobalMatrix();
    EXPECT_NEAR(g.m[12], 40 * r * unit, 1e-4);
    // The cursor went from y = 100 up to 70. Window y grows downwards and model y upwards, hence
    // plus 30.
    EXPECT_NEAR(g.m[13], 30 * r * unit, 1e-4);
    // Releasing the left button while the right is held keeps the capture.
    v.OnLButtonUp(0, CPoint());
    EXPECT_TRUE(v.HasCapture());
    QTest::mouseRelease(w, Qt::RightButton, Qt::AltModifier, b);
    EXPECT_FALSE(v.HasCapture());

    // Middle button zooms: 30 right and 10 down narrows by 30 (device pixels).
    const double h0 = v.m_halfWidth;
    QTest::mousePress(w, Qt::MiddleButton, Qt::AltModifier, b);
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, b + QPoint(30, 10));
    EXPECT_EQ(v.GetMouseOp(), panorel::kMouseOpZoom);
    EXPECT_EQ(platform::cursors::Current(w), platform::cursors::kZoom);
    // The 10 pixels down neither add to the 30 across nor reduce them.
    EXPECT_NEAR(v.m_halfWidth, h0 - 30 * r, 1e-9);
    QTest::mouseRelease(w, Qt::MiddleButton, Qt::AltModifier, b + QPoint(30, 10));

    // The wheel: 20 notches forward from 500 give 260.
    v.m_halfWidth = 500;
    for (int i = 0; i < 20; ++i) {
        QWheelEvent e(QPointF(50, 50), w->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    }
    EXPECT_NEAR(v.m_halfWidth, 260, 1e-4);
}

// Pane 1 takes x, pane 2 y and pane 3 z, each with its letter in front. The values are model units
// divided by the document's unit scale and printed in its precision.
TEST(BaseViewGui, CoordinateReadoutInTheDocumentsUnit)
{
    ShownView<NavView> s;
    ASSERT_TRUE(s.exposed);
    NavView& v = s.view;
    FakeDocument units;
    ASSERT_EQ(units.GetUnitScale(), 10.0);
    ASSERT_EQ(units.GetPrecision(), "%.2f");
    FakePanes panes;
    v.SetIdentityView();
    v.m_pOperation = &units;
    v.m_pStatusBar = &panes;
    const int cx = v.m_gl.Width() / 2, cy = v.m_gl.Height() / 2;
    const double unit = 2 * v.m_halfWidth / v.m_gl.Width();
    v.ShowStatusCoordinateInfo(CPoint(cx + 40, cy));
    char want[32];
    // In a window 400 pixels wide, 40 pixels are 100 model units, which gives "x:10.00".
    std::snprintf(want, sizeof want, "x:%.2f", 40 * unit / 10);
    EXPECT_EQ(panes.texts[1], want);
    EXPECT_EQ(panes.texts[2].substr(0, 2), "y:");
    // Compared as a number, because a tiny negative value prints as "-0.00" and would fail a text
    // comparison.
    EXPECT_NEAR(std::stod(panes.texts[2].substr(2)), 0, 0.006);
    EXPECT_EQ(panes.texts[3].substr(0, 2), "z:");
    // A mouse move writes the readout too.
    panes.texts.clear();
    QTest::mouseEvent(QTest::MouseMove, v.GetGLWindow(), Qt::NoButton, Qt::NoModifier,
        QPoint(10, 10));
    EXPECT_EQ(panes.texts.count(1), 1u);
    // Without a document nothing is written (no unit to show).
    panes.texts.clear();
    v.m_pOperation = nullptr;
    v.ShowStatusCoordinateInfo(Pnt3(1, 2, 3));
    EXPECT_TRUE(panes.texts.empty());
}

namespace {

class LabelView : public CBaseView {
public:
    // Draws a red label across the middle of the window, leaves the frame in
    // the back buffer and reads it.
    std::vector<unsigned char> DrawLabel(CGLText& label)
    {
        // One unit is one pixel in this projection, so a label's position is a window position
        // counted from the lower left. Depth testing is off so that the label cannot be hidden.
        // The pixels and the state the label leaves behind are read before SceneEnd, while the
        // context is still current.
        m_gl.SceneBegin();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, m_gl.Width(), 0, m_gl.Height(), -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        label.Display(m_textAgent);
        glFinish();
        auto px = ReadBack(0, 0, m_gl.Width(), m_gl.Height());
        lightingAfter = glIsEnabled(GL_LIGHTING);
        textureAfter = glIsEnabled(GL_TEXTURE_2D);
        glGetFloatv(GL_CURRENT_COLOR, colorAfter);
        glEnable(GL_DEPTH_TEST);
        m_gl.SceneEnd();
        return px;
    }
    // Both start as the opposite of what the first label test expects, so a DrawLabel that failed
    // to fill them in would be noticed.
    bool lightingAfter = false, textureAfter = true;
    GLfloat colorAfter[4] = {};
};

int CountRed(const std::vector<unsigned char>& px)
{
    // Four bytes a pixel, red first. The limits leave out faint edge pixels, where smoothing mixes
    // the red with the black ground.
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        n += px[i] > 150 && px[i + 1] < 60 && px[i + 2] < 60;
    return n;
}

} // namespace

TEST(BaseViewGui, TextLabelLightsRedPixelsAndKeepsLighting)
{
    ShownView<LabelView> s;
    ASSERT_TRUE(s.exposed);
    LabelView& v = s.view;
    // Without a font nothing could be drawn or measured, so the test stops here and names the font
    // it looked for.
    ASSERT_TRUE(v.m_textAgent.HasFont()) << CTextAgent::GetFontName();

    CGLText label;
    label.SetText("XY");
    label.SetPosition(Pnt3(20, v.m_gl.Height() / 2.0, 0));
    // No colour was set, so this is the label's default, and it is the red that the pixel counts
    // below look for.
    EXPECT_EQ(label.GetColor(), 255u);

    // GL state belongs to the context and outlives the bracket, so what is set here is what
    // DrawLabel's bracket starts from.
    v.m_gl.SceneBegin();
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    v.m_gl.SceneEnd();
    auto px = v.DrawLabel(label);
    const int red = CountRed(px);
    EXPECT_GT(red, 50);
    EXPECT_TRUE(v.lightingAfter);
    EXPECT_FALSE(v.textureAfter);
    EXPECT_FLOAT_EQ(v.colorAfter[0], 0.25f);
    EXPECT_FLOAT_EQ(v.colorAfter[2], 0.75f);
    // Red only where the label is: the left-most columns stay black.
    int leftRed = 0;
    // The label starts at x = 20, so the 15 columns looked at leave a margin of 5 pixels for
    // glyphs that reach a little to the left.
    for (int y = 0; y < v.m_gl.Height(); ++y)
        for (int x = 0; x < 15; ++x)
            leftRed += px[(size_t(y) * v.m_gl.Width() + x) * 4] > 150;
    EXPECT_EQ(leftRed, 0);

    // Lighting off before stays off; texturing on before is left off.
    v.m_gl.SceneBegin();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    v.m_gl.SceneEnd();
    label.SetScale(2.0f);
    auto px2 = v.DrawLabel(label);
    EXPECT_FALSE(v.lightingAfter);
    EXPECT_FALSE(v.textureAfter);
    // Twice the scale covers about four times the area; asking for more than double leaves room
    // for differences at the glyph edges.
    EXPECT_GT(CountRed(px2), red * 2);

    // Measuring: the size in font units, scaled by the label's scale.
    ASSERT_TRUE(label.GetBoundaryBox(v.m_textAgent));
    EXPECT_GT(label.GetWidth(), 30);
    EXPECT_GT(label.GetHeight(), 20);
    EXPECT_FLOAT_EQ(label.GetScaledWidth(), 2.0f * label.GetWidth());
    const float w = label.GetWidth();
    // A text passed to Display is drawn once and not kept: the next measurement still gives the
    // width of "XY". Only SetText changes what is measured.
    label.Display("XYXYXY", v.m_textAgent); // keeps the measured size
    EXPECT_EQ(label.GetWidth(), w);
    ASSERT_TRUE(label.GetBoundaryBox(v.m_textAgent));
    EXPECT_EQ(label.GetWidth(), w);
    label.SetText("XYXYXY");
    ASSERT_TRUE(label.GetBoundaryBox(v.m_textAgent));
    // Six letters instead of two should be about three times as wide; 2.5 allows for spacing that
    // does not grow in proportion.
    EXPECT_GT(label.GetWidth(), 2.5f * w);
}

TEST(BaseViewGui, ConvertVecToPointKeepsThePreviousPointForInvisibleOnes)
{
    ShownView<CBaseView> s;
    ASSERT_TRUE(s.exposed);
    CBaseView& v = s.view;
    v.SetIdentityView();
    // The matrices are loaded inside a bracket, but the conversion itself is called after it has
    // been closed.
    v.m_gl.SceneBegin();
    v.SetProjection();
    v.SetModelView();
    v.m_gl.SceneEnd();
    gomb::cvector<Pnt3> pts;
    gomb::cvector<CPoint> out;
    // A leftover point, to show that the output list is emptied even when there is nothing to
    // convert.
    out.push_back(CPoint(9, 9));
    v.ConvertVecToPoint(pts, out);
    EXPECT_EQ(out.size(), 0u);
    pts.push_back(Pnt3(0, 0, 1e6)); // far outside the depth range
    pts.push_back(Pnt3(0, 0, 0));
    pts.push_back(Pnt3(0, 0, -1e6));
    v.ConvertVecToPoint(pts, out);
    ASSERT_EQ(out.size(), 3u);
    // The first point is invisible and has no predecessor, so it becomes (0, 0). The third repeats
    // the second, which keeps the output as long as the input.
    EXPECT_EQ(out[0], CPoint(0, 0));
    // GL counts y from the bottom and the window from the top, so the halved height is subtracted:
    // a height of 301 gives 301 - 150 = 151, not 150.
    EXPECT_EQ(out[1], CPoint(v.m_gl.Width() / 2, v.m_gl.Height() - v.m_gl.Height() / 2));
    EXPECT_EQ(out[2], out[1]);
}

TEST(BaseViewGui, NormalisationCubeMap)
{
    ShownView<CBaseView> s;
    ASSERT_TRUE(s.exposed);
    Cgl& gl = s.view.m_gl;
    unsigned tex = 0;
    ASSERT_TRUE(gl.GenNormalizationCubeMap(8, tex));
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    EXPECT_NE(tex, unsigned(-1));
    gl.SceneBegin();
    EXPECT_TRUE(glIsTexture(tex));
    glBindTexture(GL_TEXTURE_CUBE_MAP, tex);
    std::vector<uint8_t> got(8 * 8 * 3), want(8 * 8 * 3);
    // Rows are packed without padding. Here they are 8 * 3 = 24 bytes and need none, but a size
    // whose rows are no multiple of 4 would.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_RGB, GL_UNSIGNED_BYTE, got.data());
    // Face 5 is the negative z side: the GL numbers the six faces from positive x, and negative z
    // is the last.
    panorel::NormalizationCubeFace(5, 8, want.data());
    EXPECT_EQ(got, want);
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    gl.SceneEnd();
    // Sizes the GL cannot hold are refused before anything is allocated.
    tex = 5;
    EXPECT_FALSE(gl.GenNormalizationCubeMap(0, tex));
    EXPECT_EQ(tex, unsigned(-1));
    tex = 5;
    EXPECT_FALSE(gl.GenNormalizationCubeMap(1u << 30, tex));
    EXPECT_EQ(tex, unsigned(-1));
}
