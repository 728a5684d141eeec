#pragma once
// A stream over a file of the file layer.
#include <cstdint>

#include "foundation/stream.h"
#include "platform/file.h"

namespace gomb {

class CStreamFile : public CStreamIO {
public:
    // Open modes (bits): read under a shared lock (no writer meanwhile), and create
    // or truncate for writing under an exclusive lock. With neither bit the file is
    // read without a lock; with both it is created for writing.
    static constexpr unsigned modeRead = platform::File::modeRead;
    static constexpr unsigned modeCreate = platform::File::modeCreate;

    // Binary, unbuffered, no file open.
    CStreamFile();
    // As above, then open(path, mode); check with get_file().IsOpen().
    CStreamFile(const char* path, unsigned mode);
    CStreamFile(const CStreamFile&) = delete;
    CStreamFile& operator=(const CStreamFile&) = delete;
    // Closes the file; waiting buffered bytes are not written (flush first).
    ~CStreamFile() override = default;

    // Empties the read buffer, clears the flags and opens the file; false when it
    // cannot be opened (then every read and write is a fault).
    bool open(const char* path, unsigned mode);
    // Closes the file without flushing, then initialize().
    void close();
    // The file's length in bytes.
    std::uint64_t size() const;
    platform::File& get_file() { return m_file; }
    const platform::File& get_file() const { return m_file; }

protected:
    bool write_buffer(const unsigned char* p, unsigned n) override;
    unsigned char* read_to_buffer(unsigned char* p, unsigned n) override;
    bool source_left(std::uint64_t& n) const override;

private:
    platform::File m_file;
};

} // namespace gomb
