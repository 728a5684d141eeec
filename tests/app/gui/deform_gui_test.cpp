// The deformations of the free-hand tool in the real 3D view, on a limb (a closed
// cylinder) lying across the view: a bend at a joint, a twist that a later bend
// keeps, a new course drawn for the axis and guides beside a stroke, each with
// its undo step.
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/paint/paint_texels.h"
#include "foundation/texture.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/primitive_meshes.h"
#include "kernel/shape/undo_snapshots.h"
#include "tests/app/gui/exposure_hold.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/app/gui/window_strokes.h"
#include "tests/app/gui/wired_toy_view.h"
#include "tests/app/model/doc_fakes.h"
#include "tests/app/model/paint_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"
#include "tests/support/test_support.h"

using gomb::Pnt3;
using strokes::ClosedCircle;
using strokes::Line;

namespace {

using freehandfix::RecordWholeModel;

// An arch of 21 window points from half a width left of c to as far right,
// rising height above c at its top.
std::vector<CPoint> ArchOver(const CPoint& c, int halfWidth, int height)
{
    std::vector<CPoint> arch;
    for (int i = 0; i <= 20; ++i) {
        const double a = M_PI * i / 20;
        arch.push_back(
            CPoint(c.x - int(std::lround(halfWidth * std::cos(a))), c.y - int(std::lround(height * std::sin(a)))));
    }
    return arch;
}

// The limb runs on the screen from x = 150 to 450 along y = 250, 40 pixels in
// radius, in 30 rings of 10 pixels. With a block, the part holds besides a
// small closed box just below the limb near its far end, at x = 431 to 435 and
// 45 to 55 pixels below the axis.
struct Limb {
    FreeHandView& t;
    Pnt3 start, end;
    gomb::cvector<Pnt3> rest;

    explicit Limb(FreeHandView& view, bool block = false) : t(view)
    {
        start = t.ModelAt(150, 250);
        end = t.ModelAt(450, 250);
        const Pnt3 top = t.ModelAt(150, 210);
        const double r = (top - start).Magnitude();
        const Pnt3 ez = (end - start).Normalize();
        const Pnt3 ex = (top - start).Normalize();
        const Pnt3 ey = ez.Cross(ex);
        const double len = (end - start).Magnitude();
        gomb::TMeshBase m = meshfix::ClosedCylinder(24, 30, r, len);
        if (block) {
            std::vector<Pnt3> pts;
            std::vector<meshfix::Tri> tris;
            const gomb::TMeshBase& cylinder = m;
            const gomb::TMeshBase box = meshfix::Cube(1);
            for (const gomb::TMeshBase* from : {&cylinder, &box}) {
                const int base = int(pts.size());
                for (int v = 0; v < from->GetVNum(); ++v) {
                    const Pnt3 p = from->GetV(v).Pos();
                    pts.push_back(from == &cylinder
                            ? p
                            : Pnt3(-r * (1.125 + 0.25 * p.x), r * 0.2 * (p.y - 0.5), len * (281 + 4 * p.z) / 300));
                }
                for (int f = 0; f < from->GetFNum(); ++f)
                    tris.push_back({base + from->GetF(f).p(0), base + from->GetF(f).p(1), base + from->GetF(f).p(2)});
            }
            m = meshfix::Make(pts, tris);
        }
        for (int v = 0; v < m.GetVNum(); ++v) {
            const Pnt3 p = m.GetV(v).Pos();
            m.GetV(v).Pos() = start + ex * p.x + ey * p.y + ez * p.z;
        }
        m.ComputeNormals(true, true);
        t.AddPart(m);
        RecordWholeModel(t.doc);
        rest = Positions();
    }
    gomb::TMesh& Mesh() { return t.doc.m_model.subToys[0].mesh3D; }
    gomb::cvector<Pnt3> Positions()
    {
        gomb::cvector<Pnt3> p;
        for (int v = 0; v < Mesh().GetVNum(); ++v)
            p.push_back(Mesh().GetV(v).Pos());
        return p;
    }
    // The largest distance between the mesh's positions and the given ones.
    double Off(const gomb::cvector<Pnt3>& p)
    {
        double worst = 0;
        for (int v = 0; v < Mesh().GetVNum(); ++v)
            worst = std::max(worst, (Mesh().GetV(v).Pos() - p[v]).Magnitude());
        return worst;
    }
    // The window position of the limb's far end (the centre of its end cap).
    CPoint FarEnd() { return t.WindowOf(Mesh().GetV(Mesh().GetVNum() - 1).Pos()); }
};

// Lays the contour guides beside a stroke along the limb's axis; true when
// they were laid. The stroke records no step.
bool LayGuidesAlongTheLimb(FreeHandView& t)
{
    t.tool->SetSubMode(21);
    t.Stroke(Line(CPoint(160, 250), CPoint(440, 250)));
    return t.tool->m_nDeformState == 1;
}

void Click(FreeHandView& t, CPoint p)
{
    t.Press(p);
    t.Release(p);
}

// Moves with the left button held, either each drawn before the next or all in
// the window's queue at once, as X hands over the moves that came while the
// program was busy; then every asked-for frame is drawn.
void Drag(FreeHandView& t, const std::vector<CPoint>& moves, bool queued)
{
    if (!queued) {
        for (const CPoint& p : moves) {
            t.Move(p);
            t.Flush();
        }
        return;
    }
    for (const CPoint& p : moves) {
        const QPointF local(t.At(p.x, p.y));
        QCoreApplication::postEvent(t.w, new QMouseEvent(QEvent::MouseMove, local, t.w->mapToGlobal(local),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    }
    QCoreApplication::sendPostedEvents(t.w, QEvent::MouseMove);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t.s.view.RenderPending(); }, testsupport::kEventWaitMs));
}

// A ball 150 pixels in radius at the view's centre, an icosphere of the given
// level, recorded as an undo step, with the tool in a stretch sub-mode.
struct StretchBall {
    CPoint c;     // the centre on screen
    int vertices; // of the ball before the stretch
    int steps;    // undo steps before the stretch
};

StretchBall AddStretchBall(FreeHandView& t, int level, int subMode)
{
    const CPoint c = t.Centre();
    const double r = (t.ModelAt(c.x + 150, c.y) - t.ModelAt(c.x, c.y)).Magnitude();
    const int vertices = t.AddSphere(t.ModelAt(c.x, c.y), r, level).mesh3D.GetVNum();
    RecordWholeModel(t.doc);
    t.tool->SetSubMode(subMode);
    return {c, vertices, t.doc.UndoStepCount()};
}

// A ball inflated from a circle of 150 pixels round the view's centre, as a user
// draws one; true when it is the model's only part.
bool InflateBall(FreeHandView& t)
{
    t.tool->SetSubMode(0);
    t.Stroke(freehandfix::Circle(t.Centre(), 150, 90));
    return t.doc.m_model.size() == 1;
}

} // namespace

TEST(DeformGui, BendAtAJointMovesTheBandAndBeyondAndATwistSurvivesTheNextBend)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    // Undo and redo reach the view's tool through it, as in the program.
    WiredToyView toyView(t.s.view);
    toyView.doc = &t.doc;
    docfake::FlatView flat;
    t.doc.SetViews(&toyView, &flat);
    t.w->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.w, testsupport::kEventWaitMs));
    Limb limb(t);
    t.tool->SetSubMode(20);
    const int steps = t.doc.UndoStepCount();

    // The joint handle, then the end handle, both on the limb.
    Click(t, CPoint(300, 250));
    ASSERT_EQ(t.tool->m_nDeformState, 0);
    Click(t, CPoint(420, 250));
    ASSERT_EQ(t.tool->m_nDeformState, 1);
    // The joint is the section across the limb, and the band is a model length
    // of a fraction of the limb's width (40 % of 80 pixels).
    const Pnt3 along = (limb.end - limb.start).Normalize();
    const Pnt3& axis = t.tool->m_jointAxis;
    EXPECT_NEAR(axis.x * along.x + axis.y * along.y + axis.z * along.z, 1.0, 0.01);
    EXPECT_NEAR(t.tool->m_fJointRadius, 32 * t.tool->GetPixelLength(), 3 * t.tool->GetPixelLength());
    EXPECT_GT(t.tool->m_jointRegionB.size(), 0u);
    EXPECT_TRUE(limb.Mesh().ShowMarkedVert);

    // Drag the end handle an eighth of a turn about the joint on the screen.
    t.Press(CPoint(420, 250));
    EXPECT_EQ(t.tool->m_nDeformState, 2);
    for (const CPoint& p : Line(CPoint(420, 250), CPoint(385, 165), 8))
        t.Move(p);
    t.Release(CPoint(385, 165));
    EXPECT_EQ(t.tool->m_nDeformState, 3);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    const CPoint far = limb.FarEnd();
    EXPECT_NEAR(far.x, 406, 4);
    EXPECT_NEAR(far.y, 144, 4);
    // The fixed side short of the band has not moved at all.
    for (int v = 0; v < limb.Mesh().GetVNum(); ++v)
        if (t.WindowOf(limb.rest[v]).x < 260) {
            ASSERT_EQ((limb.Mesh().GetV(v).Pos() - limb.rest[v]).Magnitude(), 0.0) << v;
        }
    const gomb::cvector<Pnt3> bent = limb.Positions();

    // A twist of five degrees is one undo step of its own.
    QTest::keyClick(t.w, Qt::Key_Left);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 2);
    EXPECT_GT(limb.Off(bent), 1e-3);
    const gomb::cvector<Pnt3> twisted = limb.Positions();

    // The next bend starts from the twisted shape: dragging the handle away and
    // back to where it was leaves the twist in place.
    t.Press(CPoint(385, 165));
    EXPECT_EQ(t.tool->m_nDeformState, 2);
    t.Move(CPoint(405, 175));
    t.Flush(); // the bend is made with the frame the move asked for
    EXPECT_GT(limb.Off(twisted), 1.0);
    t.Move(CPoint(385, 165));
    t.Release(CPoint(385, 165));
    EXPECT_LT(limb.Off(twisted), 1e-3);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 3);

    // Undo goes back step by step to every vertex of the straight limb.
    t.doc.Undo();
    EXPECT_LT(limb.Off(twisted), 1e-9);
    t.doc.Undo();
    EXPECT_LT(limb.Off(bent), 1e-9);
    t.doc.Undo();
    EXPECT_EQ(limb.Off(limb.rest), 0.0);
    EXPECT_EQ(t.tool->m_nDeformState, -1);

    // A right click ends the gesture, a second one leaves the sub-mode.
    t.tool->SetSubMode(20);
    Click(t, CPoint(300, 250));
    Click(t, CPoint(420, 250));
    ASSERT_EQ(t.tool->m_nDeformState, 1);
    QTest::mouseClick(t.w, Qt::RightButton, Qt::NoModifier, t.At(200, 400));
    EXPECT_EQ(t.tool->m_nDeformState, -1);
    EXPECT_FALSE(limb.Mesh().ShowMarkedVert);
    QTest::mouseClick(t.w, Qt::RightButton, Qt::NoModifier, t.At(200, 400));
    EXPECT_EQ(t.tool->GetSubMode(), -1);
    EXPECT_TRUE(t.messages.empty());
    t.doc.SetViews(nullptr, nullptr);
}

// Moves with no button held ask for a frame only when they change what the
// joint gesture shows: the dashed line to the second handle follows the
// pointer, drawn over the kept scene as a whole frame draws it; before the
// first handle, with both handles set and after a bend nothing moves.
TEST(DeformGui, JointHoversAskForAFrameOnlyWhileTheLineFollows)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const ExposureHold hold(t.w);
    t.HideTips();
    CToyView& v = t.s.view;
    Limb limb(t);
    t.tool->SetSubMode(20);
    v.Render();
    auto hoverDraws = [&](const CPoint& from) {
        t.Flush();
        for (int i = 1; i <= 5; ++i)
            t.Move(CPoint(from.x + 7 * i, from.y + 3 * i));
        return v.RenderPending();
    };
    auto shown = [&] { return t.w->screen()->grabWindow(t.w->winId()).toImage(); };

    EXPECT_FALSE(hoverDraws(CPoint(300, 250)));
    Click(t, CPoint(300, 250));
    ASSERT_EQ(t.tool->m_nDeformState, 0);
    t.Flush();
    const QImage before = shown();
    EXPECT_TRUE(hoverDraws(CPoint(330, 240)));
    t.Flush();
    const QImage line = shown();
    EXPECT_NE(line, before);
    v.Render();
    EXPECT_EQ(shown(), line);

    Click(t, CPoint(420, 250));
    ASSERT_EQ(t.tool->m_nDeformState, 1);
    EXPECT_FALSE(hoverDraws(CPoint(420, 250)));
    t.Press(CPoint(420, 250));
    for (const CPoint& p : Line(CPoint(420, 250), CPoint(385, 165), 8))
        t.Move(p);
    t.Release(CPoint(385, 165));
    ASSERT_EQ(t.tool->m_nDeformState, 3);
    EXPECT_FALSE(hoverDraws(CPoint(385, 165)));
}

// Moves of a bend that come faster than frames are bent once a frame, to the
// latest of them the limb can take: the limb ends as when each move is drawn
// before the next, also when the last moves would fold it and the bend stops
// short of them.
TEST(DeformGui, ABendDraggedFasterThanFramesEndsAsWithSlowMoves)
{
    const struct {
        const char* name;
        CPoint to;
    } cases[] = {{"an eighth of a turn", CPoint(385, 165)}, {"on to where it would fold", CPoint(300, 130)}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto drag = [&k](bool queued, std::vector<std::string>& messages) {
            FreeHandView t;
            EXPECT_TRUE(t.s.exposed);
            Limb limb(t);
            t.tool->SetSubMode(20);
            Click(t, CPoint(300, 250));
            Click(t, CPoint(420, 250));
            EXPECT_EQ(t.tool->m_nDeformState, 1);
            std::vector<CPoint> moves = Line(CPoint(420, 250), CPoint(385, 165), 8);
            for (const CPoint& p : Line(CPoint(385, 165), k.to, 8))
                moves.push_back(p);
            t.Press(CPoint(420, 250));
            Drag(t, moves, queued);
            t.Release(k.to);
            EXPECT_EQ(t.tool->m_nDeformState, 3);
            messages = t.messages;
            return limb.Positions();
        };
        std::vector<std::string> queuedMessages, slowMessages;
        const gomb::cvector<Pnt3> queued = drag(true, queuedMessages);
        const gomb::cvector<Pnt3> slow = drag(false, slowMessages);
        ASSERT_EQ(queued.size(), slow.size());
        for (int v = 0; v < int(queued.size()); ++v)
            ASSERT_EQ((queued[v] - slow[v]).Magnitude(), 0.0) << v;
        EXPECT_EQ(queuedMessages, slowMessages);
    }
}

// A quarter turn would fold the inner side of the band into the fixed side:
// the bend follows the handle as far as the limb stays clear of itself and
// stops there, and the step holds that bend. The joint shows no messages: the
// handle left where the bend stopped is what the user sees.
TEST(DeformGui, ABendStopsWhereTheLimbWouldPassThroughItself)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    Limb limb(t);
    t.tool->SetSubMode(20);
    const int steps = t.doc.UndoStepCount();
    Click(t, CPoint(300, 250));
    Click(t, CPoint(420, 250));
    ASSERT_EQ(t.tool->m_nDeformState, 1);

    t.Press(CPoint(420, 250));
    for (const CPoint& p : Line(CPoint(420, 250), CPoint(385, 165), 8))
        t.Move(p);
    const CPoint eighth = limb.FarEnd();
    for (const CPoint& p : Line(CPoint(385, 165), CPoint(300, 130), 8))
        t.Move(p);
    t.Release(CPoint(300, 130));
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    const referee::Verdict v = referee::Judge(limb.Mesh());
    EXPECT_TRUE(v.SoundClosed()) << v.Describe();
    // Bent further than an eighth of a turn, short of the quarter.
    const CPoint far = limb.FarEnd();
    EXPECT_LT(far.x, eighth.x - 4);
    EXPECT_GT(far.x, 300 + 4);
    // The handle stayed where the bend stopped, short of the release.
    const CPoint handle = t.WindowOf(t.tool->m_jointPoints[1]);
    EXPECT_GT(handle.x, 300 + 8);
    EXPECT_TRUE(t.messages.empty()) << t.messages[0];
}

TEST(DeformGui, ANewCourseForTheAxisBendsThePartAlongIt)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    Limb limb(t);
    t.tool->SetSubMode(28);
    const int steps = t.doc.UndoStepCount();

    // A click on the limb chooses it; the axis stroke then crosses it whole.
    Click(t, CPoint(300, 250));
    ASSERT_EQ(t.tool->m_nDeformState, 0);
    t.Stroke(Line(CPoint(100, 250), CPoint(500, 250)));
    ASSERT_EQ(t.tool->m_nDeformState, 1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    EXPECT_EQ(limb.Off(limb.rest), 0.0);

    // The new course: straight on for 150 pixels, then straight up. It is laid
    // from where the axis stroke enters the limb, 40 pixels further right.
    std::vector<CPoint> course = Line(CPoint(100, 250), CPoint(250, 250));
    for (const CPoint& p : Line(CPoint(250, 240), CPoint(250, 20)))
        course.push_back(p);
    t.Stroke(course);
    EXPECT_EQ(t.tool->m_nDeformState, -1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    // The far end now lies up the new course, the near end where it was.
    const CPoint far = limb.FarEnd();
    EXPECT_LT(std::abs(far.x - 290), 40);
    EXPECT_LT(far.y, 150);
    const int nearEnd = limb.Mesh().GetVNum() - 2;
    const CPoint was = t.WindowOf(limb.rest[nearEnd]), now = t.WindowOf(limb.Mesh().GetV(nearEnd).Pos());
    EXPECT_LE(std::abs(now.x - was.x) + std::abs(now.y - was.y), 2);
    // Only the screen position changed: the depth along the view stays.
    const Pnt3 view = t.s.view.m_viewVec1;
    for (int v = 0; v < limb.Mesh().GetVNum(); ++v) {
        const Pnt3 d = limb.Mesh().GetV(v).Pos() - limb.rest[v];
        ASSERT_NEAR(d.x * view.x + d.y * view.y + d.z * view.z, 0.0, 1e-3) << v;
    }

    t.doc.Undo();
    EXPECT_EQ(limb.Off(limb.rest), 0.0);
}

// A course that turns straight back beside itself would lay the limb's far
// half into its near half: the limb stays as it was and the axis stroke stays
// for another course, without a message (the gesture shows none), and the
// next course bends the limb.
TEST(DeformGui, ACourseFoldingTheLimbOntoItselfIsRefusedSilently)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    Limb limb(t);
    t.tool->SetSubMode(28);
    const int steps = t.doc.UndoStepCount();
    Click(t, CPoint(300, 250));
    t.Stroke(Line(CPoint(100, 250), CPoint(500, 250)));
    ASSERT_EQ(t.tool->m_nDeformState, 1);

    std::vector<CPoint> course = Line(CPoint(100, 250), CPoint(300, 250));
    for (const CPoint& p : Line(CPoint(300, 270), CPoint(100, 270)))
        course.push_back(p);
    t.Stroke(course);
    EXPECT_TRUE(t.messages.empty()) << t.messages[0];
    EXPECT_EQ(t.tool->m_nDeformState, 1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    EXPECT_EQ(limb.Off(limb.rest), 0.0);

    t.Stroke(Line(CPoint(100, 250), CPoint(500, 210)));
    EXPECT_TRUE(t.messages.empty()) << t.messages[0];
    EXPECT_EQ(t.tool->m_nDeformState, -1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_GT(limb.Off(limb.rest), 0.0);
}

TEST(DeformGui, GuidesBesideAStrokeReshapeOneSideAndEachEditIsOneStep)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    Limb limb(t);
    t.tool->SetSubMode(21);
    const int steps = t.doc.UndoStepCount();

    // A stroke along the limb's axis lays the guides 10 pixels beyond it.
    t.Stroke(Line(CPoint(160, 250), CPoint(440, 250)));
    ASSERT_EQ(t.tool->m_nDeformState, 1);
    ASSERT_EQ(t.tool->m_nFirstPickedToy, 0);
    const ContourDeformRecord& rec = t.tool->m_contour;
    const CPoint g0 = t.WindowOf(rec.m_guides[0].m_curve.p(2));
    const CPoint g1 = t.WindowOf(rec.m_guides[1].m_curve.p(2));
    EXPECT_NEAR(std::abs(g0.y - 250), 50, 2);
    EXPECT_NEAR(std::abs(g1.y - 250), 50, 2);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);

    // Pull guide 0's middle point out by 40 pixels: its side swells in the middle.
    const int out = g0.y > 250 ? 1 : -1;
    t.Press(g0);
    EXPECT_EQ(rec.m_nSelGuide, 0);
    EXPECT_EQ(rec.m_guides[0].m_nSelPoint, 2);
    for (int k = 1; k <= 4; ++k)
        t.Move(CPoint(g0.x, g0.y + out * 10 * k));
    t.Release(CPoint(g0.x, g0.y + out * 40));
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    double widest = 0;
    for (int v = 0; v < limb.Mesh().GetVNum(); ++v) {
        const CPoint was = t.WindowOf(limb.rest[v]), now = t.WindowOf(limb.Mesh().GetV(v).Pos());
        if ((was.y - 250) * out < 0) {
            EXPECT_EQ((limb.Mesh().GetV(v).Pos() - limb.rest[v]).Magnitude(), 0.0) << "other side: " << v;
        }
        widest = std::max(widest, double((now.y - 250) * out));
    }
    EXPECT_GT(widest, 60);

    // A right click on that control point deletes it and records the change.
    const CPoint moved = t.WindowOf(rec.m_guides[0].m_curve.p(2));
    QTest::mouseClick(t.w, Qt::RightButton, Qt::NoModifier, t.At(moved.x, moved.y));
    EXPECT_EQ(rec.m_guides[0].m_curve.size(), 4);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 2);
    EXPECT_EQ(t.tool->m_nDeformState, 1);

    t.doc.Undo();
    t.doc.Undo();
    EXPECT_EQ(limb.Off(limb.rest), 0.0);

    // The flattening brush smooths under the cursor while the button is held and
    // records one step at the release; only vertices near the drag move.
    // (Back at the first step, a new step takes the place of those undone.)
    t.tool->SetSubMode(16);
    t.Stroke(Line(CPoint(260, 245), CPoint(340, 245)));
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_GT(limb.Off(limb.rest), 1e-4);
    for (int v = 0; v < limb.Mesh().GetVNum(); ++v) {
        const CPoint was = t.WindowOf(limb.rest[v]);
        if (was.x < 180 || was.x > 420) {
            EXPECT_EQ((limb.Mesh().GetV(v).Pos() - limb.rest[v]).Magnitude(), 0.0) << v;
        }
    }
    t.doc.Undo();
    EXPECT_EQ(limb.Off(limb.rest), 0.0);
}

// A right click deleting a point of one guide reshapes that guide's side, even
// when the other guide was the one last pressed.
TEST(DeformGui, ARightClickDeletingAPointReshapesTheSideOfItsOwnGuide)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    Limb limb(t);
    const int steps = t.doc.UndoStepCount();
    ASSERT_TRUE(LayGuidesAlongTheLimb(t));
    const ContourDeformRecord& rec = t.tool->m_contour;
    // Each guide's middle point pulled out by 30 pixels, guide 1 first.
    for (int g : {1, 0}) {
        const CPoint grip = t.WindowOf(rec.m_guides[g].m_curve.p(2));
        const int out = grip.y > 250 ? 1 : -1;
        t.Press(grip);
        ASSERT_EQ(rec.m_nSelGuide, g);
        Drag(t, Line(grip, CPoint(grip.x, grip.y + out * 30), 5), false);
        t.Release(CPoint(grip.x, grip.y + out * 30));
    }
    ASSERT_EQ(t.doc.UndoStepCount(), steps + 2);
    const gomb::cvector<Pnt3> pulled = limb.Positions();

    // Without its middle point guide 1 runs straight again at its first
    // distance: its side goes back to where it was; guide 0's side stays.
    const CPoint middle1 = t.WindowOf(rec.m_guides[1].m_curve.p(2));
    QTest::mouseClick(t.w, Qt::RightButton, Qt::NoModifier, t.At(middle1.x, middle1.y));
    EXPECT_EQ(rec.m_guides[1].m_curve.size(), 4);
    EXPECT_EQ(rec.m_guides[0].m_curve.size(), 5);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 3);
    EXPECT_EQ(t.tool->m_nDeformState, 1);
    double back = 0, moved = 0;
    for (int v = 0; v < limb.Mesh().GetVNum(); ++v) {
        const Pnt3 now = limb.Mesh().GetV(v).Pos();
        if (rec.m_vertSide[v] == 0) {
            back = std::max(back, (now - limb.rest[v]).Magnitude());
            moved = std::max(moved, (pulled[v] - limb.rest[v]).Magnitude());
        } else {
            EXPECT_EQ((now - pulled[v]).Magnitude(), 0.0) << "guide 0's side: " << v;
        }
    }
    EXPECT_GT(moved, 1.0);
    EXPECT_LT(back, moved * 1e-6);
}

// Each move of a flattening drag smooths the part a pick of the parts finds under
// the pointer, at the face under it: over a ball, onto a smaller ball in front
// of it, across that one and back, queued as X hands them over or each drawn
// before the next. The parts end as when each move picks the parts and the
// face, and smooths there, by itself.
TEST(DeformGui, AFlatteningDragSmoothsThePartAPickOfThePartsFindsAtEachMove)
{
    auto setUp = [](FreeHandView& t) {
        t.HideTips();
        const CPoint c = t.Centre();
        const Pnt3 o = t.ModelAt(c.x, c.y);
        const Pnt3 right = t.ModelAt(c.x + 1, c.y) - o, up = t.ModelAt(c.x, c.y - 1) - o;
        // Towards the viewer: screen right across screen up.
        const Pnt3 towards = right.Cross(up).Normalize() * right.Magnitude();
        t.AddSphere(o - right * 40, right.Magnitude() * 110, 3);
        t.AddSphere(o + right * 90 + towards * 200, right.Magnitude() * 60, 3);
        // Each ball its own id, as every part made in the program has: the
        // undo finds a part's last record by it.
        for (int i = 0; i < t.doc.m_model.size(); ++i)
            t.doc.m_model.subToys[i].id = t.doc.NewPartId();
        RecordWholeModel(t.doc);
        t.tool->SetSubMode(16);
        t.s.view.Render();
    };
    std::vector<CPoint> moves;
    auto parts = [](FreeHandView& t) {
        std::vector<Pnt3> out;
        for (int i = 0; i < t.doc.m_model.size(); ++i)
            for (int v = 0; v < t.doc.m_model.subToys[i].mesh3D.GetVNum(); ++v)
                out.push_back(t.doc.m_model.subToys[i].mesh3D.GetV(v).Pos());
        return out;
    };

    // Each move by itself, the press as a user's.
    std::vector<Pnt3> expected, rest;
    size_t firstBall = 0;
    {
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        setUp(t);
        const CPoint c = t.Centre();
        // The smaller ball is in front where the two overlap.
        gomb::cvector<int> hit;
        ASSERT_TRUE(t.tool->PickToys(hit, c.x + 60, c.y + 5));
        ASSERT_EQ(hit[0], 1);
        for (int x = c.x - 120; x <= c.x + 170; x += 3)
            moves.push_back(CPoint(x, c.y + 5 + (x / 3) % 2));
        for (int x = c.x + 170; x >= c.x + 20; x -= 4)
            moves.push_back(CPoint(x, c.y + 20));
        rest = parts(t);
        firstBall = size_t(t.doc.m_model.subToys[0].mesh3D.GetVNum());
        t.Press(moves.front());
        for (size_t i = 1; i < moves.size(); ++i) {
            const CPoint& p = moves[i];
            if (!t.tool->PickToys(hit, p.x, p.y))
                continue;
            gomb::TMesh& mesh = t.doc.m_model.subToys[hit[0]].mesh3D;
            Pnt3 point;
            const int f = t.tool->PickMeshPoint(mesh, point, p.x, p.y);
            if (f >= 0)
                mesh.MakeLocalSmooth(f, point, 2 * t.s.view.PixelsToModelLength());
        }
        expected = parts(t);
        t.Release(moves.front());
    }
    // Both balls were smoothed.
    double moved[2] = {0, 0};
    for (size_t i = 0; i < expected.size(); ++i) {
        double& m = moved[i < firstBall ? 0 : 1];
        m = std::max(m, (expected[i] - rest[i]).Magnitude());
    }
    EXPECT_GT(moved[0], 0.0);
    EXPECT_GT(moved[1], 0.0);

    for (const bool queued : {true, false}) {
        SCOPED_TRACE(queued ? "queued" : "drawn");
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        setUp(t);
        const CPoint c = t.Centre();
        t.Press(moves.front());
        Drag(t, std::vector<CPoint>(moves.begin() + 1, moves.end()), queued);
        const std::vector<Pnt3> now = parts(t);
        const int steps = t.doc.UndoStepCount();
        t.Release(moves.back());
        ASSERT_EQ(now.size(), expected.size());
        for (size_t i = 0; i < now.size(); ++i)
            ASSERT_EQ((now[i] - expected[i]).Magnitude(), 0.0) << i;

        // The drag is one step holding both balls it smoothed: undo, redo and
        // a later step on one ball taken back leave each ball as the drag did.
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
        auto same = [&](const std::vector<Pnt3>& want, const char* when) {
            const std::vector<Pnt3> got = parts(t);
            ASSERT_EQ(got.size(), want.size()) << when;
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ((got[i] - want[i]).Magnitude(), 0.0) << when << ", ball " << (i < firstBall ? 0 : 1);
        };
        t.doc.Undo();
        same(rest, "undone");
        t.doc.Redo();
        same(expected, "redone");
        t.tool->SetSubMode(16);
        t.Stroke(Line(CPoint(c.x - 110, c.y - 40), CPoint(c.x - 60, c.y - 40)));
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 2);
        t.doc.Undo();
        same(expected, "a later step undone");
    }
}

// Guide moves that come faster than frames reshape the part once a frame, from
// the guides as the latest move left them: the part and the guides end as when
// each move is drawn before the next, also for a point inserted by the press.
TEST(DeformGui, AGuideDraggedFasterThanFramesEndsAsWithSlowMoves)
{
    const struct {
        const char* name;
        double along; // where on guide 0 the press falls, between control points 0 and 4
    } cases[] = {{"its middle point", 2}, {"a point inserted between the first two inner ones", 1.5}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto drag = [&k](bool queued, ContourDeformRecord& guides, std::vector<std::string>& messages) {
            FreeHandView t;
            EXPECT_TRUE(t.s.exposed);
            Limb limb(t);
            const int steps = t.doc.UndoStepCount();
            EXPECT_TRUE(LayGuidesAlongTheLimb(t));
            const gomb::CSpline& c = t.tool->m_contour.m_guides[0].m_curve;
            const int i = int(k.along);
            const CPoint grip = t.WindowOf(c.p(i) + (c.p(i + 1) - c.p(i)) * (k.along - i));
            const int out = grip.y > 250 ? 1 : -1;
            // Out and along the stroke, then part of the way back in.
            std::vector<CPoint> moves = Line(grip, CPoint(grip.x + 30, grip.y + out * 45), 4);
            for (const CPoint& p : Line(moves.back(), CPoint(grip.x + 20, grip.y + out * 25), 4))
                moves.push_back(p);
            t.Press(grip);
            Drag(t, moves, queued);
            t.Release(moves.back());
            EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
            EXPECT_GT(limb.Off(limb.rest), 1.0);
            guides = t.tool->m_contour;
            messages = t.messages;
            return limb.Positions();
        };
        ContourDeformRecord queuedGuides, slowGuides;
        std::vector<std::string> queuedMessages, slowMessages;
        const gomb::cvector<Pnt3> queued = drag(true, queuedGuides, queuedMessages);
        const gomb::cvector<Pnt3> slow = drag(false, slowGuides, slowMessages);
        ASSERT_EQ(queued.size(), slow.size());
        for (int v = 0; v < int(queued.size()); ++v)
            ASSERT_EQ((queued[v] - slow[v]).Magnitude(), 0.0) << v;
        for (int g = 0; g < 2; ++g) {
            ASSERT_EQ(queuedGuides.m_guides[g].m_curve.size(), slowGuides.m_guides[g].m_curve.size());
            for (int i = 0; i < slowGuides.m_guides[g].m_curve.size(); ++i)
                EXPECT_EQ((queuedGuides.m_guides[g].m_curve.p(i) - slowGuides.m_guides[g].m_curve.p(i)).Magnitude(),
                    0.0) << g << " " << i;
        }
        EXPECT_EQ(queuedMessages, slowMessages);
    }
}


// A reshape the part cannot take at a frame leaves the part and the guides as
// the latest of the waiting moves the part can take left them, where slow moves
// stop too, and the user is told at the release: here guide 0's end, pulled in
// close to the stroke, would flatten the block below the last ring before the
// stroke's end, whose faces up to the ring beyond it would then pass through the
// block. The pull goes a pixel a move, so that a slow move after a refused one
// asks again for the guide the part refused.
TEST(DeformGui, GuideMovesThePartCannotTakeStopWhereSlowMovesStop)
{
    struct End {
        gomb::cvector<Pnt3> positions, guide;
        std::vector<std::string> messages;
        int steps = 0;
    };
    enum Pull { kShort, kBeyondSlowly, kBeyondQueued };
    auto drag = [](Pull pull) {
        FreeHandView t;
        EXPECT_TRUE(t.s.exposed);
        Limb limb(t, true);
        const int steps = t.doc.UndoStepCount();
        EXPECT_TRUE(LayGuidesAlongTheLimb(t));
        const gomb::CSpline& c = t.tool->m_contour.m_guides[0].m_curve;
        const CPoint grip = t.WindowOf(c.pBack());
        EXPECT_GT(grip.y, 300);
        t.Press(grip);
        const std::vector<CPoint> taken = Line(grip, CPoint(grip.x, grip.y - 8), 1);
        Drag(t, taken, false);
        CPoint last = taken.back();
        if (pull != kShort) {
            last = CPoint(grip.x, grip.y - 24);
            Drag(t, Line(taken.back(), last, 1), pull == kBeyondQueued);
        }
        t.Release(last);
        End e;
        e.positions = limb.Positions();
        for (int i = 0; i < c.size(); ++i)
            e.guide.push_back(c.p(i));
        e.messages = t.messages;
        e.steps = t.doc.UndoStepCount() - steps;
        EXPECT_GT(limb.Off(limb.rest), 1.0);
        return e;
    };
    const End queued = drag(kBeyondQueued), slow = drag(kBeyondSlowly), short_ = drag(kShort);
    EXPECT_EQ(queued.messages, std::vector<std::string>{shape::kMsgFailed});
    EXPECT_EQ(slow.messages, std::vector<std::string>{shape::kMsgFailed});
    EXPECT_TRUE(short_.messages.empty());
    EXPECT_EQ(queued.steps, 1);
    EXPECT_EQ(slow.steps, 1);
    ASSERT_EQ(queued.positions.size(), slow.positions.size());
    for (int v = 0; v < int(queued.positions.size()); ++v)
        ASSERT_EQ((queued.positions[v] - slow.positions[v]).Magnitude(), 0.0) << v;
    ASSERT_EQ(queued.guide.size(), slow.guide.size());
    for (int i = 0; i < int(queued.guide.size()); ++i)
        EXPECT_EQ((queued.guide[i] - slow.guide[i]).Magnitude(), 0.0) << i;
    // The slow pull went on past the short one before the part refused it.
    EXPECT_GT((slow.guide[slow.guide.size() - 1] - short_.guide[short_.guide.size() - 1]).Magnitude(), 0.0);
}

TEST(DeformGui, ALoopStretchPullsAClosedPieceOutOfABall)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const auto [c, vertices, steps] = AddStretchBall(t, 4, 29);
    ASSERT_TRUE(meshfix::IsClosedAndConsistent(t.doc.m_model.subToys[0].mesh3D));

    // A closed loop on the ball's front lays the base loop on its surface.
    const std::vector<CPoint> loop = ClosedCircle(c, 40, 36);
    t.Stroke(loop);
    ASSERT_EQ(t.tool->m_nDeformState, 0);
    EXPECT_GT(t.doc.m_model.subToys[0].surfSpline.lines.size(), 2u);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);

    // An arch from one side of the loop to the other pulls the piece out.
    t.Stroke(ArchOver(c, 40, 60));
    const gomb::XSubToy& part = t.doc.m_model.subToys[0];
    EXPECT_EQ(t.tool->m_nDeformState, -1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_GT(part.mesh3D.GetVNum(), vertices);
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(part.mesh3D));
    EXPECT_EQ(part.mesh3D.GetTexPaint().faceInfo.size(), unsigned(part.mesh3D.GetFNum()));
    EXPECT_EQ(part.surfSpline.lines.size(), 0u);
    EXPECT_TRUE(t.messages.empty());

    t.doc.Undo();
    EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), vertices);
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(t.doc.m_model.subToys[0].mesh3D));
}

// A loop that ends on its first window point, or where the hand rested on one
// point, repeats a point. On an inflated ball such loops were lost without a
// word: the repeated point asked for a surface line of no length. They are
// laid, and the arch pulls the piece out of the last one.
TEST(DeformGui, LoopsWithRepeatedPointsAreLaidOnAnInflatedBall)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    ASSERT_TRUE(InflateBall(t));
    const int vertices = t.doc.m_model.subToys[0].mesh3D.GetVNum();
    const int steps = t.doc.UndoStepCount();

    struct Loop {
        int dx, dy, points;
        bool rests; // the hand rests at the start and on a point along the loop
    };
    for (const Loop& l : {Loop{-60, 0, 12, false}, Loop{-60, -30, 20, false}, Loop{0, 0, 36, true}}) {
        SCOPED_TRACE(testing::Message() << "loop at " << l.dx << ", " << l.dy << " of " << l.points << " points");
        std::vector<CPoint> loop = freehandfix::Circle(CPoint(c.x + l.dx, c.y + l.dy), 40, l.points);
        loop.push_back(loop[0]);
        if (l.rests) {
            loop.insert(loop.begin(), loop[0]);
            loop.insert(loop.begin() + 12, 2, loop[12]);
        }
        t.tool->Reset();
        t.tool->SetSubMode(29);
        t.Stroke(loop);
        ASSERT_EQ(t.tool->m_nDeformState, 0);
        EXPECT_EQ(t.doc.m_model.subToys[0].surfSpline.lines.size(), unsigned(l.points));
    }

    t.Stroke(ArchOver(c, 40, 60));
    const gomb::XSubToy& part = t.doc.m_model.subToys[0];
    EXPECT_EQ(t.tool->m_nDeformState, -1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_GT(part.mesh3D.GetVNum(), vertices);
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(part.mesh3D));
    EXPECT_TRUE(t.messages.empty());
}

// Away from the ball's middle the surface slopes from the viewer, and the chord
// between the arch's feet dips into the depth. The arch drawn on the screen is
// still stood up along the loop's normal: a third of such stretches used to
// lean it over, its piece grazed the surface around the loop, and they were
// refused.
TEST(DeformGui, LoopStretchesOnTheSlopesOfAnInflatedBallAreSound)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    ASSERT_TRUE(InflateBall(t));
    const int vertices = t.doc.m_model.subToys[0].mesh3D.GetVNum();
    const int steps = t.doc.UndoStepCount();

    struct Stretch {
        int dx, dy, radius, height;
    };
    for (const Stretch& s : {Stretch{80, 0, 40, 60}, Stretch{-80, -40, 40, 50}, Stretch{50, -60, 45, 45},
             Stretch{30, 75, 40, 50}, Stretch{60, 50, 25, 60}, Stretch{-95, 20, 30, 80}}) {
        SCOPED_TRACE(testing::Message() << "loop of " << s.radius << " at " << s.dx << ", " << s.dy << ", arch "
                                        << s.height << " high");
        const CPoint at(c.x + s.dx, c.y + s.dy);
        t.tool->Reset();
        t.tool->SetSubMode(29);
        t.Stroke(ClosedCircle(at, s.radius, 36));
        ASSERT_EQ(t.tool->m_nDeformState, 0);
        t.Stroke(ArchOver(at, s.radius, s.height));
        const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        EXPECT_TRUE(t.messages.empty());
        t.messages.clear();
        EXPECT_GT(mesh.GetVNum(), vertices);
        const referee::Verdict v = referee::Judge(mesh);
        EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
        if (t.doc.UndoStepCount() > steps)
            t.doc.Undo();
        ASSERT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), vertices);
    }
}

// A part with openings trimmed into it has more than one rim once the stretch
// trims its footprint: the new piece was refused for that alone (模型生成失败！).
// It is welded into its own footprint, and the openings stay as they were,
// save one inside the footprint.
TEST(DeformGui, BothStretchesWorkOnAPartWithAnOpeningElsewhere)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    ASSERT_TRUE(InflateBall(t));
    t.tool->SetSubMode(13);
    t.Stroke(ClosedCircle(CPoint(c.x + 50, c.y + 50), 25, 36));
    t.Stroke(ClosedCircle(CPoint(c.x + 60, c.y - 60), 20, 36));
    const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
    const referee::Verdict opened = referee::Judge(mesh);
    ASSERT_TRUE(opened.SoundOpen()) << opened.Describe();
    ASSERT_GT(opened.boundaryEdges, 0);

    struct Stretch {
        int subMode;
        CPoint at;
        int radius;
    };
    for (const Stretch& s : {Stretch{29, CPoint(c.x - 40, c.y - 40), 40}, Stretch{30, CPoint(c.x - 60, c.y + 70), 40},
             Stretch{29, CPoint(c.x + 50, c.y + 50), 45}}) {
        SCOPED_TRACE(testing::Message() << "sub-mode " << s.subMode << " at " << s.at.x - c.x << ", " << s.at.y - c.y);
        const int vertices = mesh.GetVNum(), steps = t.doc.UndoStepCount();
        t.tool->Reset();
        t.tool->SetSubMode(s.subMode);
        if (s.subMode == 29) {
            t.Stroke(ClosedCircle(s.at, s.radius, 36));
            ASSERT_EQ(t.tool->m_nDeformState, 0);
        }
        t.Stroke(ArchOver(s.at, s.radius, 70));
        EXPECT_TRUE(t.messages.empty());
        t.messages.clear();
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
        EXPECT_GT(mesh.GetVNum(), vertices);
        const referee::Verdict v = referee::Judge(mesh);
        EXPECT_TRUE(v.SoundOpen()) << v.Describe();
        // A loop round an opening takes it into the new piece's footprint.
        if (s.radius > 40) {
            EXPECT_GT(v.boundaryEdges, 0);
            EXPECT_LT(v.boundaryEdges, opened.boundaryEdges);
        } else {
            EXPECT_EQ(v.boundaryEdges, opened.boundaryEdges);
        }
    }
}

TEST(DeformGui, ABaseLoopLeftWithoutItsPathGoesFromThePart)
{
    // The part carries the loop stretch's base loop for the path that should
    // follow. Left by a right click or a command, the loop stayed drawn on the
    // part in every sub-mode, and was saved with it.
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    const double r = (t.ModelAt(c.x + 150, c.y) - t.ModelAt(c.x, c.y)).Magnitude();
    t.AddSphere(t.ModelAt(c.x, c.y), r);
    RecordWholeModel(t.doc);
    const int steps = t.doc.UndoStepCount();
    const std::vector<CPoint> loop = ClosedCircle(c, 40, 36);
    const gomb::XSubToy& part = t.doc.m_model.subToys[0];
    auto layLoop = [&] {
        t.tool->SetSubMode(29);
        t.Stroke(loop);
        ASSERT_EQ(t.tool->m_nDeformState, 0);
        ASSERT_GT(part.surfSpline.lines.size(), 2u);
    };

    layLoop();
    QTest::mousePress(t.w, Qt::RightButton, Qt::NoModifier, t.At(c.x + 200, c.y));
    QTest::mouseRelease(t.w, Qt::RightButton, Qt::NoModifier, t.At(c.x + 200, c.y));
    EXPECT_EQ(t.tool->GetSubMode(), -1);
    EXPECT_EQ(t.tool->m_nDeformState, -1);
    EXPECT_EQ(part.surfSpline.lines.size(), 0u);

    // Another command resets the tool, as the view's commands do.
    layLoop();
    t.tool->Reset();
    EXPECT_EQ(part.surfSpline.lines.size(), 0u);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
}

TEST(DeformGui, ALineStretchWithAnEndOffThePartLeavesNoTrace)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const auto [c, vertices, steps] = AddStretchBall(t, 2, 30);

    t.Stroke(Line(CPoint(c.x, c.y), CPoint(c.x + 300, c.y - 20)));
    const gomb::XSubToy& part = t.doc.m_model.subToys[0];
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    EXPECT_EQ(part.mesh3D.GetVNum(), vertices);
    EXPECT_EQ(part.extraMeshes.size(), 0u);
    EXPECT_EQ(part.surfSpline.lines.size(), 0u);
    EXPECT_EQ(part.sweepPts.size(), 0u);
    EXPECT_TRUE(t.messages.empty());
}

// One arch stroke with both ends on a ball lays a thin loop around the surface
// curve between its ends and pulls a piece out along the arch: the ball stays
// closed, keeps the loop, the path and the swept piece, and one undo step takes
// it all back. The loop must run anticlockwise seen from outside, or the trim
// would take the whole ball for the inside of the strip and the sweep would
// find nothing to weld to.
// The arch rises out of the part whichever way round it is drawn: over the
// chord or under it, from either end. (Turned about the chord alone, half of
// these stood under the surface and their piece burrowed into the ball.)
TEST(DeformGui, AnArchDrawnEitherWayRoundPullsThePieceOutOfTheBall)
{
    const struct {
        const char* name;
        int lift;      // pixels the arch rises above (positive) or below the chord
        bool backward; // drawn from its right end to its left
    } arches[] = {
        {"over, left to right", 60, false},
        {"over, right to left", 60, true},
        {"under, left to right", -60, false},
        {"under, right to left", -60, true},
    };
    for (const int subMode : {29, 30})
        for (const auto& k : arches) {
            SCOPED_TRACE(std::string(k.name) + (subMode == 29 ? ", loop stretch" : ", line stretch"));
            FreeHandView t;
            ASSERT_TRUE(t.s.exposed);
            const auto [c, vertices, steps] = AddStretchBall(t, 4, subMode);
            const Pnt3 centre = t.ModelAt(c.x, c.y);
            const double radius = (t.ModelAt(c.x + 150, c.y) - centre).Magnitude();
            std::vector<CPoint> arch = ArchOver(CPoint(c.x, c.y + (k.lift > 0 ? -10 : 10)), 40, k.lift);
            if (subMode == 29) {
                t.Stroke(ClosedCircle(CPoint(c.x, c.y + (k.lift > 0 ? -10 : 10)), 40, 36));
                ASSERT_EQ(t.tool->m_nDeformState, 0);
            }
            if (k.backward)
                std::reverse(arch.begin(), arch.end());
            t.Stroke(arch);
            EXPECT_TRUE(t.messages.empty());
            ASSERT_EQ(t.doc.UndoStepCount(), steps + 1);
            const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
            double farthest = 0;
            for (int v = 0; v < mesh.GetVNum(); ++v)
                farthest = std::max(farthest, (mesh.GetV(v).Pos() - centre).Magnitude());
            EXPECT_GT(farthest, radius * 1.15);
            const referee::Verdict v = referee::Judge(mesh);
            EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        }
}

// A painted ball keeps its paint through either stretch: the faces the sweep
// keeps show the texels they showed (the paint started afresh before), the new
// piece shows the ball's colour, and undo gives the paint back as it was.
TEST(DeformGui, StretchesKeepThePaintOfTheFacesTheyKeep)
{
    constexpr uint32_t kBase = 0x00C000, kDab = 0x2020E0;
    for (int subMode : {29, 30}) {
        SCOPED_TRACE(subMode);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        const StretchBall ball = AddStretchBall(t, 4, subMode);
        const CPoint c = ball.c;
        t.doc.m_model.subToys[0].color = kBase;
        InitSubToyTexPaint(t.doc, 0, kBase);
        t.doc.m_model.subToys[0].mesh3D.AverageLenCalculation();
        RecordWholeModel(t.doc);
        // Texels of the dab's colour, and faces with a strip of their own.
        auto count = [&t](int& faces) {
            gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
            const TexPaint& paint = mesh.GetTexPaint();
            const gomb::ColorI dab = painttexels::FromColorRef(kDab);
            int texels = 0;
            faces = 0;
            for (int f = 0; f < mesh.GetFNum(); ++f) {
                const FacePaintInfo& info = paint.faceInfo[f];
                if (!info.painted)
                    continue;
                ++faces;
                const gomb::Texture* image = painttexels::ImageTexture(mesh, t.doc.m_scene, info.image);
                for (int x = 0; x < 3 * paint.blockWidth; ++x)
                    for (int y = 0; y < paint.blockWidth; ++y)
                        texels += paintfix::Same(image->GetImage()(unsigned(info.x + x), unsigned(info.y + y)), dab);
            }
            return texels;
        };
        t.Brush(kDab);
        const CPoint dab(c.x - 100, c.y + 70);
        t.Stroke({dab, CPoint(dab.x + 20, dab.y)});
        t.tool->SetSubMode(subMode);
        int facesBefore = 0;
        const int texelsBefore = count(facesBefore);
        ASSERT_GT(texelsBefore, 0);

        if (subMode == 29) {
            t.Stroke(ClosedCircle(c, 40, 36));
            t.Stroke(ArchOver(c, 40, 60));
        } else {
            t.Stroke(ArchOver(CPoint(c.x, c.y - 10), 45, 60));
        }
        const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        ASSERT_GT(mesh.GetVNum(), ball.vertices) << "no stretch";
        ASSERT_EQ(mesh.GetTexPaint().faceInfo.size(), unsigned(mesh.GetFNum()));
        int facesAfter = 0;
        EXPECT_EQ(count(facesAfter), texelsBefore);
        EXPECT_EQ(facesAfter, facesBefore);

        t.doc.Undo();
        int facesBack = 0;
        EXPECT_EQ(count(facesBack), texelsBefore);
        EXPECT_EQ(facesBack, facesBefore);
        EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), ball.vertices);
    }
}

TEST(DeformGui, ALineStretchPullsAPieceOutOfABall)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const auto [c, vertices, steps] = AddStretchBall(t, 4, 30);
    ASSERT_TRUE(meshfix::IsClosedAndConsistent(t.doc.m_model.subToys[0].mesh3D));

    const std::vector<CPoint> arch = ArchOver(CPoint(c.x, c.y - 10), 45, 60);
    t.Stroke(arch);
    const gomb::XSubToy& part = t.doc.m_model.subToys[0];
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_GT(part.mesh3D.GetVNum(), vertices);
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(part.mesh3D));
    EXPECT_EQ(part.mesh3D.GetTexPaint().faceInfo.size(), unsigned(part.mesh3D.GetFNum()));
    EXPECT_EQ(part.extraMeshes.size(), 1u);
    EXPECT_TRUE(part.extraMeshes.size() > 0 && part.extraMeshes[0].GetFNum() > 0);
    // The thin loop: twenty control points on the surface, one line per segment.
    EXPECT_EQ(part.surfSpline.GetCtrlPointCount(), 20);
    EXPECT_EQ(part.surfSpline.lines.size(), 20u);
    Pnt3 middle(0, 0, 0), turn(0, 0, 0);
    const int corners = part.surfSpline.GetCtrlPointCount();
    for (int i = 0; i < corners; ++i)
        middle += part.surfSpline.GetCtrlPoint(i) * (1.0 / corners);
    for (int i = 0; i < corners; ++i)
        turn += (part.surfSpline.GetCtrlPoint(i) - middle).Cross(part.surfSpline.GetCtrlPoint((i + 1) % corners) - middle);
    EXPECT_GT(turn.dotmultiple(middle - t.ModelAt(c.x, c.y)), 0.0);
    EXPECT_EQ(part.sweepPts.size(), arch.size());
    EXPECT_TRUE(t.messages.empty());

    t.doc.Undo();
    const gomb::XSubToy& back = t.doc.m_model.subToys[0];
    EXPECT_EQ(back.mesh3D.GetVNum(), vertices);
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(back.mesh3D));
    EXPECT_EQ(back.extraMeshes.size(), 0u);
}

// Short arches, a few edges long and a few pixels high, as a quick flick of
// the pen gives them: each either pulls a piece out with the ball still closed
// and its faces agreeing on their orientation, or is refused and leaves the
// ball as it was.
TEST(DeformGui, ShortLineStretchesLeaveTheBallClosedAndOriented)
{
    struct Arch {
        int halfWidth, height, points;
    };
    const Arch arches[] = {{6, 8, 10}, {8, 6, 10}, {10, 12, 12}, {14, 10, 14}, {20, 4, 16}};
    for (const Arch& a : arches) {
        SCOPED_TRACE(testing::Message() << "arch " << 2 * a.halfWidth << " wide, " << a.height << " high");
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        const auto [c, vertices, steps] = AddStretchBall(t, 4, 30);

        std::vector<CPoint> arch;
        for (int i = 0; i <= a.points; ++i) {
            const double angle = M_PI * i / a.points;
            arch.push_back(CPoint(c.x - 20 - int(std::lround(a.halfWidth * std::cos(angle))),
                c.y - 10 - int(std::lround(a.height * std::sin(angle)))));
        }
        t.Stroke(arch);
        const gomb::XSubToy& part = t.doc.m_model.subToys[0];
        EXPECT_TRUE(meshfix::IsClosedAndConsistent(part.mesh3D));
        if (t.doc.UndoStepCount() == steps) {
            EXPECT_EQ(part.mesh3D.GetVNum(), vertices);
            // Too short for a loop is refused quietly, a sweep that fails aloud.
            EXPECT_LE(t.messages.size(), 1u);
            for (const std::string& m : t.messages)
                EXPECT_EQ(m, "模型生成失败！");
        } else {
            EXPECT_TRUE(t.messages.empty());
        }
    }
}

// A low arch, 80 pixels long and a few pixels high or flat, in either form of
// stretch, along which no sound piece could be swept: the ball stays as it
// was, and the user is told.
TEST(DeformGui, ALowArchIsRefusedWithAMessageInEitherStretch)
{
    const std::pair<int, int> cases[] = {{29, 0}, {30, 0}, {30, 4}}; // sub-mode, height in pixels
    for (const auto& [subMode, archHeight] : cases) {
        SCOPED_TRACE(testing::Message() << "sub-mode " << subMode << ", arch " << archHeight << " high");
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        const auto [c, vertices, steps] = AddStretchBall(t, 4, subMode);
        if (subMode == 29) {
            const std::vector<CPoint> loop = ClosedCircle(c, 40, 36);
            t.Stroke(loop);
            ASSERT_EQ(t.tool->m_nDeformState, 0);
        }
        std::vector<CPoint> arch;
        for (int i = 0; i <= 30; ++i) {
            const double a = M_PI * i / 30;
            arch.push_back(CPoint(c.x - int(std::lround(40 * std::cos(a))), c.y - int(std::lround(archHeight * std::sin(a)))));
        }
        t.Stroke(arch);
        const gomb::XSubToy& part = t.doc.m_model.subToys[0];
        EXPECT_EQ(t.doc.UndoStepCount(), steps);
        EXPECT_EQ(part.mesh3D.GetVNum(), vertices);
        EXPECT_TRUE(meshfix::IsClosedAndConsistent(part.mesh3D));
        EXPECT_EQ(part.extraMeshes.size(), 0u);
        EXPECT_EQ(t.messages, std::vector<std::string>{"模型生成失败！"});
    }
}

// A part of faces far longer than the band, as other programs write a
// cylinder (two rings joined by slivers the whole length, fanned ends): every
// band vertex lies beyond the band. Those past its moving-side end stayed put
// while the end's centre turned, and the bend said "模型生成失败！". The far
// end now turns whole and the near one stays.
// An arm of a ring has no joint: the section round it leaves the ring whole.
// The joint was taken all the same and the bend turned nearly the whole ring
// about it (or, once that was refused, a lengthwise section tore the arm
// open). Now the handles are not set and a drag leaves the ring as it was.
TEST(DeformGui, AJointOnAnArmOfARingIsNotSet)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const double R = 60, r = 20;
    gomb::TMeshBase ring;
    CreateTorusMesh(1.0f, float(r / R), ring);
    for (int v = 0; v < ring.GetVNum(); ++v)
        ring.GetV(v).Pos() = ring.GetV(v).Pos() * R; // facing the front view
    ring.ComputeNormals(true, true);
    ring.SetBoundaryFlag(0, 0, 0);
    ring.InitEdgeLen();
    ring.AverageLenCalculation();
    t.AddPart(ring);
    RecordWholeModel(t.doc);
    const int steps = t.doc.UndoStepCount();
    const gomb::TMesh before = t.doc.m_model.subToys[0].mesh3D;
    t.tool->SetSubMode(20);
    const double a = 0.02, b = 0.45; // off the rings of vertices
    const CPoint joint = t.WindowOf(Pnt3(R * std::cos(a), R * std::sin(a), r));
    const CPoint end = t.WindowOf(Pnt3(R * std::cos(b), R * std::sin(b), r));
    Click(t, joint);
    Click(t, end);
    EXPECT_EQ(t.tool->m_nDeformState, -1);
    t.Press(end);
    const CPoint to(end.x + 40, end.y + 10);
    for (const CPoint& p : Line(end, to, 2))
        t.Move(p);
    t.Release(to);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    const gomb::TMesh& after = t.doc.m_model.subToys[0].mesh3D;
    ASSERT_EQ(after.GetVNum(), before.GetVNum());
    for (int v = 0; v < after.GetVNum(); ++v)
        ASSERT_EQ((after.GetV(v).Pos() - before.GetV(v).Pos()).Magnitude(), 0.0) << v;
}

TEST(DeformGui, ABendOfAPartOfLongSliversTurnsItsFarEndWhole)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const double r = 40, h = 100;
    gomb::TMeshBase part = meshfix::ClosedCylinder(128, 1, r, 2 * h);
    for (int v = 0; v < part.GetVNum(); ++v) {
        const Pnt3 p = part.GetV(v).Pos();
        part.GetV(v).Pos() = Pnt3(p.x, p.z - h, -p.y); // standing along y
    }
    part.ComputeNormals(true, true);
    part.SetBoundaryFlag(0, 0, 0);
    part.InitEdgeLen();
    part.AverageLenCalculation();
    t.AddPart(part);
    RecordWholeModel(t.doc);
    const int steps = t.doc.UndoStepCount();
    t.tool->SetSubMode(20);
    const CPoint joint = t.WindowOf(Pnt3(0, 0, 0)), end = t.WindowOf(Pnt3(0, 0.6 * h, 0));
    Click(t, joint);
    Click(t, end);
    ASSERT_EQ(t.tool->m_nDeformState, 1);
    t.Press(end);
    const CPoint to(end.x + 20, end.y + 3);
    for (const CPoint& p : Line(end, to, 2))
        t.Move(p);
    t.Release(to);
    EXPECT_TRUE(t.messages.empty()) << (t.messages.empty() ? "" : t.messages[0]);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    const gomb::TMesh& bent = t.doc.m_model.subToys[0].mesh3D;
    const referee::Verdict v = referee::Judge(bent);
    EXPECT_TRUE(v.SoundClosed()) << v.Describe();
    // Each end turned as one: its rim's centre is its centre vertex, and the
    // far end's rim keeps its radius; the near end has not moved.
    const int n = 128, farCentre = 2 * n + 1, nearCentre = 2 * n;
    for (const int ring : {0, 1}) {
        Pnt3 centre;
        for (int i = 0; i < n; ++i)
            centre += bent.GetV(ring * n + i).Pos();
        centre = centre * (1.0 / n);
        const Pnt3 middle = bent.GetV(ring ? farCentre : nearCentre).Pos();
        EXPECT_LT((centre - middle).Magnitude(), 1e-6 * r) << ring;
        EXPECT_NEAR((bent.GetV(ring * n).Pos() - middle).Magnitude(), r, 1e-6 * r) << ring;
    }
    EXPECT_EQ((bent.GetV(nearCentre).Pos() - part.GetV(nearCentre).Pos()).Magnitude(), 0.0);
    EXPECT_GT((bent.GetV(farCentre).Pos() - part.GetV(farCentre).Pos()).Magnitude(), 0.1 * r);
}
