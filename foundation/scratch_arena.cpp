#include "foundation/scratch_arena.h"

namespace gomb {

namespace {

// The mapping an arena of this thread handed on, unmapped when the thread ends.
struct KeptMapping {
    char* base = nullptr;
    size_t size = 0;

    ~KeptMapping() { Drop(); }
    void Drop()
    {
        if (base == nullptr)
            return;
#if defined(__SANITIZE_ADDRESS__)
        __asan_unpoison_memory_region(base, size);
#endif
        UnmapHugePages(base, size);
        base = nullptr;
        size = 0;
    }
};

thread_local KeptMapping t_kept;

} // namespace

ScratchArena::Block ScratchArena::TakeBlock(size_t size)
{
    if (t_kept.base != nullptr && t_kept.size >= size) {
        const Block b{t_kept.base, t_kept.size};
        t_kept.base = nullptr;
        t_kept.size = 0;
        return b;
    }
    char* base = static_cast<char*>(MapHugePages(size));
    Poison(base, size);
    return Block{base, size};
}

void ScratchArena::HandOn(const Block& b)
{
#if defined(QUILLON_PLAIN_MEMORY)
    if (false)
#else
    if (b.size <= kKeptAtMost && b.size > t_kept.size)
#endif
    {
        t_kept.Drop();
        Poison(b.base, b.size);
        t_kept.base = b.base;
        t_kept.size = b.size;
        return;
    }
    Unpoison(b.base, b.size);
    UnmapHugePages(b.base, b.size);
}

} // namespace gomb
