/*
 * Reads counted byte runs, little-endian scalars and number tokens from a CStreamI, reporting data
 * that ends early as false, while stream faults still throw IOException. The binary scalars go
 * through ReadExact, and a binary string reads its length first and then its bytes through
 * ReadBytes. Long runs move in bounded pieces, so a claimed length never sets the size of a
 * buffer.
 */
#include "foundation/stream_bytes.h"

#include <algorithm>
#include <charconv>

namespace gomb {

namespace {
constexpr unsigned kPiece = 1u << 16;
}

bool ReadExact(CStreamI& in, void* p, unsigned n)
{
    if (n == 0)
        return true;
    return in.read(p, n) == int(n);
}

bool ReadBytes(CStreamI& in, std::vector<uint8_t>& out, uint64_t n)
{
    out.clear();
    while (out.size() < n) {
        const unsigned piece = unsigned(std::min<uint64_t>(n - out.size(), kPiece));
        const std::size_t at = out.size();
        out.resize(at + piece);
        const int got = in.read(out.data() + at, piece);
        // Cut back to the bytes that came, since the resize above filled the whole piece with
        // zeros. With n = 100000 and 70000 bytes present, the pieces are 65536 and 34464; the
        // second gets 4464, so out ends at 70000 and the result is false.
        out.resize(at + std::size_t(got > 0 ? got : 0));
        if (unsigned(got > 0 ? got : 0) < piece)
            return false;
    }
    return true;
}

bool SkipBytes(CStreamI& in, uint64_t n)
{
    uint8_t buf[4096];
    while (n > 0) {
        const unsigned piece = unsigned(std::min<uint64_t>(n, sizeof buf));
        if (in.read(buf, piece) != int(piece))
            return false;
        n -= piece;
    }
    return true;
}

bool CopyBytes(CStreamI& in, CStreamO& out, uint64_t n)
{
    std::vector<uint8_t> buf(std::size_t(std::min<uint64_t>(n, kPiece)));
    while (n > 0) {
        const unsigned piece = unsigned(std::min<uint64_t>(n, kPiece));
        const int got = in.read(buf.data(), piece);
        // A short last piece is still written, so out receives every byte that arrived even when
        // the result is false.
        if (got > 0)
            out.write(buf.data(), unsigned(got));
        if (got != int(piece))
            return false;
        n -= piece;
    }
    return true;
}

bool ReadBinaryString(CStreamI& in, String& s)
{
    uint32_t len = 0;
    if (!ReadU32(in, len))
        return false;
    std::vector<uint8_t> bytes;
    const bool whole = ReadBytes(in, bytes, len);
    std::string text(bytes.begin(), bytes.end());
    // s is replaced even when the bytes run short, but a missing length leaves it untouched.
    s = text;
    return whole;
}

bool ReadU32(CStreamI& in, uint32_t& v)
{
    uint8_t b[4];
    if (!ReadExact(in, b, 4))
        return false;
    v = GetU32(b);
    return true;
}

bool ReadI32(CStreamI& in, int32_t& v)
{
    uint32_t u = 0;
    if (!ReadU32(in, u))
        return false;
    v = int32_t(u);
    return true;
}

bool ReadF64(CStreamI& in, double& v)
{
    uint8_t b[8];
    if (!ReadExact(in, b, 8))
        return false;
    v = GetF64(b);
    return true;
}

bool ReadU8(CStreamI& in, uint8_t& v) { return ReadExact(in, &v, 1); }

namespace {

template <class T>
bool ReadTokenNumber(CStreamI& in, T& v)
{
    char buf[256];
    in.get_token(buf, sizeof buf);
    const char* first = buf;
    const char* last = buf + std::strlen(buf);
    if (first == last)
        return false;
    // from_chars accepts a minus but no leading plus, so "+5" is parsed from the 5.
    if (*first == '+')
        ++first;
    T parsed{};
    const std::from_chars_result r = std::from_chars(first, last, parsed);
    // A value outside the range of T, or "-1" for the unsigned form, ends here with v unchanged;
    // the token is consumed all the same.
    if (r.ec != std::errc())
        return false;
    v = parsed;
    return true;
}

} // namespace

bool ReadTokenInt(CStreamI& in, long long& v) { return ReadTokenNumber(in, v); }
bool ReadTokenUnsigned(CStreamI& in, unsigned long long& v) { return ReadTokenNumber(in, v); }
bool ReadTokenDouble(CStreamI& in, double& v) { return ReadTokenNumber(in, v); }

} // namespace gomb
