#include "services/bz_parallel_write.h"

#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/side_jobs.h"
#include "platform/worker_threads.h"
#include "services/bz_bits.h"
#include "services/bz_block_encoder.h"

namespace {

// A block's run-length coded bytes and, once encoded, its bits.
struct Block {
    platform::SideJobs::Job job;
    std::vector<unsigned char> coded;
    std::uint32_t crc = 0;
    bool used[256] = {};
    std::vector<unsigned char> bits;
    int lastBits = 0; // bits held in the last byte of bits, 0 when it is full
    bool ok = false;
};

// Appends the bits of src, whose last byte holds srcBits bits (0: all eight), to
// out, whose last byte holds outBits.
void AppendBits(std::vector<unsigned char>& out, int& outBits, const std::vector<unsigned char>& src, int srcBits)
{
    if (src.empty())
        return;
    const std::uint64_t total = std::uint64_t(out.size()) * 8 - std::uint64_t(outBits ? 8 - outBits : 0)
                                + std::uint64_t(src.size()) * 8 - std::uint64_t(srcBits ? 8 - srcBits : 0);
    if (outBits == 0) {
        out.insert(out.end(), src.begin(), src.end());
    } else {
        out.reserve(out.size() + src.size() + 1);
        for (const unsigned char b : src) {
            out.back() = static_cast<unsigned char>(out.back() | (b >> outBits));
            out.push_back(static_cast<unsigned char>(b << (8 - outBits)));
        }
    }
    out.resize(std::size_t((total + 7) / 8));
    outBits = int(total % 8);
}

} // namespace

struct CBzParallelWriter::State {
    State(Sink s, int lvl, unsigned thr)
        : sink(std::move(s)), level(lvl < 1 || lvl > 9 ? 9 : lvl),
          threads(thr == 0 ? platform::WorkerThreads() : thr), gatherer(level), pool(threads)
    {
        bzenc::PutStreamHeader(out, level);
    }

    bool Fail()
    {
        failed = true;
        return false;
    }

    // Takes body bytes, closing each block that fills up.
    bool Take(const unsigned char* p, std::size_t n)
    {
        body += n;
        for (;;) {
            const std::size_t k = gatherer.Add(p, n);
            p += k;
            n -= k;
            if (n == 0)
                return true;
            if (!CloseBlock(false))
                return false;
        }
    }

    // The gathered block, encoded here on one thread, else handed to the workers.
    bool CloseBlock(bool last)
    {
        if (threads == 1) {
            gatherer.Take(last, coded, crc, used);
            if (coded.empty())
                return true;
            if (!encoder)
                encoder = std::make_unique<bzenc::BlockEncoder>();
            encoder->Encode(coded, crc, used, out, outBits);
            combined = bzbits::CombineCrc(combined, crc);
            return Deliver();
        }
        auto block = std::make_unique<Block>();
        gatherer.Take(last, block->coded, block->crc, block->used);
        if (block->coded.empty())
            return true;
        Block* b = block.get();
        b->job.run = [this, b] { EncodeBlock(*b); };
        blocks.push_back(std::move(block));
        pool.Add(b->job);
        while (blocks.size() > 2 * std::size_t(threads))
            if (!EmitFirst())
                return false;
        return true;
    }

    // On a worker: encodes with an encoder no other thread uses meanwhile.
    void EncodeBlock(Block& b)
    {
        try {
            std::unique_ptr<bzenc::BlockEncoder> e;
            {
                std::lock_guard<std::mutex> lock(idleMutex);
                if (!idle.empty()) {
                    e = std::move(idle.back());
                    idle.pop_back();
                }
            }
            if (!e)
                e = std::make_unique<bzenc::BlockEncoder>();
            e->Encode(b.coded, b.crc, b.used, b.bits, b.lastBits);
            std::vector<unsigned char>().swap(b.coded);
            b.ok = true;
            std::lock_guard<std::mutex> lock(idleMutex);
            idle.push_back(std::move(e));
        } catch (const std::bad_alloc&) {
            b.ok = false;
        }
    }

    // Waits for the first block in work and appends its bits to the stream.
    bool EmitFirst()
    {
        Block& b = *blocks.front();
        pool.Await(b.job);
        if (!b.ok)
            return Fail();
        AppendBits(out, outBits, b.bits, b.lastBits);
        combined = bzbits::CombineCrc(combined, b.crc);
        blocks.pop_front();
        return Deliver();
    }

    // Passes the whole bytes made so far to the sink; a byte not yet full stays.
    bool Deliver()
    {
        const std::size_t whole = out.size() - (outBits ? 1 : 0);
        if (whole == 0)
            return true;
        if (!sink(out.data(), whole))
            return Fail();
        stream += whole;
        out.erase(out.begin(), out.begin() + std::ptrdiff_t(whole));
        return true;
    }

    Sink sink;
    int level;
    unsigned threads;
    bzenc::BlockGatherer gatherer;
    // The stream not yet passed on; its last byte holds outBits bits.
    std::vector<unsigned char> out;
    int outBits = 0;
    std::uint32_t combined = 0;
    // On one thread: the block and its encoder.
    std::vector<unsigned char> coded;
    std::uint32_t crc = 0;
    bool used[256] = {};
    std::unique_ptr<bzenc::BlockEncoder> encoder;
    // Encoders the workers are not using.
    std::mutex idleMutex;
    std::vector<std::unique_ptr<bzenc::BlockEncoder>> idle;
    // Blocks in work, oldest first. The pool goes before the blocks it may still be
    // encoding.
    std::deque<std::unique_ptr<Block>> blocks;
    platform::SideJobs pool;
    bool failed = false;
    bool finished = false;
    std::uint64_t body = 0;
    std::uint64_t stream = 0;
};

CBzParallelWriter::CBzParallelWriter(Sink sink, int level, unsigned threads)
    : m_state(std::make_unique<State>(std::move(sink), level, threads))
{
}

CBzParallelWriter::~CBzParallelWriter() = default;

bool CBzParallelWriter::Write(const void* data, std::size_t size)
{
    State& s = *m_state;
    if (s.failed || s.finished)
        return false;
    try {
        return s.Take(static_cast<const unsigned char*>(data), size) || s.Fail();
    } catch (const std::bad_alloc&) {
        return s.Fail();
    }
}

bool CBzParallelWriter::Finish()
{
    State& s = *m_state;
    if (s.failed || s.finished)
        return false;
    s.finished = true;
    try {
        if (!s.CloseBlock(true))
            return false;
        while (!s.blocks.empty())
            if (!s.EmitFirst())
                return false;
        bzenc::PutStreamEnd(s.out, s.outBits, s.combined);
        return s.Deliver();
    } catch (const std::bad_alloc&) {
        return s.Fail();
    }
}

std::uint64_t CBzParallelWriter::BodyBytes() const
{
    return m_state->body;
}

std::uint64_t CBzParallelWriter::StreamBytes() const
{
    return m_state->stream;
}
