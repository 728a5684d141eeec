// Sketch editing in the real 3D view, driven by synthetic mouse events: points
// inserted on the curve and dragged, deleted with the right button, selected by
// click and rubber band, kept mirror-symmetric, and the whole sketch moved,
// turned and scaled with Alt held. Every edit that the button's release or the
// right click ends is one undo step.
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "foundation/point_ops.h"
#include "platform/key_state.h"
#include "tests/app/gui/free_hand_fixture.h"

using gomb::Pnt3;

namespace {

// The free-hand view editing a sketch whose control points lie under the given
// window points (at the depth of the model origin).
struct SketchEditView : FreeHandView {
    void UseSketch(const std::vector<CPoint>& pts, bool symmetric, SubMode drawnIn)
    {
        gomb::CSpline spline;
        spline.ChangeMode(CSketchCurve::kClosedMode);
        for (const CPoint& p : pts)
            spline.AddCtrlPoint(ModelAt(p.x, p.y));
        tool->m_sketch.Reset();
        tool->m_sketch.SetSketch(
            spline, drawnIn == SubMode::Revolve ? SketchKind::Revolve : SketchKind::Outline, symmetric);
        tool->m_sketch.RebuildPolyLines();
        tool->m_nSketchSubMode = drawnIn;
        tool->SetSubMode(SubMode::SketchEdit);
    }
    const gomb::CSpline& Spline() const { return tool->m_sketch.m_spline; }
    int Count() const { return tool->m_sketch.m_spline.size(); }
    CPoint PointAt(int i) { return WindowOf(Spline().p(i)); }
    // A window point on the curve inside spline segment e.
    CPoint OnSegment(int e)
    {
        const gomb::cvector<Pnt3>& line = tool->m_sketch.m_polyLines[e];
        return WindowOf(line[int(line.size()) / 2]);
    }
    void Click(const CPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(p, mods);
        Release(p, mods);
    }
    void RightClick(const CPoint& p)
    {
        Move(p);
        QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, At(p.x, p.y));
    }
    // Point i mirrors point n - i in the plane through point 0 and point n/2
    // along the viewing direction.
    bool IsMirrored()
    {
        const gomb::CSpline& sp = Spline();
        const int n = sp.size();
        const Pnt3 u = s.view.m_viewVec1.Cross(sp.p(0) - sp.p(n / 2)).Normalize();
        for (int i = 1; i < n / 2; ++i) {
            const Pnt3 a = sp.p(i) - sp.p(0), b = sp.p(n - i) - sp.p(0);
            if ((a - u * (2 * Dot(a, u)) - b).Magnitude() > 1e-6 * (1 + a.Magnitude()))
                return false;
        }
        return true;
    }
};

// Window points on a circle of radius r around c, starting at the top and
// going clockwise on screen, so that point 0 and point n/2 lie on the vertical
// line through c.
std::vector<CPoint> Ring(const CPoint& c, int r, int n)
{
    std::vector<CPoint> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        pts.push_back(CPoint(c.x + int(std::lround(r * std::sin(a))), c.y - int(std::lround(r * std::cos(a)))));
    }
    return pts;
}

} // namespace

TEST(SketchEditGui, InsertDragDeleteAndRubberBandOnAPlainSketch)
{
    SketchEditView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    t.UseSketch(Ring(c, 120, 6), false, SubMode::Outline);
    int steps = t.doc.UndoStepCount();

    // A click on segment 2 inserts a point after point 2 and holds it.
    const CPoint on = t.OnSegment(2);
    const Pnt3 p3 = t.Spline().p(3);
    t.Press(on);
    ASSERT_EQ(t.Count(), 7);
    EXPECT_LT((t.PointAt(3).x - on.x) * (t.PointAt(3).x - on.x) + (t.PointAt(3).y - on.y) * (t.PointAt(3).y - on.y), 9);
    EXPECT_EQ((t.Spline().p(4) - p3).Magnitude(), 0);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_EQ(t.tool->m_sketch.m_nDragPoint, 3);
    ASSERT_EQ(t.tool->m_sketch.m_selected.size(), 1u);
    EXPECT_EQ(t.tool->m_sketch.m_selected[0], 3);

    // Dragging it moves it under the cursor; the release is one more step.
    const CPoint to(on.x + 25, on.y - 15);
    t.Move(CPoint(on.x + 10, on.y - 5));
    t.Move(to);
    t.Release(to);
    EXPECT_NEAR((t.Spline().p(3) - t.ModelAt(to.x, to.y)).Magnitude(), 0, 1e-6);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 2);
    EXPECT_EQ(t.tool->m_sketch.m_nDragPoint, -1);
    EXPECT_FALSE(t.tool->m_sketch.m_bMoved);
    // The poly-lines follow the moved point.
    const gomb::cvector<Pnt3>& seg3 = t.tool->m_sketch.m_polyLines[3];
    EXPECT_NEAR((seg3[0] - t.Spline().p(3)).Magnitude(), 0, 1e-6);

    steps = t.doc.UndoStepCount();

    // A right click on a control point deletes it, one step; on empty space it
    // changes nothing and records nothing.
    const Pnt3 p5 = t.Spline().p(5);
    t.RightClick(t.PointAt(4));
    ASSERT_EQ(t.Count(), 6);
    EXPECT_EQ((t.Spline().p(4) - p5).Magnitude(), 0);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    t.RightClick(CPoint(c.x + 5, c.y + 5));
    EXPECT_EQ(t.Count(), 6);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);

    // A rubber band around the two top points selects them; one of 3 pixels
    // keeps the selection; a band records no step.
    steps = t.doc.UndoStepCount();
    const CPoint a = t.PointAt(0), b = t.PointAt(1);
    const CPoint from(std::min(a.x, b.x) - 10, std::min(a.y, b.y) - 10);
    const CPoint corner(std::max(a.x, b.x) + 10, std::max(a.y, b.y) + 10);
    t.Stroke({from, CPoint(from.x + 5, from.y + 5), corner});
    ASSERT_EQ(t.tool->m_sketch.m_selected.size(), 2u);
    EXPECT_EQ(t.tool->m_sketch.m_selected[0], 0);
    EXPECT_EQ(t.tool->m_sketch.m_selected[1], 1);
    t.Stroke({CPoint(c.x - 2, c.y - 2), CPoint(c.x, c.y), CPoint(c.x + 1, c.y + 1)});
    EXPECT_EQ(t.tool->m_sketch.m_selected.size(), 2u);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);

    // Ctrl adds a clicked point to the selection.
    t.Click(t.PointAt(3), Qt::ControlModifier);
    EXPECT_EQ(t.tool->m_sketch.m_selected.size(), 3u);
}

TEST(SketchEditGui, SymmetricSketchEditsComeInMirrorPairs)
{
    SketchEditView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    t.UseSketch(Ring(c, 120, 8), true, SubMode::Revolve);
    ASSERT_TRUE(t.IsMirrored());
    int steps = t.doc.UndoStepCount();

    // Inserting on segment 1 puts the point at 2 and its mirror at 8 - 1 + 1.
    const CPoint on = t.OnSegment(1);
    t.Click(on);
    ASSERT_EQ(t.Count(), 10);
    EXPECT_TRUE(t.IsMirrored());
    EXPECT_LE(std::abs(t.PointAt(2).x - on.x) + std::abs(t.PointAt(2).y - on.y), 4);
    EXPECT_LE(std::abs(t.PointAt(8).x - (2 * c.x - on.x)) + std::abs(t.PointAt(8).y - on.y), 4);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 2); // the insertion and the release

    // A click on the left half selects its right-half partner.
    t.Click(t.PointAt(7));
    ASSERT_EQ(t.tool->m_sketch.m_selected.size(), 1u);
    EXPECT_EQ(t.tool->m_sketch.m_selected[0], 3);

    // A rubber band over the whole left half selects each partner once.
    t.Stroke({CPoint(c.x - 200, c.y - 200), CPoint(c.x - 100, c.y), CPoint(c.x - 5, c.y + 200)});
    std::vector<int> selected(t.tool->m_sketch.m_selected.begin(), t.tool->m_sketch.m_selected.end());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<int>{1, 2, 3, 4}));

    // A right click on the left half deletes the pair; on the plane point it
    // deletes nothing but is still a step.
    steps = t.doc.UndoStepCount();
    t.RightClick(t.PointAt(7));
    ASSERT_EQ(t.Count(), 8);
    EXPECT_TRUE(t.IsMirrored());
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    t.RightClick(t.PointAt(0));
    EXPECT_EQ(t.Count(), 8);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 2);

    // A symmetric sketch of four points keeps them.
    t.UseSketch(Ring(c, 120, 4), true, SubMode::Revolve);
    steps = t.doc.UndoStepCount();
    t.RightClick(t.PointAt(1));
    EXPECT_EQ(t.Count(), 4);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);

    // A dragged point keeps its mirror with it.
    t.UseSketch(Ring(c, 120, 8), true, SubMode::Revolve);
    const CPoint p2 = t.PointAt(2);
    t.Stroke({p2, CPoint(p2.x + 10, p2.y + 4), CPoint(p2.x + 20, p2.y + 8)});
    EXPECT_TRUE(t.IsMirrored());
    EXPECT_NEAR((t.Spline().p(2) - t.ModelAt(p2.x + 20, p2.y + 8)).Magnitude(), 0, 1e-6);
}

TEST(SketchEditGui, AltDragsMoveTurnAndScaleTheWholeSketch)
{
    SketchEditView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    t.UseSketch(Ring(CPoint(c.x - 40, c.y + 20), 80, 8), false, SubMode::Outline);
    const int steps = t.doc.UndoStepCount();
    auto centroid = [&t]() {
        Pnt3 m(0, 0, 0);
        for (int i = 0; i < t.Count(); ++i)
            m += t.Spline().p(i);
        return m * (1.0 / t.Count());
    };

    struct Case {
        const char* what;
        Qt::MouseButtons buttons;
        CPoint step;
        SubMode drawnIn;
        const char* expect; // "scale", "turn", "move" or "none"
        double factor;
    };
    const Case cases[] = {
        {"both buttons, 10 right", Qt::LeftButton | Qt::RightButton, CPoint(10, 0), SubMode::Outline, "scale", 1.1},
        {"middle button, 10 up", Qt::MiddleButton, CPoint(0, -10), SubMode::Outline, "scale", 0.9},
        {"middle button, 150 left is clamped", Qt::MiddleButton, CPoint(-150, 0), SubMode::Outline, "scale", 0.5},
        {"right button", Qt::RightButton, CPoint(30, -20), SubMode::Outline, "move", 0},
        {"left button", Qt::LeftButton, CPoint(0, 40), SubMode::Outline, "turn", 0},
        {"left button on a revolve sketch", Qt::LeftButton, CPoint(0, 40), SubMode::Revolve, "none", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        t.UseSketch(Ring(CPoint(c.x - 40, c.y + 20), 80, 8), false, k.drawnIn);
        const gomb::cvector<Pnt3> before = t.Spline().GetCtrlPointArr();
        const Pnt3 c0 = centroid();
        const CPoint from(c.x + 100, c.y);
        const CPoint to(from.x + k.step.x, from.y + k.step.y);
        t.Move(from, Qt::AltModifier);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton})
            if (k.buttons & b)
                QTest::mousePress(t.w, b, Qt::AltModifier, t.At(from.x, from.y));
        t.Move(to, Qt::AltModifier);
        for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton, Qt::LeftButton})
            if (k.buttons & b)
                QTest::mouseRelease(t.w, b, Qt::AltModifier, t.At(to.x, to.y));
        const gomb::cvector<Pnt3>& after = t.Spline().GetCtrlPointArr();
        ASSERT_EQ(after.size(), before.size());
        const std::string what = k.expect;
        for (int i = 0; i < int(after.size()); ++i) {
            if (what == "scale") {
                EXPECT_NEAR(((after[i] - c0) - (before[i] - c0) * k.factor).Magnitude(), 0, 1e-6) << i;
            } else if (what == "move") {
                const Pnt3 d = t.ModelAt(to.x, to.y) - t.ModelAt(from.x, from.y);
                EXPECT_NEAR((after[i] - before[i] - d).Magnitude(), 0, 1e-6) << i;
            } else if (what == "turn") {
                // Turned about the centroid along the viewing direction: the
                // distances stay, the points move.
                EXPECT_NEAR((after[i] - c0).Magnitude(), (before[i] - c0).Magnitude(), 1e-6) << i;
                EXPECT_NEAR(Dot(after[i] - before[i], t.s.view.m_viewVec1), 0, 1e-6) << i;
                EXPECT_GT((after[i] - before[i]).Magnitude(), 1e-3) << i;
            } else {
                EXPECT_EQ((after[i] - before[i]).Magnitude(), 0) << i;
            }
        }
        // The poly-lines follow, and nothing is recorded.
        EXPECT_NEAR((t.tool->m_sketch.m_polyLines[0][0] - after[0]).Magnitude(), 0, 1e-6);
        EXPECT_EQ(t.doc.UndoStepCount(), steps);
        EXPECT_EQ(t.doc.m_model.size(), 0);
    }
}

// Alt with the wheel scales the sketch about its centroid by 1.12 a notch
// forward and 0.88 back. A wheel that sends several notches in one event (a
// fast turn, a high-resolution mouse) scaled by 1 + 0.001 x delta: nothing at
// -1000, turned inside out beyond. It scales as the notches one by one would.
// Qt's X11 platform sends a wheel turned with Alt held as a sideways one: the
// sketch stayed as it was. Its drawn curve stayed too, and the part was built
// from the curve as it was before the wheel.
TEST(SketchEditGui, AltWheelScalesTheSketchAsItsNotchesOneByOne)
{
    SketchEditView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    const struct {
        int delta;
        double factor;
    } cases[] = {
        {120, 1.12}, {-120, 0.88}, {60, 1.06}, {-40, 0.96}, {240, 1.12 * 1.12},
        {-1000, std::pow(0.88, 1000 / 120.0)}, {-1200, std::pow(0.88, 10)}, {-2400, std::pow(0.88, 20)},
    };
    for (const auto& k : cases) {
        for (const bool sideways : {false, true}) {
            SCOPED_TRACE(std::to_string(k.delta) + (sideways ? " sideways" : ""));
            t.UseSketch(Ring(c, 80, 8), false, SubMode::Outline);
            const gomb::cvector<Pnt3> before = t.Spline().GetCtrlPointArr();
            Pnt3 m(0, 0, 0);
            for (const Pnt3& p : before)
                m += p;
            m = m * (1.0 / before.size());
            const QPointF at(t.At(c.x, c.y));
            const QPoint delta = sideways ? QPoint(k.delta, 0) : QPoint(0, k.delta);
            QWheelEvent e(at, t.w->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::AltModifier,
                Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(t.w, &e);
            const gomb::cvector<Pnt3>& after = t.Spline().GetCtrlPointArr();
            ASSERT_EQ(after.size(), before.size());
            for (int i = 0; i < int(after.size()); ++i)
                EXPECT_NEAR(((after[i] - m) - (before[i] - m) * k.factor).Magnitude(), 0, 1e-6 * 80) << i;
            // The drawn curve, from which the dialog's OK builds the part, follows.
            ASSERT_GT(t.tool->m_sketch.m_polyLines.size(), 0u);
            EXPECT_NEAR((t.tool->m_sketch.m_polyLines[0][0] - after[0]).Magnitude(), 0, 1e-6);
            EXPECT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
        }
    }
}
