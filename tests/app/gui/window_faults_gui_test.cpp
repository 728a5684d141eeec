// What a new user met in the document window: the model tree's own menu speaks
// the menus' language, the status line names the view a key turned to, the model
// tree window leaves the tips window uncovered, the tips window explains the
// symmetry dialog while it is open, plain commands carry no tick box, and the
// keys reach the window again once a dialog or a tool window has closed.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include <X11/keysym.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/command_table.h"
#include "app/frame/model_tree_ctrl.h"
#include "app/frame/model_tree_dlg.h"
#include "app/frame/plane_dialogs.h"
#include "app/frame/toy_view_commands.h"
#include "app/tools/ruler/dlg_ruler.h"
#include "app/tools/ruler/ruler_measure.h"
#include "platform/prompter.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/app/gui/tips_window_check.h"
#include "tests/app/gui/view_mouse.h"
#include "tests/support/x_input.h"

namespace {

using menuchoice::Choose;
using menuchoice::ReachWindow;
using platform::Commands;

} // namespace

TEST(WindowFaultsGui, ModelTreeMenuSpeaksChineseAndSitsAboveTheTips)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    ASSERT_TRUE(p.Execute(cmd::kSelect)); // the tips window shows
    CInstructorDlg* tips = CommandsOf(p.View())->m_pTipsDlg.get();
    ASSERT_NE(tips, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tips, testsupport::kEventWaitMs));

    ASSERT_TRUE(Choose(p.main, {QString::fromUtf8("显示(&V)"), QString::fromUtf8("模型树结构")}));
    CModelTreeDlg* tree = CommandsOf(p.View())->m_pTreeDlg.get();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible());
    ASSERT_TRUE(tips->isVisible());
    EXPECT_FALSE(tree->frameGeometry().intersects(tips->frameGeometry()))
        << "tree " << tipscheck::Text(tree->frameGeometry()) << " tips "
        << tipscheck::Text(tips->frameGeometry());
    EXPECT_GE(tree->height(), tree->minimumSizeHint().height());

    // The menu of a part: three entries, each in Chinese.
    QTreeWidgetItem* part = tree->Tree()->topLevelItem(0)->child(0);
    ASSERT_NE(part, nullptr);
    std::unique_ptr<QMenu> menu(tree->TreeCtrl()->BuildContextMenu(part));
    ASSERT_EQ(menu->actions().size(), 3);
    const char* const texts[3] = {"重命名\tF2", "显示", "删除"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(menu->actions()[i]->text().toStdString(), texts[i]);
}

TEST(WindowFaultsGui, StatusLineNamesTheViewAKeyTurnedTo)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    const struct {
        unsigned id;
        const char* name;
    } views[] = {{cmd::kViewAxono, "视图: 透视图"}, {cmd::kViewTop, "视图: 俯视图"},
        {cmd::kViewFront, "视图: 正视图"}};
    for (const auto& v : views) {
        ASSERT_TRUE(p.Execute(v.id));
        EXPECT_EQ(p.statusBar->GetPaneText(2), v.name);
    }
    // Through the view-point button's cycle as well.
    ASSERT_TRUE(p.Execute(cmd::kViewPoint));
    EXPECT_EQ(p.statusBar->GetPaneText(2), "视图: 后视图");
}

// 新建 and 关闭 set the view back to the front: the view-point menu ticks the front
// view and the status line names it at once, not the view turned to before.
TEST(WindowFaultsGui, ANewProjectIsSeenFromTheFrontAndSaysSo)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    const platform::Prompter previous =
        platform::SetPrompter([](const platform::MsgRequest&) { return platform::MsgAnswer::Yes; });
    const std::function<void()> resets[] = {
        [&p] { ASSERT_TRUE(p.Execute(cmd::kFileNew)); },
        [&p] {
            std::string folder, name;
            ASSERT_TRUE(p.doc->OnCloseProject(folder, name));
        },
    };
    for (size_t i = 0; i < std::size(resets); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(p.Execute(cmd::kViewAxono));
        ASSERT_EQ(p.statusBar->GetPaneText(2), "视图: 透视图");
        resets[i]();
        EXPECT_EQ(p.View().m_viewIndex, 0);
        EXPECT_EQ(Commands().Query(cmd::kViewFront).check, 1);
        EXPECT_EQ(Commands().Query(cmd::kViewAxono).check, 0);
        EXPECT_EQ(p.statusBar->GetPaneText(2), "视图: 正视图");
    }
    platform::SetPrompter(previous);
}

TEST(WindowFaultsGui, TipsWindowExplainsTheSymmetryDialogWhileItIsOpen)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    p.doc->m_model.selIdx.clear();
    p.doc->m_model.selIdx.push_back(0);
    bool seen = false;
    ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
        ASSERT_NE(dynamic_cast<CSetSymPlaneDlg*>(&dlg), nullptr);
        dlg.show();
        seen = true;
        EXPECT_EQ(p.TipsPage(), 10018);
        const QString page = CommandsOf(p.View())->m_pTipsDlg->Html()->toPlainText();
        EXPECT_TRUE(page.contains(QString::fromUtf8("设置对称面"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QString::fromUtf8("对称复制"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QString::fromUtf8("改变基准"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QString::fromUtf8("镜像线"))) << page.toStdString();
        dlg.reject();
    });
    ASSERT_TRUE(Choose(p.main, {QString::fromUtf8("绘制(&D)"), QString::fromUtf8("镜像对称")}));
    EXPECT_TRUE(seen);
}

TEST(WindowFaultsGui, PlainCommandsShowNoTickBox)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    p.doc->m_model.selIdx.clear();
    p.doc->m_model.selIdx.push_back(0);
    // Open the menus, so that every item takes its state.
    for (const char* top : {"编辑(&E)", "绘制(&D)", "设置(&S)"}) {
        ASSERT_TRUE(Choose(p.main, {QString::fromUtf8(top)}));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }
    for (unsigned id : {cmd::kModelSize, cmd::kDelete, cmd::kCopy, cmd::kPaste, cmd::kMirrorPaste,
             cmd::kRefineAll, cmd::kSimplifyAll, cmd::kSmoothAll, cmd::kSetUnit, cmd::kSetGridSize,
             cmd::kModelColour})
        EXPECT_FALSE(Commands().Action(id)->isCheckable()) << MenuTextOf(id);
    // A mode shows its tick.
    EXPECT_TRUE(Commands().Action(cmd::kMirror)->isCheckable());
}

TEST(WindowFaultsGui, KeysReachTheWindowAgainOnceADialogHasClosed)
{
    // Without a window manager X handed the keyboard to no window once a dialog
    // had closed: the accelerators (Ctrl+G after the unit dialog) did nothing
    // until the user clicked into the window.
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    const struct {
        const char* menu;
        const char* item;
    } dialogs[] = {{"设置(&S)", "长度单位"}, {"设置(&S)", "网格大小"}, {"设置(&S)", "模型尺寸"},
        {"帮助(&H)", "关于Quillon"}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.item);
        ASSERT_TRUE(p.Execute(cmd::kViewFront));
        ASSERT_TRUE(QTest::qWaitFor([&p] { return QApplication::activeWindow() == &p.main; },
            testsupport::kEventWaitMs));
        // The dialog is closed the way a user closes it: Escape, typed once the
        // dialog has the keyboard.
        bool closed = false;
        std::function<void()> close = [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) {
                QTimer::singleShot(10, close);
                return;
            }
            if (QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; },
                    testsupport::kEventWaitMs))
                closed = x.Tap(XK_Escape) && QTest::qWaitFor([dialog] { return !dialog->isVisible(); },
                    testsupport::kEventWaitMs);
            if (!closed)
                dialog->close();
        };
        QTimer::singleShot(0, close);
        ASSERT_TRUE(Choose(p.main, {QString::fromUtf8(d.menu), QString::fromUtf8(d.item)}));
        ASSERT_TRUE(closed);
        // A key typed now goes through X to the program: L turns to the left view.
        ASSERT_TRUE(x.Tap(XK_l));
        EXPECT_TRUE(QTest::qWaitFor([&p] { return p.View().m_viewIndex == 2; }, testsupport::kEventWaitMs))
            << "the key did not reach the window";
    }
}

TEST(WindowFaultsGui, KeysReachTheWindowAgainOnceAToolWindowIsClosed)
{
    // The model tree, the sketch dialog and the ruler's box stay open beside the
    // document window. A click on one of their buttons gave that window the
    // keyboard; when the button then hid it, X handed the keyboard to no window
    // (there is no window manager to pick the next one), so F, L and the other
    // keys did nothing until the user clicked into the view.
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    ViewMouse m {&p.View(), p.View().GetGLWindow()};
    const auto button = [](QWidget* window, const char* text) -> QPushButton* {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == QString::fromUtf8(text))
                return b;
        return nullptr;
    };
    const struct {
        const char* name;
        const char* button;
        std::function<QWidget*()> open;
    } windows[] = {
        {"model tree", "关闭",
            [&]() -> QWidget* {
                EXPECT_TRUE(Choose(p.main, {QString::fromUtf8("显示(&V)"), QString::fromUtf8("模型树结构")}));
                return CommandsOf(p.View())->m_pTreeDlg.get();
            }},
        {"sketch dialog", "确定",
            [&]() -> QWidget* {
                p.View().Sketch().advanceFun = true;
                EXPECT_TRUE(Choose(p.main, {QString::fromUtf8("绘制(&D)"), QString::fromUtf8("草图绘制")}));
                const CPoint c(m.Centre().x, m.Centre().y - 150);
                std::vector<CPoint> circle;
                for (int i = 0; i <= 40; ++i)
                    circle.push_back(CPoint(c.x + int(std::lround(60 * std::cos(i * M_PI / 20))),
                        c.y + int(std::lround(60 * std::sin(i * M_PI / 20)))));
                m.Stroke(circle);
                FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(p.View().GetTool());
                return tool ? tool->OptionDialog() : nullptr;
            }},
        {"ruler", "关闭",
            [&]() -> QWidget* {
                EXPECT_TRUE(Choose(p.main, {QString::fromUtf8("设置(&S)"), QString::fromUtf8("量尺")}));
                const CPoint a(m.Centre().x - 200, m.Centre().y + 150), b(a.x + 120, a.y);
                m.Press(a);
                m.Release(a);
                m.Press(b);
                m.Release(b);
                auto* ruler = dynamic_cast<CRulerMeasure*>(p.View().GetTool());
                return ruler ? ruler->m_pDlg : nullptr;
            }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(p.Execute(cmd::kViewFront));
        QWidget* window = w.open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, testsupport::kEventWaitMs));
        QPushButton* b = button(window, w.button);
        ASSERT_NE(b, nullptr);
        // The user's click, through X.
        x.MoveTo(b->mapToGlobal(b->rect().center()) * b->devicePixelRatio());
        x.Send();
        x.Press(1);
        x.Release(1);
        x.Send();
        ASSERT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }, testsupport::kEventWaitMs));
        ASSERT_TRUE(x.Tap(XK_l));
        EXPECT_TRUE(QTest::qWaitFor([&p] { return p.View().m_viewIndex == 2; }, testsupport::kEventWaitMs))
            << "the key did not reach the window";
    }
}

TEST(WindowFaultsGui, AButtonUnderAClosedDialogDropsItsHoverFrameWhenThePointerGoesIntoTheView)
{
    // A menu item lying over a toolbar button opened a dialog. Once the dialog
    // had closed and the pointer had gone into the view, the button kept its
    // raised frame and looked chosen beside the tool that was.
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    QWidget* select = p.frame->m_wndDrawToolBar->widgetForAction(Commands().Action(cmd::kSelect));
    ASSERT_NE(select, nullptr);
    const QPoint over = select->mapToGlobal(select->rect().center());
    bool closed = false;
    QMenu menu(&p.main);
    QObject::connect(menu.addAction(QStringLiteral("dialog")), &QAction::triggered, [&] {
        QDialog dialog(&p.main);
        QTimer::singleShot(0, [&] {
            if (QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; },
                    testsupport::kEventWaitMs))
                closed = x.Tap(XK_Escape);
            if (!closed)
                dialog.reject();
        });
        dialog.exec();
    });
    // The menu's item lies over the button. The pointer comes to it along the
    // item (a menu takes a move as a choice only once the pointer has gone some
    // way) and clicks.
    x.MoveTo(over * select->devicePixelRatio());
    x.Send();
    ASSERT_TRUE(QTest::qWaitFor([select] { return select->underMouse(); }, testsupport::kEventWaitMs));
    menu.popup(over - QPoint(10, menu.sizeHint().height() / 2));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, testsupport::kEventWaitMs));
    for (int i = 40; i >= 0; i -= 4)
        x.MoveTo((over + QPoint(i, 0)) * select->devicePixelRatio());
    x.Send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.activeAction() != nullptr; }, testsupport::kEventWaitMs));
    x.Press(1);
    x.Release(1);
    x.Send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed && !QApplication::activeModalWidget(); },
        testsupport::kEventWaitMs));
    QWindow* view = p.View().GetGLWindow();
    const QPoint inside(view->width() / 2, view->height() / 2);
    for (int i = 0; i <= 10; ++i)
        x.MoveTo(view->mapToGlobal(inside + QPoint(i * 4, 0)) * view->devicePixelRatio());
    x.Send();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return p.View().m_mousePoint.x >= (inside.x() + 30) * view->devicePixelRatio(); },
        testsupport::kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([select] { return !select->underMouse(); }, testsupport::kEventWaitMs))
        << "the button still shows the pointer over it";
}
