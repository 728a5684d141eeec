#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace paths {

namespace {

const char* const kAppFolder = "Quillon";

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeDir()
{
    std::string home = Env("HOME");
    if (!home.empty())
        return home;
    if (const passwd* pw = getpwuid(getuid()))
        if (pw->pw_dir)
            return pw->pw_dir;
    return "/tmp";
}

// $QUILLON_HOME, or the XDG folder named by xdgVar (an absolute path; relative
// values are ignored as the XDG rules say).
std::string DesktopBase(const char* xdgVar, const char* fallbackUnderHome)
{
    std::string home = Env("QUILLON_HOME");
    if (!home.empty())
        return home;
    std::string base = Env(xdgVar);
    if (base.empty() || base[0] != '/')
        base = HomeDir() + "/" + fallbackUnderHome;
    return base;
}

// $QUILLON_HOME, or our own subfolder of the XDG folder named by xdgVar.
std::string UserDir(const char* xdgVar, const char* fallbackUnderHome)
{
    if (!Env("QUILLON_HOME").empty())
        return Env("QUILLON_HOME");
    return DesktopBase(xdgVar, fallbackUnderHome) + "/" + kAppFolder;
}

std::string Ensured(const std::string& dir)
{
    MakeDirs(dir);
    return dir;
}

std::string DirOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The per-process temporary folder: created once for each base folder (tests may
// move $QUILLON_HOME), removed at normal exit by the process that created it.
class TempFolders {
public:
    std::string Get(const std::string& base)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_dir.empty() && m_base == base && m_owner == getpid()
            && access(m_dir.c_str(), F_OK) == 0)
            return m_dir;
        MakeDirs(base);
        std::string templ = base + "/~Temp." + std::to_string(getpid()) + ".XXXXXX";
        if (!mkdtemp(templ.data()))
            return base + "/~Temp"; // unusable, but opens below it fail and report
        RemoveOwn();
        m_base = base;
        m_dir = templ;
        m_owner = getpid();
        return m_dir;
    }
    ~TempFolders()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        RemoveOwn();
    }

private:
    void RemoveOwn()
    {
        // A forked child that exits normally must not remove its parent's folder.
        if (!m_dir.empty() && m_owner == getpid()) {
            std::error_code ec;
            fs::remove_all(m_dir, ec);
        }
        m_dir.clear();
    }
    std::mutex m_mutex;
    std::string m_base, m_dir;
    pid_t m_owner = 0;
};

TempFolders& Temps()
{
    static TempFolders temps;
    return temps;
}

} // namespace

std::string ProgramDir()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return fs::current_path(ec).string();
    return DirOf(exe.string());
}

std::string LibraryFile(const void* address, const std::string& libraryFile)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return libraryFile;
    // The program's own map has no name (dladdr gives argv[0] for it).
    if (!map->l_name || map->l_name[0] == '\0')
        return ProgramDir() + "/" + libraryFile;
    return info.dli_fname ? std::string(info.dli_fname) : libraryFile;
}

std::string ProgramParentDir()
{
    return DirOf(ProgramDir());
}

std::string Resource(const std::string& relative)
{
    return ProgramDir() + "/" + relative;
}

std::string ConfigDir() { return Ensured(UserDir("XDG_CONFIG_HOME", ".config")); }
std::string StateDir() { return Ensured(UserDir("XDG_STATE_HOME", ".local/state")); }
std::string CacheDir() { return Ensured(UserDir("XDG_CACHE_HOME", ".cache")); }

std::string DesktopDataHome() { return DesktopBase("XDG_DATA_HOME", ".local/share"); }
std::string DesktopConfigHome() { return DesktopBase("XDG_CONFIG_HOME", ".config"); }

std::string TempDir()
{
    return Temps().Get(UserDir("XDG_CACHE_HOME", ".cache"));
}

std::string ConfigFile(const std::string& name) { return ConfigDir() + "/" + name; }
std::string StateFile(const std::string& name) { return StateDir() + "/" + name; }
std::string CacheFile(const std::string& name) { return CacheDir() + "/" + name; }
std::string TempFile(const std::string& name) { return TempDir() + "/" + name; }

bool MakeDirs(const std::string& dir)
{
    if (dir.empty())
        return false;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string parent = DirOf(dir);
    if (parent != dir && parent != "/" && parent != ".")
        MakeDirs(parent);
    if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST)
        return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return false;
}

} // namespace paths
} // namespace platform
