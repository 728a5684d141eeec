// Turning, moving and scaling picked parts with the handles in the real 3D view,
// driven by synthetic mouse and key events: the handle under the cursor, the
// drags, the snap onto a lined-up part, one undo step per drag, and everything a
// part carries following its mesh.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <vector>

#include <X11/keysym.h>

#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "tests/app/gui/document_sees_view.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/x_input.h"

using gomb::Pnt3;

namespace {

constexpr double kDegree = M_PI / 180;

struct TransformView : FreeHandView {
    // The view state of a transform, as the frame's command enters it: selection
    // sub-mode, every part's handle centre on its box centre.
    void Enter(TransformMode state)
    {
        s.view.Transform().SetMode(state);
        tool->SetSubMode(SubMode::Select);
        for (int i = 0; i < doc.m_model.size(); ++i) {
            gomb::TMesh& mesh = doc.m_model.subToys[i].mesh3D;
            mesh.Centre3D = mesh.GetMeshBoxCenter3D();
        }
    }
    // The view with the keyboard, one ball of radius 30 at the origin, in move mode.
    bool MoveModeOnABall()
    {
        w->requestActivate();
        if (!QTest::qWaitForWindowActive(w, testsupport::kEventWaitMs))
            return false;
        AddSphere(Pnt3(0, 0, 0), 30);
        Enter(TransformMode::Move);
        return true;
    }
    // One undo step holding the parts as they are now, to undo back to.
    void RecordStart()
    {
        tool->RecordUndoStep(FFreeHandDrawToy::ModelRecord::Geometry,
            gomb::cvector<bool>(unsigned(doc.m_model.size()), true), false);
    }
    void Click(const CPoint& p)
    {
        Press(p);
        Release(p);
    }
    // A pixel length of the view as a model length.
    double Px() { return tool->GetPixelLength(); }
    // The window point of a model point, kept as doubles.
    Pnt3 Window(const Pnt3& p) { return WindowPointOf(s.view, p); }
};

// Gives the part something in each of its other geometric members.
void Load(gomb::XSubToy& part, const Pnt3& at)
{
    gomb::TMeshBase extra = meshfix::Tetrahedron();
    for (int v = 0; v < extra.GetVNum(); ++v)
        extra.GetV(v).Pos() = extra.GetV(v).Pos() * 10 + at + Pnt3(60, 0, 0);
    extra.ComputeNormals(true, true);
    part.extraMeshes.push_back(gomb::TMesh(extra));
    part.boundCtrlPts.push_back(at + Pnt3(30, 20, 5));
    part.outline.AddCtrlPoint(at + Pnt3(-30, 20, -5));
    part.outline.AddCtrlPoint(at + Pnt3(-30, -20, 0));
    gomb::CSpline curve;
    curve.AddCtrlPoint(at + Pnt3(0, 0, 40));
    curve.AddCtrlPoint(at + Pnt3(0, 40, 0));
    gomb::cvector<int> faces;
    faces.push_back(0);
    faces.push_back(1);
    part.surfSpline = gomb::C3DSpline(curve, faces, 0);
    part.sweepPts.push_back(at + Pnt3(0, -50, 10));
    part.pivot = at + Pnt3(0, 40, 0);
    part.center = at + Pnt3(2, 3, 4);
    // A pencil line across two faces, drawn on the surface as the free line
    // lays it: each point at its face's centre.
    gomb::FreehandLine pencil;
    for (int f : {0, 1}) {
        const gomb::TMesh& m = part.mesh3D;
        const gomb::TFace& t = m.GetF(f);
        pencil.FlatPts.push_back(Pnt3());
        pencil.SurfacePts.push_back((m.GetV(t.p(0)).Pos() + m.GetV(t.p(1)).Pos() + m.GetV(t.p(2)).Pos()) * (1.0 / 3));
        pencil.FaceIdx.push_back(f);
        pencil.EdgeIdx.push_back(-1);
        pencil.BaryCoords.push_back(Pnt3(1.0 / 3, 1.0 / 3, 1.0 / 3));
    }
    part.mesh3D.GetPencilLine()->push_back(pencil);
}

// Points of every geometric member of a part, in a fixed order.
std::vector<Pnt3> Members(const gomb::XSubToy& part, bool withSweep = true)
{
    std::vector<Pnt3> p;
    const gomb::TMesh& m = part.mesh3D;
    p.push_back(m.GetV(0).Pos());
    p.push_back(m.GetV(m.GetVNum() / 2).Pos());
    p.push_back(m.GetV(m.GetVNum() - 1).Pos());
    for (unsigned k = 0; k < part.extraMeshes.size(); ++k)
        p.push_back(part.extraMeshes[int(k)].GetV(0).Pos());
    for (unsigned i = 0; i < part.boundCtrlPts.size(); ++i)
        p.push_back(part.boundCtrlPts[int(i)]);
    for (int i = 0; i < part.outline.size(); ++i)
        p.push_back(part.outline.p(i));
    for (int i = 0; i < part.surfSpline.GetCtrlPointCount(); ++i)
        p.push_back(part.surfSpline.GetCtrlPoint(i));
    for (unsigned i = 0; withSweep && i < part.sweepPts.size(); ++i)
        p.push_back(part.sweepPts[int(i)]);
    const gomb::cvector<gomb::FreehandLine>& pencil = *m.GetPencilLine();
    for (unsigned l = 0; l < pencil.size(); ++l)
        for (unsigned k = 0; k < pencil[int(l)].SurfacePts.size(); ++k)
            p.push_back(pencil[int(l)].SurfacePts[int(k)]);
    p.push_back(part.pivot);
    p.push_back(part.center);
    return p;
}

// Every pair of points keeps its distance: the part moved as one rigid body.
void ExpectRigid(const std::vector<Pnt3>& before, const std::vector<Pnt3>& after)
{
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        for (size_t j = i + 1; j < before.size(); ++j)
            EXPECT_NEAR((after[i] - after[j]).Magnitude(), (before[i] - before[j]).Magnitude(), 1e-6)
                << i << " " << j;
}

Pnt3 BoxCentre(gomb::TMeshBase& m)
{
    m.BoxValid = false;
    return m.GetMeshBoxCenter3D();
}

double Volume(const gomb::TMeshBase& m)
{
    double v = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const gomb::TFace& t = m.GetF(f);
        const Pnt3 a = m.GetV(t.p(0)).Pos(), b = m.GetV(t.p(1)).Pos(), c = m.GetV(t.p(2)).Pos();
        v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
    return v / 6;
}

// Counts the releases of one key a window receives, repeats included.
struct KeyReleases : QObject {
    explicit KeyReleases(int key) : key(key) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == key)
            ++count;
        return false;
    }
    int key;
    int count = 0;
};

// The signed angle from window vector a to window vector b.
double WindowAngle(const Pnt3& a, const Pnt3& b)
{
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}

} // namespace

TEST(FreeHandTransformsGui, MoveDragSnapsOntoALinedUpPartWithOneUndoStep)
{
    TransformView t;
    ASSERT_TRUE(t.s.exposed);
    ASSERT_GT(std::fabs(t.s.view.m_viewVec1.z), 0.99);
    const double px = t.Px();
    Load(t.AddSphere(Pnt3(-100, 0, 0), 30), Pnt3(-100, 0, 0));
    // One pixel higher on screen: lined up in y.
    t.AddSphere(Pnt3(100, px, 0), 30);
    t.RecordStart();
    t.Enter(TransformMode::Move);
    const int steps = t.doc.UndoStepCount();
    const std::vector<Pnt3> before = Members(t.doc.m_model.subToys[0]);
    const std::vector<Pnt3> keptBefore = Members(t.doc.m_model.subToys[0], false);
    const Pnt3 other = BoxCentre(t.doc.m_model.subToys[1].mesh3D);

    const CPoint a = t.WindowOf(Pnt3(-100, 0, 0));
    t.Move(CPoint(a.x - 3, a.y - 3));
    t.Press(a);
    ASSERT_EQ(t.tool->m_nFirstPickedToy, 0);
    ASSERT_EQ(t.tool->m_pickedToys.size(), 1u);
    ASSERT_EQ(t.tool->m_alignedToys.size(), 1u);
    EXPECT_EQ(t.tool->m_alignedToys[0], 1);
    for (int k = 1; k <= 5; ++k)
        t.Move(CPoint(a.x + 30 * k, a.y));

    // Everything the part carries moved by the cursor's 150 pixels; the handle
    // centre went along.
    gomb::XSubToy& part = t.doc.m_model.subToys[0];
    const std::vector<Pnt3> moved = Members(part);
    for (size_t i = 0; i < before.size(); ++i) {
        const Pnt3 d = moved[i] - before[i];
        EXPECT_NEAR(d.x, 150 * px, 1e-4) << i;
        EXPECT_NEAR(d.y, 0, 1e-6) << i;
        EXPECT_NEAR(d.z, 0, 1e-6) << i;
    }
    const Pnt3 centre = BoxCentre(part.mesh3D);
    EXPECT_NEAR((part.mesh3D.Centre3D - centre).Magnitude(), 0, 1e-9);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);

    // Button up: the y of the box centres agree; x was too far to snap.
    t.Release(CPoint(a.x + 150, a.y));
    const Pnt3 snapped = BoxCentre(part.mesh3D);
    EXPECT_NEAR(snapped.y, other.y, 1e-9);
    EXPECT_NEAR(snapped.x, centre.x, 1e-9);
    EXPECT_NEAR(snapped.z, centre.z, 1e-9);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_EQ(t.tool->m_alignedToys.size(), 0u);
    EXPECT_NEAR((BoxCentre(t.doc.m_model.subToys[1].mesh3D) - other).Magnitude(), 0, 1e-12);

    // A click without a drag records nothing.
    t.Click(a);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);

    t.doc.Undo();
    ASSERT_EQ(t.doc.m_model.size(), 2);
    // Undo puts back what its snapshot keeps, but not the outline centre (last);
    // the sweep path, drawn for a stretch of a mesh no longer shown, is dropped.
    EXPECT_TRUE(t.doc.m_model.subToys[0].sweepPts.empty());
    const std::vector<Pnt3> kept = Members(t.doc.m_model.subToys[0], false);
    ASSERT_EQ(kept.size(), keptBefore.size());
    for (size_t i = 0; i + 1 < keptBefore.size(); ++i)
        EXPECT_NEAR((kept[i] - keptBefore[i]).Magnitude(), 0, 1e-9) << i;
}

TEST(FreeHandTransformsGui, ADragEndedBeforeItsReleaseIsStillOneUndoStep)
{
    // A right click, a command or an undo during a drag ended the transform
    // without its undo step: the part stayed where the drag left it, and the
    // next undo took it back along with the step before.
    TransformView t;
    ASSERT_TRUE(t.s.exposed);
    const DocumentSeesView sees(t.s.view, t.doc);
    const double px = t.Px();
    t.AddSphere(Pnt3(-100, 0, 0), 30);
    t.AddSphere(Pnt3(100, 80, 0), 30);
    t.RecordStart();
    t.Enter(TransformMode::Move);
    const int steps = t.doc.UndoStepCount();
    gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
    const Pnt3 start = BoxCentre(mesh);
    const CPoint a = t.WindowOf(Pnt3(-100, 0, 0));
    auto drag = [&](const CPoint& from, int dx, int dy) {
        t.Press(from);
        ASSERT_EQ(t.tool->m_nFirstPickedToy, 0);
        for (int k = 1; k <= 5; ++k)
            t.Move(CPoint(from.x + dx * k / 5, from.y + dy * k / 5));
    };

    // The right click leaves the move state; the drag so far is one step.
    drag(a, 100, 0);
    QTest::mousePress(t.w, Qt::RightButton, Qt::NoModifier, t.At(a.x + 100, a.y));
    QTest::mouseRelease(t.w, Qt::RightButton, Qt::NoModifier, t.At(a.x + 100, a.y));
    EXPECT_EQ(t.s.view.Transform().Mode(), TransformMode::None);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    t.Release(CPoint(a.x + 100, a.y));
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    const Pnt3 moved = BoxCentre(mesh);
    EXPECT_NEAR(moved.x - start.x, 100 * px, 1e-4);
    t.doc.Undo();
    EXPECT_NEAR((BoxCentre(t.doc.m_model.subToys[0].mesh3D) - start).Magnitude(), 0, 1e-6);
    ASSERT_EQ(t.doc.m_model.size(), 2);
    t.doc.Redo();
    EXPECT_NEAR((BoxCentre(t.doc.m_model.subToys[0].mesh3D) - moved).Magnitude(), 0, 1e-6);

    // An undo during a drag takes back that drag, not the step before it.
    t.Enter(TransformMode::Move);
    const CPoint b = t.WindowOf(moved);
    drag(b, 0, 60);
    t.doc.Undo();
    t.Release(CPoint(b.x, b.y + 60));
    ASSERT_EQ(t.doc.m_model.size(), 2);
    EXPECT_NEAR((BoxCentre(t.doc.m_model.subToys[0].mesh3D) - moved).Magnitude(), 0, 1e-6);
    EXPECT_TRUE(t.doc.IsCanReDo());

    // A redo during a drag: the drag is recorded and, like any new step, ends
    // the steps that could be redone; nothing else happens.
    t.Enter(TransformMode::Move);
    drag(b, 0, -60);
    t.doc.Redo();
    t.Release(CPoint(b.x, b.y - 60));
    EXPECT_FALSE(t.doc.IsCanReDo());
    EXPECT_NEAR(BoxCentre(t.doc.m_model.subToys[0].mesh3D).y - moved.y, 60 * px, 1e-4);
    t.doc.Undo();
    EXPECT_NEAR((BoxCentre(t.doc.m_model.subToys[0].mesh3D) - moved).Magnitude(), 0, 1e-6);
}

TEST(FreeHandTransformsGui, AxisHandleAndArrowKeysConstrainTheMove)
{
    TransformView t;
    ASSERT_TRUE(t.s.exposed);
    ASSERT_TRUE(t.MoveModeOnABall());
    const double px = t.Px();
    const CPoint o = t.WindowOf(Pnt3(0, 0, 0));
    const int steps = t.doc.UndoStepCount();
    t.Click(o);
    ASSERT_EQ(t.tool->m_nFirstPickedToy, 0);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);

    // The handles under the cursor: the x axis, the y axis (up on screen), the
    // centre sphere, nothing.
    const double s = t.s.view.ScreenScale();
    struct Hover {
        Pnt3 at;
        int handle;
    };
    const Hover hovers[] = {{Pnt3(80 * s, 0, 0), 0}, {Pnt3(0, 80 * s, 0), 1}, {Pnt3(-60 * s, -60 * s, 0), -1}};
    for (const Hover& h : hovers) {
        t.Move(t.WindowOf(h.at));
        EXPECT_EQ(t.tool->m_nActiveHandle, h.handle) << h.at.x << " " << h.at.y;
    }

    // A drag that starts on the x handle moves along x only.
    gomb::XSubToy& part = t.doc.m_model.subToys[0];
    const Pnt3 start = BoxCentre(part.mesh3D);
    const CPoint h = t.WindowOf(Pnt3(80 * s, 0, 0));
    t.Move(h);
    ASSERT_EQ(t.tool->m_nActiveHandle, 0);
    t.Press(h);
    EXPECT_EQ(t.tool->m_nFirstPickedToy, 0);
    t.Move(CPoint(h.x + 30, h.y + 40));
    t.Release(CPoint(h.x + 30, h.y + 40));
    const Pnt3 along = BoxCentre(part.mesh3D) - start;
    EXPECT_NEAR(along.x, 30 * px, 1e-4);
    EXPECT_NEAR(along.y, 0, 1e-9);
    EXPECT_NEAR(along.z, 0, 1e-9);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);

    // Arrow keys step 3 pixels while the button is held; each key up records
    // the step, the button up adds none.
    // On the centre sphere, clear of the z axis seen end-on at the centre.
    const CPoint c = t.WindowOf(BoxCentre(part.mesh3D));
    t.Move(CPoint(c.x - 10, c.y + 10));
    ASSERT_EQ(t.tool->m_nActiveHandle, 3);
    const Pnt3 held = BoxCentre(part.mesh3D);
    QTest::keyClick(t.w, Qt::Key_Right);
    EXPECT_NEAR((BoxCentre(part.mesh3D) - held).Magnitude(), 0, 1e-12);
    t.Press(CPoint(c.x - 10, c.y + 10));
    QTest::keyPress(t.w, Qt::Key_Right);
    EXPECT_NEAR(BoxCentre(part.mesh3D).x - held.x, 3 * px, 1e-4);
    QTest::keyRelease(t.w, Qt::Key_Right);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 2);
    QTest::keyPress(t.w, Qt::Key_Up);
    EXPECT_NEAR(BoxCentre(part.mesh3D).y - held.y, 3 * px, 1e-4);
    QTest::keyRelease(t.w, Qt::Key_Up);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 3);

    // A key held down repeats as release and press pairs marked as repeats:
    // every repeat steps again, and only the real release records, one step.
    const Pnt3 before = BoxCentre(part.mesh3D);
    QTest::keyPress(t.w, Qt::Key_Left);
    for (int k = 0; k < 4; ++k) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(t.w, &up);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(t.w, &down);
    }
    EXPECT_NEAR(before.x - BoxCentre(part.mesh3D).x, 15 * px, 1e-4);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 3);
    QTest::keyRelease(t.w, Qt::Key_Left);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 4);
    t.Release(CPoint(c.x - 10, c.y + 10));
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 4);
}

TEST(FreeHandTransformsGui, AnArrowKeyHeldDownStepsOnAndIsOneUndoStep)
{
    // The key comes from the X server, which repeats it while it is held, as a
    // user's keyboard does.
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    TransformView t;
    ASSERT_TRUE(t.s.exposed);
    ASSERT_TRUE(t.MoveModeOnABall());
    const double px = t.Px();
    t.Click(t.WindowOf(Pnt3(0, 0, 0)));
    ASSERT_EQ(t.tool->m_nFirstPickedToy, 0);
    gomb::XSubToy& part = t.doc.m_model.subToys[0];
    const Pnt3 start = BoxCentre(part.mesh3D);
    const CPoint c = t.WindowOf(start);
    const CPoint on(c.x - 10, c.y + 10);
    t.Move(on);
    ASSERT_EQ(t.tool->m_nActiveHandle, 3);
    t.RecordStart();
    const int steps = t.doc.UndoStepCount();

    // The server repeats it with presses alone, without a release between.
    KeyReleases releases(Qt::Key_Right);
    t.w->installEventFilter(&releases);
    t.Press(on);
    ASSERT_TRUE(x.KeyDown(XK_Right));
    EXPECT_TRUE(QTest::qWaitFor([&] { return BoxCentre(part.mesh3D).x - start.x > 4 * 3 * px - 1e-6; },
        testsupport::kEventWaitMs));
    ASSERT_TRUE(x.KeyUp(XK_Right));
    // Shift, pressed after the release, arrives after it.
    ASSERT_TRUE(x.KeyDown(XK_Shift_L));
    EXPECT_TRUE(QTest::qWaitFor([] { return platform::keystate::IsShiftDown(); }, testsupport::kEventWaitMs));
    ASSERT_TRUE(x.KeyUp(XK_Shift_L));
    t.Release(on);
    EXPECT_EQ(releases.count, 1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    t.doc.Undo();
    EXPECT_NEAR((BoxCentre(t.doc.m_model.subToys[0].mesh3D) - start).Magnitude(), 0, 1e-9);
}

TEST(FreeHandTransformsGui, TurnedPartsKeepEverythingTheyCarryInPlace)
{
    TransformView t;
    ASSERT_TRUE(t.s.exposed);
    t.AddSphere(Pnt3(0, 0, 0), 40);
    Load(t.doc.m_model.subToys[0], Pnt3(0, 0, 0));
    t.Enter(TransformMode::Rotate);
    const int steps = t.doc.UndoStepCount();
    const CPoint o = t.WindowOf(Pnt3(0, 0, 0));
    t.Click(o);
    ASSERT_EQ(t.tool->m_nFirstPickedToy, 0);
    gomb::XSubToy& part = t.doc.m_model.subToys[0];
    const Pnt3 centre = part.mesh3D.Centre3D;
    const Pnt3 D = t.Window(centre);

    // Round the outer ring, 30 degrees clockwise on screen.
    const double ring = 1.2 * 150 * t.s.view.ScreenScale() / t.Px();
    auto onRing = [&](double deg) {
        return CPoint(int(std::lround(D.x + ring * std::cos(deg * kDegree))),
            int(std::lround(D.y + ring * std::sin(deg * kDegree))));
    };
    std::vector<Pnt3> before = Members(part);
    // A point of the outline off the view's axis shows the turn on screen.
    const Pnt3 markerBefore = t.Window(part.boundCtrlPts[0]) - D;
    t.Move(onRing(-3));
    t.Move(onRing(0));
    ASSERT_EQ(t.tool->m_nActiveHandle, 3);
    t.Press(onRing(0));
    for (int deg = 5; deg <= 30; deg += 5)
        t.Move(onRing(deg));
    EXPECT_NEAR(std::fabs(t.s.view.Transform().RotateAngle()), 30 * kDegree, 1.5 * kDegree);
    t.Release(onRing(30));
    EXPECT_EQ(t.s.view.Transform().RotateAngle(), 0);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);

    // The part followed the cursor round its centre, which stayed, and took
    // everything it carries along.
    std::vector<Pnt3> after = Members(part);
    ExpectRigid(before, after);
    const Pnt3 markerAfter = t.Window(part.boundCtrlPts[0]) - D;
    EXPECT_NEAR(WindowAngle(markerBefore, markerAfter), 30 * kDegree, 1.5 * kDegree);
    EXPECT_NEAR((part.mesh3D.Centre3D - centre).Magnitude(), 0, 1e-12);

    // A free turn from a point inside the rings turns it about some axis, still
    // as one body.
    before = after;
    const CPoint in(int(D.x) + 12, int(D.y) + 20);
    t.Move(in);
    ASSERT_EQ(t.tool->m_nActiveHandle, -1);
    t.Press(in);
    t.Move(CPoint(in.x + 15, in.y + 5));
    t.Move(CPoint(in.x + 30, in.y + 10));
    t.Release(CPoint(in.x + 30, in.y + 10));
    after = Members(part);
    ExpectRigid(before, after);
    EXPECT_GT((after[0] - before[0]).Magnitude(), 1.0);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 2);
}

TEST(FreeHandTransformsGui, ScaleDragGrowsEverythingAboutTheCentreAndNeverInverts)
{
    TransformView t;
    ASSERT_TRUE(t.s.exposed);
    t.AddSphere(Pnt3(0, 0, 0), 40);
    Load(t.doc.m_model.subToys[0], Pnt3(0, 0, 0));
    t.AddSphere(Pnt3(200, 0, 0), 20);
    t.Enter(TransformMode::Scale);
    const int steps = t.doc.UndoStepCount();
    const std::vector<Pnt3> untouched = Members(t.doc.m_model.subToys[1]);
    const CPoint o = t.WindowOf(Pnt3(0, 0, 0));
    t.Click(o);
    ASSERT_EQ(t.tool->m_nFirstPickedToy, 0);
    gomb::XSubToy& part = t.doc.m_model.subToys[0];

    // Off the handles but over the part.
    const CPoint p(o.x - 15, o.y + 15);
    t.Move(p);
    ASSERT_EQ(t.tool->m_nActiveHandle, -1);
    t.Press(p);
    const std::vector<Pnt3> before = Members(part);
    const Pnt3 c = BoxCentre(part.mesh3D);
    const double volume = Volume(part.mesh3D);
    ASSERT_GT(volume, 0);

    // Ten pixels right enlarges by 1 + k |d|, k = 1 / half-width.
    t.Move(CPoint(p.x + 10, p.y));
    const double g = 1 + 10 * t.Px() / t.s.view.m_halfWidth;
    std::vector<Pnt3> grown = Members(part);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR((grown[i] - (c + (before[i] - c) * g)).Magnitude(), 0, 1e-6) << i;

    // One wild step left halves it at most: the part is never turned inside out.
    const Pnt3 c2 = BoxCentre(part.mesh3D);
    t.Move(CPoint(p.x - 240, p.y));
    const std::vector<Pnt3> shrunk = Members(part);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR((shrunk[i] - (c2 + (grown[i] - c2) * 0.5)).Magnitude(), 0, 1e-6) << i;
    EXPECT_NEAR(Volume(part.mesh3D), volume * std::pow(g * 0.5, 3), volume * 1e-9);

    t.Release(CPoint(p.x - 240, p.y));
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    const std::vector<Pnt3> other = Members(t.doc.m_model.subToys[1]);
    for (size_t i = 0; i < other.size(); ++i)
        EXPECT_NEAR((other[i] - untouched[i]).Magnitude(), 0, 1e-12) << i;
}
