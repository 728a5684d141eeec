/*
 * Writing appends to the end of one byte array, while reading copies from a separate position and
 * moves it on, so the two never disturb each other. Reading removes nothing: consumed bytes stay
 * in front of the position. Buffered transfers come in through write_buffer and read_to_buffer,
 * whereas copy_to and copy_from work on the array directly.
 */
#include "foundation/stream_mem.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace gomb {

CStreamMem::CStreamMem(unsigned reserve) : CStreamIO(false, false)
{
    if (reserve > 0)
        m_data.reserve(reserve);
}

CStreamMem::CStreamMem(const CStreamMem& o) : CStreamIO(o), m_data(o.m_data), m_pos(o.m_pos)
{
    drop_read_buffer();
}

CStreamMem& CStreamMem::operator=(const CStreamMem& o)
{
    if (this != &o) {
        m_data = o.m_data;
        m_pos = o.m_pos;
        drop_read_buffer();
    }
    return *this;
}

void CStreamMem::drop_read_buffer()
{
    // Reading goes on from the read position; the flags stay as they are.
    const bool inFail = CStreamI::fail();
    CStreamI::initialize();
    if (inFail)
        set_input_fail();
}

unsigned CStreamMem::size() const
{
    // The position may lie past the end, and the test keeps the unsigned subtraction from
    // wrapping: 5 bytes at position 8 give 0, not 4294967293.
    return m_pos < m_data.size() ? m_data.size() - m_pos : 0;
}

void CStreamMem::clear()
{
    m_data.clear();
    m_pos = 0;
}

void CStreamMem::resize(unsigned n)
{
    m_data.resize(unsigned(std::min<unsigned long long>(
        (unsigned long long)m_pos + n, UINT_MAX)));
}

bool CStreamMem::write_buffer(const unsigned char* p, unsigned n)
{
    if (n == 0)
        return true;
    const unsigned old = m_data.size();
    if ((unsigned long long)old + n > UINT_MAX)
        return false; // the array counts in 32 bits
    m_data.resize(old + n);
    std::memcpy(m_data.begin() + old, p, n);
    return true;
}

bool CStreamMem::source_left(std::uint64_t& n) const
{
    n = size();
    return true;
}

unsigned char* CStreamMem::read_to_buffer(unsigned char* p, unsigned n)
{
    const unsigned k = std::min(n, size());
    if (k > 0) {
        std::memcpy(p, m_data.begin() + m_pos, k);
        m_pos += k;
    }
    // The result marks the end of what was delivered, so p itself means no data was left.
    return p + k;
}

void CStreamMem::copy_to(CStreamO& o, unsigned n)
{
    const unsigned k = std::min(n, size());
    if (k == 0)
        return;
    o.write(m_data.begin() + m_pos, k);
    // Advancing comes last, so a write that throws leaves these bytes unread.
    m_pos += k;
}

void CStreamMem::copy_from(CStreamI& i, unsigned n)
{
    if (n == 0)
        return;
    const unsigned old = m_data.size();
    // Checked before growing, so this failure leaves the data unchanged.
    if ((unsigned long long)old + n > UINT_MAX)
        throw_exception("write error(write)");
    m_data.resize(old + n);
    unsigned char* dst = m_data.begin() + old;
    std::memset(dst, 0, n);
    i.read(dst, n);
}

void CStreamMem::copy_all(CStreamO& o) const
{
    if (!m_data.empty())
        o.write(m_data.begin(), m_data.size());
}

} // namespace gomb
