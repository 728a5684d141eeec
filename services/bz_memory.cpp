#include "services/bz_memory.h"

#include <cstdlib>

namespace bzmemory {
namespace {

// The allocations of one thread's decoders: a decoder holds two, and one more pair
// lets a thread move between the levels of two streams.
class Cache {
public:
    Cache() = default;
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;
    ~Cache()
    {
        for (Slot& s : m_slots)
            std::free(s.memory);
    }

    void* Take(std::size_t size)
    {
        for (Slot& s : m_slots)
            if (s.memory && !s.taken && s.size == size) {
                s.taken = true;
                return s.memory;
            }
        void* memory = std::malloc(size);
        if (!memory)
            return nullptr;
        for (Slot& s : m_slots)
            if (!s.memory) {
                s = Slot{memory, size, true};
                return memory;
            }
        // Every slot holds memory: a free one makes room.
        for (Slot& s : m_slots)
            if (!s.taken) {
                std::free(s.memory);
                s = Slot{memory, size, true};
                return memory;
            }
        return memory;
    }

    void Give(void* memory)
    {
        for (Slot& s : m_slots)
            if (s.memory == memory) {
                s.taken = false;
                return;
            }
        std::free(memory);
    }

private:
    struct Slot {
        void* memory = nullptr;
        std::size_t size = 0;
        bool taken = false;
    };
    Slot m_slots[4];
};

thread_local Cache t_cache;

void* Allocate(void*, int items, int size)
{
    if (items < 0 || size < 0)
        return nullptr;
    return t_cache.Take(std::size_t(items) * std::size_t(size));
}

void Release(void*, void* memory)
{
    if (memory)
        t_cache.Give(memory);
}

} // namespace

void UseThreadCache(bz_stream& strm)
{
    strm.bzalloc = Allocate;
    strm.bzfree = Release;
    strm.opaque = nullptr;
}

} // namespace bzmemory
