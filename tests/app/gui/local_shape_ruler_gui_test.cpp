// The local-shape tool and the ruler in a shown 3D view, driven by real mouse and
// key events: a handle pulled on a flat part, its key steps and undo; a ruler
// measuring in each unit, in a turned view, stepping back and leaving, and
// letting the view go of the mouse after an Alt drag.
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include "app/tools/local_shape/edit_local_shape.h"
#include "app/tools/local_shape/spline3d_control_dlg.h"
#include "app/tools/ruler/dlg_ruler.h"
#include "app/tools/ruler/ruler_measure.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/undo_snapshots.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/referee/mesh_referee_kernel.h"
#include "tests/support/test_support.h"
#include "tests/support/x_input.h"

using gomb::Pnt3;

namespace {

// A flat 20 x 20 grid of 20-unit squares centred on the origin, facing the viewer.
gomb::TMeshBase FlatGrid()
{
    gomb::TMeshBase m = meshfix::Grid(20);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() = (m.GetV(v).Pos() - Pnt3(10, 10, 0)) * 20.0;
    m.ComputeNormals(true, true);
    return m;
}

using freehandfix::RecordWholeModel;

// A flat part in a shown view with the local-shape tool chosen.
FEditLocalShape* ChooseLocalShapeOnFlatPart(FreeHandView& f)
{
    f.AddPart(FlatGrid());
    RecordWholeModel(f.doc);
    f.s.view.ChangeToEditLocalShape();
    return f.s.view.CurrentToolKind() == views::ToolKind::LocalShape ? static_cast<FEditLocalShape*>(f.s.view.GetTool())
                                                               : nullptr;
}

// A stroke of 21 window points along the model's x axis, from x = -120 to 120.
std::vector<CPoint> StrokeAlongX(FreeHandView& f)
{
    const CPoint a = f.WindowOf(Pnt3(-120, 0, 0)), b = f.WindowOf(Pnt3(120, 0, 0));
    std::vector<CPoint> stroke;
    for (int i = 0; i <= 20; ++i)
        stroke.push_back(CPoint(a.x + (b.x - a.x) * i / 20, a.y));
    return stroke;
}

std::string Fixed(double v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

} // namespace

TEST(LocalShapeGui, HandlePullsTheRegionAndKeysStepAlongIt)
{
    FreeHandView f;
    ASSERT_TRUE(f.s.exposed);
    FEditLocalShape* tool = ChooseLocalShapeOnFlatPart(f);
    ASSERT_NE(tool, nullptr);
    gomb::TMesh& mesh = f.doc.m_model.subToys[0].mesh3D;
    const gomb::TMesh before = mesh;

    // A click on the part chooses it and stands the handle there.
    const CPoint centre = f.WindowOf(Pnt3(0, 0, 0));
    f.Press(centre);
    f.Release(centre);
    EXPECT_EQ(tool->m_nEditToy, 0);
    EXPECT_EQ(tool->m_nState, 0);
    ASSERT_TRUE(tool->m_handle.bValid);
    EXPECT_LT(tool->m_handle.ptPos.Magnitude(), 5.0);
    EXPECT_NEAR(tool->m_handle.vNormal.z, 1.0, 1e-6);
    EXPECT_TRUE(mesh.ShowMarkedVert);
    const int steps = f.doc.UndoStepCount();

    // Dragging the handle's point pulls the region in the screen plane.
    const CPoint grip = f.WindowOf(tool->m_handle.ptPos);
    const Pnt3 start = tool->m_handle.ptPos;
    f.Press(grip);
    EXPECT_EQ(tool->m_nState, 3);
    for (int dy = 5; dy <= 15; dy += 5)
        f.Move(CPoint(grip.x, grip.y - dy));
    f.Release(CPoint(grip.x, grip.y - 15));
    EXPECT_EQ(tool->m_nState, 0);
    const Pnt3 D = f.ModelAt(grip.x, grip.y - 15) - f.ModelAt(grip.x, grip.y);
    // The weights come from the distances taken when the handle was placed.
    gomb::TMeshBase placed = before;
    const float r = localshape::RegionRadius(placed, tool->m_fRadiusFactor);
    int moved = 0;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const Pnt3 shift = mesh.GetV(v).Pos() - before.GetV(v).Pos();
        const double d = (before.GetV(v).Pos() - start).Magnitude();
        EXPECT_NEAR(shift.y, D.y * localshape::Weight(float(d), r), 1e-3) << v;
        moved += shift.Magnitude() > 1e-9;
        // The rim stays where it was: the surface is continuous there.
        if (d >= r) {
            EXPECT_EQ(shift.Magnitude(), 0.0) << v;
        }
    }
    EXPECT_GT(moved, 5);
    EXPECT_NEAR((tool->m_handle.ptPos - start).y, D.y, 1.0);
    EXPECT_EQ(f.doc.UndoStepCount(), steps + 1);

    // Up after the drag gathers the region where the pulled surface is now:
    // each vertex nearer than the radius to the handle's point, with its
    // distance now.
    QTest::keyClick(f.w, Qt::Key_Up);
    const float grown = localshape::RegionRadius(mesh, tool->m_fRadiusFactor);
    const gomb::TFace& handleFace = mesh.GetF(tool->m_handle.nFace);
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const double d = (mesh.GetV(v).Pos() - tool->m_handle.ptPos).Magnitude();
        const bool corner = handleFace.p(0) == v || handleFace.p(1) == v || handleFace.p(2) == v;
        EXPECT_EQ(mesh.GetV(v).Marked == 1, d < grown || corner) << v;
        if (mesh.GetV(v).Marked == 1) {
            EXPECT_NEAR(tool->m_vertDistance[unsigned(v)], d, 1e-3) << v;
        }
    }
    QTest::keyClick(f.w, Qt::Key_Down);

    // Shift+Right: three steps of half a unit along the handle, one undo step
    // at the release.
    const int v0 = mesh.GetF(tool->m_handle.nFace).p(0);
    const double z0 = mesh.GetV(v0).Pos().z;
    const double handleZ0 = tool->m_handle.ptPos.z;
    QTest::keyPress(f.w, Qt::Key_Shift);
    QTest::keyPress(f.w, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyRelease(f.w, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyRelease(f.w, Qt::Key_Shift);
    const float radius = localshape::RegionRadius(mesh, tool->m_fRadiusFactor);
    const double w0 = localshape::Weight(tool->m_vertDistance[unsigned(v0)], radius);
    EXPECT_NEAR(mesh.GetV(v0).Pos().z - z0, 1.5 * w0, 1e-3);
    EXPECT_GT(tool->m_handle.ptPos.z - handleZ0, 0.5 * 1.5);
    EXPECT_LE(tool->m_handle.ptPos.z - handleZ0, 1.5 + 1e-6);
    EXPECT_EQ(f.doc.UndoStepCount(), steps + 2);
    // Home brings the radius back; Down never takes it below zero.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(f.w, Qt::Key_Down);
    EXPECT_GT(tool->m_fRadiusFactor, 0.0f);
    QTest::keyClick(f.w, Qt::Key_Home);
    EXPECT_FLOAT_EQ(tool->m_fRadiusFactor, 3.0f);

    // Two undos bring the part back as it was.
    f.doc.Undo();
    f.doc.Undo();
    for (int v = 0; v < mesh.GetVNum(); ++v)
        ASSERT_LT((f.doc.m_model.subToys[0].mesh3D.GetV(v).Pos() - before.GetV(v).Pos()).Magnitude(), 1e-9);
}

// The screen square of side 2 * half centred on window point c.
QImage ScreenAround(FreeHandView& f, const CPoint& c, int half)
{
    const QPoint g = f.w->mapToGlobal(f.At(c.x - half, c.y - half));
    return f.w->screen()->grabWindow(0, g.x(), g.y(), 2 * half, 2 * half).toImage();
}

// The vertices of the local-shape region.
int RegionSize(const gomb::TMeshBase& mesh)
{
    int n = 0;
    for (int v = 0; v < mesh.GetVNum(); ++v)
        n += mesh.GetV(v).Marked == 1;
    return n;
}

// The pixels that differ by more than a glance misses (24 levels in a channel).
int PlainlyDiffer(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            n += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                     std::abs(p.blue() - q.blue())})
                >= 24;
        }
    return n;
}

// In a front view of a part whose face looks at the viewer, each key typed as
// a user types it reaches the tool: Up, Down and Home show in the region's
// size on the wire frame (after pulls too); Left and Right (with Shift or not)
// move the surface under the handle by half a unit a step along the line of
// sight (a turned view shows it).
TEST(LocalShapeGui, EachKeyTypedActsOnTheRegionInAFrontView)
{
    FreeHandView f;
    ASSERT_TRUE(f.s.exposed);
    f.HideTips();
    FEditLocalShape* tool = ChooseLocalShapeOnFlatPart(f);
    ASSERT_NE(tool, nullptr);
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    gomb::TMesh& mesh = f.doc.m_model.subToys[0].mesh3D;
    const CPoint centre = f.WindowOf(Pnt3(0, 0, 0));
    f.Press(centre);
    f.Release(centre);
    ASSERT_EQ(tool->m_nState, 0);
    ASSERT_NEAR(tool->m_handle.vNormal.z, 1.0, 1e-6) << "the handle looks at the viewer";
    f.w->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == f.w; }, testsupport::kEventWaitMs));

    const struct {
        const char* name;
        unsigned long keysym;
        int presses;
        bool shift;
        float factorAfter;
        int steps;
    } rows[] = {
        {"Up x3", XK_Up, 3, false, 3.6f, 0},
        {"Down x3", XK_Down, 3, false, 3.0f, 0},
        // A size no earlier row passed through: the screen before a row may
        // still show one of the last row's steps.
        {"Down x2", XK_Down, 2, false, 2.6f, 0},
        {"Home", XK_Home, 1, false, 3.0f, 0},
        {"Right", XK_Right, 1, false, 3.0f, 1},
        {"Shift+Right", XK_Right, 1, true, 3.0f, 3},
        {"Left", XK_Left, 1, false, 3.0f, -1},
        {"Right x4", XK_Right, 4, false, 3.0f, 4},
        {"Up x3 after the pulls", XK_Up, 3, false, 3.6f, 0},
        {"Home after the pulls", XK_Home, 1, false, 3.0f, 0},
    };
    const int half = 110;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The last row's last frame on the screen first.
        f.Flush();
        const QImage before = ScreenAround(f, centre, half);
        const double z0 = tool->m_handle.ptPos.z;
        const float factor0 = tool->m_fRadiusFactor;
        const int region0 = RegionSize(mesh);
        if (r.shift) {
            ASSERT_TRUE(x.KeyDown(XK_Shift_L));
        }
        for (int i = 0; i < r.presses; ++i)
            ASSERT_TRUE(x.Tap(r.keysym));
        if (r.shift) {
            ASSERT_TRUE(x.KeyUp(XK_Shift_L));
        }
        // Ctrl typed after the row's keys comes after them: once the view has
        // seen it go down and up, every press of the row was taken.
        ASSERT_TRUE(x.KeyDown(XK_Control_L));
        ASSERT_TRUE(QTest::qWaitFor([] { return platform::keystate::IsControlDown(); }, testsupport::kEventWaitMs));
        ASSERT_TRUE(x.KeyUp(XK_Control_L));
        ASSERT_TRUE(QTest::qWaitFor([] { return !platform::keystate::IsControlDown(); }, testsupport::kEventWaitMs));
        EXPECT_NEAR(tool->m_fRadiusFactor, r.factorAfter, 1e-4);
        // A larger size shows more of the wire frame in blue, a smaller less.
        if (r.factorAfter > factor0) {
            EXPECT_GT(RegionSize(mesh), region0);
        } else if (r.factorAfter < factor0) {
            EXPECT_LT(RegionSize(mesh), region0);
        }
        if (r.factorAfter != factor0) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return PlainlyDiffer(before, ScreenAround(f, centre, half)) > 150; }, testsupport::kEventWaitMs))
                << PlainlyDiffer(before, ScreenAround(f, centre, half)) << " pixels changed plainly";
        }
        // The surface under the handle went in or out by about the key's steps
        // of half a unit (its face's corners move a little less than the point).
        const double went = tool->m_handle.ptPos.z - z0;
        if (r.steps == 0) {
            EXPECT_EQ(went, 0.0);
        } else {
            EXPECT_GT(went / (r.steps * 0.5), 0.6);
            EXPECT_LT(went / (r.steps * 0.5), 1.0 + 1e-6);
        }
    }
}

// Pulled along the flat part further than about two thirds of the radius, the
// region would fold over itself in front of the handle: the drag stops there,
// the part keeps the last move taken, one undo step, and once the button is up
// the user is told why the region stopped.
TEST(LocalShapeGui, ADragAlongThePartStopsWhereTheRegionWouldFold)
{
    FreeHandView f;
    ASSERT_TRUE(f.s.exposed);
    FEditLocalShape* tool = ChooseLocalShapeOnFlatPart(f);
    ASSERT_NE(tool, nullptr);
    gomb::TMesh& mesh = f.doc.m_model.subToys[0].mesh3D;
    const CPoint centre = f.WindowOf(Pnt3(0, 0, 0));
    f.Press(centre);
    f.Release(centre);
    ASSERT_TRUE(tool->m_handle.bValid);
    const int steps = f.doc.UndoStepCount();
    const CPoint grip = f.WindowOf(tool->m_handle.ptPos);
    const Pnt3 start = tool->m_handle.ptPos;
    f.Press(grip);
    for (int dy = 5; dy <= 60; dy += 5)
        f.Move(CPoint(grip.x, grip.y - dy));
    EXPECT_TRUE(f.messages.empty());
    f.Release(CPoint(grip.x, grip.y - 60));
    EXPECT_EQ(f.messages, std::vector<std::string>{shape::kMsgFailed});
    EXPECT_EQ(f.doc.UndoStepCount(), steps + 1);
    const referee::Verdict v = referee::Judge(mesh);
    EXPECT_TRUE(v.SoundOpen()) << v.Describe();
    gomb::TMeshBase plain = mesh;
    const double pulled = (tool->m_handle.ptPos - start).Magnitude();
    const double whole = (f.ModelAt(grip.x, grip.y - 60) - f.ModelAt(grip.x, grip.y)).Magnitude();
    EXPECT_GT(pulled, 0.3 * localshape::RegionRadius(plain, tool->m_fRadiusFactor));
    EXPECT_LT(pulled, whole - 1.0);
}

TEST(LocalShapeGui, StrokeMakesAControlCurveAndAMissingToolNeverDraws)
{
    FreeHandView f;
    ASSERT_TRUE(f.s.exposed);
    FEditLocalShape* tool = ChooseLocalShapeOnFlatPart(f);
    ASSERT_NE(tool, nullptr);
    const std::vector<CPoint> stroke = StrokeAlongX(f);
    f.Stroke(stroke);
    EXPECT_EQ(tool->m_nState, 1);
    EXPECT_GE(tool->m_ctrlCurve.GetCtrlPointCount(), 2);
    EXPECT_FALSE(tool->m_handle.bValid);

    // Hovering a control point selects it and puts the handle there; a press on it
    // grabs it at once; dragging moves the region around the curve.
    const CPoint cp = f.WindowOf(tool->m_ctrlCurve.GetCtrlPoint(0));
    f.Move(cp);
    EXPECT_EQ(tool->m_nSelCtrlPoint, 0);
    EXPECT_TRUE(tool->m_handle.bValid);
    const int steps = f.doc.UndoStepCount();
    f.Press(cp);
    EXPECT_EQ(tool->m_nState, 4);
    f.Release(cp);
    EXPECT_EQ(f.doc.UndoStepCount(), steps) << "a press without a move is no step";

    // Pulling the control point drags the region around the curve: most at the
    // point, nothing far from the curve, and one undo step.
    const gomb::TMesh& mesh = f.doc.m_model.subToys[0].mesh3D;
    const gomb::TMesh before = mesh;
    const Pnt3 pulled = tool->m_ctrlCurve.GetCtrlPoint(0);
    f.Press(cp);
    for (int dy = 4; dy <= 20; dy += 4)
        f.Move(CPoint(cp.x, cp.y - dy));
    f.Release(CPoint(cp.x, cp.y - 20));
    EXPECT_EQ(tool->m_nState, 1);
    EXPECT_EQ(f.doc.UndoStepCount(), steps + 1);
    double nearMove = 0, farMove = 0;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const double shift = (mesh.GetV(v).Pos() - before.GetV(v).Pos()).Magnitude();
        const Pnt3 p = before.GetV(v).Pos();
        if ((p - pulled).Magnitude() < 10)
            nearMove = std::max(nearMove, shift);
        if (std::fabs(p.y) > 150)
            farMove = std::max(farMove, shift);
    }
    EXPECT_GT(nearMove, 5.0);
    EXPECT_EQ(farMove, 0.0);
    EXPECT_EQ(f.doc.m_model.size(), 1) << "a stroke in this tool never makes a part";

    // With no local-shape tool to be had, the free-hand tool goes to selection
    // instead of drawing parts.
    f.s.view.ChangeToFreeHandDrawToy();
    f.tool = static_cast<FFreeHandDrawToy*>(f.s.view.GetTool());
    ASSERT_EQ(f.tool->m_nSubMode, SubMode::Outline);
    CToyView::SetToolFactory(CToyView::ToolClass::LocalShape, nullptr);
    f.s.view.ChangeToEditLocalShape();
    EXPECT_EQ(f.s.view.CurrentToolKind(), views::ToolKind::FreeHand);
    EXPECT_EQ(f.tool->m_nSubMode, SubMode::Select);
    RegisterAtelionTools();
}

// In curve mode Up and Down size the region a pull moves: after Down the rows
// beside the pulled control point fall out of it and stay, after Up as often
// they are back in and rise. Home gathers the region again without taking the
// distances to the curve: the rows it brings back are shown in the region but
// do not move.
TEST(LocalShapeGui, InCurveModeUpAndDownSizeThePullAndHomeOnlyTheRegionShown)
{
    const struct {
        const char* what;
        bool up, home, marked, rise;
    } cases[] = {
        {"Down x10, Home", false, true, true, false},
        {"Down x10, Up x10", true, false, true, true},
        {"Down x10", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreeHandView f;
        ASSERT_TRUE(f.s.exposed);
        FEditLocalShape* tool = ChooseLocalShapeOnFlatPart(f);
        ASSERT_NE(tool, nullptr);
        f.Stroke(StrokeAlongX(f));
        ASSERT_EQ(tool->m_nState, 1);
        const Pnt3 first = tool->m_ctrlCurve.GetCtrlPoint(0);
        f.Move(f.WindowOf(first));
        ASSERT_EQ(tool->m_nSelCtrlPoint, 0);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(f.w, Qt::Key_Down);
        if (c.up)
            for (int i = 0; i < 10; ++i)
                QTest::keyClick(f.w, Qt::Key_Up);
        if (c.home)
            QTest::keyClick(f.w, Qt::Key_Home);
        if (c.up || c.home) {
            EXPECT_NEAR(tool->m_fRadiusFactor, 3.0f, 1e-4);
        }

        gomb::TMesh& mesh = f.doc.m_model.subToys[0].mesh3D;
        const gomb::TMesh before = mesh;
        QTest::keyPress(f.w, Qt::Key_Shift);
        QTest::keyPress(f.w, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyRelease(f.w, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyRelease(f.w, Qt::Key_Shift);
        // Two rows of the grid off the curve, beside the pulled control point.
        int beside = 0;
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            const Pnt3 p = before.GetV(v).Pos();
            if (std::fabs(std::fabs(p.y) - 40) > 1e-6 || std::fabs(p.x - first.x) > 20)
                continue;
            ++beside;
            EXPECT_EQ(mesh.GetV(v).Marked, c.marked ? 1 : 0) << v;
            if (c.rise) {
                EXPECT_GT(mesh.GetV(v).Pos().z - p.z, 1e-3) << v;
            } else {
                EXPECT_EQ(mesh.GetV(v).Pos().z, p.z) << v;
            }
        }
        EXPECT_GT(beside, 0);
    }
}

TEST(LocalShapeGui, TheCurveDialogKeepsOrDropsTheNewCurve)
{
    FreeHandView f;
    ASSERT_TRUE(f.s.exposed);
    // With the option dialogs on, a new control curve waits for its dialog.
    f.s.view.Sketch().advanceFun = true;
    FEditLocalShape* tool = ChooseLocalShapeOnFlatPart(f);
    ASSERT_NE(tool, nullptr);
    const std::vector<CPoint> stroke = StrokeAlongX(f);
    const struct {
        const char* button;
        bool keep;
    } cases[] = {{"取消", false}, {"确定", true}};
    for (const auto& c : cases) {
        f.Stroke(stroke);
        ASSERT_EQ(tool->m_nState, 2) << c.button;
        ASSERT_NE(tool->m_pCurveDlg, nullptr);
        if (c.keep)
            tool->m_pCurveDlg->accept();
        else
            tool->m_pCurveDlg->reject();
        EXPECT_FALSE(tool->m_pCurveDlg->isVisible()) << c.button;
        EXPECT_EQ(tool->m_nState, c.keep ? 1 : -1) << c.button;
        EXPECT_EQ(tool->m_ctrlCurve.GetCtrlPointCount() >= 2, c.keep) << c.button;
    }
}

TEST(RulerGui, MeasuresInEachUnitAndTheAngleInATurnedView)
{
    FreeHandView f;
    ASSERT_TRUE(f.s.exposed);
    const struct {
        int unit, precision;
        double scale;
        const char* name;
    } units[] = {{0, 2, 10.0, "cm"}, {1, 3, 1.0, "mm"}, {2, 2, double(float(25.4)), "inch"}};
    const CPoint a(200, 250), b(320, 250);
    for (const auto& u : units) {
        f.doc.m_unit = u.unit;
        f.doc.m_precision = u.precision;
        f.s.view.ChangeToRulerMeasure();
        ASSERT_EQ(f.s.view.CurrentToolKind(), views::ToolKind::Ruler);
        auto* ruler = static_cast<CRulerMeasure*>(f.s.view.GetTool());
        f.Press(a);
        f.Release(a);
        EXPECT_EQ(ruler->m_nStep, 1);
        f.Move(CPoint(300, 200));
        f.Press(b);
        f.Release(b);
        ASSERT_EQ(ruler->m_nStep, 2);
        ASSERT_NE(ruler->m_pDlg, nullptr);
        EXPECT_TRUE(ruler->m_pDlg->isVisible());
        EXPECT_TRUE(f.s.view.RulerShown());
        const double length = (f.ModelAt(b.x, b.y) - f.ModelAt(a.x, a.y)).Magnitude();
        EXPECT_EQ(ruler->m_pDlg->ValueText(0), Fixed(length / u.scale, u.precision)) << u.name;
        EXPECT_EQ(ruler->m_pDlg->ValueText(2), Fixed(0, u.precision)) << u.name;
        EXPECT_EQ(ruler->m_pDlg->ValueText(3), Fixed(0, u.precision)) << u.name;
        EXPECT_EQ(ruler->m_pDlg->UnitText(), u.name);
        EXPECT_EQ(ruler->m_pDlg->AngleUnitText(), "度") << "the angle's unit is in the window's language";
        // The window speaks Chinese: besides the unit's short name no label
        // shows an English word (the angle's unit once read "degree").
        for (const QLabel* label : ruler->m_pDlg->findChildren<QLabel*>()) {
            const std::string text = label->text().toStdString();
            if (!label->isVisible() || text == u.name)
                continue;
            const auto latin = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
            EXPECT_TRUE(std::none_of(text.begin(), text.end(), latin)) << u.name << ": " << text;
        }
    }

    // In a turned view the angle is still taken against the screen.
    f.doc.m_unit = 0;
    f.doc.m_precision = 2;
    f.s.view.SetStandardView(3);
    f.s.view.ChangeToRulerMeasure();
    auto* ruler = static_cast<CRulerMeasure*>(f.s.view.GetTool());
    const struct {
        CPoint from, to;
        const char* angle;
    } lines[] = {{{200, 300}, {300, 200}, "45.00"}, {{300, 300}, {200, 200}, "135.00"}, {{250, 300}, {250, 150}, "90.00"}};
    for (const auto& l : lines) {
        f.Press(l.from);
        f.Release(l.from);
        f.Press(l.to);
        f.Release(l.to);
        ASSERT_EQ(ruler->m_nStep, 2);
        EXPECT_EQ(ruler->m_pDlg->ValueText(3), l.angle);
        // The dialog stands beside the line, inside the view's reach.
        const QPoint corner = ruler->m_pDlg->pos();
        EXPECT_GT(corner.x(), -ruler->m_pDlg->width());
        // A third click starts anew: the next pair of clicks measures the next line.
        f.Press(CPoint(10, 10));
        f.Release(CPoint(10, 10));
        EXPECT_EQ(ruler->m_nStep, 1);
        EXPECT_FALSE(ruler->m_pDlg->isVisible());
        f.tool = nullptr;
        QTest::mouseClick(f.w, Qt::RightButton, Qt::NoModifier, f.At(10, 10));
        EXPECT_EQ(ruler->m_nStep, 0);
    }

    // Alt navigation ends a shown measurement.
    f.Press(a);
    f.Release(a);
    f.Press(b);
    f.Release(b);
    ASSERT_EQ(ruler->m_nStep, 2);
    QTest::mouseEvent(QTest::MouseMove, f.w, Qt::NoButton, Qt::AltModifier, f.At(a.x, a.y));
    EXPECT_EQ(ruler->m_nStep, 0);
    EXPECT_FALSE(ruler->m_pDlg->isVisible());
    EXPECT_FALSE(f.s.view.RulerShown());
    QTest::mouseEvent(QTest::MouseMove, f.w, Qt::NoButton, Qt::NoModifier, f.At(a.x, a.y));

    // Right clicks step back; with nothing set the ruler leaves for selection.
    f.Press(a);
    f.Release(a);
    f.Press(b);
    f.Release(b);
    QTest::mouseClick(f.w, Qt::RightButton, Qt::NoModifier, f.At(b.x, b.y));
    EXPECT_EQ(ruler->m_nStep, 1);
    EXPECT_FALSE(ruler->m_pDlg->isVisible());
    QTest::mouseClick(f.w, Qt::RightButton, Qt::NoModifier, f.At(b.x, b.y));
    EXPECT_EQ(ruler->m_nStep, 0);
    // The ruler leaves through a queued call, once its own handler has returned.
    QTest::mouseClick(f.w, Qt::RightButton, Qt::NoModifier, f.At(b.x, b.y));
    ASSERT_TRUE(QTest::qWaitFor([&f] { return f.s.view.CurrentToolKind() == views::ToolKind::FreeHand; },
        testsupport::kEventWaitMs));
    EXPECT_EQ(f.s.view.GetTool()->FreeHandOps()->GetSubMode(), SubMode::Select);
}

TEST(RulerGui, TheDialogStaysOnTheScreenBesideALineNearTheEdge)
{
    // Beside a line near the top left of a view at the screen's left edge the
    // dialog went partly off the screen, its labels out of sight.
    FreeHandView f;
    ASSERT_TRUE(f.s.exposed);
    const QRect area = f.w->screen()->availableGeometry();
    f.s.top->move(area.topLeft());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.w->mapToGlobal(QPoint(0, 0)).x() < area.left() + 50; },
        testsupport::kEventWaitMs));
    f.s.view.ChangeToRulerMeasure();
    auto* ruler = static_cast<CRulerMeasure*>(f.s.view.GetTool());
    // Rising to the right with more room below than beside: the dialog goes to
    // the line's left.
    for (const CPoint& a : {CPoint(150, 20), CPoint(30, 30)}) {
        const CPoint b(a.x + 50, a.y + 40);
        f.Press(a);
        f.Release(a);
        f.Press(b);
        f.Release(b);
        ASSERT_EQ(ruler->m_nStep, 2);
        ASSERT_TRUE(ruler->m_pDlg->isVisible());
        const QRect shown = ruler->m_pDlg->frameGeometry();
        EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height();
        QTest::mouseClick(f.w, Qt::RightButton, Qt::NoModifier, f.At(b.x, b.y));
        QTest::mouseClick(f.w, Qt::RightButton, Qt::NoModifier, f.At(b.x, b.y));
        ASSERT_EQ(ruler->m_nStep, 0);
    }
}

TEST(RulerGui, AfterAnAltDragTheViewLetsGoOfTheMouse)
{
    FreeHandView f;
    ASSERT_TRUE(f.s.exposed);
    f.s.view.ChangeToRulerMeasure();
    ASSERT_EQ(f.s.view.CurrentToolKind(), views::ToolKind::Ruler);
    CToyView& view = f.s.view;

    // Alt with the left button turns the view; the release ends the drag for
    // the view as well as for the ruler.
    f.Press(CPoint(200, 250), Qt::AltModifier);
    f.Move(CPoint(260, 230), Qt::AltModifier);
    f.Release(CPoint(260, 230), Qt::AltModifier);
    EXPECT_FALSE(view.m_lButton);
    EXPECT_FALSE(view.HasCapture());

    // A later click of the middle button takes the mouse only while it is down.
    f.Move(CPoint(300, 300));
    QTest::mousePress(f.w, Qt::MiddleButton, Qt::NoModifier, f.At(300, 300));
    EXPECT_TRUE(view.HasCapture());
    QTest::mouseRelease(f.w, Qt::MiddleButton, Qt::NoModifier, f.At(300, 300));
    EXPECT_FALSE(view.HasCapture());
}

TEST(RulerGui, ClosingTheDialogEndsTheMeasurementAndItsLine)
{
    FreeHandView f;
    ASSERT_TRUE(f.s.exposed);
    f.s.view.ChangeToRulerMeasure();
    ASSERT_EQ(f.s.view.CurrentToolKind(), views::ToolKind::Ruler);
    auto* ruler = static_cast<CRulerMeasure*>(f.s.view.GetTool());
    const struct {
        const char* way;
        std::function<void(CDlgRuler&)> close;
    } ways[] = {
        {"close button", [](CDlgRuler& d) { QTest::mouseClick(d.CloseButton(), Qt::LeftButton); }},
        {"Esc", [](CDlgRuler& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto& w : ways) {
        f.Press(CPoint(200, 250));
        f.Release(CPoint(200, 250));
        f.Press(CPoint(320, 250));
        f.Release(CPoint(320, 250));
        ASSERT_EQ(ruler->m_nStep, 2) << w.way;
        ASSERT_TRUE(ruler->m_pDlg->isVisible()) << w.way;
        w.close(*ruler->m_pDlg);
        EXPECT_FALSE(ruler->m_pDlg->isVisible()) << w.way;
        EXPECT_FALSE(f.s.view.RulerShown()) << w.way;
        // The line is gone: the next click starts a new measurement.
        EXPECT_EQ(ruler->m_nStep, 0) << w.way;
    }
}

// Moves with no button held ask for a frame only when they change what is
// drawn: the ruler's line follows the pointer to its second point, but before
// the first point and with a measurement shown nothing moves; nor does
// anything over a part with the local-shape handle standing on it.
TEST(RulerGui, HoversThatChangeNothingAskForNoFrame)
{
    FreeHandView f;
    ASSERT_TRUE(f.s.exposed);
    CToyView& v = f.s.view;
    auto hoverDraws = [&](const CPoint& from) {
        f.Flush();
        for (int i = 1; i <= 5; ++i)
            f.Move(CPoint(from.x + 7 * i, from.y + 3 * i));
        return v.RenderPending();
    };
    v.ChangeToRulerMeasure();
    ASSERT_EQ(v.CurrentToolKind(), views::ToolKind::Ruler);
    EXPECT_FALSE(hoverDraws(CPoint(200, 250)));
    f.Press(CPoint(200, 250));
    f.Release(CPoint(200, 250));
    EXPECT_TRUE(hoverDraws(CPoint(250, 250)));
    f.Press(CPoint(320, 250));
    f.Release(CPoint(320, 250));
    EXPECT_FALSE(hoverDraws(CPoint(330, 250)));

    FEditLocalShape* tool = ChooseLocalShapeOnFlatPart(f);
    ASSERT_NE(tool, nullptr);
    const CPoint centre = f.WindowOf(Pnt3(0, 0, 0));
    f.Press(centre);
    f.Release(centre);
    ASSERT_EQ(tool->m_nState, 0);
    EXPECT_FALSE(hoverDraws(centre));
}
