// The axis and contour deformations and the flattening brush of the free-hand
// tool in the real 3D view, on the limb of deform_fixture.h: a new course drawn
// for the axis bends it and one folding it onto itself is refused; guides laid
// beside a stroke reshape one side, a right click deleting a point reshapes its
// own guide's side, and guide moves faster than frames or beyond what the part
// can take end where slow moves end; each move of a flattening drag smooths the
// part picked under it. Each edit is one undo step. The joint is in
// deform_joint_gui_test.cpp, the stretches in deform_stretch_gui_test.cpp.
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/shape/outline_meshes.h"
#include "tests/app/gui/deform_fixture.h"
#include "tests/support/test_support.h"

using gomb::Pnt3;
using strokes::Line;
using deformfix::Limb;
using deformfix::LayGuidesAlongTheLimb;
using deformfix::Click;
using deformfix::Drag;
using freehandfix::RecordWholeModel;

TEST(DeformGui, ANewCourseForTheAxisBendsThePartAlongIt)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    Limb limb(t);
    // Pencil lines along the limb and across it go with the bent surface.
    freehandfix::DrawPencilCross(t, CPoint(300, 250), 420, 245, 130);
    ASSERT_GE(limb.Mesh().GetPencilLine()->size(), 1u);
    const gomb::FreehandLine drawn = (*limb.Mesh().GetPencilLine())[0];
    t.tool->SetSubMode(SubMode::AxisDeform);
    const int steps = t.doc.UndoStepCount();

    // A click on the limb chooses it; the axis stroke then crosses it whole.
    Click(t, CPoint(300, 250));
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::AxisPartPicked);
    t.Stroke(Line(CPoint(100, 250), CPoint(500, 250)));
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::AxisStrokeKept);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    EXPECT_EQ(limb.Off(limb.rest), 0.0);

    // The new course: straight on for 150 pixels, then straight up. It is laid
    // from where the axis stroke enters the limb, 40 pixels further right.
    std::vector<CPoint> course = Line(CPoint(100, 250), CPoint(250, 250));
    for (const CPoint& p : Line(CPoint(250, 240), CPoint(250, 20)))
        course.push_back(p);
    t.Stroke(course);
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::Idle);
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
    t.tool->SetSubMode(SubMode::AxisDeform);
    const int steps = t.doc.UndoStepCount();
    Click(t, CPoint(300, 250));
    t.Stroke(Line(CPoint(100, 250), CPoint(500, 250)));
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::AxisStrokeKept);

    std::vector<CPoint> course = Line(CPoint(100, 250), CPoint(300, 250));
    for (const CPoint& p : Line(CPoint(300, 270), CPoint(100, 270)))
        course.push_back(p);
    t.Stroke(course);
    EXPECT_TRUE(t.messages.empty()) << t.messages[0];
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::AxisStrokeKept);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    EXPECT_EQ(limb.Off(limb.rest), 0.0);

    t.Stroke(Line(CPoint(100, 250), CPoint(500, 210)));
    EXPECT_TRUE(t.messages.empty()) << t.messages[0];
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::Idle);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_GT(limb.Off(limb.rest), 0.0);
}

TEST(DeformGui, GuidesBesideAStrokeReshapeOneSideAndEachEditIsOneStep)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    Limb limb(t);
    t.tool->SetSubMode(SubMode::ContourDeform);
    const int steps = t.doc.UndoStepCount();

    // A stroke along the limb's axis lays the guides 10 pixels beyond it.
    t.Stroke(Line(CPoint(160, 250), CPoint(440, 250)));
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::ContourGuidesBuilt);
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
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::ContourGuidesBuilt);

    t.doc.Undo();
    t.doc.Undo();
    EXPECT_EQ(limb.Off(limb.rest), 0.0);

    // The flattening brush smooths under the cursor while the button is held and
    // records one step at the release; only vertices near the drag move.
    // (Back at the first step, a new step takes the place of those undone.)
    t.tool->SetSubMode(SubMode::Flatten);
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
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::ContourGuidesBuilt);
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
        t.tool->SetSubMode(SubMode::Flatten);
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
        t.tool->SetSubMode(SubMode::Flatten);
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
        t.tool->SetSubMode(SubMode::Flatten);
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
