// Drawing aids, popup menus, button bookkeeping and activation of the view base.

#include "platform/popup_menus.h"
#include "tests/support/next_popup.h"
#include "tests/viewlib/view_fixture.h"

using gomb::Pnt3;

namespace {

// Stands in for a real view and records what the base calls back: each Render adds to a counter
// before the base clears and flips, and each command lands in a list. The tests read both fields
// directly, so one redraw or command too many shows up as a wrong count.
class AidsView : public CBaseView {
public:
    void Render() override
    {
        ++renders;
        CBaseView::Render();
    }
    void OnCommand(int command) override { commands.push_back(command); }
    // Disables 902 and enables the rest, which gives the popup test an entry the keyboard has to
    // step over.
    void OnUpdateCommand(int command, bool& enabled, bool&) override
    {
        enabled = command != 902;
    }
    int renders = 0;
    std::vector<int> commands;
};

// px holds four bytes per pixel in rows counted from the bottom, as ReadBack delivers them, so y
// is a GL row. Nothing checks x and y against the buffer; callers keep them inside the window.
bool IsRed(const std::vector<unsigned char>& px, int w, int x, int y)
{
    const unsigned char* p = &px[(size_t(y) * w + x) * 4];
    return p[0] > 200 && p[1] < 50 && p[2] < 50;
}

} // namespace

TEST(ViewAidsGui, MarkerSquareAroundAPointIsAlignedWithTheScreen)
{
    ShownView<AidsView> s;
    ASSERT_TRUE(s.exposed);
    AidsView& v = s.view;
    v.SetIdentityView();
    // SetViewDir derives its vectors from the node, so it has to follow SetIdentityView.
    v.SetViewDir();
    const int w = v.m_gl.Width(), h = v.m_gl.Height();
    const int cx = w / 2, cy = h / 2;
    v.m_gl.SceneBegin();
    v.SetProjection();
    v.SetModelView();
    // With lighting on, the marker's colour would be shaded and could miss the limits of IsRed. It
    // is switched on again below because the view enables it just once, when its context is set
    // up.
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The model point under the window centre, at the origin's depth.
    Pnt3 centre = v.m_gl.Cvt2Dto3D(cx, cy, Pnt3(0, 0, 0));
    // Red is the lowest byte of the packed colour, so 0x0000FF is pure red.
    v.DrawRectAroundPoint(CPoint(cx, cy), centre, 40, 0x0000FF);
    glFinish();
    auto px = ReadBack(0, 0, w, h);
    glEnable(GL_LIGHTING);
    v.m_gl.SceneEnd();
    // Half diagonal 1.3 x 20 pixels: the sides lie about 18.4 pixels from the
    // centre, horizontal and vertical.
    const int gy = h - 1 - cy; // GL rows count from the bottom
    int sideRight = 0, sideLeft = 0, top = 0, inside = 0;
    for (int d = -10; d <= 10; ++d) {
        // The band from 17 to 20 pixels brackets the expected 18.4. A line one pixel wide gives up
        // to 21 hits per side, one for each d, of which 15 are required.
        for (int o = 17; o <= 20; ++o) {
            sideRight += IsRed(px, w, cx + o, gy + d);
            sideLeft += IsRed(px, w, cx - o, gy + d);
            top += IsRed(px, w, cx + d, gy + o);
        }
        // Nothing may be drawn within 12 pixels of the centre, which tells an outline from a
        // filled square.
        for (int o = -12; o <= 12; ++o)
            inside += IsRed(px, w, cx + o, gy + d);
    }
    EXPECT_GE(sideRight, 15);
    EXPECT_GE(sideLeft, 15);
    EXPECT_GE(top, 15);
    EXPECT_EQ(inside, 0);
}

TEST(ViewAidsGui, ArrowArcAndBillboardDrawWhereTheyShould)
{
    ShownView<AidsView> s;
    ASSERT_TRUE(s.exposed);
    AidsView& v = s.view;
    const int w = v.m_gl.Width(), h = v.m_gl.Height();
    v.m_gl.SceneBegin();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with the origin at the bottom left, so drawing coordinates serve
    // directly as indexes into the rows read back.
    glOrtho(0, w, 0, h, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    // Just the colour buffer is cleared below, so old depth values could hide the lines if the
    // depth test stayed on.
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    // Direction 1: the head points toward +x, its barbs reach back to x - 52.
    v.DrawArrow(100, 100, 0, 1, 30);
    // An arc of 90 degrees around +x with radius 50, centred at (250, 100).
    glPushMatrix();
    glTranslated(250, 100, 0);
    v.DrawArc(50, 90);
    v.DrawArc(80, 1.5); // nothing
    glPopMatrix();
    glFinish();
    auto px = ReadBack(0, 0, w, h);

    int barbs = 0, ahead = 0;
    // The tip is at x = 100 and the barbs end near 100 - 52 = 48, inside the first range. Columns
    // 98 to 102 count for neither side, so the pixels of the tip itself do not matter.
    for (int y = 60; y < 140; ++y) {
        for (int x = 40; x < 98; ++x)
            barbs += IsRed(px, w, x, y);
        for (int x = 103; x < 160; ++x)
            ahead += IsRed(px, w, x, y);
    }
    EXPECT_GT(barbs, 40);
    EXPECT_EQ(ahead, 0);
    // The arc passes through (300, 100) and (250 + 35.4, 100 +- 35.4), not behind the centre.
    EXPECT_TRUE(IsRed(px, w, 299, 100) || IsRed(px, w, 300, 100) || IsRed(px, w, 299, 99));
    int behind = 0, radiusEighty = 0;
    for (int y = 40; y < 160; ++y) {
        for (int x = 190; x < 249; ++x)
            behind += IsRed(px, w, x, y);
        // The arc of 1.5 degrees would have crossed this column, 250 + 80 = 330, had it been
        // drawn.
        radiusEighty += IsRed(px, w, 330, y);
    }
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(radiusEighty, 0);

    // A billboard keeps the translation and drops the turn.
    glRotated(30, 0, 1, 0);
    // The shift follows the turn, so the matrix holds the turned shift, about (7.83, 6, 3.56) and
    // not (5, 6, 7). That is why the translation is compared with the matrix read before.
    glTranslated(5, 6, 7);
    double before[16], inside[16], after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    v.billboardCheatSphericalBegin();
    glGetDoublev(GL_MODELVIEW_MATRIX, inside);
    v.billboardEnd();
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    // The matrix is stored by columns: elements 0 to 11 are the three axes, with the ones of an
    // identity at 0, 5 and 10.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(inside[i], i % 5 == 0 ? 1 : 0) << i;
    for (int i = 12; i < 16; ++i)
        EXPECT_EQ(inside[i], before[i]) << i;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    v.m_gl.SceneEnd();
}

TEST(ViewAidsGui, PopupMenuHandsTheChoiceToTheView)
{
    ShownView<AidsView> s;
    ASSERT_TRUE(s.exposed);
    AidsView& v = s.view;
    using platform::menus::MenuItem;
    platform::menus::Register(7001,
        {MenuItem::Submenu("", {MenuItem::Command(901, "A"), MenuItem::Command(902, "B"),
                                   MenuItem::Command(903, "C")})});
    // Installed before the click, because the commands are checked as soon as MouseClick returns
    // and the keys must reach the popup while that call runs. The first Down selects A, the second
    // C, so Return sends 903.
    testsupport::OnNextPopup([](QWidget* popup) {
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down); // skips the disabled B
        QTest::keyClick(popup, Qt::Key_Return);
    });
    v.MouseClick(7001, v.ClientToScreen(CPoint(30, 30)));
    EXPECT_EQ(v.commands, std::vector<int>{903});
    v.MouseClick(4711, CPoint(10, 10)); // no such menu: nothing shows
    EXPECT_EQ(v.commands.size(), 1u);
    // The menu table outlives the view, so the test takes its own entry out again.
    platform::menus::Unregister(7001);
}

TEST(ViewAidsGui, ButtonBookkeepingCaptureAndActivation)
{
    ShownView<AidsView> s;
    ASSERT_TRUE(s.exposed);
    AidsView& v = s.view;
    QWindow* w = v.GetGLWindow();
    // The middle button always takes the capture; the left one only with Alt.
    QTest::mouseMove(w, QPoint(40, 40));
    QTest::mousePress(w, Qt::MiddleButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_TRUE(v.m_mButton);
    EXPECT_TRUE(v.HasCapture());
    // Qt's test events use logical pixels and the view stores device pixels: at a ratio of 2 the
    // point (40, 40) is kept as (80, 80).
    const int r = int(w->devicePixelRatio());
    EXPECT_EQ(v.m_lastPoint, CPoint(40 * r, 40 * r)); // device pixels
    QTest::mouseRelease(w, Qt::MiddleButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_FALSE(v.m_mButton);
    EXPECT_FALSE(v.HasCapture());
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_TRUE(v.m_lButton);
    EXPECT_FALSE(v.HasCapture());
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mousePress(w, Qt::RightButton, Qt::AltModifier, QPoint(40, 40));
    EXPECT_TRUE(v.m_rButton);
    EXPECT_TRUE(v.HasCapture());
    // This clears the button flag alone as far as the test checks; the release sent afterwards
    // finds no other button down and ends the capture.
    v.OnNcRButtonUp();
    EXPECT_FALSE(v.m_rButton);
    QTest::mouseRelease(w, Qt::RightButton, Qt::AltModifier, QPoint(40, 40));
    EXPECT_FALSE(v.HasCapture());

    // The cursor point of a left press lies at the working depth.
    v.SetIdentityView();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_NEAR(v.m_cursorPoint.z, v.m_halfWidth - 50, 1e-3);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));

    // Activation redraws only when it changes.
    const int r0 = v.renders;
    v.OnActivateView(true, &v, nullptr);
    EXPECT_TRUE(v.IsActive());
    EXPECT_EQ(v.renders, r0 + 1);
    v.OnActivateView(true, &v, nullptr);
    EXPECT_EQ(v.renders, r0 + 1);
    v.OnActivateView(false, nullptr, &v);
    EXPECT_FALSE(v.IsActive());
    EXPECT_EQ(v.renders, r0 + 2);

    // Presets.
    v.SetPerspectiveView();
    EXPECT_EQ(v.m_halfWidth, 300);
    // A turn about the origin leaves the origin in place, so its image shows just the preset's
    // shift of -75 along y.
    Pnt3 o = Pnt3(0, 0, 0) * v.GetNode().GetGlobalMatrix();
    EXPECT_NEAR(o.y, -75, 1e-9);
    // 300 - 1000 would be negative; the half width stops at the lower limit of 50, and the next
    // step stops at the upper one.
    v.Zoom(-1000);
    EXPECT_EQ(v.m_halfWidth, 50);
    v.Zoom(1e6);
    EXPECT_EQ(v.m_halfWidth, 4500);
}

TEST(ViewAidsGui, TheWindowMayGoBeforeTheView)
{
    // Declared outside the block so that it outlives the widget that holds its window, the reverse
    // of the order in ShownView.
    auto view = std::make_unique<AidsView>();
    {
        QWidget top;
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(view->CreateViewWindow(&top));
        top.resize(200, 150);
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->GetGLWindow(), testsupport::kEventWaitMs));
        view->OnInitialUpdate();
        ASSERT_TRUE(view->m_gl.Initialized());
    } // the top-level widget deletes the container and the GL window
    EXPECT_EQ(view->GetGLWindow(), nullptr);
    EXPECT_EQ(view->GetContainer(), nullptr);
    EXPECT_FALSE(view->m_gl.Initialized());
    // Late calls like these must return without a window or a context, and a pick then reports -1.
    view->Render();
    view->OnMouseMove(0, CPoint(3, 3));
    view->BeginPicking(CPoint(3, 3), 5);
    EXPECT_EQ(view->EndPicking(), -1);
    view.reset();
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}
