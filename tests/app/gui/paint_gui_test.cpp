// Painting with the free-hand tool in the real 3D view, driven by synthetic
// mouse events: a brush dab sets the texels within the brush radius of its
// point and undo takes them back; the colour pick reads the painted texel or
// the background; the fill follows diagonal chains of the old colour and stops
// at a colour one bit away; copies, mirrored copies and cut parts show the
// paint of the faces they came from; pencil lines stay with the part they
// were drawn on; painted curves and outlines become sketches with their dialog.
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/model/draw_doc.h"
#include "app/model/part_commands.h"
#include "app/model/part_paint_copy.h"
#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/paint/line_paint_dlg.h"
#include "app/tools/paint/paint_texels.h"
#include "app/tools/shared/face_pick.h"
#include "foundation/texture.h"
#include "services/sys_manager.h"
#include "kernel/editing/face_source.h"
#include "kernel/mesh/colour_packing.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/undo_snapshots.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/app/model/paint_fixture.h"
#include "tests/kernel/editing/trim_fixtures.h"
#include "tests/support/test_support.h"

using gomb::Pnt3;
using paintfix::Same;

namespace {

constexpr uint32_t kBase = 0x0000C0;

// A view with one sphere of radius 150 at the origin, painted plain in kBase,
// and an undo step holding it.
struct PaintView : FreeHandView {
    PaintView()
    {
        gomb::XSubToy& part = AddSphere(Pnt3(0, 0, 0), 150);
        part.color = kBase;
        part.id = doc.m_nextToyId++;
        InitSubToyTexPaint(doc, 0, kBase);
        // The step a new part records: its mesh and its paint.
        doc.m_undoRecords.clear();
        auto* model = new gomb::XToyModelUndoRedoData;
        doc.SetToysUndoRedoData(model, gomb::cvector<bool>(1u, true), gomb::cvector<bool>(1u, true));
        doc.m_undoRecords.push_back(model);
        doc.AddUndoRedoData();
        s.view.Render();
        const CPoint c = Centre();
        const double unitsPer100 = (ModelAt(c.x + 100, c.y) - ModelAt(c.x, c.y)).GetLength();
        radiusPixels = 150 / unitsPer100 * 100;
    }
    // The window point at (fx, fy) sphere radii from the view's centre.
    CPoint Off(double fx, double fy)
    {
        const CPoint c = Centre();
        return CPoint(c.x + int(fx * radiusPixels), c.y + int(fy * radiusPixels));
    }
    double radiusPixels = 0;
    gomb::TMesh& Mesh(int i = 0) { return doc.m_model.subToys[i].mesh3D; }
    TexPaint& Paint(int i = 0) { return Mesh(i).GetTexPaint(); }
    gomb::ColorI Texel(int part, int f, int column, int row)
    {
        const FacePaintInfo& info = Paint(part).faceInfo[f];
        const gomb::Texture* t = painttexels::ImageTexture(Mesh(part), doc.m_scene, info.image);
        // Read as the view reads: a read alone never takes the pixels over from
        // an undo step that shares them.
        return t->GetImage()(unsigned(info.x + column), unsigned(info.y + row));
    }
    void SetTexel(int part, int f, int column, int row, const gomb::ColorI& c)
    {
        const FacePaintInfo& info = Paint(part).faceInfo[f];
        gomb::Texture* t = painttexels::ImageTexture(Mesh(part), doc.m_scene, info.image);
        t->GetImage()(unsigned(info.x + column), unsigned(info.y + row)) = c;
    }
    void Click(const CPoint& p)
    {
        Press(p);
        Release(p);
    }
};

} // namespace

TEST(PaintGui, ABrushDabPaintsTheTexelsWithinItsRadiusThePickReadsThemAndUndoTakesThemBack)
{
    PaintView t;
    ASSERT_TRUE(t.s.exposed);
    const uint32_t colour = 0x3080E0;
    t.Brush(colour);
    const int steps = t.doc.UndoIndex();
    const CPoint dab = t.Off(0.1, -0.08);
    t.Click(dab);
    EXPECT_EQ(t.doc.UndoIndex(), steps + 1);
    EXPECT_TRUE(t.messages.empty());

    gomb::TMesh& mesh = t.Mesh();
    const TexPaint& paint = t.Paint();
    const Pnt3 centre = t.tool->m_ptPrev3D;
    const double unitRadius = 8 * t.tool->m_fBrushUnit * 0.5;
    const double radius = std::max(unitRadius, mesh.GetAverageELen() / 10);
    EXPECT_NEAR(paint.brushRadius, radius, 1e-9);
    EXPECT_EQ(paint.brushLine.SurfacePts.size(), 0u); // the stroke ends with its step
    const gomb::ColorI brush = painttexels::FromColorRef(colour), base = painttexels::FromColorRef(kBase);
    const int b = paint.blockWidth;
    int painted = 0, stripped = 0;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        if (!paint.faceInfo[f].painted) {
            EXPECT_EQ(paint.GetColorIdx(f), t.doc.AddTexPaintColor(painttexels::PackedFromColorRef(kBase)));
            continue;
        }
        ++stripped;
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < b; ++y)
                for (int x = 0; x < b; ++x) {
                    const double d = (mesh.TexelSurfacePoint(f, k, x, y) - centre).GetLength();
                    const gomb::ColorI texel = t.Texel(0, f, k * b + x, y);
                    if (Same(texel, brush)) {
                        ++painted;
                        EXPECT_LT(d, radius) << f << " " << k << " " << x << " " << y;
                    } else {
                        // What the brush left keeps the face's former colour.
                        EXPECT_TRUE(Same(texel, base));
                        EXPECT_GT(d, 0.8 * radius) << f << " " << k << " " << x << " " << y;
                    }
                }
    }
    EXPECT_GT(stripped, 0);
    EXPECT_GT(painted, 0);

    // The pick takes the painted texel, not its lit shade, and the background
    // as it is drawn.
    t.tool->SetSubMode(SubMode::PickColour);
    t.s.view.Tools().curColor = 0x112233;
    t.Click(dab);
    EXPECT_EQ(t.s.view.Tools().curColor, colour);
    t.Click(CPoint(5, 5));
    EXPECT_EQ(t.s.view.Tools().curColor, t.s.view.m_bgColor & 0xFFFFFF);
    EXPECT_EQ(t.doc.UndoIndex(), steps + 1);

    // Undo takes the dab back: every face on its plain strip again.
    t.doc.Undo();
    for (int f = 0; f < t.Mesh().GetFNum(); ++f)
        EXPECT_FALSE(t.Paint().faceInfo[f].painted) << f;
    EXPECT_EQ(t.Paint().imageTexIdx.size(), 1u);
    t.doc.Redo();
    int back = 0;
    for (int f = 0; f < t.Mesh().GetFNum(); ++f)
        if (t.Paint().faceInfo[f].painted)
            for (int x = 0; x < 3 * b; ++x)
                for (int y = 0; y < b; ++y)
                    back += Same(t.Texel(0, f, x, y), brush) ? 1 : 0;
    EXPECT_EQ(back, painted);
}

// The step an open records shares the paint pictures the model holds; a dab on
// the opened paint must still leave that step with the texels as opened.
TEST(PaintGui, AfterAnOpenUndoOfADabRestoresTheOpenedTexelsAndRedoRepaintsThem)
{
    PaintView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint dab = t.Off(0.1, -0.08);
    t.Brush(0x3080E0);
    t.Click(dab);
    testsupport::TempDir dir;
    const std::string path = dir.file("painted.toy");
    CSysManager* manager = CSysManager::GetInstance();
    ASSERT_TRUE(manager->SaveProject(path, false));
    ASSERT_TRUE(manager->OpenFileVersion(path));
    ASSERT_EQ(t.doc.m_model.size(), 1);
    ASSERT_GT(t.Paint().imageTexIdx.size(), 1u) << "the opened part has paint pictures of its own";

    // Every texel of the faces painted as opened.
    const int b = t.Paint().blockWidth;
    std::vector<int> faces;
    for (int f = 0; f < t.Mesh().GetFNum(); ++f)
        if (t.Paint().faceInfo[f].painted)
            faces.push_back(f);
    auto texels = [&t, &faces, b] {
        std::vector<uint32_t> all;
        for (int f : faces)
                for (int y = 0; y < b; ++y)
                    for (int x = 0; x < 3 * b; ++x)
                        all.push_back(uint32_t((unsigned long)t.Texel(0, f, x, y)));
        return all;
    };
    const std::vector<uint32_t> opened = texels();
    ASSERT_FALSE(opened.empty());

    const int steps = t.doc.UndoIndex();
    t.Brush(0x20C040);
    t.Click(dab);
    ASSERT_EQ(t.doc.UndoIndex(), steps + 1);
    const std::vector<uint32_t> repainted = texels();
    EXPECT_NE(repainted, opened);

    t.doc.Undo();
    EXPECT_EQ(texels(), opened);
    t.doc.Redo();
    EXPECT_EQ(texels(), repainted);
    t.doc.Undo();
    EXPECT_EQ(texels(), opened);
}

TEST(PaintGui, AFillFollowsADiagonalChainAndStopsAtAColourOneBitAway)
{
    PaintView t;
    ASSERT_TRUE(t.s.exposed);
    // A point well inside the block around corner 0 of the face under a point
    // beside the centre (the centre itself lies on a vertex).
    gomb::TMesh& mesh = t.Mesh();
    const CPoint near0 = t.Off(0.13, 0.07);
    const int face = PickAFaceOnMesh(*t.tool, mesh, true, near0.x, near0.y);
    ASSERT_GE(face, 0);
    const double w[3] = {0.6, 0.25, 0.15};
    const CPoint c = t.WindowOf(mesh.GetVertFromBarycentCoorIn3D(face, w));
    ASSERT_EQ(PickAFaceOnMesh(*t.tool, mesh, true, c.x, c.y), face);
    Pnt3 p;
    t.tool->GetSurfacePoint(p, face, mesh, c.x, c.y);
    int block = 0;
    const CPoint seed = mesh.GetFillSeed(face, p, block);
    const int b = t.Paint().blockWidth;
    ASSERT_TRUE(seed.x >= 0 && seed.x < b && seed.y >= 0 && seed.y < b);

    // The face's strip in a colour one bit away from the old colour, with a
    // diagonal chain of the old colour through the seed, inside its block.
    const gomb::ColorI old(10, 20, 30, 255), near(10, 20, 31, 255);
    paintfix::PaintPattern(t.doc, mesh, face);
    for (int y = 0; y < b; ++y)
        for (int x = 0; x < 3 * b; ++x)
            t.SetTexel(0, face, x, y, near);
    std::vector<CPoint> chain;
    for (int i = -b; i <= b; ++i) {
        const CPoint q(seed.x + i, seed.y + i);
        if (q.x >= 1 && q.y >= 1 && q.x <= b - 2 && q.y <= b - 2) {
            chain.push_back(q);
            t.SetTexel(0, face, block * b + q.x, q.y, old);
        }
    }
    ASSERT_GE(chain.size(), 3u);

    const uint32_t fill = 0x00A050;
    t.tool->SetSubMode(SubMode::Fill);
    t.s.view.Tools().curColor = fill;
    const int steps = t.doc.UndoIndex();
    t.Click(c);
    EXPECT_EQ(t.doc.UndoIndex(), steps + 1);
    const gomb::ColorI filled = painttexels::FromColorRef(fill);
    for (const CPoint& q : chain)
        EXPECT_TRUE(Same(t.Texel(0, face, block * b + q.x, q.y), filled)) << q.x << " " << q.y;
    int kept = 0;
    for (int y = 0; y < b; ++y)
        for (int x = 0; x < 3 * b; ++x)
            if (Same(t.Texel(0, face, x, y), near))
                ++kept;
    EXPECT_EQ(kept, 3 * b * b - int(chain.size()));
    EXPECT_EQ(t.doc.m_model.subToys[0].color, kBase);

    // Filling with the colour already there changes nothing and records nothing.
    t.Click(c);
    EXPECT_EQ(t.doc.UndoIndex(), steps + 1);

    // A fill of the plain faces recolours most of the part: its colour follows.
    const uint32_t most = 0x808000;
    t.s.view.Tools().curColor = most;
    const CPoint side = t.Off(0.5, 0.3);
    ASSERT_NE(PickAFaceOnMesh(*t.tool, mesh, true, side.x, side.y), face);
    t.Click(side);
    EXPECT_EQ(t.doc.UndoIndex(), steps + 2);
    EXPECT_EQ(t.doc.m_model.subToys[0].color, most);
    const int mostIndex = t.doc.AddTexPaintColor(painttexels::PackedFromColorRef(most));
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        if (f != face) {
            EXPECT_EQ(t.Paint().GetColorIdx(f), mostIndex) << f;
        }
    }
}

TEST(PaintGui, CopiesMirrorsAndCutsShowThePaintOfTheirSourceFaces)
{
    PaintView t;
    ASSERT_TRUE(t.s.exposed);
    // Three dabs in three colours, then a stroke across them.
    const uint32_t colours[3] = {0x2020F0, 0x20F020, 0xF02020};
    const CPoint at[3] = {t.Off(-0.4, 0.2), t.Off(0.05, -0.3), t.Off(0.35, 0.35)};
    for (int i = 0; i < 3; ++i) {
        t.Brush(colours[i]);
        t.Click(at[i]);
    }
    t.Drag({at[0], t.Off(-0.15, 0), t.Off(-0.05, -0.15), at[1], t.Off(0.2, 0), at[2]});
    t.Release(at[2]);
    int painted = 0;
    for (int f = 0; f < t.Mesh().GetFNum(); ++f)
        painted += t.Paint().faceInfo[f].painted ? 1 : 0;
    ASSERT_GT(painted, 3);

    gomb::cvector<int> ids;
    ids.push_back(t.doc.m_model.subToys[0].id);
    Pnt3 offset(400, 0, 0);
    ASSERT_EQ(partcmd::PasteParts(t.doc, ids, offset, SubMode::Select), partcmd::Outcome::Done);
    ASSERT_EQ(partcmd::MirrorPasteParts(t.doc, ids, 1, SubMode::Select), partcmd::Outcome::Done);
    ASSERT_EQ(t.doc.m_model.size(), 3);
    t.s.view.Render();
    const gomb::TMesh& source = t.Mesh(0);
    const TexPaint& sourcePaint = source.GetTexPaint();
    for (int f = 0; f < source.GetFNum(); ++f) {
        EXPECT_TRUE(paintfix::ShowsSourcePaint(t.doc.m_scene, t.Mesh(1), f, source, sourcePaint, f,
            [](const Pnt3& q) { return q - Pnt3(400, 0, 0); }, 1e-6))
            << "copy face " << f;
        // The mirrored copy lies reflected in x about a plane the command chose:
        // its vertex 0 tells which.
        const double sum = t.Mesh(2).GetV(0).Pos().x + source.GetV(0).Pos().x;
        EXPECT_TRUE(paintfix::ShowsSourcePaint(t.doc.m_scene, t.Mesh(2), f, source, sourcePaint, f,
            [sum](const Pnt3& q) { return Pnt3(sum - q.x, q.y, q.z); }, 1e-6))
            << "mirrored face " << f;
    }

    // A cut of the original keeps the paint of every face that stayed.
    const gomb::TMesh before = t.Mesh(0);
    const partpaint::PaintBefore old = partpaint::PaintOf(before);
    const TexPaint& oldPaint = old.paint;
    gomb::TMeshBase& base = t.Mesh(0);
    base.AverageLenCalculation();
    gomb::C3DSpline ring;
    {
        // A ring on the far side of the sphere (radius 150), 100 behind its
        // centre, running clockwise as the viewer sees it: the cut takes the
        // back cap away and keeps the painted front.
        const Pnt3 d = t.s.view.m_viewVec1.Normalize();
        const Pnt3 u = (std::fabs(d.x) < 0.9 ? Pnt3(1, 0, 0) : Pnt3(0, 1, 0)).Cross(d).Normalize();
        const Pnt3 v = d.Cross(u);
        std::vector<Pnt3> dirs;
        const double r = std::sqrt(150.0 * 150.0 - 100.0 * 100.0);
        for (int i = 0; i < 12; ++i) {
            const double a = -2 * M_PI * i / 12 + 0.05;
            dirs.push_back(d * -100.0 + u * (r * std::cos(a)) + v * (r * std::sin(a)));
        }
        ring = trimfix::Through(base, dirs);
    }
    ASSERT_TRUE(base.CutMesh(ring, Pnt3(0, 1, 0)));
    partpaint::TransferPaintToNewMesh(t.doc, t.Mesh(0), old, kBase);
    t.s.view.Render();
    int checked = 0;
    for (int f = 0; f < t.Mesh(0).GetFNum(); ++f) {
        const int o = gomb::SrcFaceID(t.Mesh(0).GetF(f));
        if (o < 0 || !oldPaint.faceInfo[o].painted)
            continue;
        if (paintfix::ShowsSourcePaint(t.doc.m_scene, t.Mesh(0), f, before, oldPaint, o,
                [](const Pnt3& q) { return q; }))
            ++checked;
    }
    EXPECT_GT(checked, painted / 2);
}

TEST(PaintGui, PencilLinesStayWithThePartTheyWereDrawnOn)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    const Pnt3 across = (t.ModelAt(c.x + 100, c.y) - t.ModelAt(c.x, c.y)).Normalize();
    t.AddSphere(across * -150.0, 100);
    t.AddSphere(across * 150.0, 100);
    t.s.view.Render();
    const CPoint a = t.WindowOf(across * -150.0), b = t.WindowOf(across * 150.0);
    t.tool->SetSubMode(SubMode::FreeLine);
    const int steps = t.doc.UndoStepCount();

    // A line on the right part, then one dragged from the left part onto the
    // right one.
    t.Stroke({CPoint(b.x, b.y - 20), CPoint(b.x, b.y), CPoint(b.x, b.y + 20)});
    const gomb::cvector<gomb::FreehandLine>& right = *t.doc.m_model.subToys[1].mesh3D.GetPencilLine();
    ASSERT_EQ(right.size(), 1u);
    const unsigned firstLength = right[0].SurfacePts.size();
    EXPECT_GE(firstLength, 3u);
    std::vector<CPoint> drag;
    for (int x = a.x; x <= b.x; x += 10)
        drag.push_back(CPoint(x, c.y));
    t.Stroke(drag);
    const gomb::cvector<gomb::FreehandLine>& left = *t.doc.m_model.subToys[0].mesh3D.GetPencilLine();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_GE(left[0].SurfacePts.size(), 2u);
    // The right part's first line is untouched; the drag started a new one there.
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0].SurfacePts.size(), firstLength);
    EXPECT_GE(right[1].SurfacePts.size(), 2u);
    for (const gomb::FreehandLine* line : {&left[0], &right[0], &right[1]}) {
        const int n = int(line->SurfacePts.size());
        ASSERT_EQ(int(line->FaceIdx.size()), n);
        ASSERT_EQ(int(line->FlatPts.size()), n);
        ASSERT_EQ(int(line->BaryCoords.size()), n);
        for (int i = 1; i < n; ++i)
            EXPECT_GT((line->SurfacePts[i] - line->SurfacePts[i - 1]).GetLength(), 0.0);
    }
    // Pencil lines record no step.
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
}

TEST(PaintGui, PaintedCurvesAndOutlinesBecomeSketchesWhoseDialogReturnsToTheirMode)
{
    PaintView t;
    ASSERT_TRUE(t.s.exposed);
    t.s.view.Sketch().advanceFun = true;
    auto dialog = [&t]() { return dynamic_cast<CSketchLinePaintDlg*>(t.tool->OptionDialog()); };
    auto texelsOf = [&t]() {
        int stripped = 0;
        for (int f = 0; f < t.Mesh().GetFNum(); ++f)
            stripped += t.Paint().faceInfo[f].painted ? 1 : 0;
        return stripped;
    };

    // A closed curve stroke over the part: a closed sketch of the curve kind.
    t.tool->SetSubMode(SubMode::CurvePaint);
    std::vector<CPoint> loop;
    for (int i = 0; i <= 48; ++i) {
        const double a = 2 * M_PI * i / 48;
        loop.push_back(t.Off(0.5 * std::cos(a), 0.5 * std::sin(a)));
    }
    const int steps = t.doc.UndoIndex();
    t.Stroke(loop);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    EXPECT_EQ(t.tool->m_nSketchSubMode, SubMode::CurvePaint);
    EXPECT_EQ(t.tool->m_sketch.m_spline.GetMode(), 4u);
    EXPECT_GE(t.tool->m_sketch.m_spline.GetCtrlPointArr().size(), 3u);
    EXPECT_EQ(t.doc.UndoIndex(), steps + 1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    // Cancel: back to the curve mode, the sketch dropped, nothing painted.
    dialog()->CancelButton()->click();
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::CurvePaint);
    EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(texelsOf(), 0);
    EXPECT_EQ(t.doc.UndoIndex(), steps + 1);

    // A placed heart outline: every eighth point of it becomes a control point
    // of a closed sketch; OK returns to the heart mode and empties the sketch.
    t.tool->SetSubMode(SubMode::HeartPaint);
    t.tool->m_previewCurve.clear();
    for (int i = 0; i <= 32; ++i) {
        const double a = 2 * M_PI * i / 32;
        t.tool->m_previewCurve.push_back(Pnt3(60 * std::cos(a), 60 * std::sin(a), 0));
    }
    t.tool->m_bCurvePreview = true;
    t.Click(t.Off(0.1, 0.1));
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    EXPECT_EQ(t.tool->m_nSketchSubMode, SubMode::HeartPaint);
    EXPECT_FALSE(t.tool->m_bCurvePreview);
    const gomb::cvector<Pnt3>& ctrl = t.tool->m_sketch.m_spline.GetCtrlPointArr();
    ASSERT_EQ(ctrl.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT((ctrl[i] - t.tool->m_previewCurve[8 * i]).GetLength(), 1e-9);
    EXPECT_EQ(t.tool->m_sketch.m_spline.GetMode(), 4u);
    ASSERT_NE(dialog(), nullptr);
    dialog()->OkButton()->click();
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::HeartPaint);
    EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
    EXPECT_EQ(t.tool->m_nFirstPickedToy, -1);
    // The outline lies over the part: OK lays it on the surface and paints it
    // as one more step.
    EXPECT_GT(texelsOf(), 0);
    EXPECT_EQ(t.doc.UndoIndex(), steps + 3);

    // With the advanced functions off a curve stroke across the part's middle is
    // laid on the surface and painted at once, as one step.
    t.s.view.Sketch().advanceFun = false;
    t.tool->SetSubMode(SubMode::CurvePaint);
    const int before = texelsOf();
    std::vector<CPoint> across;
    for (int i = 0; i <= 24; ++i)
        across.push_back(t.Off(-0.4 + 0.8 * i / 24, 0.05));
    t.Stroke(across);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::CurvePaint);
    EXPECT_GT(texelsOf(), before);
    // (Steps carrying paint images shorten the list, so the step shows in what
    // undo takes back rather than in the index.)
    t.doc.Undo();
    EXPECT_EQ(texelsOf(), before);
}

namespace {

// What a stroke leaves of each part's paint: every face's record and the
// pixels of every paint picture of its own, by part and picture (the scene's
// numbering of the pictures may differ from one document to another).
struct PaintPixels {
    std::vector<std::vector<int>> records;
    std::vector<std::vector<std::vector<uint32_t>>> pictures;
    bool operator==(const PaintPixels& o) const { return records == o.records && pictures == o.pictures; }
};

PaintPixels PaintOf(FreeHandView& t)
{
    PaintPixels s;
    for (int i = 0; i < t.doc.m_model.size(); ++i) {
        const gomb::TMesh& mesh = t.doc.m_model.subToys[i].mesh3D;
        const TexPaint& paint = mesh.GetTexPaint();
        std::vector<int> records;
        for (int f = 0; f < int(paint.faceInfo.size()); ++f) {
            const FacePaintInfo& info = paint.faceInfo[f];
            records.insert(records.end(), {info.x, info.y, info.image, info.painted ? 1 : 0});
        }
        s.records.push_back(records);
        std::vector<std::vector<uint32_t>> pictures;
        for (int k = 1; k < int(paint.imageTexIdx.size()); ++k) {
            std::vector<uint32_t> pixels;
            if (const gomb::Texture* tex = painttexels::ImageTexture(mesh, t.doc.m_scene, k)) {
                const gomb::PixelImage& image = tex->GetImage();
                for (const gomb::ColorI* p = image.GetBuffer(); p != image.GetBufferEnd(); ++p)
                    pixels.push_back(uint32_t((unsigned long)*p));
            }
            pictures.push_back(pixels);
        }
        s.pictures.push_back(pictures);
    }
    return s;
}

// The states of one brush stroke over the row of parts: right after it, after
// undoing back to the first step, after redoing it all, and the project saved then.
struct StrokeStates {
    PaintPixels painted, undone, redone;
    std::string saved;
};

StrokeStates StrokeAcross(FreeHandView& t, const std::string& savePath)
{
    StrokeStates out;
    // The brush's unit follows the first part's mean edge length.
    t.doc.m_model.subToys[0].mesh3D.AverageLenCalculation();
    t.Brush(0x3080E0);
    const int steps = t.doc.UndoIndex();
    // From the middle of the first part to the middle of the last, across
    // the row's middle, a move every 4 pixels.
    const CPoint c = t.Centre();
    const int width = 2 * c.x;
    auto columnOf = [&](double modelX) {
        int best = 0;
        for (int x = 1; x < width; ++x)
            if (std::abs(t.ModelAt(x, c.y).x - modelX) < std::abs(t.ModelAt(best, c.y).x - modelX))
                best = x;
        return best;
    };
    const int parts = t.doc.m_model.size();
    const int from = columnOf(-220.0 * (parts - 1) / 2), to = columnOf(220.0 * (parts - 1) / 2);
    std::vector<CPoint> path;
    for (int x = from; x <= to; x += 4)
        path.push_back(CPoint(x, c.y + (x / 4) % 2));
    t.Stroke(path);
    EXPECT_GT(t.doc.UndoIndex(), steps);
    out.painted = PaintOf(t);
    // Back to the first step (the list keeps only the last few paint steps).
    int undone = 0;
    for (;;) {
        const int before = t.doc.UndoIndex();
        t.doc.Undo();
        if (t.doc.UndoIndex() == before)
            break;
        ++undone;
    }
    out.undone = PaintOf(t);
    for (size_t i = 0; i < out.painted.records.size(); ++i)
        EXPECT_NE(out.painted.records[i], out.undone.records[i]) << "the stroke paints part " << i;
    for (int i = 0; i < undone; ++i)
        t.doc.Redo();
    out.redone = PaintOf(t);
    EXPECT_TRUE(CSysManager::GetInstance()->SaveProject(savePath, false));
    out.saved = testsupport::ReadFile(savePath);
    for (int i = 0; i < undone; ++i)
        t.doc.Undo();
    return out;
}

} // namespace

// An opened project's first step shares the paint the parts hold. The first
// stroke over its parts, and the undo and redo of it, must give what the same
// stroke gives in a project that was never saved and opened.
TEST(PaintGui, TheFirstStrokeAfterAnOpenPaintsUndoesAndSavesAsInAProjectNeverSaved)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.HideTips();
    const int parts = 3;
    for (int i = 0; i < parts; ++i) {
        gomb::XSubToy& part = t.AddSphere(Pnt3(220.0 * (i - 1), 0, 0), 100);
        part.color = kBase + 0x200000u * unsigned(i);
        part.name = "Toy" + std::to_string(part.id); // the id the fixture gave it
        InitSubToyTexPaint(t.doc, i, part.color);
    }
    // As a new part's step records them: each part's mesh and paint.
    t.doc.m_undoRecords.clear();
    auto* model = new gomb::XToyModelUndoRedoData;
    t.doc.SetToysUndoRedoData(model, gomb::cvector<bool>(unsigned(parts), true), gomb::cvector<bool>(unsigned(parts), true));
    t.doc.m_undoRecords.push_back(model);
    t.doc.AddUndoRedoData();
    t.s.view.ZoomToModel(false, false);
    t.s.view.Render();

    testsupport::TempDir dir;
    const StrokeStates fresh = StrokeAcross(t, dir.file("fresh.toy"));
    EXPECT_FALSE(fresh.painted == fresh.undone);
    EXPECT_TRUE(fresh.redone == fresh.painted);

    // The same parts saved and opened again, then the same stroke.
    const PaintPixels before = PaintOf(t);
    ASSERT_TRUE(CSysManager::GetInstance()->SaveProject(dir.file("before.toy"), false));
    ASSERT_TRUE(CSysManager::GetInstance()->OpenFileVersion(dir.file("before.toy")));
    ASSERT_EQ(t.doc.m_model.size(), parts);
    ASSERT_TRUE(PaintOf(t) == before);
    t.s.view.Render();
    testsupport::TempDir other;
    const StrokeStates opened = StrokeAcross(t, other.file("fresh.toy"));
    EXPECT_TRUE(opened.painted == fresh.painted);
    EXPECT_TRUE(opened.undone == fresh.undone);
    EXPECT_TRUE(opened.redone == fresh.redone);
    EXPECT_TRUE(opened.saved == fresh.saved);
    EXPECT_TRUE(PaintOf(t) == before);
}

// A stroke drawn over the kept frame, undone before any whole frame: the frame
// after the undo must show the part as before the stroke (its faces had been
// drawn from the stroke's strips, white in the pictures the undo put back).
// Once in a project painted before, once in the same project saved and opened.
TEST(PaintGui, UndoRightAfterAStrokeShowsThePartAsBeforeIt)
{
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "opened" : "never saved");
        PaintView t;
        ASSERT_TRUE(t.s.exposed);
        t.Brush(0x3080E0);
        t.Stroke({t.Off(-0.3, -0.4), t.Off(0.0, -0.42), t.Off(0.3, -0.4)});
        testsupport::TempDir dir;
        if (reopen) {
            const std::string path = dir.file("painted.toy");
            CSysManager* manager = CSysManager::GetInstance();
            ASSERT_TRUE(manager->SaveProject(path, false));
            ASSERT_TRUE(manager->OpenFileVersion(path));
            ASSERT_EQ(t.doc.m_model.size(), 1);
        }
        ASSERT_GT(t.Paint().imageTexIdx.size(), 1u) << "the part has a paint picture of its own";

        // The pointer, and so the brush circle, off the part for both frames.
        const CPoint aside(8, 8);
        t.Move(aside);
        std::vector<unsigned char> before, undone;
        int w = 0, h = 0;
        ASSERT_TRUE(t.s.view.ReadFramePixels(before, w, h));
        const PaintPixels beforePaint = PaintOf(t);

        const int steps = t.doc.UndoIndex();
        t.Brush(0x20C040);
        t.Stroke({t.Off(-0.3, 0.3), t.Off(0.0, 0.32), t.Off(0.3, 0.3)});
        ASSERT_EQ(t.doc.UndoIndex(), steps + 1);
        t.doc.Undo();
        EXPECT_TRUE(PaintOf(t) == beforePaint);
        t.Move(aside);
        ASSERT_TRUE(t.s.view.ReadFramePixels(undone, w, h));
        ASSERT_EQ(undone.size(), before.size());
        // The part's pixels.
        const CPoint c = t.Centre();
        const double r = 0.95 * t.radiusPixels;
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double dx = x - c.x, dy = (h - 1 - y) - c.y;
                const size_t at = (size_t(y) * size_t(w) + size_t(x)) * 4;
                differ += dx * dx + dy * dy < r * r && std::memcmp(&before[at], &undone[at], 3) != 0;
            }
        EXPECT_EQ(differ, 0) << "pixels unlike the part before the stroke";
    }
}
