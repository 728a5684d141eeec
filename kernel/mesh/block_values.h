#pragma once
// Checked reading of the tagged values of a mesh block and a paint-atlas chunk.
// Each reader is false when the data ends before the value is whole, an ascii
// token is not a number, or a double or float is not finite; in binary mode it then drops the one separator byte the
// writer put after the value. Tags and raw bytes are read raw in both modes.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/stream.h"

namespace gomb {

namespace block {

bool ReadInt(CStreamI& in, int& v);
bool ReadDouble(CStreamI& in, double& v);
bool ReadFloat(CStreamI& in, float& v);
bool ReadBool(CStreamI& in, bool& v);
// The blank after a six-letter tag: one byte in binary mode, nothing in ascii
// mode (the tokeniser skips it).
void DropTagBlank(CStreamI& in);
// Exactly n raw bytes; false when fewer remain.
bool ReadRaw(CStreamI& in, void* p, unsigned n);
// The next six raw bytes as a zero-terminated tag; false when fewer remain.
bool ReadTag(CStreamI& in, char (&tag)[7]);

// Binary mode: the N bytes of a record whose values are each followed by a
// separator byte, into buf; false when the data ends before its last value is
// whole (the last separator alone may be missing, as for the single readers).
// The size is fixed here so that the copy out of the stream's buffer is a few
// moves: the large lists of a block hold millions of values.
template <unsigned N>
inline bool TakeRecord(CStreamI& in, unsigned char (&buf)[N])
{
    return in.take(buf, N) + 1 >= int(N);
}

// The little-endian values the writer puts in binary records.
inline uint32_t LoadLE32(const unsigned char* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
inline uint64_t LoadLE64(const unsigned char* b)
{
    return uint64_t(LoadLE32(b)) | uint64_t(LoadLE32(b + 4)) << 32;
}

namespace detail {

// N values of type T, as N calls of single would read them; a binary record is
// taken at once and its floating-point values must be finite.
template <typename T, int N, typename Single>
inline bool ReadValues(CStreamI& in, T (&v)[N], Single single)
{
    if (in.ascii()) {
        for (T& x : v)
            if (!single(in, x))
                return false;
        return true;
    }
    constexpr unsigned kWidth = sizeof(T) + 1;
    unsigned char b[kWidth * N];
    if (!TakeRecord(in, b))
        return false;
    for (int i = 0; i < N; ++i) {
        const unsigned char* at = b + kWidth * unsigned(i);
        if constexpr (sizeof(T) == 8) {
            const uint64_t bits = LoadLE64(at);
            std::memcpy(&v[i], &bits, sizeof(T));
        } else {
            const uint32_t bits = LoadLE32(at);
            std::memcpy(&v[i], &bits, sizeof(T));
        }
        if constexpr (std::is_floating_point<T>::value)
            if (!std::isfinite(v[i]))
                return false;
    }
    return true;
}

} // namespace detail

// N values one after the other, as N calls of the single reader would read
// them; a binary record is taken at once.
template <int N>
inline bool ReadInts(CStreamI& in, int (&v)[N])
{
    return detail::ReadValues(in, v, ReadInt);
}

template <int N>
inline bool ReadDoubles(CStreamI& in, double (&v)[N])
{
    return detail::ReadValues(in, v, ReadDouble);
}

template <int N>
inline bool ReadFloats(CStreamI& in, float (&v)[N])
{
    return detail::ReadValues(in, v, ReadFloat);
}

} // namespace block
} // namespace gomb
