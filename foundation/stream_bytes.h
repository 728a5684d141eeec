#pragma once
// Guarded byte-level reading for the binary formats: nothing here allocates
// more than the data that actually arrived, so sizes and counts read from a
// file cannot make a reader reserve memory the file does not back.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/gstring.h"
#include "foundation/stream.h"

namespace gomb {

// Reads exactly n bytes; false when the data ends first.
bool ReadExact(CStreamI& in, void* p, unsigned n);
// Reads n bytes into out (replacing it), growing out only as data arrives;
// false, with out holding what came, when the data ends first.
bool ReadBytes(CStreamI& in, std::vector<uint8_t>& out, uint64_t n);
// Reads and drops n bytes; false when the data ends first.
bool SkipBytes(CStreamI& in, uint64_t n);
// Copies n bytes from in to out in pieces; false when the data ends first.
bool CopyBytes(CStreamI& in, CStreamO& out, uint64_t n);

// A string in its binary stream form (unsigned 32-bit length, then the bytes),
// read without trusting the length; false when the data ends first.
bool ReadBinaryString(CStreamI& in, String& s);

// Little-endian fields of fixed width.
inline uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t GetI32(const uint8_t* p) { return int32_t(GetU32(p)); }
inline void PutU16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline void PutF64(uint8_t* p, double v)
{
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int k = 0; k < 8; ++k)
        p[k] = uint8_t(u >> (8 * k));
}
inline double GetF64(const uint8_t* p)
{
    uint64_t u = 0;
    for (int k = 7; k >= 0; --k)
        u = (u << 8) | p[k];
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// Binary little-endian scalars read exactly; false when the data ends first.
bool ReadU32(CStreamI& in, uint32_t& v);
bool ReadI32(CStreamI& in, int32_t& v);
bool ReadF64(CStreamI& in, double& v);
bool ReadU8(CStreamI& in, uint8_t& v);

// One token of an ascii stream read as a number, independent of the C locale;
// false when the data holds no further token or the token is not a number.
bool ReadTokenInt(CStreamI& in, long long& v);
bool ReadTokenUnsigned(CStreamI& in, unsigned long long& v);
bool ReadTokenDouble(CStreamI& in, double& v);

} // namespace gomb
