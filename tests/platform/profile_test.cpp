#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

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

// Values come back byte for byte however they are written: file names in UTF-8
// and in GBK (no UTF-8, as older Chinese systems name files), text that looks
// like the file's own markings, bytes a line cannot hold.
TEST(Profile, ValuesComeBackByteForByte)
{
    const std::vector<std::string> values = {"/a b/one.toy", "/\xE6\xA8\xA1\xE5\x9E\x8B/x.toy",
        "/\xC4\xA3\xD0\xCD/\xC4\xA3.toy", "@ByteArray(x)", "@@at", "a\nb\r\\c;d=e", "\xFF\xFE", ""};
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(platform::WriteProfileString("Bytes", "One", v));
        EXPECT_EQ(platform::GetProfileString("Bytes", "One", "none"), v);
        ASSERT_TRUE(platform::WriteProfileSection("Bytes", {{"File1", v}, {"File2", v + "2"}}));
        EXPECT_EQ(platform::GetProfileString("Bytes", "File1", "none"), v);
        EXPECT_EQ(platform::GetProfileString("Bytes", "File2", "none"), v + "2");
        platform::WriteProfileSectionLater("Bytes", {{"File1", v + "3"}});
        EXPECT_EQ(platform::GetProfileString("Bytes", "File1", "none"), v + "3");
    }
    platform::ClearProfileSection("Bytes");
}

// Writes left to the side thread and writes made at once, one after the other:
// every read, and the file itself once the writes are done, shows the last one
// made, never an earlier one that ran late.
TEST(Profile, WritesLeftToASideThreadKeepTheirOrderAndAreReadAtOnce)
{
    struct Write {
        bool later;
        const char* value;
    };
    const std::vector<std::vector<Write>> cases = {
        {{true, "/a.toy"}},
        {{true, "/a.toy"}, {true, "/b.toy"}, {true, "/c.toy"}},
        {{true, "/a.toy"}, {false, "/b.toy"}},
        {{false, "/a.toy"}, {true, "/b.toy"}},
        {{true, "/a.toy"}, {false, "/b.toy"}, {true, "/c.toy"}, {true, "/d.toy"}},
    };
    for (const std::vector<Write>& writes : cases) {
        for (const Write& w : writes) {
            if (w.later)
                platform::WriteProfileSectionLater("Later", {{"File1", w.value}});
            else
                ASSERT_TRUE(platform::WriteProfileSection("Later", {{"File1", w.value}}));
        }
        const std::string last = writes.back().value;
        EXPECT_EQ(platform::GetProfileString("Later", "File1", ""), last);

        platform::WriteProfileSectionLater("Later", {{"File1", last + ".again"}});
        platform::WaitForProfileWrites();
        std::ifstream in(platform::ProfileFileName());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(last + ".again"), std::string::npos) << text;
    }
    platform::ClearProfileSection("Later");
}

// A write left to the side thread goes to the profile of the home it was made
// in, even when the home changes before it runs.
TEST(Profile, AWriteLeftToASideThreadGoesToTheProfileOfItsTime)
{
    const std::string first = std::getenv("QUILLON_HOME");
    testsupport::TempDir other;
    platform::ClearProfileSection("Later");
    platform::WriteProfileSectionLater("Later", {{"File1", "/first.toy"}});
    setenv("QUILLON_HOME", other.path().c_str(), 1);
    EXPECT_EQ(platform::GetProfileString("Later", "File1", "none"), "none");
    setenv("QUILLON_HOME", first.c_str(), 1);
    EXPECT_EQ(platform::GetProfileString("Later", "File1", "none"), "/first.toy");
    platform::ClearProfileSection("Later");
}

} // namespace
