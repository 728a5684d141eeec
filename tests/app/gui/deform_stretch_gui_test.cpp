// The stretches of the free-hand tool in the real 3D view: a loop, a line or an
// arch drawn on a ball pulls a piece out of it, each one undo step, the paint of
// the faces it keeps kept and a stretch the part cannot take refused.
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/paint/paint_texels.h"
#include "foundation/texture.h"
#include "kernel/editing/face_source.h"
#include "kernel/mesh/pencil_carry.h"
#include "kernel/shape/primitive_meshes.h"
#include "tests/app/gui/document_sees_view.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/app/gui/window_strokes.h"
#include "tests/app/gui/wired_toy_view.h"
#include "tests/app/model/paint_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"
#include "tests/support/test_support.h"

using gomb::Pnt3;
using strokes::ClosedCircle;
using strokes::Line;

namespace {

using freehandfix::RecordWholeModel;

// An arch of 21 window points from half a width left of c to as far right,
// rising height above c at its top.
std::vector<CPoint> ArchOver(const CPoint& c, int halfWidth, int height)
{
    std::vector<CPoint> arch;
    for (int i = 0; i <= 20; ++i) {
        const double a = M_PI * i / 20;
        arch.push_back(
            CPoint(c.x - int(std::lround(halfWidth * std::cos(a))), c.y - int(std::lround(height * std::sin(a)))));
    }
    return arch;
}

// A ball 150 pixels in radius at the view's centre, an icosphere of the given
// level, recorded as an undo step, with the tool in a stretch sub-mode.
struct StretchBall {
    CPoint c;     // the centre on screen
    int vertices; // of the ball before the stretch
    int steps;    // undo steps before the stretch
};

StretchBall AddStretchBall(FreeHandView& t, int level, SubMode subMode)
{
    const CPoint c = t.Centre();
    const double r = (t.ModelAt(c.x + 150, c.y) - t.ModelAt(c.x, c.y)).Magnitude();
    const int vertices = t.AddSphere(t.ModelAt(c.x, c.y), r, level).mesh3D.GetVNum();
    RecordWholeModel(t.doc);
    t.tool->SetSubMode(subMode);
    return {c, vertices, t.doc.UndoStepCount()};
}

// A ball inflated from a circle of 150 pixels round the view's centre, as a user
// draws one; true when it is the model's only part.
bool InflateBall(FreeHandView& t)
{
    t.tool->SetSubMode(SubMode::Outline);
    t.Stroke(freehandfix::Circle(t.Centre(), 150, 90));
    return t.doc.m_model.size() == 1;
}

} // namespace

TEST(DeformGui, ALoopStretchPullsAClosedPieceOutOfABall)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const auto [c, vertices, steps] = AddStretchBall(t, 4, SubMode::LoopStretch);
    ASSERT_TRUE(meshfix::IsClosedAndConsistent(t.doc.m_model.subToys[0].mesh3D));

    // A closed loop on the ball's front lays the base loop on its surface.
    const std::vector<CPoint> loop = ClosedCircle(c, 40, 36);
    t.Stroke(loop);
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::StretchLoopReady);
    EXPECT_GT(t.doc.m_model.subToys[0].surfSpline.lines.size(), 2u);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);

    // An arch from one side of the loop to the other pulls the piece out.
    t.Stroke(ArchOver(c, 40, 60));
    const gomb::XSubToy& part = t.doc.m_model.subToys[0];
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::Idle);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_GT(part.mesh3D.GetVNum(), vertices);
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(part.mesh3D));
    EXPECT_EQ(part.mesh3D.GetTexPaint().faceInfo.size(), unsigned(part.mesh3D.GetFNum()));
    EXPECT_EQ(part.surfSpline.lines.size(), 0u);
    EXPECT_TRUE(t.messages.empty());

    t.doc.Undo();
    EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), vertices);
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(t.doc.m_model.subToys[0].mesh3D));
}

// A loop that ends on its first window point, or where the hand rested on one
// point, repeats a point. On an inflated ball such loops were lost without a
// word: the repeated point asked for a surface line of no length. They are
// laid, and the arch pulls the piece out of the last one.
TEST(DeformGui, LoopsWithRepeatedPointsAreLaidOnAnInflatedBall)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    ASSERT_TRUE(InflateBall(t));
    const int vertices = t.doc.m_model.subToys[0].mesh3D.GetVNum();
    const int steps = t.doc.UndoStepCount();

    struct Loop {
        int dx, dy, points;
        bool rests; // the hand rests at the start and on a point along the loop
    };
    for (const Loop& l : {Loop{-60, 0, 12, false}, Loop{-60, -30, 20, false}, Loop{0, 0, 36, true}}) {
        SCOPED_TRACE(testing::Message() << "loop at " << l.dx << ", " << l.dy << " of " << l.points << " points");
        std::vector<CPoint> loop = freehandfix::Circle(CPoint(c.x + l.dx, c.y + l.dy), 40, l.points);
        loop.push_back(loop[0]);
        if (l.rests) {
            loop.insert(loop.begin(), loop[0]);
            loop.insert(loop.begin() + 12, 2, loop[12]);
        }
        t.tool->Reset();
        t.tool->SetSubMode(SubMode::LoopStretch);
        t.Stroke(loop);
        ASSERT_EQ(t.tool->m_nDeformState, DeformStep::StretchLoopReady);
        EXPECT_EQ(t.doc.m_model.subToys[0].surfSpline.lines.size(), unsigned(l.points));
    }

    t.Stroke(ArchOver(c, 40, 60));
    const gomb::XSubToy& part = t.doc.m_model.subToys[0];
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::Idle);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_GT(part.mesh3D.GetVNum(), vertices);
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(part.mesh3D));
    EXPECT_TRUE(t.messages.empty());
}

// Away from the ball's middle the surface slopes from the viewer, and the chord
// between the arch's feet dips into the depth. The arch drawn on the screen is
// still stood up along the loop's normal: a third of such stretches used to
// lean it over, its piece grazed the surface around the loop, and they were
// refused.
TEST(DeformGui, LoopStretchesOnTheSlopesOfAnInflatedBallAreSound)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    ASSERT_TRUE(InflateBall(t));
    const int vertices = t.doc.m_model.subToys[0].mesh3D.GetVNum();
    const int steps = t.doc.UndoStepCount();

    struct Stretch {
        int dx, dy, radius, height;
    };
    for (const Stretch& s : {Stretch{80, 0, 40, 60}, Stretch{-80, -40, 40, 50}, Stretch{50, -60, 45, 45},
             Stretch{30, 75, 40, 50}, Stretch{60, 50, 25, 60}, Stretch{-95, 20, 30, 80}}) {
        SCOPED_TRACE(testing::Message() << "loop of " << s.radius << " at " << s.dx << ", " << s.dy << ", arch "
                                        << s.height << " high");
        const CPoint at(c.x + s.dx, c.y + s.dy);
        t.tool->Reset();
        t.tool->SetSubMode(SubMode::LoopStretch);
        t.Stroke(ClosedCircle(at, s.radius, 36));
        ASSERT_EQ(t.tool->m_nDeformState, DeformStep::StretchLoopReady);
        t.Stroke(ArchOver(at, s.radius, s.height));
        const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        EXPECT_TRUE(t.messages.empty());
        t.messages.clear();
        EXPECT_GT(mesh.GetVNum(), vertices);
        const referee::Verdict v = referee::Judge(mesh);
        EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
        if (t.doc.UndoStepCount() > steps)
            t.doc.Undo();
        ASSERT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), vertices);
    }
}

// A part with openings trimmed into it has more than one rim once the stretch
// trims its footprint: the new piece was refused for that alone (模型生成失败！).
// It is welded into its own footprint, and the openings stay as they were,
// save one inside the footprint.
TEST(DeformGui, BothStretchesWorkOnAPartWithAnOpeningElsewhere)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    ASSERT_TRUE(InflateBall(t));
    t.tool->SetSubMode(SubMode::Trim);
    t.Stroke(ClosedCircle(CPoint(c.x + 50, c.y + 50), 25, 36));
    t.Stroke(ClosedCircle(CPoint(c.x + 60, c.y - 60), 20, 36));
    const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
    const referee::Verdict opened = referee::Judge(mesh);
    ASSERT_TRUE(opened.SoundOpen()) << opened.Describe();
    ASSERT_GT(opened.boundaryEdges, 0);

    struct Stretch {
        SubMode subMode;
        CPoint at;
        int radius;
    };
    for (const Stretch& s : {Stretch{SubMode::LoopStretch, CPoint(c.x - 40, c.y - 40), 40},
             Stretch{SubMode::LineStretch, CPoint(c.x - 60, c.y + 70), 40},
             Stretch{SubMode::LoopStretch, CPoint(c.x + 50, c.y + 50), 45}}) {
        SCOPED_TRACE(testing::Message() << "sub-mode " << s.subMode << " at " << s.at.x - c.x << ", " << s.at.y - c.y);
        const int vertices = mesh.GetVNum(), steps = t.doc.UndoStepCount();
        t.tool->Reset();
        t.tool->SetSubMode(s.subMode);
        if (s.subMode == SubMode::LoopStretch) {
            t.Stroke(ClosedCircle(s.at, s.radius, 36));
            ASSERT_EQ(t.tool->m_nDeformState, DeformStep::StretchLoopReady);
        }
        t.Stroke(ArchOver(s.at, s.radius, 70));
        EXPECT_TRUE(t.messages.empty());
        t.messages.clear();
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
        EXPECT_GT(mesh.GetVNum(), vertices);
        const referee::Verdict v = referee::Judge(mesh);
        EXPECT_TRUE(v.SoundOpen()) << v.Describe();
        // A loop round an opening takes it into the new piece's footprint.
        if (s.radius > 40) {
            EXPECT_GT(v.boundaryEdges, 0);
            EXPECT_LT(v.boundaryEdges, opened.boundaryEdges);
        } else {
            EXPECT_EQ(v.boundaryEdges, opened.boundaryEdges);
        }
    }
}

TEST(DeformGui, ABaseLoopLeftWithoutItsPathGoesFromThePart)
{
    // The part carries the loop stretch's base loop for the path that should
    // follow. Left by a right click or a command, the loop stayed drawn on the
    // part in every sub-mode, and was saved with it.
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    const double r = (t.ModelAt(c.x + 150, c.y) - t.ModelAt(c.x, c.y)).Magnitude();
    t.AddSphere(t.ModelAt(c.x, c.y), r);
    RecordWholeModel(t.doc);
    const int steps = t.doc.UndoStepCount();
    const std::vector<CPoint> loop = ClosedCircle(c, 40, 36);
    const gomb::XSubToy& part = t.doc.m_model.subToys[0];
    auto layLoop = [&] {
        t.tool->SetSubMode(SubMode::LoopStretch);
        t.Stroke(loop);
        ASSERT_EQ(t.tool->m_nDeformState, DeformStep::StretchLoopReady);
        ASSERT_GT(part.surfSpline.lines.size(), 2u);
    };

    layLoop();
    QTest::mousePress(t.w, Qt::RightButton, Qt::NoModifier, t.At(c.x + 200, c.y));
    QTest::mouseRelease(t.w, Qt::RightButton, Qt::NoModifier, t.At(c.x + 200, c.y));
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Select);
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::Idle);
    EXPECT_EQ(part.surfSpline.lines.size(), 0u);

    // Another command resets the tool, as the view's commands do.
    layLoop();
    t.tool->Reset();
    EXPECT_EQ(part.surfSpline.lines.size(), 0u);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
}

TEST(DeformGui, ALoopWaitsForItsPathOnItsOwnPartAfterAnEarlierPartGoes)
{
    // The loop's part was held by its place in the model: deleting a part
    // before it left the loop waiting at the wrong place, and every path drawn
    // on its own part was ignored.
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const CPoint c = t.Centre();
    const double r = (t.ModelAt(c.x + 150, c.y) - t.ModelAt(c.x, c.y)).Magnitude();
    t.AddSphere(t.ModelAt(c.x - 400, c.y), r / 3).id = 7;
    const int vertices = t.AddSphere(t.ModelAt(c.x, c.y), r, 4).mesh3D.GetVNum();
    t.doc.m_model.subToys[1].id = 8;
    RecordWholeModel(t.doc);
    t.tool->SetSubMode(SubMode::LoopStretch);
    t.Stroke(ClosedCircle(c, 40, 36));
    ASSERT_EQ(t.tool->m_nDeformState, DeformStep::StretchLoopReady);

    // The model tree's delete of the first part, with the document reaching
    // the view and its tool as in the program.
    const DocumentSeesView sees(t.s.view, t.doc);
    ASSERT_TRUE(t.doc.DeleteOneModel(0));
    ASSERT_EQ(t.doc.m_model.size(), 1);
    const int steps = t.doc.UndoStepCount();
    t.Stroke(ArchOver(c, 40, 60));
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::Idle);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_GT(t.doc.m_model.subToys[0].mesh3D.GetVNum(), vertices);
    EXPECT_TRUE(t.messages.empty());
}

TEST(DeformGui, ALineStretchWithAnEndOffThePartLeavesNoTrace)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const auto [c, vertices, steps] = AddStretchBall(t, 2, SubMode::LineStretch);

    t.Stroke(Line(CPoint(c.x, c.y), CPoint(c.x + 300, c.y - 20)));
    const gomb::XSubToy& part = t.doc.m_model.subToys[0];
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    EXPECT_EQ(part.mesh3D.GetVNum(), vertices);
    EXPECT_EQ(part.extraMeshes.size(), 0u);
    EXPECT_EQ(part.surfSpline.lines.size(), 0u);
    EXPECT_EQ(part.sweepPts.size(), 0u);
    EXPECT_TRUE(t.messages.empty());
}

// One arch stroke with both ends on a ball lays a thin loop around the surface
// curve between its ends and pulls a piece out along the arch: the ball stays
// closed, keeps the loop, the path and the swept piece, and one undo step takes
// it all back. The loop must run anticlockwise seen from outside, or the trim
// would take the whole ball for the inside of the strip and the sweep would
// find nothing to weld to.
// The arch rises out of the part whichever way round it is drawn: over the
// chord or under it, from either end. (Turned about the chord alone, half of
// these stood under the surface and their piece burrowed into the ball.)
TEST(DeformGui, AnArchDrawnEitherWayRoundPullsThePieceOutOfTheBall)
{
    const struct {
        const char* name;
        int lift;      // pixels the arch rises above (positive) or below the chord
        bool backward; // drawn from its right end to its left
    } arches[] = {
        {"over, left to right", 60, false},
        {"over, right to left", 60, true},
        {"under, left to right", -60, false},
        {"under, right to left", -60, true},
    };
    for (const SubMode subMode : {SubMode::LoopStretch, SubMode::LineStretch})
        for (const auto& k : arches) {
            SCOPED_TRACE(
                std::string(k.name) + (subMode == SubMode::LoopStretch ? ", loop stretch" : ", line stretch"));
            FreeHandView t;
            ASSERT_TRUE(t.s.exposed);
            const auto [c, vertices, steps] = AddStretchBall(t, 4, subMode);
            const Pnt3 centre = t.ModelAt(c.x, c.y);
            const double radius = (t.ModelAt(c.x + 150, c.y) - centre).Magnitude();
            std::vector<CPoint> arch = ArchOver(CPoint(c.x, c.y + (k.lift > 0 ? -10 : 10)), 40, k.lift);
            if (subMode == SubMode::LoopStretch) {
                t.Stroke(ClosedCircle(CPoint(c.x, c.y + (k.lift > 0 ? -10 : 10)), 40, 36));
                ASSERT_EQ(t.tool->m_nDeformState, DeformStep::StretchLoopReady);
            }
            if (k.backward)
                std::reverse(arch.begin(), arch.end());
            t.Stroke(arch);
            EXPECT_TRUE(t.messages.empty());
            ASSERT_EQ(t.doc.UndoStepCount(), steps + 1);
            const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
            double farthest = 0;
            for (int v = 0; v < mesh.GetVNum(); ++v)
                farthest = std::max(farthest, (mesh.GetV(v).Pos() - centre).Magnitude());
            EXPECT_GT(farthest, radius * 1.15);
            const referee::Verdict v = referee::Judge(mesh);
            EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        }
}

// A painted ball keeps its paint through either stretch: the faces the sweep
// keeps show the texels they showed (the paint started afresh before), the new
// piece shows the ball's colour, and undo gives the paint back as it was.
TEST(DeformGui, StretchesKeepThePaintOfTheFacesTheyKeep)
{
    constexpr uint32_t kBase = 0x00C000, kDab = 0x2020E0;
    for (SubMode subMode : {SubMode::LoopStretch, SubMode::LineStretch}) {
        SCOPED_TRACE(subMode);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        const StretchBall ball = AddStretchBall(t, 4, subMode);
        const CPoint c = ball.c;
        t.doc.m_model.subToys[0].color = kBase;
        InitSubToyTexPaint(t.doc, 0, kBase);
        t.doc.m_model.subToys[0].mesh3D.AverageLenCalculation();
        RecordWholeModel(t.doc);
        // Texels of the dab's colour, and faces with a strip of their own.
        auto count = [&t](int& faces) {
            gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
            const TexPaint& paint = mesh.GetTexPaint();
            const gomb::ColorI dab = painttexels::FromColorRef(kDab);
            int texels = 0;
            faces = 0;
            for (int f = 0; f < mesh.GetFNum(); ++f) {
                const FacePaintInfo& info = paint.faceInfo[f];
                if (!info.painted)
                    continue;
                ++faces;
                const gomb::Texture* image = painttexels::ImageTexture(mesh, t.doc.m_scene, info.image);
                for (int x = 0; x < 3 * paint.blockWidth; ++x)
                    for (int y = 0; y < paint.blockWidth; ++y)
                        texels += paintfix::Same(image->GetImage()(unsigned(info.x + x), unsigned(info.y + y)), dab);
            }
            return texels;
        };
        t.Brush(kDab);
        const CPoint dab(c.x - 100, c.y + 70);
        t.Stroke({dab, CPoint(dab.x + 20, dab.y)});
        t.tool->SetSubMode(subMode);
        int facesBefore = 0;
        const int texelsBefore = count(facesBefore);
        ASSERT_GT(texelsBefore, 0);

        if (subMode == SubMode::LoopStretch) {
            t.Stroke(ClosedCircle(c, 40, 36));
            t.Stroke(ArchOver(c, 40, 60));
        } else {
            t.Stroke(ArchOver(CPoint(c.x, c.y - 10), 45, 60));
        }
        const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
        ASSERT_GT(mesh.GetVNum(), ball.vertices) << "no stretch";
        ASSERT_EQ(mesh.GetTexPaint().faceInfo.size(), unsigned(mesh.GetFNum()));
        int facesAfter = 0;
        EXPECT_EQ(count(facesAfter), texelsBefore);
        EXPECT_EQ(facesAfter, facesBefore);

        t.doc.Undo();
        int facesBack = 0;
        EXPECT_EQ(count(facesBack), texelsBefore);
        EXPECT_EQ(facesBack, facesBefore);
        EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), ball.vertices);
    }
}

// The faces a loop stretch welds in around its piece lie where the ball's
// surface was: they show the paint that lay there (every face of the ball with
// a strip of its own, one colour), not the part's colour, which a ring of
// faces round the loop came out in. The piece, off the old surface, is not judged.
TEST(DeformGui, FacesWeldedInAroundAStretchedPieceShowThePaintThatLayThere)
{
    constexpr uint32_t kBase = 0x00C000;
    const gomb::ColorI dab(200, 30, 30, 255);
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const StretchBall ball = AddStretchBall(t, 4, SubMode::LoopStretch);
    {
        gomb::XSubToy& part = t.doc.m_model.subToys[0];
        part.color = kBase;
        InitSubToyTexPaint(t.doc, 0, kBase);
        gomb::TMesh& mesh = part.mesh3D;
        const int b = mesh.GetTexPaint().blockWidth;
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            paintfix::PaintPattern(t.doc, mesh, f);
            const FacePaintInfo& info = mesh.GetTexPaint().faceInfo[f];
            gomb::Texture* image = painttexels::ImageTexture(mesh, t.doc.m_scene, info.image);
            for (int x = 0; x < 3 * b; ++x)
                for (int y = 0; y < b; ++y)
                    image->GetImage()(unsigned(info.x + x), unsigned(info.y + y)) = dab;
        }
        mesh.AverageLenCalculation();
        RecordWholeModel(t.doc);
    }
    const gomb::TMesh before = t.doc.m_model.subToys[0].mesh3D;
    double edge = 0;
    for (int f = 0; f < before.GetFNum(); ++f)
        edge += (before.GetV(before.GetF(f).p(1)).Pos() - before.GetV(before.GetF(f).p(0)).Pos()).Magnitude();
    edge /= before.GetFNum();
    auto onOldSurface = [&](const Pnt3& p) {
        for (int f = 0; f < before.GetFNum(); ++f) {
            const Pnt3 a = before.GetV(before.GetF(f).p(0)).Pos(), q = before.GetV(before.GetF(f).p(1)).Pos(),
                       r = before.GetV(before.GetF(f).p(2)).Pos();
            const Pnt3 w = gomb::NearestInTriangle(p, a, q, r);
            if ((a * w.x + q * w.y + r * w.z - p).Magnitude() < 0.01 * edge)
                return true;
        }
        return false;
    };

    t.Stroke(ClosedCircle(ball.c, 40, 36));
    t.Stroke(ArchOver(ball.c, 40, 60));
    const gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
    ASSERT_GT(mesh.GetVNum(), ball.vertices) << "no stretch";
    const TexPaint& paint = mesh.GetTexPaint();
    ASSERT_EQ(paint.faceInfo.size(), unsigned(mesh.GetFNum()));
    int welded = 0, wrong = 0;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        if (gomb::SrcFaceID(mesh.GetF(f)) >= 0)
            continue;
        Pnt3 middle(0, 0, 0);
        bool on = true;
        for (int k = 0; k < 3; ++k) {
            const Pnt3 p = mesh.GetV(mesh.GetF(f).p(k)).Pos();
            middle += p * (1.0 / 3);
            on = on && onOldSurface(p);
        }
        if (!on || !onOldSurface(middle))
            continue;
        ++welded;
        const FacePaintInfo& info = paint.faceInfo[f];
        bool shows = true;
        if (!info.painted) {
            shows = paintfix::Same(gomb::ColorI((unsigned long)std::uint32_t(t.doc.m_palette[paint.GetColorIdx(f)])), dab);
        } else {
            const gomb::Texture* image = painttexels::ImageTexture(mesh, t.doc.m_scene, info.image);
            for (int x = 0; x < 3 * paint.blockWidth; ++x)
                for (int y = 0; y < paint.blockWidth; ++y)
                    shows = shows && paintfix::Same(image->GetImage()(unsigned(info.x + x), unsigned(info.y + y)), dab);
        }
        wrong += shows ? 0 : 1;
    }
    EXPECT_GT(welded, 0);
    EXPECT_EQ(wrong, 0) << "of " << welded << " faces welded in on the old surface";
}

TEST(DeformGui, ALineStretchPullsAPieceOutOfABall)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const auto [c, vertices, steps] = AddStretchBall(t, 4, SubMode::LineStretch);
    ASSERT_TRUE(meshfix::IsClosedAndConsistent(t.doc.m_model.subToys[0].mesh3D));

    const std::vector<CPoint> arch = ArchOver(CPoint(c.x, c.y - 10), 45, 60);
    t.Stroke(arch);
    const gomb::XSubToy& part = t.doc.m_model.subToys[0];
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_GT(part.mesh3D.GetVNum(), vertices);
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(part.mesh3D));
    EXPECT_EQ(part.mesh3D.GetTexPaint().faceInfo.size(), unsigned(part.mesh3D.GetFNum()));
    EXPECT_EQ(part.extraMeshes.size(), 1u);
    EXPECT_TRUE(part.extraMeshes.size() > 0 && part.extraMeshes[0].GetFNum() > 0);
    // The thin loop: twenty control points on the surface, one line per segment.
    EXPECT_EQ(part.surfSpline.GetCtrlPointCount(), 20);
    EXPECT_EQ(part.surfSpline.lines.size(), 20u);
    Pnt3 middle(0, 0, 0), turn(0, 0, 0);
    const int corners = part.surfSpline.GetCtrlPointCount();
    for (int i = 0; i < corners; ++i)
        middle += part.surfSpline.GetCtrlPoint(i) * (1.0 / corners);
    for (int i = 0; i < corners; ++i)
        turn += (part.surfSpline.GetCtrlPoint(i) - middle).Cross(part.surfSpline.GetCtrlPoint((i + 1) % corners) - middle);
    EXPECT_GT(turn.dotmultiple(middle - t.ModelAt(c.x, c.y)), 0.0);
    EXPECT_EQ(part.sweepPts.size(), arch.size());
    EXPECT_TRUE(t.messages.empty());

    t.doc.Undo();
    const gomb::XSubToy& back = t.doc.m_model.subToys[0];
    EXPECT_EQ(back.mesh3D.GetVNum(), vertices);
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(back.mesh3D));
    EXPECT_EQ(back.extraMeshes.size(), 0u);
}

// Short arches, a few edges long and a few pixels high, as a quick flick of
// the pen gives them: each either pulls a piece out with the ball still closed
// and its faces agreeing on their orientation, or is refused and leaves the
// ball as it was.
TEST(DeformGui, ShortLineStretchesLeaveTheBallClosedAndOriented)
{
    struct Arch {
        int halfWidth, height, points;
    };
    const Arch arches[] = {{6, 8, 10}, {8, 6, 10}, {10, 12, 12}, {14, 10, 14}, {20, 4, 16}};
    for (const Arch& a : arches) {
        SCOPED_TRACE(testing::Message() << "arch " << 2 * a.halfWidth << " wide, " << a.height << " high");
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        const auto [c, vertices, steps] = AddStretchBall(t, 4, SubMode::LineStretch);

        std::vector<CPoint> arch;
        for (int i = 0; i <= a.points; ++i) {
            const double angle = M_PI * i / a.points;
            arch.push_back(CPoint(c.x - 20 - int(std::lround(a.halfWidth * std::cos(angle))),
                c.y - 10 - int(std::lround(a.height * std::sin(angle)))));
        }
        t.Stroke(arch);
        const gomb::XSubToy& part = t.doc.m_model.subToys[0];
        EXPECT_TRUE(meshfix::IsClosedAndConsistent(part.mesh3D));
        if (t.doc.UndoStepCount() == steps) {
            EXPECT_EQ(part.mesh3D.GetVNum(), vertices);
            // Too short for a loop is refused quietly, a sweep that fails aloud.
            EXPECT_LE(t.messages.size(), 1u);
            for (const std::string& m : t.messages)
                EXPECT_EQ(m, "模型生成失败！");
        } else {
            EXPECT_TRUE(t.messages.empty());
        }
    }
}

// A low arch, 80 pixels long and a few pixels high or flat, in either form of
// stretch, along which no sound piece could be swept: the ball stays as it
// was, and the user is told.
TEST(DeformGui, ALowArchIsRefusedWithAMessageInEitherStretch)
{
    const std::pair<SubMode, int> cases[] = {{SubMode::LoopStretch, 0}, {SubMode::LineStretch, 0},
        {SubMode::LineStretch, 4}}; // sub-mode, height in pixels
    for (const auto& [subMode, archHeight] : cases) {
        SCOPED_TRACE(testing::Message() << "sub-mode " << subMode << ", arch " << archHeight << " high");
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        const auto [c, vertices, steps] = AddStretchBall(t, 4, subMode);
        if (subMode == SubMode::LoopStretch) {
            const std::vector<CPoint> loop = ClosedCircle(c, 40, 36);
            t.Stroke(loop);
            ASSERT_EQ(t.tool->m_nDeformState, DeformStep::StretchLoopReady);
        }
        std::vector<CPoint> arch;
        for (int i = 0; i <= 30; ++i) {
            const double a = M_PI * i / 30;
            arch.push_back(CPoint(c.x - int(std::lround(40 * std::cos(a))), c.y - int(std::lround(archHeight * std::sin(a)))));
        }
        t.Stroke(arch);
        const gomb::XSubToy& part = t.doc.m_model.subToys[0];
        EXPECT_EQ(t.doc.UndoStepCount(), steps);
        EXPECT_EQ(part.mesh3D.GetVNum(), vertices);
        EXPECT_TRUE(meshfix::IsClosedAndConsistent(part.mesh3D));
        EXPECT_EQ(part.extraMeshes.size(), 0u);
        EXPECT_EQ(t.messages, std::vector<std::string>{"模型生成失败！"});
    }
}
