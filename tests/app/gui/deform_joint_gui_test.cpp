// The joint of the free-hand tool in the real 3D view, on the limb of
// deform_fixture.h: a bend at a joint and a twist that a later bend keeps, the
// hovers and queued moves of the gesture, a bend stopped where the limb would
// pass through itself, the joint kept between presses, a ring's arm, a child
// dragged over its parent and a part of long slivers, each with its undo step.
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/shape/primitive_meshes.h"
#include "tests/app/gui/deform_fixture.h"
#include "tests/app/gui/exposure_hold.h"
#include "tests/app/gui/wired_toy_view.h"
#include "tests/app/model/doc_fakes.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"
#include "tests/support/test_support.h"

using gomb::Pnt3;
using strokes::Line;
using deformfix::Limb;
using deformfix::Click;
using deformfix::PlaceJointHandles;
using deformfix::Drag;
using freehandfix::RecordWholeModel;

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
    t.tool->SetSubMode(SubMode::JointDeform);
    const int steps = t.doc.UndoStepCount();

    // The joint handle, then the end handle, both on the limb.
    Click(t, CPoint(300, 250));
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::JointHandlePlaced);
    Click(t, CPoint(420, 250));
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::JointRegionShown);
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
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::JointBending);
    for (const CPoint& p : Line(CPoint(420, 250), CPoint(385, 165), 8))
        t.Move(p);
    t.Release(CPoint(385, 165));
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::JointBendRecorded);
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
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::JointBending);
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
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::Idle);

    // A right click ends the gesture, a second one leaves the sub-mode.
    t.tool->SetSubMode(SubMode::JointDeform);
    Click(t, CPoint(300, 250));
    Click(t, CPoint(420, 250));
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::JointRegionShown);
    QTest::mouseClick(t.w, Qt::RightButton, Qt::NoModifier, t.At(200, 400));
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::Idle);
    EXPECT_FALSE(limb.Mesh().ShowMarkedVert);
    QTest::mouseClick(t.w, Qt::RightButton, Qt::NoModifier, t.At(200, 400));
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Select);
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
    t.tool->SetSubMode(SubMode::JointDeform);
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
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::JointHandlePlaced);
    t.Flush();
    const QImage before = shown();
    EXPECT_TRUE(hoverDraws(CPoint(330, 240)));
    t.Flush();
    const QImage line = shown();
    EXPECT_NE(line, before);
    v.Render();
    EXPECT_EQ(shown(), line);

    Click(t, CPoint(420, 250));
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::JointRegionShown);
    EXPECT_FALSE(hoverDraws(CPoint(420, 250)));
    t.Press(CPoint(420, 250));
    for (const CPoint& p : Line(CPoint(420, 250), CPoint(385, 165), 8))
        t.Move(p);
    t.Release(CPoint(385, 165));
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::JointBendRecorded);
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
            EXPECT_EQ(t.tool->m_nDeformState, DeformStep::JointBendRecorded);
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
    t.tool->SetSubMode(SubMode::JointDeform);
    const int steps = t.doc.UndoStepCount();
    Click(t, CPoint(300, 250));
    Click(t, CPoint(420, 250));
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::JointRegionShown);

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
            EXPECT_EQ(t.tool->m_nDeformState, DeformStep::JointBending);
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
    t.tool->SetSubMode(SubMode::JointDeform);
    const double a = 0.02, b = 0.45; // off the rings of vertices
    const CPoint joint = t.WindowOf(Pnt3(R * std::cos(a), R * std::sin(a), r));
    const CPoint end = t.WindowOf(Pnt3(R * std::cos(b), R * std::sin(b), r));
    Click(t, joint);
    Click(t, end);
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::Idle);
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

    t.tool->SetSubMode(SubMode::JointDeform);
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
    t.tool->SetSubMode(SubMode::JointDeform);
    const CPoint joint = t.WindowOf(Pnt3(0, 0, 0)), end = t.WindowOf(Pnt3(0, 0.6 * h, 0));
    Click(t, joint);
    Click(t, end);
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::JointRegionShown);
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
