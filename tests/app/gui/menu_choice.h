#pragma once
// The program's window with two parts, and the user's way to a command: a click
// on the menu bar and clicks on the items by their texts.
#include <gtest/gtest.h>
#include <optional>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTest>
#include <QTextBrowser>

#include <vector>

#include "app/frame/color_toolbar.h"
#include "app/frame/instructor_dlg.h"
#include "app/frame/toy_view_commands.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "tests/app/gui/program_window_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace menuchoice {

// The page the tips window of a view shows, as its number; 0 when it shows none.
inline int TipsPageOf(const CToyView& view)
{
    CInstructorDlg* tips = CommandsOf(view)->m_pTipsDlg.get();
    if (!tips || !tips->isVisible())
        return 0;
    const QStringList parts = tips->Html()->source().toLocalFile().split('/');
    return parts.size() >= 2 ? parts[parts.size() - 2].toInt() : 0;
}

// The program's window with two cubes side by side, and modal dialogs answered
// by the test.
struct ReachWindow : ProgramWindowFixture {
    ReachWindow() : ProgramWindowFixture("menu reach test")
    {
        if (frame)
            AddParts({{meshfix::Cube(100), -120}, {meshfix::Cube(100), 120}});
    }
    ~ReachWindow() { ToyViewCommands::SetModalRunner(nullptr); }

    std::optional<SubMode> ToolSubMode()
    {
        FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(View().GetTool());
        return tool ? std::optional<SubMode>(tool->m_nSubMode) : std::nullopt;
    }
    int TipsPage() { return TipsPageOf(View()); }
    CColorToolbar* ColourBar() { return dynamic_cast<CColorToolbar*>(frame->m_pColorBar); }
};

inline QString Plain(const QAction* a)
{
    return a->text().section('\t', 0, 0);
}

// Clicks the menu bar's entry path[0], then, in the menus that open, the items
// path[1], ... by their texts (without the accelerator); false, after a failure
// that names the step, when one is missing, greyed or does not open. A path of
// one entry leaves its menu open.
inline ::testing::AssertionResult Choose(QMainWindow& main, const std::vector<QString>& path)
{
    QMenuBar* bar = main.menuBar();
    QAction* top = nullptr;
    for (QAction* a : bar->actions())
        if (Plain(a) == path[0])
            top = a;
    if (!top || !top->menu())
        return ::testing::AssertionFailure() << "no menu " << path[0].toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    for (std::size_t step = 1; step < path.size(); ++step) {
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, testsupport::kEventWaitMs))
            return ::testing::AssertionFailure() << "menu of " << path[step - 1].toStdString() << " not open";
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->isVisible() && Plain(a) == path[step])
                item = a;
        if (!item)
            return ::testing::AssertionFailure() << "no item " << path[step].toStdString();
        if (!item->isEnabled())
            return ::testing::AssertionFailure() << "item " << path[step].toStdString() << " greyed";
        const QPoint at = menu->actionGeometry(item).center();
        if (item->menu()) {
            QTest::mouseMove(menu, at);
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
            menu = item->menu();
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
        }
    }
    if (path.size() == 1 && !QTest::qWaitFor([menu] { return menu->isVisible(); }, testsupport::kEventWaitMs))
        return ::testing::AssertionFailure() << "menu " << path[0].toStdString() << " not open";
    // A chosen item closes its menus; the command has run by then.
    if (path.size() > 1 && !QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, testsupport::kEventWaitMs))
        return ::testing::AssertionFailure() << "menus still open after " << path.back().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace menuchoice
