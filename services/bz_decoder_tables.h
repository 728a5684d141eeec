#pragma once
// The memory of the bzip2 decoders that one decoding runs, block after block.
//
// Each stream libbz2 decodes takes a state of some 64 KB and a table of four
// bytes per byte of its block size (3.6 MB at level 9), and gives both back at
// its end. Asked of malloc anew for every block of a file, that table would be
// fresh pages at most blocks (a request that large is mapped on its own, or
// grows a thread's heap that is trimmed again when it is freed): 3.6 MB of first
// touches a block, more than the block's own body. A set of tables lends a block
// given back to the next decoder instead. Everything goes back to the system
// when the set does, at the end of the decoding that owns it: nothing is kept
// from one file to the next.
#include <bzlib.h>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class CBzDecoderTables {
public:
    CBzDecoderTables() = default;
    ~CBzDecoderTables();
    CBzDecoderTables(const CBzDecoderTables&) = delete;
    CBzDecoderTables& operator=(const CBzDecoderTables&) = delete;

    // Points the allocation hooks of strm, before BZ2_bzDecompressInit, at this
    // set. One decoder at a time may use a set: it is not shared between threads.
    void Serve(bz_stream& strm);
    // The blocks taken from the system so far.
    std::size_t Made() const { return m_blocks.size(); }

    // The hooks' work: the smallest block given back that holds size bytes, or a
    // new one (null when there is no memory); Give takes it back for the next.
    void* Lend(std::size_t size);
    void Give(void* p);

private:
    struct Block {
        void* p;
        std::size_t size;
        bool lent;
    };
    std::vector<Block> m_blocks;
};

// The sets of one decoding that runs decoders on several threads at once: a
// decoder borrows a set no other decoder is using and gives it back when done,
// so that there are as many sets as decoders ever ran at the same time.
class CBzDecoderTablePool {
public:
    class Loan {
    public:
        explicit Loan(CBzDecoderTablePool& pool) : m_pool(pool), m_tables(pool.Take()) {}
        ~Loan() { m_pool.Give(std::move(m_tables)); }
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        // False when there was no memory for a set.
        explicit operator bool() const { return m_tables != nullptr; }
        CBzDecoderTables* operator->() const { return m_tables.get(); }

    private:
        CBzDecoderTablePool& m_pool;
        std::unique_ptr<CBzDecoderTables> m_tables;
    };

private:
    std::unique_ptr<CBzDecoderTables> Take() noexcept;
    void Give(std::unique_ptr<CBzDecoderTables> tables) noexcept;

    std::mutex m_mutex;
    std::vector<std::unique_ptr<CBzDecoderTables>> m_idle;
};
