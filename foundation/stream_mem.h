#pragma once
// A stream over bytes in memory: what is written is appended to the data, reading
// takes the data from the read position on.
#include "foundation/cvector.h"
#include "foundation/stream.h"

namespace gomb {

class CStreamMem : public CStreamIO {
public:
    // Binary, unbuffered; the data reserves that many bytes.
    explicit CStreamMem(unsigned reserve = 4096);
    // Copies the modes, the data and the read position.
    CStreamMem(const CStreamMem& o);
    // Copies the data and the read position, not the modes; the read buffer is
    // emptied, so that reading goes on from the copied position.
    CStreamMem& operator=(const CStreamMem& o);
    ~CStreamMem() override = default;

    // The read position: the index of the next byte a refill takes into the read
    // buffer. Bytes already in the read buffer are still delivered first; call
    // initialize() to drop them.
    unsigned get_position() const { return m_pos; }
    void set_position(unsigned pos) { m_pos = pos; }
    cvector<unsigned char>& get_buffer() { return m_data; }
    const cvector<unsigned char>& get_buffer() const { return m_data; }
    // Bytes from the read position to the end.
    unsigned size() const;
    unsigned capacity() const { return m_data.capacity(); }
    // No data at all.
    bool empty() const { return m_data.empty(); }
    // Frees the data; the read position becomes 0.
    void clear();
    void reserve(unsigned n) { m_data.reserve(n); }
    // The data size becomes read position + n.
    void resize(unsigned n);

    // Writes up to n bytes from the read position to o and advances past them.
    void copy_to(CStreamO& o, unsigned n);
    // Grows the data by n bytes read from i; bytes that do not arrive are zero.
    void copy_from(CStreamI& i, unsigned n);
    // Writes the whole data to o, from its first byte, whatever the read position.
    void copy_all(CStreamO& o) const;

protected:
    // Appends the bytes, growing the data to exactly the new size.
    bool write_buffer(const unsigned char* p, unsigned n) override;
    unsigned char* read_to_buffer(unsigned char* p, unsigned n) override;
    bool source_left(std::uint64_t& n) const override;

private:
    // Empties the read buffer: its bytes came from data that is no longer there.
    void drop_read_buffer();

    cvector<unsigned char> m_data;
    unsigned m_pos = 0;
};

} // namespace gomb
