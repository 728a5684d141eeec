#pragma once
// Bodies and streams for the bzip2 tests: bytes that fill blocks in known ways and
// libbz2's own one-call compression as the reference.
#include <cstddef>
#include <string>

namespace bztest {

// Bytes that one block of level 9 holds (the last block of a stream takes one more).
constexpr std::size_t kBlock9 = 899981;

// BZ2_bzBuffToBuffCompress of body.
std::string Compress(const std::string& body, int level = 9);
// Random bytes, never four alike in a row, so that every byte is one byte of a
// block; from alphabet when one is given.
std::string Incompressible(std::size_t size, const std::string& alphabet = "");
// Long runs: each compresses to a few bytes, so a block expands to some 45 MB.
std::string Runs(std::size_t size);
// Lines of words and numbers, as a text body.
std::string Text(std::size_t size);

// The bytes whose presence makes a block's table of used bytes read 0x3141 0x5926
// 0x5359 for the ranges 0x40-0x6F: the block magic, by chance, inside the block.
std::string FalseMagicAlphabet();

} // namespace bztest
