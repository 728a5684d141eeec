// Moves that come faster than frames: each queued move reaches the tool, the
// moves queued before a display frame are drawn as one frame, and the frame left
// on screen is the one a whole redraw makes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/model/part_tex_paint.h"
#include "app/tools/local_shape/edit_local_shape.h"
#include "services/sys_manager.h"
#include "tests/app/gui/exposure_hold.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/support/test_support.h"

using gomb::Pnt3;

namespace {

// Counts the events of one type (moves, key presses) the view's window has handled.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_type)
            ++count;
        return false;
    }
    int count = 0;

private:
    QEvent::Type m_type;
};

// The drags and keys below end the same whether their input comes queued or
// each drawn before the next: the points they leave, compared exactly.
void ExpectSamePoints(const std::vector<Pnt3>& queued, const std::vector<Pnt3>& slow)
{
    ASSERT_EQ(queued.size(), slow.size());
    for (size_t i = 0; i < queued.size(); ++i)
        ASSERT_EQ((queued[i] - slow[i]).Magnitude(), 0.0) << i;
}

std::vector<Pnt3> VerticesAndNormals(const gomb::TMesh& mesh)
{
    std::vector<Pnt3> out;
    for (int i = 0; i < mesh.GetVNum(); ++i) {
        out.push_back(mesh.GetV(i).Pos());
        out.push_back(mesh.GetV(i).Norm());
    }
    return out;
}

// How far the vertex that moved most went from `before`.
double FarthestMove(const gomb::TMesh& mesh, const std::vector<Pnt3>& before)
{
    double moved = 0;
    for (int i = 0; i < mesh.GetVNum() && size_t(i) < before.size(); ++i)
        moved = std::max(moved, (mesh.GetV(i).Pos() - before[size_t(i)]).Magnitude());
    return moved;
}

// The local-shape tool with its handle stood on the part by a click at `at`;
// null when the tool did not come or the click stood no handle.
FEditLocalShape* StandHandle(FreeHandView& t, const CPoint& at)
{
    CToyView& v = t.s.view;
    v.ChangeToEditLocalShape();
    auto* tool = v.ToolMagic() == toolmagic::kEditLocalShape ? static_cast<FEditLocalShape*>(v.GetTool()) : nullptr;
    if (!tool)
        return nullptr;
    t.Press(at);
    t.Release(at);
    return tool->m_handle.bValid ? tool : nullptr;
}

// Puts the moves in the window's queue all at once, as X hands over the moves
// that came while the program was busy.
void QueueMoves(FreeHandView& t, const std::vector<CPoint>& pts, Qt::KeyboardModifiers mods,
    Qt::MouseButtons buttons)
{
    for (const CPoint& p : pts) {
        const QPointF local(t.At(p.x, p.y));
        QCoreApplication::postEvent(t.w, new QMouseEvent(QEvent::MouseMove, local,
            t.w->mapToGlobal(local), Qt::NoButton, buttons, mods));
    }
}

// Waits until no frame the view asked for is still to be drawn; false if that
// never happens within the event limit.
bool WaitTillDrawn(FreeHandView& t)
{
    return QTest::qWaitFor([&] { return !t.s.view.RenderPending(); }, testsupport::kEventWaitMs);
}

// Queues the moves, then waits until the window has handled every one of them
// and drawn what they asked for; false if that never happens within the limit.
bool QueueMovesTillDrawn(FreeHandView& t, const std::vector<CPoint>& pts,
                         Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButtons buttons = Qt::LeftButton)
{
    EventCounter counter(QEvent::MouseMove);
    t.w->installEventFilter(&counter);
    QueueMoves(t, pts, mods, buttons);
    const bool drawn = QTest::qWaitFor(
        [&] { return counter.count == int(pts.size()) && !t.s.view.RenderPending(); },
        testsupport::kEventWaitMs);
    t.w->removeEventFilter(&counter);
    return drawn;
}

// What the screen shows of the view.
QImage Shown(FreeHandView& t)
{
    return t.w->screen()->grabWindow(t.w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels on screen that differ from a whole frame drawn now (not shown).
int DifferencesFromAWholeFrame(FreeHandView& t)
{
    const QImage shown = Shown(t);
    std::vector<unsigned char> frame;
    int W = 0, H = 0;
    if (!t.view->ReadFramePixels(frame, W, H) || shown.width() != W || shown.height() != H)
        return -1;
    int differing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const unsigned char* f = &frame[(size_t(H - 1 - y) * W + x) * 4]; // blue, green, red
            const QRgb s = shown.pixel(x, y);
            if (f[0] != qBlue(s) || f[1] != qGreen(s) || f[2] != qRed(s))
                ++differing;
        }
    return differing;
}

struct PacedCase {
    const char* name;
    // Sets the tool up on a sphere of radius 120 at the origin; returns the press point.
    std::function<CPoint(FreeHandView&)> setUp;
    // The moves after the press.
    std::function<std::vector<CPoint>(FreeHandView&, const CPoint&)> moves;
    Qt::KeyboardModifiers mods;
    // What the tool or the view must show of every move; texels: the picture
    // pixels sent to the view's textures while the moves were drawn.
    std::function<void(FreeHandView&, const CPoint&, const std::vector<CPoint>&, int64_t texels)> check;
};

std::vector<CPoint> Arc(const CPoint& centre, double r, int n, double degrees)
{
    std::vector<CPoint> pts;
    for (int i = 1; i <= n; ++i) {
        const double a = degrees * i / n * 3.14159265358979323846 / 180;
        pts.push_back(CPoint(int(std::lround(centre.x + r * std::cos(a))),
            int(std::lround(centre.y - r * std::sin(a)))));
    }
    return pts;
}

const PacedCase kCases[] = {
    {"an outline stroke beside the part",
        [](FreeHandView& t) {
            const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
            return CPoint(c.x + 200, c.y);
        },
        [](FreeHandView& t, const CPoint&) {
            const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
            // 300 moves over three quarters of a circle: the stroke stays open.
            return Arc(CPoint(c.x + 160, c.y), 40, 300, 270);
        },
        Qt::NoModifier,
        [](FreeHandView& t, const CPoint& press, const std::vector<CPoint>& moves, int64_t) {
            // Every move that went anywhere is a point of the stroke.
            std::vector<CPoint> expected{press};
            for (const CPoint& p : moves)
                if (p.x != expected.back().x || p.y != expected.back().y)
                    expected.push_back(p);
            ASSERT_EQ(int(t.tool->m_stroke2D.size()), int(expected.size()));
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(t.tool->m_stroke2D[int(i)].x, expected[i].x) << i;
                EXPECT_EQ(t.tool->m_stroke2D[int(i)].y, expected[i].y) << i;
            }
        }},
    {"a paint stroke across the part",
        [](FreeHandView& t) {
            t.ReadyBrush(0);
            const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
            return CPoint(c.x - 60, c.y);
        },
        [](FreeHandView& t, const CPoint&) {
            const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
            std::vector<CPoint> pts;
            for (int i = 1; i <= 40; ++i)
                pts.push_back(CPoint(c.x - 60 + 3 * i, c.y + (i % 2)));
            return pts;
        },
        Qt::NoModifier,
        [](FreeHandView& t, const CPoint&, const std::vector<CPoint>& moves, int64_t texels) {
            // Only the painted blocks of the picture were sent again.
            EXPECT_GT(texels, 0);
            EXPECT_LT(texels, 512 * 512 / 4);
            // The brush went to the end of the moves.
            const gomb::FreehandLine& line = t.doc.m_model.subToys[0].mesh3D.GetTexPaint().brushLine;
            ASSERT_GT(line.SurfacePts.size(), 0u);
            const CPoint end = t.WindowOf(line.SurfacePts[int(line.SurfacePts.size()) - 1]);
            EXPECT_LE(std::abs(end.x - moves.back().x), 2);
            EXPECT_LE(std::abs(end.y - moves.back().y), 2);
        }},
    {"an Alt drag that turns the view",
        [](FreeHandView& t) { return t.WindowOf(Pnt3(-100, 0, 0)); },
        [](FreeHandView&, const CPoint& press) {
            std::vector<CPoint> pts;
            for (int i = 1; i <= 40; ++i)
                pts.push_back(CPoint(press.x + 2 * i, press.y));
            return pts;
        },
        Qt::AltModifier,
        [](FreeHandView& t, const CPoint& press, const std::vector<CPoint>& moves, int64_t) {
            // The turn is that of every move: 80 pixels at 0.01 radians each.
            const gomb::MatX4& m = t.view->GetNode().GetGlobalMatrix();
            const gomb::Pnt4 x = m * gomb::Pnt4(1, 0, 0, 0);
            const double turned = std::atan2(std::fabs(x.z), x.x);
            EXPECT_NEAR(turned, 0.01 * (moves.back().x - press.x), 1e-4);
        }},
};

TEST(FramePacingGui, QueuedMovesAllReachTheToolAreDrawnInFewFramesAndLeaveAWholeFrame)
{
    for (const PacedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        t.HideTips();
        t.AddSphere(Pnt3(0, 0, 0), 120);
        // The tool is set up before the whole frame, as its commands draw one.
        const CPoint press = c.setUp(t);
        t.s.view.Render();
        const std::vector<CPoint> moves = c.moves(t, press);

        t.Press(press, c.mods);
        // The press only asks for its frame, and its first dab may give the part
        // a picture of its own that goes up whole: that frame is drawn before the
        // moves' frames and texels are counted, however busy the machine is.
        ASSERT_TRUE(WaitTillDrawn(t));
        const int framesBefore = t.s.view.FramesShown();
        const int64_t texelsBefore = t.s.view.m_sceneTextures.TexelsSent();
        ASSERT_TRUE(QueueMovesTillDrawn(t, moves, c.mods));
        const int frames = t.s.view.FramesShown() - framesBefore;

        EXPECT_GE(frames, 1);
        EXPECT_LE(frames, int(moves.size()) / 10);
        c.check(t, press, moves, t.s.view.m_sceneTextures.TexelsSent() - texelsBefore);
        // Moves split over several frames on a slow machine may leave a light
        // frame of the Alt drag: the pause draws the exact one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !t.s.view.LightFrameOnScreen(); },
            testsupport::kEventWaitMs));
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
        t.Release(moves.back(), c.mods);
    }
}

// An Alt turn of a model whose whole frames are slow: the drag's first frame is
// exact; the frames its later moves ask for are light (the part without its
// paint), each showing the turn of every move so far. A pause of the moves
// draws the exact frame, and so does the release, before it returns.
TEST(FramePacingGui, AnAltTurnOfASlowModelShowsLightFramesAndEndsOnTheExactOne)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.HideTips();
    CToyView& v = t.s.view;
    t.AddSphere(Pnt3(0, 0, 0), 120);
    t.ReadyBrush(0); // the part's paint atlas: exact frames draw its paint
    // Every whole frame counts as slow; the pause is far longer than a step below.
    v.SetDragFrameTiming(0, 2000);
    v.Render();
    const CPoint press = t.WindowOf(Pnt3(-100, 0, 0));
    auto moves = [&](int from, int to) {
        std::vector<CPoint> pts;
        for (int i = from; i <= to; ++i)
            pts.push_back(CPoint(press.x + 2 * i, press.y));
        return pts;
    };
    auto turnedBy = [&](int movesSoFar) {
        const gomb::MatX4& m = v.GetNode().GetGlobalMatrix();
        const gomb::Pnt4 x = m * gomb::Pnt4(1, 0, 0, 0);
        return std::fabs(std::atan2(std::fabs(x.z), x.x) - 0.01 * 2 * movesSoFar) < 1e-4;
    };

    t.Press(press, Qt::AltModifier);
    ASSERT_TRUE(WaitTillDrawn(t));
    // The moves all came before the drag's first frame: it is exact.
    ASSERT_TRUE(QueueMovesTillDrawn(t, moves(1, 10), Qt::AltModifier));
    EXPECT_FALSE(v.LightFrameOnScreen());
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);

    const int framesBefore = v.FramesShown();
    ASSERT_TRUE(QueueMovesTillDrawn(t, moves(11, 20), Qt::AltModifier));
    EXPECT_GT(v.FramesShown(), framesBefore);
    EXPECT_TRUE(v.LightFrameOnScreen());
    EXPECT_TRUE(turnedBy(20));
    EXPECT_GT(DifferencesFromAWholeFrame(t), 0);

    // No move for the pause: the exact frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v.LightFrameOnScreen(); }, testsupport::kEventWaitMs));
    EXPECT_FALSE(v.RenderPending());
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);

    ASSERT_TRUE(QueueMovesTillDrawn(t, moves(21, 30), Qt::AltModifier));
    EXPECT_TRUE(v.LightFrameOnScreen());
    EXPECT_GT(DifferencesFromAWholeFrame(t), 0);
    t.Release(moves(30, 30).back(), Qt::AltModifier);
    EXPECT_FALSE(v.LightFrameOnScreen());
    EXPECT_FALSE(v.RenderPending());
    EXPECT_TRUE(turnedBy(30));
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
}

// Paint strokes on one of two parts, each press finding the scene the last
// whole frame kept: the press and its moves draw the painted part over that
// scene, and what the screen ends with is what a whole frame draws, changed
// only where the part is.
TEST(FramePacingGui, PaintStrokesOverTheKeptSceneShowOnTheirPartAndNowhereElse)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.HideTips();
    t.AddSphere(Pnt3(0, 0, 0), 120);
    t.AddSphere(Pnt3(-230, 0, 0), 60);
    t.ReadyBrush(0);
    t.s.view.m_renderMode = 1;
    t.s.view.Render();
    // The painted sphere's box on screen, with room for the brush circle.
    const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
    const int reach = std::abs(t.WindowOf(Pnt3(120, 0, 0)).x - c.x) + 12;
    const CPoint other = t.WindowOf(Pnt3(-230, 0, 0));
    ASSERT_GT(other.x, 0);
    ASSERT_LT(other.x + reach, c.x);

    auto paint = [&](uint32_t colour, int dy) {
        t.s.view.m_curColor = colour;
        const CPoint press(c.x - 60, c.y + dy);
        std::vector<CPoint> moves;
        for (int i = 1; i <= 30; ++i)
            moves.push_back(CPoint(press.x + 4 * i, press.y + (i % 2)));
        t.Press(press);
        return QueueMovesTillDrawn(t, moves);
    };
    auto release = [&] {
        t.Release(CPoint(c.x + 60, c.y));
        return WaitTillDrawn(t);
    };

    ASSERT_TRUE(paint(0x2020E0, 0));
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
    ASSERT_TRUE(release());
    const QImage before = Shown(t);

    // The second stroke, in another colour across another band of the part.
    ASSERT_TRUE(paint(0x20E020, 30));
    const QImage after = Shown(t);
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
    ASSERT_EQ(before.size(), after.size());
    int inside = 0, outside = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            if (std::abs(x - c.x) <= reach && std::abs(y - c.y) <= reach)
                ++inside;
            else
                ++outside;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    ASSERT_TRUE(release());
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);

    // The press draws over the scene kept before it, not a whole frame: a
    // background changed since is not seen until a whole frame is drawn.
    const QPoint corner(before.width() - 4, 3);
    t.s.view.m_bgColor = 0x0000FF;
    ASSERT_TRUE(paint(0x2020E0, -30));
    EXPECT_EQ(Shown(t).pixel(corner), before.pixel(corner));
    // The release commits the paint and draws the part over that scene too.
    ASSERT_TRUE(release());
    EXPECT_EQ(Shown(t).pixel(corner), before.pixel(corner));
    t.s.view.Render();
    EXPECT_EQ(qRed(Shown(t).pixel(corner)), 255);
    EXPECT_EQ(qBlue(Shown(t).pixel(corner)), 0);
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
}

} // namespace

// When the loop is idle after a shown frame, the view builds the pipelines a
// press will use, among them a painted part drawn over a kept scene. That is
// neither shown nor kept: the screen stays as it was, and the first paint
// stroke draws a whole frame of the scene as it is then.
TEST(FramePacingGui, PipelinesBuiltWhenIdleShowNothingAndKeepNoScene)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    t.HideTips();
    t.AddSphere(Pnt3(0, 0, 0), 120);
    // The frame is drawn in the fill, whose frames keep no scene; the brush's
    // press then finds only what the priming may have kept.
    t.ReadyBrush(0, 24);
    v.m_renderMode = 1;
    v.Render();
    const QImage shown = Shown(t);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.PipelinesPrimed(); }, testsupport::kEventWaitMs));
    EXPECT_TRUE(Shown(t) == shown);
    t.tool->SetSubMode(22);

    // A background changed without a frame is seen at the stroke's press.
    const QPoint corner(shown.width() - 4, 3);
    v.m_bgColor = 0x0000FF;
    const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
    t.Press(CPoint(c.x - 60, c.y));
    ASSERT_TRUE(WaitTillDrawn(t));
    EXPECT_EQ(qRed(Shown(t).pixel(corner)), 255);
    EXPECT_EQ(qBlue(Shown(t).pixel(corner)), 0);
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
    t.Release(CPoint(c.x - 60, c.y));
}

// The first stroke or paint stroke after a whole frame in its sub-mode: the
// frame kept its scene, so the press and the moves draw over it and no whole
// frame of every part holds the moves back; the outline's release draws the
// whole frame, the paint stroke's draws over the scene too.
TEST(FramePacingGui, TheFirstStrokeAfterAWholeFrameDrawsOverItsScene)
{
    const struct {
        const char* name;
        int subMode;
        int dx; // where the press lies from the part's centre
    } cases[] = {{"brush", 22, -60}, {"outline", 0, 160}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        // Only the press and the moves draw until the release.
        const ExposureHold hold(t.w);
        CToyView& v = t.s.view;
        t.HideTips();
        t.AddSphere(Pnt3(0, 0, 0), 120);
        const gomb::TMesh& mesh = t.ReadyBrush(0, k.subMode);
        v.m_renderMode = 1;
        v.Render();
        const QImage before = Shown(t);
        const QPoint corner(before.width() - 4, 3);
        // Seen only by a whole frame.
        v.m_bgColor = 0x0000FF;
        const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
        const CPoint press(c.x + k.dx, c.y);
        std::vector<CPoint> moves;
        for (int i = 1; i <= 30; ++i)
            moves.push_back(CPoint(press.x + 3 * i, press.y + 2 * i));
        t.Press(press);
        ASSERT_TRUE(QueueMovesTillDrawn(t, moves));
        const QImage held = Shown(t);
        EXPECT_EQ(held.pixel(corner), before.pixel(corner));
        // What the moves drew is on screen.
        EXPECT_FALSE(held == before);
        if (k.subMode == 22) {
            const TexPaint& paint = mesh.GetTexPaint();
            EXPECT_TRUE(paint.imageFaces.size() > 1 && paint.imageFaces[1].size() > 0);
        } else {
            EXPECT_EQ(int(t.tool->m_stroke2D.size()), int(moves.size()) + 1);
        }
        t.Release(moves.back());
        ASSERT_TRUE(WaitTillDrawn(t));
        // The paint stroke's release draws over the kept scene as its moves
        // did; the outline's draws a whole frame.
        if (k.subMode == 22) {
            EXPECT_EQ(Shown(t).pixel(corner), before.pixel(corner));
            v.Render();
        }
        EXPECT_EQ(qBlue(Shown(t).pixel(corner)), 0);
    }
}

// Between paint strokes the brush circle follows the pointer and the arrow keys
// size it: the hovers and the keys draw it over the kept scene (no whole frame
// of every part), and what is on screen is what a whole frame shows with the
// circle there.
TEST(FramePacingGui, BrushHoversAndSizeKeysAfterAStrokeDrawOnlyTheCircleOverTheKeptScene)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const ExposureHold hold(t.w);
    CToyView& v = t.s.view;
    t.HideTips();
    t.AddSphere(Pnt3(0, 0, 0), 120);
    t.ReadyBrush(0);
    v.m_renderMode = 1;
    v.Render();
    const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
    std::vector<CPoint> stroke;
    for (int i = 0; i <= 10; ++i)
        stroke.push_back(CPoint(c.x - 60 + 4 * i, c.y));
    t.Stroke(stroke);
    ASSERT_TRUE(WaitTillDrawn(t));
    const QImage painted = Shown(t);
    const QPoint corner(painted.width() - 4, 3);
    // Seen only by a whole frame.
    const uint32_t bg = v.m_bgColor;
    v.m_bgColor = 0x0000FF;
    std::vector<CPoint> hovers;
    for (int i = 1; i <= 20; ++i)
        hovers.push_back(CPoint(c.x - 20 + 3 * i, c.y + 30 + (i % 2)));
    ASSERT_TRUE(QueueMovesTillDrawn(t, hovers, Qt::NoModifier, Qt::NoButton));
    const QImage hovered = Shown(t);
    EXPECT_EQ(hovered.pixel(corner), painted.pixel(corner));
    EXPECT_NE(hovered, painted);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(t.w, Qt::Key_Up);
    ASSERT_TRUE(WaitTillDrawn(t));
    const QImage larger = Shown(t);
    EXPECT_EQ(larger.pixel(corner), painted.pixel(corner));
    EXPECT_NE(larger, hovered);
    v.m_bgColor = bg;
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
}

// A paint stroke across overlapping parts changes part on the way: the stroke
// on each is committed and the next is painted from the next move on. They
// are drawn again over the scene the press kept, with no whole frame, and the
// screen ends as a whole frame shows them all. A quick stroke crosses many
// parts before a frame comes: past a handful, still drawn over the scene while
// they hold at most half of the scene's faces.
TEST(FramePacingGui, APaintStrokeAcrossPartsDrawsThemOverTheKeptScene)
{
    struct RowCase {
        const char* name;
        int parts;
        double radius, step;
        // A part beside the row, unpainted, of this subdivision level (0: none).
        int besideLevel;
    };
    const RowCase cases[] = {
        {"two large parts", 2, 100, 140, 0},
        {"twelve small parts beside one of more faces", 12, 24, 34, 4},
    };
    for (const RowCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        CToyView& v = t.s.view;
        t.HideTips();
        const double x0 = -rc.step * (rc.parts - 1) / 2;
        for (int i = 0; i < rc.parts; ++i)
            t.AddSphere(Pnt3(x0 + rc.step * i, 0, 0), rc.radius);
        if (rc.besideLevel > 0)
            t.AddSphere(Pnt3(0, -120, 0), 60, rc.besideLevel);
        // Each gets a paint picture; the brush's unit is the first part's.
        for (int i = rc.parts - 1; i >= 0; --i)
            t.ReadyBrush(i);
        v.m_renderMode = 1;
        v.Render();
        const CPoint left = t.WindowOf(Pnt3(x0 - 0.7 * rc.radius, 0, 0));
        const CPoint right = t.WindowOf(Pnt3(-x0 + 0.7 * rc.radius, 0, 0));
        // A stroke from the first part's left to the last's right; `held` looks
        // at the screen once its moves are drawn, before the release.
        auto stroke = [&](uint32_t colour, int dy, const std::function<void()>& held) {
            v.m_curColor = colour;
            const CPoint press(left.x, left.y + dy);
            const int span = right.x - press.x;
            std::vector<CPoint> moves;
            for (int i = 1; i <= 40; ++i)
                moves.push_back(CPoint(press.x + span * i / 40, press.y + (i % 2)));
            t.Press(press);
            const bool handled = QueueMovesTillDrawn(t, moves);
            held();
            t.Release(moves.back());
            return handled && WaitTillDrawn(t);
        };
        auto painted = [&](int part) {
            const TexPaint& paint = t.doc.m_model.subToys[part].mesh3D.GetTexPaint();
            return paint.imageFaces.size() > 1 && paint.imageFaces[1].size() > 0;
        };

        ASSERT_TRUE(stroke(0x2020E0, 0, [&] { EXPECT_EQ(DifferencesFromAWholeFrame(t), 0); }));
        for (int i = 0; i < rc.parts; ++i)
            EXPECT_TRUE(painted(i)) << "part " << i;
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);

        // The first press kept the scene. A background changed without a frame
        // is not seen until a whole frame: the press, the moves across the
        // parts and the release drew over the kept scene.
        const QImage before = Shown(t);
        const QPoint corner(before.width() - 4, 3);
        v.m_bgColor = 0x0000FF;
        const int wholeFrames = v.WholeFramesShown();
        ASSERT_TRUE(stroke(0x20E020, int(rc.radius / 4), [&] { EXPECT_EQ(Shown(t).pixel(corner), before.pixel(corner)); }));
        EXPECT_EQ(Shown(t).pixel(corner), before.pixel(corner));
        EXPECT_EQ(v.WholeFramesShown(), wholeFrames);
        v.Render();
        EXPECT_EQ(qBlue(Shown(t).pixel(corner)), 0);
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
    }
}

// A quick paint stroke over every part of a project just opened: the first
// paint of each part since the open (a new picture for each) in a colour new
// to the palette. The moves and the release draw over the kept scene only the
// faces the paint changed, send only the changed texels of the pictures, and
// the screen is what a whole frame shows, in both opaque render modes.
TEST(FramePacingGui, AQuickStrokeOverEveryPartOfAnOpenedProjectShowsAsAWholeFrame)
{
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        CToyView& v = t.s.view;
        t.HideTips();
        constexpr int kParts = 8;
        constexpr double kRadius = 26, kStep = 60;
        const double x0 = -kStep * (kParts - 1) / 2;
        for (int i = 0; i < kParts; ++i) {
            gomb::XSubToy& part = t.AddSphere(Pnt3(x0 + kStep * i, 0, 0), kRadius, 3);
            part.id = t.doc.m_nextToyId++;
            part.name = "Toy" + std::to_string(part.id);
            part.color = 0x40A0E0;
            InitSubToyTexPaint(t.doc, i, part.color);
        }
        auto* model = new gomb::XToyModelUndoRedoData;
        t.doc.SetToysUndoRedoData(model, gomb::cvector<bool>(unsigned(kParts), true), gomb::cvector<bool>(unsigned(kParts), true));
        t.doc.m_undoRecords.push_back(model);
        t.doc.AddUndoRedoData();
        testsupport::TempDir dir;
        ASSERT_TRUE(CSysManager::GetInstance()->SaveProject(dir.file("row.toy"), false));
        ASSERT_TRUE(CSysManager::GetInstance()->OpenFileVersion(dir.file("row.toy")));
        ASSERT_EQ(t.doc.m_model.size(), kParts);
        t.doc.m_model.subToys[0].mesh3D.AverageLenCalculation();
        v.m_renderMode = mode;
        v.ZoomToModel(false, false);
        t.Brush(0x2020E0);
        v.Render();
        ASSERT_TRUE(WaitTillDrawn(t));
        const CPoint left = t.WindowOf(Pnt3(x0 - 0.7 * kRadius, 0, kRadius));
        const CPoint right = t.WindowOf(Pnt3(-x0 + 0.7 * kRadius, 0, kRadius));

        // Two strokes, the second over another band in another new colour.
        const struct {
            uint32_t colour;
            int dy;
        } strokes[] = {{0x2020E0, 0}, {0x20E020, int(std::lround(std::abs(left.x - right.x) * 0.02))}};
        for (const auto& k : strokes) {
            SCOPED_TRACE(k.colour);
            v.m_curColor = k.colour;
            const CPoint press(left.x, left.y + k.dy);
            std::vector<CPoint> moves;
            for (int x = press.x + 4; x < right.x; x += 4)
                moves.push_back(CPoint(x, press.y + (x - press.x) / 4 % 2));
            const int64_t texels = v.m_sceneTextures.TexelsSent();
            t.Press(press);
            ASSERT_TRUE(WaitTillDrawn(t));
            const int wholeFrames = v.WholeFramesShown();
            ASSERT_TRUE(QueueMovesTillDrawn(t, moves));
            EXPECT_EQ(v.WholeFramesShown(), wholeFrames);
            for (int i = 0; i < kParts; ++i) {
                const TexPaint& paint = t.doc.m_model.subToys[i].mesh3D.GetTexPaint();
                EXPECT_TRUE(paint.imageFaces.size() > 1 && paint.imageFaces[1].size() > 0) << "part " << i;
            }
            // The painted strips and the new colour's swatch (a strip sent
            // again for each frame a dab changed it): less than half of each
            // part's new picture, which was not sent whole.
            EXPECT_LT(v.m_sceneTextures.TexelsSent() - texels, int64_t(kParts) * 512 * 512 / 2);
            EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
            t.Release(moves.back());
            ASSERT_TRUE(WaitTillDrawn(t));
            EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
        }
    }
}

// A release that commits an edit records its undo step and draws the views,
// which asked for a frame each: one whole frame shows the edit, drawn before
// the release returns. On a large model each frame takes a good part of a second.
TEST(FramePacingGui, AReleaseThatCommitsAnEditDrawsOneFrameShowingIt)
{
    struct ReleaseCase {
        const char* name;
        int subMode;
        // The stroke's points, press first, around the part at the origin.
        std::function<std::vector<CPoint>(const CPoint& centre)> stroke;
        std::function<void(FreeHandView&, int partsBefore, int stepsBefore)> check;
    };
    const ReleaseCase cases[] = {
        {"a closed outline beside the part makes a part", 0,
            [](const CPoint& c) { return freehandfix::Circle(CPoint(c.x + 200, c.y), 40, 60); },
            [](FreeHandView& t, int parts, int) { EXPECT_EQ(t.doc.m_model.size(), parts + 1); }},
        {"a paint stroke across the part paints it", 22,
            [](const CPoint& c) {
                std::vector<CPoint> pts;
                for (int i = 0; i <= 40; ++i)
                    pts.push_back(CPoint(c.x - 60 + 3 * i, c.y + (i % 2)));
                return pts;
            },
            [](FreeHandView& t, int, int steps) { EXPECT_EQ(t.doc.UndoStepCount(), steps + 1); }},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        t.HideTips();
        t.AddSphere(Pnt3(0, 0, 0), 120);
        t.ReadyBrush(0, c.subMode);
        freehandfix::RecordWholeModel(t.doc);
        t.s.view.Render();
        const std::vector<CPoint> pts = c.stroke(t.WindowOf(Pnt3(0, 0, 0)));

        t.Drag(pts);
        t.Flush();
        const int parts = t.doc.m_model.size();
        const int steps = t.doc.UndoStepCount();
        const int framesBefore = t.s.view.FramesShown();
        t.Release(pts.back());
        EXPECT_EQ(t.s.view.FramesShown(), framesBefore + 1);
        EXPECT_FALSE(t.s.view.RenderPending());
        c.check(t, parts, steps);
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
    }
}

// Paint strokes on one part after another: each press, its moves and its
// release draw the part over the kept scene, the parts drawn again pile up, and
// past a few the scene with them is kept anew. No stroke ever falls back to a
// whole frame (a good part of a second each on a large model), and the screen
// stays what a whole frame shows.
TEST(FramePacingGui, PaintStrokesOnPartAfterPartNeverFallBackToAWholeFrame)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    // Only the strokes draw.
    const ExposureHold hold(t.w);
    CToyView& v = t.s.view;
    t.HideTips();
    constexpr int kParts = 10;
    auto centre = [](int i) { return Pnt3(-202.5 + 45 * i, 0, 0); };
    for (int i = 0; i < kParts; ++i)
        t.AddSphere(centre(i), 20);
    // The brush's unit is the first part's.
    for (int i = kParts - 1; i >= 0; --i)
        t.ReadyBrush(i);
    v.m_renderMode = 1;
    v.Render();
    const QImage first = Shown(t);
    const QPoint corner(first.width() - 4, 3);
    const uint32_t background = v.m_bgColor;
    // Seen only by a whole frame.
    v.m_bgColor = 0x0000FF;
    for (int i = 0; i < kParts; ++i) {
        SCOPED_TRACE(i);
        const CPoint c = t.WindowOf(centre(i) + Pnt3(0, 0, 20));
        std::vector<CPoint> moves;
        for (int k = 1; k <= 10; ++k)
            moves.push_back(CPoint(c.x - 5 + k, c.y + (k % 2)));
        t.Press(CPoint(c.x - 5, c.y));
        ASSERT_TRUE(QueueMovesTillDrawn(t, moves));
        t.Release(moves.back());
        ASSERT_TRUE(WaitTillDrawn(t));
        EXPECT_EQ(Shown(t).pixel(corner), first.pixel(corner));
        const TexPaint& paint = t.doc.m_model.subToys[i].mesh3D.GetTexPaint();
        EXPECT_TRUE(paint.imageFaces.size() > 1 && paint.imageFaces[1].size() > 0);
    }
    v.m_bgColor = background;
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
}

// Turning, moving and scaling a picked part: a hover that leaves the handle
// under the cursor as it was draws nothing, the press only asks for its frame,
// and the press and the moves queued behind it are drawn together, exact. On a
// model whose whole frames are slow the frames of later moves are light (the
// part without its paint); the release draws the exact frame before it
// returns. The part ends where the same drag leaves it when every move is
// drawn before the next.
TEST(FramePacingGui, ATransformDragIsDrawnWithItsPressAndEndsAsWithSlowMoves)
{
    for (const int state : {5, 6, 7}) {
        SCOPED_TRACE(state);
        // The drag on a fresh view, its moves queued in two bursts on a slow
        // model or each drawn before the next; the part's vertices at the end.
        auto drag = [state](bool queued) {
            FreeHandView t;
            EXPECT_TRUE(t.s.exposed);
            CToyView& v = t.s.view;
            t.HideTips();
            gomb::TMesh& mesh = t.AddSphere(Pnt3(0, 0, 0), 120).mesh3D;
            t.ReadyBrush(0); // the part's paint atlas: exact frames draw its paint
            mesh.Centre3D = mesh.GetMeshBoxCenter3D();
            t.tool->SetSubMode(-1);
            t.tool->m_pickedToys.push_back(0);
            t.tool->m_nFirstPickedToy = 0;
            v.m_transformMode = state;
            if (queued) // every whole frame counts as slow; the pause is long
                v.SetDragFrameTiming(0, 60000);
            v.Render();
            const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
            // On the part, off the handles.
            const CPoint press(c.x - 50, c.y + 45);
            std::vector<CPoint> moves;
            for (int i = 1; i <= 40; ++i)
                moves.push_back(CPoint(press.x + 2 * i, press.y - (i % 3)));
            std::vector<Pnt3> before;
            for (int i = 0; i < mesh.GetVNum(); ++i)
                before.push_back(mesh.GetV(i).Pos());

            t.Move(press);
            t.Flush();
            const int framesBefore = v.FramesShown();
            t.Move(CPoint(press.x + 1, press.y));
            t.Move(press);
            EXPECT_FALSE(v.RenderPending());
            QTest::mousePress(t.w, Qt::LeftButton, Qt::NoModifier, t.At(press.x, press.y));
            EXPECT_EQ(v.FramesShown(), framesBefore);
            EXPECT_TRUE(v.RenderPending());
            if (queued) {
                const std::vector<CPoint> first(moves.begin(), moves.begin() + 20);
                const std::vector<CPoint> second(moves.begin() + 20, moves.end());
                EXPECT_TRUE(QueueMovesTillDrawn(t, first));
                EXPECT_EQ(v.FramesShown(), framesBefore + 1);
                EXPECT_FALSE(v.LightFrameOnScreen());
                EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
                EXPECT_TRUE(QueueMovesTillDrawn(t, second));
                EXPECT_LE(v.FramesShown(), framesBefore + 3);
                EXPECT_TRUE(v.LightFrameOnScreen());
                EXPECT_GT(DifferencesFromAWholeFrame(t), 0);
            } else {
                for (const CPoint& p : moves) {
                    t.Move(p);
                    t.Flush();
                }
                // A slow machine may leave a light frame: the pause draws the exact one.
                EXPECT_TRUE(QTest::qWaitFor([&] { return !v.LightFrameOnScreen(); }, testsupport::kEventWaitMs));
                EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
            }
            t.Release(moves.back());
            EXPECT_FALSE(v.RenderPending());
            EXPECT_FALSE(v.LightFrameOnScreen());
            EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
            std::vector<Pnt3> at;
            double moved = 0;
            for (int i = 0; i < mesh.GetVNum(); ++i) {
                at.push_back(mesh.GetV(i).Pos());
                moved = std::max(moved, (at.back() - before[size_t(i)]).Magnitude());
            }
            EXPECT_GT(moved, 5.0);
            return at;
        };
        const std::vector<Pnt3> queued = drag(true);
        ExpectSamePoints(queued, drag(false));
    }
}

// A pull of the local-shape handle and a flattening drag leave the part the
// same, vertices and normals alike, whether their moves come queued on a slow
// model or each drawn before the next. The handle's moves work out normals
// around their region only: they equal a whole pass over the final part.
TEST(FramePacingGui, AHandlePullAndAFlatteningEndAsWithSlowMoves)
{
    for (const bool handle : {true, false}) {
        SCOPED_TRACE(handle ? "handle" : "flattening");
        auto drag = [handle](bool queued) {
            std::vector<Pnt3> out;
            FreeHandView t;
            EXPECT_TRUE(t.s.exposed);
            CToyView& v = t.s.view;
            t.HideTips();
            const gomb::TMesh& mesh = t.AddSphere(Pnt3(0, 0, 0), 120).mesh3D;
            freehandfix::RecordWholeModel(t.doc);
            if (queued) // every whole frame counts as slow; the pause is long
                v.SetDragFrameTiming(0, 60000);
            v.Render();
            const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
            CPoint press(c.x - 40, c.y);
            if (handle) {
                FEditLocalShape* tool = StandHandle(t, c);
                EXPECT_NE(tool, nullptr);
                if (!tool)
                    return out;
                press = t.WindowOf(tool->m_handle.ptPos);
            } else {
                t.tool->SetSubMode(16);
            }
            std::vector<CPoint> moves;
            for (int i = 1; i <= 24; ++i)
                moves.push_back(handle ? CPoint(press.x + i, press.y - i / 2) : CPoint(press.x + 3 * i, press.y + i % 2));
            std::vector<Pnt3> before;
            for (int i = 0; i < mesh.GetVNum(); ++i)
                before.push_back(mesh.GetV(i).Pos());
            t.Press(press);
            if (queued) {
                EXPECT_TRUE(QueueMovesTillDrawn(t, std::vector<CPoint>(moves.begin(), moves.begin() + 12)));
                EXPECT_TRUE(QueueMovesTillDrawn(t, std::vector<CPoint>(moves.begin() + 12, moves.end())));
            } else {
                for (const CPoint& p : moves) {
                    t.Move(p);
                    t.Flush();
                }
            }
            t.Release(moves.back());
            EXPECT_GT(FarthestMove(mesh, before), 0.1);
            out = VerticesAndNormals(mesh);
            if (handle) {
                gomb::TMeshBase whole = mesh;
                whole.ComputeNormals(true, true);
                for (int i = 0; i < mesh.GetVNum(); ++i)
                    EXPECT_EQ((whole.GetV(i).Norm() - mesh.GetV(i).Norm()).Magnitude(), 0.0) << i;
            }
            return out;
        };
        const std::vector<Pnt3> queued = drag(true);
        ExpectSamePoints(queued, drag(false));
    }
}

// A held arrow key repeats faster than a big model's frames. The presses queued
// before a display frame all reach the tool and are drawn as one frame, and the
// part ends as when each press is drawn before the next: here the arrow that
// pulls the local-shape handle.
TEST(FramePacingGui, HeldKeysAllReachTheToolAndAreDrawnInFewFrames)
{
    auto pull = [](bool queued) {
        constexpr int kPresses = 20;
        FreeHandView t;
        EXPECT_TRUE(t.s.exposed);
        CToyView& v = t.s.view;
        t.HideTips();
        const gomb::TMesh& mesh = t.AddSphere(Pnt3(0, 0, 0), 120).mesh3D;
        freehandfix::RecordWholeModel(t.doc);
        v.Render();
        EXPECT_NE(StandHandle(t, t.WindowOf(Pnt3(0, 0, 0))), nullptr);
        EXPECT_TRUE(WaitTillDrawn(t));
        std::vector<Pnt3> before;
        for (int i = 0; i < mesh.GetVNum(); ++i)
            before.push_back(mesh.GetV(i).Pos());
        const int framesBefore = v.FramesShown();
        if (queued) {
            EventCounter counter(QEvent::KeyPress);
            t.w->installEventFilter(&counter);
            for (int i = 0; i < kPresses; ++i)
                QCoreApplication::postEvent(t.w,
                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0));
            EXPECT_TRUE(QTest::qWaitFor([&] { return counter.count == kPresses && !v.RenderPending(); },
                testsupport::kEventWaitMs));
            t.w->removeEventFilter(&counter);
            const int frames = v.FramesShown() - framesBefore;
            EXPECT_GE(frames, 1);
            EXPECT_LE(frames, kPresses / 5);
        } else {
            for (int i = 0; i < kPresses; ++i) {
                QTest::keyPress(t.w, Qt::Key_Right);
                t.Flush();
            }
            EXPECT_EQ(v.FramesShown() - framesBefore, kPresses);
        }
        QTest::keyRelease(t.w, Qt::Key_Right);
        EXPECT_GT(FarthestMove(mesh, before), 0.1);
        return VerticesAndNormals(mesh);
    };
    const std::vector<Pnt3> queued = pull(true);
    ExpectSamePoints(queued, pull(false));
}

// A drag that changes one part of several keeps the scene without that part
// at its first frame and draws the later frames as that scene with the part
// and the overlays over it. The part passes behind one sphere and in front of
// another; with its highlight, its handles, in the solid render modes, what
// is on screen is what a whole frame of the same moment draws. The wire frame
// (whose hidden lines depend on the order) and transparent parts (whose
// blending does) keep whole frames. A turn of the
// view in the middle of the drag forgets the kept scene; the drag's next frame
// keeps one again, as does a change of another part. The release leaves the
// exact frame. Where the tool names the part a press would drag (the part
// under the flattening brush, the part whose local-shape handle is shown), the
// still frame before the press already keeps the scene without it, and no
// frame of the drag draws every part. Where it names none (no part picked, the
// pointer off every part), the still frame keeps the scene whole, and the
// drag's first frame keeps it without the part the press picked by drawing
// it again only where that part lay.
TEST(FramePacingGui, ADragOfOnePartIsDrawnOverTheSceneKeptWithoutIt)
{
    enum class Tool { Transform, Flatten, Handle };
    struct DragCase {
        const char* name;
        int renderMode;
        Tool tool;
        int transformMode;
        bool keeps;
        // The pointer rests over the part, and a still frame is drawn, before the press.
        bool hovered;
        // No part picked and the pointer off every part before the press: the
        // still frame keeps the scene whole, and the drag's first frame keeps
        // it without the part by drawing it again only where the part lay.
        bool unpicked = false;
    };
    const DragCase cases[] = {
        {"moved, solid", 1, Tool::Transform, 6, true, false},
        {"turned, painted look", 2, Tool::Transform, 5, true, false},
        {"scaled, solid", 1, Tool::Transform, 7, true, false},
        {"scaled, wire frame", 0, Tool::Transform, 7, false, false},
        {"flattened, selected", 2, Tool::Flatten, -1, true, false},
        {"flattened after a hover", 1, Tool::Flatten, -1, true, true},
        {"handle pulled after a hover", 1, Tool::Handle, -1, true, true},
        {"moved, transparent", 3, Tool::Transform, 6, false, false},
        {"moved, picked by the press", 1, Tool::Transform, 6, true, false, true},
        {"turned, picked by the press, painted look", 2, Tool::Transform, 5, true, false, true},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        CToyView& v = t.s.view;
        t.HideTips();
        t.AddSphere(Pnt3(0, 0, 0), 100);
        t.AddSphere(Pnt3(130, 10, -160), 90); // behind it, to the right
        t.AddSphere(Pnt3(-100, 30, 150), 45);  // in front of it, to the left
        t.AddSphere(Pnt3(0, -170, 0), 40);
        t.AddSphere(Pnt3(-250, 150, 0), 30);
        t.AddSphere(Pnt3(250, 150, 0), 30);
        gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        freehandfix::RecordWholeModel(t.doc);
        mesh.Centre3D = mesh.GetMeshBoxCenter3D();
        v.m_renderMode = c.renderMode;
        // No light frames, and no pause within the test's steps.
        v.SetDragFrameTiming(1e9, 60000);
        const CPoint centre = t.WindowOf(Pnt3(0, 0, 0));
        CPoint press(centre.x - 40, centre.y + 30);
        if (c.tool == Tool::Transform) {
            t.tool->SetSubMode(-1);
            if (!c.unpicked) {
                t.tool->m_pickedToys.push_back(0);
                t.tool->m_nFirstPickedToy = 0;
            }
            v.m_transformMode = c.transformMode;
        } else if (c.tool == Tool::Flatten) {
            t.tool->SetSubMode(16);
            t.doc.m_model.selIdx.push_back(0);
            // Over the middle of the part, clear of the others.
            press = c.hovered ? t.WindowOf(Pnt3(30, 40, 0)) : CPoint(centre.x - 30, centre.y - 20);
        } else {
            FEditLocalShape* handle = StandHandle(t, t.WindowOf(Pnt3(30, 40, 0)));
            ASSERT_NE(handle, nullptr);
            press = t.WindowOf(handle->m_handle.ptPos);
        }
        const int step = c.tool == Tool::Transform ? 3 : 1;
        if (c.hovered)
            t.Move(press);
        if (c.unpicked)
            t.Move(t.WindowOf(Pnt3(250, -170, 0)));
        v.Render();
        if (c.hovered) {
            EXPECT_TRUE(v.DrawsOverDragScene());
            EXPECT_EQ(v.DragPartsLeftOut(), std::vector<int>{0});
            EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
        }
        auto moves = [&](int from, int to) {
            std::vector<CPoint> pts;
            for (int i = from; i <= to; ++i)
                pts.push_back(CPoint(press.x + step * i, press.y - i % 3));
            return pts;
        };
        std::vector<Pnt3> before;
        for (int i = 0; i < mesh.GetVNum(); ++i)
            before.push_back(mesh.GetV(i).Pos());

        const int wholeFrames = v.WholeFramesShown(), patched = v.PatchedKeeps();
        t.Press(press);
        ASSERT_TRUE(QueueMovesTillDrawn(t, moves(1, 10)));
        if (c.hovered) {
            EXPECT_EQ(v.WholeFramesShown(), wholeFrames);
        }
        if (c.unpicked) {
            EXPECT_EQ(v.PatchedKeeps(), patched + 1);
        }
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
        ASSERT_TRUE(QueueMovesTillDrawn(t, moves(11, 20)));
        EXPECT_EQ(v.DrawsOverDragScene(), c.keeps);
        // Drawn over the kept scene, not in a whole frame.
        EXPECT_EQ(v.LightFrameOnScreen(), c.keeps);
        if (c.keeps) { // with any part the brush also went over
            EXPECT_EQ(std::count(v.DragPartsLeftOut().begin(), v.DragPartsLeftOut().end(), 0), 1);
        }
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);

        // Alt held: the moves turn the view.
        ASSERT_TRUE(QueueMovesTillDrawn(t, moves(21, 25), Qt::AltModifier));
        EXPECT_FALSE(v.DrawsOverDragScene());
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
        ASSERT_TRUE(QueueMovesTillDrawn(t, moves(26, 30)));
        ASSERT_TRUE(QueueMovesTillDrawn(t, moves(31, 40)));
        EXPECT_EQ(v.DrawsOverDragScene(), c.keeps);
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);

        // Another part changed in the middle of the drag: the kept scene holds
        // its old look, and is kept again without it.
        t.doc.m_model.subToys[3].mesh3D.GetV(0).Pos() += Pnt3(0, 0, 60);
        ASSERT_TRUE(QueueMovesTillDrawn(t, moves(41, 45)));
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
        if (c.keeps) {
            EXPECT_EQ(std::count(v.DragPartsLeftOut().begin(), v.DragPartsLeftOut().end(), 3), 1);
        }

        t.Release(moves(45, 45).back());
        ASSERT_TRUE(WaitTillDrawn(t));
        EXPECT_FALSE(v.LightFrameOnScreen());
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
        EXPECT_GT(FarthestMove(mesh, before), 1.0);
    }
}
