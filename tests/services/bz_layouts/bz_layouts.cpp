/*
 * Cuts compressed bodies into blocks at bit offsets and joins such blocks into new streams.
 * BlocksOf shifts each block to start at bit 0, whatever its offset in the source, and Stream
 * relies on that when it appends them without byte padding between. The bodies are deterministic,
 * so a given size and seed yield the same blocks.
 */
#include "tests/services/bz_layouts/bz_layouts.h"

#include <bzlib.h>
#include <random>
#include <stdexcept>

#include "services/bz_bits.h"
#include "services/bz_parallel.h"

namespace bzlayout {

namespace {

std::string Compress(const std::string& body)
{
    // Incompressible input grows; libbz2 asks for 1% plus 600 bytes of room.
    unsigned size = unsigned(body.size() + body.size() / 100 + 1024);
    std::string out(size, '\0');
    std::string in = body;
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, in.data(), unsigned(in.size()), 9, 0, 0) != BZ_OK)
        throw std::runtime_error("compression failed");
    out.resize(size);
    return out;
}

} // namespace

std::vector<Block> BlocksOf(const std::string& body)
{
    const std::string stream = Compress(body);
    const auto* data = reinterpret_cast<const unsigned char*>(stream.data());
    std::vector<std::uint64_t> starts = FindBzBlockMagics(data, stream.size());
    const std::vector<std::uint64_t> ends = FindBzMagics(data, stream.size(), bzbits::kEndMagic);
    if (starts.empty() || ends.empty())
        throw std::runtime_error("no block");
    // The end magic serves as a last boundary: three block starts become four entries and give
    // three blocks.
    starts.push_back(ends.back());
    std::vector<Block> blocks;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        Block b;
        b.bitCount = starts[i + 1] - starts[i];
        // A block's CRC is the 32 bits right behind its 48-bit magic.
        b.crc = std::uint32_t(bzbits::Bits(data, starts[i] + 48, 32));
        bzbits::BitWriter w(b.bits);
        w.PutBits(data, starts[i], b.bitCount);
        w.Flush();
        blocks.push_back(std::move(b));
    }
    return blocks;
}

std::string Stream(const std::vector<Block>& blocks, bool header)
{
    std::vector<unsigned char> out;
    if (header)
        out = {'B', 'Z', 'h', '9'};
    bzbits::BitWriter w(out);
    std::uint32_t combined = 0;
    for (const Block& b : blocks) {
        w.PutBits(b.bits.data(), 0, b.bitCount);
        // The combined CRC depends on block order, so it must follow the order of writing.
        combined = bzbits::CombineCrc(combined, b.crc);
    }
    w.Put(bzbits::kEndMagic, 48);
    w.Put(combined, 32);
    w.Flush();
    return std::string(out.begin(), out.end());
}

std::string Random(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s;
    s.reserve(size);
    while (s.size() < size) {
        const char c = char('a' + rng() % 26);
        // Four equal bytes would start bzip2's initial run-length coding, which adds a count byte;
        // the size test keeps the look-back inside the string.
        if (s.size() < 3 || c != s.back() || c != s[s.size() - 2] || c != s[s.size() - 3])
            s += c;
    }
    return s;
}

std::string Repeated(std::size_t size)
{
    return std::string(size, 'z');
}

Block ExpandingBlock()
{
    // More than one block holds: the first one is full.
    return BlocksOf(Repeated(std::size_t(50) << 20)).front();
}

Block RandomBlock(unsigned seed)
{
    // 880000 bytes stay below a level-9 block's capacity of nearly 900000, so the first block
    // holds the whole body.
    return BlocksOf(Random(880000, seed)).front();
}

} // namespace bzlayout
