/*
 * Checks the list of recently used projects: its order, its size limit, the form of its paths, its
 * copy in the profile and the shortening of long paths. The list writes its changes to the profile
 * itself but reads it only when ReadList is called, so a second list object stands for a later
 * run. The tests share one profile section, which the fixture clears.
 */
#include "services/recent_file_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/profile.h"

namespace {

constexpr const char* kSection = "Recent File List";

class RecentFileListTest : public ::testing::Test {
protected:
    // Cleared before as well as after, so entries left by a run that broke off cannot slip in.
    void SetUp() override { platform::ClearProfileSection(kSection); }
    void TearDown() override { platform::ClearProfileSection(kSection); }
};

TEST_F(RecentFileListTest, NewestFirstAtMostFourAndKeptInTheProfile)
{
    CRecentFileList list;
    for (const char* path : {"/p/a.toy", "/p/b.toy", "/p/c.toy", "/p/d.toy"})
        list.Add(path);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/p/d.toy", "/p/c.toy", "/p/b.toy", "/p/a.toy"}));

    // Again: an entry moves to the front instead of standing twice.
    list.Add("/p/b.toy");
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/p/b.toy", "/p/d.toy", "/p/c.toy", "/p/a.toy"}));
    // A fifth: the oldest drops off.
    list.Add("/p/e.toy");
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/p/e.toy", "/p/b.toy", "/p/d.toy", "/p/c.toy"}));

    // The profile holds the list under the names "File1" ... in order.
    EXPECT_EQ(platform::GetProfileString(kSection, "File1", ""), "/p/e.toy");
    EXPECT_EQ(platform::GetProfileString(kSection, "File4", ""), "/p/c.toy");
    EXPECT_EQ(platform::GetProfileString(kSection, "File5", "none"), "none");
    // The project already at the top changes nothing: the profile is not rewritten.
    ASSERT_TRUE(platform::WriteProfileString(kSection, "File2", "/elsewhere.toy"));
    // The value planted under "File2" is a marker: any rewrite of the section would replace it
    // with "/p/b.toy".
    list.Add("/p/e.toy");
    EXPECT_EQ(platform::GetProfileString(kSection, "File2", ""), "/elsewhere.toy");

    // Removing writes too: another list (a later run of the program) reads the rest.
    list.Remove(1);
    list.Remove(7);  // outside: ignored
    list.Remove(-1); // outside: ignored
    CRecentFileList later;
    later.ReadList();
    // Remove(1) took out "/p/b.toy", and the rewrite replaced the marker in "File2" with
    // "/p/d.toy".
    EXPECT_EQ(later.Entries(), (std::vector<std::string>{"/p/e.toy", "/p/d.toy", "/p/c.toy"}));
    // With three entries left the old fourth name must go too, or the next ReadList would bring
    // back "/p/c.toy" from it.
    EXPECT_EQ(platform::GetProfileString(kSection, "File4", "none"), "none");
    EXPECT_EQ(later.Entry(3), "");
    EXPECT_EQ(later.MenuText(0), "&1 /p/e.toy");
    EXPECT_EQ(later.MenuText(3), "");
}

TEST_F(RecentFileListTest, PathsAreStoredAbsoluteAndPlain)
{
    CRecentFileList list;
    list.Add("");
    EXPECT_EQ(list.Count(), 0);
    list.Add("/p/q/../a.toy");
    list.Add("/p/./a.toy"); // the same file
    list.Add("relative.toy");
    ASSERT_EQ(list.Count(), 2);
    // A relative path is completed from the current folder; it was added last and so stands first.
    EXPECT_EQ(list.Entry(0), (std::filesystem::current_path() / "relative.toy").string());
    EXPECT_EQ(list.Entry(1), "/p/a.toy");
}

TEST_F(RecentFileListTest, ReadingSkipsHolesAndRepeatsAndStopsAtTheSize)
{
    platform::WriteProfileString(kSection, "File1", "/p/a.toy");
    platform::WriteProfileString(kSection, "File2", "");
    platform::WriteProfileString(kSection, "File3", "/p/a.toy");
    platform::WriteProfileString(kSection, "File4", "/p/b.toy");
    platform::WriteProfileString(kSection, "File5", "/p/c.toy"); // past the size
    CRecentFileList list;
    list.ReadList();
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/p/a.toy", "/p/b.toy"}));
    CRecentFileList two(2);
    two.ReadList();
    // The size limits the names read, not the entries found: "File1" and the empty "File2" use up
    // both places, so "/p/b.toy" is not reached.
    EXPECT_EQ(two.Entries(), (std::vector<std::string>{"/p/a.toy"}));
}

TEST(RecentFileListAbbreviate, LongPathsKeepTheirEnds)
{
    struct Case {
        const char* path;
        // Counted in characters, not bytes: the shortened Chinese path below has exactly 18
        // characters but more bytes.
        std::size_t max;
        const char* shown;
    };
    // The first folder and as many last parts as fit are kept. At 30,
    // "/home/.../december/dragon.toy" takes 29, and "/2026" would make it 34. At 15 the first
    // folder goes too, and a file name is shown whole even when it is longer than max.
    const Case cases[] = {
        {"/home/ann/toy.toy", 30, "/home/ann/toy.toy"},
        {"/home/ann/projects/toys/2026/december/dragon.toy", 30, "/home/.../december/dragon.toy"},
        {"/home/ann/projects/toys/2026/december/dragon.toy", 20, "/home/.../dragon.toy"},
        {"/home/ann/projects/toys/2026/december/dragon.toy", 15, ".../dragon.toy"},
        {"/home/ann/projects/a-very-long-project-name.toy", 20, "a-very-long-project-name.toy"},
        {"/数据/玩具/设计/二零二六/十二月/小龙.toy", 18, "/数据/.../十二月/小龙.toy"},
        {"no-folder-at-all-but-a-long-name.toy", 10, "no-folder-at-all-but-a-long-name.toy"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRecentFileList::Abbreviate(c.path, c.max), c.shown) << c.path << " " << c.max;
}

} // namespace
