// The ellipse and heart outlines painted on a part in the real 3D view, chosen
// by their commands and dragged out with synthetic mouse events: each paints
// its own outline whatever was chosen before it, and the band stays within the
// dragged box, also where the outline runs over the rim of an opening a trim
// left in the part.
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/frame/mode_commands.h"
#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/paint/paint_texels.h"
#include "foundation/texture.h"
#include "kernel/mesh/tmesh.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/app/model/paint_fixture.h"

using gomb::Pnt3;

namespace {

constexpr uint32_t kBase = 0x0000C0;
constexpr uint32_t kInk = 0x20E020;

// A view with one sphere of radius 150 at the origin, painted plain in kBase,
// the ink as the current colour, and no tips window over it.
struct ShapePaintView : FreeHandView {
    explicit ShapePaintView(int level)
    {
        gomb::XSubToy& part = AddSphere(Pnt3(0, 0, 0), 150, level);
        part.color = kBase;
        InitSubToyTexPaint(doc, 0, kBase);
        freehandfix::RecordWholeModel(doc);
        s.view.Tools().curColor = kInk;
        HideTips();
        s.view.Render();
        centre = Centre();
        radius = WindowOf(Pnt3(150, 0, 0)).x - centre.x;
    }
    gomb::TMesh& Mesh() { return doc.m_model.subToys[0].mesh3D; }
    // A mode command as the menu and the colour bar run it.
    void Command(unsigned id) { ASSERT_TRUE(s.view.m_commandMap.OnCommand(id)) << id; }
    // The window point at (fx, fy) sphere radii from the view's centre.
    CPoint Off(double fx, double fy) const
    {
        return CPoint(centre.x + int(fx * radius), centre.y + int(fy * radius));
    }
    void DragBox(const CPoint& a, const CPoint& b)
    {
        std::vector<CPoint> pts;
        for (int i = 0; i <= 12; ++i)
            pts.push_back(CPoint(a.x + (b.x - a.x) * i / 12, a.y + (b.y - a.y) * i / 12));
        Stroke(pts);
    }
    // The half-width of the painted band in pixels.
    double BandPixels() const
    {
        const double units = std::max(tool->m_nBrushSize * tool->m_fBrushUnit * 0.5, 0.0);
        return units * radius / 150;
    }
    // The window positions of the texels painted in the ink.
    std::vector<Pnt3> InkedWindowPoints()
    {
        std::vector<Pnt3> model;
        gomb::TMesh& mesh = Mesh();
        const TexPaint& paint = mesh.GetTexPaint();
        const gomb::ColorI ink = painttexels::FromColorRef(kInk);
        const int b = paint.blockWidth;
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            const FacePaintInfo& info = paint.faceInfo[f];
            if (!info.painted)
                continue;
            const gomb::Texture* t = painttexels::ImageTexture(mesh, doc.m_scene, info.image);
            for (int k = 0; k < 3; ++k)
                for (int y = 0; y < b; ++y)
                    for (int x = 0; x < b; ++x)
                        if (paintfix::Same(t->GetImage()(unsigned(info.x + k * b + x), unsigned(info.y + y)), ink))
                            model.push_back(mesh.TexelSurfacePoint(f, k, x, y));
        }
        std::vector<Pnt3> out;
        CToyView& v = s.view;
        v.m_gl.SceneBegin();
        v.SetProjection();
        v.SetModelView();
        v.RotAxis();
        for (const Pnt3& p : model) {
            Pnt3 w;
            v.m_gl.Cvt3Dto2D(&w, &p);
            out.push_back(w);
        }
        v.m_gl.SceneEnd();
        return out;
    }

    CPoint centre;
    double radius = 0;
};

// How far p lies outside the box with corners a and b, in pixels (0 inside).
double OutsideBox(const Pnt3& p, const CPoint& a, const CPoint& b)
{
    const double dx = std::max({0.0, std::min(a.x, b.x) - p.x, p.x - std::max(a.x, b.x)});
    const double dy = std::max({0.0, std::min(a.y, b.y) - p.y, p.y - std::max(a.y, b.y)});
    return std::hypot(dx, dy);
}

// Checks that the inked texels run round the ellipse inscribed in the box a-b:
// every one within the band of it, and some in each eighth of its turn.
void ExpectEllipseIn(ShapePaintView& t, const CPoint& a, const CPoint& b)
{
    const std::vector<Pnt3> inked = t.InkedWindowPoints();
    ASSERT_GT(inked.size(), 0u);
    const double cx = (a.x + b.x) / 2.0, cy = (a.y + b.y) / 2.0;
    const double rx = std::abs(b.x - a.x) / 2.0, ry = std::abs(b.y - a.y) / 2.0;
    // The band's half-width and a pixel of rounding, as a share of the smaller axis.
    const double slack = (t.BandPixels() + 2) / std::min(rx, ry);
    int sectors[8] = {};
    int off = 0;
    for (const Pnt3& p : inked) {
        const double u = (p.x - cx) / rx, v = (p.y - cy) / ry;
        if (std::fabs(std::hypot(u, v) - 1) > slack)
            ++off;
        const double turn = std::atan2(v, u) + M_PI;
        ++sectors[std::min(7, int(turn / (M_PI / 4)))];
    }
    EXPECT_EQ(off, 0) << "of " << inked.size() << " inked texels";
    for (int i = 0; i < 8; ++i)
        EXPECT_GT(sectors[i], 0) << "eighth " << i;
}

} // namespace

// 椭圆 in a fresh program, before any other outline was ever chosen, shows its
// preview and paints an ellipse round the dragged box; chosen after 心型 it
// still paints an ellipse, not the heart that was built last.
TEST(ShapePaintGui, TheEllipseCommandPaintsItsOwnEllipseInsideTheDraggedBox)
{
    ShapePaintView t(2);
    ASSERT_TRUE(t.s.exposed);
    ASSERT_TRUE(t.tool->m_templateCurve.size() == 0);
    const int steps = t.doc.UndoIndex();

    t.Command(modecmd::kEllipsePaint);
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::EllipsePaint);
    const CPoint a = t.Off(-0.55, -0.45), b = t.Off(0.15, 0.05);
    t.Drag({a, t.Off(-0.2, -0.2), b});
    EXPECT_TRUE(t.tool->m_bCurvePreview);
    t.Release(b);
    EXPECT_EQ(t.doc.UndoIndex(), steps + 1);
    EXPECT_TRUE(t.messages.empty());
    ExpectEllipseIn(t, a, b);
    if (t.doc.UndoIndex() > steps)
        t.doc.Undo();
    ASSERT_EQ(t.InkedWindowPoints().size(), 0u);

    t.Command(modecmd::kHeart);
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::HeartOutline);
    t.Command(modecmd::kEllipsePaint);
    const CPoint c = t.Off(-0.1, 0.05), d = t.Off(0.6, 0.5);
    t.DragBox(c, d);
    EXPECT_EQ(t.doc.UndoIndex(), steps + 1);
    ExpectEllipseIn(t, c, d);
}

// A heart dragged over the rim of the opening a trim left: where the outline
// leaves the part at the rim, the way round the outline there is the opening,
// and the only way from the front of the part to its back under the outline
// runs round the whole part. That band was painted right across the part;
// nothing painted may now lie outside the dragged box, and an outline over
// the part or across its outline (whose band runs round the outline there)
// still paints.
TEST(ShapePaintGui, AHeartOverTheRimOfATrimmedOpeningPaintsNothingOutsideItsBox)
{
    ShapePaintView t(3);
    ASSERT_TRUE(t.s.exposed);
    const int faces = t.Mesh().GetFNum();
    // Trim the left side away: a stroke from beside the part across its left
    // third, turning back to the left.
    t.tool->SetSubMode(SubMode::Trim);
    t.Stroke({t.Off(-1.3, -0.8), t.Off(-0.6, -0.3), t.Off(-0.5, 0), t.Off(-0.6, 0.3), t.Off(-1.3, 0.8)});
    ASSERT_NE(t.Mesh().GetFNum(), faces);
    t.s.view.Render();

    struct Case {
        const char* what;
        double x, y; // the box's top left corner, in sphere radii from the centre
        bool paints;
    };
    const Case cases[] = {
        {"over the part", 0, 0, true},
        {"across the part's outline at its top", 0.6, -1.0, true},
        {"across the rim, upper left", -1.0, -0.8, false},
        {"across the rim, middle", -0.8, 0, false},
        {"across the rim, left", -1.0, -0.4, false},
        {"across the rim, lower left", -1.0, 0.2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        t.Command(modecmd::kHeartPaint);
        ASSERT_EQ(t.tool->GetSubMode(), SubMode::HeartPaint);
        const CPoint a = t.Off(k.x, k.y), b = t.Off(k.x + 0.5, k.y + 0.45);
        const int steps = t.doc.UndoIndex();
        t.DragBox(a, b);
        const std::vector<Pnt3> inked = t.InkedWindowPoints();
        if (k.paints) {
            EXPECT_GT(inked.size(), 0u);
        }
        // The band round the outline, and a bridge round the part's outline
        // where the heart crosses it, a few pixels beyond the box.
        const double allowed = t.BandPixels() + 10;
        double worst = 0;
        for (const Pnt3& p : inked)
            worst = std::max(worst, OutsideBox(p, a, b));
        EXPECT_LE(worst, allowed) << inked.size() << " inked texels";
        if (t.doc.UndoIndex() > steps)
            t.doc.Undo();
        EXPECT_TRUE(t.messages.empty());
    }
}

// An ellipse or a heart dragged out in a box of 100 x 70 pixels whose outline
// starts beside the sphere (the ellipse at its lowest point, the heart at the
// notch of its top) and runs a few pixels past the sphere's outline: the stroke
// is laid round the part, with the bridges along the part's outline inside the
// box, and paints, as the same box 30 pixels further in does; nothing lies
// outside the box but the band's width and the bridge's few pixels.
TEST(ShapePaintGui, AnOutlineAFewPixelsPastThePartsOutlinePaints)
{
    ShapePaintView t(3);
    ASSERT_TRUE(t.s.exposed);
    const int w = 100, h = 70;
    const struct {
        const char* what;
        unsigned command;
        double dy; // down (1) or up (-1) from the centre
        int past; // pixels the box's far side lies past the sphere's outline
    } cases[] = {
        {"ellipse, below", modecmd::kEllipsePaint, 1, 7},
        {"ellipse, below, further out", modecmd::kEllipsePaint, 1, 10},
        {"ellipse, below, 30 px further in", modecmd::kEllipsePaint, 1, -23},
        {"heart, above", modecmd::kHeartPaint, -1, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.Command(c.command);
        const double far = t.radius + c.past;
        const double cy = t.centre.y + c.dy * (far - h / 2.0);
        const CPoint a(int(t.centre.x - w / 2.0), int(cy - h / 2.0)), b(a.x + w, a.y + h);
        const int steps = t.doc.UndoIndex();
        t.DragBox(a, b);
        const std::vector<Pnt3> inked = t.InkedWindowPoints();
        EXPECT_GT(inked.size(), 20u);
        EXPECT_EQ(t.doc.UndoIndex(), steps + 1);
        double worst = 0;
        for (const Pnt3& p : inked)
            worst = std::max(worst, OutsideBox(p, a, b));
        EXPECT_LE(worst, t.BandPixels() + 10) << inked.size() << " inked texels";
        EXPECT_TRUE(t.messages.empty());
        if (t.doc.UndoIndex() > steps)
            t.doc.Undo();
    }
}
