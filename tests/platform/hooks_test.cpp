/*
 * Checks the replaceable hooks through which the program asks questions, picks files, shows a wait
 * cursor and sets the window title. A setter installs a function for the whole process and returns
 * the one before it; the tests put that one back at the end, because most of their lambdas refer
 * to local variables that are gone afterwards. The start folder and filter text of file dialogs
 * are checked as plain results.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "platform/window_title.h"
#include "tests/support/test_support.h"

using namespace platform;

TEST(PlatformPrompter, FallbackAnswersTheSafeChoice)
{
    Prompter old = SetPrompter(nullptr);
    testing::internal::CaptureStderr();
    // With no prompter the text goes to stderr, a line per prompt, and the answer is the one that
    // commits to least: No where there is no Cancel, OK where nothing else can be chosen.
    EXPECT_EQ(Prompt("a"), MsgAnswer::OK);
    EXPECT_EQ(Prompt("b", MsgButtons::YesNo), MsgAnswer::No);
    EXPECT_EQ(Prompt("c", MsgButtons::YesNoCancel), MsgAnswer::Cancel);
    EXPECT_EQ(Prompt("d", MsgButtons::OKCancel), MsgAnswer::Cancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a\nb\nc\nd\n");
    SetPrompter(old);
}

TEST(PlatformPrompter, InstalledPrompterSeesTextAndButtons)
{
    std::vector<MsgRequest> seen;
    Prompter old = SetPrompter([&](const MsgRequest& r) {
        seen.push_back(r);
        return MsgAnswer::Yes;
    });
    EXPECT_EQ(Prompt("要保存数据吗？", MsgButtons::YesNoCancel), MsgAnswer::Yes);
    // Message goes through the same hook, with OK as its button set.
    Message("无法打开该文件！", MsgIcon::Error);
    SetPrompter(old);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "要保存数据吗？");
    EXPECT_EQ(seen[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(seen[1].buttons, MsgButtons::OK);
    EXPECT_EQ(seen[1].icon, MsgIcon::Error);
}

TEST(PlatformFileDialog, NoDialogMeansCancelled)
{
    FileDialogHook old = SetFileDialog(nullptr);
    EXPECT_FALSE(AskFilePath(FileDialogRequest{}).has_value());
    SetFileDialog([](const FileDialogRequest& r) -> std::optional<std::string> {
        return r.presetName + "." + r.defaultExt;
    });
    FileDialogRequest r;
    r.presetName = "a";
    r.defaultExt = "toy";
    EXPECT_EQ(AskFilePath(r).value_or(""), "a.toy");
    SetFileDialog(old);
}

TEST(PlatformFileDialog, ProjectDialogsStartBesideTheProjectElseInTheDocumentsFolder)
{
    testsupport::TempDir dir;
    const std::string home = dir.file("home");
    const std::string documents = home + "/Documents";
    const std::string projects = dir.file("projects");
    std::filesystem::create_directories(projects);
    const char* oldHome = std::getenv("HOME");
    // Copied into a string because the setenv calls below may invalidate the pointer from getenv;
    // afterwards the pointer just tells set from unset.
    const std::string savedHome = oldHome ? oldHome : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("HOME", home.c_str(), 1);
    // The user's own settings there could name another documents folder, so both variables point
    // into the temporary one.
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    std::filesystem::create_directories(home);

    // Without a documents folder the home folder stands in; nothing is created.
    EXPECT_EQ(DialogStartFolder(""), home);
    EXPECT_FALSE(std::filesystem::exists(documents));
    std::filesystem::create_directories(documents);
    const std::pair<std::string, std::string> cases[] = {
        {projects + "/bear.toy", projects},
        {"/bear.toy", "/"},
        {"", documents},
        {projects + "/gone/bear.toy", documents}, // its folder was removed
        {"bear.toy", documents},                   // no folder at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogStartFolder(c.first), c.second) << c.first;

    // A request without a folder reaches the dialog with the documents folder.
    std::string seen;
    FileDialogHook old = SetFileDialog([&](const FileDialogRequest& r) -> std::optional<std::string> {
        seen = r.folder;
        return std::nullopt;
    });
    AskFilePath(FileDialogRequest{});
    EXPECT_EQ(seen, documents);
    FileDialogRequest placed;
    placed.folder = projects;
    AskFilePath(placed);
    EXPECT_EQ(seen, projects);
    SetFileDialog(old);

    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(PlatformFileDialog, FilterPairsBecomeQtFilters)
{
    // The patterns come from the second half of each pair, and brackets in the label give way to
    // them: "Toy File(*.)" with *.Toy becomes "Toy File (*.Toy)". Semicolons turn into spaces and
    // pairs are joined by ";;".
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Toy Files (*.toy)|*.toy||", "Toy Files (*.toy)"},
        {"Toy File(*.)|*.Toy||", "Toy File (*.Toy)"},
        {"Pictures|*.bmp;*.jpg|All|*.*||", "Pictures (*.bmp *.jpg);;All (*.*)"},
        {"OBJ (*.obj)|*.obj|", "OBJ (*.obj)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtFilterFromPairs(c.in), c.out) << c.in;
}

TEST(PlatformWaitCursor, NestedWaitsChangeTheCursorOnce)
{
    std::vector<bool> calls;
    WaitCursorHook old = SetWaitCursorHook([&](bool busy) { calls.push_back(busy); });
    {
        WaitCursor outer;
        {
            WaitCursor inner;
        }
        WaitCursor early;
        // early gives up its wait here and is destroyed later as well, while inner comes and goes
        // inside outer; still the hook hears busy once and idle once.
        early.Restore();
    }
    SetWaitCursorHook(old);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST(PlatformWindowTitle, ReachesTheRegisteredFrameOnly)
{
    SendTitle("nobody listens"); // no frame: nothing happens
    std::vector<std::string> titles;
    TitleHook old = SetTitleHook([&](const std::string& t) { titles.push_back(t); });
    SendTitle("未命名");
    SetTitleHook(old);
    // The hook is gone by now, so this title must not be noted.
    SendTitle("after");
    EXPECT_EQ(titles, (std::vector<std::string>{"未命名"}));
}
