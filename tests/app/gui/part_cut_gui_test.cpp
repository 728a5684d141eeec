// Cutting, trimming and splitting parts along strokes in the real 3D view,
// driven by synthetic mouse events: on a sphere, across a part with a hole, an
// extruded slab and parts of long faces, at once or through the divide sketch's
// dialog. Every edit is one undo step, and a stroke that cannot be laid on the
// part leaves it as it was.
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/registration/divide_sketch_buttons.h"
#include "kernel/shape/primitive_meshes.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/app/gui/part_edit_fixture.h"
#include "tests/app/gui/window_strokes.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

using gomb::Pnt3;
using strokes::Across;
using strokes::Circle;
using namespace parteditfix;

TEST(PartEditGui, CutTrimAndSplitAlongStrokes)
{
    SphereView t;
    ASSERT_TRUE(t.s.exposed);
    t.OneSphere(150);
    ASSERT_GT(t.radius, 60);
    const int vertices = t.doc.m_model.subToys[0].mesh3D.GetVNum();
    const Pnt3 viewDir = t.s.view.m_viewVec1;
    const int line = t.c.y + t.radius / 3; // the stroke crosses below the centre
    const int steps = t.doc.UndoStepCount();

    // Strokes that cannot be laid on the part change nothing, in every sub-mode.
    struct Failure {
        const char* what;
        SubMode subMode;
        std::vector<CPoint> stroke;
    };
    std::vector<CPoint> fromInside;
    for (int x = t.c.x; x <= t.c.x + 2 * t.radius; x += 6)
        fromInside.push_back(CPoint(x, line));
    std::vector<CPoint> intoPart;
    for (int x = t.c.x - 2 * t.radius; x <= t.c.x; x += 6)
        intoPart.push_back(CPoint(x, line));
    const Failure failures[] = {
        {"cut from inside the part", SubMode::Cut, fromInside},
        {"cut ending on the part", SubMode::Cut, intoPart},
        {"split from inside the part", SubMode::Split, fromInside},
        {"trim ending on the part", SubMode::Trim, intoPart},
        {"a two-point stroke", SubMode::Cut,
            {CPoint(t.c.x - 2 * t.radius, line), CPoint(t.c.x + 2 * t.radius, line)}},
    };
    for (const Failure& f : failures) {
        t.tool->SetSubMode(f.subMode);
        t.Stroke(f.stroke);
        EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), vertices) << f.what;
        EXPECT_EQ(t.doc.UndoStepCount(), steps) << f.what;
        EXPECT_EQ(RimCount(t.doc.m_model.subToys[0].mesh3D), 0) << f.what;
        // The pick looks at the front faces again.
        EXPECT_EQ(t.s.view.m_viewVec1.x, viewDir.x) << f.what;
        EXPECT_EQ(t.s.view.m_viewVec1.z, viewDir.z) << f.what;
    }
    EXPECT_TRUE(t.messages.empty());

    struct Edit {
        const char* what;
        SubMode subMode;
        int bend;       // where the stroke's ends turn
        bool lowerGone; // the side below the line goes (else the side above)
        int rims;
    };
    const Edit edits[] = {
        {"cut, ends turning down", SubMode::Cut, 40, true, 0},
        {"cut, ends turning up", SubMode::Cut, -40, false, 0},
        {"trim, ends turning down", SubMode::Trim, 40, true, 1},
        {"split, ends turning down", SubMode::Split, 40, false, 1},
    };
    for (const Edit& e : edits) {
        t.tool->SetSubMode(e.subMode);
        const int line2 = line;
        t.Stroke(Across(t.c, t.radius, line2, e.bend));
        const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1) << e.what;
        EXPECT_EQ(RimCount(mesh), e.rims) << e.what;
        EXPECT_TRUE(t.messages.empty()) << e.what;
        EXPECT_EQ(mesh.GetTexPaint().faceInfo.size(), unsigned(mesh.GetFNum())) << e.what;
        // Every vertex left lies on the kept side of the line (the cut's cap
        // on the line itself); the far side keeps its extreme.
        const std::vector<CPoint> screen = t.Screen(0);
        int top = 1 << 30, bottom = -(1 << 30);
        for (const CPoint& p : screen) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const int slack = t.radius / 6;
        if (e.lowerGone) {
            EXPECT_LT(bottom, line2 + slack) << e.what;
            EXPECT_LT(top, t.c.y - t.radius + slack) << e.what;
        } else {
            EXPECT_GT(top, line2 - slack) << e.what;
            EXPECT_GT(bottom, t.c.y + t.radius - slack) << e.what;
        }
        // The split keeps its part chosen, the others do not.
        EXPECT_EQ(t.tool->m_nFirstPickedToy, e.subMode == SubMode::Split ? 0 : -1) << e.what;
        t.doc.Undo();
        EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), vertices) << e.what;
        EXPECT_EQ(RimCount(t.doc.m_model.subToys[0].mesh3D), 0) << e.what;
    }

    // A closed stroke on the part opens one hole where it ran, whichever way
    // it was drawn, and keeps everything well outside it.
    const std::vector<Pnt3> before = Positions(t.doc.m_model.subToys[0].mesh3D);
    const std::vector<CPoint> screenBefore = t.Screen(0);
    for (bool reversed : {false, true}) {
        t.tool->SetSubMode(SubMode::Trim);
        t.Stroke(Circle(t.c, t.radius / 2, 40, reversed));
        const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1) << reversed;
        EXPECT_EQ(RimCount(mesh), 1) << reversed;
        const std::vector<Pnt3> after = Positions(mesh);
        int missing = 0, gone = 0;
        for (int v = 0; v < int(before.size()); ++v) {
            const double dx = screenBefore[v].x - t.c.x, dy = screenBefore[v].y - t.c.y;
            const double d = std::sqrt(dx * dx + dy * dy);
            const bool front = before[v].z * viewDir.z > 0;
            const bool kept = std::any_of(after.begin(), after.end(),
                [&](const Pnt3& p) { return (p - before[v]).Magnitude() < 1e-6; });
            if ((!front || d > 0.75 * t.radius) && !kept)
                ++missing;
            if (front && d < 0.3 * t.radius && !kept)
                ++gone;
        }
        EXPECT_EQ(missing, 0) << reversed;
        EXPECT_GT(gone, 5) << reversed;
        t.doc.Undo();
    }
}

TEST(PartEditGui, CutAndTrimAcrossAPartWithAHole)
{
    // A stroke across a part that already had a hole was refused when the
    // side that goes held the hole: the hole's rim went with it, and the
    // result was checked for one rim more than before.
    SphereView t;
    ASSERT_TRUE(t.s.exposed);
    t.OneSphere(150);
    t.tool->SetSubMode(SubMode::Trim);
    t.Stroke(Circle(t.c, t.radius / 3, 40));
    ASSERT_EQ(RimCount(t.doc.m_model.subToys[0].mesh3D), 1);
    RecordParts(t);
    const int steps = t.doc.UndoStepCount();
    const int line = t.c.y - t.radius / 2; // above the hole

    struct Edit {
        const char* what;
        SubMode subMode;
        int bend;
        bool holeGoes;
        int rims;
    };
    const Edit edits[] = {
        {"trim, the hole's side goes", SubMode::Trim, 40, true, 1},
        {"trim, the other side goes", SubMode::Trim, -40, false, 2},
        {"cut, the hole's side goes", SubMode::Cut, 40, true, 0},
        {"cut, the other side goes", SubMode::Cut, -40, false, 1},
    };
    for (const Edit& e : edits) {
        t.tool->SetSubMode(e.subMode);
        t.Stroke(Across(t.c, t.radius, line, e.bend));
        const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1) << e.what;
        EXPECT_EQ(RimCount(mesh), e.rims) << e.what << (t.messages.empty() ? "" : t.messages.back());
        int top = 1 << 30, bottom = -(1 << 30);
        for (const CPoint& p : t.Screen(0)) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const int slack = t.radius / 6;
        if (e.holeGoes)
            EXPECT_LT(bottom, line + slack) << e.what;
        else
            EXPECT_GT(top, line - slack) << e.what;
        t.doc.Undo();
    }
    // A closed stroke round the hole widens it.
    t.tool->SetSubMode(SubMode::Trim);
    t.Stroke(Circle(t.c, t.radius * 2 / 3, 48));
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_EQ(RimCount(t.doc.m_model.subToys[0].mesh3D), 1);
    EXPECT_TRUE(t.messages.empty());
}

// An extruded slab is the same section all along, so where a stroke across it
// leaves the front and the back face the two ends lie level. The bridge over
// the top then set off the same way for both of its candidate paths, the loop
// went the long way round, and about half of the cuts said "切割失败！" while
// trims and splits did nothing. Every stroke across now edits the slab, which
// stays sound.
TEST(PartEditGui, StrokesAcrossAnExtrudedSlabCutTrimAndSplitIt)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    std::vector<CPoint> outline;
    const CPoint corners[5] = {{c.x - 150, c.y - 100}, {c.x + 150, c.y - 100}, {c.x + 150, c.y + 100},
        {c.x - 150, c.y + 100}, {c.x - 150, c.y - 100}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 30; ++i)
            outline.push_back(CPoint(corners[k].x + (corners[k + 1].x - corners[k].x) * i / 30,
                corners[k].y + (corners[k + 1].y - corners[k].y) * i / 30));
    t.tool->SetSubMode(SubMode::Extrude);
    t.Stroke(outline);
    ASSERT_EQ(t.doc.m_model.size(), 1);
    const int faces = t.doc.m_model.subToys[0].mesh3D.GetFNum();
    const int steps = t.doc.UndoStepCount();

    struct Edit {
        SubMode subMode;
        int across; // window offset of the stroke from the slab's middle
        bool upright;
    };
    const Edit edits[] = {{SubMode::Cut, -100, true}, {SubMode::Cut, 0, true}, {SubMode::Cut, 60, true},
        {SubMode::Cut, -20, false}, {SubMode::Trim, -60, true}, {SubMode::Trim, 100, true},
        {SubMode::Split, -120, true}, {SubMode::Split, 20, true}};
    for (const Edit& e : edits) {
        SCOPED_TRACE(testing::Message() << "sub-mode " << e.subMode << ", " << (e.upright ? "upright" : "level")
                                        << " stroke at " << e.across);
        std::vector<CPoint> stroke;
        for (int i = 0; i <= 40; ++i) {
            const int along = -200 + 10 * i, bow = int(std::lround(20 * std::sin(M_PI * i / 40)));
            stroke.push_back(e.upright ? CPoint(c.x + e.across - bow, c.y + along)
                                       : CPoint(c.x + along, c.y + e.across - bow));
        }
        t.messages.clear();
        t.tool->Reset();
        t.tool->SetSubMode(e.subMode);
        t.Stroke(stroke);
        const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        EXPECT_TRUE(t.messages.empty());
        ASSERT_EQ(t.doc.UndoStepCount(), steps + 1);
        EXPECT_LT(mesh.GetFNum(), faces);
        const referee::Verdict v = referee::Judge(mesh);
        EXPECT_TRUE(e.subMode == SubMode::Cut ? v.SoundClosed() : v.SoundOpen()) << v.Describe();
        t.doc.Undo();
        EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetFNum(), faces);
    }
}

// A straight stroke across a part with flat ends (a standing cylinder or a
// cube crossed through its top and bottom) is a straight cut in the
// stroke's own plane. The loop round the part was joined over the flat ends
// in the plane holding the two faces' mean normal, which there lies along the
// flat face itself: the loop wandered round the cylinder's rim and the cut
// came out as a crescent.
TEST(PartEditGui, AStraightStrokeAcrossFlatEndsCutsInItsOwnPlane)
{
    struct Case {
        const char* what;
        void (*make)(gomb::TMeshBase&);
        double across; // the stroke's offset from the part's axis, in half widths
    };
    const Case cases[] = {
        {"a cylinder, through its axis", [](gomb::TMeshBase& m) { CreateCylinderMesh(5, 15, m); }, 0.0},
        {"a cylinder, off its axis", [](gomb::TMeshBase& m) { CreateCylinderMesh(5, 15, m); }, 0.45},
        {"a cube", [](gomb::TMeshBase& m) { CreateCubeMesh(10, 10, 10, m); }, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        const double r = 80, h = 120;
        gomb::TMeshBase part;
        c.make(part);
        for (int v = 0; v < part.GetVNum(); ++v) {
            Pnt3& p = part.GetV(v).Pos();
            p = Pnt3(p.x * r, p.y * h, p.z * r);
        }
        part.CreateMeshEdges();
        AddReadyPart(t, part);
        const int steps = t.doc.UndoStepCount();

        // Straight down the screen across the whole part, both ends turning right.
        const CPoint origin = t.WindowOf(Pnt3(0, 0, 0));
        const double pixels = (t.WindowOf(Pnt3(r, 0, 0)).x - origin.x) / r;
        const CPoint top = t.WindowOf(Pnt3(c.across * r, 1.5 * h, 0));
        const CPoint bottom = t.WindowOf(Pnt3(c.across * r, -1.5 * h, 0));
        std::vector<CPoint> stroke;
        for (int k = 0; k <= 4; ++k)
            stroke.push_back(CPoint(top.x + 24 - 6 * k, top.y - 16 + 4 * k));
        for (int y = top.y + 6; y < bottom.y; y += 6)
            stroke.push_back(CPoint(top.x, y));
        for (int k = 0; k <= 4; ++k)
            stroke.push_back(CPoint(top.x + 6 * k, bottom.y + 4 * k));
        t.tool->SetSubMode(SubMode::Cut);
        t.Stroke(stroke);
        EXPECT_TRUE(t.messages.empty()) << (t.messages.empty() ? "" : t.messages[0]);
        ASSERT_EQ(t.doc.UndoStepCount(), steps + 1);

        // Sound, and as large as the part on the left of the stroke's plane.
        const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        const referee::Verdict v = referee::Judge(mesh);
        EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        const double planeX = (top.x - origin.x) / pixels;
        double kept = 0;
        ASSERT_TRUE(referee::ExactClippedVolume(referee::FromMesh(part), {planeX, 0, 0}, {1, 0, 0}, kept));
        EXPECT_NEAR(v.volume, kept, 0.02 * kept);
        double right = -1e300;
        for (int i = 0; i < mesh.GetVNum(); ++i)
            right = std::max(right, mesh.GetV(i).Pos().x);
        EXPECT_LT(right, planeX + 0.05 * r);
    }
}

TEST(PartEditGui, DivideSketchesEditOnlyAtTheDialogsOk)
{
    SphereView t;
    ASSERT_TRUE(t.s.exposed);
    t.OneSphere(150);
    t.s.view.Sketch().advanceFun = true;
    const int vertices = t.doc.m_model.subToys[0].mesh3D.GetVNum();
    const int line = t.c.y + t.radius / 3;
    const int steps = t.doc.UndoStepCount();

    struct Case {
        const char* what;
        SubMode subMode;
        SubMode sketchSubMode;
        bool lowerGone;
        int rims;
    };
    const Case cases[] = {
        {"cut", SubMode::Cut, SubMode::Cut, true, 0},
        {"trim", SubMode::Trim, SubMode::Trim, true, 1},
        // The split's sketch is split with its own loop: the other side goes.
        {"split", SubMode::Split, SubMode::Split, false, 1},
    };
    for (const Case& c : cases) {
        t.tool->SetSubMode(c.subMode);
        t.Stroke(Across(t.c, t.radius, line, 40));
        // A sketch to edit, the dialog open, the part untouched.
        EXPECT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit) << c.what;
        EXPECT_EQ(t.tool->m_nSketchSubMode, c.sketchSubMode) << c.what;
        ASSERT_NE(t.tool->OptionDialog(), nullptr) << c.what;
        EXPECT_TRUE(t.tool->OptionDialog()->isVisible()) << c.what;
        EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), vertices) << c.what;
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1) << c.what;

        dividesketch::OnOK(*t.tool);
        EXPECT_EQ(t.tool->GetSubMode(), c.subMode) << c.what;
        EXPECT_FALSE(t.tool->OptionDialog()->isVisible()) << c.what;
        EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch) << c.what;
        EXPECT_EQ(t.tool->m_nFirstPickedToy, -1) << c.what;
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 2) << c.what;
        EXPECT_EQ(RimCount(t.doc.m_model.subToys[0].mesh3D), c.rims) << c.what;
        int top = 1 << 30, bottom = -(1 << 30);
        for (const CPoint& p : t.Screen(0)) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const int slack = t.radius / 6;
        if (c.lowerGone)
            EXPECT_LT(bottom, line + slack) << c.what;
        else
            EXPECT_GT(top, line - slack) << c.what;
        t.doc.Undo();
        t.doc.Undo();
        EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), vertices) << c.what;
    }

    // Cancel puts the sub-mode back and edits nothing.
    t.tool->SetSubMode(SubMode::Cut);
    t.Stroke(Across(t.c, t.radius, line, 40));
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    const int sketched = t.doc.UndoStepCount();
    dividesketch::OnCancel(*t.tool);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Cut);
    EXPECT_EQ(t.doc.UndoStepCount(), sketched);
    EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), vertices);
    t.doc.Undo();

    // A refinement sketch: the mesh changes at OK and its undo step holds the
    // whole mesh, so undoing gives the old vertices back.
    std::vector<CPoint> ring = Circle(t.c, t.radius / 2, 24);
    gomb::CSpline spline;
    for (const CPoint& p : ring)
        spline.AddCtrlPoint(t.ModelAt(p.x, p.y));
    spline.ChangeMode(4);
    for (SubMode sketchSubMode : {SubMode::LocalRefine, SubMode::LocalSmooth}) {
        t.tool->m_sketch.Reset();
        t.tool->m_sketch.SetSketch(spline, SketchKind::TrimOrSplit, false);
        t.tool->m_sketch.RebuildPolyLines();
        t.tool->m_nSketchSubMode = sketchSubMode;
        t.tool->SetSubMode(SubMode::SketchEdit);
        const std::vector<Pnt3> old = Positions(t.doc.m_model.subToys[0].mesh3D);
        dividesketch::OnOK(*t.tool);
        EXPECT_EQ(t.tool->GetSubMode(), sketchSubMode);
        const gomb::TMesh& edited = t.doc.m_model.subToys[0].mesh3D;
        const std::vector<Pnt3> now = Positions(edited);
        EXPECT_FALSE(Same(now, old)) << sketchSubMode;
        EXPECT_EQ(edited.GetTexPaint().faceInfo.size(), unsigned(edited.GetFNum())) << sketchSubMode;
        // One step: undo gives the old mesh back, redo the edited one.
        t.doc.Undo();
        EXPECT_TRUE(Same(Positions(t.doc.m_model.subToys[0].mesh3D), old)) << sketchSubMode;
        t.doc.Redo();
        EXPECT_TRUE(Same(Positions(t.doc.m_model.subToys[0].mesh3D), now)) << sketchSubMode;
        t.doc.Undo();
    }
    EXPECT_TRUE(t.messages.empty());
}

// Parts as other programs write them, of faces as long as the part: a
// cylinder of two rings joined by slivers a hundred times thinner, and a cone
// fanned from its apex, both capped by fans. Their mean edge is most of the
// part's width, and the loop round the part was resampled that far apart: a
// stroke across the cylinder left the part between two points far inside the
// outline, the crossing was bridged from there round the wrong side, and the
// cut said "切割失败！" or cut off next to nothing; one across the cone near
// its apex had no point on the part and did nothing.
TEST(PartEditGui, StrokesAcrossPartsOfLongFacesCutThem)
{
    const double r = 160, h = 400;
    // Standing along y, centred on the origin.
    gomb::TMeshBase cylinder = meshfix::ClosedCylinder(128, 1, r, 2 * h);
    for (int v = 0; v < cylinder.GetVNum(); ++v) {
        const Pnt3 p = cylinder.GetV(v).Pos();
        cylinder.GetV(v).Pos() = Pnt3(p.x, p.z - h, -p.y);
    }
    std::vector<Pnt3> conePoints = {Pnt3(0, h, 0), Pnt3(0, -h, 0)};
    std::vector<meshfix::Tri> coneFaces;
    for (int j = 0; j < 256; ++j) {
        conePoints.push_back(Pnt3(r * std::cos(2 * M_PI * j / 256), -h, r * std::sin(2 * M_PI * j / 256)));
        const int a = 2 + j, b = 2 + (j + 1) % 256;
        coneFaces.push_back({0, b, a});
        coneFaces.push_back({1, a, b});
    }
    const gomb::TMeshBase cone = meshfix::Make(conePoints, coneFaces);

    struct Case {
        const char* what;
        const gomb::TMeshBase* part;
        std::vector<Pnt3> stroke; // model points at the part's front
    };
    const Case cases[] = {
        // The walk's stroke, bending a little where it crosses the middle.
        {"cylinder, bent", &cylinder, {Pnt3(-254, 127, 0), Pnt3(-5, 18, 0), Pnt3(255, -113, 0)}},
        {"cylinder, steep", &cylinder, {Pnt3(-260, 260, 0), Pnt3(260, -260, 0)}},
        {"cylinder, rising", &cylinder, {Pnt3(-260, -100, 0), Pnt3(260, 100, 0)}},
        {"cylinder, nearly level", &cylinder, {Pnt3(-260, -30, 0), Pnt3(260, 30, 0)}},
        {"cone, near the apex", &cone, {Pnt3(-150, 0.7 * h, 0), Pnt3(150, 0.7 * h, 0)}},
        {"cone, slanted", &cone, {Pnt3(-260, 0, 0), Pnt3(260, -200, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        AddReadyPart(t, *c.part);
        const referee::Verdict whole = referee::Judge(t.doc.m_model.subToys[0].mesh3D);
        ASSERT_TRUE(whole.SoundClosed());
        const int steps = t.doc.UndoStepCount();
        std::vector<CPoint> stroke;
        for (size_t k = 0; k + 1 < c.stroke.size(); ++k) {
            const CPoint a = t.WindowOf(c.stroke[k]), b = t.WindowOf(c.stroke[k + 1]);
            const int n = int(std::hypot(b.x - a.x, b.y - a.y) / 3);
            for (int i = 0; i < n; ++i)
                stroke.push_back(CPoint(a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n));
        }
        stroke.push_back(t.WindowOf(c.stroke.back()));
        t.tool->SetSubMode(SubMode::Cut);
        t.Stroke(stroke);
        EXPECT_TRUE(t.messages.empty()) << (t.messages.empty() ? "" : t.messages[0]);
        ASSERT_EQ(t.doc.UndoStepCount(), steps + 1);
        const referee::Verdict v = referee::Judge(t.doc.m_model.subToys[0].mesh3D);
        EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        EXPECT_LT(v.volume, 0.9 * whole.volume);
    }
}

// A part of several bodies, as an imported group often is (a body with its
// eyes): an edit along a curve on one body leaves the others as they are. The
// bodies the curve never reached kept no side, and the cut or trim dropped
// them with the side it removed.
TEST(PartEditGui, AnEditOfOneBodyOfAPartLeavesItsOtherBodies)
{
    for (const SubMode subMode : {SubMode::Cut, SubMode::Trim}) {
        SCOPED_TRACE(subMode == SubMode::Cut ? "cut" : "trim");
        SphereView t;
        ASSERT_TRUE(t.s.exposed);
        const double r = 100;
        gomb::TMeshBase two = meshfix::Icosphere(3, r);
        gomb::TMeshBase other = meshfix::Icosphere(3, r);
        for (int v = 0; v < two.GetVNum(); ++v)
            two.GetV(v).Pos().x -= 1.5 * r;
        for (int v = 0; v < other.GetVNum(); ++v)
            other.GetV(v).Pos().x += 1.5 * r;
        two.AddMesh(other);
        AddReadyPart(t, two);
        const referee::Verdict whole = referee::Judge(t.doc.m_model.subToys[0].mesh3D);
        ASSERT_TRUE(whole.SoundClosed());
        const int steps = t.doc.UndoStepCount();

        const CPoint left = t.WindowOf(Pnt3(-1.5 * r, 0, 0));
        const int px = t.WindowOf(Pnt3(-0.5 * r, 0, 0)).x - left.x;
        t.tool->SetSubMode(subMode);
        if (subMode == SubMode::Cut)
            t.Stroke(Across(left, px, left.y - px / 3, 20));
        else
            t.Stroke(Circle(left, px / 2, 40));
        EXPECT_TRUE(t.messages.empty()) << (t.messages.empty() ? "" : t.messages[0]);
        ASSERT_EQ(t.doc.UndoStepCount(), steps + 1);
        const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        const referee::Verdict v = referee::Judge(mesh);
        EXPECT_TRUE(subMode == SubMode::Cut ? v.SoundClosed() : v.SoundOpen()) << v.Describe();
        // The right body is whole: all its vertices, where they were.
        int right = 0;
        for (int i = 0; i < mesh.GetVNum(); ++i)
            right += mesh.GetV(i).Pos().x > 0.4 * r;
        EXPECT_EQ(right, other.GetVNum());
        EXPECT_GT(v.volume, 0.5 * whole.volume);
        EXPECT_LT(v.volume, 0.99 * whole.volume);
    }
}
