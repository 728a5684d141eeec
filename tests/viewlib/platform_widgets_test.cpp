// The window-side services of the platform layer that need the application
// object: cursors by id, popup menus by id and status-bar panes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include <memory>

#include "platform/cursors.h"
#include "platform/popup_menus.h"
#include "platform/status_panes.h"
#include "tests/support/next_popup.h"

using namespace platform;

TEST(PlatformCursors, NavigationCursorsAreDrawnAndUnknownIdsGiveTheArrow)
{
    for (int id : {cursors::kRotate, cursors::kZoom, cursors::kPan}) {
        EXPECT_TRUE(cursors::Has(id)) << id;
        QCursor c = cursors::Get(id);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor) << id;
        EXPECT_FALSE(c.pixmap().isNull()) << id;
        EXPECT_EQ(c.pixmap().size(), QSize(32, 32)) << id;
    }
    EXPECT_FALSE(cursors::Has(777));
    EXPECT_EQ(cursors::Get(777).shape(), Qt::ArrowCursor);
    // Registering gives an id that fell back to the arrow a cursor of its own.
    cursors::Register(777, QCursor(Qt::CrossCursor));
    EXPECT_EQ(cursors::Get(777).shape(), Qt::CrossCursor);

    QWindow w;
    EXPECT_EQ(cursors::Current(&w), cursors::kArrow);
    cursors::Set(&w, cursors::kPan);
    EXPECT_EQ(cursors::Current(&w), cursors::kPan);
    EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
    // The window remembers the arrow and not the id asked for, so Current() reports a cursor that
    // is really shown.
    cursors::Set(&w, 123456); // unknown: the arrow
    EXPECT_EQ(cursors::Current(&w), cursors::kArrow);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    cursors::Set(nullptr, cursors::kPan); // no window: nothing happens
}

namespace {

// A bar of two submenus. The first mixes plain commands, a separator and a nested submenu, so
// building and keyboard choice meet each kind of entry.
std::vector<menus::MenuItem> TestBar()
{
    using menus::MenuItem;
    return {MenuItem::Submenu("弹出", {MenuItem::Command(101, "第一"), MenuItem::Separator(),
                                     MenuItem::Command(102, "Second"),
                                     MenuItem::Command(103, "Third"),
                                     MenuItem::Submenu("More", {MenuItem::Command(104, "Fourth")})}),
        MenuItem::Submenu("Other", {MenuItem::Command(201, "Two-one")})};
}

} // namespace

TEST(PlatformMenus, BuildKeepsTextsCommandsAndStates)
{
    menus::Register(5000, TestBar());
    const auto* bar = menus::Find(5000);
    ASSERT_NE(bar, nullptr);
    // Built without a parent, so the test owns the menu. The callback is given each command's id
    // and sets its enabled and checked state through the references.
    std::unique_ptr<QMenu> m(menus::Build((*bar)[0], nullptr, [](int id, bool& en, bool& ck) {
        en = id != 102;
        ck = id == 103;
    }));
    auto acts = m->actions();
    // The separator and the nested submenu count as entries too, which puts command 102 at index 2
    // and 103 at index 3.
    ASSERT_EQ(acts.size(), 5);
    EXPECT_EQ(acts[0]->text().toStdString(), "第一");
    EXPECT_EQ(acts[0]->data().toInt(), 101);
    EXPECT_TRUE(acts[1]->isSeparator());
    EXPECT_FALSE(acts[2]->isEnabled());
    EXPECT_TRUE(acts[3]->isChecked());
    ASSERT_NE(acts[4]->menu(), nullptr);
    EXPECT_EQ(acts[4]->menu()->actions()[0]->data().toInt(), 104);
    menus::Unregister(5000);
    EXPECT_EQ(menus::Find(5000), nullptr);
}

TEST(PlatformMenus, TrackPopupReturnsTheChosenCommand)
{
    menus::Register(5001, TestBar());
    // Choose with the keyboard once the popup is open: Down lands on the first
    // enabled entry, the second Down skips the disabled one.
    testsupport::OnNextPopup([](QWidget* popup) {
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    int chosen = menus::TrackPopup(5001, 100, 100, [](int id, bool& en, bool&) {
        en = id != 102;
    });
    // The first Down lands on 101, the second passes the separator and the disabled 102 and stops
    // at 103.
    EXPECT_EQ(chosen, 103);

    testsupport::OnNextPopup([](QWidget* popup) { QTest::keyClick(popup, Qt::Key_Escape); });
    // Closing without a choice gives 0, the same answer as for a menu that is never shown, so 0
    // cannot serve as a command id.
    EXPECT_EQ(menus::TrackPopup(5001, 100, 100), 0);
    // Unknown menus and submenus show nothing.
    EXPECT_EQ(menus::TrackPopup(4242, 0, 0), 0);
    // The last argument picks the submenu by index. The bar has two, so 2 is just past the end and
    // -1 just before the start.
    EXPECT_EQ(menus::TrackPopup(5001, 0, 0, {}, 2), 0);
    EXPECT_EQ(menus::TrackPopup(5001, 0, 0, {}, -1), 0);
    menus::Unregister(5001);
}

TEST(PlatformStatusPanes, PanesByIndex)
{
    auto bar = std::make_unique<QStatusBar>();
    QtStatusPanes panes(bar.get(), 7);
    EXPECT_EQ(panes.PaneCount(), 7);
    panes.SetPaneText(1, "x:1.00");
    panes.SetPaneText(0, "画一条线");
    EXPECT_EQ(panes.GetPaneText(1), "x:1.00");
    EXPECT_EQ(panes.GetPaneText(0), "画一条线");
    // Seven panes have the indexes 0 to 6; writing outside them is ignored and reading there gives
    // an empty text.
    panes.SetPaneText(7, "ignored");
    panes.SetPaneText(-1, "ignored");
    EXPECT_EQ(panes.GetPaneText(7), "");
    // The bar is the parent of the panes and deletes them with itself.
    EXPECT_EQ(panes.Pane(3)->parent(), bar.get());
    // The bar may go first: writing then does nothing.
    bar.reset();
    panes.SetPaneText(1, "late");
    EXPECT_EQ(panes.GetPaneText(1), "");
}
