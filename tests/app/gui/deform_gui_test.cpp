// The bends of the free-hand tool in the real 3D view, on a limb (a closed
// cylinder) lying across the view: a bend at a joint, a twist that a later bend
// keeps, a new course drawn for the axis, guides beside a stroke and the
// flattening brush, each with its undo step. The stretches are in
// deform_stretch_gui_test.cpp.
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/primitive_meshes.h"
#include "tests/app/gui/exposure_hold.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/app/gui/window_strokes.h"
#include "tests/app/gui/wired_toy_view.h"
#include "tests/app/model/doc_fakes.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"
#include "tests/support/test_support.h"

using gomb::Pnt3;
using strokes::Line;

namespace {

using freehandfix::RecordWholeModel;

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

// The joint gesture on the limb: the joint handle at x = 300, the end handle
// at 420, both placed.
void PlaceJointHandles(FreeHandView& t)
{
    t.tool->SetSubMode(20);
    Click(t, CPoint(300, 250));
    Click(t, CPoint(420, 250));
    EXPECT_EQ(t.tool->m_nDeformState, 1);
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
            // A pencil cross on the end the bend turns.
            freehandfix::DrawPencilCross(t, CPoint(390, 250), 390, 250, 24);
            EXPECT_GT(freehandfix::PencilPointCount(t.doc.m_model.subToys[0].mesh3D), 0);
            PlaceJointHandles(t);
            std::vector<CPoint> moves = Line(CPoint(420, 250), CPoint(385, 165), 8);
            for (const CPoint& p : Line(CPoint(385, 165), k.to, 8))
                moves.push_back(p);
            t.Press(CPoint(420, 250));
            Drag(t, moves, queued);
            // The lines lie on the bent surface the user sees, before the release.
            EXPECT_EQ(freehandfix::PencilPointsOffTheirFaces(t.doc.m_model.subToys[0].mesh3D, 1e-9), 0);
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

// A press on a handle makes the joint at the other one. While the limb and the
// handles stand as they were since the joint was made, the joint is handed
// back as it was made; after a change of the limb it is made again, exactly as
// a tool that kept nothing makes it.
TEST(DeformGui, APressOnAHandleMakesTheJointAgainOnlyAfterTheLimbChanged)
{
    enum Between { kNothing, kTwist, kMoved };
    const struct {
        const char* what;
        Between between;
        bool madeAgain;
    } cases[] = {
        {"nothing between", kNothing, false},
        {"a twist between", kTwist, true},
        {"the limb moved down three pixels between", kMoved, true},
    };
    struct Joint {
        Pnt3 planePoint, axis, bandStart, bandEnd;
        float radius = 0, unit = 0;
        std::vector<int> regionA, regionB;
        int made = 0; // searches and regions made by the press
    };
    auto same = [](const Pnt3& a, const Pnt3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto press = [&c](bool keepNothing) {
            FreeHandView t;
            EXPECT_TRUE(t.s.exposed);
            Limb limb(t);
            PlaceJointHandles(t);
            if (c.between == kTwist)
                QTest::keyClick(t.w, Qt::Key_Left);
            if (c.between == kMoved) {
                const Pnt3 down = t.ModelAt(300, 253) - t.ModelAt(300, 250);
                for (int v = 0; v < limb.Mesh().GetVNum(); ++v)
                    limb.Mesh().GetV(v).Pos() += down;
            }
            if (keepNothing)
                t.tool->m_jointMemo = JointMemo();
            const int made = t.tool->m_jointMemo.Made();
            t.Press(CPoint(420, 250));
            EXPECT_EQ(t.tool->m_nDeformState, 2);
            Joint j;
            j.planePoint = t.tool->m_jointPlanePoint;
            j.axis = t.tool->m_jointAxis;
            j.bandStart = t.tool->m_jointBandStart;
            j.bandEnd = t.tool->m_jointBandEnd;
            j.radius = t.tool->m_fJointRadius;
            j.unit = t.tool->m_fJointUnit;
            j.regionA.assign(t.tool->m_jointRegionA.begin(), t.tool->m_jointRegionA.end());
            j.regionB.assign(t.tool->m_jointRegionB.begin(), t.tool->m_jointRegionB.end());
            j.made = t.tool->m_jointMemo.Made() - made;
            t.Release(CPoint(420, 250));
            return j;
        };
        const Joint kept = press(false), fresh = press(true);
        EXPECT_EQ(kept.made > 0, c.madeAgain) << kept.made << " made";
        EXPECT_TRUE(same(kept.planePoint, fresh.planePoint));
        EXPECT_TRUE(same(kept.axis, fresh.axis));
        EXPECT_TRUE(same(kept.bandStart, fresh.bandStart));
        EXPECT_TRUE(same(kept.bandEnd, fresh.bandEnd));
        EXPECT_EQ(kept.radius, fresh.radius);
        EXPECT_EQ(kept.unit, fresh.unit);
        EXPECT_EQ(kept.regionA, fresh.regionA);
        EXPECT_EQ(kept.regionB, fresh.regionB);
        EXPECT_FALSE(fresh.regionB.empty());
    }
}

TEST(DeformGui, ANewCourseForTheAxisBendsThePartAlongIt)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    Limb limb(t);
    // Pencil lines along the limb and across it go with the bent surface.
    freehandfix::DrawPencilCross(t, CPoint(300, 250), 420, 245, 130);
    ASSERT_GE(limb.Mesh().GetPencilLine()->size(), 1u);
    const gomb::FreehandLine drawn = (*limb.Mesh().GetPencilLine())[0];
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
    EXPECT_EQ(freehandfix::PencilPointsOffTheirFaces(limb.Mesh(), 1e-6), 0);
    const gomb::FreehandLine& bent = (*limb.Mesh().GetPencilLine())[0];
    ASSERT_EQ(bent.SurfacePts.size(), drawn.SurfacePts.size());
    const int last = int(drawn.SurfacePts.size()) - 1;
    EXPECT_LT(t.WindowOf(bent.SurfacePts[last]).y, 200);

    t.doc.Undo();
    EXPECT_EQ(limb.Off(limb.rest), 0.0);
    for (int k = 0; k <= last; ++k)
        EXPECT_LT(((*limb.Mesh().GetPencilLine())[0].SurfacePts[k] - drawn.SurfacePts[k]).Magnitude(), 1e-6);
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
        // A pencil cross on the larger ball, where the drag smooths it.
        freehandfix::DrawPencilCross(t, CPoint(c.x - 60, c.y + 5), c.x - 60, c.y + 5, 36);
        const gomb::TMesh& big = t.doc.m_model.subToys[0].mesh3D;
        ASSERT_GT(freehandfix::PencilPointCount(big), 0);
        t.tool->SetSubMode(16);
        t.Press(moves.front());
        Drag(t, std::vector<CPoint>(moves.begin() + 1, moves.end()), queued);
        t.s.view.FlushRender();
        // The lines lie on the surface the user sees, before the release.
        EXPECT_EQ(freehandfix::PencilPointsOffTheirFaces(big, 1e-9), 0);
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

// In the joint tool a press on the marker of a picked child part drags it over
// its parent. The release records the move as one step, so undo puts the child
// back and redo moves it again; the parent stays as it is.
TEST(DeformGui, AChildDraggedOverItsParentInTheJointToolIsOneStep)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.HideTips();
    const CPoint c = t.Centre();
    const Pnt3 o = t.ModelAt(c.x, c.y);
    const Pnt3 right = t.ModelAt(c.x + 1, c.y) - o, up = t.ModelAt(c.x, c.y - 1) - o;
    const double pixel = right.Magnitude();
    const Pnt3 towards = right.Cross(up).Normalize();
    t.AddSphere(o, pixel * 150, 3);
    const Pnt3 pivot = o + towards * (pixel * 150);
    gomb::XSubToy& child = t.AddSphere(pivot, pixel * 20, 2);
    child.fatherIdx = 0;
    child.pivot = pivot;
    for (int i = 0; i < t.doc.m_model.size(); ++i)
        t.doc.m_model.subToys[i].id = t.doc.NewPartId();
    RecordWholeModel(t.doc);
    auto mesh = [&](int i) -> gomb::TMesh& { return t.doc.m_model.subToys[i].mesh3D; };
    const Pnt3 parentAt = mesh(0).GetV(0).Pos(), childAt = mesh(1).GetV(0).Pos();
    const int steps = t.doc.UndoStepCount();

    t.tool->SetSubMode(20);
    Click(t, c); // picks the child, whose marker is then drawn
    ASSERT_GT(t.tool->m_pickedToys.size(), 0u);
    ASSERT_EQ(t.tool->m_pickedToys[0], 1);
    t.Press(c);
    ASSERT_EQ(t.tool->m_nDraggedChild, 1);
    for (int dx = 5; dx <= 60; dx += 5) {
        t.Move(CPoint(c.x + dx, c.y));
        t.Flush();
    }
    t.Release(CPoint(c.x + 60, c.y));
    const Pnt3 dragged = mesh(1).GetV(0).Pos();
    EXPECT_GT((dragged - childAt).Magnitude(), pixel * 30);
    ASSERT_EQ(t.doc.UndoStepCount(), steps + 1);

    t.doc.Undo();
    EXPECT_EQ((mesh(1).GetV(0).Pos() - childAt).Magnitude(), 0.0);
    t.doc.Redo();
    EXPECT_EQ((mesh(1).GetV(0).Pos() - dragged).Magnitude(), 0.0);
    EXPECT_EQ((mesh(0).GetV(0).Pos() - parentAt).Magnitude(), 0.0);
    EXPECT_TRUE(t.messages.empty());
}

// A part of faces far longer than the band, as other programs write a
// cylinder (two rings joined by slivers the whole length, fanned ends): every
// band vertex lies beyond the band. Those past its moving-side end stayed put
// while the end's centre turned, and the bend said "模型生成失败！". The far
// end now turns whole and the near one stays.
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
