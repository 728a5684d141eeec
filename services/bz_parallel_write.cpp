#include "services/bz_parallel_write.h"

#include <algorithm>
#include <bzlib.h>
#include <deque>
#include <memory>
#include <new>
#include <vector>

#include "platform/worker_threads.h"
#include "services/bz_bits.h"
#include "services/work_pool.h"

namespace {

using namespace bzbits;

// The body bytes of one block and, once compressed, the small stream libbz2 made
// of them alone: its header, the block, the end magic and the stream's CRC.
struct Block {
    CWorkPool::Job job;
    std::vector<char> input;
    std::size_t inputSize = 0;
    std::unique_ptr<unsigned char[]> packed;
    std::uint64_t endBit = 0; // where the block's bits end in packed
    std::uint32_t crc = 0;
    bool ok = false;
};

// Where the end magic of a stream of size bytes begins: it fills the 80 bits
// before up to 7 zero bits of padding. 0 when no place or more than one fits.
std::uint64_t EndMagicBit(const unsigned char* p, std::size_t size)
{
    const std::uint64_t bits = std::uint64_t(size) * 8;
    std::uint64_t found = 0;
    int matches = 0;
    for (int pad = 0; pad < 8; ++pad) {
        if (bits < kStreamHeaderBits + 2 * kMagicCrcBits + std::uint64_t(pad))
            break;
        const std::uint64_t at = bits - kMagicCrcBits - std::uint64_t(pad);
        if (Bits(p, at, 48) == kEndMagic && (pad == 0 || Bits(p, bits - std::uint64_t(pad), pad) == 0)) {
            found = at;
            ++matches;
        }
    }
    return matches == 1 ? found : 0;
}

// Compresses a block's bytes as a stream of their own and finds the block's bits
// in it. The bytes were cut so that libbz2 makes exactly one block of them: the
// block magic follows the header, and the stream's CRC is that block's CRC.
void CompressBlock(Block& block, int level)
{
    block.ok = false;
    try {
        const std::size_t n = block.input.size();
        // libbz2's own bound for the compressed size: 1 % more and 600 bytes.
        unsigned size = unsigned(n + n / 100 + 600);
        block.packed.reset(new unsigned char[size]);
        if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(block.packed.get()), &size, block.input.data(),
                                     unsigned(n), level, 0, 0)
            != BZ_OK)
            return;
        const unsigned char* p = block.packed.get();
        const std::uint64_t end = EndMagicBit(p, size);
        if (end == 0 || Bits(p, kStreamHeaderBits, 48) != kBlockMagic)
            return;
        block.crc = std::uint32_t(Bits(p, kStreamHeaderBits + 48, 32));
        if (std::uint32_t(Bits(p, end + 48, 32)) != block.crc)
            return;
        block.endBit = end;
        std::vector<char>().swap(block.input);
        block.ok = true;
    } catch (const std::bad_alloc&) {
        block.ok = false;
    }
}

// On one thread libbz2 takes the body as it comes, in one stream of its own: the
// same bytes, without finding the block ends first, a stream per block and
// moving the block bits into place. The body's last byte is held back until the
// stream is finished: libbz2 closes a block that fills up as the input given so
// far runs out without the open run, which a block that fills with the very
// end of the body takes in.
class OneStream {
public:
    explicit OneStream(int level) { m_ready = BZ2_bzCompressInit(&m_z, level, 0, 0) == BZ_OK; }
    ~OneStream()
    {
        if (m_ready)
            BZ2_bzCompressEnd(&m_z);
    }
    OneStream(const OneStream&) = delete;
    OneStream& operator=(const OneStream&) = delete;

    bool Write(const unsigned char* p, std::size_t n, const CBzParallelWriter::Sink& sink, std::uint64_t& stream)
    {
        if (!m_ready)
            return false;
        if (n == 0)
            return true;
        if (m_held && !Pump(&m_last, 1, BZ_RUN, sink, stream))
            return false;
        m_last = p[n - 1];
        m_held = true;
        return Pump(p, n - 1, BZ_RUN, sink, stream);
    }

    bool Finish(const CBzParallelWriter::Sink& sink, std::uint64_t& stream)
    {
        return m_ready && Pump(&m_last, m_held ? 1 : 0, BZ_FINISH, sink, stream);
    }

private:
    // Compresses n bytes as action says, passing what comes out to sink; stream
    // counts the bytes passed.
    bool Pump(const unsigned char* p, std::size_t n, int action, const CBzParallelWriter::Sink& sink,
              std::uint64_t& stream)
    {
        if (action == BZ_RUN && n == 0)
            return true;
        for (;;) {
            // libbz2 counts in unsigned ints: a huge write goes in pieces.
            if (m_z.avail_in == 0 && n > 0) {
                const std::size_t k = std::min<std::size_t>(n, std::size_t(1) << 30);
                m_z.next_in = const_cast<char*>(reinterpret_cast<const char*>(p));
                m_z.avail_in = unsigned(k);
                p += k;
                n -= k;
            }
            m_z.next_out = reinterpret_cast<char*>(m_out);
            m_z.avail_out = sizeof m_out;
            const int rc = BZ2_bzCompress(&m_z, action);
            const std::size_t made = sizeof m_out - m_z.avail_out;
            if (made > 0) {
                if (!sink(m_out, made))
                    return false;
                stream += made;
            }
            if (action == BZ_RUN) {
                if (rc != BZ_RUN_OK)
                    return false;
                if (m_z.avail_in == 0 && n == 0)
                    return true;
            } else if (rc == BZ_STREAM_END) {
                return true;
            } else if (rc != BZ_FINISH_OK) {
                return false;
            }
        }
    }

    bz_stream m_z{};
    bool m_ready = false;
    bool m_held = false;
    unsigned char m_last = 0;
    unsigned char m_out[1 << 16];
};

} // namespace

struct CBzParallelWriter::State {
    State(Sink s, int lvl, unsigned thr)
        : sink(std::move(s)), level(lvl < 1 || lvl > 9 ? 9 : lvl),
          threads(thr == 0 ? platform::WorkerThreads() : thr), blockMax(100000 * level - 19), pool(threads),
          bits(out)
    {
        if (threads == 1)
            single = std::make_unique<OneStream>(level);
    }

    bool Fail()
    {
        failed = true;
        return false;
    }

    // Takes bytes, closing a block whenever libbz2 would: when its run-length coded
    // bytes have reached blockMax before the next byte comes.
    bool Take(const unsigned char* p, std::size_t n)
    {
        std::size_t from = 0; // the first byte of p not yet in current
        for (std::size_t i = 0; i < n; ++i) {
            if (coded >= blockMax) {
                current.insert(current.end(), p + from, p + i);
                from = i;
                if (!CloseBlock())
                    return false;
            }
            const unsigned c = p[i];
            if (c != runByte && runLength == 1) {
                coded += 1;
                runByte = c;
                runStart = current.size() + (i - from);
            } else if (c != runByte || runLength == 255) {
                if (runByte < 256)
                    coded += runLength < 4 ? runLength : 5; // four bytes and a count
                runByte = c;
                runLength = 1;
                runStart = current.size() + (i - from);
            } else {
                ++runLength;
            }
        }
        current.insert(current.end(), p + from, p + n);
        body += n;
        return true;
    }

    // The block is the bytes before the open run, which begins the next block.
    bool CloseBlock()
    {
        std::vector<char> next;
        next.reserve(std::size_t(blockMax) + 256);
        next.assign(current.begin() + std::ptrdiff_t(runStart), current.end());
        current.resize(runStart);
        runStart = 0;
        coded = 0;
        return Start(next);
    }

    // Hands current to the workers as a block and makes next the gathering one.
    bool Start(std::vector<char>& next)
    {
        auto block = std::make_unique<Block>();
        block->input.swap(current);
        current.swap(next);
        Block* b = block.get();
        const int lvl = level;
        b->job.run = [b, lvl] { CompressBlock(*b, lvl); };
        b->inputSize = b->input.size();
        held += b->inputSize;
        blocks.push_back(std::move(block));
        pool.Add(b->job);
        while (!blocks.empty() && (blocks.size() > 2 * std::size_t(threads) || held > kMaxHeldInput))
            if (!EmitFirst())
                return false;
        return true;
    }

    // Waits for the first block in work and appends its bits to the stream.
    bool EmitFirst()
    {
        Block& b = *blocks.front();
        pool.Await(b.job);
        if (!b.ok)
            return Fail();
        StartStream();
        bits.PutBits(b.packed.get(), kStreamHeaderBits, b.endBit - kStreamHeaderBits);
        combined = CombineCrc(combined, b.crc);
        held -= b.inputSize;
        blocks.pop_front();
        return Deliver();
    }

    void StartStream()
    {
        if (!headerDone) {
            bits.Put((std::uint64_t('B') << 24) | (std::uint64_t('Z') << 16) | (std::uint64_t('h') << 8)
                         | std::uint64_t('0' + level),
                     32);
            headerDone = true;
        }
    }

    // Passes the whole bytes made so far to the sink.
    bool Deliver()
    {
        if (out.empty())
            return true;
        if (!sink(out.data(), out.size()))
            return Fail();
        stream += out.size();
        out.clear();
        return true;
    }

    Sink sink;
    int level;
    unsigned threads;
    std::uint64_t blockMax;
    // The block being gathered, its run-length coded size so far and the open run.
    std::vector<char> current;
    std::uint64_t coded = 0;
    unsigned runByte = 256; // none yet
    unsigned runLength = 0;
    std::size_t runStart = 0; // where the open run begins in current
    // Blocks in work, oldest first, and the body bytes they hold. The pool goes
    // before the blocks it may still be compressing.
    std::deque<std::unique_ptr<Block>> blocks;
    std::size_t held = 0;
    CWorkPool pool;
    std::vector<unsigned char> out;
    BitWriter bits;
    std::uint32_t combined = 0;
    bool headerDone = false;
    bool failed = false;
    bool finished = false;
    std::uint64_t body = 0;
    std::uint64_t stream = 0;
    std::unique_ptr<OneStream> single; // on one thread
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
    if (s.single) {
        if (!s.single->Write(static_cast<const unsigned char*>(data), size, s.sink, s.stream))
            return s.Fail();
        s.body += size;
        return true;
    }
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
    if (s.single)
        return s.single->Finish(s.sink, s.stream) || s.Fail();
    try {
        if (!s.current.empty()) {
            std::vector<char> none;
            if (!s.Start(none))
                return false;
        }
        while (!s.blocks.empty())
            if (!s.EmitFirst())
                return false;
        s.StartStream();
        s.bits.Put(kEndMagic, 48);
        s.bits.Put(s.combined, 32);
        s.bits.Flush();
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
