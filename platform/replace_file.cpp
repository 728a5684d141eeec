/*
 * Replaces a file by writing a temporary one in the same folder and renaming it over the target,
 * so readers see either the old contents or the new.
 */
#include "platform/replace_file.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace platform {

namespace {

std::string DirOf(const std::string& path)
{
    // "a/b.txt" gives "a" and "b.txt" gives "."; "/b.txt" gives an empty string, which still
    // yields a temporary name under "/".
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes, const std::string& tempPrefix)
{
    const std::string dir = DirOf(path);
    paths::MakeDirs(dir);
    std::string temp = dir + "/" + tempPrefix + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += std::size_t(n);
    }
    struct stat st {};
    // mkstemp creates the file readable by its owner only, so the mode is set explicitly.
    mode_t mode = (stat(path.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
    ok = ok && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    // Close comes first in the expression so that the descriptor is released even after an earlier
    // failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

} // namespace platform
