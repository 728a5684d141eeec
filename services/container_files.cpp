/*
 * Stateless helpers for paths, lines and file opening, plus a test for the first ten bytes of a
 * bzip2 stream. Results go back by value, through the caller's string, or as a FILE that the
 * caller must close.
 */
#include "services/container_files.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace containerfiles {

std::string DirOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

bool IsBzStreamStart(const unsigned char* p, std::size_t n)
{
    static const unsigned char block[6] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
    static const unsigned char eos[6] = {0x17, 0x72, 0x45, 0x38, 0x50, 0x90};
    // The length test comes first, since the comparisons read up to p[9].
    return n >= 10 && p[0] == 'B' && p[1] == 'Z' && p[2] == 'h' && p[3] >= '1' && p[3] <= '9'
           && (std::memcmp(p + 4, block, 6) == 0 || std::memcmp(p + 4, eos, 6) == 0);
}

bool ReadLine(std::FILE* f, std::string& line, std::size_t keep)
{
    line.clear();
    bool any = false;
    int c;
    while ((c = getc(f)) != EOF) {
        any = true;
        // With keep 4, "abcdef\n" gives "abcd" and the file stands at the next line. The newline
        // counts towards keep too, so a line without "\n" was either cut or the last one.
        if (line.size() < keep)
            line += char(c);
        if (c == '\n')
            break;
    }
    return any;
}

std::FILE* OpenRegular(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // O_NONBLOCK served only the open; it is cleared again once the file proves regular.
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0
        || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    // On success the FILE owns the descriptor and fclose closes it.
    std::FILE* f = fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
}

} // namespace containerfiles
