/*
 * Wraps a POSIX descriptor together with an advisory flock lock that lasts as long as the file is
 * open. Open takes the lock before it changes any content, and Read and Write loop over partial
 * transfers. The free functions examine paths and lock bare descriptors.
 */
#include "platform/file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

File::~File()
{
    Close();
}

bool File::Open(const std::string& path, unsigned mode)
{
    Close();
    m_error.clear();
    // modeCreate wins over modeRead: with both set (0xC) the file is opened for writing alone and
    // locked exclusively.
    const bool create = (mode & modeCreate) != 0;
    const bool locked = (mode & (modeRead | modeCreate)) != 0;
    // Never truncate before the lock is ours: another holder may still be reading.
    int fd = create ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)
                    : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // open() accepts a directory for reading and the fault would show up at the first read, so it
    // is refused here.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        m_error = std::strerror(EISDIR);
        ::close(fd);
        return false;
    }
    if (locked && !(create ? LockExclusive(fd) : LockShared(fd))) {
        m_error = "the file is in use by another program";
        ::close(fd);
        return false;
    }
    // Devices (a terminal, /dev/full) cannot be truncated and need not be.
    if (create && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
        m_error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!create)
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Set as the last step, so that a failed Open leaves the object closed.
    m_fd = fd;
    return true;
}

void File::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd); // releases the lock as well
        m_fd = -1;
    }
}

// Keeps reading until n bytes are in or the file ends: with n = 100 and 60 bytes left it returns
// 60, and the next call returns 0. After -1 the buffer may hold part of the data and the offset
// may have moved.
long long File::Read(void* p, std::size_t n)
{
    if (m_fd < 0)
        return -1;
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::read(m_fd, static_cast<char*>(p) + done, n - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            m_error = std::strerror(errno);
            return -1;
        }
        if (r == 0)
            break;
        done += std::size_t(r);
    }
    return (long long)done;
}

bool File::Write(const void* p, std::size_t n)
{
    if (m_fd < 0)
        return false;
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::write(m_fd, static_cast<const char*>(p) + done, n - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            m_error = std::strerror(errno);
            return false;
        }
        // write() may take fewer bytes than asked, so the rest is sent in the next round. On a
        // fault, the part already written stays in the file.
        done += std::size_t(r);
    }
    return true;
}

bool File::Sync()
{
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

// 0 also stands for no open file or a failed fstat, not just for an empty file.
std::uint64_t File::Size() const
{
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return 0;
    return std::uint64_t(st.st_size);
}

bool File::Position(std::uint64_t& at) const
{
    if (m_fd < 0)
        return false;
    const off_t r = ::lseek(m_fd, 0, SEEK_CUR);
    if (r < 0)
        return false;
    at = std::uint64_t(r);
    return true;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsAbsent(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a missing file counts as present.
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

bool LockShared(int fd)
{
    int r;
    // LOCK_NB makes a conflicting lock fail at once; the loop repeats just the calls that a signal
    // interrupted.
    do r = flock(fd, LOCK_SH | LOCK_NB); while (r != 0 && errno == EINTR);
    return r == 0;
}

bool LockExclusive(int fd)
{
    int r;
    do r = flock(fd, LOCK_EX | LOCK_NB); while (r != 0 && errno == EINTR);
    return r == 0;
}

void Unlock(int fd)
{
    flock(fd, LOCK_UN);
}

} // namespace platform
