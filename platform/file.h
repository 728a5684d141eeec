#pragma once
// The system's file handle: POSIX files with the open modes the streams use, and
// the advisory locks that stand for "sharing denied" everywhere in the project.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class File {
public:
    // Open modes: read (others may read, no writer may lock the file meanwhile)
    // and create-or-truncate for writing (no other reader or writer may lock it).
    static constexpr unsigned modeRead = 0x4;
    static constexpr unsigned modeCreate = 0x8;

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Mode 0x4 reads under a shared lock, 0x8 (alone or with 0x4) creates for writing
    // under an exclusive lock, 0 reads without a lock. False when the file cannot be
    // opened or another holder's lock excludes us; the reason is in LastError().
    bool Open(const std::string& path, unsigned mode);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Bytes read (0 at the end of the file), or -1 on a fault.
    long long Read(void* p, std::size_t n);
    // Writes all n bytes; false on a fault (a full disk included).
    bool Write(const void* p, std::size_t n);
    // Forces the written data to the disk.
    bool Sync();
    std::uint64_t Size() const;
    // The offset the next Read starts at; false when there is none to tell
    // (no file open, or a pipe).
    bool Position(std::uint64_t& at) const;
    int Handle() const { return m_fd; }
    const std::string& LastError() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

// True for a regular file (after symbolic links). Readers check this before they
// open a name the user or the disk chose: a FIFO or a device there would block the
// open or the read for ever.
bool IsRegularFile(const std::string& path);
// True when nothing at all is at path (the readers of optional files then use
// their defaults); false when something is there or the path cannot be examined.
bool IsAbsent(const std::string& path);

// Advisory whole-file locks on an open descriptor; never wait.
bool LockShared(int fd);
bool LockExclusive(int fd);
void Unlock(int fd);

} // namespace platform
