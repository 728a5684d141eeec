#pragma once
// Crafted bzip2 layouts built from real blocks: libbz2 compresses a body, its
// blocks are cut out at their bit offsets with their CRCs, and new streams are
// written from them with the right stream CRC, as a hostile file would be made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bzlayout {

// One block of a libbz2 stream: its bits (from its magic up to the next magic)
// and its CRC.
struct Block {
    std::vector<unsigned char> bits; // most significant bit first, the last byte partly used
    std::uint64_t bitCount = 0;
    std::uint32_t crc = 0;
};

// The blocks of the level-9 stream libbz2 makes of body.
std::vector<Block> BlocksOf(const std::string& body);

// Writes blocks one after another, then the end magic and the CRC of those
// blocks; with a header ("BZh9") a stream, without one the bits that follow a
// stream's end in a crafted file.
std::string Stream(const std::vector<Block>& blocks, bool header = true);

// Bodies: random letters, never four alike in a row (a block of about 900 KB
// compresses to about as much), and one byte repeated (a block of 32 bytes or so
// expands to some 45 MB).
std::string Random(std::size_t size, unsigned seed = 7);
std::string Repeated(std::size_t size);

// The block whose body is one byte repeated as far as a block takes it.
Block ExpandingBlock();
// A block of random letters, about 900 KB in both forms.
Block RandomBlock(unsigned seed);

} // namespace bzlayout
