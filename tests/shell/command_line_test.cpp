/*
 * Checks how program arguments become a startup command. Each case gives a fresh CCommandLineInfo
 * one argument list through Parse and reads its public fields, so no result carries over. The file
 * cases need real entries on disk, made in a temporary folder, while the last test converts
 * strings alone and its paths need not exist.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "shell/command_line.h"
#include "tests/support/test_support.h"

namespace {

TEST(CommandLine, TakesTheFirstLocalRegularFileOnly)
{
    testsupport::TempDir dir;
    const std::string toy = dir.file("a.toy");
    const std::string other = dir.file("b.toy");
    ASSERT_TRUE(testsupport::WriteFile(toy, "x"));
    ASSERT_TRUE(testsupport::WriteFile(other, "y"));

    CCommandLineInfo none;
    none.Parse({});
    EXPECT_EQ(none.m_nShellCommand, CCommandLineInfo::FileNew);
    EXPECT_TRUE(none.m_bShowSplash);
    EXPECT_FALSE(none.m_bQuickStart);

    CCommandLineInfo info;
    // Both files exist, so the second would be a valid choice too; the first must win.
    info.Parse({toy, other});
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(info.m_strFileName, toy);

    CCommandLineInfo uri;
    // The folder's own leading slash leaves the host part empty, and %2E must decode to a dot for
    // the result to equal toy.
    uri.Parse({"file://" + dir.path().string() + "/a%2Etoy"});
    EXPECT_EQ(uri.m_strFileName, toy);
}

TEST(CommandLine, RefusesWhatIsNoLocalRegularFile)
{
    testsupport::TempDir dir;
    const std::string fifo = dir.file("pipe.toy");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // At 604 characters the name exceeds the 255 bytes usual Linux file systems allow, so it is
    // only passed, never created.
    const std::string longName = dir.file(std::string(600, 'n') + ".toy");
    const std::vector<std::string> refused = {
        dir.path().string(),              // a folder
        fifo,                             // a FIFO would block the open for ever
        "/dev/null",                      // a device
        dir.file("missing.toy"),          // nothing there
        "http://example.invalid/a.toy",   // not local
        "file://otherhost/tmp/a.toy",     // another machine's file
        longName,                         // longer than any fixed buffer
    };
    for (const std::string& arg : refused) {
        CCommandLineInfo info;
        info.Parse({arg});
        EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew) << arg;
        EXPECT_TRUE(info.m_strFileName.empty()) << arg;
        // The refused argument is kept exactly as given, URIs included.
        EXPECT_EQ(info.m_strRefused, arg);
    }
}

TEST(CommandLine, Switches)
{
    struct Case {
        std::vector<std::string> args;
        bool splash;
        bool quick;
        CCommandLineInfo::ShellCommand command;
    };
    // --no-splash shows up in m_bQuickStart while m_bShowSplash stays true; an unknown switch
    // gives the same fields as no arguments.
    const Case cases[] = {
        {{"-Embedding"}, false, false, CCommandLineInfo::FileNothing},
        {{"--automation"}, false, false, CCommandLineInfo::FileNothing},
        {{"--no-splash"}, true, true, CCommandLineInfo::FileNew},
        {{"-unknown"}, true, false, CCommandLineInfo::FileNew},
    };
    for (const Case& c : cases) {
        CCommandLineInfo info;
        info.Parse(c.args);
        // The first argument labels a failure, so a case needs at least one.
        EXPECT_EQ(info.m_bShowSplash, c.splash) << c.args[0];
        EXPECT_EQ(info.m_bQuickStart, c.quick) << c.args[0];
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.args[0];
    }
}

TEST(CommandLine, LocalPathFromArgument)
{
    EXPECT_EQ(LocalPathFromArgument("/tmp/a b.toy"), "/tmp/a b.toy");
    EXPECT_EQ(LocalPathFromArgument("file:///tmp/a%20b.toy"), "/tmp/a b.toy");
    EXPECT_EQ(LocalPathFromArgument("FILE://localhost/tmp/x"), "/tmp/x");
    // A decoded %00 would end a C string early, so the whole argument yields an empty path.
    EXPECT_EQ(LocalPathFromArgument("file:///tmp/%00x"), "");
    EXPECT_EQ(LocalPathFromArgument("sftp://host/tmp/x"), "");
    // A colon without slashes after it makes no scheme; the name comes back unchanged.
    EXPECT_EQ(LocalPathFromArgument("relative:name.toy"), "relative:name.toy");
}

} // namespace
