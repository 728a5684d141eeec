/*
 * Connects the stream classes to one platform file: buffering, tokens and flags stay in the bases,
 * which reach m_file through the overridden hooks. With no file open, reading and writing report a
 * fault, which the bases raise as IOException.
 */
#include "foundation/stream_file.h"

namespace gomb {

CStreamFile::CStreamFile() : CStreamIO(false, false) {}

CStreamFile::CStreamFile(const char* path, unsigned mode) : CStreamIO(false, false)
{
    open(path, mode);
}

bool CStreamFile::open(const char* path, unsigned mode)
{
    // Bytes read ahead from an earlier file must go, or they would be read as the start of the new
    // one.
    initialize();
    if (!path) {
        m_file.Close();
        return false;
    }
    return m_file.Open(path, mode & (modeRead | modeCreate));
}

void CStreamFile::close()
{
    m_file.Close();
    initialize();
}

std::uint64_t CStreamFile::size() const
{
    return m_file.Size();
}

bool CStreamFile::write_buffer(const unsigned char* p, unsigned n)
{
    if (!m_file.IsOpen())
        return false;
    return m_file.Write(p, n);
}

bool CStreamFile::source_left(std::uint64_t& n) const
{
    std::uint64_t at = 0;
    if (!m_file.Position(at))
        return false;
    const std::uint64_t size = m_file.Size();
    // A position past the end gives 0, as the unsigned difference would wrap.
    n = at < size ? size - at : 0;
    return true;
}

unsigned char* CStreamFile::read_to_buffer(unsigned char* p, unsigned n)
{
    if (!m_file.IsOpen())
        return nullptr;
    long long got = m_file.Read(p, n);
    if (got < 0)
        return nullptr;
    return p + got;
}

} // namespace gomb
