// The flat view: its default colours, its wheel and its own pan.
#include <QTest>

#include <cmath>

#include "app/views/pat_view.h"
#include "platform/cursors.h"
#include "tests/app/gui/toy_view_fixture.h"
#include "tests/viewlib/view_fixture.h"

using gomb::Pnt3;

namespace {

struct FlatView {
    FlatView()
    {
        s.view.SetDocument(&doc);
        s.view.m_pToyView = &toy;
        toy.SetDocument(&doc);
        W = s.view.m_gl.Width();
        H = s.view.m_gl.Height();
    }
    // A part whose flat triangulation is the square -100..100 with an axis line
    // along y = 0.
    void AddFlatPart()
    {
        gomb::TMeshBase sq = meshfix::Make(
            {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}}, {{0, 1, 2}, {0, 2, 3}});
        sq.ComputeNormals(true, true);
        gomb::XSubToy part;
        part.coarseMesh2D = gomb::TMesh(sq);
        // The line crosses the diagonal from face 1 into face 0; pieces are drawn on
        // the faces they lie in.
        gomb::C3DLine line;
        line.Setcpt(Pnt3(-100, 0, 0), 0);
        line.Setcf(1, 0);
        line.Setipt(Pnt3(0, 0, 0));
        line.Setedges(sq.GetEdgeIdBy(0, 2));
        line.Setcpt(Pnt3(100, 0, 0), 1);
        line.Setcf(0, 1);
        part.axisLines.push_back(line);
        doc.model.subToys.push_back(part);
    }
    int Column(double x) const { return int(std::lround(W / 2.0 + x * W / (2 * s.view.m_halfWidth))); }
    FakeViewDocument doc;
    CToyView toy;
    ShownView<CPatView> s;
    int W = 0, H = 0;
};

} // namespace

TEST(PatViewGui, DefaultColours)
{
    FlatView t;
    ASSERT_TRUE(t.s.exposed);
    EXPECT_EQ(t.s.view.m_bkColor, 0xFFFFFFu);
    t.s.view.RenderFrame(false);
    Rgb bg = PixelAt(t.s.view, t.W / 2, t.H / 2);
    EXPECT_EQ(bg.r + bg.g + bg.b, 3 * 255); // an empty model: background only

    t.AddFlatPart();
    t.s.view.RenderFrame(false);
    // The triangulation's side in black, the axis line in red.
    const int edge = t.Column(100);
    bool dark = false;
    for (int x = edge - 2; x <= edge + 2; ++x) {
        Rgb p = PixelAt(t.s.view, x, t.H / 2 + 20);
        dark = dark || (p.r < 160 && p.g < 160 && p.b < 160);
    }
    EXPECT_TRUE(dark);
    bool red = false;
    for (int y = t.H / 2 - 2; y <= t.H / 2 + 2; ++y) {
        Rgb p = PixelAt(t.s.view, t.Column(30), y);
        red = red || (p.r > 200 && p.g < 120 && p.b < 120);
    }
    EXPECT_TRUE(red);
    EXPECT_EQ(PixelAt(t.s.view, t.Column(30), t.H / 2 + 25).g, 255);

    // Without the 3D view beside it nothing is drawn.
    t.s.view.m_pToyView = nullptr;
    t.s.view.m_bkColor = 0x0000FF;
    t.s.view.RenderFrame(false);
    EXPECT_EQ(PixelAt(t.s.view, 2, 2).g, 255);
}

TEST(PatViewGui, WheelStepsAndAltZoom)
{
    FlatView t;
    ASSERT_TRUE(t.s.exposed);
    CPatView& v = t.s.view;
    v.MsgMouseWheel(0, 120, CPoint(50, 50));
    EXPECT_NEAR(v.m_halfWidth, 488, 1e-5);
    v.m_halfWidth = 61;
    v.MsgMouseWheel(0, 120, CPoint(50, 50));
    EXPECT_NEAR(v.m_halfWidth, 55, 1e-5);
    v.m_halfWidth = 19;
    v.MsgMouseWheel(0, 120, CPoint(50, 50));
    EXPECT_NEAR(v.m_halfWidth, 16, 1e-5);
    v.m_halfWidth = 6;
    v.MsgMouseWheel(0, 120, CPoint(50, 50));
    EXPECT_DOUBLE_EQ(v.m_halfWidth, 5);
    // An Alt zoom drag afterwards jumps back to at least 50.
    QWindow* w = v.GetGLWindow();
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, QPoint(100, 100));
    QTest::mousePress(w, Qt::MiddleButton, Qt::AltModifier, QPoint(100, 100));
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, QPoint(101, 100));
    QTest::mouseRelease(w, Qt::MiddleButton, Qt::AltModifier, QPoint(101, 100));
    EXPECT_GE(v.m_halfWidth, 50);
}

TEST(PatViewGui, PanMovesOnlyTheFlatView)
{
    FlatView t;
    ASSERT_TRUE(t.s.exposed);
    CPatView& v = t.s.view;
    t.AddFlatPart();
    const gomb::MatX4 toyBefore = t.toy.GetNode().GetGlobalMatrix();
    QWindow* w = v.GetGLWindow();

    // Alt with the left button alone neither moves the view nor leaves cursor 108.
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, QPoint(100, 100));
    QTest::mousePress(w, Qt::LeftButton, Qt::AltModifier, QPoint(100, 100));
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, QPoint(150, 100));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::AltModifier, QPoint(150, 100));
    EXPECT_EQ(platform::cursors::Current(w), 108);
    EXPECT_EQ(v.GetNode().GetGlobalMatrix().m[12], 0);

    QTest::mousePress(w, Qt::RightButton, Qt::AltModifier, QPoint(150, 100));
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, QPoint(200, 100));
    QTest::mouseRelease(w, Qt::RightButton, Qt::AltModifier, QPoint(200, 100));
    EXPECT_NEAR(v.GetNode().GetGlobalMatrix().m[12], 50 * 2 * v.m_halfWidth / t.W, 1e-4);
    EXPECT_EQ(platform::cursors::Current(w), 32646);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(t.toy.GetNode().GetGlobalMatrix().m[i], toyBefore.m[i]);

    // Activating the flat view ends a drag and a transform of the 3D view.
    t.toy.m_lButtonHeld = true;
    t.toy.Transform().SetMode(TransformMode::Move);
    v.OnActivateView(true, &v, &t.toy);
    EXPECT_FALSE(t.toy.m_lButtonHeld);
    EXPECT_EQ(t.toy.Transform().Mode(), TransformMode::None);
    EXPECT_TRUE(v.IsActive());
}

TEST(PatViewGui, CoordinateReadout)
{
    FlatView t;
    FakePanes panes;
    t.s.view.m_pStatusBar = &panes;
    t.doc.ops.m_precision = 1;
    t.s.view.ShowStatusCoordinateInfo(Pnt3(-0.4, 123, 0));
    EXPECT_EQ(panes.texts[4], "0.0");
    EXPECT_EQ(panes.texts[5], "12.3");
    EXPECT_EQ(panes.texts[6], "0.0");
    EXPECT_EQ(panes.texts[1], "");
    t.s.view.ShowStatusMsg();
    EXPECT_EQ(panes.texts[0], "就绪");
}
