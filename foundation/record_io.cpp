#include "foundation/record_io.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/stream.h"

namespace gomb {
namespace record {

namespace {

bool ReadBytes(CStreamI& s, unsigned char* b, unsigned n)
{
    return s.take(b, n) == int(n);
}

void DropSeparator(CStreamI& s, bool separated)
{
    if (separated && !s.ascii()) {
        unsigned char c;
        s.take(&c, 1); // a record that ends without its last separator is still whole
    }
}

// The next token; false when there is none.
bool Token(CStreamI& s, char* buf, unsigned size)
{
    buf[0] = 0;
    s.get_token(buf, size);
    return buf[0] != 0;
}

// The token's number text: a leading '+' and a trailing carriage return (a line
// end of another system) are not part of it.
bool NumberToken(CStreamI& s, char* buf, unsigned size, const char*& first, const char*& last)
{
    if (!Token(s, buf, size))
        return false;
    first = buf;
    last = buf + std::strlen(buf);
    if (last > first && last[-1] == '\r')
        --last;
    if (first < last && *first == '+')
        ++first;
    return first < last;
}

template <typename T>
bool Parse(const char* first, const char* last, T& v)
{
    T value{};
    const auto r = std::from_chars(first, last, value);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    v = value;
    return true;
}

uint32_t LoadLE32(const unsigned char* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

} // namespace

bool ReadU32(CStreamI& s, uint32_t& v, bool separated)
{
    if (s.ascii()) {
        // Written as an unsigned value; a signed text is taken modulo 2^32.
        char buf[1024];
        const char *first, *last;
        if (!NumberToken(s, buf, sizeof buf, first, last))
            return false;
        unsigned long long u = 0;
        long long i = 0;
        if (Parse(first, last, u))
            v = uint32_t(u);
        else if (Parse(first, last, i))
            v = uint32_t(i);
        else
            return false;
        return true;
    }
    unsigned char b[4];
    if (!ReadBytes(s, b, 4))
        return false;
    v = LoadLE32(b);
    DropSeparator(s, separated);
    return true;
}

bool ReadI32(CStreamI& s, int32_t& v, bool separated)
{
    uint32_t u = 0;
    if (!ReadU32(s, u, separated))
        return false;
    v = int32_t(u);
    return true;
}

bool ReadDouble(CStreamI& s, double& v, bool separated)
{
    if (s.ascii()) {
        char buf[1024];
        const char *first, *last;
        double x = 0.0;
        if (!NumberToken(s, buf, sizeof buf, first, last) || !Parse(first, last, x) || !std::isfinite(x))
            return false;
        v = x;
        return true;
    }
    unsigned char b[8];
    if (!ReadBytes(s, b, 8))
        return false;
    const uint64_t bits = uint64_t(LoadLE32(b)) | uint64_t(LoadLE32(b + 4)) << 32;
    double x = 0.0;
    std::memcpy(&x, &bits, sizeof x);
    DropSeparator(s, separated);
    if (!std::isfinite(x))
        return false;
    v = x;
    return true;
}

bool ReadFloat(CStreamI& s, float& v, bool separated)
{
    if (s.ascii()) {
        char buf[1024];
        const char *first, *last;
        float x = 0.0f;
        if (!NumberToken(s, buf, sizeof buf, first, last) || !Parse(first, last, x) || !std::isfinite(x))
            return false;
        v = x;
        return true;
    }
    unsigned char b[4];
    if (!ReadBytes(s, b, 4))
        return false;
    const uint32_t bits = LoadLE32(b);
    float x = 0.0f;
    std::memcpy(&x, &bits, sizeof x);
    DropSeparator(s, separated);
    if (!std::isfinite(x))
        return false;
    v = x;
    return true;
}

bool Skip(CStreamI& s, unsigned n)
{
    unsigned char b[64];
    while (n > 0) {
        const unsigned k = n < sizeof b ? n : unsigned(sizeof b);
        if (!ReadBytes(s, b, k))
            return false;
        n -= k;
    }
    return true;
}

} // namespace record
} // namespace gomb
