// The model tree window on the real document window: the tree from the parts'
// links with its counts, and rename, delete, hide, show and re-parent, each seen
// in the 3D view and taken back by one undo.
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

#include "app/frame/command_table.h"
#include "app/frame/model_tree_ctrl.h"
#include "app/frame/model_tree_dlg.h"
#include "app/frame/toy_view_commands.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "platform/command_registry.h"
#include "platform/wait_cursor.h"
#include "tests/app/gui/program_window_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// The tree as text: one line per item, indented by depth.
void Dump(QTreeWidgetItem* item, int depth, std::string& out)
{
    out += std::string(size_t(depth) * 2, ' ') + item->text(0).toStdString() + "\n";
    for (int i = 0; i < item->childCount(); ++i)
        Dump(item->child(i), depth + 1, out);
}

std::string TreeText(CModelTreeDlg& dlg)
{
    std::string out;
    if (QTreeWidgetItem* root = dlg.Tree()->topLevelItem(0))
        Dump(root, 0, out);
    return out;
}

QTreeWidgetItem* ItemNamed(CModelTreeDlg& dlg, const std::string& name)
{
    const QList<QTreeWidgetItem*> found =
        dlg.Tree()->findItems(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks an item of the tree where it is drawn.
void ClickItem(CModelTreeDlg& dlg, QTreeWidgetItem* item)
{
    ASSERT_NE(item, nullptr);
    dlg.Tree()->expandAll();
    dlg.Tree()->scrollToItem(item);
    const QPoint at = dlg.Tree()->visualItemRect(item).center();
    QTest::mouseClick(dlg.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Types into the label editor once it is open (a refused name opens it again
// through a queued call) and ends it with Enter; returns when the editor has
// closed, which Qt also does through a queued call.
void TypeName(CModelTreeDlg& dlg, const QString& text)
{
    QPointer<QLineEdit> editor;
    auto editorOpen = [&dlg, &editor] {
        for (QLineEdit* e : dlg.Tree()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        return !editor.isNull();
    };
    ASSERT_TRUE(QTest::qWaitFor(editorOpen, testsupport::kEventWaitMs));
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    editor->insert(text); // as typed: the editor's length limit applies
    QTest::keyClick(editor, Qt::Key_Return);
    auto editorClosed = [&editor] { return editor.isNull() || !editor->isVisible(); };
    ASSERT_TRUE(QTest::qWaitFor(editorClosed, testsupport::kEventWaitMs));
}

// Drops one item onto another the way the tree's drop handler does once Qt's
// drag has ended over the target (a synthetic drop never reaches a view without
// a real drag in progress).
bool DropOnto(CModelTreeDlg& dlg, QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    dlg.Tree()->setCurrentItem(dragged);
    return dlg.TreeCtrl()->DropItem(dragged, target);
}

} // namespace

TEST(ModelTreeGui, EditsShowInTheViewAndOneUndoTakesEachBack)
{
    ProgramWindowFixture p;
    ASSERT_TRUE(p.exposed);
    std::vector<std::string> asked;
    platform::Prompter previous = platform::SetPrompter([&asked](const platform::MsgRequest& r) {
        asked.push_back(r.text);
        return platform::MsgAnswer::Yes;
    });
    CToyView& view = p.View();
    view.m_renderMode = 1;
    // Toy0 at the left with its child Toy1 in the middle; Toy2 at the right.
    // Toy1 is a cylinder, so that its counts differ from the cubes'.
    p.AddParts({{meshfix::Cube(80), -200}, {meshfix::ClosedCylinder(12, 2, 40, 60), 0}, {meshfix::Cube(60), 200}});
    gomb::XToyModel& model = p.doc->m_model;
    model.subToys[0].sonIdx.push_back(1);
    model.subToys[1].fatherIdx = 0;
    p.RecordStep();
    for (double x : {-200.0, 0.0, 200.0})
        ASSERT_TRUE(p.DrawnAt(x)) << "at " << x;

    ASSERT_TRUE(p.Execute(cmd::kModelTree));
    ASSERT_TRUE(CommandsOf(view)->m_pTreeDlg);
    CModelTreeDlg& dlg = *CommandsOf(view)->m_pTreeDlg;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, testsupport::kEventWaitMs));
    EXPECT_EQ(TreeText(dlg), "TScene\n  Toy0\n    Toy1\n  Toy2\n");

    // The root counts the leaves only: Toy1 and Toy2, not Toy0 above Toy1.
    const int v1 = model.subToys[1].mesh3D.GetVNum(), f1 = model.subToys[1].mesh3D.GetFNum();
    const int v2 = model.subToys[2].mesh3D.GetVNum(), f2 = model.subToys[2].mesh3D.GetFNum();
    ClickItem(dlg, dlg.Tree()->topLevelItem(0));
    EXPECT_EQ(dlg.VertexCountLabel()->text().toInt(), v1 + v2);
    EXPECT_EQ(dlg.FaceCountLabel()->text().toInt(), f1 + f2);
    EXPECT_FALSE(dlg.DeleteButton()->isEnabled());
    EXPECT_FALSE(dlg.HideButton()->isEnabled());
    // A part shows its own counts and becomes the selection.
    ClickItem(dlg, ItemNamed(dlg, "Toy2"));
    EXPECT_EQ(dlg.VertexCountLabel()->text().toInt(), v2);
    EXPECT_EQ(dlg.FaceCountLabel()->text().toInt(), f2);
    ASSERT_EQ(model.selIdx.size(), 1u);
    EXPECT_EQ(model.selIdx[0], 2);
    EXPECT_TRUE(dlg.DeleteButton()->isEnabled());
    EXPECT_TRUE(dlg.ShowButton()->isChecked());

    int steps = p.doc->UndoStepCount();
    // ---- hide with the radio button, undo shows it again
    QTest::mouseClick(dlg.HideButton(), Qt::LeftButton);
    EXPECT_FALSE(model.subToys[2].visible);
    EXPECT_FALSE(p.DrawnAt(200));
    EXPECT_TRUE(p.DrawnAt(-200));
    EXPECT_EQ(p.doc->UndoStepCount(), steps + 1);
    ASSERT_TRUE(p.Execute(cmd::kUndo));
    EXPECT_TRUE(model.subToys[2].visible);
    EXPECT_TRUE(p.DrawnAt(200));

    // ---- hide, then show through the context menu's Show; undo hides it again
    ClickItem(dlg, ItemNamed(dlg, "Toy2"));
    QTest::mouseClick(dlg.HideButton(), Qt::LeftButton);
    ASSERT_FALSE(p.DrawnAt(200));
    steps = p.doc->UndoStepCount();
    {
        std::unique_ptr<QMenu> menu(dlg.TreeCtrl()->BuildContextMenu(ItemNamed(dlg, "Toy2")));
        ASSERT_EQ(menu->actions().size(), 3);
        QAction* show = menu->actions()[1];
        EXPECT_TRUE(show->isEnabled());
        EXPECT_FALSE(show->isChecked());
        show->trigger();
    }
    EXPECT_TRUE(model.subToys[2].visible);
    EXPECT_TRUE(dlg.ShowButton()->isChecked());
    EXPECT_TRUE(p.DrawnAt(200));
    EXPECT_EQ(p.doc->UndoStepCount(), steps + 1);
    ASSERT_TRUE(p.Execute(cmd::kUndo));
    EXPECT_FALSE(model.subToys[2].visible);
    EXPECT_FALSE(p.DrawnAt(200));
    ASSERT_TRUE(p.Execute(cmd::kRedo));
    EXPECT_TRUE(p.DrawnAt(200));
    // The root's menu has nothing to offer.
    {
        std::unique_ptr<QMenu> menu(dlg.TreeCtrl()->BuildContextMenu(dlg.Tree()->topLevelItem(0)));
        for (QAction* a : menu->actions())
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }

    // ---- rename with F2; a refused name keeps the old one and the editor stays
    ClickItem(dlg, ItemNamed(dlg, "Toy2"));
    steps = p.doc->UndoStepCount();
    QTest::keyClick(dlg.Tree(), Qt::Key_F2);
    EXPECT_TRUE(dlg.TreeCtrl()->IsEditingName());
    TypeName(dlg, "");
    EXPECT_EQ(model.subToys[2].name, "Toy2");
    EXPECT_EQ(p.doc->UndoStepCount(), steps);
    EXPECT_TRUE(QTest::qWaitFor([&dlg] { return dlg.TreeCtrl()->IsEditingName(); }, testsupport::kEventWaitMs))
        << "the editor opens again";
    TypeName(dlg, "   ");
    EXPECT_EQ(model.subToys[2].name, "Toy2");
    // A long name is cut at the editor's limit.
    TypeName(dlg, QString(40, QChar('w')));
    EXPECT_EQ(model.subToys[2].name, std::string(32, 'w'));
    EXPECT_EQ(p.doc->UndoStepCount(), steps + 1);
    QTest::keyClick(dlg.Tree(), Qt::Key_F2);
    TypeName(dlg, QString::fromUtf8("小熊"));
    EXPECT_EQ(model.subToys[2].name, "小熊");
    ASSERT_NE(ItemNamed(dlg, "小熊"), nullptr);
    EXPECT_EQ(p.doc->UndoStepCount(), steps + 2);
    ASSERT_TRUE(p.Execute(cmd::kUndo));
    EXPECT_EQ(model.subToys[2].name, std::string(32, 'w'));
    ASSERT_TRUE(p.Execute(cmd::kUndo));
    EXPECT_EQ(model.subToys[2].name, "Toy2");
    EXPECT_EQ(TreeText(dlg), "TScene\n  Toy0\n    Toy1\n  Toy2\n");

    // ---- a drop onto the part's own descendant changes nothing
    steps = p.doc->UndoStepCount();
    const int index = p.doc->UndoIndex();
    EXPECT_FALSE(DropOnto(dlg, ItemNamed(dlg, "Toy0"), ItemNamed(dlg, "Toy1")));
    EXPECT_EQ(TreeText(dlg), "TScene\n  Toy0\n    Toy1\n  Toy2\n");
    EXPECT_EQ(model.subToys[0].fatherIdx, -1);
    EXPECT_EQ(p.doc->UndoStepCount(), steps);
    EXPECT_FALSE(dlg.TreeCtrl()->DropItem(ItemNamed(dlg, "Toy0"), ItemNamed(dlg, "Toy0")));
    EXPECT_FALSE(dlg.TreeCtrl()->DropItem(dlg.Tree()->topLevelItem(0), ItemNamed(dlg, "Toy2")));
    // A drop onto another part hangs it there, and one undo takes it back.
    EXPECT_TRUE(DropOnto(dlg, ItemNamed(dlg, "Toy2"), ItemNamed(dlg, "Toy1")));
    EXPECT_EQ(TreeText(dlg), "TScene\n  Toy0\n    Toy1\n      Toy2\n");
    EXPECT_EQ(model.subToys[2].fatherIdx, 1);
    EXPECT_EQ(dlg.Tree()->currentItem(), ItemNamed(dlg, "Toy1"));
    EXPECT_EQ(p.doc->UndoIndex(), index + 1);
    ASSERT_TRUE(p.Execute(cmd::kUndo));
    EXPECT_EQ(TreeText(dlg), "TScene\n  Toy0\n    Toy1\n  Toy2\n");
    EXPECT_EQ(model.subToys[2].fatherIdx, -1);
    // Onto a part later in the list: the tree shows it there too, with its child.
    EXPECT_TRUE(DropOnto(dlg, ItemNamed(dlg, "Toy0"), ItemNamed(dlg, "Toy2")));
    EXPECT_EQ(TreeText(dlg), "TScene\n  Toy2\n    Toy0\n      Toy1\n");
    EXPECT_EQ(model.subToys[0].fatherIdx, 2);
    ASSERT_TRUE(p.Execute(cmd::kUndo));
    EXPECT_EQ(TreeText(dlg), "TScene\n  Toy0\n    Toy1\n  Toy2\n");

    // ---- delete with the button after the question, under the busy cursor (a
    // big model takes a while); undo brings the part back
    ClickItem(dlg, ItemNamed(dlg, "Toy2"));
    asked.clear();
    std::vector<bool> busy;
    const platform::WaitCursorHook cursor = platform::SetWaitCursorHook([&](bool on) {
        busy.push_back(on);
        if (on) {
            EXPECT_EQ(model.size(), 3) << "busy before the part goes";
        }
    });
    QTest::mouseClick(dlg.DeleteButton(), Qt::LeftButton);
    platform::SetWaitCursorHook(cursor);
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(asked, std::vector<std::string>{"要删除该模型吗？"});
    EXPECT_EQ(model.size(), 2);
    EXPECT_FALSE(p.DrawnAt(200));
    EXPECT_EQ(TreeText(dlg), "TScene\n  Toy0\n    Toy1\n");
    EXPECT_EQ(dlg.Tree()->currentItem(), dlg.Tree()->topLevelItem(0));
    ASSERT_TRUE(p.Execute(cmd::kUndo));
    EXPECT_EQ(model.size(), 3);
    EXPECT_TRUE(p.DrawnAt(200));
    EXPECT_EQ(TreeText(dlg), "TScene\n  Toy0\n    Toy1\n  Toy2\n");

    // ---- a sketch being edited and a joint being bent hold on to their part:
    // deleting would do nothing, so the view's Delete, the button and the tree's
    // menu item are greyed, and nothing is asked; back in selection they act
    FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(view.GetTool());
    ASSERT_TRUE(tool);
    for (SubMode subMode : {SubMode::SketchEdit, SubMode::JointDeform}) {
        SCOPED_TRACE(subMode);
        tool->m_nSubMode = subMode;
        ClickItem(dlg, ItemNamed(dlg, "Toy0"));
        ClickItem(dlg, ItemNamed(dlg, "Toy2"));
        tool->m_pickedToys.clear();
        tool->m_pickedToys.push_back(2);
        EXPECT_FALSE(platform::Commands().Query(cmd::kDelete).enabled);
        EXPECT_FALSE(dlg.DeleteButton()->isEnabled());
        std::unique_ptr<QMenu> menu(dlg.TreeCtrl()->BuildContextMenu(ItemNamed(dlg, "Toy2")));
        EXPECT_FALSE(menu->actions()[2]->isEnabled());
        EXPECT_TRUE(menu->actions()[0]->isEnabled()) << "renaming stays";
        asked.clear();
        dlg.OnDeleteNode();
        menu->actions()[2]->trigger();
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(model.size(), 3);
        // The mode ends while the item stays shown: the pointer on its way to the
        // button finds it lit again.
        tool->m_nSubMode = SubMode::Select;
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), dlg.mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(&dlg, &enter);
        EXPECT_TRUE(dlg.DeleteButton()->isEnabled());
        EXPECT_TRUE(platform::Commands().Query(cmd::kDelete).enabled);
    }
    tool->m_nSubMode = SubMode::Outline;

    platform::SetPrompter(previous);
}

// A part clicked in the 3D view becomes the tree's selected item, shown with
// its counts, below its parent opened for it; a click on the background takes
// the tree back to the root. A hidden part chosen in the tree, which leaves
// the model's selection as it was, stays chosen while the pointer moves over
// the view.
TEST(ModelTreeGui, TheTreeFollowsASelectionMadeInTheView)
{
    ProgramWindowFixture p;
    ASSERT_TRUE(p.exposed);
    CToyView& view = p.View();
    // Toy0 at the left with its child Toy1 in the middle; Toy2 at the right.
    p.AddParts({{meshfix::Cube(80), -200}, {meshfix::ClosedCylinder(12, 2, 40, 60), 0}, {meshfix::Cube(60), 200}});
    gomb::XToyModel& model = p.doc->m_model;
    model.subToys[0].sonIdx.push_back(1);
    model.subToys[1].fatherIdx = 0;
    p.RecordStep();
    ASSERT_TRUE(p.Execute(cmd::kSelect));
    ASSERT_TRUE(p.Execute(cmd::kModelTree));
    CModelTreeDlg& dlg = *CommandsOf(view)->m_pTreeDlg;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, testsupport::kEventWaitMs));
    dlg.Tree()->collapseAll();
    QWindow* w = view.GetGLWindow();
    // The window point of model point (x, 0).
    auto at = [&](double x) {
        return QPoint(int(w->width() / 2.0 + x * w->width() / (2 * view.m_halfWidth)), w->height() / 2);
    };
    auto click = [&](double x) {
        QTest::mouseMove(w, at(x));
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at(x));
    };

    click(0);
    ASSERT_EQ(model.selIdx.size(), 1u);
    ASSERT_EQ(model.selIdx[0], 1);
    EXPECT_EQ(dlg.Tree()->currentItem(), ItemNamed(dlg, "Toy1"));
    EXPECT_TRUE(ItemNamed(dlg, "Toy0")->isExpanded());
    EXPECT_EQ(dlg.VertexCountLabel()->text().toInt(), model.subToys[1].mesh3D.GetVNum());
    EXPECT_EQ(dlg.FaceCountLabel()->text().toInt(), model.subToys[1].mesh3D.GetFNum());
    EXPECT_TRUE(dlg.DeleteButton()->isEnabled());
    click(200);
    EXPECT_EQ(dlg.Tree()->currentItem(), ItemNamed(dlg, "Toy2"));
    EXPECT_EQ(dlg.VertexCountLabel()->text().toInt(), model.subToys[2].mesh3D.GetVNum());
    click(100);
    EXPECT_EQ(model.selIdx.size(), 0u);
    EXPECT_EQ(dlg.Tree()->currentItem(), dlg.Tree()->topLevelItem(0));
    EXPECT_FALSE(dlg.DeleteButton()->isEnabled());

    // A part chosen in the tree is drawn picked, and Edit's 删除 and 拷贝 act
    // on it as on a part clicked in the view.
    std::vector<std::string> asked;
    platform::Prompter previous = platform::SetPrompter([&asked](const platform::MsgRequest& r) {
        asked.push_back(r.text);
        return platform::MsgAnswer::Yes;
    });
    ClickItem(dlg, ItemNamed(dlg, "Toy2"));
    ASSERT_EQ(model.selIdx.size(), 1u);
    EXPECT_TRUE(platform::Commands().Query(cmd::kDelete).enabled);
    ASSERT_TRUE(p.Execute(cmd::kCopy));
    ASSERT_TRUE(p.Execute(cmd::kPaste));
    ASSERT_EQ(model.size(), 4);
    EXPECT_EQ(model.subToys[3].mesh3D.GetVNum(), model.subToys[2].mesh3D.GetVNum());
    ClickItem(dlg, ItemNamed(dlg, "Toy1"));
    ASSERT_TRUE(p.Execute(cmd::kDelete));
    EXPECT_EQ(asked, std::vector<std::string>{"确定要删除选中的模型吗？"});
    ASSERT_EQ(model.size(), 3);
    EXPECT_EQ(model.subToys[0].name + model.subToys[1].name + model.subToys[2].name, "Toy0Toy2Toy3");
    platform::SetPrompter(previous);
    ASSERT_TRUE(p.Execute(cmd::kUndo));
    ASSERT_TRUE(p.Execute(cmd::kUndo));
    ASSERT_EQ(model.size(), 3);
    ASSERT_EQ(model.subToys[1].name, "Toy1");

    click(-200);
    ASSERT_EQ(dlg.Tree()->currentItem(), ItemNamed(dlg, "Toy0"));
    p.doc->SetOneModelShown(2, false);
    ClickItem(dlg, ItemNamed(dlg, "Toy2"));
    ASSERT_EQ(model.selIdx.size(), 1u);
    EXPECT_EQ(model.selIdx[0], 0);
    for (int x = 0; x <= 100; x += 20)
        QTest::mouseMove(w, at(x));
    EXPECT_EQ(dlg.Tree()->currentItem(), ItemNamed(dlg, "Toy2"));
    EXPECT_TRUE(dlg.HideButton()->isChecked());
}

// A tree built again while every part is hidden opens on 显示, both radios
// disabled, until a part is chosen; a lone part, hidden or not, keeps 显示.
TEST(ModelTreeGui, ARebuiltTreeWithEveryPartHiddenSetsShow)
{
    ProgramWindowFixture p;
    ASSERT_TRUE(p.exposed);
    platform::Prompter previous =
        platform::SetPrompter([](const platform::MsgRequest&) { return platform::MsgAnswer::Yes; });
    CToyView& view = p.View();
    p.AddParts({{meshfix::Cube(80), -200}, {meshfix::Cube(60), 0}, {meshfix::Cube(60), 200}});
    gomb::XToyModel& model = p.doc->m_model;
    p.RecordStep();
    ASSERT_TRUE(p.Execute(cmd::kModelTree));
    CModelTreeDlg& dlg = *CommandsOf(view)->m_pTreeDlg;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, testsupport::kEventWaitMs));
    for (const char* name : {"Toy2", "Toy1"}) {
        ClickItem(dlg, ItemNamed(dlg, name));
        QTest::mouseClick(dlg.HideButton(), Qt::LeftButton);
        ASSERT_TRUE(dlg.HideButton()->isChecked()) << name;
    }
    auto expectShowSetAndDisabled = [&dlg](const char* after) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(dlg.ShowButton()->isChecked()) << after;
        EXPECT_FALSE(dlg.HideButton()->isChecked()) << after;
        EXPECT_FALSE(dlg.ShowButton()->isEnabled()) << after;
        EXPECT_FALSE(dlg.HideButton()->isEnabled()) << after;
    };
    // Deleting the one part still shown leaves only hidden ones.
    ClickItem(dlg, ItemNamed(dlg, "Toy0"));
    QTest::mouseClick(dlg.DeleteButton(), Qt::LeftButton);
    ASSERT_EQ(model.size(), 2);
    ASSERT_FALSE(model.subToys[0].visible);
    ASSERT_FALSE(model.subToys[1].visible);
    expectShowSetAndDisabled("delete");
    // Choosing a hidden part sets 隐藏; undo and redo build the tree again.
    ClickItem(dlg, ItemNamed(dlg, "Toy1"));
    ASSERT_TRUE(dlg.HideButton()->isChecked());
    ASSERT_TRUE(p.Execute(cmd::kUndo));
    ASSERT_TRUE(p.Execute(cmd::kRedo));
    ASSERT_EQ(model.size(), 2);
    expectShowSetAndDisabled("redo");
    ClickItem(dlg, ItemNamed(dlg, "Toy1"));
    ASSERT_TRUE(p.Execute(cmd::kModelTree)); // closes the window
    ASSERT_TRUE(p.Execute(cmd::kModelTree)); // opens it on a tree built again
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, testsupport::kEventWaitMs));
    expectShowSetAndDisabled("reopening");
    // A lone hidden part, chosen, cannot be shown or hidden from here: 显示 stays.
    ClickItem(dlg, ItemNamed(dlg, "Toy1"));
    QTest::mouseClick(dlg.DeleteButton(), Qt::LeftButton);
    ASSERT_EQ(model.size(), 1);
    ASSERT_FALSE(model.subToys[0].visible);
    ClickItem(dlg, ItemNamed(dlg, "Toy2"));
    ASSERT_EQ(dlg.Tree()->currentItem(), ItemNamed(dlg, "Toy2"));
    expectShowSetAndDisabled("choosing the lone part");
    platform::SetPrompter(previous);
}

// A part dropped onto another and then chosen in the tree is the tool's picked
// child. The drop places its pivot where it meets its parent, on its own
// surface (it lay at the model's origin, in the middle of nothing), and every
// mode draws it there; a picked part without a parent shows none.
TEST(ModelTreeGui, AChildChosenInTheTreeShowsItsPivotInEveryModeWhereItMeetsItsParent)
{
    ProgramWindowFixture p;
    ASSERT_TRUE(p.exposed);
    CToyView& view = p.View();
    view.m_renderMode = 1;
    p.AddParts({{meshfix::Cube(80), -200}, {meshfix::Cube(60), 200}});
    gomb::XToyModel& model = p.doc->m_model;
    ASSERT_TRUE(p.Execute(cmd::kModelTree));
    CModelTreeDlg& dlg = *CommandsOf(view)->m_pTreeDlg;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, testsupport::kEventWaitMs));
    ASSERT_TRUE(DropOnto(dlg, ItemNamed(dlg, "Toy1"), ItemNamed(dlg, "Toy0")));
    ClickItem(dlg, ItemNamed(dlg, "Toy1"));
    ASSERT_EQ(model.subToys[1].fatherIdx, 0);
    // The child's side that faces its parent.
    EXPECT_NEAR(model.subToys[1].pivot.x, 170, 1e-9);
    FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(view.GetTool());
    ASSERT_TRUE(tool);
    ASSERT_EQ(tool->m_pickedToys.size(), 1u);
    ASSERT_EQ(tool->m_pickedToys[0], 1);

    // Red pixels in a square of the view (x0, y0 from the top left, side n).
    auto redIn = [&view](int x0, int y0, int n) {
        view.RenderFrame(false);
        const int H = view.m_gl.Height();
        view.m_gl.SceneBegin();
        const std::vector<unsigned char> px = ReadBack(x0, H - y0 - n, n, n);
        view.m_gl.SceneEnd();
        int red = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            red += px[i] > 200 && px[i + 1] < 60 && px[i + 2] < 60;
        return red;
    };
    const int W = view.m_gl.Width(), H = view.m_gl.Height();
    // The upper part of the view: the parts and the pivot, not the axes' corner.
    const int side = std::min(W, H * 3 / 4);
    const int left = (W - side) / 2;
    for (SubMode subMode : {SubMode::Outline, SubMode::Select, SubMode::JointDeform, SubMode::Cut}) {
        tool->m_nSubMode = subMode;
        EXPECT_GT(redIn(left, 0, side), 20) << subMode;
        EXPECT_EQ(redIn(W / 2 - 15, H / 2 - 15, 31), 0) << "a handle at the model's origin";
    }
    tool->m_nSubMode = SubMode::Outline;
    ClickItem(dlg, ItemNamed(dlg, "Toy0"));
    ASSERT_EQ(tool->m_pickedToys.size(), 1u);
    ASSERT_EQ(tool->m_pickedToys[0], 0);
    EXPECT_EQ(redIn(left, 0, side), 0) << "the parent has no pivot to show";
}
