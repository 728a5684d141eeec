#pragma once
// Memory for libbz2's decoders that each thread keeps for its next decoder.
//
// A decoder of level 9 takes a 3.6 MB table for its block and a 64 KB state; a
// body is decoded block by block, each block as a decoder of its own, and a fresh
// allocation of that size is mapped, faulted in page by page and unmapped again
// every time. The thread's last few allocations are kept instead and handed to the
// next decoder that asks for the same size. libbz2 writes its tables before it
// reads them, so nothing is cleared.
#include <bzlib.h>

namespace bzmemory {

// Makes strm (not yet initialised) take its memory from the calling thread's
// cache. Every call of libbz2 on strm, its end included, must come from this thread.
void UseThreadCache(bz_stream& strm);

} // namespace bzmemory
