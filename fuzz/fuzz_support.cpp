/*
 * Sets up a private temporary folder once per process and writes the inputs of fuzz runs into it;
 * ScratchFile calls Prepare itself, so it needs no separate call first.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

#include "platform/prompter.h"

namespace fuzzsupport {

namespace {
std::string g_home;

void RemoveHome()
{
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
}
} // namespace

void Prepare()
{
    if (!g_home.empty())
        return;
    std::string templ = (std::filesystem::temp_directory_path() / "quillon-fuzz-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create the fuzz folder");
    // Set only after mkdtemp succeeded, so a failed attempt is not taken for a finished one.
    g_home = templ;
    setenv("QUILLON_HOME", g_home.c_str(), 1);
    // Registered after g_home was constructed, so it runs before that string is destroyed.
    std::atexit(RemoveHome);
    platform::SetPrompter([](const platform::MsgRequest&) { return platform::MsgAnswer::OK; });
}

std::string ScratchFile(const std::string& name, const uint8_t* data, std::size_t size)
{
    Prepare();
    const std::string path = g_home + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    if (size > 0 && std::fwrite(data, 1, size, f) != size) {
        std::fclose(f);
        throw std::runtime_error("cannot write " + path);
    }
    std::fclose(f);
    return path;
}

} // namespace fuzzsupport
