/*
 * Checks opening, reading and writing through the file wrapper, its failure answers, and the locks
 * it holds while a file is open. The lock test needs a second process, so it forks a child that
 * reports by its exit status.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file.h"
#include "tests/support/test_support.h"

using platform::File;

TEST(PlatformFile, WriteThenReadBack)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("a.bin");
    {
        File f;
        ASSERT_TRUE(f.Open(path, File::modeCreate));
        ASSERT_TRUE(f.Write("hello", 5));
        EXPECT_EQ(f.Size(), 5u);
    }
    File f;
    ASSERT_TRUE(f.Open(path, File::modeRead));
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0);
}

TEST(PlatformFile, OpenFailuresAreReported)
{
    testsupport::TempDir dir;
    File f;
    EXPECT_FALSE(f.Open(dir.file("missing"), File::modeRead));
    EXPECT_FALSE(f.LastError().empty());
    EXPECT_FALSE(f.Open(dir.path().string(), File::modeRead)); // a folder
    EXPECT_FALSE(f.Open(dir.file("no/such/folder/x"), File::modeCreate));
    EXPECT_FALSE(f.IsOpen());
    // A file that is not open answers -1, which differs from the 0 given at the end of a file.
    EXPECT_EQ(f.Read(nullptr, 0), -1);
    EXPECT_FALSE(f.Write("x", 1));
}

TEST(PlatformFile, LocksExcludeWritersAcrossProcesses)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("locked.toy");
    ASSERT_TRUE(testsupport::WriteFile(path, "keep"));
    File reader;
    ASSERT_TRUE(reader.Open(path, File::modeRead));

    // Another process may read the file but not create over it while we read it.
    pid_t pid = fork();
    // The child leaves by _exit, so it does not run the remaining tests or exit handlers. In the
    // status 1 means it could read and 2 that it could create; both together would give 3.
    if (pid == 0) {
        File other, writer;
        bool canRead = other.Open(path, File::modeRead);
        bool canWrite = writer.Open(path, File::modeCreate);
        _exit((canRead ? 1 : 0) | (canWrite ? 2 : 0));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(testsupport::ReadFile(path), "keep"); // the refused writer truncated nothing

    reader.Close();
    File writer;
    EXPECT_TRUE(writer.Open(path, File::modeCreate));
}
