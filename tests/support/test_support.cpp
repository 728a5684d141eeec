#include "tests/support/test_support.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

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

void RemoveHome()
{
    std::error_code ec;
    if (!g_home.empty())
        fs::remove_all(g_home, ec);
}
} // namespace

void PrepareEnvironment()
{
    g_home = MakeTempDir(fs::temp_directory_path(), "quillon-test-");
    setenv("QUILLON_HOME", g_home.c_str(), 1);
    fs::path runtime = g_home / "runtime";
    fs::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    std::atexit(RemoveHome);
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
