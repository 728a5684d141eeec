#include "platform/heap_tuning.h"

#include <malloc.h>

namespace platform {

namespace {

// Arrays below this size come from the reusable heap rather than from mappings
// of their own (a part of 50 000 faces holds paint records of about 27 MB).
constexpr int kMapThreshold = 32 << 20;
// Free memory at the top of the heap is returned to the system beyond this.
constexpr int kTrimThreshold = 256 << 20;

} // namespace

bool KeepFreedMemoryForReuse()
{
    // Fixing either value also stops the allocator from moving them on its own.
    const bool map = mallopt(M_MMAP_THRESHOLD, kMapThreshold) != 0;
    const bool trim = mallopt(M_TRIM_THRESHOLD, kTrimThreshold) != 0;
    return map && trim;
}

} // namespace platform
