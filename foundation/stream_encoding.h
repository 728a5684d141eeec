#pragma once
// The encodings that the ascii and binary streams share between writing and
// reading (stream_out.cpp, stream_in.cpp, stream.cpp): little-endian byte
// images of the fixed-width values, the 32-bit long, and the longest token an
// ascii stream reads into a buffer of its own. Only the streams include it.
#include <cstdint>
#include <cstring>

namespace gomb {
namespace streamcode {

// Little-endian byte images of the fixed-width values.
inline void PutLE(unsigned char* b, std::uint64_t v, unsigned n)
{
    for (unsigned k = 0; k < n; ++k)
        b[k] = static_cast<unsigned char>(v >> (8 * k));
}

inline std::uint64_t GetLE(const unsigned char* b, unsigned n)
{
    std::uint64_t v = 0;
    for (unsigned k = 0; k < n; ++k)
        v |= std::uint64_t(b[k]) << (8 * k);
    return v;
}

inline std::uint32_t FloatBits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

inline float BitsFloat(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

inline std::uint64_t DoubleBits(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

inline double BitsDouble(std::uint64_t u)
{
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

// The stream's long is a 32-bit quantity: cut to the low 32 bits, sign-extended.
inline long Long32(long long v)
{
    return long(std::int32_t(std::uint32_t(std::uint64_t(v))));
}

inline unsigned long ULong32(unsigned long long v)
{
    return (unsigned long)std::uint32_t(v);
}

constexpr unsigned kTokenBufferSize = 1024;

} // namespace streamcode
} // namespace gomb
