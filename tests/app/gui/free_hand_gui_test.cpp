// The free-hand tool in the real 3D view, driven by synthetic mouse and key
// events: outlines become parts (with undo), the stroke rules, the part limit,
// the right click, Alt navigation, the sketch fallback and the picks.
#include <QTest>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/model/draw_doc.h"
#include "app/model/draw_doc_view_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/shared/face_pick.h"
#include "app/tools/registration/tools_registration.h"
#include "kernel/shape/primitive_meshes.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "platform/key_state.h"
#include "platform/prompter.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/app/gui/wired_toy_view.h"
#include "tests/app/model/doc_fakes.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/support/test_support.h"
#include "tests/viewlib/view_fixture.h"

using gomb::Pnt3;

namespace {

// Compared for exact equality with what the prompter collected, so the literal has to match the
// tool's text character for character, including the full-width exclamation mark.
const char* const kLimitMessage = "不能生成多于50个模型！";


using freehandfix::Circle;

using meshfix::IsClosedAndConsistent;

} // namespace

TEST(FreeHandGui, ClosedOutlineBecomesOnePartWithUndoAndRedo)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    ASSERT_NE(t.tool, nullptr);
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::Outline);
    // Taken as a baseline after setup, so the test counts only the steps its own strokes add.
    const int steps = t.doc.UndoStepCount();

    t.Stroke(Circle(t.Centre(), 100, 64));
    ASSERT_EQ(t.doc.m_model.size(), 1);
    const gomb::XSubToy& part = t.doc.m_model.subToys[0];
    EXPECT_EQ(part.name, "Toy0");
    EXPECT_EQ(part.id, 0);
    EXPECT_EQ(part.color, t.s.view.Tools().curColor);
    EXPECT_TRUE(IsClosedAndConsistent(part.mesh3D));
    // The paint data holds one entry per face. A part whose faceInfo length differed from its face
    // count would leave faces without paint data, or data without a face.
    EXPECT_EQ(part.mesh3D.GetTexPaint().faceInfo.size(), unsigned(part.mesh3D.GetFNum()));
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    EXPECT_TRUE(t.messages.empty());
    // The stroke is gone and nothing stays picked.
    EXPECT_EQ(t.tool->m_stroke2D.size(), 0u);
    EXPECT_EQ(t.doc.m_model.selIdx.size(), 0u);
    // Copied out now because undo empties the model, after which the reference part may no longer
    // name a live element.
    const int faces = part.mesh3D.GetFNum();

    t.doc.Undo();
    EXPECT_EQ(t.doc.m_model.size(), 0);
    t.doc.Redo();
    ASSERT_EQ(t.doc.m_model.size(), 1);
    EXPECT_EQ(t.doc.m_model.subToys[0].name, "Toy0");
    EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetFNum(), faces);
    EXPECT_TRUE(IsClosedAndConsistent(t.doc.m_model.subToys[0].mesh3D));

    // A second outline beside the first.
    const CPoint c = t.Centre();
    // With radii 100 and 60 and centres 150 pixels apart, the circles overlap by only 10 pixels,
    // so the second outline is not wholly over the first part.
    t.Stroke(Circle(CPoint(c.x + 150, c.y), 60, 48));
    ASSERT_EQ(t.doc.m_model.size(), 2);
    EXPECT_EQ(t.doc.m_model.subToys[1].name, "Toy1");
    EXPECT_EQ(t.doc.m_model.subToys[1].id, 1);
}

TEST(FreeHandGui, StrokeRules)
{
    struct Case {
        const char* what;
        std::vector<CPoint> offsets; // from the view's centre
        bool closedWhileDrawing;
        // Counts the copy of the first point that closing appends. In the first row five offsets
        // are taken, the copy makes six, and the move to (50, 50) after that is dropped.
        unsigned pointsWhileDrawing;
        // -1 leaves the number of parts unchecked for that row.
        int partsAfter;
    };
    // Each row crosses one limit. The second misses the closing distance by a pixel, yet still
    // becomes a part on release. The third and fourth end 5 pixels from their start but stay open,
    // one for having too few points and the other for being under 30 pixels wide.
    const Case cases[] = {
        // Back within 10 pixels: closed at once, a further move adds nothing.
        {"ends 10 px from the start", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 10}, {50, 50}}, true, 6, 1},
        {"ends 11 px from the start", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 11}}, false, 5, 1},
        {"3 points stay open", {{0, 0}, {100, 100}, {0, 5}}, false, 3, -1},
        {"29 px wide", {{0, 0}, {29, 0}, {29, 100}, {0, 100}, {0, 5}}, false, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        // Moves the origin up and left by 50, so that the 100-pixel square of the rows is centred
        // in the view.
        const CPoint o(t.Centre().x - 50, t.Centre().y - 50);
        std::vector<CPoint> pts;
        for (const CPoint& d : c.offsets)
            pts.push_back(CPoint(o.x + d.x, o.y + d.y));
        // Drag leaves the button down, which lets the stroke be inspected before the release turns
        // it into a part or drops it.
        t.Drag(pts);
        EXPECT_EQ(t.tool->m_bStrokeClosed, c.closedWhileDrawing);
        EXPECT_EQ(t.tool->m_stroke2D.size(), c.pointsWhileDrawing);
        // The window and model strokes must grow together, the closing copy included.
        EXPECT_EQ(t.tool->m_stroke3D.size(), c.pointsWhileDrawing);
        if (c.closedWhileDrawing) {
            EXPECT_EQ(t.tool->m_stroke2D[int(c.pointsWhileDrawing) - 1], t.tool->m_stroke2D[0]);
        }
        t.Release(pts.back());
        if (c.partsAfter >= 0) {
            EXPECT_EQ(t.doc.m_model.size(), c.partsAfter);
        }
        // A stroke that is too narrow is dropped silently; a message belongs to the part limit.
        if (c.partsAfter == 0) {
            EXPECT_TRUE(t.messages.empty());
        }
    }
}

TEST(FreeHandGui, FiftyPartsRefuseEveryPathWithTheMessage)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.FillWithParts(50);
    const int steps = t.doc.UndoStepCount();

    t.Stroke(Circle(t.Centre(), 100, 64));
    EXPECT_EQ(t.doc.m_model.size(), 50);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0], kLimitMessage);

    // The sketch dialog's OK builds through the same limit.
    gomb::CSpline spline;
    spline.ChangeMode(CSketchCurve::kClosedMode);
    const Pnt3 c(0, 0, 0);
    // m_viewVec2 points up and m_viewVec1 towards the viewer, so up x view gives right, just as y
    // x z = x.
    const Pnt3 right = t.s.view.m_viewVec2.Cross(t.s.view.m_viewVec1);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * M_PI * i / 12;
        // Puts a control point every 30 degrees on a circle of radius 100 in the view plane: i = 0
        // lies straight right, i = 3 straight up.
        spline.AddCtrlPoint(c + right * (100 * std::cos(a)) + t.s.view.m_viewVec2 * (100 * std::sin(a)));
    }
    // The sketch is set directly, so this half of the test reaches the limit without a mouse
    // stroke or the dialog.
    t.tool->m_sketch.SetSketch(spline, SketchKind::Outline, false);
    t.tool->m_sketch.RebuildPolyLines();
    EXPECT_FALSE(t.tool->BuildPartFromSketch());
    EXPECT_EQ(t.doc.m_model.size(), 50);
    ASSERT_EQ(t.messages.size(), 2u);
    EXPECT_EQ(t.messages[1], kLimitMessage);
    // Neither refusal may leave an undo step, since undoing it would change nothing the user could
    // see.
    EXPECT_EQ(t.doc.UndoStepCount(), steps);

    // One part fewer: the same sketch builds the 50th part.
    t.doc.m_model.subToys.pop_back();
    // The sketch is not set again, so this also shows that the refused build left it intact and
    // ready for another try.
    EXPECT_TRUE(t.tool->BuildPartFromSketch());
    EXPECT_EQ(t.doc.m_model.size(), 50);
    EXPECT_EQ(t.messages.size(), 2u);
    // New parts are appended, so the 50th sits at index 49.
    EXPECT_TRUE(IsClosedAndConsistent(t.doc.m_model.subToys[49].mesh3D));
}

TEST(FreeHandGui, RightClickLeavesDrawingForSelection)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::Outline);
    const QPoint p = t.At(t.Centre().x, t.Centre().y);
    QTest::mouseEvent(QTest::MouseMove, t.w, Qt::NoButton, Qt::NoModifier, p);
    QTest::mouseClick(t.w, Qt::RightButton, Qt::NoModifier, p);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Select);
    // The view keeps the same tool object; only its sub-mode changes.
    EXPECT_EQ(t.s.view.GetTool(), t.tool);
}

TEST(FreeHandGui, ARightClickTakesTheUnfinishedStrokeFromTheScreen)
{
    // The abandoned stroke stayed drawn until the left button's release.
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.HideTips();
    const CPoint c = t.Centre();
    for (SubMode subMode : {SubMode::Outline, SubMode::Revolve, SubMode::Pipe, SubMode::Extrude}) {
        // Set on each pass because all four modes share one view and the right click of the
        // previous pass ended its drawing mode.
        t.tool->SetSubMode(subMode);
        std::vector<CPoint> arc;
        // Makes 21 points from 100 pixels left of the centre to 100 pixels right, bulging 60
        // pixels down the window at i = 10. The ends are 200 pixels apart, so the stroke cannot
        // close itself during the drag.
        for (int i = 0; i <= 20; ++i)
            arc.push_back(CPoint(c.x - 100 + 10 * i, c.y + int(std::lround(60 * std::sin(M_PI * i / 20)))));
        t.Drag(arc);
        t.Flush();
        const CPoint onStroke = arc[10];
        // Proves that the stroke was visible at this spot. Without it, the check for 0 below would
        // also pass for a stroke that was never drawn.
        EXPECT_GT(t.DrawnAround(onStroke), 0) << subMode;
        // The frame the press asks for is drawn before the release, as a hand's
        // click gives it time to be.
        QTest::mousePress(t.w, Qt::RightButton, Qt::NoModifier, t.At(onStroke.x, onStroke.y));
        t.Flush();
        QTest::mouseRelease(t.w, Qt::RightButton, Qt::NoModifier, t.At(onStroke.x, onStroke.y));
        t.Flush();
        EXPECT_EQ(t.DrawnAround(onStroke), 0) << subMode;
        // The left button has been down since Drag. Its late release must not build a part from
        // the abandoned stroke.
        t.Release(onStroke);
        EXPECT_EQ(t.doc.m_model.size(), 0) << subMode;
    }
}

TEST(FreeHandGui, AltDragOverAPartTurnsTheViewAndAddsNothing)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.Stroke(Circle(t.Centre(), 100, 64));
    ASSERT_EQ(t.doc.m_model.size(), 1);
    const int steps = t.doc.UndoStepCount();
    const gomb::MatX4 before = t.s.view.GetNode().GetGlobalMatrix();

    const CPoint c = t.Centre();
    // Six points spread over 60 pixels and ending 5 pixels from the start would close as an
    // outline under the stroke rules, so it is Alt alone that keeps a second part from appearing.
    t.Stroke({c, CPoint(c.x + 20, c.y), CPoint(c.x + 40, c.y + 10), CPoint(c.x + 60, c.y + 30),
                 CPoint(c.x + 20, c.y + 60), CPoint(c.x, c.y + 5)},
        Qt::AltModifier);
    EXPECT_EQ(t.doc.m_model.size(), 1);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    EXPECT_NE(t.s.view.GetNode().GetGlobalMatrix().m[0], before.m[0]);
    EXPECT_TRUE(t.messages.empty());
}

TEST(FreeHandGui, ThePartOfAStrokeIsTheOneUnderItsOwnPress)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.AddSphere(Pnt3(0, 0, 0), 60);
    const CPoint over = t.WindowOf(Pnt3(0, 0, 0));
    t.Press(over);
    EXPECT_EQ(t.tool->m_nFirstPickedToy, 0);
    t.Release(over);

    const CPoint away(20, 20);
    // The first press left index 0 behind. A press over empty space has to replace it with -1 and
    // empty the list, or this stroke would be tied to the sphere of the one before.
    t.Press(away);
    EXPECT_EQ(t.tool->m_nFirstPickedToy, -1);
    EXPECT_EQ(t.tool->m_pickedToys.size(), 0u);
    t.Release(away);
}

TEST(FreeHandGui, ShortSymmetricSketchFallsBackToThePlainSketch)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    // With advanceFun on, a finished stroke is kept as an editable sketch instead of becoming a
    // part at once.
    t.s.view.Sketch().advanceFun = true;
    t.s.view.Sketch().symmetric = true;
    const CPoint c = t.Centre();
    // Six window points: too few for a right half.
    t.Stroke({CPoint(c.x - 80, c.y - 80), CPoint(c.x + 80, c.y - 80), CPoint(c.x + 80, c.y + 80),
        CPoint(c.x - 80, c.y + 80), CPoint(c.x - 80, c.y)});
    EXPECT_EQ(t.doc.m_model.size(), 0);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    // While GetSubMode reports SketchEdit, this field remembers the drawing mode that the sketch
    // came from.
    EXPECT_EQ(t.tool->m_nSketchSubMode, SubMode::Outline);
    EXPECT_TRUE(t.tool->m_sketch.m_bHasSketch);
    // The flag describes the sketch actually made, not the option, which is still on.
    EXPECT_FALSE(t.tool->m_sketch.m_bSymmetric);
    EXPECT_GE(t.tool->m_sketch.m_spline.size(), 3);
    const gomb::cvector<Pnt3>& pts = t.tool->m_sketch.m_spline.GetCtrlPointArr();
    // The size check would pass with NaN or infinite coordinates too, so the values are tested on
    // their own.
    for (int i = 0; i < int(pts.size()); ++i)
        EXPECT_TRUE(std::isfinite(pts[i].x) && std::isfinite(pts[i].y) && std::isfinite(pts[i].z));
}

TEST(FreeHandGui, LongSymmetricSketchIsMirrorSymmetric)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.s.view.Sketch().advanceFun = true;
    t.s.view.Sketch().symmetric = true;
    const int steps = t.doc.UndoStepCount();
    t.Stroke(Circle(t.Centre(), 120, 64));
    EXPECT_EQ(t.doc.m_model.size(), 0);
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    ASSERT_TRUE(t.tool->m_sketch.m_bSymmetric);
    // Creating the sketch is an undo step by itself, although no part was added.
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);

    const gomb::cvector<Pnt3>& p = t.tool->m_sketch.m_spline.GetCtrlPointArr();
    const int n = int(p.size());
    ASSERT_GE(n, 4);
    // Points 0 and n / 2 lie on the axis. The cross product with the viewing direction gives the
    // unit normal of the mirror plane, which contains both the axis and the line of sight.
    const Pnt3 f = t.s.view.m_viewVec1.Cross(p[n / 2] - p[0]).Normalize();
    // Point i pairs with point n - i: for n = 12, points 1 to 5 are matched with 11 to 7. The two
    // axis points are their own images and are left out.
    for (int i = 1; i < n / 2; ++i) {
        const Pnt3 d = p[0] - p[i];
        // Reflects p[i] by going twice its signed distance to the plane along f. With a vertical
        // axis at x = 0 and a point at x = 50, d·f is -50 for f = (1, 0, 0), giving 50 - 100 =
        // -50.
        const Pnt3 image = p[i] + f * (2 * (d.x * f.x + d.y * f.y + d.z * f.z));
        EXPECT_NEAR((image - p[n - i]).Magnitude(), 0, 1e-6) << i;
    }
}

TEST(FreeHandGui, OfTwoSpheresUnderTheCursorTheNearerIsPicked)
{
    // Both insertion orders are tried, so a pick that simply took the first or the last part would
    // fail one of the passes.
    for (bool nearFirst : {false, true}) {
        SCOPED_TRACE(nearFirst ? "nearer sphere first" : "nearer sphere second");
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        // Shifted only along the viewing direction, so both spheres lie under the same window
        // point and differ just in depth.
        const Pnt3 nearCentre = t.s.view.m_viewVec1 * 300.0;
        const Pnt3 farCentre(0, 0, 0);
        t.AddSphere(nearFirst ? nearCentre : farCentre, 80);
        t.AddSphere(nearFirst ? farCentre : nearCentre, 80);
        const CPoint at = t.WindowOf(farCentre);
        gomb::cvector<int> picked;
        ASSERT_TRUE(t.tool->PickToys(picked, at.x, at.y));
        ASSERT_EQ(picked.size(), 1u);
        EXPECT_EQ(picked[0], nearFirst ? 0 : 1);
        // A hidden part is not there to be picked: the one behind it is.
        t.doc.m_model.subToys[nearFirst ? 0 : 1].visible = false;
        ASSERT_TRUE(t.tool->PickToys(picked, at.x, at.y));
        EXPECT_EQ(picked[0], nearFirst ? 1 : 0);
        // Shown again before the next pick, so that a miss there comes from the cursor position
        // and not from a hidden part.
        t.doc.m_model.subToys[nearFirst ? 0 : 1].visible = true;
        // Away from both: nothing.
        EXPECT_FALSE(t.tool->PickToys(picked, 10, 10));
        // The list still held an index from the pick before; a miss must empty it as well as
        // return false.
        EXPECT_EQ(picked.size(), 0u);
    }
}

TEST(FreeHandGui, TiedPartsGiveTheFirstNotAMiss)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    // Two identical spheres give exactly equal depths, where a search that accepts only a strictly
    // nearer rival could end up rejecting both.
    t.AddSphere(Pnt3(0, 0, 0), 80);
    t.AddSphere(Pnt3(0, 0, 0), 80);
    const CPoint at = t.WindowOf(Pnt3(0, 0, 0));
    gomb::cvector<int> picked;
    ASSERT_TRUE(t.tool->PickToys(picked, at.x, at.y));
    EXPECT_EQ(picked[0], 0);
    // A hidden part in front of the tied ones is not there to be picked.
    t.AddSphere(t.s.view.m_viewVec1 * 40.0, 80).visible = false;
    ASSERT_TRUE(t.tool->PickToys(picked, at.x, at.y));
    EXPECT_EQ(picked[0], 0);
}

TEST(FreeHandGui, AFaceSeenFromBehindIsNotPicked)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const Pnt3 up = t.s.view.m_viewVec2;
    const Pnt3 right = up.Cross(t.s.view.m_viewVec1);
    // A triangle with corners lower left, lower right and top, with the origin inside it. In the
    // order a, b, c it runs counter-clockwise for the viewer, so its normal points at them;
    // swapping b and c turns it round.
    const Pnt3 a = right * -100.0 + up * -100.0, b = right * 100.0 + up * -100.0, c = up * 100.0;
    for (bool front : {true, false}) {
        SCOPED_TRACE(front ? "facing the viewer" : "seen from behind");
        gomb::TMeshBase m = front ? meshfix::Make({a, b, c}, {{0, 1, 2}}) : meshfix::Make({a, b, c}, {{0, 2, 1}});
        // Has to come before Norm() is read below.
        m.ComputeNormals(true, true);
        // Checks the test's own geometry first; a wrong winding here would make the pick results
        // meaningless.
        ASSERT_EQ(m.GetF(0).Norm().dotmultiple(t.s.view.m_viewVec1) > 0, front);
        const CPoint at = t.WindowOf(Pnt3(0, 0, 0));
        EXPECT_EQ(t.tool->PickMeshFace(m, at.x, at.y), front ? 0 : -1);
        EXPECT_EQ(PickAFaceOnMesh(*t.tool, m, true, at.x, at.y), front ? 0 : -1);
        // A marker value that shows whether a missed pick leaves the output point untouched.
        Pnt3 hit(7, 7, 7);
        EXPECT_EQ(t.tool->PickMeshPoint(m, hit, at.x, at.y), front ? 0 : -1);
        if (front) {
            // The tolerance is needed because the window point is rounded to whole pixels, so the
            // hit is close to the origin but seldom exactly on it.
            EXPECT_NEAR(hit.Magnitude(), 0, 2.0);
        } else {
            EXPECT_EQ(hit.x, 7);
        }
        // The part pick still finds the part by what it draws.
        t.doc.m_model.clear();
        t.AddPart(m);
        gomb::cvector<int> picked;
        EXPECT_TRUE(t.tool->PickToys(picked, at.x, at.y));
    }
}

TEST(FreeHandGui, TheToolReachesTheDocumentsUndoThroughItsOps)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    DocTool* ops = t.tool->DocOps();
    ASSERT_NE(ops, nullptr);
    ASSERT_NE(ops->AsFreeHand(), nullptr);
    // Set through the document's interface and read back from the tool and from the view, so all
    // three routes must reach one and the same state.
    ops->AsFreeHand()->SetSubMode(SubMode::Cut);
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::Cut);
    EXPECT_EQ(t.s.view.GetTool()->FreeHandOps()->GetSubMode(), SubMode::Cut);
}

namespace {

// The centre of a part's main mesh along the viewing direction.
double DepthOfPart(const gomb::XSubToy& part, const Pnt3& dir)
{
    // Works on a copy, so that computing the box cannot alter the const part.
    gomb::TMeshBase m = part.mesh3D;
    const Pnt3 c = m.GetMeshBoxCenter3D();
    // The dot product with the viewing direction: with m_viewVec1 as dir, a larger value is nearer
    // to the viewer.
    return c.x * dir.x + c.y * dir.y + c.z * dir.z;
}

Rgb PixelAt(CToyView& v, const CPoint& p) { return PixelAt(v, p.x, p.y); }

bool IsBlue(const Rgb& c)
{
    // The bounds allow slight blending: (0, 0, 255) and (30, 30, 220) count, while a paler (80,
    // 80, 255) does not.
    return c.r < 40 && c.g < 40 && c.b > 200;
}

// Some pixel of the segment from a to b (window points) is blue.
bool AnyBlueOn(CToyView& v, const CPoint& a, const CPoint& b)
{
    // Steps along the longer side, so no pixel row or column of the segment is skipped: a 4-pixel
    // vertical segment takes 5 samples. When both ends coincide, n is 0, one sample is taken and
    // max(n, 1) avoids dividing by zero.
    const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int i = 0; i <= n; ++i) {
        const CPoint p(a.x + (b.x - a.x) * i / std::max(n, 1), a.y + (b.y - a.y) * i / std::max(n, 1));
        if (IsBlue(PixelAt(v, p)))
            return true;
    }
    return false;
}

} // namespace

TEST(FreeHandGui, OutlineWhollyOverAPartIsBuiltOnItsSurface)
{
    // The outline has a radius of 40 pixels. Moved by 120 it reaches from 80 to 160 pixels off the
    // centre and runs past the sphere's edge, so it no longer counts as drawn on the part.
    const struct {
        const char* what;
        int dx; // offset of the small outline from the sphere's centre, in pixels
        bool onSurface;
    } cases[] = {{"wholly over the sphere", 0, true}, {"half over empty space", 120, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        t.AddSphere(Pnt3(0, 0, 0), 150);
        const CPoint centre = t.WindowOf(Pnt3(0, 0, 0));
        t.Stroke(Circle(CPoint(centre.x + c.dx, centre.y), 40, 24));
        ASSERT_EQ(t.doc.m_model.size(), 2);
        // The sphere is part 0 and the new part is 1.
        const double depth = DepthOfPart(t.doc.m_model.subToys[1], t.s.view.m_viewVec1);
        if (c.onSurface) {
            // The sphere's front lies at depth 150, while a part built off the surface is centred
            // near the origin's depth 0. The wide gap between 100 and 40 leaves room for the
            // thickness and curve of the part.
            EXPECT_GT(depth, 100);
        } else {
            EXPECT_LT(std::fabs(depth), 40);
        }
    }
}

TEST(FreeHandGui, PartIdsKeepCountingAfterADeletion)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.Stroke(Circle(t.Centre(), 100, 64));
    ASSERT_EQ(t.doc.m_model.size(), 1);
    ASSERT_TRUE(t.doc.DeleteOneModel(0));
    ASSERT_EQ(t.doc.m_model.size(), 0);
    t.Stroke(Circle(t.Centre(), 100, 64));
    ASSERT_EQ(t.doc.m_model.size(), 1);
    // The number comes from a running count, not from the size of the model, which is 0 again here
    // and would give Toy0 a second time.
    EXPECT_EQ(t.doc.m_model.subToys[0].name, "Toy1");
    EXPECT_EQ(t.doc.m_model.subToys[0].id, 1);
}

TEST(FreeHandGui, ArrowKeysKeepTheBrushSizesInRange)
{
    struct Case {
        SubMode subMode;
        Qt::Key key;
        int start;
        int expected;
    };
    // Each key moves the size by one. Brush and curve paint stay within 2 to 20, flatten within 5
    // to 40, and at a bound the key changes nothing.
    const Case cases[] = {
        {SubMode::Brush, Qt::Key_Up, 19, 20},
        {SubMode::Brush, Qt::Key_Up, 20, 20},
        {SubMode::Brush, Qt::Key_Down, 3, 2},
        {SubMode::Brush, Qt::Key_Down, 2, 2},
        {SubMode::CurvePaint, Qt::Key_Up, 20, 20},
        {SubMode::Flatten, Qt::Key_Up, 39, 40},
        {SubMode::Flatten, Qt::Key_Up, 40, 40},
        {SubMode::Flatten, Qt::Key_Down, 6, 5},
        {SubMode::Flatten, Qt::Key_Down, 5, 5},
    };
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    // Activation is asynchronous, so the test waits for it before it sends keys.
    t.w->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(t.w, testsupport::kEventWaitMs));
    for (const Case& c : cases) {
        t.tool->SetSubMode(c.subMode);
        // Flatten keeps its size in the view's tool settings, the other modes in the tool itself.
        // The reference lets the same variable be set before the key and read after it.
        int& size = c.subMode == SubMode::Flatten ? t.s.view.Tools().brushRadius : t.tool->m_nBrushSize;
        size = c.start;
        QTest::keyClick(t.w, c.key);
        EXPECT_EQ(size, c.expected) << c.subMode << " from " << c.start;
    }
}

TEST(FreeHandGui, SketchArrowKeysMoveTheSketchAndRecordOneStepAtKeyUp)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.w->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(t.w, testsupport::kEventWaitMs));
    t.s.view.Sketch().advanceFun = true;
    t.Stroke(Circle(t.Centre(), 100, 64));
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    ASSERT_FALSE(t.tool->m_sketch.m_bSymmetric);
    // A copy, because GetCtrlPointArr refers to the live array, which the key is about to change.
    const gomb::cvector<Pnt3> before = t.tool->m_sketch.m_spline.GetCtrlPointArr();
    const int steps = t.doc.UndoStepCount();

    // Three pixels to the right, as a model vector.
    t.Move(t.Centre());
    QTest::keyClick(t.w, Qt::Key_Right);
    const gomb::cvector<Pnt3>& after = t.tool->m_sketch.m_spline.GetCtrlPointArr();
    ASSERT_EQ(after.size(), before.size());
    const Pnt3 step = after[0] - before[0];
    EXPECT_NEAR(step.Magnitude(), 3 * t.tool->GetPixelLength(), 1e-3);
    // Every point must shift by the same vector as point 0, which makes it a pure move without
    // turning or scaling.
    for (int i = 1; i < int(after.size()); ++i)
        EXPECT_NEAR(((after[i] - before[i]) - step).Magnitude(), 0, 1e-9);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);

    // With symmetric sketching on, Shift turns nothing (and records nothing new).
    t.s.view.Sketch().symmetric = true;
    const gomb::cvector<Pnt3> held = t.tool->m_sketch.m_spline.GetCtrlPointArr();
    // Pressed without release, so the points are compared while the key is still down.
    QTest::keyPress(t.w, Qt::Key_Left, Qt::ShiftModifier);
    const gomb::cvector<Pnt3>& still = t.tool->m_sketch.m_spline.GetCtrlPointArr();
    for (int i = 0; i < int(still.size()); ++i)
        EXPECT_EQ((still[i] - held[i]).Magnitude(), 0);
    QTest::keyRelease(t.w, Qt::Key_Left, Qt::ShiftModifier);

    // Shift Up scales about the centroid by 1.01.
    t.s.view.Sketch().symmetric = false;
    QTest::keyClick(t.w, Qt::Key_Up, Qt::ShiftModifier);
    const gomb::cvector<Pnt3>& scaled = t.tool->m_sketch.m_spline.GetCtrlPointArr();
    // held still matches the sketch here, since the Shift Left above changed nothing. Its mean is
    // the fixed point of the scaling: a point 100 away from it should end up 101 away.
    Pnt3 c0(0, 0, 0);
    for (int i = 0; i < int(held.size()); ++i)
        c0 += held[i];
    c0 = c0 * (1.0 / held.size());
    EXPECT_NEAR(((scaled[0] - c0) - (held[0] - c0) * 1.01).Magnitude(), 0, 1e-6);
}

TEST(FreeHandGui, DrawingShowsTheStrokeAndChangesNothing)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    const CPoint c = t.Centre();
    // Two model points 160 pixels apart at the height of the centre; the stroke between them is
    // horizontal.
    const Pnt3 a = t.ModelAt(c.x - 80, c.y), b = t.ModelAt(c.x + 80, c.y);

    struct Case {
        const char* what;
        SubMode subMode;
        int points;
        bool shown;
    };
    const Case cases[] = {
        {"a stroke of two points", SubMode::Outline, 2, true},
        {"a stroke of one point", SubMode::Outline, 1, false},
        {"the flattening brush's stroke", SubMode::Flatten, 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        t.tool->SetSubMode(k.subMode);
        // The stroke is planted directly in the tool, so the result depends on the drawing code
        // alone and not on mouse handling.
        t.tool->m_stroke3D.clear();
        t.tool->m_stroke3D.push_back(a);
        if (k.points == 2)
            t.tool->m_stroke3D.push_back(b);
        v.RenderFrame(false);
        // Looks across the line a quarter of the way along, over five pixels vertically, to allow
        // for small shifts in where it lands.
        EXPECT_EQ(AnyBlueOn(v, CPoint(c.x - 40, c.y - 2), CPoint(c.x - 40, c.y + 2)), k.shown);
    }

    // A selection band of 3 pixels is not shown; one of 40 is.
    t.FillWithParts(1);
    t.tool->SetSubMode(SubMode::Select);
    t.tool->m_stroke3D.clear();
    // These fields stand for a drag in progress without any mouse event having been sent.
    t.tool->m_bLButtonDown = true;
    t.tool->m_bPressed = true;
    t.tool->m_ptDown = CPoint(c.x - 60, c.y - 60);
    // The band is 80 pixels high both times, so only its width decides whether it is shown.
    for (int span : {3, 40}) {
        t.tool->m_ptDrag = CPoint(c.x - 60 + span, c.y - 60 + 80);
        v.RenderFrame(false);
        // Crosses the band's left edge at c.x - 60, halfway down its height.
        EXPECT_EQ(AnyBlueOn(v, CPoint(c.x - 62, c.y - 20), CPoint(c.x - 58, c.y - 20)), span == 40) << span;
    }

    // A sketch point held while the frame is drawn stays where it is.
    t.tool->m_bLButtonDown = false;
    t.tool->m_bPressed = false;
    gomb::CSpline spline;
    spline.ChangeMode(CSketchCurve::kClosedMode);
    spline.AddCtrlPoint(a);
    spline.AddCtrlPoint(b);
    spline.AddCtrlPoint(t.ModelAt(c.x, c.y - 80));
    t.tool->m_sketch.SetSketch(spline, SketchKind::Outline, false);
    t.tool->m_sketch.RebuildPolyLines();
    t.tool->SetSubMode(SubMode::SketchEdit);
    t.tool->m_sketch.m_nDragPoint = 1;
    t.tool->m_sketch.m_selected.push_back(1);
    t.tool->m_sketch.m_bMoved = true;
    t.tool->m_bLButtonDown = true;
    // 20 pixels right of and 50 below point 1, so the point would visibly jump if drawing a frame
    // applied the drag.
    t.tool->m_ptCur3D = t.ModelAt(c.x + 100, c.y + 50);
    v.RenderFrame(false);
    v.RenderFrame(false);
    EXPECT_EQ((t.tool->m_sketch.m_spline.p(1) - b).Magnitude(), 0);
    // The move handler's drag moves it.
    t.tool->DragSketchPoints();
    EXPECT_NEAR((t.tool->m_sketch.m_spline.p(1) - t.tool->m_ptCur3D).Magnitude(), 0, 1e-9);
    t.tool->m_bLButtonDown = false;
}

TEST(FreeHandGui, SymmetricSketchDragKeepsTheMirrorAndTheAxis)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const Pnt3 up = t.s.view.m_viewVec2;
    const Pnt3 right = up.Cross(t.s.view.m_viewVec1);
    // Points 0 and 3 on the axis (the up line), 1-2 right, 4-5 their mirrors.
    gomb::CSpline spline;
    spline.ChangeMode(CSketchCurve::kClosedMode);
    // Points 1 and 5, and 2 and 4, share a height and have opposite distances from the axis.
    const double xs[6] = {0, 50, 60, 0, -60, -50};
    const double ys[6] = {-100, -50, 50, 100, 50, -50};
    for (int i = 0; i < 6; ++i)
        spline.AddCtrlPoint(right * xs[i] + up * ys[i]);
    t.tool->m_sketch.SetSketch(spline, SketchKind::Outline, true);
    t.tool->m_sketch.m_nDragPoint = 1;
    t.tool->m_sketch.m_selected.push_back(1);
    // The axis point is selected along with the dragged one, so it is asked to make the same
    // sideways move that the axis forbids.
    t.tool->m_sketch.m_selected.push_back(0);
    t.tool->m_sketch.m_bMoved = true;
    const Pnt3 move = right * 10.0 + up * 7.0 + t.s.view.m_viewVec1 * 3.0;
    // The local spline keeps the starting positions, against which all the checks below measure.
    t.tool->m_ptCur3D = spline.p(1) + move;
    t.tool->DragSymmetricSketchPoints();

    const gomb::CSpline& s = t.tool->m_sketch.m_spline;
    EXPECT_NEAR((s.p(1) - (spline.p(1) + move)).Magnitude(), 0, 1e-9);
    // Its mirror image follows.
    const Pnt3 m1 = s.p(1) - s.p(0);
    // How far point 1 lies to the right of the axis: 50 + 10 = 60. Its partner must therefore be 2
    // x 60 = 120 to its left, at -60, with the same height and depth.
    const double side = m1.x * right.x + m1.y * right.y + m1.z * right.z;
    EXPECT_NEAR((s.p(5) - (s.p(1) - right * (2 * side))).Magnitude(), 0, 1e-6);
    // The axis point moved without leaving the axis plane.
    const Pnt3 d0 = s.p(0) - spline.p(0);
    EXPECT_NEAR(d0.x * right.x + d0.y * right.y + d0.z * right.z, 0, 1e-9);
    // Guards against an axis point that passes the check above merely by not moving at all.
    EXPECT_GT(d0.Magnitude(), 1);
}

TEST(FreeHandGui, NewPartsRefreshTheTreeAndTheFlatViewAndSketchStepsComeBack)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    WiredToyView toyView(t.s.view);
    toyView.doc = &t.doc;
    docfake::FlatView flat;
    t.doc.SetViews(&toyView, &flat);

    t.Stroke(Circle(t.Centre(), 100, 64));
    ASSERT_EQ(t.doc.m_model.size(), 1);
    // At least one refresh is required; the exact number is left open.
    EXPECT_GE(toyView.tree->updates, 1);
    EXPECT_GE(flat.renders, 1);

    // A sketch made with the sketch workflow comes back with redo.
    t.s.view.Sketch().advanceFun = true;
    t.Stroke(Circle(CPoint(t.Centre().x + 150, t.Centre().y), 60, 48));
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    // Copied because the undo below drops the sketch that the array belongs to.
    const gomb::cvector<Pnt3> sketch = t.tool->m_sketch.m_spline.GetCtrlPointArr();
    ASSERT_GT(sketch.size(), 2u);

    t.doc.Undo();
    EXPECT_FALSE(t.tool->m_sketch.m_bHasSketch);
    // Undo takes back only the sketch step; the part built before it stays.
    EXPECT_EQ(t.doc.m_model.size(), 1);
    t.doc.Redo();
    EXPECT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    EXPECT_EQ(t.tool->m_nSketchSubMode, SubMode::Outline);
    EXPECT_TRUE(t.tool->m_sketch.m_bHasSketch);
    const gomb::cvector<Pnt3>& back = t.tool->m_sketch.m_spline.GetCtrlPointArr();
    ASSERT_EQ(back.size(), sketch.size());
    // Compared for exact equality: redo has to bring back the very same points, not a fresh fit of
    // the stroke.
    for (int i = 0; i < int(back.size()); ++i)
        EXPECT_EQ((back[i] - sketch[i]).Magnitude(), 0);
    // Both views are locals declared after t and so destroyed before it. Detaching them keeps the
    // document from holding pointers to dead objects while t is torn down.
    t.doc.SetViews(nullptr, nullptr);
}

TEST(FreeHandGui, SpaceRunsTheMoveAllCommand)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.w->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(t.w, testsupport::kEventWaitMs));
    int runs = 0;
    platform::CommandMap frame;
    // A handler of its own catches the command, so the test sees that the key goes through the
    // command route without needing the real command to run.
    frame.On(32845, [&runs] { ++runs; });
    platform::Commands().AddTarget(&frame, 30);
    QTest::keyClick(t.w, Qt::Key_Space);
    // The registry was given the address of a local, so it is removed before frame goes out of
    // scope.
    platform::Commands().RemoveTarget(&frame);
    EXPECT_EQ(runs, 1);
}

TEST(FreeHandGui, TorusKeysKeepTheTubeRatioInRange)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    struct Case {
        double start;
        unsigned key;
        double expected;
    };
    // Windows virtual key codes, passed straight to OnKeyDown without a Qt key event.
    const unsigned up = 0x26, down = 0x28, left = 0x25;
    // A key moves the ratio by 0.05 within 0.05 to 0.85. From 0.82 a full step would give 0.87, so
    // it stops at 0.85; the left arrow has no effect.
    const Case cases[] = {{0.3, up, 0.35}, {0.85, up, 0.85}, {0.82, up, 0.85}, {0.3, down, 0.25},
        {0.05, down, 0.05}, {0.3, left, 0.3}};
    // Vertices 0 and 8 lie on opposite sides of the tube, so half their distance in x is the
    // tube's radius. With a ring radius of 1 that equals the ratio: a distance of 0.6 means 0.3.
    auto ratio = [&] {
        const gomb::TMeshBase& m = t.tool->m_templateMesh;
        return std::fabs(m.GetV(0).Pos().x - m.GetV(8).Pos().x) / 2;
    };
    t.tool->SetSubMode(SubMode::Torus);
    t.tool->m_bPressed = true;
    t.tool->m_bLButtonDown = true;
    for (const Case& c : cases) {
        // The template is rebuilt for each row, so no row starts from the result of another.
        CreateTorusMesh(1.0f, float(c.start), t.tool->m_templateMesh);
        ASSERT_NEAR(ratio(), c.start, 1e-6);
        t.tool->OnKeyDown(c.key, 1, 0);
        EXPECT_NEAR(ratio(), c.expected, 1e-6) << c.start << " key " << c.key;
    }
    // Without the drag the keys leave the template alone.
    t.tool->m_bLButtonDown = false;
    CreateTorusMesh(1.0f, 0.3f, t.tool->m_templateMesh);
    t.tool->OnKeyDown(up, 1, 0);
    EXPECT_NEAR(ratio(), 0.3, 1e-6);
}
