/*
 * Meets libbz2's memory requests from blocks that outlive the single decoder. Serve puts two hooks
 * into a bz_stream, through which its requests and releases reach Lend and Give of that set. The
 * pool passes whole sets between threads, so its mutex guards only the idle list.
 */
#include "services/bz_decoder_tables.h"

#include <cstdlib>
#include <new>

namespace {

void* LendHook(void* opaque, int items, int size)
{
    // A negative count would turn into a huge size_t.
    if (items < 0 || size < 0)
        return nullptr;
    return static_cast<CBzDecoderTables*>(opaque)->Lend(std::size_t(items) * std::size_t(size));
}

void GiveHook(void* opaque, void* p)
{
    static_cast<CBzDecoderTables*>(opaque)->Give(p);
}

} // namespace

CBzDecoderTables::~CBzDecoderTables()
{
    // Lent blocks are freed as well, so a decoder must be ended before its set goes.
    for (const Block& b : m_blocks)
        std::free(b.p);
}

void CBzDecoderTables::Serve(bz_stream& strm)
{
    strm.bzalloc = LendHook;
    strm.bzfree = GiveHook;
    strm.opaque = this;
}

void* CBzDecoderTables::Lend(std::size_t size)
{
    Block* best = nullptr;
    // The tightest fit wins: with 64 KB and 3.6 MB blocks idle, a small request leaves the large
    // one for the table.
    for (Block& b : m_blocks)
        if (!b.lent && b.size >= size && (!best || b.size < best->size))
            best = &b;
    if (best) {
        best->lent = true;
        return best->p;
    }
    // libbz2 takes a null as running out of memory; the hook must not throw.
    try {
        // Room in the list is made before malloc, so push_back cannot throw and lose the new
        // block.
        m_blocks.reserve(m_blocks.size() + 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    void* p = std::malloc(size > 0 ? size : 1);
    if (p)
        m_blocks.push_back(Block{p, size, true});
    return p;
}

void CBzDecoderTables::Give(void* p)
{
    for (Block& b : m_blocks)
        if (b.p == p)
            b.lent = false;
}

std::unique_ptr<CBzDecoderTables> CBzDecoderTablePool::Take() noexcept
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_idle.empty()) {
        std::unique_ptr<CBzDecoderTables> tables = std::move(m_idle.back());
        m_idle.pop_back();
        return tables;
    }
    return std::unique_ptr<CBzDecoderTables>(new (std::nothrow) CBzDecoderTables);
}

void CBzDecoderTablePool::Give(std::unique_ptr<CBzDecoderTables> tables) noexcept
{
    if (!tables)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    try {
        m_idle.push_back(std::move(tables));
    } catch (const std::bad_alloc&) {
        // No room to keep it: the set goes now, the next decoder makes its own.
    }
}
