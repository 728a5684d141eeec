#pragma once
// ScratchArena: the working arrays of one operation, handed out one after the
// other from a few large blocks and freed all at once when the arena goes.
//
// A step such as a decimation or the building of a mesh's edges makes many
// working arrays, some of which grow, and drops them all at its end. In one
// arena they cost a few allocations instead of one per array and per growth,
// and the array grown last regrows in place.
//
// - Allocate hands out bytes one after the other, aligned as asked (to 16 at
//   least), in the last block; one that does not fit gets a new block of at
//   least its own size, the expected size, the last block's size and
//   kLeastBlock. Blocks come from operator new.
// - Release of the latest allocation hands its bytes out again (a vector grown
//   last in the arena regrows in place); any other release keeps its bytes
//   until the arena goes. Memory handed out is not cleared.
// - Under AddressSanitizer the bytes not handed out are poisoned, with a gap
//   after each allocation, so that a write past an array's end is caught.
// ArenaAllocator<T> lets standard containers take their storage from an
// arena; ScratchVector<T> is the vector that does.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace gomb {

class ScratchArena {
public:
    // The least block: an arena of small arrays does not take one block each.
    static constexpr size_t kLeastBlock = size_t(64) << 10;

    explicit ScratchArena(size_t expected = 0) : m_expected(expected) {}
    ~ScratchArena()
    {
        for (const Block& b : m_blocks)
            FreeBlock(b);
    }
    ScratchArena(const ScratchArena&) = delete;
    ScratchArena& operator=(const ScratchArena&) = delete;

    void* Allocate(size_t bytes, size_t align)
    {
        // As malloc aligns: AddressSanitizer also marks memory in 8-byte steps.
        align = align < 16 ? 16 : align;
        size_t at = m_blocks.empty() ? 0 : AlignUp(m_blocks.back(), m_used, align);
        if (m_blocks.empty() || at + bytes + kGap > m_blocks.back().size) {
            size_t size = bytes + kGap;
            size = size > m_expected ? size : m_expected;
            size = size > kLeastBlock ? size : kLeastBlock;
            if (!m_blocks.empty() && m_blocks.back().size > size)
                size = m_blocks.back().size;
            m_blocks.reserve(m_blocks.size() + 1);
            m_blocks.push_back(NewBlock(size, align));
            at = 0;
        }
        char* p = m_blocks.back().base + at;
        Unpoison(p, bytes);
        m_used = at + bytes;
        m_latest = p;
        return p;
    }

    void Release(void* p, size_t bytes)
    {
        if (p == nullptr || p != m_latest)
            return;
        Poison(static_cast<char*>(p), bytes);
        m_used = size_t(static_cast<char*>(p) - m_blocks.back().base);
        m_latest = nullptr;
    }

    // n elements of a trivially constructible type, left as they are: for
    // arrays written whole before they are read.
    template <typename T>
    T* Take(size_t n)
    {
        static_assert(std::is_trivially_default_constructible<T>::value, "elements are not constructed");
        return static_cast<T*>(Allocate(n * sizeof(T), alignof(T)));
    }

    // Bytes of the blocks taken so far.
    size_t Held() const
    {
        size_t total = 0;
        for (const Block& b : m_blocks)
            total += b.size;
        return total;
    }

private:
    struct Block {
        char* base;
        size_t size;
        size_t align; // of base, as operator new was asked
    };

#if defined(__SANITIZE_ADDRESS__)
    static constexpr size_t kGap = 64;
    static void Poison(char* p, size_t bytes) { __asan_poison_memory_region(p, bytes); }
    static void Unpoison(char* p, size_t bytes) { __asan_unpoison_memory_region(p, bytes); }
#else
    static constexpr size_t kGap = 0;
    static void Poison(char*, size_t) {}
    static void Unpoison(char*, size_t) {}
#endif

    // The offset in b of the first address past its first at bytes aligned
    // to align: a block's own alignment may be less than an array's.
    static size_t AlignUp(const Block& b, size_t at, size_t align)
    {
        const uintptr_t start = reinterpret_cast<uintptr_t>(b.base);
        return size_t((start + at + align - 1) / align * align - start);
    }

    // A poisoned block of size bytes, its start aligned to align.
    static Block NewBlock(size_t size, size_t align);
    static void FreeBlock(const Block& b);

    std::vector<Block> m_blocks;
    size_t m_expected;
    size_t m_used = 0; // bytes taken in the last block, with the gaps
    char* m_latest = nullptr;
};

template <typename T>
class ArenaAllocator {
public:
    using value_type = T;

    // Implicit, so that a container is made in an arena as ScratchVector<T> v(arena).
    ArenaAllocator(ScratchArena& arena) : m_arena(&arena) {}
    template <typename U>
    ArenaAllocator(const ArenaAllocator<U>& o) : m_arena(o.Arena())
    {
    }

    T* allocate(size_t n) { return static_cast<T*>(m_arena->Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, size_t n) { m_arena->Release(p, n * sizeof(T)); }

    ScratchArena* Arena() const { return m_arena; }

    template <typename U>
    bool operator==(const ArenaAllocator<U>& o) const
    {
        return m_arena == o.Arena();
    }
    template <typename U>
    bool operator!=(const ArenaAllocator<U>& o) const
    {
        return m_arena != o.Arena();
    }

private:
    ScratchArena* m_arena;
};

template <typename T>
using ScratchVector = std::vector<T, ArenaAllocator<T>>;

} // namespace gomb
