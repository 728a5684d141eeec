#include "kernel/mesh/block_values.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/record_io.h"
#include "foundation/stream.h"

namespace gomb {
namespace block {

namespace {

void DropSeparator(CStreamI& in)
{
    if (!in.ascii()) {
        unsigned char c;
        in.take(&c, 1);
    }
}

bool Token(CStreamI& in, char* buf, unsigned size, const char*& first, const char*& last)
{
    buf[0] = 0;
    in.get_token(buf, size);
    first = buf;
    last = buf + std::strlen(buf);
    if (last > first && last[-1] == '\r')
        --last;
    if (first < last && *first == '+')
        ++first;
    return first < last;
}

} // namespace

bool ReadInt(CStreamI& in, int& v)
{
    int32_t x = 0;
    if (!record::ReadI32(in, x, true))
        return false;
    v = x;
    return true;
}

bool ReadDouble(CStreamI& in, double& v)
{
    return record::ReadDouble(in, v, true);
}

bool ReadFloat(CStreamI& in, float& v)
{
    if (in.ascii()) {
        char buf[1024];
        const char *first, *last;
        if (!Token(in, buf, sizeof buf, first, last))
            return false;
        float x = 0;
        const auto r = std::from_chars(first, last, x);
        if (r.ec != std::errc() || r.ptr != last || !std::isfinite(x))
            return false;
        v = x;
        return true;
    }
    unsigned char b[4];
    if (!ReadRaw(in, b, 4))
        return false;
    const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    float x = 0.0f;
    std::memcpy(&x, &bits, sizeof x);
    DropSeparator(in);
    if (!std::isfinite(x))
        return false;
    v = x;
    return true;
}

bool ReadBool(CStreamI& in, bool& v)
{
    if (in.ascii()) {
        int x = 0;
        if (!ReadInt(in, x))
            return false;
        v = x != 0;
        return true;
    }
    unsigned char b = 0;
    if (!ReadRaw(in, &b, 1))
        return false;
    v = b != 0;
    DropSeparator(in);
    return true;
}

void DropTagBlank(CStreamI& in)
{
    DropSeparator(in);
}

bool ReadRaw(CStreamI& in, void* p, unsigned n)
{
    return n == 0 || in.take(p, n) == int(n);
}

bool ReadTag(CStreamI& in, char (&tag)[7])
{
    std::memset(tag, 0, sizeof tag);
    return ReadRaw(in, tag, 6);
}

} // namespace block
} // namespace gomb
