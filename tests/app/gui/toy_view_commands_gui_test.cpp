// The 3D view's commands through the command route, on the real view with the
// real free-hand tool: which sub-mode and tips page each mode command gives, when
// the commands are enabled and ticked, and the view commands' effects.
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWindow>

#include <cmath>
#include <string>
#include <vector>

#include "app/frame/about_dlg.h"
#include "app/frame/instructor_dlg.h"
#include "app/frame/mode_commands.h"
#include "app/frame/model_tree_dlg.h"
#include "app/frame/toy_view_commands.h"
#include "app/model/draw_doc.h"
#include "app/model/draw_doc_view_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/registration/tools_registration.h"
#include "app/views/view_frame.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "platform/prompter.h"
#include "tests/app/frame/mode_command_rows.h"
#include "tests/app/gui/command_view_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/viewlib/view_fixture.h"

using gomb::Pnt3;
using namespace modecmd;
using modecmd_rows::kRows;
using modecmd_rows::Row;

namespace {

// Takes the main window's place for the commands: it keeps the last button states and palette
// colour pushed to it, so a test can read them back, and reports the toy view as active at all
// times.
class FakeFrame : public ViewFrame {
public:
    void ActivateToyPane() override {}
    bool IsToyViewActive() const override { return true; }
    // The tests below fix three of the positions: the first is the brush button, the third fill
    // and the fourth colour picking.
    void SetToolButtonStates(bool a, bool b, bool c, bool d) override
    {
        buttons = {a, b, c, d};
        ++buttonCalls;
    }
    void SetPaletteButtonColour(uint32_t colour) override { palette = colour; }
    std::vector<bool> buttons{false, false, false, false};
    int buttonCalls = 0;
    uint32_t palette = 0;
};

// The tips are switched on at construction because TipsPage reads the page from the tips window,
// which has to be visible for a number to come back.
struct CommandView : CommandViewFixture<FakeFrame> {
    CommandView() { s.view.m_showTips = true; }

    // Replaces all parts with n cubes. The selection list is left alone, so a test that needs a
    // selection sets it itself.
    void SetParts(int n)
    {
        doc.m_model.subToys.clear();
        for (int i = 0; i < n; ++i) {
            gomb::TMeshBase m = meshfix::Cube(40);
            // Spaces the cubes 100 apart along x: part 0 moves by -150, part 1 by -50.
            for (int v = 0; v < m.GetVNum(); ++v)
                m.GetV(v).Pos() += Pnt3(-150 + 100 * i, 0, 0);
            m.ComputeNormals(true, true);
            gomb::XSubToy part;
            part.mesh3D = gomb::TMesh(m);
            part.name = "Part" + std::to_string(i);
            part.id = i;
            doc.m_model.subToys.push_back(part);
        }
    }
    // The tips page shown, as its number (0 when none is shown).
    int TipsPage() const
    {
        // The pointer is tested first because the window may not have been created yet.
        if (!CommandsOf(s.view)->m_pTipsDlg || !CommandsOf(s.view)->m_pTipsDlg->isVisible())
            return 0;
        const std::string& p = CommandsOf(s.view)->m_pTipsDlg->m_strPage;
        const std::string tail = "/index.html";
        // The path must end in the tail with at least five characters before it. Any other path
        // gives -1, which keeps a wrong page distinct from no page at all (0).
        if (p.size() < tail.size() + 5 || p.compare(p.size() - tail.size(), tail.size(), tail) != 0)
            return -1;
        // Takes the five characters just before the tail, so a path ending in "10010/index.html"
        // gives 10010. std::stoi throws if no number starts there.
        return std::stoi(p.substr(p.size() - tail.size() - 5, 5));
    }
};


} // namespace

// Runs every row of the table with 0, 1 and 2 parts: query, execute, then query again. The part
// count is also the index into row.enabled.
TEST(ToyViewCommandsGui, ModeCommandsTableWithZeroOneAndTwoParts)
{
    CommandView t;
    ASSERT_TRUE(t.s.exposed);
    for (int parts = 0; parts <= 2; ++parts) {
        t.SetParts(parts);
        for (const Row& row : kRows) {
            SCOPED_TRACE(std::to_string(row.id) + " with " + std::to_string(parts) + " parts");
            FFreeHandDrawToy* tool = t.Tool();
            ASSERT_NE(tool, nullptr);
            // Start from another sub-mode, with a picked part and the picture shown.
            tool->m_nSubMode = row.subMode == SubMode::Cube ? SubMode::Cylinder : SubMode::Cube;
            // One pick is set up even when there are no parts, because the mirror command takes
            // its enabled state from this list.
            tool->m_pickedToys.clear();
            tool->m_pickedToys.push_back(0);
            t.s.view.m_showPicture = true;

            platform::CmdUI before = t.Query(row.id);
            EXPECT_EQ(before.enabled, row.enabled[parts]);
            // No tick is expected yet, since the tool was just put in a sub-mode other than the
            // row's; the Cube row, for instance, starts from Cylinder.
            EXPECT_EQ(before.check, 0);
            const bool ran = t.Execute(row.id);
            EXPECT_EQ(ran, row.enabled[parts]);
            if (!ran) {
                // A refused command must leave the tool out of the row's sub-mode; the remaining
                // checks apply only to commands that ran.
                EXPECT_NE(tool->m_nSubMode, row.subMode);
                continue;
            }
            // The command has to work on the same tool object, as the checks below go on using
            // this pointer.
            ASSERT_EQ(t.Tool(), tool);
            EXPECT_EQ(tool->m_nSubMode, row.subMode);
            EXPECT_EQ(t.TipsPage(), row.page);
            // The pick is put back before the second query, so that whatever the command did to
            // the list does not decide the result.
            tool->m_pickedToys.clear();
            tool->m_pickedToys.push_back(0);
            const platform::CmdUI after = t.Query(row.id);
            const bool stillEnabled = row.id == kMirrorPart || row.enabled[parts];
            EXPECT_EQ(after.enabled, stillEnabled);
            // Select is the exception: with no parts it is expected to stay unticked after
            // running, while any other command that ran shows its tick.
            EXPECT_EQ(after.check, row.id == kSelect && parts == 0 ? 0 : 1);
        }
    }
    // Checked once after all rows, so a message from any command at any part count fails the test.
    EXPECT_TRUE(t.messages.empty());
}

TEST(ToyViewCommandsGui, ChoosingACommandAgainRestartsItsSubMode)
{
    CommandView t;
    ASSERT_TRUE(t.s.exposed);
    ASSERT_TRUE(t.Execute(kSphere));
    EXPECT_EQ(t.Tool()->m_nSubMode, SubMode::Sphere);
    // Imitates a stroke still in progress; choosing the same command again must drop it even
    // though the sub-mode does not change.
    t.Tool()->m_bPressed = true;
    ASSERT_TRUE(t.Execute(kSphere));
    EXPECT_EQ(t.Tool()->m_nSubMode, SubMode::Sphere);
    EXPECT_FALSE(t.Tool()->m_bPressed);
    EXPECT_EQ(t.s.view.Transform().Mode(), TransformMode::None);
    EXPECT_FALSE(t.s.view.m_lButtonHeld);

    // Each primitive and outline command builds its template.
    struct Template {
        unsigned id;
        // A value of -1 skips the mesh check, as for the outline commands, which are judged by
        // their curve alone.
        int verts;
        unsigned curve;
    };
    const Template templates[] = {{kSphere, 642, 0}, {kEllipsoid, 642, 0}, {kCube, 602, 0},
        {kCylinder, 482, 0}, {kCone, 382, 0}, {kTorus, 768, 0}, {kEllipsoidOutline, -1, 129},
        {kHeart, -1, 129}};
    for (const Template& tp : templates) {
        FFreeHandDrawToy* tool = t.Tool();
        // Emptied before each command so that the expected size, 0 or 129, cannot come from the
        // command before.
        tool->m_templateCurve.clear();
        ASSERT_TRUE(t.Execute(tp.id)) << tp.id;
        if (tp.verts >= 0) {
            EXPECT_EQ(tool->m_templateMesh.GetVNum(), tp.verts) << tp.id;
        }
        EXPECT_EQ(tool->m_templateCurve.size(), tp.curve) << tp.id;
    }
    // The heart's tip is at the bottom of its frame.
    ASSERT_TRUE(t.Execute(kHeart));
    // Index 64 is the middle of the 129 points, 0 to 128, half way along the outline.
    EXPECT_NEAR(t.Tool()->m_templateCurve[64].y, -1.0, 1e-12);

    // Help ids of the table's commands.
    t.SetParts(2);
    ASSERT_TRUE(t.Execute(kCut));
    EXPECT_EQ(CommandsOf(t.s.view)->ContextHelpId(), 10039);
    ASSERT_TRUE(t.Execute(kMerge));
    EXPECT_EQ(CommandsOf(t.s.view)->ContextHelpId(), 10038);
    // Starts from a radius other than 15, so the check below proves that Flatten changed it.
    t.s.view.Tools().brushRadius = 30;
    ASSERT_TRUE(t.Execute(kFlatten));
    EXPECT_EQ(t.s.view.Tools().brushRadius, 15);
}

TEST(ToyViewCommandsGui, PaintCommandsPressTheirButtonAndSetTheBrushUnit)
{
    CommandView t;
    ASSERT_TRUE(t.s.exposed);
    t.SetParts(1);
    t.s.view.Tools().curColor = 0x123456;
    ASSERT_TRUE(t.Execute(kBrush));
    EXPECT_EQ(t.frame.buttons, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(t.frame.palette, 0x123456u);
    // The average edge length is worked out on a copy, which leaves the document's own mesh
    // untouched.
    gomb::TMeshBase copy = t.doc.m_model.subToys[0].mesh3D;
    copy.AverageLenCalculation();
    // The brush unit is a tenth of the part's average edge length: an average of 5 would give 0.5.
    EXPECT_FLOAT_EQ(t.Tool()->m_fBrushUnit, float(copy.GetAverageELen() / 10.0));

    ASSERT_TRUE(t.Execute(kFill));
    EXPECT_EQ(t.frame.buttons, (std::vector<bool>{false, false, true, false}));
    // Colour picking remembers the sub-mode to return to.
    ASSERT_TRUE(t.Execute(kBrush));
    ASSERT_TRUE(t.Execute(kPickColour));
    EXPECT_EQ(t.Tool()->m_nSubMode, SubMode::PickColour);
    EXPECT_EQ(t.Tool()->m_nSketchSubMode, SubMode::Brush);
    EXPECT_EQ(t.frame.buttons, (std::vector<bool>{false, false, false, true}));

    // Without parts the paint commands are disabled and no button stays pressed.
    t.SetParts(0);
    // The query alone releases the colour picking button that was still down; no command is
    // executed in between.
    const platform::CmdUI ui = t.Query(kBrush);
    EXPECT_FALSE(ui.enabled);
    EXPECT_EQ(t.frame.buttons, (std::vector<bool>{false, false, false, false}));

    t.SetParts(1);
    t.s.view.Mapping().Begin({}, Pnt3(0, 0, 0), 0, 0, t.s.view.Mapping().Shape()); // a picture placed
    t.s.view.m_showPicture = true;
    ASSERT_TRUE(t.Execute(kBrush));
    ASSERT_TRUE(t.Execute(kPictureMap));
    // Choosing picture mapping ends the placement begun above and also releases the brush button
    // pressed just before.
    EXPECT_FALSE(t.s.view.Mapping().Active());
    EXPECT_EQ(t.frame.buttons, (std::vector<bool>{false, false, false, false}));
}

TEST(ToyViewCommandsGui, MirrorPartWorksOnTheSelection)
{
    CommandView t;
    ASSERT_TRUE(t.s.exposed);
    t.SetParts(2);
    t.doc.m_model.selIdx.clear();
    // The order matters: part 1 is selected first and must come out as the first picked part.
    t.doc.m_model.selIdx.push_back(1);
    t.doc.m_model.selIdx.push_back(0);
    // A leftover pick. The list must be replaced by the selection and not added to, or it would
    // hold three entries instead of two.
    t.Tool()->m_pickedToys.push_back(1);
    t.Tool()->m_bCopyPreview = true;
    ASSERT_TRUE(t.Execute(kMirrorPart));
    FFreeHandDrawToy* tool = t.Tool();
    EXPECT_EQ(tool->m_nSubMode, SubMode::MirrorPart);
    EXPECT_EQ(tool->m_nFirstPickedToy, 1);
    ASSERT_EQ(tool->m_pickedToys.size(), 2u);
    EXPECT_EQ(tool->m_pickedToys[0], 1);
    EXPECT_EQ(tool->m_pickedToys[1], 0);
    ASSERT_EQ(t.doc.m_model.selIdx.size(), 2u);
    EXPECT_EQ(t.doc.m_model.selIdx[0], 1);
    EXPECT_FALSE(tool->m_bCopyPreview);
    EXPECT_EQ(t.Query(kMirrorPart).check, 1);

    // Nothing picked: the command is disabled.
    tool->m_pickedToys.clear();
    EXPECT_FALSE(t.Query(kMirrorPart).enabled);
    EXPECT_FALSE(t.Execute(kMirrorPart));
}

TEST(ToyViewCommandsGui, TipsFollowTheToolAndTheSwitch)
{
    CommandView t;
    ASSERT_TRUE(t.s.exposed);
    // Sketch editing shows the page of the sub-mode the sketch was drawn in.
    t.Tool()->m_nSubMode = SubMode::SketchEdit;
    t.Tool()->m_nSketchSubMode = SubMode::EllipseOutline;
    t.s.view.UpdateTipsPage();
    EXPECT_EQ(t.TipsPage(), 10010);
    // An active transform mode decides the page ahead of the sub-mode, so it is cleared afterwards
    // to bring page 10010 back.
    t.s.view.Transform().SetMode(TransformMode::Rotate);
    t.s.view.UpdateTipsPage();
    EXPECT_EQ(t.TipsPage(), 40001);
    t.s.view.Transform().Clear();

    // The switch hides the window; switching on shows the current page again.
    ASSERT_TRUE(t.Execute(kTips));
    EXPECT_FALSE(t.s.view.m_showTips);
    EXPECT_EQ(t.TipsPage(), 0);
    ASSERT_TRUE(t.Execute(kTips));
    EXPECT_TRUE(t.s.view.m_showTips);
    EXPECT_EQ(t.TipsPage(), 10010);
    // Undo and redo bring the page up to date.
    t.Tool()->m_nSubMode = SubMode::Brush;
    // There is no step to redo here, yet the page must still follow the sub-mode set by hand.
    t.s.view.ReDo();
    EXPECT_EQ(t.TipsPage(), 10023);
    t.Tool()->m_nSubMode = SubMode::LocalSmooth;
    t.s.view.UnDo();
    EXPECT_EQ(t.TipsPage(), 10015);
    // Closing the window turns the tips off.
    CommandsOf(t.s.view)->m_pTipsDlg->close();
    EXPECT_FALSE(t.s.view.m_showTips);
}

TEST(ToyViewCommandsGui, ViewCommands)
{
    CommandView t;
    ASSERT_TRUE(t.s.exposed);
    // The order is part of the test: each command's place in this array is the view index it must
    // set.
    const unsigned views[] = {kViewFront, kViewBack, kViewLeft, kViewRight, kViewTop, kViewBottom,
        kViewAxis};
    for (int i = 6; i >= 0; --i) {
        ASSERT_TRUE(t.Execute(views[i]));
        EXPECT_EQ(t.s.view.m_viewIndex, i);
        // Exactly one of the seven commands may be ticked, the one just executed.
        for (int k = 0; k < 7; ++k) {
            const platform::CmdUI ui = t.Query(views[k]);
            EXPECT_TRUE(ui.enabled);
            EXPECT_EQ(ui.check, k == i ? 1 : 0) << k;
        }
    }
    for (unsigned id : {kWireFrame, kTransparent, kSolid}) {
        ASSERT_TRUE(t.Execute(id));
        EXPECT_EQ(t.s.view.m_renderMode, RenderModeOf(id));
    }

    // The picture switch needs a background picture.
    EXPECT_FALSE(t.Query(kShowPicture).enabled);
    // Texture 0 counts as a picture, so setting it is enough to enable the switch.
    t.doc.m_bgTexture = 0;
    t.s.view.m_showPicture = false;
    EXPECT_TRUE(t.Query(kShowPicture).enabled);
    ASSERT_TRUE(t.Execute(kShowPicture));
    EXPECT_TRUE(t.s.view.m_showPicture);
    EXPECT_EQ(t.Query(kShowPicture).check, 1);

    // Without parts the texture switch is forced on and disabled.
    t.s.view.m_showTexture = false;
    // The query itself turns the flag on, but the state it returns is still unticked.
    platform::CmdUI tex = t.Query(kShowTexture);
    EXPECT_FALSE(tex.enabled);
    EXPECT_EQ(tex.check, 0);
    EXPECT_TRUE(t.s.view.m_showTexture);
    t.SetParts(1);
    // Toggles from the on state that the query above forced, hence off is expected.
    ASSERT_TRUE(t.Execute(kShowTexture));
    EXPECT_FALSE(t.s.view.m_showTexture);
    tex = t.Query(kShowTexture);
    EXPECT_TRUE(tex.enabled);
    EXPECT_EQ(tex.check, 0);
}

TEST(ToyViewCommandsGui, UndoAndRedoFollowTheSteps)
{
    CommandView t;
    ASSERT_TRUE(t.s.exposed);
    EXPECT_FALSE(t.Query(kUndo).enabled);
    EXPECT_FALSE(t.Query(kRedo).enabled);

    // A closed stroke adds a part and a step.
    QWindow* w = t.s.view.GetGLWindow();
    const double r = w->devicePixelRatio();
    const int cx = t.s.view.m_gl.Width() / 2, cy = t.s.view.m_gl.Height() / 2;
    // Gives a point on a circle of radius 100 around the view's centre. The view's size is in
    // device pixels and Qt's mouse events take logical ones, hence the division: with a centre x
    // of 400 and a ratio of 2, angle 0 lands at x 250.
    auto at = [&](double a) {
        return QPoint(int(std::lround((cx + 100 * std::cos(a)) / r)),
            int(std::lround((cy + 100 * std::sin(a)) / r)));
    };
    QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::NoModifier, at(0));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at(0));
    for (int i = 1; i < 64; ++i)
        QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::NoModifier, at(2 * M_PI * i / 64));
    // The stroke ends one step short of its start, about 10 device pixels away, and must still
    // count as closed.
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at(2 * M_PI * 63 / 64));
    ASSERT_EQ(t.doc.m_model.size(), 1);

    EXPECT_TRUE(t.Query(kUndo).enabled);
    EXPECT_FALSE(t.Query(kRedo).enabled);
    ASSERT_TRUE(t.Execute(kUndo));
    EXPECT_EQ(t.doc.m_model.size(), 0);
    EXPECT_FALSE(t.Query(kUndo).enabled);
    EXPECT_TRUE(t.Query(kRedo).enabled);
    ASSERT_TRUE(t.Execute(kRedo));
    EXPECT_EQ(t.doc.m_model.size(), 1);
    // Nothing is left to redo, so the command must refuse to run.
    EXPECT_FALSE(t.Execute(kRedo));
}

TEST(ToyViewCommandsGui, ModelTreeShowsAtTheTopRightAndHidesOnTheSecondUse)
{
    CommandView t;
    ASSERT_TRUE(t.s.exposed);
    t.SetParts(2);
    // The parent link is set in both directions: part 0 lists part 1 as a son, and part 1 names
    // part 0 as its father.
    t.doc.m_model.subToys[0].sonIdx.push_back(1);
    t.doc.m_model.subToys[1].fatherIdx = 0;
    t.doc.m_model.selIdx.push_back(1);
    // Without the tips window in the corner below, the tree takes the very corner.
    t.s.view.m_showTips = false;
    t.s.view.UpdateTipsPage();

    ASSERT_TRUE(t.Execute(kModelTree));
    ASSERT_TRUE(CommandsOf(t.s.view)->m_pTreeDlg);
    CModelTreeDlg& tree = *CommandsOf(t.s.view)->m_pTreeDlg;
    EXPECT_TRUE(tree.isVisible());
    EXPECT_TRUE(t.s.view.m_treeShown);
    EXPECT_EQ(tree.windowTitle().toStdString(), "模型树状结构");
    QTreeWidgetItem* root = tree.Tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0).toStdString(), "TScene");
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0).toStdString(), "Part0");
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(root->child(0)->child(0)->text(0).toStdString(), "Part1");
    // Part 1 is the selected part, so its item must be the current one.
    EXPECT_EQ(tree.Tree()->currentItem(), root->child(0)->child(0));

    QWidget* area = t.s.top.get();
    const QPoint topLeft = area->mapToGlobal(QPoint(0, 0));
    const QRect frame = tree.frameGeometry();
    // Adds x and width because QRect::right() is one less than that sum.
    EXPECT_EQ(frame.x() + frame.width(), topLeft.x() + area->width());
    EXPECT_EQ(frame.y(), topLeft.y());

    ASSERT_TRUE(t.Execute(kModelTree));
    // The second use only hides the window; the reference taken earlier stays in use for the
    // checks that follow.
    EXPECT_FALSE(tree.isVisible());
    EXPECT_FALSE(t.s.view.m_treeShown);
    ASSERT_TRUE(t.Execute(kModelTree));
    EXPECT_TRUE(tree.isVisible());
    // Its close button hides it and marks it hidden.
    tree.reject();
    EXPECT_FALSE(tree.isVisible());
    EXPECT_FALSE(t.s.view.m_treeShown);
}

TEST(ToyViewCommandsGui, AboutBoxIsCentredOnTheViewTwentyPixelsLower)
{
    CommandView t;
    ASSERT_TRUE(t.s.exposed);
    QRect shown;
    QSize picture;
    // The runner takes the place of the blocking modal loop, measuring the box while it is shown
    // and then hiding it so the command can return.
    ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
        dlg.show();
        shown = dlg.geometry();
        picture = static_cast<CAboutDlg&>(dlg).Picture()->size();
        dlg.hide();
    });
    ASSERT_TRUE(t.Execute(kAbout));
    // The runner holds references to this test's locals, so it is removed before they go out of
    // scope.
    ToyViewCommands::SetModalRunner(nullptr);

    QWidget* view = t.s.view.GetContainer();
    const QPoint topLeft = view->mapToGlobal(QPoint(0, 0));
    const int left = topLeft.x(), top = topLeft.y();
    const int right = left + view->width(), bottom = top + view->height();
    // Centring goes by the picture's size, not the box's: a view from 100 to 900 with a picture
    // 400 wide puts the box at x 300.
    EXPECT_EQ(shown.x(), (left + right - picture.width()) / 2);
    EXPECT_EQ(shown.y(), (top + bottom - picture.height()) / 2 + 20);
    EXPECT_EQ(shown.width(), picture.width() + 2);
    EXPECT_EQ(shown.height(), picture.height() + 25);
}
