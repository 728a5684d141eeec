#pragma once
// Memory for libbz2's decoders, kept for the next decoder.
//
// A decoder of level 9 takes a 3.6 MB table for its block and a 64 KB state. A
// body is decoded block by block, each block by a decoder of its own on some
// worker thread, and a fresh allocation of that size is mapped, faulted in page
// by page and unmapped again every time. Freed decoder memory is kept instead (at
// most kKeptBytes in all, shared by every thread) and handed to the next decoder
// that asks for the same size. libbz2 writes its tables before it reads them, so
// nothing is cleared.
#include <bzlib.h>
#include <cstddef>

namespace bzmemory {

constexpr std::size_t kKeptBytes = std::size_t(32) << 20;

// Makes strm (not yet initialised) take its memory from what is kept.
void UseKeptMemory(bz_stream& strm);

// The bytes kept now, waiting for a decoder (at most kKeptBytes).
std::size_t KeptBytes();

} // namespace bzmemory
