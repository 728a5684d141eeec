#pragma once
// Fresh memory in mappings of its own, on a 2 MB boundary and advised for
// transparent huge pages. On this kind of virtual machine the first touch of
// a 4 KB page costs tens of microseconds; a 2 MB page costs one fault and the
// clearing of its memory, some forty times less for the same bytes. Used by
// cvector for large arrays and by ScratchArena for working arrays.
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gomb {

constexpr size_t kHugePage = size_t(2) << 20;

// bytes rounded up to whole huge pages.
inline size_t HugePageBytes(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// bytes (a multiple of kHugePage) of fresh memory on a 2 MB boundary.
inline void* MapHugePages(size_t bytes)
{
#if defined(__linux__)
    void* raw = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        munmap(raw, aligned - start);
    if (start + kHugePage > aligned)
        munmap(reinterpret_cast<void*>(aligned + bytes), start + kHugePage - aligned);
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
#else
    return ::operator new(bytes, std::align_val_t(kHugePage));
#endif
}

// Gives back memory MapHugePages(bytes) made.
inline void UnmapHugePages(void* memory, size_t bytes)
{
#if defined(__linux__)
    munmap(memory, bytes);
#else
    ::operator delete(memory, bytes, std::align_val_t(kHugePage));
#endif
}

} // namespace gomb
