#include "foundation/record_io.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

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

// A float or a double: in ascii a number token, in binary its little-endian
// bytes; a value that is not finite is none.
template <typename T>
bool ReadFloating(CStreamI& s, T& v, bool separated)
{
    if (s.ascii()) {
        char buf[1024];
        const char *first, *last;
        T x = 0;
        if (!NumberToken(s, buf, sizeof buf, first, last) || !Parse(first, last, x) || !std::isfinite(x))
            return false;
        v = x;
        return true;
    }
    unsigned char b[sizeof(T)];
    if (!ReadBytes(s, b, sizeof b))
        return false;
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    Bits bits = LoadLE32(b);
    if constexpr (sizeof(T) == 8)
        bits |= Bits(LoadLE32(b + 4)) << 32;
    T x = 0;
    std::memcpy(&x, &bits, sizeof x);
    DropSeparator(s, separated);
    if (!std::isfinite(x))
        return false;
    v = x;
    return true;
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
    return ReadFloating(s, v, separated);
}

bool ReadFloat(CStreamI& s, float& v, bool separated)
{
    return ReadFloating(s, v, separated);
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
