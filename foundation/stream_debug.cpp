#include "foundation/stream_debug.h"

#include <cstdio>

namespace gomb {

CStreamDebug _dump;

CStreamDebug::CStreamDebug() : CStreamO(true, false) {}

bool CStreamDebug::write_buffer(const unsigned char* p, unsigned n)
{
    // Diagnostics never fail the caller: a closed standard error loses them quietly.
    if (n > 0)
        std::fwrite(p, 1, n, stderr);
    return true;
}

} // namespace gomb
