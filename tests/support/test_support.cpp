#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace testsupport {

namespace {
fs::path MakeTempDir(const fs::path& under, const char* prefix)
{
    std::string templ = (under / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create a temporary folder in " + under.string());
    return templ;
}

fs::path g_home;
std::vector<void (*)()>& CaseResets()
{
    static std::vector<void (*)()> resets;
    return resets;
}

void RemoveHome()
{
    std::error_code ec;
    if (!g_home.empty())
        fs::remove_all(g_home, ec);
}

// Points the program's per-user files and runtime folder at home.
void UseHome(const fs::path& home)
{
    setenv("QUILLON_HOME", home.c_str(), 1);
    fs::path runtime = home / "runtime";
    fs::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

// A lock file this process holds: its first line is our process id. The
// program takes its running-copy marker once per process, as a running program
// does, and keeps it until the process ends.
bool HeldByThisProcess(const fs::path& path)
{
    if (path.extension() != ".lock")
        return false;
    std::ifstream in(path);
    std::string pid;
    return std::getline(in, pid) && pid == std::to_string(getpid());
}

// Several cases share a process (one per suite), yet each must start as in a
// fresh one: with no settings, recent files or projects left by the last. The
// home stays where it is, as it does for a running program, and so does what
// objects living for the whole process hold on to: the program's private
// temporary folder and the lock files the process holds.
class FreshHomePerCase : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        UseHome(g_home);
        for (void (*reset)() : CaseResets())
            reset();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::error_code ec;
        std::vector<fs::path> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(g_home, ec)) {
            const std::string name = entry.path().filename().string();
            if (name != "runtime" && name.rfind("~Temp.", 0) != 0 && !HeldByThisProcess(entry.path()))
                left.push_back(entry.path());
        }
        for (const fs::path& path : left)
            fs::remove_all(path, ec);
    }
};
} // namespace

void OnEveryCase(void (*reset)())
{
    CaseResets().push_back(reset);
}

void PrepareEnvironment()
{
    g_home = MakeTempDir(fs::temp_directory_path(), "quillon-test-");
    UseHome(g_home);
    std::atexit(RemoveHome);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerCase);
}

CommaDecimalLocale::CommaDecimalLocale()
{
    m_ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

CommaDecimalLocale::~CommaDecimalLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

TempDir::TempDir()
{
    const char* home = std::getenv("QUILLON_HOME");
    m_path = MakeTempDir(home ? fs::path(home) : fs::temp_directory_path(), "t-");
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

std::string TestDataFile(const std::string& name)
{
    return std::string(QUILLON_TEST_DATA) + "/" + name;
}

std::string BuildTreeFile(const std::string& name)
{
    return std::string(QUILLON_BUILD_TREE) + "/" + name;
}

std::string BzStreamLookalike(std::size_t size)
{
    std::mt19937 random(83);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(random());
    const std::string blockMagic = "\x31\x41\x59\x26\x53\x59", endMark = "\x17\x72\x45\x38\x50\x90";
    for (std::size_t at = 16; at + 32 < size; at += std::size_t(512) << 10)
        bytes.replace(at, blockMagic.size(), blockMagic);
    if (size >= 10)
        bytes.replace(size - 10, endMark.size(), endMark);
    return bytes;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

} // namespace testsupport
