// Moves that come faster than frames: each queued move reaches the tool, the
// moves queued before a display frame are drawn as one frame, and the frame left
// on screen is the one a whole redraw makes.
#include "tests/app/gui/frame_pacing_fixture.h"

using gomb::Pnt3;
using namespace framepacing;

namespace {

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

} // namespace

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

// An Alt turn of a model whose whole frames are slow. Its first frame is exact,
// and so is every frame whose moves all came before it. A frame during which
// the pointer moves on stops between two parts: nothing of it is shown, and
// the moves that came are drawn in the next frame, light (the parts without
// their paint), so that the turn of every move is on screen a light frame
// after it. A pause of the moves draws the exact frame, and so does the
// release, before it returns. On a model whose frames are not slow nothing
// stops and every frame is exact. Here the moves that come while a frame draws
// are put in the queue by the view's question whether the pointer moved.
TEST(FramePacingGui, AnAltTurnOfASlowModelStopsTheFramesItsMovesOvertakeAndDrawsThemLight)
{
    struct Step {
        const char* what;
        int from, to;
        // A second piece of the moves comes while the first one's frame draws.
        bool inTwo;
    };
    const Step steps[] = {
        {"the moves all came before the frame", 1, 5, false},
        {"a piece came while the frame drew", 6, 15, true},
        {"moves after the exact frame", 16, 20, false},
        {"a piece came again", 21, 30, true},
        {"moves before the release", 31, 40, false},
    };
    for (const bool slow : {true, false}) {
        SCOPED_TRACE(slow ? "slow frames" : "quick frames");
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        t.HideTips();
        CToyView& v = t.s.view;
        t.AddSphere(Pnt3(0, 0, 0), 120);
        t.AddSphere(Pnt3(220, 0, 0), 60);
        t.ReadyBrush(0); // the part's paint atlas: exact frames draw its paint
        // Every whole frame counts as slow, or none does; the pause lasts
        // until a step ends it.
        const double slowFrameMs = slow ? 0 : 1e9;
        v.SetDragFrameTiming(slowFrameMs, testsupport::kEventWaitMs);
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
        // The moves put in the queue when a frame that may stop asks.
        std::vector<CPoint> coming;
        v.SetMoveProbe([&] {
            if (coming.empty())
                return false;
            QueueMoves(t, coming, Qt::AltModifier, Qt::LeftButton);
            coming.clear();
            return true;
        });
        // Ends the pause: the exact frame is drawn now, and a later pause is long again.
        auto endPause = [&] {
            v.SetDragFrameTiming(slowFrameMs, 0);
            v.SetDragFrameTiming(slowFrameMs, testsupport::kEventWaitMs);
        };

        t.Press(press, Qt::AltModifier);
        ASSERT_TRUE(WaitTillDrawn(t));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const int shown = v.FramesShown(), stopped = v.FramesStopped();
            // A quick model's frames never ask, so its moves all come at once.
            const bool stops = slow && step.inTwo;
            if (stops) {
                const int half = (step.from + step.to) / 2;
                EventCounter counter(QEvent::MouseMove);
                t.w->installEventFilter(&counter);
                coming = moves(half + 1, step.to);
                QueueMoves(t, moves(step.from, half), Qt::AltModifier, Qt::LeftButton);
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return coming.empty() && counter.count == step.to - step.from + 1 && !v.RenderPending(); },
                    testsupport::kEventWaitMs));
                t.w->removeEventFilter(&counter);
            } else {
                ASSERT_TRUE(QueueMovesTillDrawn(t, moves(step.from, step.to), Qt::AltModifier));
            }
            EXPECT_EQ(v.FramesStopped() - stopped, stops ? 1 : 0);
            // The frame stopped was not shown; one frame shows all the moves.
            EXPECT_EQ(v.FramesShown() - shown, 1);
            EXPECT_EQ(v.LightFrameOnScreen(), stops);
            EXPECT_TRUE(turnedBy(step.to));
            if (stops) {
                EXPECT_GT(DifferencesFromAWholeFrame(t), 0);
                // No move for the pause: the exact frame.
                endPause();
                EXPECT_TRUE(QTest::qWaitFor([&] { return !v.LightFrameOnScreen(); }, testsupport::kEventWaitMs));
                EXPECT_FALSE(v.RenderPending());
            }
            EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
        }
        t.Release(moves(40, 40).back(), Qt::AltModifier);
        EXPECT_FALSE(v.LightFrameOnScreen());
        EXPECT_FALSE(v.RenderPending());
        EXPECT_TRUE(turnedBy(40));
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
        v.SetMoveProbe(nullptr);
    }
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
    for (const TransformMode state : {TransformMode::Rotate, TransformMode::Move, TransformMode::Scale}) {
        SCOPED_TRACE(TransformModeNumber(state));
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
            t.tool->SetSubMode(SubMode::Select);
            t.tool->m_pickedToys.push_back(0);
            t.tool->m_nFirstPickedToy = 0;
            v.Transform().SetMode(state);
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
                t.tool->SetSubMode(SubMode::Flatten);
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
// frame of the drag draws every part, even when the brush's hover move comes
// in one burst with the press and the moves. Where it names none (no part picked, the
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
        TransformMode transformMode;
        bool keeps;
        // The pointer rests over the part, and a still frame is drawn, before the press.
        bool hovered;
        // No part picked and the pointer off every part before the press: the
        // still frame keeps the scene whole, and the drag's first frame keeps
        // it without the part by drawing it again only where the part lay.
        bool unpicked = false;
        // The brush's hover move, the press and the first moves come in one
        // burst: the hover asks for the brush circle over the kept scene, the
        // moves for a frame of the changed part.
        bool hoverInBurst = false;
    };
    const DragCase cases[] = {
        {"moved, solid", 1, Tool::Transform, TransformMode::Move, true, false},
        {"turned, painted look", 2, Tool::Transform, TransformMode::Rotate, true, false},
        {"scaled, solid", 1, Tool::Transform, TransformMode::Scale, true, false},
        {"scaled, wire frame", 0, Tool::Transform, TransformMode::Scale, false, false},
        {"flattened, selected", 2, Tool::Flatten, TransformMode::None, true, false},
        {"flattened after a hover", 1, Tool::Flatten, TransformMode::None, true, true},
        {"flattened, the hover in the press's burst", 1, Tool::Flatten, TransformMode::None, true, true, false, true},
        {"handle pulled after a hover", 1, Tool::Handle, TransformMode::None, true, true},
        {"moved, transparent", 3, Tool::Transform, TransformMode::Move, false, false},
        {"moved, picked by the press", 1, Tool::Transform, TransformMode::Move, true, false, true},
        {"turned, picked by the press, painted look", 2, Tool::Transform, TransformMode::Rotate, true, false, true},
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
            t.tool->SetSubMode(SubMode::Select);
            if (!c.unpicked) {
                t.tool->m_pickedToys.push_back(0);
                t.tool->m_nFirstPickedToy = 0;
            }
            v.Transform().SetMode(c.transformMode);
        } else if (c.tool == Tool::Flatten) {
            t.tool->SetSubMode(SubMode::Flatten);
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
        if (c.hoverInBurst) {
            EventCounter counter(QEvent::MouseMove);
            t.w->installEventFilter(&counter);
            const QPointF hover(t.At(press.x + 1, press.y)), at(t.At(press.x, press.y));
            QCoreApplication::postEvent(t.w, new QMouseEvent(QEvent::MouseMove, hover, t.w->mapToGlobal(hover),
                Qt::NoButton, Qt::NoButton, Qt::NoModifier));
            QCoreApplication::postEvent(t.w, new QMouseEvent(QEvent::MouseButtonPress, at, t.w->mapToGlobal(at),
                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            const std::vector<CPoint> burst = moves(1, 10);
            QueueMoves(t, burst, Qt::NoModifier, Qt::LeftButton);
            const bool drawn = QTest::qWaitFor(
                [&] { return counter.count == int(burst.size()) + 1 && !v.RenderPending(); },
                testsupport::kEventWaitMs);
            t.w->removeEventFilter(&counter);
            ASSERT_TRUE(drawn);
        } else {
            t.Press(press);
            ASSERT_TRUE(QueueMovesTillDrawn(t, moves(1, 10)));
        }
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
