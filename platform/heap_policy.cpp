#include "platform/heap_policy.h"

// Any header of the C library says which one it is.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

bool SetProgramHeap()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The C library answers 1 when it takes a setting.
    const bool oneHeap = mallopt(M_ARENA_MAX, 1) == 1;
    const bool noMappings = mallopt(M_MMAP_MAX, 0) == 1;
    const bool top = mallopt(M_TRIM_THRESHOLD, kKeptHeapTopBytes) == 1;
    return oneHeap && noMappings && top;
#else
    return false;
#endif
}

} // namespace platform
