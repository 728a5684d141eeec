#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(Profile, ValuesLiveInTheTestHome)
{
    const char* home = std::getenv("QUILLON_HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(platform::ProfileFileName(), std::string(home) + "/Tavernel.conf");

    platform::ClearProfileSection("Test");
    EXPECT_EQ(platform::GetProfileString("Test", "Panes_0", "-1 150 -1 150"), "-1 150 -1 150");
    EXPECT_TRUE(platform::WriteProfileString("Test", "Panes_0", "1 200 -1 150"));
    EXPECT_EQ(platform::GetProfileString("Test", "Panes_0", ""), "1 200 -1 150");
    EXPECT_TRUE(platform::WriteProfileInt("Test", "Bars", -3));
    EXPECT_EQ(platform::GetProfileInt("Test", "Bars", 0), -3);
    EXPECT_EQ(platform::GetProfileInt("Test", "Panes_0", 9), 9); // not a number
    EXPECT_EQ(platform::GetProfileInt("Test", "Missing", 5), 5);
    platform::ClearProfileSection("Test");
    EXPECT_EQ(platform::GetProfileString("Test", "Panes_0", "none"), "none");
}

TEST(Profile, ASectionWrittenWholeReplacesItsEntriesOnly)
{
    ASSERT_TRUE(platform::WriteProfileString("Other", "Keep", "kept"));
    ASSERT_TRUE(platform::WriteProfileSection("List", {{"File1", "/a b/one.toy"}, {"File2", "/two.toy"}}));
    // A shorter list leaves no entry of the longer one behind.
    ASSERT_TRUE(platform::WriteProfileSection("List", {{"File1", "/three.toy"}}));
    EXPECT_EQ(platform::GetProfileString("List", "File1", ""), "/three.toy");
    EXPECT_EQ(platform::GetProfileString("List", "File2", "gone"), "gone");
    EXPECT_EQ(platform::GetProfileString("Other", "Keep", ""), "kept");
    ASSERT_TRUE(platform::WriteProfileSection("List", {}));
    EXPECT_EQ(platform::GetProfileString("List", "File1", "gone"), "gone");
}

} // namespace
