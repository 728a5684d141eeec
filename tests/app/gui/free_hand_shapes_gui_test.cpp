// Shapes placed by a drag in the real 3D view, driven by synthetic events: the
// primitives, the torus tube keys, the ellipse and heart outlines with and
// without the sketch workflow, and the part limit on each of these paths.
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <vector>

#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/part_build/primitive_placement.h"
#include "app/tools/sketch/sketch_draw_dlg.h"
#include "kernel/shape/frame_placement.h"
#include "kernel/shape/primitive_meshes.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "tests/app/gui/document_sees_view.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/support/test_support.h"

using gomb::Pnt3;

namespace {

const char* const kLimitMessage = "不能生成多于50个模型！";

// The free-hand view with the view's mode commands on the command route.
struct ShapeView : FreeHandView {
    ShapeView() { platform::Commands().AddTarget(&s.view.m_commandMap, 0); }
    ~ShapeView() { platform::Commands().RemoveTarget(&s.view.m_commandMap); }
    bool Execute(unsigned id) { return platform::Commands().Execute(id); }

    // Press at from, move there in a few steps, keep the button down.
    void DragTo(const CPoint& from, const CPoint& to)
    {
        Press(from);
        for (int k = 1; k <= 4; ++k)
            Move(CPoint(from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4));
    }
    // The mesh the template becomes when placed by the window frame of a drag,
    // at the depth of the origin.
    gomb::TMeshBase Placed(const gomb::TMeshBase& templ, const primitiveplace::WindowFrame& f)
    {
        const Pnt3 C = ModelAt(f.centre.x, f.centre.y);
        const primitiveplace::Axes a
            = primitiveplace::PrimitiveAxes(C, ModelAt(f.first.x, f.first.y), ModelAt(f.second.x, f.second.y));
        gomb::TMeshBase m = templ;
        TransformMesh(m, C, a.x, a.y, a.z);
        return m;
    }
};

Pnt3 Extent(gomb::TMeshBase& m)
{
    m.ComputeMeshBox3D();
    return m.MeshBox.pmax - m.MeshBox.pmin;
}

Pnt3 BoxCentre(gomb::TMeshBase& m)
{
    m.ComputeMeshBox3D();
    return (m.MeshBox.pmax + m.MeshBox.pmin) * 0.5;
}

int IcosphereVertexCount()
{
    gomb::TMeshBase m;
    CreateIcoSphereMesh(4, m);
    return m.GetVNum();
}

} // namespace

TEST(FreeHandShapesGui, EachPrimitiveDraggedOutBecomesOnePartWithOneUndoStep)
{
    struct Case {
        const char* what;
        unsigned command;
        SubMode subMode;
        bool circle;
    };
    const Case cases[] = {
        {"sphere", 33067, SubMode::Sphere, true},
        {"ellipsoid", 33158, SubMode::Ellipsoid, false},
        {"cube", 33068, SubMode::Cube, false},
        {"cylinder", 33069, SubMode::Cylinder, false},
        {"cone", 33070, SubMode::Cone, false},
        {"torus", 33114, SubMode::Torus, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeView t;
        ASSERT_TRUE(t.s.exposed);
        ASSERT_TRUE(t.Execute(c.command));
        ASSERT_EQ(t.tool->GetSubMode(), c.subMode);
        ASSERT_GT(t.tool->m_templateMesh.GetVNum(), 0);
        const int steps = t.doc.UndoStepCount();
        const CPoint m = t.Centre();

        // Too small a drag shows nothing and adds nothing.
        t.DragTo(m, CPoint(m.x + 1, m.y + 1));
        EXPECT_FALSE(t.tool->m_bMeshPreview);
        t.Release(CPoint(m.x + 1, m.y + 1));
        EXPECT_EQ(t.doc.m_model.size(), 0);
        EXPECT_FALSE(t.tool->m_bPressed);
        EXPECT_EQ(t.doc.UndoStepCount(), steps);

        // Circles from the press point, boxes from the lower right to the upper left.
        const CPoint down = c.circle ? m : CPoint(m.x + 80, m.y + 50);
        const CPoint cur = c.circle ? CPoint(m.x + 100, m.y) : CPoint(m.x - 80, m.y - 50);
        t.DragTo(down, cur);
        ASSERT_TRUE(t.tool->m_bMeshPreview);
        const gomb::TMeshBase expected
            = t.Placed(t.tool->m_templateMesh, primitiveplace::PrimitiveFrame(c.subMode, down, cur));
        t.Release(cur);

        ASSERT_EQ(t.doc.m_model.size(), 1);
        EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
        EXPECT_FALSE(t.tool->m_bMeshPreview);
        EXPECT_FALSE(t.tool->m_bPressed);
        EXPECT_TRUE(t.messages.empty());
        gomb::XSubToy& part = t.doc.m_model.subToys[0];
        EXPECT_EQ(part.name, "Toy0");
        EXPECT_EQ(part.color, t.s.view.Tools().curColor);
        EXPECT_EQ(part.mesh3D.GetTexPaint().faceInfo.size(), unsigned(part.mesh3D.GetFNum()));
        ASSERT_EQ(part.mesh3D.GetVNum(), expected.GetVNum());
        for (int v = 0; v < expected.GetVNum(); ++v)
            ASSERT_NEAR((part.mesh3D.GetV(v).Pos() - expected.GetV(v).Pos()).Magnitude(), 0, 1e-6) << v;
        const double px = t.tool->GetPixelLength();
        const Pnt3 size = Extent(part.mesh3D);
        if (c.subMode == SubMode::Sphere) {
            // Dragged to 100 pixels: round, 200 pixels across in every direction.
            EXPECT_NEAR(size.x, 200 * px, 2 * px);
            EXPECT_NEAR(size.y, 200 * px, 2 * px);
            EXPECT_NEAR(size.z, 200 * px, 2 * px);
        }
        // The shape sits where it was dragged.
        const Pnt3 centre = BoxCentre(part.mesh3D);
        const Pnt3 dragged = t.ModelAt(m.x, m.y);
        EXPECT_NEAR(centre.x, dragged.x, 3 * px);
        EXPECT_NEAR(centre.y, dragged.y, 3 * px);

        // The template stays for the next shape; undo takes the part away.
        EXPECT_GT(t.tool->m_templateMesh.GetVNum(), 0);
        t.doc.Undo();
        EXPECT_EQ(t.doc.m_model.size(), 0);
    }
}

TEST(FreeHandShapesGui, PrimitiveOverAPartSitsOnItsSurfaceAndTheLimitHolds)
{
    ShapeView t;
    ASSERT_TRUE(t.s.exposed);
    const Pnt3 v = t.s.view.m_viewVec1;
    t.AddSphere(Pnt3(0, 0, 0), 150);
    ASSERT_TRUE(t.Execute(33067));
    const CPoint m = t.WindowOf(Pnt3(0, 0, 0));
    t.DragTo(m, CPoint(m.x + 20, m.y));
    t.Release(CPoint(m.x + 20, m.y));
    ASSERT_EQ(t.doc.m_model.size(), 2);
    // The small sphere's centre lies on the big one's front, towards the viewer.
    const Pnt3 c = BoxCentre(t.doc.m_model.subToys[1].mesh3D);
    EXPECT_NEAR(c.x * v.x + c.y * v.y + c.z * v.z, 150, 5);

    // A full model refuses a primitive with the message and no undo step.
    t.FillWithParts(50);
    const int steps = t.doc.UndoStepCount();
    t.DragTo(CPoint(m.x + 100, m.y + 100), CPoint(m.x + 160, m.y + 100));
    ASSERT_TRUE(t.tool->m_bMeshPreview);
    t.Release(CPoint(m.x + 160, m.y + 100));
    EXPECT_EQ(t.doc.m_model.size(), 50);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0], kLimitMessage);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
    EXPECT_FALSE(t.tool->m_bMeshPreview);

    // And so does an ellipse built at once.
    ASSERT_TRUE(t.Execute(33080));
    t.DragTo(CPoint(m.x + 100, m.y + 100), CPoint(m.x + 180, m.y + 160));
    ASSERT_TRUE(t.tool->m_bCurvePreview);
    t.Release(CPoint(m.x + 180, m.y + 160));
    EXPECT_EQ(t.doc.m_model.size(), 50);
    ASSERT_EQ(t.messages.size(), 2u);
    EXPECT_EQ(t.messages[1], kLimitMessage);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
}

TEST(FreeHandShapesGui, TorusTubeKeysReshapeThePreviewThatIsAdded)
{
    ShapeView t;
    ASSERT_TRUE(t.s.exposed);
    t.w->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.w, testsupport::kEventWaitMs));
    ASSERT_TRUE(t.Execute(33114));
    const CPoint m = t.Centre();
    t.DragTo(m, CPoint(m.x + 120, m.y));
    ASSERT_TRUE(t.tool->m_bMeshPreview);
    gomb::TMeshBase before = t.tool->m_previewMesh;
    QTest::keyClick(t.w, Qt::Key_Up);
    QTest::keyClick(t.w, Qt::Key_Up);
    ASSERT_TRUE(t.tool->m_bMeshPreview);
    gomb::TMeshBase after = t.tool->m_previewMesh;
    // The ring keeps its place and outer size less the tube; the tube is thicker.
    const double px = t.tool->GetPixelLength();
    EXPECT_NEAR(Extent(after).z / Extent(before).z, 0.4 / 0.3, 0.02);
    EXPECT_NEAR(BoxCentre(after).x, BoxCentre(before).x, px);
    EXPECT_NEAR(BoxCentre(after).y, BoxCentre(before).y, px);
    t.Release(CPoint(m.x + 120, m.y));
    ASSERT_EQ(t.doc.m_model.size(), 1);
    gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
    ASSERT_EQ(mesh.GetVNum(), after.GetVNum());
    for (int v = 0; v < mesh.GetVNum(); ++v)
        ASSERT_NEAR((mesh.GetV(v).Pos() - after.GetV(v).Pos()).Magnitude(), 0, 1e-9) << v;
}

TEST(FreeHandShapesGui, AnUndoBackIntoAShapeModeDragsThatShapeAgain)
{
    // Undo enters the sub-mode its step recorded, but the drag kept the template
    // it had: back in the torus mode after a cube, it placed cubes, and its tube
    // keys read the cube's corners as a tube.
    const int kTorusVertices = 768;
    ShapeView t;
    ASSERT_TRUE(t.s.exposed);
    const DocumentSeesView sees(t.s.view, t.doc);
    const CPoint m = t.Centre();
    ASSERT_TRUE(t.Execute(33114)); // torus
    t.DragTo(CPoint(m.x - 120, m.y), CPoint(m.x - 80, m.y));
    t.Release(CPoint(m.x - 80, m.y));
    ASSERT_TRUE(t.Execute(33068)); // cube
    t.DragTo(CPoint(m.x + 100, m.y + 60), CPoint(m.x + 160, m.y + 120));
    t.Release(CPoint(m.x + 160, m.y + 120));
    ASSERT_EQ(t.doc.m_model.size(), 2);
    t.doc.Undo();
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::Torus);
    ASSERT_EQ(t.doc.m_model.size(), 1);

    t.DragTo(CPoint(m.x, m.y + 100), CPoint(m.x + 40, m.y + 100));
    t.Release(CPoint(m.x + 40, m.y + 100));
    ASSERT_EQ(t.doc.m_model.size(), 2);
    EXPECT_EQ(t.doc.m_model.subToys[1].mesh3D.GetVNum(), kTorusVertices);

    // The tube keys start from the command's tube.
    t.DragTo(CPoint(m.x, m.y - 100), CPoint(m.x + 40, m.y - 100));
    QTest::keyClick(t.w, Qt::Key_Up);
    t.Release(CPoint(m.x + 40, m.y - 100));
    ASSERT_EQ(t.doc.m_model.size(), 3);
    const gomb::TMeshBase& tube = t.tool->m_templateMesh;
    ASSERT_EQ(tube.GetVNum(), kTorusVertices);
    EXPECT_NEAR(std::fabs(tube.GetV(0).Pos().x - tube.GetV(8).Pos().x) / 2, 0.35, 1e-6);
}

TEST(FreeHandShapesGui, EllipseAndHeartBuiltAtOnceOrThroughTheirSketch)
{
    const int icosphere = IcosphereVertexCount();
    struct Case {
        const char* what;
        unsigned command;
        SubMode subMode;
        bool ellipsoid;
    };
    const Case cases[]
        = {{"ellipse", 33080, SubMode::EllipseOutline, true}, {"heart", 33150, SubMode::HeartOutline, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At once: the ellipse becomes the ellipsoid of its box, the heart is
        // inflated from its outline.
        {
            ShapeView t;
            ASSERT_TRUE(t.s.exposed);
            t.tool->m_dThickRatio = 0.5f;
            ASSERT_TRUE(t.Execute(c.command));
            ASSERT_EQ(t.tool->GetSubMode(), c.subMode);
            const int steps = t.doc.UndoStepCount();
            const CPoint m = t.Centre();
            t.DragTo(CPoint(m.x - 120, m.y - 60), CPoint(m.x + 120, m.y + 60));
            ASSERT_TRUE(t.tool->m_bCurvePreview);
            EXPECT_EQ(t.tool->m_previewCurve.size(), 129u);
            t.Release(CPoint(m.x + 120, m.y + 60));
            ASSERT_EQ(t.doc.m_model.size(), 1);
            EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
            EXPECT_EQ(t.tool->GetSubMode(), c.subMode);
            EXPECT_FALSE(t.tool->m_bCurvePreview);
            EXPECT_TRUE(t.messages.empty());
            gomb::TMesh& mesh = t.doc.m_model.subToys[0].mesh3D;
            const double px = t.tool->GetPixelLength();
            const Pnt3 size = Extent(mesh);
            if (c.ellipsoid) {
                EXPECT_EQ(mesh.GetVNum(), icosphere);
                EXPECT_NEAR(size.x, 240 * px, 2 * px);
                EXPECT_NEAR(size.y, 120 * px, 2 * px);
                EXPECT_NEAR(size.z, 60 * px, 2 * px); // min(120, 60) x 0.5 on both sides
            } else {
                EXPECT_NE(mesh.GetVNum(), icosphere);
                EXPECT_NEAR(size.x, 240 * px, 36 * px);
                EXPECT_NEAR(size.y, 120 * px, 18 * px);
            }
            EXPECT_EQ(mesh.GetTexPaint().faceInfo.size(), unsigned(mesh.GetFNum()));
        }
        // Through the sketch: the outline is kept for editing with one undo
        // step and no part; the dialog's OK builds it.
        {
            ShapeView t;
            ASSERT_TRUE(t.s.exposed);
            t.s.view.Sketch().advanceFun = true;
            ASSERT_TRUE(t.Execute(c.command));
            const int steps = t.doc.UndoStepCount();
            const CPoint m = t.Centre();
            t.DragTo(CPoint(m.x - 100, m.y - 80), CPoint(m.x + 100, m.y + 80));
            t.Release(CPoint(m.x + 100, m.y + 80));
            EXPECT_EQ(t.doc.m_model.size(), 0);
            EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
            ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
            EXPECT_EQ(t.tool->m_nSketchSubMode, c.subMode);
            EXPECT_TRUE(t.tool->m_sketch.m_bHasSketch);
            EXPECT_EQ(t.tool->m_sketch.m_nKind, SketchKind::EllipseOrHeart);
            EXPECT_EQ(t.tool->m_sketch.m_spline.size(), 16);
            EXPECT_EQ(t.tool->IsSketchCentrallySymmetric(), c.ellipsoid);
            auto* dlg = dynamic_cast<CSketchDrawDlg*>(t.tool->OptionDialog());
            ASSERT_NE(dlg, nullptr);
            EXPECT_TRUE(dlg->isVisible());
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            ASSERT_EQ(t.doc.m_model.size(), 1);
            EXPECT_EQ(t.doc.UndoStepCount(), steps + 2);
            const int vertices = t.doc.m_model.subToys[0].mesh3D.GetVNum();
            if (c.ellipsoid)
                EXPECT_EQ(vertices, icosphere);
            else
                EXPECT_NE(vertices, icosphere);
        }
    }

    // The dialog's OK on an ellipse honours the limit too.
    ShapeView t;
    ASSERT_TRUE(t.s.exposed);
    t.s.view.Sketch().advanceFun = true;
    t.FillWithParts(50);
    ASSERT_TRUE(t.Execute(33080));
    const CPoint m = t.Centre();
    t.DragTo(CPoint(m.x - 100, m.y - 80), CPoint(m.x + 100, m.y + 80));
    t.Release(CPoint(m.x + 100, m.y + 80));
    ASSERT_EQ(t.tool->GetSubMode(), SubMode::SketchEdit);
    const int steps = t.doc.UndoStepCount();
    EXPECT_FALSE(t.tool->BuildEllipsoidFromSketch());
    EXPECT_EQ(t.doc.m_model.size(), 50);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0], kLimitMessage);
    EXPECT_EQ(t.doc.UndoStepCount(), steps);
}
