/*
 * Routes one buffered byte stream to two writer calls: header text until StartBody(), body bytes
 * after it.
 */
#include "services/container_stream.h"

#include "services/bz_container.h"

namespace {
constexpr unsigned long long kPiece = 1 << 20;
}

CContainerStream::CContainerStream(CBzContainerWriter& writer) : gomb::CStreamO(false, true), m_writer(writer)
{
    set_buffer_capacity(kPiece);
}

void CContainerStream::StartBody()
{
    // Flush before the flag changes, or header bytes still in the buffer would go out as body.
    flush();
    m_body = true;
}

bool CContainerStream::write_buffer(const unsigned char* p, unsigned n)
{
    return m_body ? m_writer.Write(p, n) : m_writer.EmbedLine(reinterpret_cast<const char*>(p), n);
}
