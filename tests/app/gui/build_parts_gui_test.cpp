// Extruded parts, bodies of revolution and pipes in the real 3D view, driven by
// synthetic mouse events and read through the document: each commit adds
// exactly one part with one undo step, or keeps an editable sketch whose dialog
// builds it; a build that yields no mesh adds nothing and records nothing; the
// part limit holds on every path.
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/part_build/sketch_build_dlgs.h"
#include "app/tools/registration/sketch_dialogs.h"
#include "foundation/point_ops.h"
#include "kernel/shape/xtoymodel.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/referee/mesh_referee_kernel.h"

using gomb::Pnt3;

namespace {

const char* const kLimitMessage = "不能生成多于50个模型！";

using freehandfix::Circle;

// n window points on a line from a to b.
std::vector<CPoint> Line(const CPoint& a, const CPoint& b, int n)
{
    std::vector<CPoint> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back(CPoint(a.x + (b.x - a.x) * i / (n - 1), a.y + (b.y - a.y) * i / (n - 1)));
    return pts;
}

using meshfix::IsClosedAndConsistent;

// The extent of a mesh along a direction.
double Extent(const gomb::TMeshBase& mesh, const Pnt3& dir)
{
    double lo = 1e300, hi = -1e300;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const double d = Dot(mesh.GetV(v).Pos(), dir);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    return hi - lo;
}

double MeanAlong(const gomb::TMeshBase& mesh, const Pnt3& dir)
{
    double sum = 0;
    for (int v = 0; v < mesh.GetVNum(); ++v)
        sum += Dot(mesh.GetV(v).Pos(), dir);
    return mesh.GetVNum() > 0 ? sum / mesh.GetVNum() : 0;
}

struct BuildView : FreeHandView {
    Pnt3 ViewDir() const { return s.view.m_viewVec1; }
    Pnt3 Up() const { return s.view.m_viewVec2; }
    Pnt3 Right() const { return s.view.m_viewVec2.Cross(s.view.m_viewVec1); }
    double Pixel() { return tool->GetPixelLength(); }
    // The sketch of the given kind under the window points, as the commits keep it.
    void UseSketch(const std::vector<CPoint>& pts, unsigned long mode, SketchKind kind, bool symmetric, SubMode drawnIn)
    {
        gomb::CSpline spline;
        spline.ChangeMode(mode);
        for (const CPoint& p : pts)
            spline.AddCtrlPoint(ModelAt(p.x, p.y));
        tool->m_sketch.Reset();
        tool->m_sketch.SetSketch(spline, kind, symmetric);
        tool->m_sketch.RebuildPolyLines();
        tool->m_nSketchSubMode = drawnIn;
    }
};

} // namespace

TEST(BuildPartsGui, ExtrusionAtOnceAndThroughItsDialogWithTheRatio)
{
    BuildView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    t.tool->SetSubMode(SubMode::Extrude);
    int steps = t.doc.UndoStepCount();

    t.Stroke(Circle(CPoint(c.x - 120, c.y), 80, 64));
    ASSERT_EQ(t.doc.m_model.size(), 1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Extrude);
    const gomb::XSubToy& slab = t.doc.m_model.subToys[0];
    EXPECT_EQ(slab.name, "Toy0");
    EXPECT_TRUE(IsClosedAndConsistent(slab.mesh3D));
    // A slab: as wide as the outline, sqrt(w h) x ratio / 2 = 80 pixels thick.
    const double S = t.Pixel();
    EXPECT_NEAR(Extent(slab.mesh3D, t.Right()), 160 * S, 8 * S);
    const double thick = Extent(slab.mesh3D, t.ViewDir());
    EXPECT_NEAR(thick, 80 * S, 8 * S);

    // With editable sketches the stroke becomes a sketch and the dialog opens.
    t.s.view.Sketch().advanceFun = true;
    steps = t.doc.UndoStepCount();
    t.Stroke(Circle(CPoint(c.x + 120, c.y), 80, 64));
    EXPECT_EQ(t.doc.m_model.size(), 1);
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    EXPECT_EQ(t.tool->m_nSketchSubMode, SubMode::Extrude);
    EXPECT_EQ(t.tool->m_sketch.m_nKind, SketchKind::Extrusion);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    auto* dlg = dynamic_cast<CSketchExtrudeDlg*>(t.tool->OptionDialog());
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle().toStdString(), "轮廓线编辑");

    // Cancel builds nothing and returns to the extrusion.
    dlg->CancelButton()->click();
    EXPECT_EQ(t.doc.m_model.size(), 1);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Extrude);
    EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
    EXPECT_FALSE(dlg->isVisible());

    // Again; the slider's end makes the slab twice as thick.
    t.Stroke(Circle(CPoint(c.x + 120, c.y), 80, 64));
    dlg = dynamic_cast<CSketchExtrudeDlg*>(t.tool->OptionDialog());
    ASSERT_NE(dlg, nullptr);
    steps = t.doc.UndoStepCount();
    dlg->Slider()->setValue(100);
    EXPECT_FLOAT_EQ(t.tool->m_dThickRatio, 2.0f);
    CountedFlatView flat;
    t.doc.SetViews(t.doc.GetToyView(), &flat);
    dlg->OkButton()->click();
    EXPECT_GT(flat.renders, 0) << "the flat view shows the new part";
    t.doc.SetViews(t.doc.GetToyView(), nullptr);
    ASSERT_EQ(t.doc.m_model.size(), 2);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Extrude);
    const gomb::XSubToy& thick2 = t.doc.m_model.subToys[1];
    EXPECT_TRUE(IsClosedAndConsistent(thick2.mesh3D));
    EXPECT_NEAR(Extent(thick2.mesh3D, t.ViewDir()), 2 * thick, 0.1 * thick);
    EXPECT_TRUE(t.messages.empty());

    t.doc.Undo();
    EXPECT_EQ(t.doc.m_model.size(), 1);
}

// An extrusion sketch that crosses itself is refused by a message box, whose
// event loop repaints the open dialogs while OK is still at work; they ask for
// the tool again. The OK goes on with the tool it had: nothing is added, the
// sketch is dropped and the dialog hides.
TEST(BuildPartsGui, ACombExtrudedFromAZigzagDoesNotPassThroughItself)
{
    // A zigzag closed by the line back to its start was extruded into a comb
    // whose caps lapped over themselves between the teeth (up to thousands of
    // crossing face pairs): the flat mesh's rim, fitted onto the outline, reached
    // across to the neighbouring tooth without turning a face over.
    BuildView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    const struct {
        int halfWidth, step, amplitude; // pixels
    } cases[] = {{60, 3, 25}, {90, 3, 15}, {120, 5, 15}, {240, 8, 25}};
    for (const auto& k : cases) {
        SCOPED_TRACE("half width " + std::to_string(k.halfWidth) + ", step " + std::to_string(k.step) +
                     ", amplitude " + std::to_string(k.amplitude));
        t.doc.OnNewDocument();
        t.tool->SetSubMode(SubMode::Extrude);
        std::vector<CPoint> zigzag;
        for (int x = c.x - k.halfWidth, i = 0; x <= c.x + k.halfWidth; x += k.step, ++i)
            zigzag.push_back(CPoint(x, c.y + (i % 2 ? k.amplitude : -k.amplitude)));
        const int steps = t.doc.UndoStepCount();
        t.messages.clear();
        t.Stroke(zigzag);
        ASSERT_EQ(t.doc.m_model.size(), 1) << (t.messages.empty() ? "" : t.messages.back());
        EXPECT_TRUE(t.messages.empty());
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
        const referee::Verdict v = referee::Judge(t.doc.m_model.subToys[0].mesh3D);
        EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        // The comb is as wide as the zigzag was drawn.
        EXPECT_NEAR(Extent(t.doc.m_model.subToys[0].mesh3D, t.Right()), 2 * k.halfWidth * t.Pixel(), 12 * t.Pixel());
    }
}

TEST(BuildPartsGui, ExtrusionOKGoesOnAfterARefusalWhoseMessageRepaintsTheDialogs)
{
    BuildView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    t.tool->SetSubMode(SubMode::Extrude);
    t.s.view.Sketch().advanceFun = true;
    std::vector<CPoint> bow;
    const CPoint corners[] = {CPoint(c.x - 100, c.y - 100), CPoint(c.x + 100, c.y + 100),
        CPoint(c.x + 100, c.y - 100), CPoint(c.x - 100, c.y + 100), CPoint(c.x - 100, c.y - 100)};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 20; ++i)
            bow.push_back(CPoint(corners[k].x + (corners[k + 1].x - corners[k].x) * i / 20,
                corners[k].y + (corners[k + 1].y - corners[k].y) * i / 20));
    t.Stroke(bow);
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    auto* dlg = dynamic_cast<CSketchExtrudeDlg*>(t.tool->OptionDialog());
    ASSERT_NE(dlg, nullptr);
    const platform::Prompter fixture = platform::SetPrompter([&](const platform::MsgRequest& r) {
        t.messages.push_back(r.text);
        FreeHandBuildTarget(&t.s.view);
        return platform::MsgAnswer::OK;
    });

    dlg->OkButton()->click();
    platform::SetPrompter(fixture);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.doc.m_model.size(), 0);
    EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Extrude);
}

TEST(BuildPartsGui, RevolveAtOnceMakesABodyOfRevolutionAndAFailureAddsNothing)
{
    BuildView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    t.tool->SetSubMode(SubMode::Revolve);
    const int steps = t.doc.UndoStepCount();

    // The right half of a circle turned about its vertical middle: a ball.
    t.Stroke(Circle(c, 90, 64));
    ASSERT_EQ(t.doc.m_model.size(), 1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Revolve);
    const gomb::XSubToy& ball = t.doc.m_model.subToys[0];
    EXPECT_EQ(ball.name, "Toy0");
    EXPECT_EQ(ball.color, t.s.view.Tools().curColor);
    EXPECT_TRUE(IsClosedAndConsistent(ball.mesh3D));
    EXPECT_EQ(ball.mesh3D.GetTexPaint().faceInfo.size(), unsigned(ball.mesh3D.GetFNum()));
    const double S = t.Pixel();
    const Pnt3 centre = t.ModelAt(c.x, c.y);
    for (int v = 0; v < ball.mesh3D.GetVNum(); ++v)
        ASSERT_NEAR((ball.mesh3D.GetV(v).Pos() - centre).Magnitude(), 90 * S, 5 * S) << v;
    // As deep as it is wide.
    EXPECT_NEAR(Extent(ball.mesh3D, t.ViewDir()), Extent(ball.mesh3D, t.Right()), 4 * S);

    // A vertical stroke has no right half: nothing is added or recorded, and
    // the user is told, with editable sketches on or off.
    for (bool advanced : {false, true}) {
        t.s.view.Sketch().advanceFun = advanced;
        t.Stroke(Line(CPoint(c.x + 200, c.y - 100), CPoint(c.x + 200, c.y + 100), 20));
        EXPECT_EQ(t.doc.m_model.size(), 1);
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
        EXPECT_EQ(t.tool->GetSubMode(), SubMode::Revolve);
        EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
        EXPECT_EQ(t.messages, std::vector<std::string>{"绘制的轮廓线不正确，无法生成三维模型！"}) << advanced;
        t.messages.clear();
    }
    // A few points in a small box are let go like a click.
    t.s.view.Sketch().advanceFun = false;
    t.Stroke(Circle(CPoint(c.x - 150, c.y), 10, 9));
    EXPECT_EQ(t.doc.m_model.size(), 1);
    EXPECT_TRUE(t.messages.empty());
    // A right half that crosses itself would give a body through itself: it
    // is refused with the words of the outline builders, not in silence.
    std::vector<CPoint> crossed;
    const CPoint corners[] = {CPoint(c.x, c.y - 100), CPoint(c.x + 80, c.y + 60), CPoint(c.x + 80, c.y - 60),
        CPoint(c.x, c.y + 100), CPoint(c.x - 80, c.y)};
    for (int k = 0; k < 5; ++k)
        for (const CPoint& p : Line(corners[k], corners[(k + 1) % 5], 12))
            crossed.push_back(p);
    crossed.pop_back();
    t.Stroke(crossed);
    EXPECT_EQ(t.doc.m_model.size(), 1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0], "绘制的轮廓线不正确，无法生成三维模型！");
    t.messages.clear();

    // Drawn wholly over a large ball, the middle of the axis sits on its front.
    t.AddSphere(centre, 200 * S);
    t.Stroke(Circle(CPoint(c.x, c.y - 60), 40, 48));
    ASSERT_EQ(t.doc.m_model.size(), 3);
    const double front = Dot(centre, t.ViewDir()) + 200 * S;
    EXPECT_NEAR(MeanAlong(t.doc.m_model.subToys[2].mesh3D, t.ViewDir()), front, 0.1 * 200 * S);
    // One that reaches past the ball's edge stays at the origin's depth.
    t.Stroke(Circle(CPoint(c.x + 170, c.y), 40, 48));
    ASSERT_EQ(t.doc.m_model.size(), 4);
    EXPECT_NEAR(MeanAlong(t.doc.m_model.subToys[3].mesh3D, t.ViewDir()), Dot(centre, t.ViewDir()), 2 * S);
}

// A quick stroke, or one whose moves the window system merged, spans an
// outline in a few points: a revolve or a pipe drawn so made nothing and said
// nothing, where an inflation or an extrusion of the same stroke was a part.
TEST(BuildPartsGui, QuickStrokesOfFewPointsBuildInEveryStrokeMode)
{
    BuildView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    const CPoint left(c.x - 120, c.y), right(c.x + 120, c.y + 40);
    const struct {
        const char* name;
        SubMode subMode;
        std::vector<CPoint> stroke;
        int width; // the part's width across the screen in pixels; 0: none is made
    } cases[] = {
        {"inflated hexagon", SubMode::Outline, Circle(c, 90, 6), 180},
        {"extruded pentagon", SubMode::Extrude, Circle(c, 90, 5), 170},
        {"revolved hexagon", SubMode::Revolve, Circle(c, 90, 6), 180},
        {"revolved closed hexagon", SubMode::Revolve, strokes::ClosedCircle(c, 90, 6), 180},
        {"revolved nine points", SubMode::Revolve, Circle(c, 60, 9), 120},
        {"pipe of four points", SubMode::Pipe, Line(left, right, 4), 272},
        {"pipe of two points", SubMode::Pipe, Line(left, right, 2), 272},
        {"revolve in a small box", SubMode::Revolve, Circle(c, 10, 6), 0},
        {"pipe in a small box", SubMode::Pipe, Line(c, CPoint(c.x + 20, c.y + 10), 5), 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        t.doc.m_model.subToys.clear();
        t.tool->SetSubMode(k.subMode);
        const int steps = t.doc.UndoStepCount();
        t.messages.clear();
        t.Stroke(k.stroke);
        EXPECT_TRUE(t.messages.empty());
        if (k.width == 0) {
            EXPECT_EQ(t.doc.m_model.size(), 0);
            EXPECT_EQ(t.doc.UndoStepCount(), steps);
            continue;
        }
        EXPECT_EQ(t.doc.m_model.size(), 1) << (t.messages.empty() ? "" : t.messages.back());
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
        if (t.doc.m_model.size() != 1)
            continue;
        const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        const referee::Verdict v = referee::Judge(mesh);
        EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        // The pipe's tube adds its radius at each end.
        EXPECT_NEAR(Extent(mesh, t.Right()) / t.Pixel(), k.width, 0.15 * k.width);
    }
}

TEST(BuildPartsGui, StrokesThatCrossThemselvesAreRefusedWithAMessage)
{
    // A figure of eight was revolved from its right half into a body pinched to
    // a point on the axis, or one lobe turned about the crossing; a tube that
    // would pass through itself was refused without a word.
    BuildView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    // Begun at a lobe's tip, so that the stroke does not close at the crossing.
    std::vector<CPoint> eight;
    for (int i = 0; i < 80; ++i) {
        const double a = M_PI / 2 + 2 * M_PI * i / 80;
        eight.push_back(CPoint(c.x + int(std::lround(150 * std::sin(a))),
            c.y + int(std::lround(150 * std::sin(a) * std::cos(a)))));
    }
    // A loop: the line x = u² - 1, y = u³ - u crosses itself at u = ±1.
    std::vector<CPoint> loop;
    for (int i = 0; i <= 80; ++i) {
        const double u = -1.6 + 3.2 * i / 80;
        loop.push_back(CPoint(c.x + int(std::lround(100 * (u * u - 1))), c.y + int(std::lround(60 * (u * u * u - u)))));
    }
    const struct {
        const char* name;
        SubMode subMode;
        const std::vector<CPoint>& stroke;
        const char* message;
        bool refusedAtOk; // with the advanced functions: the sketch is kept and its OK refuses
    } cases[] = {
        {"revolve", SubMode::Revolve, eight, "绘制的轮廓线不正确，无法生成三维模型！", false},
        {"pipe", SubMode::Pipe, loop, "模型生成失败！", true},
    };
    for (const auto& k : cases)
        for (bool advanced : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (advanced ? " advanced" : ""));
            t.tool->SetSubMode(k.subMode);
            t.s.view.Sketch().advanceFun = advanced;
            const int steps = t.doc.UndoStepCount();
            t.messages.clear();
            t.Stroke(k.stroke);
            const bool sketched = advanced && k.refusedAtOk;
            if (sketched) {
                auto* dialog = dynamic_cast<CSketchSweepDlg*>(t.tool->OptionDialog());
                ASSERT_NE(dialog, nullptr);
                EXPECT_TRUE(t.messages.empty());
                dialog->OkButton()->click();
            }
            EXPECT_EQ(t.doc.m_model.size(), 0);
            EXPECT_EQ(t.doc.UndoStepCount(), steps + (sketched ? 1 : 0));
            EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
            EXPECT_EQ(t.tool->GetSubMode(), k.subMode);
            EXPECT_EQ(t.messages, std::vector<std::string>{k.message});
        }
}

TEST(BuildPartsGui, PipeStrokesWithSharpCornersMakeATube)
{
    // An L, a V or a hairpin folded the tube into itself on the inside of its
    // corner, and the stroke was refused with a message.
    BuildView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    t.tool->SetSubMode(SubMode::Pipe);
    // The hairpin's legs lie wider apart than the tube (radius 10).
    ASSERT_GT(80 * t.Pixel(), 2 * 10.0);
    auto join = [](std::initializer_list<std::vector<CPoint>> legs) {
        std::vector<CPoint> all;
        for (const std::vector<CPoint>& leg : legs)
            all.insert(all.end(), all.empty() ? leg.begin() : leg.begin() + 1, leg.end());
        return all;
    };
    const struct {
        const char* name;
        std::vector<CPoint> stroke;
    } cases[] = {
        {"L", join({Line(CPoint(c.x - 150, c.y - 150), CPoint(c.x - 150, c.y + 100), 40),
                    Line(CPoint(c.x - 150, c.y + 100), CPoint(c.x + 150, c.y + 100), 40)})},
        {"V", join({Line(CPoint(c.x - 100, c.y - 150), CPoint(c.x, c.y + 150), 40),
                    Line(CPoint(c.x, c.y + 150), CPoint(c.x + 100, c.y - 150), 40)})},
        {"hairpin", join({Line(CPoint(c.x + 150, c.y - 40), CPoint(c.x - 150, c.y - 40), 40),
                          Line(CPoint(c.x - 150, c.y - 40), CPoint(c.x - 150, c.y + 40), 10),
                          Line(CPoint(c.x - 150, c.y + 40), CPoint(c.x + 150, c.y + 40), 40)})},
    };
    for (bool advanced : {false, true}) {
        t.s.view.Sketch().advanceFun = advanced;
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (advanced ? ", through the sketch" : ", at once"));
            const int parts = t.doc.m_model.size();
            t.messages.clear();
            t.Stroke(k.stroke);
            if (advanced) {
                auto* pipe = dynamic_cast<CSketchPipelineDlg*>(t.tool->OptionDialog());
                ASSERT_NE(pipe, nullptr);
                pipe->OkButton()->click();
            }
            EXPECT_TRUE(t.messages.empty());
            ASSERT_EQ(t.doc.m_model.size(), parts + 1);
            const gomb::TMeshBase& tube = t.doc.m_model.subToys[parts].mesh3D;
            EXPECT_TRUE(referee::Judge(tube).SoundClosed()) << referee::Judge(tube).Describe();
            // It runs the stroke's length: its tips lie under the stroke's ends
            // (at whatever depth a part under the stroke puts it).
            auto across = [&](const Pnt3& d) { return (d - t.ViewDir() * Dot(d, t.ViewDir())).Magnitude(); };
            const Pnt3 from = t.ModelAt(k.stroke.front().x, k.stroke.front().y);
            const Pnt3 to = t.ModelAt(k.stroke.back().x, k.stroke.back().y);
            EXPECT_LT(across(tube.GetV(0).Pos() - from), 3 * t.Pixel());
            EXPECT_LT(across(tube.GetV(tube.GetVNum() - 1).Pos() - to), 3 * t.Pixel());
        }
    }
}

TEST(BuildPartsGui, PipeAtOnceIsATubeOfRadiusTenOnThePartUnderIt)
{
    BuildView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    t.tool->SetSubMode(SubMode::Pipe);
    const int steps = t.doc.UndoStepCount();

    const CPoint a(c.x - 150, c.y + 150), b(c.x + 150, c.y + 150);
    t.Stroke(Line(a, b, 40));
    ASSERT_EQ(t.doc.m_model.size(), 1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    const gomb::XSubToy& tube = t.doc.m_model.subToys[0];
    EXPECT_TRUE(IsClosedAndConsistent(tube.mesh3D));
    // Every ring vertex lies 10 units from the stroke's line, the two tips on it.
    const Pnt3 pa = t.ModelAt(a.x, a.y), dir = (t.ModelAt(b.x, b.y) - pa).Normalize();
    int onRing = 0;
    for (int v = 0; v < tube.mesh3D.GetVNum(); ++v) {
        const Pnt3 d = tube.mesh3D.GetV(v).Pos() - pa;
        const double r = (d - dir * Dot(d, dir)).Magnitude();
        EXPECT_LT(r, 10.05) << v;
        onRing += std::fabs(r - 10) < 0.05;
    }
    EXPECT_EQ(onRing, tube.mesh3D.GetVNum() - 2);
    // At the depth of the model origin.
    EXPECT_NEAR(MeanAlong(tube.mesh3D, t.ViewDir()), Dot(pa, t.ViewDir()), 0.5);

    // Drawn wholly over a ball, the tube's middle sits on the ball's front.
    const double S = t.Pixel();
    t.AddSphere(t.ModelAt(c.x, c.y), 150 * S);
    t.Stroke(Line(CPoint(c.x - 60, c.y - 20), CPoint(c.x + 60, c.y - 20), 30));
    ASSERT_EQ(t.doc.m_model.size(), 3);
    const double front = Dot(t.ModelAt(c.x, c.y), t.ViewDir()) + 150 * S;
    const gomb::TMeshBase& onBall = t.doc.m_model.subToys[2].mesh3D;
    EXPECT_NEAR(MeanAlong(onBall, t.ViewDir()), front, 0.05 * 150 * S);
    // One that leaves the ball stays at the origin's depth.
    t.Stroke(Line(CPoint(c.x - 60, c.y - 20), CPoint(c.x + 250, c.y - 20), 30));
    ASSERT_EQ(t.doc.m_model.size(), 4);
    EXPECT_NEAR(MeanAlong(t.doc.m_model.subToys[3].mesh3D, t.ViewDir()), Dot(t.ModelAt(c.x, c.y), t.ViewDir()), 0.5);

    // A stroke that wiggles on the spot gives the kernel too few points:
    // nothing is added or recorded.
    const int before = t.doc.UndoStepCount();
    std::vector<CPoint> wiggle;
    for (int i = 0; i < 14; ++i)
        wiggle.push_back(CPoint(c.x + 250 + (i % 2), c.y - 200 + (i / 2) % 2));
    t.Stroke(wiggle);
    EXPECT_EQ(t.doc.m_model.size(), 4);
    EXPECT_EQ(t.doc.UndoStepCount(), before);
    EXPECT_TRUE(t.messages.empty());
}

TEST(BuildPartsGui, RevolveAndPipeSketchesBuildOnOkAndNotOnCancel)
{
    BuildView t;
    ASSERT_TRUE(t.s.exposed);
    t.s.view.Sketch().advanceFun = true;
    const CPoint c = t.Centre();

    // A revolve sketch: the mirrored right half, symmetric, with its dialog.
    t.tool->SetSubMode(SubMode::Revolve);
    int steps = t.doc.UndoStepCount();
    t.Stroke(Circle(c, 100, 64));
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    EXPECT_EQ(t.tool->m_nSketchSubMode, SubMode::Revolve);
    EXPECT_EQ(t.tool->m_sketch.m_nKind, SketchKind::Revolve);
    EXPECT_TRUE(t.tool->m_sketch.m_bSymmetric);
    EXPECT_EQ(t.tool->m_sketch.m_spline.GetMode(), CSketchCurve::kClosedMode);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_EQ(t.doc.m_model.size(), 0);
    auto* revolve = dynamic_cast<CSketchRevolveDlg*>(t.tool->OptionDialog());
    ASSERT_NE(revolve, nullptr);
    EXPECT_TRUE(revolve->isVisible());
    const QPoint viewTopRight = t.w->mapToGlobal(QPoint(t.w->width(), 0));
    EXPECT_EQ(revolve->frameGeometry().x() + revolve->frameGeometry().width(), viewTopRight.x());
    EXPECT_EQ(revolve->frameGeometry().y(), viewTopRight.y());

    // The new part's outline shows in the flat view too.
    CountedFlatView flat;
    t.doc.SetViews(t.doc.GetToyView(), &flat);
    revolve->OkButton()->click();
    EXPECT_GT(flat.renders, 0);
    ASSERT_EQ(t.doc.m_model.size(), 1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 2);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Revolve);
    EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
    EXPECT_FALSE(revolve->isVisible());
    EXPECT_TRUE(IsClosedAndConsistent(t.doc.m_model.subToys[0].mesh3D));

    // A pipe sketch: open, not symmetric; Cancel adds nothing.
    t.tool->SetSubMode(SubMode::Pipe);
    steps = t.doc.UndoStepCount();
    t.Stroke(Line(CPoint(c.x - 150, c.y + 150), CPoint(c.x + 150, c.y + 120), 40));
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    EXPECT_EQ(t.tool->m_nSketchSubMode, SubMode::Pipe);
    EXPECT_EQ(t.tool->m_sketch.m_nKind, SketchKind::Pipe);
    EXPECT_FALSE(t.tool->m_sketch.m_bSymmetric);
    EXPECT_EQ(t.tool->m_sketch.m_spline.GetMode(), 1u);
    auto* pipe = dynamic_cast<CSketchPipelineDlg*>(t.tool->OptionDialog());
    ASSERT_NE(pipe, nullptr);
    pipe->CancelButton()->click();
    EXPECT_EQ(t.doc.m_model.size(), 1);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Pipe);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);

    // Again, and OK builds the tube.
    t.Stroke(Line(CPoint(c.x - 150, c.y + 150), CPoint(c.x + 150, c.y + 120), 40));
    pipe = dynamic_cast<CSketchPipelineDlg*>(t.tool->OptionDialog());
    ASSERT_NE(pipe, nullptr);
    flat.renders = 0;
    pipe->OkButton()->click();
    EXPECT_GT(flat.renders, 0);
    ASSERT_EQ(t.doc.m_model.size(), 2);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Pipe);
    EXPECT_TRUE(IsClosedAndConsistent(t.doc.m_model.subToys[1].mesh3D));
    EXPECT_TRUE(t.messages.empty());
    t.doc.SetViews(t.doc.GetToyView(), nullptr);
}

TEST(BuildPartsGui, FiftyPartsRefuseEveryBuildPath)
{
    BuildView t;
    ASSERT_TRUE(t.s.exposed);
    t.FillWithParts(50);
    const CPoint c = t.Centre();
    const int steps = t.doc.UndoStepCount();

    struct Case {
        const char* what;
        SubMode subMode;
        bool sketches;
        std::vector<CPoint> stroke;
    };
    const Case cases[] = {
        {"extrusion", SubMode::Extrude, false, Circle(c, 90, 64)},
        {"extrusion sketch", SubMode::Extrude, true, Circle(c, 90, 64)},
        {"revolve", SubMode::Revolve, false, Circle(c, 90, 64)},
        {"revolve sketch", SubMode::Revolve, true, Circle(c, 90, 64)},
        {"pipe", SubMode::Pipe, false, Line(CPoint(c.x - 100, c.y), CPoint(c.x + 100, c.y), 30)},
        {"pipe sketch", SubMode::Pipe, true, Line(CPoint(c.x - 100, c.y), CPoint(c.x + 100, c.y), 30)},
    };
    unsigned messages = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        t.s.view.Sketch().advanceFun = k.sketches;
        t.tool->SetSubMode(k.subMode);
        t.Stroke(k.stroke);
        EXPECT_EQ(t.doc.m_model.size(), 50);
        EXPECT_EQ(t.tool->GetSubMode(), k.subMode);
        EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
        ASSERT_EQ(t.messages.size(), ++messages);
        EXPECT_EQ(t.messages.back(), kLimitMessage);
    }

    // The dialogs' builds refuse too.
    struct Ok {
        const char* what;
        bool (FFreeHandDrawToy::*build)();
        unsigned long mode;
        SketchKind kind;
        SubMode drawnIn;
    };
    const std::vector<CPoint> ring = Circle(c, 90, 12);
    const Ok oks[] = {
        {"extrusion OK", &FFreeHandDrawToy::ExtrudeSketch, 4, SketchKind::Extrusion, SubMode::Extrude},
        {"revolve OK", &FFreeHandDrawToy::RevolveSketch, 4, SketchKind::Revolve, SubMode::Revolve},
        {"pipe OK", &FFreeHandDrawToy::PipeSketch, 1, SketchKind::Pipe, SubMode::Pipe},
    };
    for (const Ok& k : oks) {
        SCOPED_TRACE(k.what);
        t.UseSketch(ring, k.mode, k.kind, false, k.drawnIn);
        EXPECT_FALSE((t.tool->*k.build)());
        EXPECT_EQ(t.doc.m_model.size(), 50);
        ASSERT_EQ(t.messages.size(), ++messages);
        EXPECT_EQ(t.messages.back(), kLimitMessage);
    }
    EXPECT_EQ(t.doc.UndoStepCount(), steps);

    // With room for one more, each OK adds the 50th part.
    for (const Ok& k : oks) {
        SCOPED_TRACE(k.what);
        t.doc.m_model.subToys.pop_back();
        t.UseSketch(ring, k.mode, k.kind, false, k.drawnIn);
        EXPECT_TRUE((t.tool->*k.build)());
        EXPECT_EQ(t.doc.m_model.size(), 50);
        EXPECT_TRUE(IsClosedAndConsistent(t.doc.m_model.subToys[49].mesh3D));
    }
    EXPECT_EQ(t.messages.size(), messages);
}
