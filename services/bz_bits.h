#pragma once
// The bit-level pieces of a bzip2 stream that the parallel reader and writer share:
// its magics, the way block CRCs make the stream's CRC, and reading and appending
// bits most significant bit first, as bzip2 lays them out.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bzbits {

// Starts every block, at any bit.
constexpr std::uint64_t kBlockMagic = 0x314159265359ULL;
// Ends the stream; the combined CRC and zero bits up to a byte follow.
constexpr std::uint64_t kEndMagic = 0x177245385090ULL;
// "BZh" and the level digit.
constexpr std::uint64_t kStreamHeaderBits = 32;
// A magic and the CRC behind it.
constexpr std::uint64_t kMagicCrcBits = 80;

// The stream's CRC after one more block.
inline std::uint32_t CombineCrc(std::uint32_t combined, std::uint32_t blockCrc)
{
    return ((combined << 1) | (combined >> 31)) ^ blockCrc;
}

// n bits (at most 57) from bit offset bit of p.
inline std::uint64_t Bits(const unsigned char* p, std::uint64_t bit, int n)
{
    std::uint64_t v = 0;
    const std::size_t first = std::size_t(bit / 8);
    const std::size_t last = std::size_t((bit + std::uint64_t(n) - 1) / 8);
    for (std::size_t i = first; i <= last; ++i)
        v = (v << 8) | p[i];
    const int spare = int((last + 1) * 8 - (bit + std::uint64_t(n)));
    v >>= spare;
    return v & ((std::uint64_t(1) << n) - 1);
}

// Appends bits to a byte vector. The bits of a byte not yet full are held back
// until it is; the vector may be emptied between calls.
class BitWriter {
public:
    explicit BitWriter(std::vector<unsigned char>& out) : m_out(out) {}

    // The n low bits of value (n at most 64), highest first.
    void Put(std::uint64_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            m_acc = (m_acc << 1) | unsigned((value >> i) & 1);
            if (++m_count == 8) {
                m_out.push_back(static_cast<unsigned char>(m_acc));
                m_acc = 0;
                m_count = 0;
            }
        }
    }

    // n bits of src starting at bit offset from.
    void PutBits(const unsigned char* src, std::uint64_t from, std::uint64_t n)
    {
        src += from / 8;
        const int shift = int(from % 8);
        const std::size_t whole = std::size_t(n / 8);
        m_out.reserve(m_out.size() + whole + 1);
        if (shift == 0) {
            for (std::size_t i = 0; i < whole; ++i)
                PutByte(src[i]);
        } else {
            for (std::size_t i = 0; i < whole; ++i)
                PutByte(static_cast<unsigned char>((src[i] << shift) | (src[i + 1] >> (8 - shift))));
        }
        const int rest = int(n % 8);
        if (rest > 0)
            Put(Bits(src, std::uint64_t(shift) + std::uint64_t(whole) * 8, rest), rest);
    }

    // Zero bits up to the next byte.
    void Flush()
    {
        if (m_count > 0)
            Put(0, 8 - m_count);
    }

private:
    void PutByte(unsigned char b)
    {
        if (m_count == 0) {
            m_out.push_back(b);
        } else {
            m_out.push_back(static_cast<unsigned char>((m_acc << (8 - m_count)) | (b >> m_count)));
            m_acc = b & ((1u << m_count) - 1);
        }
    }

    std::vector<unsigned char>& m_out;
    unsigned m_acc = 0;
    int m_count = 0;
};

} // namespace bzbits
