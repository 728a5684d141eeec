/*
 * Replaces the global operator new and delete so that tests can refuse large requests and measure
 * the memory held. The size stored ahead of a block lets delete subtract what new added. The two
 * classes at the end set the shared limit and restart the shared peak, so two objects of the same
 * class must not overlap.
 */
#include "tests/services/out_of_memory/allocation_watch.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_refuseFrom{SIZE_MAX};
std::atomic<std::size_t> g_held{0};
std::atomic<std::size_t> g_peak{0};
// Each block carries its size ahead of it, kept aligned as malloc's are.
constexpr std::size_t kHead = alignof(std::max_align_t);

} // namespace

void* operator new(std::size_t size)
{
    if (size >= g_refuseFrom.load(std::memory_order_relaxed))
        throw std::bad_alloc();
    auto* p = static_cast<unsigned char*>(std::malloc(size + kHead));
    if (!p)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(p) = size;
    const std::size_t held = g_held.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this thread's value is stored or
    // another thread has stored one at least as high.
    while (held > peak && !g_peak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
    return p + kHead;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        // Going through the throwing form applies the same limit and the same count.
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    auto* block = static_cast<unsigned char*>(p) - kHead;
    g_held.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace allocwatch {

RefuseLargeAllocations::RefuseLargeAllocations(std::size_t bytes)
{
    g_refuseFrom = bytes;
}

RefuseLargeAllocations::~RefuseLargeAllocations()
{
    g_refuseFrom = SIZE_MAX;
}

PeakHeld::PeakHeld() : m_base(g_held.load())
{
    g_peak = m_base;
}

std::size_t PeakHeld::Bytes() const
{
    const std::size_t peak = g_peak.load();
    // Both values are unsigned: without the test a peak below the base would wrap to a huge
    // number.
    return peak > m_base ? peak - m_base : 0;
}

} // namespace allocwatch
