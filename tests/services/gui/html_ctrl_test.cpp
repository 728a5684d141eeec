/*
 * Checks how the HTML view treats the addresses it is given: local pages are shown, app: links
 * become commands if they are on the allowed list, and remote addresses are refused. The fixture
 * writes two linked pages to a temporary directory and shows a view that records its commands. The
 * tests drive it through Navigate2, setSource, OnBeforeNavigate2 or a real mouse click, then
 * compare the page text and the recorded commands.
 */
#include "services/html_ctrl.h"

#include "platform/control_id.h"
#include "tests/support/test_support.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the commands in the order they were run, so a refused one shows as missing from the list.
struct RecordingHtml : CHtmlCtrl {
    std::vector<std::string> commands;
    void OnAppCmd(const char* command) override { commands.push_back(command); }
};

struct HtmlFixture : testing::Test {
    testsupport::TempDir dir;
    RecordingHtml view;
    std::string first, second;

    void SetUp() override
    {
        first = dir.file("tips.html");
        second = dir.file("more.html");
        ASSERT_TRUE(testsupport::WriteFile(
            first, "<html><body><p>First page</p>"
                   "<a href=\"more.html\">more</a> <a href=\"app:ShowPalette\">go</a>"
                   "</body></html>"));
        ASSERT_TRUE(testsupport::WriteFile(second, "<html><body><p>Second page</p></body></html>"));
        view.SetAllowedCommands({"ShowPalette", "Close"});
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, testsupport::kEventWaitMs));
    }
    QString Page() const { return view.toPlainText(); }
};

TEST_F(HtmlFixture, ShowsALocalPageAndFollowsRelativeLinks)
{
    ASSERT_TRUE(view.Navigate2(first));
    EXPECT_TRUE(Page().contains("First page"));
    // The relative name is resolved against the page shown, so a page must have been loaded first.
    view.setSource(QUrl("more.html"));
    EXPECT_TRUE(Page().contains("Second page"));
}

TEST_F(HtmlFixture, AppLinksRunAllowedCommandsWithoutNavigating)
{
    ASSERT_TRUE(view.Navigate2(first));
    const QUrl before = view.source();
    view.setSource(QUrl("app:ShowPalette"));
    // The scheme matches in any case, while the command name arrives as written. FormatDisk is not
    // on the fixture's list, so it is dropped without leaving the page.
    view.setSource(QUrl("APP:Close"));
    view.setSource(QUrl("App:FormatDisk"));
    EXPECT_EQ(view.commands, (std::vector<std::string>{"ShowPalette", "Close"}));
    EXPECT_EQ(view.source(), before);
    EXPECT_TRUE(Page().contains("First page"));
}

TEST_F(HtmlFixture, ClickingAnAppLinkCallsTheCommand)
{
    ASSERT_TRUE(view.Navigate2(first));
    // Find the link's position through the document layout, once the view has
    // laid the page out and puts the link there.
    QTextCursor cursor = view.document()->find("go");
    ASSERT_FALSE(cursor.isNull());
    // One character into "go" puts the caret between its two letters, so the centre of the caret's
    // rectangle lies inside the link and not on its edge.
    cursor.setPosition(cursor.selectionStart() + 1);
    QPoint link;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Computed anew on each try, since the position moves until the layout has settled.
            link = view.cursorRect(cursor).center();
            return view.anchorAt(link) == QLatin1String("app:ShowPalette");
        },
        testsupport::kEventWaitMs));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, link);
    EXPECT_EQ(view.commands, (std::vector<std::string>{"ShowPalette"}));
    EXPECT_TRUE(Page().contains("First page"));
}

TEST_F(HtmlFixture, RemotePagesAreRefused)
{
    ASSERT_TRUE(view.Navigate2(first));
    EXPECT_FALSE(view.Navigate2("http://example.com/page.html"));
    view.setSource(QUrl("https://example.com/"));
    EXPECT_TRUE(Page().contains("First page"));
    EXPECT_TRUE(view.commands.empty());
    bool cancel = false;
    view.OnBeforeNavigate2("ftp://example.com/x", &cancel);
    EXPECT_TRUE(cancel);
    // The flag is still true from the ftp address, so this also shows that an accepted address
    // sets it back to false.
    view.OnBeforeNavigate2("file:///tmp/x.html", &cancel);
    EXPECT_FALSE(cancel);
}

TEST(HtmlCtrl, BaseClassIgnoresCommandsAndEmptyAllowListRunsNone)
{
    struct Counting : CHtmlCtrl {
        int calls = 0;
        void OnAppCmd(const char*) override { ++calls; }
    } view;
    bool cancel = false;
    // No allowed list was set: the link is still cancelled as a navigation, but OnAppCmd is not
    // called.
    view.OnBeforeNavigate2("app:ShowPalette", &cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(view.calls, 0);
    CHtmlCtrl plain;
    plain.SetAllowedCommands({"x"});
    plain.OnBeforeNavigate2("app:x", &cancel); // does nothing, but cancels
    EXPECT_TRUE(cancel);
}

TEST(HtmlCtrl, CreateFromStaticTakesThePlaceholdersPlaceAndId)
{
    QWidget dialog;
    dialog.resize(300, 200);
    auto* placeholder = new QLabel("tips", &dialog);
    placeholder->setGeometry(10, 20, 150, 90);
    platform::SetControlId(placeholder, 1234);
    dialog.show();

    CHtmlCtrl view;
    // An id that no child has returns false, and the view can still be created with the right one
    // afterwards.
    EXPECT_FALSE(view.CreateFromStatic(999, &dialog));
    ASSERT_TRUE(view.CreateFromStatic(1234, &dialog));
    EXPECT_EQ(view.parentWidget(), &dialog);
    EXPECT_EQ(view.geometry(), QRect(10, 20, 150, 90));
    // The id now leads to the view and no longer to the label it replaced.
    EXPECT_EQ(platform::FindChildById(&dialog, 1234), &view);
    EXPECT_FALSE(view.isHidden());
    // The owner keeps the view as a member: take it out before the dialog goes.
    view.setParent(nullptr);
}

} // namespace
