#include "services/prog_status_bar.h"

#include "platform/control_id.h"
#include "platform/progress.h"
#include "tests/support/test_support.h"

#include <QMainWindow>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A main window whose status bar sits a few levels down, as in a frame with
// nested panels.
struct StatusFixture : testing::Test {
    QMainWindow main;
    CProgStatusBar* bar = nullptr;

    void SetUp() override
    {
        auto* outer = new QWidget;
        auto* inner = new QWidget(outer);
        auto* layout = new QVBoxLayout(outer);
        layout->addWidget(inner);
        auto* innerLayout = new QVBoxLayout(inner);
        bar = new CProgStatusBar(inner);
        innerLayout->addWidget(bar);
        bar->SetIndicators(3);
        bar->SetPaneText(0, "Ready");
        bar->SetPaneText(1, "Toy1");
        main.setCentralWidget(outer);
        main.resize(600, 300);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, testsupport::kEventWaitMs));
        platform::SetMainWindow(&main);
    }
    void TearDown() override { platform::SetMainWindow(nullptr); }
};

TEST_F(StatusFixture, ProgressReachesTheBarFoundByItsIdAtAnyDepth)
{
    EXPECT_EQ(platform::FindDescendantById(&main, platform::kStatusBarId), bar);
    EXPECT_EQ(platform::FindProgressSink(), bar);
    QProgressBar& progress = bar->GetProgressCtrl();
    EXPECT_TRUE(progress.isHidden());
    EXPECT_EQ(progress.minimum(), 0);
    EXPECT_EQ(progress.maximum(), 100);
    EXPECT_EQ(platform::ControlId(&progress), CProgStatusBar::kProgressId);

    platform::ReportProgress(1);
    EXPECT_FALSE(progress.isHidden());
    EXPECT_EQ(progress.value(), 1);
    EXPECT_EQ(bar->GetPaneText(0), "");
    EXPECT_EQ(bar->GetPaneText(1), "Toy1");
    EXPECT_EQ(progress.geometry(), bar->GetItemRect(0));

    // While shown, later reports only move the position.
    bar->SetPaneText(0, "working");
    platform::ReportProgress(57);
    EXPECT_EQ(progress.value(), 57);
    EXPECT_EQ(bar->GetPaneText(0), "working");

    // Gone, the bar shows again the text it covered.
    platform::ReportProgress(0);
    EXPECT_TRUE(progress.isHidden());
    EXPECT_EQ(progress.value(), 0);
    EXPECT_EQ(bar->GetPaneText(0), "Ready");
}

TEST_F(StatusFixture, ZeroOnAHiddenBarOnlySetsThePosition)
{
    bar->SetPaneText(0, "Ready");
    bar->OnProgress(0);
    EXPECT_TRUE(bar->GetProgressCtrl().isHidden());
    EXPECT_EQ(bar->GetPaneText(0), "Ready");
    // Positions beyond the range stay at its end.
    bar->OnProgress(250);
    EXPECT_EQ(bar->GetProgressCtrl().value(), 100);
}

TEST_F(StatusFixture, BarFollowsPaneZeroWhenTheWindowResizes)
{
    bar->OnProgress(10);
    const int before = bar->GetItemRect(0).width();
    EXPECT_GT(before, 0);
    main.resize(900, 300);
    // The window system's answer to the resize reaches the bar, and the progress
    // control moves with pane 0.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return bar->GetItemRect(0).width() > before
                   && bar->GetProgressCtrl().geometry() == bar->GetItemRect(0);
        },
        testsupport::kEventWaitMs))
        << before << " " << bar->GetItemRect(0).width();
    EXPECT_EQ(bar->GetProgressCtrl().geometry(), bar->GetItemRect(0));
}

TEST(StatusBarLookup, NoMainWindowOrNoBarReportsNothing)
{
    platform::SetMainWindow(nullptr);
    platform::ReportProgress(40); // must not crash
    QWidget lonely;
    platform::SetMainWindow(&lonely);
    EXPECT_EQ(platform::FindProgressSink(), nullptr);
    platform::ReportProgress(40);
    // A window with the id that is not a status bar is not driven.
    auto* impostor = new QWidget(&lonely);
    platform::SetControlId(impostor, platform::kStatusBarId);
    EXPECT_EQ(platform::FindProgressSink(), nullptr);
    platform::SetMainWindow(nullptr);
}

} // namespace
