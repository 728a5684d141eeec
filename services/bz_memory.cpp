/*
 * Serves libbz2's allocation callbacks from a process-wide list of freed blocks. UseKeptMemory
 * installs the callbacks, which pass every request to one shared Kept. A request takes a listed
 * block of exactly its size or falls back to malloc, and a release lists the block again or frees
 * it when the bound is reached.
 */
#include "services/bz_memory.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace bzmemory {
namespace {

// Each allocation carries its size in front, as libbz2 frees without one.
constexpr std::size_t kHead = alignof(std::max_align_t);

class Kept {
public:
    Kept() = default;
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    ~Kept()
    {
        for (void* block : m_free)
            std::free(block);
    }

    void* Take(std::size_t size)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (std::size_t i = 0; i < m_free.size(); ++i)
                if (SizeOf(m_free[i]) == size) {
                    void* block = m_free[i];
                    // The last entry fills the gap, so removal moves nothing else; the list's
                    // order carries no meaning.
                    m_free[i] = m_free.back();
                    m_free.pop_back();
                    m_bytes -= size;
                    return static_cast<char*>(block) + kHead;
                }
        }
        void* block = std::malloc(size + kHead);
        if (!block)
            return nullptr;
        *static_cast<std::size_t*>(block) = size;
        return static_cast<char*>(block) + kHead;
    }

    void Give(void* memory)
    {
        void* block = static_cast<char*>(memory) - kHead;
        const std::size_t size = SizeOf(block);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Sizes count without their heads: nine blocks of 3,600,000 bytes make 32,400,000 and
            // fit under 33,554,432, a tenth is freed.
            if (m_bytes + size <= kKeptBytes) {
                // Growing the list may throw, which must not pass through libbz2's C code; m_bytes
                // is still unchanged then, and the block is freed below.
                try {
                    m_free.push_back(block);
                    m_bytes += size;
                    return;
                } catch (const std::bad_alloc&) {
                }
            }
        }
        std::free(block);
    }

    std::size_t Bytes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }

private:
    static std::size_t SizeOf(void* block) { return *static_cast<std::size_t*>(block); }

    std::mutex m_mutex;
    std::vector<void*> m_free;
    std::size_t m_bytes = 0;
};

Kept& TheKept()
{
    static Kept kept;
    return kept;
}

void* Allocate(void*, int items, int size)
{
    if (items < 0 || size < 0)
        return nullptr;
    // Widened before multiplying, as the product of two ints can overflow int.
    return TheKept().Take(std::size_t(items) * std::size_t(size));
}

void Release(void*, void* memory)
{
    if (memory)
        TheKept().Give(memory);
}

} // namespace

void UseKeptMemory(bz_stream& strm)
{
#if defined(QUILLON_PLAIN_MEMORY)
    (void)strm;
    return;
#endif
    // Both are set together, since Release steps back over a head that only Take writes.
    strm.bzalloc = Allocate;
    strm.bzfree = Release;
    strm.opaque = nullptr;
}

std::size_t KeptBytes()
{
    return TheKept().Bytes();
}

} // namespace bzmemory
