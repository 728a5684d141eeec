#pragma once
// Helpers shared by the test programs.
#include <filesystem>
#include <string>

namespace testsupport {

// How long a test waits for an event it expects (a window shown, a frame drawn, a
// file written, a worker ended): long enough that only a hang reaches it on a
// machine whose cores are all busy, with the sanitizers on.
constexpr int kEventWaitMs = 60000;

// A fresh folder under the test run's private home, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// A file of the tests' own data (tests/data in the source tree) and a file at the
// top of the build tree, by name. Only the support library is compiled knowing
// where the trees lie: a folder in a test file's flags would keep that file, and
// its program's precompiled header, from the compiler cache that another checkout
// of the same sources filled.
std::string TestDataFile(const std::string& name);
std::string BuildTreeFile(const std::string& name);

// size random bytes shaped like more of a bzip2 stream to a scan that looks
// only for its marks: a block's magic every 512 KiB and a stream's end mark,
// with a made-up CRC, at the very end. Put after a sound stream, they lead a
// decoding that trusts the marks to take them for more of the stream until it
// meets them.
std::string BzStreamLookalike(std::size_t size);

// Whole contents of a file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes bytes to a file, replacing it; false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);

// Sets the process's numeric locale to one with a decimal comma (de_DE.UTF-8, which
// scripts/setup generates) for the lifetime of the object, then back to "C".
// ok() is false when the system lacks that locale.
class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// Prepares the environment of a test process: a private QUILLON_HOME and XDG_RUNTIME_DIR,
// the home emptied again after every test case.
void PrepareEnvironment();
// Runs reset at the start of every test case, in the emptied home: for what a
// program keeps in memory from its per-user files.
void OnEveryCase(void (*reset)());

} // namespace testsupport
