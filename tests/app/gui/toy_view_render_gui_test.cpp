// Frames of the 3D view read back from the back buffer, its navigation, the
// standard views and the fit.
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <vector>

#include "foundation/matrix.h"
#include "viewlib/view_logic.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/app/gui/rendered_view_fixture.h"

using gomb::Pnt3;

namespace {

bool Near(const Rgb& p, int r, int g, int b, int tol = 3)
{
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

// Some pixel of row y between columns x0 and x1 matches.
template <class Pred>
bool AnyInRow(CToyView& v, int x0, int x1, int y, Pred pred)
{
    for (int x = x0; x <= x1; ++x)
        if (pred(PixelAt(v, x, y)))
            return true;
    return false;
}

Pnt3 Apply(const gomb::MatX4& m, const Pnt3& p)
{
    gomb::Pnt4 r = m * gomb::Pnt4(p.x, p.y, p.z, 1);
    return Pnt3(r.x, r.y, r.z);
}

void ExpectNear(const Pnt3& a, const Pnt3& b, double eps = 1e-6)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(ToyViewRenderGui, BackgroundColour)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    t.s.view.m_bgColor = 0x0000FF; // red in the low byte
    t.s.view.RenderFrame(false);
    EXPECT_TRUE(Near(PixelAt(t.s.view, t.W / 2, t.H / 2), 255, 0, 0, 1));
    t.s.view.m_bgColor = 0x804020;
    t.s.view.RenderFrame(false);
    EXPECT_TRUE(Near(PixelAt(t.s.view, t.W / 2, t.H / 3), 0x20, 0x40, 0x80, 1));
}

// A view whose context is made before its window shows builds the axes'
// pipelines aside (as at the program's start); its frames are pixel for pixel
// those of a view made on its shown window, the labels included.
TEST(ToyViewRenderGui, FramesAfterThePipelinesWereBuiltAsideAreTheSame)
{
    RenderedView shown;
    ASSERT_TRUE(shown.s.exposed);

    FakeViewDocument doc;
    QWidget top; // goes after the view, which removes its window
    CToyView early;
    top.setWindowTitle("view test");
    auto* layout = new QVBoxLayout(&top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(early.CreateViewWindow(&top));
    top.resize(400, 300);
    early.SetDocument(&doc);
    early.InstallTool(new RecordingTool(&early, views::ToolKind::FreeHand));
    early.OnInitialUpdate();
    ASSERT_TRUE(early.m_gl.Initialized());
    EXPECT_FALSE(early.m_gl.OnWindow());
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(early.GetGLWindow(), testsupport::kEventWaitMs));
    ASSERT_EQ(early.m_gl.Width(), shown.W);
    ASSERT_EQ(early.m_gl.Height(), shown.H);

    auto frame = [](CToyView& v) {
        v.RenderFrame(false);
        v.m_gl.SceneBegin();
        std::vector<unsigned char> px = ReadBack(0, 0, v.m_gl.Width(), v.m_gl.Height());
        v.m_gl.SceneEnd();
        return px;
    };
    const std::vector<unsigned char> a = frame(shown.s.view);
    EXPECT_TRUE(frame(early) == a);
    // The axes' corner is drawn, not the background alone.
    int red = 0, green = 0, blue = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const unsigned char* p = &a[(size_t(y) * shown.W + x) * 4];
            red += p[0] > 200 && p[1] < 80 && p[2] < 80;
            green += p[1] > 200 && p[0] < 80 && p[2] < 80;
            blue += p[2] > 200 && p[0] < 80 && p[1] < 80;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    EXPECT_GT(blue, 0);
}

TEST(ToyViewRenderGui, GridGreysStayOnMultiplesOfTheSpacingAfterAPan)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    v.m_bgColor = 0;
    v.m_showGrid = true;
    t.doc.ops.m_gridSize = 10; // centimetres: 100 model units
    t.doc.AddCube(Pnt3(-50, -50, -50), 100);
    t.tool->subMode = SubMode::Select;

    // Pan the model by an Alt right drag: the grid does not follow.
    QWindow* w = v.GetGLWindow();
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, QPoint(100, 100));
    QTest::mousePress(w, Qt::RightButton, Qt::AltModifier, QPoint(100, 100));
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, QPoint(137, 111));
    QTest::mouseRelease(w, Qt::RightButton, Qt::AltModifier, QPoint(137, 111));
    ASSERT_NE(v.GetNode().GetGlobalMatrix().m[12], 0);

    v.m_renderMode = 0;
    v.RenderFrame(false);
    EXPECT_EQ(v.m_gridColor, 0xC8C8C8u);
    EXPECT_TRUE(v.m_gridCornersKnown);
    const double pxPerUnit = t.W / (2 * v.m_halfWidth);
    const int major = int(std::lround(100 * pxPerUnit));
    const int minor = major / 5;
    ASSERT_GE(minor, 4);
    const int row = t.H / 2 + minor / 2; // between two horizontal lines
    auto grey = [](int level) { return [level](const Rgb& p) { return Near(p, level, level, level, 2); }; };
    EXPECT_TRUE(AnyInRow(v, t.W / 2 - 2, t.W / 2 + 1, row, grey(200)));
    EXPECT_TRUE(AnyInRow(v, t.W / 2 + minor - 2, t.W / 2 + minor + 1, row, grey(225)));
    EXPECT_TRUE(AnyInRow(v, t.W / 2 + major - 2, t.W / 2 + major + 1, row, grey(200)));
    EXPECT_TRUE(Near(PixelAt(v, t.W / 2 + minor / 2, row), 0, 0, 0, 1));

    // A spacing of 0 draws no grid (and does not hang).
    t.doc.ops.m_gridSize = 0;
    v.RenderFrame(false);
    EXPECT_TRUE(Near(PixelAt(v, t.W / 2, row), 0, 0, 0, 1));
}

TEST(ToyViewRenderGui, AGridFinerThanThePixelsReachesTheCornersOfTheView)
{
    // A hundredth of a millimetre: far more lines than a frame draws. The grid
    // still covers the whole view, not a grey cross about the middle.
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    v.m_bgColor = 0;
    v.m_showGrid = true;
    t.doc.ops.m_gridSize = 0.001;
    t.doc.AddCube(Pnt3(-5, -5, -5), 10);
    t.tool->subMode = SubMode::Select;
    v.m_renderMode = 0;
    v.RenderFrame(false);
    auto grey = [](const Rgb& p) { return p.r > 100 && std::abs(p.r - p.g) <= 2 && std::abs(p.r - p.b) <= 2; };
    for (int y : {3, t.H - 4}) {
        EXPECT_TRUE(AnyInRow(v, 0, 12, y, grey)) << "left, row " << y;
        EXPECT_TRUE(AnyInRow(v, t.W - 13, t.W - 1, y, grey)) << "right, row " << y;
    }
}

TEST(ToyViewRenderGui, CubeInWireModeHighlightedAndHidden)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    v.m_renderMode = 0;
    t.doc.AddCube(Pnt3(-100, -100, -100), 200);
    const int edge = t.Column(100);
    const int row = t.H / 2 + 10;
    auto dark = [](const Rgb& p) { return p.r < 60 && p.g < 60 && p.b < 60; };

    v.RenderFrame(false);
    EXPECT_TRUE(AnyInRow(v, edge - 2, edge + 2, row, dark));
    // Lines behind the front face are hidden; the face itself is not filled.
    EXPECT_TRUE(Near(PixelAt(v, t.Column(50), row), 255, 255, 255, 1));

    // Selected in the sketch sub-mode: the selection colour.
    t.doc.model.selIdx.push_back(0);
    v.RenderFrame(false);
    EXPECT_TRUE(AnyInRow(v, edge - 2, edge + 2, row,
        [](const Rgb& p) { return Near(p, 0x64, 0x64, 0xC8, 2); }));
    // Selected in the selection sub-mode: only the highlight.
    t.tool->subMode = SubMode::Select;
    v.RenderFrame(false);
    EXPECT_TRUE(AnyInRow(v, edge - 2, edge + 2, row,
        [](const Rgb& p) { return Near(p, 0x80, 0x80, 0xFF, 2); }));
    EXPECT_FALSE(AnyInRow(v, edge - 2, edge + 2, row,
        [](const Rgb& p) { return Near(p, 0x64, 0x64, 0xC8, 2); }));

    // A hidden part is not drawn at all.
    t.doc.model.subToys[0].visible = false;
    v.RenderFrame(false);
    EXPECT_FALSE(AnyInRow(v, edge - 2, edge + 2, row, [](const Rgb& p) { return p.r < 250; }));
}

// A highlighted part in the shaded modes shows its faces, and over them its
// highlight's lines exactly where the wire frame mode shows them (hidden by
// its own faces in front): painted in several paint pictures or untextured.
TEST(ToyViewRenderGui, AHighlightedShadedPartShowsTheWireModesHighlightOverItsFaces)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    t.HideTips();
    t.AddSphere(Pnt3(-40, 0, 0), 120, 3);
    t.AddSphere(Pnt3(260, 0, 0), 60, 2);
    gomb::TMesh& mesh = t.ReadyBrush(0);
    const CPoint c = t.WindowOf(Pnt3(-40, 0, 0));
    t.Stroke({CPoint(c.x - 60, c.y), CPoint(c.x, c.y + 1), CPoint(c.x + 60, c.y)});
    t.Flush();
    ASSERT_GT(mesh.GetTexPaint().imageFaces.size(), 1u);
    // Turned, so that the lines of the far side lie behind the near faces.
    v.m_node.Rotate(nullptr, Pnt3(1, 0, 0), 0.6);
    v.SetViewDir();
    t.tool->SetSubMode(SubMode::Flatten);

    auto frame = [&](int mode, bool selected) {
        v.m_renderMode = mode;
        t.doc.m_model.selIdx.clear();
        if (selected)
            t.doc.m_model.selIdx.push_back(0);
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        EXPECT_TRUE(v.ReadFramePixels(px, w, h));
        return px;
    };
    for (bool texture : {true, false}) {
        v.m_showTexture = texture;
        const std::vector<unsigned char> lines = frame(0, true);
        for (int mode : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (texture ? ", textured" : ""));
            const std::vector<unsigned char> plain = frame(mode, false);
            const std::vector<unsigned char> shown = frame(mode, true);
            ASSERT_EQ(shown.size(), plain.size());
            ASSERT_EQ(lines.size(), plain.size());
            size_t linePixels = 0, differ = 0;
            for (size_t k = 0; k + 3 < shown.size(); k += 4) {
                // BGRA; the highlight is (128, 128, 255) in RGB.
                const bool line = lines[k] == 0xFF && lines[k + 1] == 0x80 && lines[k + 2] == 0x80;
                linePixels += line;
                for (size_t b = 0; b < 3; ++b)
                    if (shown[k + b] != (line ? lines[k + b] : plain[k + b])) {
                        ++differ;
                        break;
                    }
            }
            EXPECT_GT(linePixels, 1000u);
            EXPECT_EQ(differ, 0u);
        }
    }
}

TEST(ToyViewRenderGui, TransparentModeBlendsOverTheBackground)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    v.m_bgColor = 0x0000FF;
    v.m_showTexture = false;
    t.doc.AddCube(Pnt3(-100, -100, -100), 200);
    const int x = t.Column(30), y = t.H / 2 + 10;

    // Without a scene texture the solid modes draw no part.
    v.m_renderMode = 1;
    v.RenderFrame(false);
    EXPECT_TRUE(Near(PixelAt(v, x, y), 255, 0, 0, 1));

    t.doc.AddWhiteTexture();
    v.RenderFrame(false);
    const Rgb solid = PixelAt(v, x, y);
    EXPECT_GT(solid.g, 60);
    EXPECT_NEAR(solid.r, solid.g, 2);
    EXPECT_NEAR(solid.g, solid.b, 2);

    v.m_renderMode = 3;
    v.RenderFrame(false);
    const Rgb clear = PixelAt(v, x, y);
    EXPECT_NEAR(clear.g, 0.6 * solid.g, 4);
    EXPECT_NEAR(clear.b, 0.6 * solid.b, 4);
    EXPECT_NEAR(clear.r, 0.6 * solid.r + 0.4 * 255, 4);
}

TEST(ToyViewRenderGui, AltLeftDragTurnsAboutTheScreenVerticalThroughTheBoxCentre)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    t.doc.AddCube(Pnt3(0, -100, -100), 200); // box centre (100, 0, 0)
    QWindow* w = v.GetGLWindow();
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, QPoint(100, 150));
    QTest::mousePress(w, Qt::LeftButton, Qt::AltModifier, QPoint(100, 150));
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, QPoint(200, 150));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::AltModifier, QPoint(200, 150));

    // A turn of -1 rad about the screen's vertical (y) as the scene node counts
    // angles, about the box centre.
    gomb::TNode turn;
    turn.Rotate(&turn, Pnt3(0, 1, 0), -1.0);
    const Pnt3 ex = Pnt3(1, 0, 0) * turn.GetGlobalMatrix();
    ASSERT_NEAR(std::fabs(ex.z), std::sin(1.0), 1e-12);
    const Pnt3 b(100, 0, 0);
    const gomb::MatX4& m = v.GetNode().GetGlobalMatrix();
    ExpectNear(Apply(m, b), b);
    ExpectNear(Apply(m, b + Pnt3(0, 1, 0)), b + Pnt3(0, 1, 0));
    ExpectNear(Apply(m, b + Pnt3(1, 0, 0)), b + ex);
    // The orientation node turns alike but does not move.
    const gomb::MatX4& o = v.m_orientNode.GetGlobalMatrix();
    ExpectNear(Apply(o, Pnt3(1, 0, 0)), ex);
    ExpectNear(Apply(o, Pnt3(0, 0, 0)), Pnt3(0, 0, 0));
    // The view vectors follow the node: up stays up, the viewer's direction
    // turns back by the same angle.
    ExpectNear(v.m_viewVec2, Pnt3(0, 1, 0));
    const Pnt3 toViewer = Pnt3(0, 0, 1) * turn.GetInvGlobalMatrix();
    ExpectNear(v.m_viewVec1, toViewer);

    // With rotate axis 1 a horizontal drag does not turn the model.
    v.GetRotateAxis() = 1;
    const gomb::MatX4 before = m;
    QTest::mousePress(w, Qt::LeftButton, Qt::AltModifier, QPoint(200, 150));
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, QPoint(260, 150));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::AltModifier, QPoint(260, 150));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(v.GetNode().GetGlobalMatrix().m[i], before.m[i], 1e-12);
}

TEST(ToyViewRenderGui, StandardViewsAndTheFit)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    // An empty model: nothing changes.
    v.m_halfWidth = 333;
    v.ZoomToModel(true);
    EXPECT_EQ(v.m_halfWidth, 333);

    t.doc.AddCube(Pnt3(10, -10, 40), 20); // x 10..30, z 40..60
    v.SetStandardView(1);
    EXPECT_EQ(v.m_viewIndex, 1);
    EXPECT_DOUBLE_EQ(v.m_center.x, -20);
    EXPECT_DOUBLE_EQ(v.m_center.y, 0);
    const gomb::MatX4& m = v.GetNode().GetGlobalMatrix();
    EXPECT_NEAR(m.m[0], -1, 1e-12);
    EXPECT_NEAR(m.m[10], -1, 1e-12);
    EXPECT_GE(t.tool->forcedDeformClears, 1);

    v.SetStandardView(3);
    EXPECT_DOUBLE_EQ(v.m_center.x, -50);
    v.SetStandardView(4);
    EXPECT_DOUBLE_EQ(v.m_center.x, 20);
    EXPECT_DOUBLE_EQ(v.m_center.y, -50);
    v.SetStandardView(0);
    EXPECT_DOUBLE_EQ(v.m_center.x, 20);
    EXPECT_NEAR(v.GetNode().GetGlobalMatrix().m[0], 1, 1e-12);
    ExpectNear(v.m_auxPoint, Pnt3(20, 0, 50));

    // Every standard view shows the model's centre in the middle of the window:
    // the axonometric view looked at the origin, away from this cube. A fit (C)
    // keeps the standard view shown: it turned the model to the front while the
    // status line and the menu still named the left view.
    for (int index : {1, 2, 3, 4, 5, 6, 0}) {
        for (bool fitted : {false, true}) {
            SCOPED_TRACE(fitted ? "fitted after" : "standard view");
            v.SetStandardView(index);
            const gomb::MatX4 turned = v.GetNode().GetGlobalMatrix();
            if (fitted) {
                v.ZoomToModel(true);
                EXPECT_EQ(v.m_viewIndex, index);
                for (int k = 0; k < 16; ++k)
                    EXPECT_NEAR(v.GetNode().GetGlobalMatrix().m[k], turned.m[k], 1e-12) << index;
            }
            gomb::Pnt3 at;
            const Pnt3 centre(20, 0, 50);
            v.m_gl.SceneBegin();
            v.SetProjection();
            v.SetModelView();
            v.RotAxis();
            v.m_gl.Cvt3Dto2D(&at, &centre);
            v.m_gl.SceneEnd();
            EXPECT_NEAR(at.x, v.m_gl.Width() / 2.0, 0.5) << index;
            EXPECT_NEAR(at.y, v.m_gl.Height() / 2.0, 0.5) << index;
        }
    }

    // Nothing while a sketch is being edited.
    t.tool->subMode = SubMode::SketchEdit;
    v.SetStandardView(1);
    EXPECT_EQ(v.m_viewIndex, 0);
}

TEST(ToyViewRenderGui, FitInWideAndTallWindows)
{
    for (QSize size : {QSize(400, 200), QSize(200, 400)}) {
        FakeViewDocument doc;
        ShownView<CToyView> s(size.width(), size.height());
        ASSERT_TRUE(s.exposed);
        s.view.SetDocument(&doc);
        doc.AddCube(Pnt3(0, 0, 0), 60);
        s.view.ZoomToModel(false);
        const double r = 30 * std::sqrt(3.0);
        const int W = s.view.m_gl.Width(), H = s.view.m_gl.Height();
        EXPECT_NEAR(s.view.m_halfWidth, H < W ? W * r / H : r, 1e-9) << W << "x" << H;
        EXPECT_DOUBLE_EQ(s.view.m_center.x, 30);
        EXPECT_DOUBLE_EQ(s.view.m_center.y, 30);
    }
}

TEST(ToyViewRenderGui, CtrlRightDragMovesTheBackgroundPictureOnlyWithoutAlt)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    t.doc.AddWhiteTexture();
    t.doc.picture = true;
    t.doc.pictureWidth = 200;
    t.doc.pictureHeight = 100;
    t.doc.pictureTexture = 0;
    v.m_showPicture = true;
    v.m_pictureBaseWidth = 512;
    QWindow* w = v.GetGLWindow();
    const double unitsPerPixel = 2 * v.m_halfWidth / t.W;

    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::ControlModifier, QPoint(100, 100));
    QTest::mousePress(w, Qt::RightButton, Qt::ControlModifier, QPoint(100, 100));
    t.tool->calls.clear();
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::ControlModifier, QPoint(140, 100));
    EXPECT_FALSE(t.tool->Received("Move"));
    QTest::mouseRelease(w, Qt::RightButton, Qt::ControlModifier, QPoint(140, 100));
    EXPECT_NEAR(v.m_pictureOffset.x, 40 * unitsPerPixel, 1e-3);
    EXPECT_NEAR(v.m_pictureOffset.y, 0, 1e-3);

    // With Alt the drag pans the model and leaves the picture.
    const gomb::Pnt3 before = v.m_pictureOffset;
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::ControlModifier | Qt::AltModifier, QPoint(140, 100));
    QTest::mousePress(w, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, QPoint(140, 100));
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::ControlModifier | Qt::AltModifier, QPoint(180, 100));
    QTest::mouseRelease(w, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, QPoint(180, 100));
    EXPECT_EQ(v.m_pictureOffset.x, before.x);

    // Shrinking by long left-and-right drags stops at 1/50 of the loaded width.
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::ControlModifier, QPoint(181, 100));
    const unsigned both = panorel::kMkControl | panorel::kMkLButton | panorel::kMkRButton;
    for (int i = 0; i < 20; ++i) {
        v.m_lastPoint = CPoint(200, 100);
        v.BaseViewMouseMove(both, 100, 100);
    }
    EXPECT_FLOAT_EQ(v.m_pictureHalfWidth, 512.0f / 50);

    // The picture (all blue) is drawn behind everything.
    gomb::PixelImage& img = t.doc.scene.GetTexture(0)->GetImage();
    for (uint32_t* p = reinterpret_cast<uint32_t*>(img.GetBuffer());
         p != reinterpret_cast<uint32_t*>(img.GetBufferEnd()); ++p)
        *p = 0xFF0000FFu; // bytes blue, green, red, alpha
    v.m_pictureHalfWidth = 400;
    v.m_pictureOffset = Pnt3(0, 0, 0);
    v.RenderFrame(false);
    EXPECT_TRUE(Near(PixelAt(v, t.W / 2, t.H / 2), 0, 0, 255, 1));
    v.m_showPicture = false;
    v.RenderFrame(false);
    EXPECT_TRUE(Near(PixelAt(v, t.W / 2, t.H / 2), 255, 255, 255, 1));
}

TEST(ToyViewRenderGui, ProjectResetAndViewCorners)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    t.doc.AddWhiteTexture();
    t.doc.AddWhiteTexture();
    v.m_halfWidth = 900;
    v.m_renderMode = 0;
    v.m_node.Rotate(&v.m_node, Pnt3(0, 1, 0), 0.5);
    v.ResetForProject();
    EXPECT_EQ(v.m_halfWidth, 500);
    EXPECT_EQ(v.m_renderMode, 1);
    EXPECT_EQ(t.doc.scene.GetTextureCount(), 1u);
    EXPECT_EQ(t.doc.scene.GetTexture(0)->GetImage().Width(), 512u);
    EXPECT_DOUBLE_EQ(v.GetNode().GetGlobalMatrix().m[0], 1);

    v.m_halfWidth = 900;
    v.MeasureViewCorners();
    EXPECT_EQ(v.m_halfWidth, 500);
    EXPECT_NEAR(t.doc.corner0.x, -500, 1e-3);
    EXPECT_NEAR(t.doc.corner1.x, 500, 1e-3);
    EXPECT_NEAR(t.doc.corner0.y, 500.0 * t.H / t.W, 1e-3);
    EXPECT_NEAR(t.doc.corner1.y, -500.0 * t.H / t.W, 1e-3);
}

TEST(ToyViewRenderGui, ContourEdgesOfAnInflatedPartInRed)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    gomb::XSubToy part;
    part.unitLen = 3.0f;
    gomb::cvector<Pnt3> outline;
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / 200;
        outline.push_back(Pnt3(80 * std::cos(a), 80 * std::sin(a), 0));
    }
    ASSERT_TRUE(part.Create3dSubToyBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), 1.0, false));
    part.visible = false; // only the part's lines are drawn
    t.doc.model.subToys.push_back(part);
    auto red = [](const Rgb& p) { return p.r > 200 && p.g < 80 && p.b < 80; };
    const int row = t.H / 2;

    v.RenderFrame(false);
    EXPECT_FALSE(AnyInRow(v, 0, t.W - 1, row, red));

    // The silhouette seen along the disc's axis is its rim: red at both sides,
    // nothing inside.
    ASSERT_TRUE(t.doc.model.subToys[0].SearchContEdge(Pnt3(0, 0, 1)));
    v.RenderFrame(false);
    EXPECT_TRUE(AnyInRow(v, t.Column(-80) - 3, t.Column(-80) + 3, row, red));
    EXPECT_TRUE(AnyInRow(v, t.Column(80) - 3, t.Column(80) + 3, row, red));
    EXPECT_FALSE(AnyInRow(v, t.Column(-70), t.Column(70), row, red));
}
