// The free-hand tool's work on parts in the real 3D view, driven by synthetic
// mouse events: selecting by click, Shift click and rubber band; the mirror copy
// and the merge; local smoothing and refinement; a chain of edits undone and
// redone, and their progress. Every edit is one undo step. The cuts, trims and
// splits along strokes are in part_cut_gui_test.cpp.
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "kernel/shape/primitive_meshes.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/control_id.h"
#include "platform/progress.h"
#include "platform/wait_cursor.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/app/gui/part_edit_fixture.h"
#include "tests/app/gui/window_strokes.h"
#include "tests/app/model/paint_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"
#include "tests/support/recording_progress_bar.h"

using gomb::Pnt3;
using strokes::Across;
using strokes::Circle;
using namespace parteditfix;
using freehandfix::DrawPencilCross;
using freehandfix::PencilPointCount;
using freehandfix::PencilPointsOffTheirFaces;

TEST(PartEditGui, SelectionByClickShiftClickAndRubberBand)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const Pnt3 centres[3] = {Pnt3(-220, 0, 0), Pnt3(0, 0, 0), Pnt3(220, 0, 0)};
    for (const Pnt3& p : centres)
        t.AddSphere(p, 70);
    CPoint w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = t.WindowOf(centres[i]);
    const int r = t.WindowOf(Pnt3(70, 0, 0)).x - w[1].x;
    ASSERT_GT(r, 15);
    ASSERT_GT(w[0].x - 2 * r, 5);
    const CPoint empty(w[1].x, w[1].y - 3 * r);
    t.tool->SetSubMode(SubMode::Select);
    auto picked = [&]() {
        std::vector<int> v;
        for (int i = 0; i < int(t.tool->m_pickedToys.size()); ++i)
            v.push_back(t.tool->m_pickedToys[i]);
        return v;
    };
    auto docSelection = [&]() {
        std::vector<int> v;
        for (int i = 0; i < int(t.doc.m_model.selIdx.size()); ++i)
            v.push_back(t.doc.m_model.selIdx[i]);
        return v;
    };
    const int steps = t.doc.UndoStepCount();

    struct Step {
        const char* what;
        std::vector<CPoint> gesture;
        Qt::KeyboardModifiers mods;
        std::vector<int> selected;
    };
    const Step steps_[] = {
        {"click on the middle part", {w[1]}, Qt::NoModifier, {1}},
        {"Shift click adds the right part", {w[2]}, Qt::ShiftModifier, {1, 2}},
        {"Shift click on a picked part keeps the list", {w[1]}, Qt::ShiftModifier, {1, 2}},
        {"Shift click on empty space keeps it", {empty}, Qt::ShiftModifier, {1, 2}},
        {"click on empty space empties it", {empty}, Qt::NoModifier, {}},
        {"a band 3 pixels high leaves the click's selection",
            {w[0], CPoint(w[0].x + 60, w[0].y + 1), CPoint(w[0].x + 80, w[0].y + 3)}, Qt::NoModifier, {0}},
        {"a band over the left part and half the middle one",
            {CPoint(w[0].x - 2 * r, w[0].y - 2 * r), CPoint(w[1].x - r, w[1].y), CPoint(w[1].x, w[1].y + r / 2)},
            Qt::NoModifier, {0, 1}},
        {"a band with Shift still replaces the selection",
            {CPoint(w[2].x + 2 * r, w[2].y - 2 * r), CPoint(w[2].x, w[2].y + r / 2)}, Qt::ShiftModifier, {2}},
        {"a band of 4 by 4 pixels on the right part's centre",
            {CPoint(w[2].x - 2, w[2].y - 2), CPoint(w[2].x + 2, w[2].y + 2)}, Qt::NoModifier, {2}},
        {"a band over empty space empties it",
            {CPoint(empty.x - 20, empty.y - 20), CPoint(empty.x + 20, empty.y + 10)}, Qt::NoModifier, {}},
    };
    for (const Step& s : steps_) {
        t.Stroke(s.gesture, s.mods);
        EXPECT_EQ(picked(), s.selected) << s.what;
        EXPECT_EQ(docSelection(), s.selected) << s.what;
        EXPECT_EQ(t.doc.CanAddToyToLib(), !s.selected.empty()) << s.what;
        EXPECT_EQ(t.tool->GetSubMode(), SubMode::Select) << s.what;
        EXPECT_FALSE(t.tool->m_bPressed) << s.what;
    }
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    EXPECT_EQ(t.doc.m_model.size(), 3);
}

TEST(PartEditGui, ARubberBandIsDrawnOverTheKeptSceneAndSelectsAtTheRelease)
{
    // A whole frame per move of the band fell behind the pointer on a slow
    // machine: the queued moves kept the band on screen and the selection unmade
    // long after the release. A move of the band draws the band over the scene
    // the last whole frame kept.
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    t.AddSphere(Pnt3(0, 0, 0), 70);
    t.tool->SetSubMode(SubMode::Select);
    const CPoint c = t.Centre();
    const CPoint from(c.x - 150, c.y - 150), to(c.x + 150, c.y + 150);
    // The colour on screen at window point p.
    auto shown = [&](const CPoint& p) {
        const QPoint g = t.w->mapToGlobal(t.At(p.x, p.y));
        return t.w->screen()->grabWindow(0, g.x(), g.y(), 1, 1).toImage().pixelColor(0, 0);
    };
    const CPoint corner(5, 5);
    const QColor background = shown(corner);

    t.Press(from);
    t.Move(CPoint(from.x + 40, from.y + 40));
    // The press only asks for its whole frame; on a busy machine it may not be
    // drawn yet, and drawn after the change below it would show that change.
    t.Flush();
    // A change that only a whole frame shows.
    const uint32_t colour = v.m_bgColor;
    v.m_bgColor = background.blue() > 128 ? 0x000000 : 0xFFFFFF;
    for (int k = 1; k <= 10; ++k)
        t.Move(CPoint(from.x + 40 + k * (to.x - from.x - 40) / 10, from.y + 40 + k * (to.y - from.y - 40) / 10));
    EXPECT_EQ(shown(corner), background) << "the band's moves drew whole frames";
    t.Release(to);
    EXPECT_EQ(t.tool->m_pickedToys.size(), 1u);
    EXPECT_NE(shown(corner), background) << "the release draws a whole frame";
    v.m_bgColor = colour;
}

TEST(PartEditGui, MirrorCopiesAndMerge)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    gomb::XSubToy& first = t.AddSphere(Pnt3(150, 40, 0), 60);
    first.pivot = Pnt3(150, 40, 0);
    first.boundCtrlPts.push_back(Pnt3(210, 40, 0));
    const CPoint o = t.WindowOf(Pnt3(0, 0, 0));
    const CPoint onPart = t.WindowOf(Pnt3(150, 40, 0));
    RecordParts(t);
    t.tool->SetSubMode(SubMode::Select);
    t.Stroke({onPart});
    ASSERT_EQ(t.tool->m_pickedToys.size(), 1u);

    // A vertical line through the origin: the plane x = 0.
    const int steps = t.doc.UndoStepCount();
    t.tool->SetSubMode(SubMode::MirrorPart);
    t.Drag({CPoint(o.x, o.y - 100), CPoint(o.x, o.y - 50), CPoint(o.x, o.y + 100)});
    EXPECT_TRUE(t.tool->m_bCopyPreview);
    ASSERT_EQ(t.tool->m_copyMeshes.size(), 1u);
    // Copying a dense painted part takes seconds: the wait cursor stands from
    // before the copy is made until it is in the model (the parts counted).
    std::vector<std::pair<bool, int>> busy;
    const platform::WaitCursorHook cursor = platform::SetWaitCursorHook(
        [&](bool on) { busy.push_back({on, t.doc.m_model.size()}); });
    t.Release(CPoint(o.x, o.y + 100));
    platform::SetWaitCursorHook(cursor);
    const std::vector<std::pair<bool, int>> aroundTheCopy = {{true, 1}, {false, 2}};
    EXPECT_EQ(busy, aroundTheCopy);
    ASSERT_EQ(t.doc.m_model.size(), 2);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Select);
    EXPECT_FALSE(t.tool->m_bCopyPreview);
    const gomb::XSubToy& copy = t.doc.m_model.subToys[1];
    EXPECT_EQ(copy.name, "Toy1"); // the next id after the first part's
    // Reflected across x = 0, with the outline point and pivot, not inside out.
    EXPECT_NEAR(copy.pivot.x, -150, 2);
    EXPECT_NEAR(copy.pivot.y, 40, 2);
    ASSERT_EQ(copy.boundCtrlPts.size(), 1u);
    EXPECT_NEAR(copy.boundCtrlPts[0].x, -210, 2);
    gomb::TMeshBase m = copy.mesh3D;
    m.ComputeNormals(true, true);
    double outward = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const gomb::TFace& face = m.GetF(f);
        const Pnt3 centre = (m.GetV(face.p(0)).Pos() + m.GetV(face.p(1)).Pos() + m.GetV(face.p(2)).Pos()) * (1.0 / 3);
        const Pnt3 d = centre - copy.pivot;
        outward += d.x * face.Norm().x + d.y * face.Norm().y + d.z * face.Norm().z;
        EXPECT_LT(centre.x, 0);
    }
    EXPECT_GT(outward, 0);
    t.doc.Undo();
    EXPECT_EQ(t.doc.m_model.size(), 1);
    t.doc.Redo();
    ASSERT_EQ(t.doc.m_model.size(), 2);

    // The part limit refuses the mirror with its message and keeps the previews.
    t.FillWithParts(50);
    t.tool->m_pickedToys.clear();
    t.tool->m_pickedToys.push_back(0);
    t.tool->SetSubMode(SubMode::MirrorPart);
    t.Stroke({CPoint(o.x, o.y - 100), CPoint(o.x, o.y - 50), CPoint(o.x, o.y + 100)});
    EXPECT_EQ(t.doc.m_model.size(), 50);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0], "不能生成多于50个模型！");
    EXPECT_TRUE(t.tool->m_bCopyPreview);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::MirrorPart);
}

TEST(PartEditGui, ARightClickAbandonsTheGestureItsPreviewAndItsBand)
{
    // A right click while the left button drags leaves for selection. The
    // mirrored copies and the outline of a shape paint were drawn on in every
    // sub-mode, after undo and in the next document; the release then ended
    // the abandoned gesture as a rubber band from a stale corner.
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.AddSphere(Pnt3(120, 0, 0), 50);
    RecordParts(t);
    const CPoint o = t.WindowOf(Pnt3(0, 0, 0));
    // The copy lands left of the origin, clear of the tips window.
    const CPoint mirrored = t.WindowOf(Pnt3(-120, 0, 0));
    const CPoint part = t.WindowOf(Pnt3(120, 0, 0));
    auto rightClick = [&](const CPoint& p) {
        QTest::mousePress(t.w, Qt::RightButton, Qt::NoModifier, t.At(p.x, p.y));
        QTest::mouseRelease(t.w, Qt::RightButton, Qt::NoModifier, t.At(p.x, p.y));
    };

    // The mirror line through the origin shows the copy; the right click takes
    // it from the tool and from the screen, and the release adds nothing.
    t.tool->m_pickedToys.push_back(0);
    t.tool->SetSubMode(SubMode::MirrorPart);
    t.Drag({CPoint(o.x, o.y - 100), CPoint(o.x, o.y - 50), CPoint(o.x, o.y + 100)});
    ASSERT_TRUE(t.tool->m_bCopyPreview);
    t.Flush();
    EXPECT_GT(t.DrawnAround(mirrored), 0);
    rightClick(CPoint(o.x, o.y + 100));
    t.Flush();
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Select);
    EXPECT_FALSE(t.tool->m_bCopyPreview);
    EXPECT_EQ(t.tool->m_copyMeshes.size(), 0u);
    EXPECT_EQ(t.DrawnAround(mirrored), 0);
    t.Move(CPoint(part.x + 100, o.y + 120));
    t.Release(CPoint(part.x + 100, o.y + 120));
    EXPECT_EQ(t.doc.m_model.size(), 1);

    // A stroke left by a right click selects nothing at its release, though the
    // pointer ran round the part.
    t.tool->m_pickedToys.clear();
    t.doc.m_model.selIdx.clear();
    t.tool->SetSubMode(SubMode::Outline);
    t.Drag({CPoint(part.x + 80, o.y - 80), CPoint(part.x + 40, o.y - 80), CPoint(part.x, o.y - 80)});
    rightClick(CPoint(part.x, o.y - 80));
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Select);
    t.Move(CPoint(part.x - 80, o.y - 80));
    t.Release(CPoint(part.x - 80, o.y - 80));
    EXPECT_EQ(t.tool->m_pickedToys.size(), 0u);
    EXPECT_EQ(t.doc.m_model.selIdx.size(), 0u);
    EXPECT_EQ(t.doc.m_model.size(), 1);

    // The outline of a shape paint goes with the right click too.
    t.tool->SetSubMode(SubMode::EllipsePaint);
    t.tool->m_previewCurve.clear();
    for (int i = 0; i <= 32; ++i) {
        const double a = 2 * M_PI * i / 32;
        t.tool->m_previewCurve.push_back(Pnt3(120 + 30 * std::cos(a), 30 * std::sin(a), 0));
    }
    t.tool->m_bCurvePreview = true;
    rightClick(part);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Select);
    EXPECT_FALSE(t.tool->m_bCurvePreview);

    // Copies kept by a refused mirror go when the tool is reset, as a command
    // or a new document resets it.
    t.tool->SetSubMode(SubMode::MirrorPart);
    t.tool->m_pickedToys.clear();
    t.tool->m_pickedToys.push_back(0);
    t.Drag({CPoint(o.x, o.y - 100), CPoint(o.x, o.y - 50), CPoint(o.x, o.y + 100)});
    ASSERT_TRUE(t.tool->m_bCopyPreview);
    t.tool->Reset();
    EXPECT_FALSE(t.tool->m_bCopyPreview);
    EXPECT_EQ(t.tool->m_copyMeshes.size(), 0u);
    t.Release(CPoint(o.x, o.y + 100));
    EXPECT_EQ(t.doc.m_model.size(), 1);
}

TEST(PartEditGui, MergeJoinsTwoOverlappingSpheresIntoOne)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    // Spheres as parts are built: normals, boundary flags and edge lengths set.
    auto sphere = [&](const Pnt3& centre, double r) {
        gomb::TMeshBase m = meshfix::Icosphere(3, r);
        for (int v = 0; v < m.GetVNum(); ++v)
            m.GetV(v).Pos() += centre;
        m.ComputeNormals(true, true);
        m.SetBoundaryFlag(0, 0, 0);
        m.InitEdgeLen();
        t.AddPart(m);
    };
    sphere(Pnt3(200, 0, 0), 40); // not touched by the merge
    sphere(Pnt3(-40, 3, 2), 60);
    sphere(Pnt3(37, -4, -3), 55);
    const CPoint a = t.WindowOf(Pnt3(-80, 0, 0)), b = t.WindowOf(Pnt3(75, 0, 0));
    for (int i = 0; i < 3; ++i)
        t.doc.m_model.subToys[i].id = 10 + i;
    RecordParts(t);
    // A pencil line over both spheres: one line on each. The union keeps both
    // on its surface, and the undo gives each sphere its own back.
    t.tool->SetSubMode(SubMode::FreeLine);
    std::vector<CPoint> pencilStroke;
    for (int x = a.x; x <= b.x; x += 6)
        pencilStroke.push_back(CPoint(x, a.y - 25));
    t.Stroke(pencilStroke);
    ASSERT_EQ(t.doc.m_model.subToys[1].mesh3D.GetPencilLine()->size(), 1u);
    ASSERT_EQ(t.doc.m_model.subToys[2].mesh3D.GetPencilLine()->size(), 1u);
    const gomb::FreehandLine& drawn = (*t.doc.m_model.subToys[1].mesh3D.GetPencilLine())[0];
    const std::vector<Pnt3> pencilBefore(drawn.SurfacePts.begin(), drawn.SurfacePts.end());
    const int drawnPoints = PencilPointCount(t.doc.m_model.subToys[1].mesh3D)
        + PencilPointCount(t.doc.m_model.subToys[2].mesh3D);
    const int steps = t.doc.UndoStepCount();
    t.tool->SetSubMode(SubMode::Merge);
    // From the third part to the second: the merged part keeps the third's name
    // and moves one index down.
    t.Stroke({b, CPoint((a.x + b.x) / 2, b.y + 5), a});
    ASSERT_TRUE(t.messages.empty()) << t.messages[0];
    ASSERT_EQ(t.doc.m_model.size(), 2);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Select);
    EXPECT_EQ(t.doc.m_model.subToys[1].name, "Part2");
    EXPECT_EQ(t.doc.m_model.subToys[0].name, "Part0");
    EXPECT_EQ(RimCount(t.doc.m_model.subToys[1].mesh3D), 0);
    t.doc.m_model.subToys[1].mesh3D.ComputeMeshBox3D();
    EXPECT_NEAR(t.doc.m_model.subToys[1].mesh3D.MeshBox.pmin.x, -100, 3);
    EXPECT_NEAR(t.doc.m_model.subToys[1].mesh3D.MeshBox.pmax.x, 92, 3);
    EXPECT_TRUE(t.messages.empty());
    EXPECT_EQ(PencilPointsOffTheirFaces(t.doc.m_model.subToys[1].mesh3D, 1e-6), 0);
    EXPECT_GT(PencilPointCount(t.doc.m_model.subToys[1].mesh3D), drawnPoints / 2);
    t.doc.Undo();
    EXPECT_EQ(t.doc.m_model.size(), 3);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        const gomb::TMesh& m = t.doc.m_model.subToys[i].mesh3D;
        EXPECT_EQ(PencilPointsOffTheirFaces(m, 1e-6), 0);
        ASSERT_EQ(m.GetPencilLine()->size(), 1u);
    }
    const gomb::FreehandLine& back = (*t.doc.m_model.subToys[1].mesh3D.GetPencilLine())[0];
    ASSERT_EQ(back.SurfacePts.size(), pencilBefore.size());
    for (size_t k = 0; k < pencilBefore.size(); ++k)
        EXPECT_LT((back.SurfacePts[int(k)] - pencilBefore[k]).Magnitude(), 1e-6);

    // Two parts apart: the kernel's message, nothing deleted, no step.
    const int stepsBefore = t.doc.UndoStepCount();
    t.tool->SetSubMode(SubMode::Merge);
    const CPoint far = t.WindowOf(Pnt3(200, 0, 0));
    t.Stroke({b, CPoint((far.x + b.x) / 2, b.y), far});
    EXPECT_EQ(t.doc.m_model.size(), 3);
    EXPECT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.doc.UndoStepCount(), stepsBefore);
}

TEST(PartEditGui, LocalSmoothingMovesOnlyTheRegionAndRefinementAddsVertices)
{
    SphereView t;
    ASSERT_TRUE(t.s.exposed);
    t.OneSphere(150);
    // A rough surface, so that smoothing has something to even out.
    gomb::TMesh& m = t.doc.m_model.subToys[0].mesh3D;
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() *= 1.0 + 0.04 * ((v * 7919) % 5 - 2) / 2.0;
    m.ComputeNormals(true, true);
    m.InitEdgeLen();
    m.AverageLenCalculation();
    RecordParts(t);
    const Pnt3 viewDir = t.s.view.m_viewVec1;
    const std::vector<Pnt3> before = Positions(m);
    const std::vector<CPoint> screen = t.Screen(0);
    const int steps = t.doc.UndoStepCount();

    // Beside the part: nothing happens and no part stays chosen.
    t.tool->SetSubMode(SubMode::LocalSmooth);
    t.Stroke(Circle(CPoint(t.c.x + 2 * t.radius, t.c.y), t.radius / 3, 30));
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    EXPECT_TRUE(Same(Positions(t.doc.m_model.subToys[0].mesh3D), before));
    EXPECT_EQ(t.tool->m_nFirstPickedToy, -1);

    t.Stroke(Circle(t.c, t.radius / 2, 40));
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    const std::vector<Pnt3> after = Positions(t.doc.m_model.subToys[0].mesh3D);
    ASSERT_EQ(after.size(), before.size());
    int movedOutside = 0, movedInside = 0;
    for (int v = 0; v < int(before.size()); ++v) {
        const double dx = screen[v].x - t.c.x, dy = screen[v].y - t.c.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        const bool front = before[v].z * viewDir.z > 0;
        const bool moved = (after[v] - before[v]).Magnitude() > 1e-9;
        if ((!front || d > 0.75 * t.radius) && moved)
            ++movedOutside;
        if (front && d < 0.4 * t.radius && moved)
            ++movedInside;
    }
    EXPECT_EQ(movedOutside, 0);
    EXPECT_GT(movedInside, 5);
    // The paint follows the moved faces.
    const gomb::TMesh& smoothed = t.doc.m_model.subToys[0].mesh3D;
    const gomb::TFace& f0 = smoothed.GetF(0);
    EXPECT_LT((smoothed.PaintFacePoints(0).cornerPos[0] - smoothed.GetV(f0.p(0)).Pos()).Magnitude(), 1e-9);
    t.doc.Undo();
    EXPECT_TRUE(Same(Positions(t.doc.m_model.subToys[0].mesh3D), before));

    // Refinement splits the faces of the region: more vertices, one undo step
    // that gives the old mesh back.
    t.tool->SetSubMode(SubMode::LocalRefine);
    t.Stroke(Circle(t.c, t.radius / 2, 40));
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    const gomb::TMesh& refined = t.doc.m_model.subToys[0].mesh3D;
    EXPECT_GT(refined.GetVNum(), int(before.size()));
    EXPECT_EQ(refined.GetTexPaint().faceInfo.size(), unsigned(refined.GetFNum()));
    EXPECT_EQ(RimCount(refined), 0);
    t.doc.Undo();
    EXPECT_TRUE(Same(Positions(t.doc.m_model.subToys[0].mesh3D), before));
    EXPECT_TRUE(t.messages.empty());
}

// A chain of edits on one part, each drawn as the user draws it: all undone
// step by step, each undo giving back exactly the part before that edit, then
// all redone, each redo exactly the part after it.
TEST(PartEditGui, AChainOfEditsUndoneAndRedoneGivesBackEachPartExactly)
{
    SphereView t;
    ASSERT_TRUE(t.s.exposed);
    t.OneSphere(150);
    // The part's vertices and faces, and its pencil lines' points and faces.
    struct Shape {
        std::vector<Pnt3> points;
        std::vector<std::array<int, 3>> faces;
        std::vector<Pnt3> pencil;
        std::vector<int> pencilFaces; // -1 starts each line
        bool operator==(const Shape& o) const
        {
            if (points.size() != o.points.size() || faces != o.faces || pencilFaces != o.pencilFaces)
                return false;
            for (size_t i = 0; i < points.size(); ++i)
                if (points[i].x != o.points[i].x || points[i].y != o.points[i].y || points[i].z != o.points[i].z)
                    return false;
            // A line put back on the faces it had is where they place it.
            for (size_t i = 0; i < pencil.size(); ++i)
                if (!((pencil[i] - o.pencil[i]).Magnitude() <= 1e-9))
                    return false;
            return true;
        }
    };
    const auto shape = [&t] {
        const gomb::TMesh& m = t.doc.m_model.subToys[0].mesh3D;
        Shape s{Positions(m), {}, {}, {}};
        for (int f = 0; f < m.GetFNum(); ++f)
            s.faces.push_back({m.GetF(f).p(0), m.GetF(f).p(1), m.GetF(f).p(2)});
        for (const gomb::FreehandLine& line : *m.GetPencilLine()) {
            s.pencil.push_back(Pnt3());
            s.pencilFaces.push_back(-1);
            s.pencil.insert(s.pencil.end(), line.SurfacePts.begin(), line.SurfacePts.end());
            s.pencilFaces.insert(s.pencilFaces.end(), line.FaceIdx.begin(), line.FaceIdx.end());
        }
        return s;
    };
    const CPoint c = t.c;
    const int r = t.radius;
    // Pencil lines over the part, through the regions the edits change: each
    // edit takes them along with the surface, and each undo and redo puts back
    // the lines of its step.
    DrawPencilCross(t, c, c.x + r / 3, c.y + r / 4, 4 * r / 5);
    const gomb::TMesh& part = t.doc.m_model.subToys[0].mesh3D;
    ASSERT_EQ(part.GetPencilLine()->size(), 2u);
    const int pencilPoints = PencilPointCount(part);
    ASSERT_GT(pencilPoints, 20);
    struct Edit {
        SubMode subMode;
        std::vector<std::vector<CPoint>> strokes;
    };
    const std::vector<Edit> edits = {
        {SubMode::Cut, {Across(c, r, c.y - r / 2, -20)}},
        {SubMode::Trim, {Circle(CPoint(c.x - r / 3, c.y + r / 4), r / 5, 30)}},
        {SubMode::LocalSmooth, {Circle(CPoint(c.x + r / 3, c.y + r / 4), r / 4, 30)}},
        {SubMode::LocalRefine, {Circle(CPoint(c.x + r / 3, c.y + r / 4), r / 4, 30)}},
        {SubMode::LoopStretch, {Circle(CPoint(c.x + r / 3, c.y + r / 3), r / 6, 36), {}}},
        {SubMode::Cut, {Across(c, r, c.y + 2 * r / 3, 20)}},
        {SubMode::Flatten,
            {{CPoint(c.x - r / 2, c.y), CPoint(c.x - r / 3, c.y + 4), CPoint(c.x - r / 6, c.y + 8),
                CPoint(c.x, c.y + 8)}}},
        {SubMode::LocalSmooth, {Circle(CPoint(c.x - r / 3, c.y - r / 4), r / 6, 30)}},
        {SubMode::Trim, {Circle(CPoint(c.x + r / 4, c.y - r / 8), r / 6, 30)}},
        {SubMode::LocalRefine, {Circle(CPoint(c.x - r / 3, c.y - r / 4), r / 6, 30)}},
    };
    std::vector<Shape> states{shape()};
    for (const Edit& e : edits) {
        SCOPED_TRACE(testing::Message() << "edit " << states.size() << ", sub-mode " << e.subMode);
        const int steps = t.doc.UndoStepCount();
        t.tool->Reset();
        t.tool->SetSubMode(e.subMode);
        for (const std::vector<CPoint>& s : e.strokes) {
            if (!s.empty()) {
                t.Stroke(s);
                continue;
            }
            // The stretch's path: an arch over the base loop just laid.
            const CPoint base(c.x + r / 3, c.y + r / 3);
            std::vector<CPoint> arch;
            for (int i = 0; i <= 20; ++i) {
                const double a = M_PI * i / 20;
                arch.push_back(CPoint(base.x - int(std::lround(r / 6 * std::cos(a))),
                    base.y - int(std::lround(r / 2 * std::sin(a)))));
            }
            t.Stroke(arch);
        }
        ASSERT_EQ(t.doc.UndoStepCount(), steps + 1);
        EXPECT_TRUE(t.messages.empty()) << (t.messages.empty() ? "" : t.messages[0]);
        const referee::Verdict v = referee::Judge(t.doc.m_model.subToys[0].mesh3D);
        EXPECT_TRUE(v.SoundOpen()) << v.Describe();
        EXPECT_EQ(PencilPointsOffTheirFaces(t.doc.m_model.subToys[0].mesh3D, 1e-6), 0);
        EXPECT_GT(PencilPointCount(t.doc.m_model.subToys[0].mesh3D), pencilPoints / 3);
        states.push_back(shape());
        EXPECT_FALSE(states.back() == states[states.size() - 2]);
    }
    for (size_t k = states.size() - 1; k > 0; --k) {
        t.doc.Undo();
        EXPECT_TRUE(shape() == states[k - 1]) << "undo to " << k - 1;
    }
    for (size_t k = 1; k < states.size(); ++k) {
        t.doc.Redo();
        EXPECT_TRUE(shape() == states[k]) << "redo to " << k;
    }
}

TEST(PartEditGui, EditsAlongStrokesAndMergesShowRisingProgressEndingAtZero)
{
    testsupport::ProgressRecorder progress;
    testsupport::RecordingProgressBar* const bar = progress.bar;

    // Each on a ball of its own; the merge drags from it to a second ball
    // through its bottom. The stretch lays its base loop (a stroke with
    // progress of its own and no step) before the arch it is swept along. A
    // local refinement of a ball whose every face has paint of its own lays
    // that paint again over the whole ball: the bar rises through that too.
    enum Stroke { kAcross, kCircle, kToSecond, kSmallCircle, kArch, kLoopThenArch };
    const struct {
        const char* what;
        SubMode subMode;
        Stroke stroke;
        int newSteps;
        bool painted = false;
    } cases[] = {
        {"cut", SubMode::Cut, kAcross, 1},
        {"trim", SubMode::Trim, kCircle, 1},
        {"split", SubMode::Split, kAcross, 1},
        {"local smoothing", SubMode::LocalSmooth, kCircle, 1},
        {"local refinement", SubMode::LocalRefine, kCircle, 1},
        {"local refinement of a painted part", SubMode::LocalRefine, kCircle, 1, true},
        {"merge", SubMode::Merge, kToSecond, 1},
        {"stretch's base loop", SubMode::LoopStretch, kSmallCircle, 0},
        {"stretch along its loop", SubMode::LoopStretch, kLoopThenArch, 1},
        {"stretch around a line", SubMode::LineStretch, kArch, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SphereView t;
        ASSERT_TRUE(t.s.exposed);
        t.OneSphere(150);
        const int facesBefore = t.doc.m_model.subToys[0].mesh3D.GetFNum();
        // Each position is heard with the share of the ball's new faces whose
        // paint is laid.
        std::vector<double> laidAt;
        if (c.painted) {
            gomb::TMesh& ball = t.doc.m_model.subToys[0].mesh3D;
            for (int f = 0; f < ball.GetFNum(); ++f)
                paintfix::PaintPattern(t.doc, ball, f);
        }
        bar->heard = [&](unsigned) {
            laidAt.push_back(paintfix::ShareOfFacesLaid(t.doc.m_model.subToys[0].mesh3D, facesBefore));
        };
        std::vector<CPoint> stroke;
        // The stretch's path (or its line): an arch over the base loop.
        const CPoint loopCentre(t.c.x + t.radius / 3, t.c.y + t.radius / 3);
        std::vector<CPoint> arch;
        for (int i = 0; i <= 20; ++i) {
            const double a = M_PI * i / 20;
            arch.push_back(CPoint(loopCentre.x - int(std::lround(t.radius / 6 * std::cos(a))),
                loopCentre.y - int(std::lround(t.radius / 2 * std::sin(a)))));
        }
        t.tool->SetSubMode(c.subMode);
        if (c.stroke == kAcross) {
            stroke = Across(t.c, t.radius, t.c.y + t.radius / 3, 40);
        } else if (c.stroke == kCircle) {
            stroke = Circle(t.c, t.radius / 2, 40);
        } else if (c.stroke == kSmallCircle) {
            stroke = Circle(loopCentre, t.radius / 6, 36);
        } else if (c.stroke == kLoopThenArch) {
            t.Stroke(Circle(loopCentre, t.radius / 6, 36));
            stroke = arch;
        } else if (c.stroke == kArch) {
            stroke = arch;
        } else {
            gomb::TMeshBase other = meshfix::Icosphere(3, 120);
            for (int v = 0; v < other.GetVNum(); ++v)
                other.GetV(v).Pos() += Pnt3(0, -250, 3);
            AddReadyPart(t, other);
            const CPoint a = t.WindowOf(Pnt3(0, 50, 0)), b = t.WindowOf(Pnt3(0, -300, 0));
            stroke = {a, CPoint(a.x + 5, (a.y + b.y) / 2), b};
        }
        const int steps = t.doc.UndoStepCount();
        bar->positions.clear();
        t.Stroke(stroke);
        bar->heard = nullptr;
        ASSERT_TRUE(t.messages.empty()) << t.messages[0];
        ASSERT_EQ(t.doc.UndoStepCount(), steps + c.newSteps);
        const std::vector<unsigned>& p = bar->positions;
        ASSERT_TRUE(testsupport::RoseAndClosedAtZero(p, 3u));
        // No step of the work stands unreported for long.
        for (size_t i = 1; i + 1 < p.size(); ++i)
            EXPECT_LE(p[i] - p[i - 1], 30u) << "rise to position " << i;
        if (!c.painted)
            continue;
        std::vector<unsigned> whileLaying;
        for (size_t i = 0; i < p.size() && i < laidAt.size(); ++i)
            if (laidAt[i] > 0 && laidAt[i] < 0.95)
                whileLaying.push_back(p[i]);
        EXPECT_GE(whileLaying.size(), 5u) << "positions while the paint was laid";
        if (!whileLaying.empty()) {
            EXPECT_GE(whileLaying.back() - whileLaying.front(), 25u);
        }
    }
}
