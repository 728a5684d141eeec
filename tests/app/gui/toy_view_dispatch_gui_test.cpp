// The 3D view hands mouse and key events to its tool under the Alt rules, keeps
// a replaced tool alive while its own handler runs, and keeps its settings.
#include <QTest>

#include "platform/cursors.h"
#include "platform/key_state.h"
#include "services/ini_file.h"
#include "tests/app/gui/toy_view_fixture.h"
#include "tests/viewlib/view_fixture.h"

// Sends synthetic Qt mouse and key events to a shown view and compares what the tool logged with
// the view's button flags, capture, matrix and status texts. An event enters through the view's GL
// window, the view decides about it, and a tool handler that it calls adds a name to the list the
// expectations search. Most cases build their view, document and tool together and stop at once if
// the window was not exposed. The count of living tools defined here is shared by the whole test
// program, so it is compared with a value read beforehand and not with a fixed number.
int RecordingTool::alive = 0;

namespace {

// The view holds pointers to the document and the panes, so both are declared before it and are
// destroyed after it.
struct ToyViewWithTool {
    explicit ToyViewWithTool(views::ToolKind kind)
    {
        s.view.SetDocument(&doc);
        s.view.m_pStatusBar = &panes;
        tool = new RecordingTool(&s.view, kind);
        // From here the view owns the tool and deletes it when another is installed; the tool
        // member only borrows it.
        s.view.InstallTool(tool);
        w = s.view.GetGLWindow();
    }
    FakeViewDocument doc;
    FakePanes panes;
    ShownView<CToyView> s;
    RecordingTool* tool = nullptr;
    QWindow* w = nullptr;
};

// A drag from kP0 to kP1 goes 100 pixels straight to the right, so an Alt left drag turns the
// model about the screen's vertical only.
const QPoint kP0(150, 120);
const QPoint kP1(250, 120);

} // namespace

TEST(ToyViewGui, AltDragNavigatesAndNeverReachesTheTool)
{
    ToyViewWithTool t(views::ToolKind::FreeHand);
    ASSERT_TRUE(t.s.exposed);
    t.doc.AddCube(gomb::Pnt3(-100, -100, -100), 200);
    const gomb::MatX4 before = t.s.view.GetNode().GetGlobalMatrix();

    QTest::mouseEvent(QTest::MouseMove, t.w, Qt::NoButton, Qt::AltModifier, kP0);
    // The approach to kP0 may itself be logged; clearing here leaves only the drag for the checks
    // below.
    t.tool->calls.clear();
    QTest::mousePress(t.w, Qt::LeftButton, Qt::AltModifier, kP0);
    EXPECT_TRUE(t.s.view.m_lButtonHeld);
    QTest::mouseEvent(QTest::MouseMove, t.w, Qt::NoButton, Qt::AltModifier, kP1);
    EXPECT_EQ(platform::cursors::Current(t.w), 109);
    EXPECT_FALSE(t.tool->Received("LDown"));
    EXPECT_FALSE(t.tool->Received("Move"));
    // The deformation's selection and the strokes go as soon as the drag starts.
    EXPECT_GE(t.tool->deformClears, 1);
    EXPECT_GE(t.tool->strokeClears, 1);
    // The model turned.
    EXPECT_NE(t.s.view.GetNode().GetGlobalMatrix().m[0], before.m[0]);

    // The release is handed over (the free-hand tool repeats the Alt test itself)
    // and ends the capture.
    QTest::mouseRelease(t.w, Qt::LeftButton, Qt::AltModifier, kP1);
    EXPECT_TRUE(t.tool->Received("LUp"));
    EXPECT_FALSE(t.s.view.m_lButtonHeld);
    EXPECT_FALSE(t.s.view.HasCapture());

    // Without Alt the same gestures reach the tool.
    t.tool->calls.clear();
    QTest::mouseEvent(QTest::MouseMove, t.w, Qt::NoButton, Qt::NoModifier, kP0);
    QTest::mousePress(t.w, Qt::LeftButton, Qt::NoModifier, kP0);
    QTest::mouseEvent(QTest::MouseMove, t.w, Qt::NoButton, Qt::NoModifier, kP1);
    QTest::mouseRelease(t.w, Qt::LeftButton, Qt::NoModifier, kP1);
    EXPECT_TRUE(t.tool->Received("LDown"));
    EXPECT_TRUE(t.tool->Received("Move"));
    EXPECT_TRUE(t.tool->Received("LUp"));
    EXPECT_EQ(t.s.view.m_lDownPoint, CPoint(kP0.x(), kP0.y()));
}

// The selection lives in two lists, the tool's picked parts and the model's selIdx, and a press
// must empty both or neither.
TEST(ToyViewGui, RightPressWithoutAltReachesTheTool)
{
    ToyViewWithTool t(views::ToolKind::FreeHand);
    ASSERT_TRUE(t.s.exposed);
    t.doc.AddCube(gomb::Pnt3(-100, -100, -100), 200);
    t.tool->subMode = SubMode::Select;
    t.tool->picked.push_back(0);
    t.doc.model.selIdx.push_back(0);

    QTest::mouseEvent(QTest::MouseMove, t.w, Qt::NoButton, Qt::NoModifier, kP0);
    QTest::mousePress(t.w, Qt::RightButton, Qt::NoModifier, kP0);
    EXPECT_TRUE(t.tool->Received("RDown"));
    EXPECT_TRUE(t.s.view.m_rButtonHeld);
    // In the selection sub-mode the press empties both selections.
    EXPECT_EQ(t.tool->picked.size(), 0u);
    EXPECT_EQ(t.doc.model.selIdx.size(), 0u);
    QTest::mouseRelease(t.w, Qt::RightButton, Qt::NoModifier, kP0);
    EXPECT_TRUE(t.tool->Received("RUp"));
    EXPECT_FALSE(t.s.view.m_rButtonHeld);

    // With Alt the selection is kept.
    t.tool->picked.push_back(0);
    t.doc.model.selIdx.push_back(0);
    QTest::mouseEvent(QTest::MouseMove, t.w, Qt::NoButton, Qt::AltModifier, kP0);
    QTest::mousePress(t.w, Qt::RightButton, Qt::AltModifier, kP0);
    EXPECT_EQ(t.tool->picked.size(), 1u);
    EXPECT_EQ(t.doc.model.selIdx.size(), 1u);
    QTest::mouseRelease(t.w, Qt::RightButton, Qt::AltModifier, kP0);
}

TEST(ToyViewGui, RightPressEndsATransformAndStillReachesTheTool)
{
    ToyViewWithTool t(views::ToolKind::FreeHand);
    ASSERT_TRUE(t.s.exposed);
    t.s.view.Transform().SetMode(TransformMode::Rotate);
    t.tool->curPicked = 0;
    t.tool->picked.push_back(0);
    // Neither the default Outline nor the expected Select, so the check below proves a change made
    // by the press.
    t.tool->subMode = SubMode::Sphere;
    QTest::mouseEvent(QTest::MouseMove, t.w, Qt::NoButton, Qt::NoModifier, kP0);
    QTest::mousePress(t.w, Qt::RightButton, Qt::NoModifier, kP0);
    EXPECT_EQ(t.s.view.Transform().Mode(), TransformMode::None);
    EXPECT_EQ(t.tool->subMode, SubMode::Select);
    EXPECT_EQ(t.tool->curPicked, -1);
    EXPECT_EQ(t.tool->picked.size(), 0u);
    EXPECT_TRUE(t.tool->Received("RDown"));
    EXPECT_GE(t.tool->resets, 1);
    QTest::mouseRelease(t.w, Qt::RightButton, Qt::NoModifier, kP0);
}

// The limit holds for key presses only: a tool of kind Other gets no KeyDown but still gets the
// KeyUp.
TEST(ToyViewGui, KeysReachOnlyTheNamedTools)
{
    struct Case {
        views::ToolKind kind;
        bool keyDown;
    };
    const Case cases[] = {{views::ToolKind::FreeHand, true}, {views::ToolKind::LocalShape, true},
        {views::ToolKind::Ruler, true}, {views::ToolKind::Other, false}};
    for (const Case& c : cases) {
        ToyViewWithTool t(c.kind);
        ASSERT_TRUE(t.s.exposed);
        QTest::keyPress(t.w, Qt::Key_Up);
        QTest::keyRelease(t.w, Qt::Key_Up);
        // The view passes on Windows key codes, where the Up arrow is 38.
        EXPECT_EQ(t.tool->Received("KeyDown 38"), c.keyDown) << int(c.kind);
        EXPECT_TRUE(t.tool->Received("KeyUp 38")) << int(c.kind);
    }
}

TEST(ToyViewGui, WithoutAToolEverythingIsIgnored)
{
    FakeViewDocument doc;
    // No InstallTool follows, so every event below meets a view without a tool.
    ShownView<CToyView> s;
    ASSERT_TRUE(s.exposed);
    s.view.SetDocument(&doc);
    doc.AddCube(gomb::Pnt3(-100, -100, -100), 200);
    QWindow* w = s.view.GetGLWindow();
    const gomb::MatX4 before = s.view.GetNode().GetGlobalMatrix();

    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, kP0);
    QTest::mousePress(w, Qt::LeftButton, Qt::AltModifier, kP0);
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::AltModifier, kP1);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::AltModifier, kP1);
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, kP1);
    QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, kP1);
    QTest::keyPress(w, Qt::Key_Up);
    QTest::keyRelease(w, Qt::Key_Up);
    EXPECT_FALSE(s.view.m_lButtonHeld);
    EXPECT_FALSE(s.view.HasCapture());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(s.view.GetNode().GetGlobalMatrix().m[i], before.m[i]);
    // The wheel still zooms.
    s.view.MsgMouseWheel(0, 120, CPoint(kP0.x(), kP0.y()));
    // m_halfWidth is half the width of the visible part in model units, so a smaller value shows
    // the model larger.
    EXPECT_LT(s.view.m_halfWidth, 500);
}

TEST(ToyViewGui, AToolReplacedByItsOwnHandlerLivesUntilTheHandlerReturns)
{
    ToyViewWithTool t(views::ToolKind::FreeHand);
    ASSERT_TRUE(t.s.exposed);
    // Already includes t's own tool, so with no other tool about it is 1, then 2 inside the
    // handler and 1 again after it.
    const int aliveBefore = RecordingTool::alive;
    RecordingTool* old = t.tool;
    RecordingTool* next = nullptr;
    // No real count is -1, so a handler that never ran would fail the check.
    int aliveDuring = -1;
    old->onLButtonDown = [&] {
        next = new RecordingTool(&t.s.view, views::ToolKind::LocalShape);
        t.s.view.InstallTool(next);
        // The old tool is still here: its handler goes on using its members.
        aliveDuring = RecordingTool::alive;
        // A write through the old tool after its replacement is legal only because the view puts
        // off deleting it until OnLButtonDown is back; RecordingTool also logs once more after
        // this function returns.
        old->subMode = SubMode::Cone;
    };
    QTest::mouseEvent(QTest::MouseMove, t.w, Qt::NoButton, Qt::NoModifier, kP0);
    QTest::mousePress(t.w, Qt::LeftButton, Qt::NoModifier, kP0);
    EXPECT_EQ(aliveDuring, aliveBefore + 1);
    EXPECT_EQ(t.s.view.GetTool(), next);
    // Deleted once the handler returned.
    EXPECT_EQ(RecordingTool::alive, aliveBefore);
    QTest::mouseRelease(t.w, Qt::LeftButton, Qt::NoModifier, kP0);
    EXPECT_TRUE(next->Received("LUp"));

    // Outside any handler a replaced tool goes at once.
    t.s.view.InstallTool(new RecordingTool(&t.s.view, views::ToolKind::Ruler));
    // One tool was added and next was deleted, so the count is unchanged; next must not be used
    // after this point.
    EXPECT_EQ(RecordingTool::alive, aliveBefore);
}

TEST(ToyViewGui, ChangeToFreeHandResetsOrReplacesTheTool)
{
    ToyViewWithTool t(views::ToolKind::LocalShape);
    ASSERT_TRUE(t.s.exposed);
    gomb::XSubToy& part = t.doc.AddCube(gomb::Pnt3(0, 0, 0), 10);
    part.mesh3D.ShowMarkedVert = true;
    part.mesh3D.GetV(3).Marked = 1;
    // The factory is static and outlives this view, so the test takes it away again at the end.
    // The tool it makes has kind FreeHand, whose FreeHandOps is not null.
    ToolView::SetToolFactory(ToolView::ToolClass::FreeHand,
        [](ToolView* v, ToolDocument*) { return new RecordingTool(v, views::ToolKind::FreeHand); });
    t.s.view.Transform().SetMode(TransformMode::Move);
    t.s.view.ChangeToFreeHandDrawToy();
    ASSERT_TRUE(t.s.view.IsFreeHandToolActive());
    EXPECT_EQ(t.s.view.Transform().Mode(), TransformMode::None);
    EXPECT_FALSE(t.doc.model.subToys[0].mesh3D.ShowMarkedVert);
    EXPECT_EQ(t.doc.model.subToys[0].mesh3D.GetV(3).Marked, 0);

    // The free-hand tool stays and restarts in sub-mode 0.
    auto* f = static_cast<RecordingTool*>(t.s.view.GetTool());
    f->subMode = SubMode::Brush;
    t.s.view.ChangeToFreeHandDrawToy();
    EXPECT_EQ(t.s.view.GetTool(), f);
    EXPECT_EQ(f->subMode, SubMode::Outline);
    EXPECT_EQ(f->resets, 1);
    ToolView::SetToolFactory(ToolView::ToolClass::FreeHand, nullptr);
}

TEST(ToyViewGui, StatusLineAndCursors)
{
    ToyViewWithTool t(views::ToolKind::FreeHand);
    ASSERT_TRUE(t.s.exposed);
    t.doc.AddCube(gomb::Pnt3(0, 0, 0), 10);
    t.doc.model.subToys[0].name = "Toy7";
    t.doc.model.selIdx.push_back(0);
    t.tool->subMode = SubMode::Brush;
    // Set directly and not through SetStandardView, which would also turn the model; pane 2 names
    // view 4 the top view.
    t.s.view.m_viewIndex = 4;
    // Qt drops a move to where the pointer already is, which an earlier case may
    // have left at kP0: come from elsewhere.
    QTest::mouseEvent(QTest::MouseMove, t.w, Qt::NoButton, Qt::NoModifier, kP1);
    QTest::mouseEvent(QTest::MouseMove, t.w, Qt::NoButton, Qt::NoModifier, kP0);
    // The brush hint: press the left button and move over the model's surface to recolour it; the
    // up and down keys change the brush size.
    EXPECT_EQ(t.panes.texts[0],
        "按下左健，在模型表面上移动，改变鼠标经过的表面部分的颜色。使用上下键可以改变画笔的大小。");
    EXPECT_EQ(t.panes.texts[1], "模型名:  Toy7");
    EXPECT_EQ(t.panes.texts[2], "视图: 俯视图");
    EXPECT_EQ(t.panes.texts[3].substr(0, 2), "x:");
    EXPECT_EQ(t.panes.texts[5], "z:0.00");
    // The set-cursor message goes to the free-hand tool.
    EXPECT_GE(t.tool->cursorCalls, 1);
    t.s.view.SetCurCursor();
    EXPECT_EQ(platform::cursors::Current(t.w), 251);
}

TEST(ToyViewGui, SettingsComeBackExceptTheModelColour)
{
    {
        // The inner scope ends this view's life, and its settings are in cfg_quil afterwards; the
        // second view below reads them from there when it is built.
        CToyView v;
        EXPECT_EQ(v.m_bgColor, 0xFFFFFFu);
        EXPECT_EQ(v.Tools().curColor, 0x33FFFFu);
        EXPECT_EQ(v.m_renderMode, 1);
        EXPECT_EQ(CurrentToyView(), &v);
        v.m_bgColor = 0x123456;
        v.m_gridColorSetting = 0x00FF00;
        v.Tools().curColor = 0xABCDEF;
        v.Sketch().advanceFun = true;
        v.m_showTips = false;
    }
    EXPECT_EQ(CurrentToyView(), nullptr);
    EXPECT_EQ(cfg_quil.GetValue("Color", "Background"), "123456");
    // The model colour is written out too, yet a new view does not take it back and starts at
    // 0x33FFFF.
    EXPECT_EQ(cfg_quil.GetValue("ModelColor", "Common"), "ABCDEF");
    EXPECT_EQ(cfg_quil.GetValue("AdvanceFun", "Common"), "1");
    CToyView v;
    EXPECT_EQ(v.m_bgColor, 0x123456u);
    EXPECT_EQ(v.m_gridColorSetting, 0x00FF00u);
    EXPECT_EQ(v.Tools().curColor, 0x33FFFFu);
    EXPECT_TRUE(v.Sketch().advanceFun);
    EXPECT_FALSE(v.m_showTips);
    // This view saves as well when it goes, so the values are put back for the views that later
    // tests build.
    v.m_bgColor = 0xFFFFFF;
    v.m_showTips = true;
    v.Sketch().advanceFun = false;
    v.m_gridColorSetting = 0;
}
