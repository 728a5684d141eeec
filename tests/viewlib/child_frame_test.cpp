/*
 * Exercises document frames that keep their toolbars docked in a shared main window. The fixture
 * registers the main window, builds two frames with two toolbars each and makes the first active;
 * tests then switch between them through Activate and look at which bars show. Later tests cover
 * saved docking state, the splitter and the toolbar's mouse buttons. The main window must be
 * registered before a frame is built, because the frame takes it at construction, and the frames
 * must go before the main window does.
 */
#include "viewlib/bar_child_frame.h"

#include "platform/control_id.h"
#include "platform/profile.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A document window with two toolbars docked in the main window, as the derived
// document frame makes them.
struct DocFrame : CBarChildFrame {
    CMyToolBar bar1, bar2;
    // Gives the bars the ids firstId and firstId + 1 and lists them in that order, which the
    // docking state test relies on. It uses m_pMainFrame unchecked, so a main window must be
    // registered by then.
    DocFrame(int firstId)
    {
        for (CMyToolBar* bar : {&bar1, &bar2}) {
            platform::SetControlId(bar, firstId++);
            bar->addAction("x");
            bar->EnableDocking(CBRS_ALIGN_ANY);
            m_pMainFrame->addToolBar(Qt::TopToolBarArea, bar);
            m_toolBars.push_back(bar);
        }
    }
    ~DocFrame() override
    {
        // The toolbars are the frame's: take them out of the main window first.
        for (CMyToolBar* bar : {&bar1, &bar2})
            m_pMainFrame->removeToolBar(bar);
    }
    // Asks for the bar's own hidden flag, which is independent of whether the main window is on
    // the screen.
    bool Shown(const CMyToolBar& bar) const { return !bar.isHidden(); }
};

struct FrameFixture : testing::Test {
    QMainWindow main;
    QToolBar* mainBar = nullptr;
    std::unique_ptr<DocFrame> a, b;

    void SetUp() override
    {
        platform::SetMainWindow(&main);
        mainBar = main.addToolBar("main");
        mainBar->addAction("new");
        a = std::make_unique<DocFrame>(0xE820);
        b = std::make_unique<DocFrame>(0xE830);
        main.resize(800, 600);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main, testsupport::kEventWaitMs));
        // The first document window becomes active.
        b->ShowBars(false, true);
        SwitchActiveChildBars(mainBar, nullptr, a.get());
    }
    void TearDown() override
    {
        // The frames own toolbars that are children of main, so they must be destroyed while main
        // still exists.
        a.reset();
        b.reset();
        platform::SetMainWindow(nullptr);
    }
    // What happens when the user activates another document window: the old one
    // records the toolbars the user left visible, then the main window switches.
    void Activate(DocFrame* from, DocFrame* to)
    {
        // Saving has to come first: the switch hides all of the old frame's bars, and a status
        // taken afterwards would record them all as closed by the user.
        from->SaveToolbarStatus();
        SwitchActiveChildBars(mainBar, from, to);
    }
};

TEST_F(FrameFixture, MainWindowIsTakenAtConstruction)
{
    EXPECT_EQ(a->m_pMainFrame, &main);
    // Only frames built from now on are affected; a and b keep the pointer they took, so TearDown
    // still works.
    platform::SetMainWindow(nullptr);
    CBarChildFrame orphan;
    EXPECT_EQ(orphan.m_pMainFrame, nullptr);
    EXPECT_EQ(orphan.ShowBars(true, false), 0);
}

TEST_F(FrameFixture, SwitchingHidesTheFirstWindowsBarsAndShowsTheSeconds)
{
    EXPECT_TRUE(a->Shown(a->bar1));
    EXPECT_TRUE(a->Shown(a->bar2));
    EXPECT_FALSE(b->Shown(b->bar1));
    EXPECT_TRUE(mainBar->isHidden());
    Activate(a.get(), b.get());
    EXPECT_FALSE(a->Shown(a->bar1));
    EXPECT_FALSE(a->Shown(a->bar2));
    EXPECT_TRUE(b->Shown(b->bar1));
    EXPECT_TRUE(b->Shown(b->bar2));
    EXPECT_TRUE(b->bar1.isVisible());
    // No document window: the main window's own toolbar comes back.
    SwitchActiveChildBars(mainBar, b.get(), nullptr);
    EXPECT_FALSE(mainBar->isHidden());
    EXPECT_FALSE(b->Shown(b->bar1));
}

TEST_F(FrameFixture, ABarClosedInOneWindowStaysClosedWhenItComesBack)
{
    Activate(a.get(), b.get());
    b->bar2.hide(); // the user closes it
    Activate(b.get(), a.get());
    EXPECT_FALSE(b->Shown(b->bar1));
    EXPECT_TRUE(a->Shown(a->bar2));
    Activate(a.get(), b.get());
    EXPECT_TRUE(b->Shown(b->bar1));
    EXPECT_FALSE(b->Shown(b->bar2));
    EXPECT_FALSE(b->bar2.m_bVisible);
}

TEST_F(FrameFixture, ShowBarsBeforeTheStatusIsSavedShowsAClosedBarAgain)
{
    // Hiding the bar alone does not change what the frame has recorded, and without
    // SaveToolbarStatus ShowBars goes by the old record.
    a->bar1.hide();
    a->ShowBars(true, false);
    EXPECT_TRUE(a->Shown(a->bar1));
}

TEST_F(FrameFixture, FurtherControlBarsFollowTheFrame)
{
    QWidget colourBar;
    a->m_controlBars.push_back(&colourBar);
    a->ShowBars(false, true);
    EXPECT_TRUE(colourBar.isHidden());
    a->ShowBars(true, false);
    EXPECT_FALSE(colourBar.isHidden());
    // The frame outlives the local widget, so the pointer must be taken out before colourBar is
    // destroyed.
    a->m_controlBars.clear();
}

TEST_F(FrameFixture, ControlBarsAreFoundByTheLowBitsOfTheirIds)
{
    EXPECT_EQ(a->GetControlBar(0xE821), &a->bar2);
    // Only the low 16 bits count: 0x1E821 & 0xFFFF is 0xE821. An id whose low bits are 0 can never
    // be found, not even by its full value.
    EXPECT_EQ(a->GetControlBar(0x1E821), &a->bar2);
    EXPECT_EQ(a->GetControlBar(0xE830), nullptr); // b's
    platform::SetControlId(&a->bar1, 0x10000); // low bits 0
    EXPECT_EQ(a->GetControlBar(0), nullptr);
    EXPECT_EQ(a->GetControlBar(0x10000), nullptr);
}

TEST_F(FrameFixture, DockingStateIsSavedAndRestored)
{
    // Removes what an earlier run may have left, so that the state loaded below is the one saved
    // here.
    platform::ClearProfileSection("DocBars-Summary");
    main.addToolBar(Qt::BottomToolBarArea, &a->bar2);
    a->bar1.hide();
    QApplication::processEvents();
    a->SaveBarState("DocBars");
    // Move them elsewhere, then restore.
    main.addToolBar(Qt::LeftToolBarArea, &a->bar2);
    a->bar1.show();
    a->LoadBarState("DocBars");
    EXPECT_EQ(main.toolBarArea(&a->bar2), Qt::BottomToolBarArea);
    EXPECT_EQ(main.toolBarArea(&a->bar1), Qt::TopToolBarArea);
    EXPECT_TRUE(a->bar1.isHidden());
    // Another frame with other ids finds nothing of its own in that state.
    b->LoadBarState("DocBars");
    // b's ids start at 0xE830, so no entry saved for 0xE820 or 0xE821 matches its bars.
    EXPECT_EQ(main.toolBarArea(&b->bar1), Qt::TopToolBarArea);
    // A missing section changes nothing.
    a->LoadBarState("NoSuchBars");
    EXPECT_EQ(main.toolBarArea(&a->bar2), Qt::BottomToolBarArea);

    CDockState state;
    a->GetDockState(state);
    ASSERT_EQ(state.m_arrBarInfo.size(), 2u);
    // Entries follow the order of the frame's own bars, so index 1 is bar2; b's bars, docked in
    // the same main window, are not among them.
    EXPECT_EQ(state.m_arrBarInfo[1].m_nBarID, 0xE821u);
    EXPECT_EQ(state.m_arrBarInfo[1].m_nArea, int(Qt::BottomToolBarArea));
}

TEST_F(FrameFixture, HostileDockingStateIsSkipped)
{
    // The stored count is far above the two entries that exist. Area 77 is no Qt toolbar area, so
    // that entry is dropped and bar1 stays at the top, while 8 is Qt::BottomToolBarArea and moves
    // bar2. LoadState still returns true.
    platform::WriteProfileInt("Bad-Summary", "Bars", 1000000);
    platform::WriteProfileInt("Bad-Bar0", "BarID", 0xE820);
    platform::WriteProfileInt("Bad-Bar0", "Area", 77);
    platform::WriteProfileInt("Bad-Bar1", "BarID", 0xE821);
    platform::WriteProfileInt("Bad-Bar1", "Area", 8);
    CDockState state;
    EXPECT_TRUE(state.LoadState("Bad"));
    ASSERT_EQ(state.m_arrBarInfo.size(), 1u);
    a->SetDockState(state);
    EXPECT_EQ(main.toolBarArea(&a->bar1), Qt::TopToolBarArea);
    EXPECT_EQ(main.toolBarArea(&a->bar2), Qt::BottomToolBarArea);
    platform::ClearProfileSection("Bad-Summary");
    platform::ClearProfileSection("Bad-Bar0");
    platform::ClearProfileSection("Bad-Bar1");
}

TEST_F(FrameFixture, DockLeftOfPutsTheBarRightOfTheOther)
{
    main.addToolBar(Qt::BottomToolBarArea, &a->bar1);
    main.addToolBar(Qt::TopToolBarArea, &a->bar2);
    a->DockControlBarLeftOf(&a->bar2, &a->bar1);
    // The layout places the bars only when events are processed; before that the positions
    // compared below would be out of date.
    QApplication::processEvents();
    EXPECT_EQ(main.toolBarArea(&a->bar2), Qt::BottomToolBarArea);
    EXPECT_EQ(a->bar2.y(), a->bar1.y());
    EXPECT_GT(a->bar2.x(), a->bar1.x());
}

TEST_F(FrameFixture, ResizeSplitterCentresTheBar)
{
    a->m_wndSplitter.Create(a.get(), [] { return new QWidget; }, [] { return new QWidget; },
                            true);
    a->resize(610, 300);
    a->show();
    QApplication::processEvents();
    a->ResizeSplitter();
    // (610 - the bar's 10 pixels) / 2; side 1 takes what the borders leave.
    EXPECT_EQ(a->m_wndSplitter.sizes().value(0), 300);
    // One side hidden: nothing to centre.
    a->m_wndSplitter.ToggleSide(1);
    // With side 1 hidden, centring would hand half the width to a pane that is not shown, so
    // ResizeSplitter must leave the split alone.
    a->m_wndSplitter.setSizes({200, 0});
    a->ResizeSplitter();
    EXPECT_TRUE(a->m_wndSplitter.IsSideHidden(1));
    a->hide();
}

TEST_F(FrameFixture, DestroyingTheFrameWritesTheSplittersPanes)
{
    platform::ClearProfileSection("SplitterWnd");
    {
        CBarChildFrame frame;
        frame.m_wndSplitter.Create(&frame, [] { return new QWidget; },
                                   [] { return new QWidget; }, true);
        frame.resize(400, 300);
        frame.show();
        QApplication::processEvents();
        frame.m_wndSplitter.ToggleSide(1);
    }
    EXPECT_EQ(platform::GetProfileString("SplitterWnd", "Panes_0", "").substr(0, 2), "1 ");
    platform::ClearProfileSection("SplitterWnd");
}

// held is the state after the event, as in Qt: it includes the button on a press and leaves it out
// on a release. sendEvent returns once the bar has handled it, so its flags can be checked at
// once.
void SendButton(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
{
    QPointF pos(2, 2);
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The order of the presses decides. A right press while the left is held is not recorded, but a
// left press while the right is held is, although it starts no drag. Each release is sent too, so
// the second sequence begins with no button down.
TEST_F(FrameFixture, ToolbarIgnoresChordsOfTheTwoButtons)
{
    CMyToolBar& bar = a->bar1;
    SendButton(&bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(bar.m_bLButtonDown);
    SendButton(&bar, QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_FALSE(bar.m_bRButtonDown);
    SendButton(&bar, QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton);
    SendButton(&bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(bar.m_bLButtonDown);
    SendButton(&bar, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(bar.m_bRButtonDown);
    // The left button with the right held starts no drag, but is recorded.
    SendButton(&bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_TRUE(bar.m_bLButtonDown);
    EXPECT_FALSE(bar.isFloating());
    SendButton(&bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton);
    SendButton(&bar, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(bar.m_bRButtonDown);
    EXPECT_TRUE(bar.m_bVisible);
    // Docked, the bar has no close command to lose.
    bar.DisableCloseButton();
    EXPECT_FALSE(bar.isFloating());
}

} // namespace
