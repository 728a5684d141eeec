#include <cstdlib>
#include "foundation/huge_pages.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/fresh_pages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace gomb {

namespace {

// Set while a PlainPagesHere lives on the thread.
thread_local bool t_plainPages = false;

// What fresh mappings of PlainPagesHere threads are made of.
std::atomic<FreshPages> g_freshPages{FreshPages::Plain};

void AdviseHuge(void* memory, size_t bytes)
{
#if defined(__linux__)
    madvise(memory, bytes, MADV_HUGEPAGE);
#else
    (void)memory, (void)bytes;
#endif
}

// Plain pages for an array about to be written whole (a cvector constructs all
// its elements): all of them at once, in one call, rather than one fault per
// 4 KB page at the first write. On the virtual machines we run on, that fault
// costs the guest some 8 to 10 microseconds besides the host's own work at the
// first write, about 5 to 7 ms per MB written in all, against some 3 to 3.5
// with the pages made at once (0.3 of it for the call). Only the pages the
// array fills are made: the tail of its last 2 MB is often most of a huge
// page (a part's vertices fill 1.4 MB of 2, its paint records 1.3), and
// clearing it at once cost an open of fifty parts some 80 MB of fresh memory
// that nothing writes. A kernel without the call leaves the pages to the first
// writes.
void Populate(void* memory, size_t bytes)
{
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
    constexpr size_t kPage = 4096;
    madvise(memory, (bytes + kPage - 1) / kPage * kPage, MADV_POPULATE_WRITE);
#else
    (void)memory, (void)bytes;
#endif
}

struct KeptMapping {
    char* base;
    size_t bytes;
};

// Mappings given back, under one lock: arrays are freed on worker threads too.
struct KeptStore {
    std::mutex lock;
    std::vector<KeptMapping> kept;
    size_t bytes = 0;
};

KeptStore& Store()
{
    // Never destroyed: arrays in static objects may be freed after it would be.
    static KeptStore* store = new KeptStore;
    return *store;
}

// Kept memory is poisoned under AddressSanitizer, so that a use after free is
// still caught as it is for an unmapped array.
void Poison(void* memory, size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    __asan_poison_memory_region(memory, bytes);
#else
    (void)memory, (void)bytes;
#endif
}

void Unpoison(void* memory, size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    __asan_unpoison_memory_region(memory, bytes);
#else
    (void)memory, (void)bytes;
#endif
}

// The smallest kept mapping of at least bytes, taken out of the store; null when
// none is that large.
char* TakeKept(size_t bytes, size_t& got)
{
    KeptStore& store = Store();
    std::lock_guard<std::mutex> hold(store.lock);
    size_t best = store.kept.size();
    for (size_t i = 0; i < store.kept.size(); ++i)
        if (store.kept[i].bytes >= bytes && (best == store.kept.size() || store.kept[i].bytes < store.kept[best].bytes))
            best = i;
    if (best == store.kept.size())
        return nullptr;
    const KeptMapping m = store.kept[best];
    store.kept[best] = store.kept.back();
    store.kept.pop_back();
    store.bytes -= m.bytes;
    got = m.bytes;
    return m.base;
}

void Unmap(void* memory, size_t bytes)
{
#if defined(__linux__)
    munmap(memory, bytes);
#else
    ::operator delete(memory, bytes, std::align_val_t(kHugePage));
#endif
}

// The milliseconds of this thread's CPU time that work took: the cost of
// making memory, without the time the thread waited for a core, which a busy
// machine adds to wall time.
template <typename Work>
double TimedOnThisThread(Work work)
{
#if defined(__linux__)
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6;
#else
    work();
    return 0;
#endif
}

bool Cheap(double ms, size_t bytes)
{
    return ms <= kCheapHugeMsPerMB * double(bytes) / double(1 << 20);
}

#if defined(__linux__)
// A fresh mapping of bytes on a 2 MB boundary, nothing made or advised.
char* MapAligned(size_t bytes)
{
    void* raw = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        munmap(raw, aligned - start);
    if (start + kHugePage > aligned)
        munmap(reinterpret_cast<void*>(aligned + bytes), start + kHugePage - aligned);
    return reinterpret_cast<char*>(aligned);
}
#endif

// The region of a FreshPagesAhead: [base, base + size), of which the first
// taken bytes are handed out and the side thread has gone up to made.
struct AheadRegion {
    std::mutex lock;
    char* base = nullptr;
    size_t size = 0;
    size_t taken = 0;
    size_t made = 0;
    bool stop = false;
    std::thread maker;
};

AheadRegion& Ahead()
{
    static AheadRegion* region = new AheadRegion;
    return *region;
}

// The side thread: the start of each 2 MB not handed out yet, in order.
void MakeAhead()
{
    AheadRegion& r = Ahead();
    for (;;) {
        char* at = nullptr;
        {
            std::lock_guard<std::mutex> hold(r.lock);
            const size_t next = std::max(r.made, r.taken);
            if (r.stop || next >= r.size)
                return;
            r.made = next + kHugePage;
            at = r.base + next;
        }
        // Making pages changes no byte of memory already written, so an array
        // handed out meanwhile loses nothing.
        Populate(at, kMadeAheadPerHugePage);
    }
}

// bytes from the live region, or null when there is none or it has no room.
char* TakeAhead(size_t bytes)
{
    AheadRegion& r = Ahead();
    std::lock_guard<std::mutex> hold(r.lock);
    if (r.base == nullptr || r.stop || r.size - r.taken < bytes)
        return nullptr;
    char* at = r.base + r.taken;
    r.taken += bytes;
    return at;
}

// kind: of a fresh mapping on a PlainPagesHere thread.
void* MapFresh(size_t bytes, size_t used, FreshPages kind)
{
#if defined(__linux__)
    if (t_plainPages && kind == FreshPages::Plain)
        if (char* ahead = TakeAhead(bytes)) {
            // Pages already made are passed over.
            Populate(ahead, std::min(used, bytes));
            return ahead;
        }
    const uintptr_t aligned = reinterpret_cast<uintptr_t>(MapAligned(bytes));
    if (!t_plainPages) {
        AdviseHuge(reinterpret_cast<void*>(aligned), bytes);
    } else if (kind != FreshPages::Plain) {
        // A huge page is made whole whatever the array fills.
        AdviseHuge(reinterpret_cast<void*>(aligned), bytes);
        const double ms = TimedOnThisThread([&] { Populate(reinterpret_cast<void*>(aligned), bytes); });
        // The host may stop backing the memory halfway through an open.
        FreshPages cheap = FreshPages::HugeWhileCheap;
        if (kind == cheap && !Cheap(ms, bytes))
            g_freshPages.compare_exchange_strong(cheap, FreshPages::Plain);
    } else {
        Populate(reinterpret_cast<void*>(aligned), std::min(used, bytes));
    }
    return reinterpret_cast<void*>(aligned);
#else
    return ::operator new(bytes, std::align_val_t(kHugePage));
#endif
}

} // namespace

void* MapHugePages(size_t bytes, size_t used)
{
#if defined(QUILLON_PLAIN_MEMORY)
    (void)used;
    void* p = std::aligned_alloc(64, bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
#endif
    size_t got = 0;
    if (char* base = TakeKept(bytes, got)) {
        // Unmapped memory keeps its shadow: the whole is unpoisoned first, or a
        // later mapping at the tail's addresses would start out poisoned.
        Unpoison(base, got);
        // Both sizes are whole huge pages, so the tail starts on a boundary.
        if (got > bytes)
            Unmap(base + bytes, got - bytes);
        // It may have been mapped plain; what is not touched yet then comes in
        // huge pages, and the kernel may join the rest in the background.
        if (!t_plainPages)
            AdviseHuge(base, bytes);
        return base;
    }
    return MapFresh(bytes, used, g_freshPages.load(std::memory_order_relaxed));
}

void UnmapHugePages(void* memory, size_t bytes)
{
    if (!memory)
        return;
#if defined(QUILLON_PLAIN_MEMORY)
    (void)bytes;
    std::free(memory);
    return;
#endif
    KeptStore& store = Store();
    {
        std::lock_guard<std::mutex> hold(store.lock);
        if (store.bytes + bytes <= kKeptHugePagesAtMost) {
            Poison(memory, bytes);
            store.kept.push_back(KeptMapping{static_cast<char*>(memory), bytes});
            store.bytes += bytes;
            return;
        }
    }
    Unmap(memory, bytes);
}

PlainPagesHere::PlainPagesHere() : m_before(t_plainPages)
{
    t_plainPages = true;
}

PlainPagesHere::~PlainPagesHere()
{
    t_plainPages = m_before;
}

FreshPages SetFreshPages(FreshPages kind)
{
    return g_freshPages.exchange(kind);
}

FreshPages MeasureFreshPages(size_t bytes)
{
    bytes = HugePageBytes(bytes);
    FreshPages kind = FreshPages::Plain;
#if defined(__linux__) && !defined(QUILLON_PLAIN_MEMORY)
    const PlainPagesHere written;
    void* probe = nullptr;
    double ms = 0;
    try {
        ms = TimedOnThisThread([&] { probe = MapFresh(bytes, bytes, FreshPages::Huge); });
    } catch (const std::bad_alloc&) {
        return FreshPages::Plain;
    }
    if (Cheap(ms, bytes))
        kind = FreshPages::HugeWhileCheap;
    // The memory made serves the next array that fits.
    UnmapHugePages(probe, bytes);
#else
    (void)bytes;
#endif
    return kind;
}

FreshPagesAhead::FreshPagesAhead(size_t bytes)
{
#if defined(__linux__) && !defined(QUILLON_PLAIN_MEMORY)
    bytes = bytes / kHugePage * kHugePage;
    if (bytes == 0 || g_freshPages.load() != FreshPages::Plain)
        return;
    AheadRegion& r = Ahead();
    std::lock_guard<std::mutex> hold(r.lock);
    if (r.base != nullptr)
        return; // one region at a time
    char* base = nullptr;
    try {
        // Never advised for huge pages: it serves plain mappings only.
        base = MapAligned(bytes);
    } catch (const std::bad_alloc&) {
        return;
    }
    r.base = base;
    r.size = bytes;
    r.taken = r.made = 0;
    r.stop = false;
    try {
        r.maker = std::thread(MakeAhead);
    } catch (const std::system_error&) {
        // The region still serves; its pages are made as they are taken.
    }
    m_started = true;
#else
    (void)bytes;
#endif
}

void FreshPagesAhead::WaitMade()
{
    AheadRegion& r = Ahead();
    if (m_started && r.maker.joinable())
        r.maker.join();
}

FreshPagesAhead::~FreshPagesAhead()
{
    if (!m_started)
        return;
    AheadRegion& r = Ahead();
    {
        std::lock_guard<std::mutex> hold(r.lock);
        r.stop = true;
    }
    if (r.maker.joinable())
        r.maker.join();
    std::lock_guard<std::mutex> hold(r.lock);
    if (r.taken < r.size)
        Unmap(r.base + r.taken, r.size - r.taken);
    r.base = nullptr;
    r.size = r.taken = r.made = 0;
}

// One huge page: where they are dear, the measuring itself costs an open a few
// milliseconds a page.
FreshPagesChosen::FreshPagesChosen() : m_before(SetFreshPages(MeasureFreshPages(kHugePage)))
{
}

size_t KeptHugePageBytes()
{
    KeptStore& store = Store();
    std::lock_guard<std::mutex> hold(store.lock);
    return store.bytes;
}

} // namespace gomb
