#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <QUrl>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/local_file_url.h"
#include "platform/paths.h"
#include "tests/support/test_support.h"

namespace paths = platform::paths;

namespace {

// Sets or unsets environment variables for one test and restores them.
class EnvGuard {
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> m_saved;
};

bool IsPrivateDir(const std::string& dir)
{
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700;
}

} // namespace

TEST(PlatformPaths, QuillonHomeHoldsEveryWritableFile)
{
    testsupport::TempDir home;
    EnvGuard env;
    env.Set("QUILLON_HOME", home.path().c_str());
    env.Set("XDG_CONFIG_HOME", "/nonexistent/config");
    const std::string h = home.path().string();
    EXPECT_EQ(paths::ConfigFile("Quillon.ini"), h + "/Quillon.ini");
    EXPECT_EQ(paths::StateFile("QNLog.txt"), h + "/QNLog.txt");
    EXPECT_EQ(paths::CacheDir(), h);
    const std::string temp = paths::TempDir();
    EXPECT_EQ(temp.rfind(h + "/~Temp.", 0), 0u) << temp;
    EXPECT_TRUE(IsPrivateDir(temp));
    EXPECT_EQ(paths::TempDir(), temp); // one folder per running program
    EXPECT_EQ(paths::TempFile("tmp.toy"), temp + "/tmp.toy");
}

TEST(PlatformPaths, XdgFoldersWithoutQuillonHome)
{
    testsupport::TempDir root;
    EnvGuard env;
    env.Set("QUILLON_HOME", nullptr);
    const std::string r = root.path().string();
    env.Set("XDG_CONFIG_HOME", (r + "/cfg").c_str());
    env.Set("XDG_STATE_HOME", (r + "/state").c_str());
    env.Set("XDG_CACHE_HOME", "relative/ignored"); // not absolute: the default under HOME
    env.Set("HOME", (r + "/home").c_str());
    EXPECT_EQ(paths::ConfigDir(), r + "/cfg/Quillon");
    EXPECT_TRUE(IsPrivateDir(r + "/cfg/Quillon"));
    EXPECT_EQ(paths::StateFile("QNLog.txt"), r + "/state/Quillon/QNLog.txt");
    EXPECT_EQ(paths::CacheDir(), r + "/home/.cache/Quillon");
    EXPECT_EQ(paths::TempDir().rfind(r + "/home/.cache/Quillon/~Temp.", 0), 0u);
}

TEST(PlatformPaths, TwoProcessesNeverShareTheTemporaryFolder)
{
    testsupport::TempDir home;
    EnvGuard env;
    env.Set("QUILLON_HOME", home.path().c_str());
    const std::string mine = paths::TempDir();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        const std::string other = paths::TempDir();
        const char ok = (other != mine && IsPrivateDir(other)) ? 1 : 0;
        (void)!write(fds[1], &ok, 1);
        _exit(0);
    }
    close(fds[1]);
    char ok = 0;
    ASSERT_EQ(read(fds[0], &ok, 1), 1);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(IsPrivateDir(mine)); // the child's exit left ours alone
}

TEST(PlatformPaths, ResourcesLieBesideTheProgram)
{
    const std::string dir = paths::ProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(access((dir + "/platform_tests").c_str(), X_OK), 0) << dir;
    EXPECT_EQ(paths::Resource("Languages/x"), dir + "/Languages/x");
    EXPECT_EQ(dir.rfind(paths::ProgramParentDir() + "/", 0), 0u);
}

TEST(PlatformPaths, LibraryFileIsTheSharedLibraryOrItsNameBesideTheProgram)
{
    // Code of a shared library: that library's own file (the tests link our
    // libraries' objects into the program, so a library of Qt stands here).
    const std::string shared = paths::LibraryFile(reinterpret_cast<const void*>(&qVersion), "libOther.so");
    const std::string qtCore = "/libQt6Core.so.6";
    ASSERT_GT(shared.size(), qtCore.size()) << shared;
    EXPECT_EQ(shared.substr(shared.size() - qtCore.size()), qtCore);
    // Our own libraries' code stands for the named library beside the program.
    EXPECT_EQ(paths::LibraryFile(reinterpret_cast<const void*>(&paths::ProgramDir), "libplatform.so"),
        paths::ProgramDir() + "/libplatform.so");
    // Code of the program itself stands for the named library beside it, however
    // the program was started.
    EXPECT_EQ(paths::LibraryFile(reinterpret_cast<const void*>(&IsPrivateDir), "libAtelion.so"),
        paths::ProgramDir() + "/libAtelion.so");
    // No code at all.
    EXPECT_EQ(paths::LibraryFile(nullptr, "libAtelion.so"), "libAtelion.so");
}

TEST(PlatformPaths, MakeDirsCreatesParents)
{
    testsupport::TempDir root;
    const std::string deep = root.file("a/b/c");
    EXPECT_TRUE(paths::MakeDirs(deep));
    EXPECT_TRUE(IsPrivateDir(deep));
    EXPECT_TRUE(paths::MakeDirs(deep)); // exists already
    ASSERT_TRUE(testsupport::WriteFile(root.file("file"), "x"));
    EXPECT_FALSE(paths::MakeDirs(root.file("file")));
}

// Dropped URLs name files byte for byte: names in UTF-8 and in GBK (not UTF-8,
// so no QString holds them), with blanks and percent signs, on this host or
// another; other schemes name no file.
TEST(LocalFileOfUrl, NamesComeByteForByteAsTheFileSystemHasThem)
{
    const struct {
        const char* url;
        std::string path;
    } cases[] = {
        {"file:///tmp/plain.toy", "/tmp/plain.toy"},
        {"file:///tmp/a%20b%25c.toy", "/tmp/a b%c.toy"},
        {"file:///tmp/%E6%A8%A1%E5%9E%8B.toy", "/tmp/\xE6\xA8\xA1\xE5\x9E\x8B.toy"},
        {"file:///tmp/%C4%A3%D0%CD.toy", "/tmp/\xC4\xA3\xD0\xCD.toy"},
        {"file:///%C4%A3/%D0%CD%20x.tob", "/\xC4\xA3/\xD0\xCD x.tob"},
        {"file://localhost/tmp/l.obj", "/tmp/l.obj"},
        {"file://server/share/s.toy", "//server/share/s.toy"},
        {"http://example.com/a.toy", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(platform::LocalFileOfUrl(QUrl::fromEncoded(QByteArray(c.url))), c.path);
    }
}
