/*
 * Exercises ST_SplitterWnd inside a real, shown window and judges it by pane lookups, laid-out
 * sizes, grabbed pixels and the text it leaves in the profile. Open builds a frame with two named
 * views, optionally restores the saved state and waits for activation; Close destroys the frame,
 * which makes the splitter write its entry. Persistence tests therefore run Open, change
 * something, Close, read the entry, and Open again. The profile section is the state shared
 * between tests, so the fixture clears it around each one. Two numberings matter throughout:
 * View(side) is fixed by position, while GetPane counts the visible panes first.
 */
#include "viewlib/st_splitter_wnd.h"

#include "platform/profile.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QSplitterHandle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The object name is how the tests recognise a view once panes are renumbered or views switched.
// The strong focus policy lets the view take focus by tab or click.
QWidget* MakeView(const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(name);
    w->setFocusPolicy(Qt::StrongFocus);
    return w;
}

// The lambda keeps only the pointer, so the name must outlive the factory; the callers pass string
// literals.
ST_SplitterWnd::ViewFactory Factory(const char* name)
{
    return [name] { return MakeView(name); };
}

// The id is the splitter's own: 0 for the outer one, 1 for a nested one. The fallback text tells
// an entry that was never written from one that was written empty.
std::string Profile(int id)
{
    return platform::GetProfileString("SplitterWnd", "Panes_" + std::to_string(id), "<none>");
}

// A frame holding one splitter, shown and active, with a clean profile.
struct SplitterFixture : testing::Test {
    // The frame is the only owner. The splitter is its Qt child, so the raw pointer beside it
    // dangles once the frame is reset, and Close nulls it for that reason.
    std::unique_ptr<QWidget> frame;
    ST_SplitterWnd* splitter = nullptr;

    // Clearing here is needed as well as in TearDown. A test that ends without Close keeps its
    // frame until the fixture is destroyed, which is after TearDown, so that splitter writes its
    // entry after the last clear.
    void SetUp() override { platform::ClearProfileSection("SplitterWnd"); }
    void TearDown() override { platform::ClearProfileSection("SplitterWnd"); }

    // Builds the frame as a document window would: views, then the profile;
    // beforeShow runs on the splitter before anything is on screen.
    void Open(bool vertical = true, bool restore = true, const std::function<void()>& beforeShow = {})
    {
        frame = std::make_unique<QWidget>();
        // Both extents are above 300, which the test that hides a side before the first layout
        // relies on in either orientation.
        frame->resize(600, 400);
        auto* layout = new QVBoxLayout(frame.get());
        // Zero margins let the splitter fill the frame from its origin, so pane geometry can be
        // used directly as coordinates in a grab of the frame.
        layout->setContentsMargins(0, 0, 0, 0);
        splitter = new ST_SplitterWnd(0);
        splitter->Create(frame.get(), Factory("toy"), Factory("flat"), vertical);
        layout->addWidget(splitter);
        // Restoring needs the panes that Create made, and comes before beforeShow so that a hook
        // acts on the restored state.
        if (restore)
            splitter->SetInitialStatus();
        if (beforeShow)
            beforeShow();
        frame->show();
        frame->activateWindow();
        // Focus changes reach a widget only in the active window, and the active-pane tests depend
        // on them. ASSERT_TRUE also requires Open to return void.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get(), testsupport::kEventWaitMs));
    }
    // Destroying the frame destroys the splitter, which writes the profile.
    void Close() { frame.reset(); splitter = nullptr; }

    // Sides keep their index here even when hidden, unlike in GetPane.
    QWidget* View(int side) const { return splitter->widget(side); }
};

TEST_F(SplitterFixture, FirstRunGivesTwoSidesOf150)
{
    Open();
    EXPECT_EQ(splitter->SideSize(0), 150);
    EXPECT_EQ(splitter->SideSize(1), 150);
    EXPECT_FALSE(splitter->IsSideHidden(0));
    EXPECT_FALSE(splitter->IsSideHidden(1));
    // Only side 0 is compared with its laid-out size: the frame is 600 wide, so the two sides
    // cannot both be 150 on screen, although both remembered sizes are.
    EXPECT_EQ(splitter->sizes().value(0), 150);
    EXPECT_EQ(splitter->GetColumnCount(), 2);
    EXPECT_EQ(splitter->GetPane(0, 0)->objectName(), "toy");
    EXPECT_EQ(splitter->GetPane(0, 1)->objectName(), "flat");
    EXPECT_EQ(platform::ControlId(splitter), platform::kFirstPaneId);
}

TEST_F(SplitterFixture, HiddenSideIsWrittenAndRestored)
{
    Open();
    // Taken before hiding, because QSplitter reports a size of zero for a hidden widget.
    const QList<int> before = splitter->sizes();
    splitter->ToggleSide(1);
    EXPECT_TRUE(splitter->IsSideHidden(1));
    EXPECT_TRUE(View(1)->isHidden());
    EXPECT_EQ(splitter->GetColumnCount(), 1);
    Close();
    // The entry holds four numbers: hidden column, size of side 0, hidden row, size of side 1,
    // with -1 for nothing hidden. Here column 1 is hidden, and its old size is still written so
    // that it can come back.
    EXPECT_EQ(Profile(0), "1 " + std::to_string(before[0]) + " -1 " + std::to_string(before[1]));

    Open();
    EXPECT_TRUE(splitter->IsSideHidden(1));
    EXPECT_TRUE(View(1)->isHidden());
    EXPECT_FALSE(View(0)->isHidden());
    EXPECT_EQ(splitter->SideSize(0), before[0]);
    // Showing it again gives side 0 its remembered width.
    splitter->ToggleSide(1);
    EXPECT_FALSE(View(1)->isHidden());
    EXPECT_EQ(splitter->sizes().value(0), before[0]);
}

TEST_F(SplitterFixture, ASideHiddenBeforeTheFirstLayoutSharesTheSpaceWhenShown)
{
    // As a document window starts: side 1 hidden before anything is on screen,
    // and no profile read.
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "side by side" : "one above the other");
        // The hook runs inside Open, after the splitter pointer is set but before show, so the
        // toggle happens while no side has a real size yet.
        Open(vertical, false, [this] { splitter->ToggleSide(1); });
        const int extent = vertical ? View(0)->width() : View(0)->height();
        EXPECT_GT(extent, 300); // the one side fills the splitter

        splitter->ToggleSide(1);
        // Lets pending layout and resize events run before the sizes are read.
        QApplication::processEvents();
        const QList<int> shown = splitter->sizes();
        ASSERT_EQ(shown.size(), 2);
        // One pixel of difference is allowed because an odd number of pixels cannot be halved
        // evenly.
        EXPECT_LE(std::abs(shown[0] - shown[1]), 1) << shown[0] << " " << shown[1];
        // Rules out two sides that are equal but tiny. With an extent of 600, each must be larger
        // than 300 less two bar widths.
        EXPECT_GT(shown[0], extent / 2 - ST_SplitterWnd::kBarWidth * 2);
        // This writes an entry, but the next pass opens without restoring, so the first
        // orientation does not affect the second.
        Close();
    }
}

TEST_F(SplitterFixture, TogglingTheOnlyVisibleSideDoesNothing)
{
    Open();
    splitter->ToggleSide(1);
    // Side 1 is already hidden, so this request is refused and at least one side stays visible.
    splitter->ToggleSide(0);
    EXPECT_TRUE(splitter->IsSideHidden(1));
    EXPECT_FALSE(splitter->IsSideHidden(0));
    EXPECT_FALSE(View(0)->isHidden());
    EXPECT_EQ(splitter->HiddenColumn(), 1);
    // A side number outside 0 and 1 is ignored and leaves the hidden column as it was.
    splitter->ToggleSide(7);
    EXPECT_EQ(splitter->HiddenColumn(), 1);
}

TEST_F(SplitterFixture, HidingTheActiveSideActivatesTheOther)
{
    Open();
    splitter->SetActivePane(0, 0);
    int row = -1, col = -1;
    EXPECT_EQ(splitter->GetActivePane(&row, &col), View(0));
    splitter->ToggleSide(0);
    EXPECT_EQ(splitter->GetActivePane(&row, &col), View(1));
    // The visible pane now is the first one; the hidden one is parked beyond it.
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(splitter->GetPane(0, 0), View(1));
    EXPECT_EQ(splitter->GetPane(0, 1), View(0));
    // Showing side 0 again puts the pane numbers back in side order.
    splitter->ToggleSide(0);
    EXPECT_EQ(splitter->GetPane(0, 0), View(0));
    EXPECT_EQ(splitter->GetPane(0, 1), View(1));
}

TEST_F(SplitterFixture, ClickingIntoAPaneMakesItActive)
{
    Open();
    // Starting from the other pane makes the change caused by the focus visible.
    splitter->SetActivePane(0, 0);
    View(1)->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(splitter->GetActivePane(), View(1));
}

TEST_F(SplitterFixture, ActivePaneHasAYellowBorder)
{
    Open();
    splitter->SetActivePane(0, 1);
    QApplication::processEvents();
    // QRect::right() is the last column inside the pane, so right() + 1 and left() - 1 are the
    // first columns outside it, where the border is drawn.
    QImage shot = frame->grab().toImage();
    const QRect pane = View(1)->geometry();
    // Outer border (on the splitter) and inner border (on the bar beside the pane).
    EXPECT_EQ(QColor(shot.pixel(pane.right() + 1, pane.center().y())), QColor(Qt::yellow));
    EXPECT_EQ(QColor(shot.pixel(pane.left() - 1, pane.center().y())), QColor(Qt::yellow));
    EXPECT_NE(QColor(shot.pixel(View(0)->geometry().left() - 1, pane.center().y())),
              QColor(Qt::yellow));
}

TEST_F(SplitterFixture, OneAboveTheOtherUsesRows)
{
    Open(false);
    EXPECT_EQ(splitter->GetRowCount(), 2);
    EXPECT_EQ(splitter->GetPane(1, 0), View(1));
    const QList<int> before = splitter->sizes();
    splitter->ToggleSide(0);
    EXPECT_EQ(splitter->HiddenRow(), 0);
    EXPECT_EQ(splitter->GetPane(0, 0), View(1));
    Close();
    // Same four numbers as for columns, but now the third one carries the hidden side: row 0 is
    // hidden, and the column field stays -1.
    EXPECT_EQ(Profile(0), "-1 " + std::to_string(before[0]) + " 0 " + std::to_string(before[1]));
    Open(false);
    EXPECT_TRUE(splitter->IsSideHidden(0));
    EXPECT_TRUE(View(0)->isHidden());
}

TEST_F(SplitterFixture, NestedSplitterWritesItsOwnEntry)
{
    Open();
    ST_SplitterWnd* sub = splitter->AddSubDivision(1, Factory("top"), Factory("bottom"), false);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Id(), 1);
    EXPECT_EQ(splitter->SubSplitter(1), sub);
    EXPECT_EQ(splitter->GetPane(0, 1), sub);
    EXPECT_EQ(platform::ControlId(sub), ST_SplitterWnd::IdFromRowCol(0, 1));
    QApplication::processEvents();
    sub->ToggleSide(1);
    Close();
    // The nested splitter is split into rows, so hiding its side 1 gives "-1 size 1 size": no
    // hidden column first, then the row number between blanks.
    EXPECT_EQ(Profile(1).substr(0, 3), "-1 ");
    EXPECT_NE(Profile(1).find(" 1 "), std::string::npos);
    EXPECT_NE(Profile(0), "<none>");

    // The nested splitter restores from its own entry.
    Open();
    sub = splitter->AddSubDivision(1, Factory("top"), Factory("bottom"), false);
    // Open already restored the outer splitter, but the nested one did not exist then. Calling it
    // again on the outer splitter reaches the nested one too.
    splitter->SetInitialStatus();
    EXPECT_TRUE(sub->IsSideHidden(1));
}

TEST_F(SplitterFixture, ReplacingANestedSplitterIsSafe)
{
    Open();
    splitter->AddSubDivision(0, Factory("a"), Factory("b"), true);
    ST_SplitterWnd* second = splitter->AddSubDivision(0, Factory("c"), Factory("d"), true);
    QApplication::processEvents(); // the first one goes
    EXPECT_EQ(splitter->widget(0), second);
    EXPECT_EQ(splitter->widget(1)->objectName(), "flat");
    // A view put over the nested splitter leaves it waiting, still owned.
    splitter->AddView(0, Factory("e"));
    QApplication::processEvents();
    EXPECT_EQ(splitter->SubSplitter(0), second);
    EXPECT_EQ(splitter->GetPane(0, 0)->objectName(), "e");
    Close(); // ASan watches the owned windows go
    // The nested splitter was no longer a pane when the frame went, yet it still wrote its entry.
    EXPECT_NE(Profile(1), "<none>");
}

TEST_F(SplitterFixture, CorruptProfileValuesAreHarmless)
{
    // The values cover text, too few and too many numbers, side numbers outside 0 and 1, sizes too
    // large or negative, numbers beyond an int and other separators.
    const char* values[] = {
        "garbage", "1 2 3", "5 100 -1 100", "-7 100 9 100", "2 100 -1 100",
        "1 99999999 -1 -5", "1 2 3 4 5", "", "0x1 2 3 4", "99999999999 1 1 1",
        "1,150,-1,150", "  1 150 -1 150  ", "-2147483648 0 2147483647 0",
    };
    for (const char* value : values) {
        // Must be written before Open, which reads it while restoring.
        platform::WriteProfileString("SplitterWnd", "Panes_0", value);
        Open();
        EXPECT_GE(splitter->HiddenColumn(), -1) << value;
        EXPECT_LE(splitter->HiddenColumn(), 1) << value;
        // The panes stand side by side, so a row number in the entry, such as the 9 in "-7 100 9
        // 100", must not hide anything.
        EXPECT_EQ(splitter->HiddenRow(), -1) << value;
        for (int side = 0; side < 2; ++side) {
            EXPECT_GE(splitter->SideSize(side), 0) << value;
            EXPECT_LE(splitter->SideSize(side), ST_SplitterWnd::kMaxSideSize) << value;
        }
        EXPECT_GE(splitter->GetColumnCount(), 1) << value;
        int visible = int(!View(0)->isHidden()) + int(!View(1)->isHidden());
        // Ties the count to the widgets: a hidden column has to be a view that is really hidden.
        EXPECT_EQ(visible, splitter->GetColumnCount()) << value;
        Close();
        // Close has just written a fresh entry; removing it keeps one value's outcome out of what
        // follows.
        platform::ClearProfileSection("SplitterWnd");
    }
    // A well-formed value with blanks around it still counts.
    platform::WriteProfileString("SplitterWnd", "Panes_0", "  1 150 -1 150  ");
    Open();
    EXPECT_TRUE(splitter->IsSideHidden(1));
}

TEST(SplitterValue, ParsesExactlyFourIntegers)
{
    int v[4] = {};
    EXPECT_TRUE(ST_SplitterWnd::ParsePanesValue("-1 150 -1 150", v));
    EXPECT_EQ(v[0], -1);
    EXPECT_EQ(v[3], 150);
    EXPECT_FALSE(ST_SplitterWnd::ParsePanesValue("1 2 3", v));
    EXPECT_FALSE(ST_SplitterWnd::ParsePanesValue("1 2 3 x", v));
    // Four good numbers come before the surplus one, so a parser storing as it reads would leave 4
    // in v[3]. The last check shows that it does not.
    EXPECT_FALSE(ST_SplitterWnd::ParsePanesValue("1 2 3 4 5", v));
    EXPECT_FALSE(ST_SplitterWnd::ParsePanesValue("1 2 3 99999999999", v));
    EXPECT_EQ(v[3], 150); // untouched by refused values
}

TEST_F(SplitterFixture, SwitchToViewCyclesThroughTheSideList)
{
    Open();
    // AddView returns the new view's index in the side's list. The view from Create has index 0,
    // so the next ones are 1 and 2, and each becomes the current one.
    EXPECT_EQ(splitter->AddView(1, Factory("second")), 1);
    EXPECT_EQ(splitter->AddView(1, Factory("third")), 2);
    // A factory that yields no widget gives -1 and leaves the current view in place.
    EXPECT_EQ(splitter->AddView(1, [] { return static_cast<QWidget*>(nullptr); }), -1);
    EXPECT_EQ(splitter->GetPane(0, 1)->objectName(), "third");
    const char* expected[] = {"toy", "flat", "second", "third"};
    (void)expected;
    // -1 asks for the next view and wraps round: from index 2, the last of three, to 0.
    splitter->SwitchToView(1, -1);
    EXPECT_EQ(splitter->CurrentViewIndex(1), 0);
    EXPECT_EQ(splitter->GetPane(0, 1)->objectName(), "flat");
    splitter->SwitchToView(1, -1);
    EXPECT_EQ(splitter->GetPane(0, 1)->objectName(), "second");
    splitter->SwitchToView(1, -1);
    EXPECT_EQ(splitter->GetPane(0, 1)->objectName(), "third");
    splitter->SwitchToView(1, 5); // refused
    EXPECT_EQ(splitter->CurrentViewIndex(1), 2);
    splitter->SwitchToView(1, 0);
    EXPECT_EQ(splitter->GetPane(0, 1)->objectName(), "flat");
    // Only one view of the side is a pane; the others wait outside the splitter.
    int panes = 0;
    // Counts the splitter's direct children that carry the pane's control id; a waiting view left
    // inside with that id would make it more than one.
    for (QWidget* w : splitter->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        panes += platform::ControlId(w) == ST_SplitterWnd::IdFromRowCol(0, 1);
    EXPECT_EQ(panes, 1);
}

TEST_F(SplitterFixture, SwitchingAHiddenSideKeepsItHidden)
{
    Open();
    splitter->AddView(0, Factory("other"));
    splitter->ToggleSide(0);
    // Replaces the widget on a side that is hidden. The new one must take over the hidden state,
    // so pane (0, 0) remains the view of side 1.
    splitter->SwitchToView(0, 0);
    EXPECT_TRUE(View(0)->isHidden());
    EXPECT_EQ(View(0)->objectName(), "toy");
    EXPECT_EQ(View(1)->objectName(), "flat");
    EXPECT_FALSE(View(1)->isHidden());
    EXPECT_EQ(splitter->GetPane(0, 0), View(1));
    splitter->ToggleSide(0);
    EXPECT_EQ(splitter->GetPane(0, 0)->objectName(), "toy");
}

TEST_F(SplitterFixture, DoubleClickOnTheBarChangesNothing)
{
    Open();
    const QList<int> before = splitter->sizes();
    QSplitterHandle* bar = splitter->handle(1);
    QTest::mouseMove(bar, bar->rect().center());
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(splitter->sizes(), before);
}

TEST_F(SplitterFixture, DraggingTheBarEndsWithSplitDone)
{
    Open();
    QSplitterHandle* bar = splitter->handle(1);
    QPoint c = bar->rect().center();
    QTest::mouseMove(bar, c);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, c);
    // SplitWindow is false while a drag is under way and true once the button is released.
    EXPECT_FALSE(splitter->SplitWindow());
    QTest::mouseMove(bar, c + QPoint(40, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, c + QPoint(40, 0));
    EXPECT_TRUE(splitter->SplitWindow());
    const QList<int> dragged = splitter->sizes();
    // The first-run width of 150 plus the 40 pixels dragged.
    EXPECT_EQ(dragged[0], 190);
    // The sizes the user left are written when the frame goes.
    Close();
    EXPECT_EQ(Profile(0),
              "-1 " + std::to_string(dragged[0]) + " -1 " + std::to_string(dragged[1]));
}

TEST_F(SplitterFixture, KeyboardSplitMovesTheBar)
{
    Open();
    const int start = splitter->sizes()[0];
    ASSERT_TRUE(splitter->DoKeyboardSplit());
    EXPECT_FALSE(splitter->SplitWindow());
    QTest::keyClick(splitter, Qt::Key_Right);
    QTest::keyClick(splitter, Qt::Key_Right);
    QTest::keyClick(splitter, Qt::Key_Return);
    // Each arrow key moves the bar 8 pixels, so two give 16. Escape later returns to this
    // position, where that second split began, not to the first one.
    EXPECT_EQ(splitter->sizes()[0], start + 16);
    EXPECT_TRUE(splitter->SplitWindow());
    // Escape puts the bar back.
    splitter->DoKeyboardSplit();
    QTest::keyClick(splitter, Qt::Key_Left);
    QTest::keyClick(splitter, Qt::Key_Escape);
    EXPECT_EQ(splitter->sizes()[0], start + 16);
    EXPECT_EQ(splitter->DoAutomaticSplit(), 1);
    EXPECT_TRUE(splitter->SplitWindow());
}

TEST_F(SplitterFixture, UndoSplitKeepsTheActivePane)
{
    Open();
    // Side 1 is made active so that the survivor is not simply the first view.
    splitter->SetActivePane(0, 1);
    splitter->UndoSplit();
    EXPECT_FALSE(splitter->IsSplitted());
    EXPECT_EQ(splitter->count(), 1);
    EXPECT_EQ(splitter->GetPane(0, 0)->objectName(), "flat");
}

TEST_F(SplitterFixture, RegistryKeyAndMinimumSizes)
{
    // The fixture clears only the default section, so this one is cleared by hand at both ends.
    platform::ClearProfileSection("OtherSplitter");
    Open(true, false);
    splitter->SetRegistryKey("OtherSplitter");
    splitter->SetMinSize(0, 40);
    EXPECT_EQ(splitter->SideMinSize(0), 40);
    EXPECT_TRUE(splitter->IsSplittverticaly());
    // The section name is used when the splitter is destroyed, so both entries can be checked only
    // after this.
    Close();
    EXPECT_NE(platform::GetProfileString("OtherSplitter", "Panes_0", "<none>"), "<none>");
    EXPECT_EQ(Profile(0), "<none>");
    platform::ClearProfileSection("OtherSplitter");
}

} // namespace
