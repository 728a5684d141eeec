#include "platform/heap_tuning.h"

#include <malloc.h>

namespace platform {

namespace {

// Free memory at the top of the heap is returned to the system beyond this: about
// what a model of a million triangles and its first undo step take together.
constexpr int kTrimThreshold = 1 << 30;

// Each heap grows by this much beyond the request that made it grow, and a
// thread's heap starts this large (the C library caps it at its 64 MB heap
// size). Every growth is a system call that takes the process's memory map for
// writing; by the default 128 KB the threads of a fifty-part open asked some
// 3,500 times, each call waiting for the other threads' page faults and
// mappings, the reading thread among them. Address space only: a page is
// still made at its first touch.
constexpr int kGrowthStep = 64 << 20;

} // namespace

bool KeepFreedMemoryForReuse()
{
#if defined(QUILLON_PLAIN_MEMORY)
    return true;
#endif
    // Every array comes from the reusable heap, however large: a mapping of its
    // own would be handed back when the array is freed, and the next model of
    // that size would fault in all its pages afresh (a part of a million faces
    // holds paint records of about 200 MB).
    const bool map = mallopt(M_MMAP_MAX, 0) != 0;
    // Fixing the value also stops the allocator from moving it on its own.
    const bool trim = mallopt(M_TRIM_THRESHOLD, kTrimThreshold) != 0;
    const bool step = mallopt(M_TOP_PAD, kGrowthStep) != 0;
    return map && trim && step;
}

} // namespace platform
