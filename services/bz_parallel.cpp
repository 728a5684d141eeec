#include "services/bz_parallel.h"

#include <algorithm>
#include <atomic>
#include <bzlib.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <unistd.h>
#include <utility>

#include "platform/side_jobs.h"
#include "platform/worker_threads.h"
#include "services/bz_bits.h"
#include "services/bz_decoder_tables.h"

namespace {

using namespace bzbits;

// Compressed bytes read from the file at a time.
constexpr std::size_t kReadChunk = std::size_t(1) << 20;
// A magic starting in one byte may reach 6 bytes further.
constexpr std::size_t kMagicReach = 6;
// Body bytes a piece decodes into one chunk of its own, between two looks at the
// shared budget: the decoding of a body that passes its limit stops within this
// much per thread.
constexpr std::size_t kBudgetStep = kBzChunk;

// The largest compressed size of a block of the given level: every symbol of a full
// block in the longest code libbz2 accepts (20 bits), plus room for its tables.
std::uint64_t MaxPieceBits(int level)
{
    return (std::uint64_t(level) * 100000 + 1) * 20 + (std::uint64_t(64) << 13);
}

// One piece of the stream: a small stream of its own and, once decoded, its bytes.
struct Piece {
    // How the decoding ended: Broken when libbz2 refused the piece's bits, Failed
    // for anything else (no memory, the budget).
    enum State { Decoded, Broken, Failed };
    platform::SideJobs::Job job;
    std::vector<unsigned char> stream;
    std::uint32_t crc = 0;
    // The decoded bytes in chunks of kBudgetStep (the last one partly used): a
    // body is never copied to grow, nor zeroed before it is written.
    std::vector<std::unique_ptr<char[]>> body;
    std::size_t bodySize = 0;
    State state = Failed;
    // The stream's bytes up to the end of this piece.
    std::uint64_t streamEnd = 0;
};

// The body bytes decoded by all pieces that have not failed, delivered or not, and
// the bound they may reach. Pieces lie one after another in the stream, so once the
// sum passes the bound the body does too: a small file that expands enormously (a
// "bomb") is then refused at once, before the pieces ahead in the window have been
// decoded in full (each may expand to some 45 MB). The bound follows the stream's
// bytes handed out so far, and only grows.
struct Budget {
    std::atomic<std::uint64_t> decoded{0};
    std::atomic<std::uint64_t> cap{0};
    std::atomic<bool> passed{false};
};

// Decodes a piece's stream, which must end exactly where its bytes end. More than
// cap bytes of body is a failure too: a piece that is not a true block could
// otherwise grow without end, and a true one that large is refused in order anyway.
// The piece stops, failed, as soon as the budget is passed. The decoder's
// memory comes from a set of the pool that no other piece uses meanwhile.
void DecodePiece(Piece& piece, Budget& budget, CBzDecoderTablePool& tablePool)
{
    piece.state = Piece::Failed;
    const CBzDecoderTablePool::Loan tables(tablePool);
    if (!tables)
        return;
    bz_stream strm;
    std::memset(&strm, 0, sizeof strm);
    tables->Serve(strm);
    if (BZ2_bzDecompressInit(&strm, 0, 0) != BZ_OK)
        return;
    strm.next_in = reinterpret_cast<char*>(piece.stream.data());
    strm.avail_in = unsigned(piece.stream.size());
    std::uint64_t produced = 0;
    try {
        for (;;) {
            if (produced >= budget.cap.load())
                break;
            const std::size_t used = std::size_t(produced % kBudgetStep);
            if (used == 0) {
                std::unique_ptr<char[]> chunk(new char[kBudgetStep]);
                piece.body.push_back(std::move(chunk));
            }
            const std::size_t room = kBudgetStep - used;
            strm.next_out = piece.body.back().get() + used;
            strm.avail_out = unsigned(room);
            const int rc = BZ2_bzDecompress(&strm);
            const std::uint64_t made = room - strm.avail_out;
            produced += made;
            if (budget.decoded.fetch_add(made) + made > budget.cap.load() || budget.passed.load()) {
                budget.passed = true;
                break;
            }
            if (rc == BZ_STREAM_END) {
                // Bits left after an end: the stream ended inside the piece, and
                // another may begin there; only the ordinary way can judge that.
                piece.state = strm.avail_in == 0 ? Piece::Decoded : Piece::Failed;
                break;
            }
            if (rc == BZ_MEM_ERROR)
                break;
            if (rc != BZ_OK || (strm.avail_in == 0 && strm.avail_out > 0)) {
                piece.state = Piece::Broken; // damaged, or the piece ended inside its block
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        piece.state = Piece::Failed;
    }
    BZ2_bzDecompressEnd(&strm);
    if (piece.state == Piece::Decoded) {
        piece.bodySize = std::size_t(produced);
    } else {
        piece.body.clear();
        piece.bodySize = 0;
        // What a piece that is no true block made up is no part of the body.
        if (!budget.passed)
            budget.decoded.fetch_sub(produced);
    }
}

// Reads the compressed bytes in chunks, finds the block magics and cuts the stream
// into pieces, holding only the bytes from the current piece on.
class Splitter {
public:
    Splitter(int fd, std::uint64_t begin, std::uint64_t size) : m_fd(fd), m_begin(begin), m_size(size) {}

    // Reads the stream's header and end; false when this is no stream to split.
    bool Start()
    {
        unsigned char head[4];
        if (m_size < 4 + kMagicCrcBits / 8 || !ReadAt(0, head, 4))
            return false;
        if (head[0] != 'B' || head[1] != 'Z' || head[2] != 'h' || head[3] < '1' || head[3] > '9')
            return false;
        m_level = head[3] - '0';
        // The end magic and the combined CRC fill the last 80 bits before up to 7
        // zero bits of padding; nothing may follow.
        unsigned char tail[11];
        const std::size_t tailSize = std::size_t(std::min<std::uint64_t>(sizeof tail, m_size));
        if (!ReadAt(m_size - tailSize, tail, tailSize))
            return false;
        const std::uint64_t tailBits = std::uint64_t(tailSize) * 8;
        int found = 0;
        for (int pad = 0; pad < 8; ++pad) {
            if (tailBits < kMagicCrcBits + std::uint64_t(pad))
                break;
            const std::uint64_t at = tailBits - kMagicCrcBits - std::uint64_t(pad);
            if (Bits(tail, at, 48) == kEndMagic && (pad == 0 || Bits(tail, tailBits - std::uint64_t(pad), pad) == 0)) {
                ++found;
                m_endBit = m_size * 8 - kMagicCrcBits - std::uint64_t(pad);
                m_combinedCrc = std::uint32_t(Bits(tail, at + 48, 32));
            }
        }
        // An empty stream has no block to share out.
        if (found != 1 || m_endBit < kStreamHeaderBits + kMagicCrcBits)
            return false;
        // The first block follows the stream header directly, inside the first chunk.
        if (!ScanMore() || m_found.empty() || m_found.front() != kStreamHeaderBits)
            return false;
        m_pieceStart = m_found.front();
        m_found.pop_front();
        return true;
    }

    bool Finished() const { return m_finished; }
    // The stream's bytes up to the end of the last piece handed out.
    std::uint64_t HandedOut() const { return m_handedOut; }
    // Whether the last piece holds the start of another stream (byte-aligned, as
    // streams one after the other stand): a stream may end inside it, and the
    // ordinary way then goes on with the next one.
    bool LastHoldsStreamStart() const { return m_lastHoldsStreamStart; }
    std::uint32_t CombinedCrc() const { return m_combinedCrc; }
    int Level() const { return m_level; }

    // The next piece's stream; false when the stream cannot be split.
    bool Next(Piece& piece)
    {
        const std::uint64_t maxBits = MaxPieceBits(m_level);
        while (m_found.empty() && m_scanFrom < m_size) {
            // No true block is that long: do not hold more of the file.
            if ((m_bufBase + m_buf.size()) * 8 > m_pieceStart + maxBits + kReadChunk * 8)
                return false;
            if (!ScanMore())
                return false;
        }
        const bool last = m_found.empty();
        const std::uint64_t end = last ? m_endBit : m_found.front();
        // Too short to hold a block's magic and CRC, or too long for any block.
        if (end - m_pieceStart < kMagicCrcBits || end - m_pieceStart > maxBits)
            return false;
        Build(piece, m_pieceStart, end);
        m_handedOut = last ? m_size : (end + 7) / 8;
        if (last) {
            m_finished = true;
            m_lastHoldsStreamStart = HoldsStreamStart(m_pieceStart / 8);
        } else {
            m_found.pop_front();
            m_pieceStart = end;
        }
        Drop(m_pieceStart / 8);
        return true;
    }

private:
    bool ReadAt(std::uint64_t at, unsigned char* to, std::size_t n)
    {
        while (n > 0) {
            const ssize_t got = pread(m_fd, to, n, off_t(m_begin + at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            to += got;
            at += std::uint64_t(got);
            n -= std::size_t(got);
        }
        return true;
    }

    // Reads the next chunk and searches it for magics.
    bool ScanMore()
    {
        const std::uint64_t readTo = m_bufBase + m_buf.size();
        const std::size_t n = std::size_t(std::min<std::uint64_t>(kReadChunk, m_size - readTo));
        const std::size_t had = m_buf.size();
        m_buf.resize(had + n);
        if (!ReadAt(readTo, m_buf.data() + had, n))
            return false;
        const std::uint64_t avail = readTo + n;
        // A magic that starts in the last bytes may go on in the next chunk: those
        // bytes are searched again with it.
        const std::uint64_t limit = avail == m_size ? avail : std::max(m_scanFrom, avail - kMagicReach);
        const std::size_t from = std::size_t(m_scanFrom - m_bufBase);
        for (std::uint64_t bit : FindBzBlockMagics(m_buf.data() + from, std::size_t(avail - m_scanFrom))) {
            const std::uint64_t at = m_scanFrom * 8 + bit;
            if (at / 8 >= limit)
                break;
            // Only a magic with room for its CRC before the end can start a block.
            if (at >= kStreamHeaderBits && at + kMagicCrcBits <= m_endBit)
                m_found.push_back(at);
        }
        m_scanFrom = limit;
        return true;
    }

    // Whether "BZh", a level digit and a block or end magic stand at a byte from
    // byte `from` on (the buffer holds the rest of the stream).
    bool HoldsStreamStart(std::uint64_t from) const
    {
        const unsigned char* p = m_buf.data() + std::size_t(from - m_bufBase);
        const unsigned char* end = m_buf.data() + m_buf.size();
        for (; end - p >= 10; ++p) {
            p = static_cast<const unsigned char*>(std::memchr(p, 'B', std::size_t(end - p - 9)));
            if (!p)
                return false;
            if (p[1] == 'Z' && p[2] == 'h' && p[3] >= '1' && p[3] <= '9') {
                const std::uint64_t magic = Bits(p + 4, 0, 48);
                if (magic == bzbits::kBlockMagic || magic == kEndMagic)
                    return true;
            }
        }
        return false;
    }

    // Forgets the bytes before byte keep once they are a good part of the buffer.
    void Drop(std::uint64_t keep)
    {
        const std::size_t dead = std::size_t(keep - m_bufBase);
        if (dead > m_buf.size() / 2) {
            m_buf.erase(m_buf.begin(), m_buf.begin() + std::ptrdiff_t(dead));
            m_bufBase = keep;
        }
    }

    // The piece of bits [from, to) as a stream of its own.
    void Build(Piece& piece, std::uint64_t from, std::uint64_t to)
    {
        const unsigned char* src = m_buf.data() + std::size_t(from / 8 - m_bufBase);
        const int shift = int(from % 8);
        piece.crc = std::uint32_t(Bits(src, std::uint64_t(shift) + 48, 32));
        std::vector<unsigned char>& out = piece.stream;
        out.clear();
        out.reserve(std::size_t((to - from) / 8) + 16);
        out.insert(out.end(), {'B', 'Z', 'h', static_cast<unsigned char>('0' + m_level)});
        BitWriter w(out);
        w.PutBits(src, std::uint64_t(shift), to - from);
        w.Put(kEndMagic, 48);
        w.Put(piece.crc, 32);
        w.Flush();
    }

    int m_fd;
    std::uint64_t m_begin;
    std::uint64_t m_size;
    int m_level = 9;
    std::uint64_t m_endBit = 0;
    std::uint32_t m_combinedCrc = 0;
    std::vector<unsigned char> m_buf; // the stream's bytes from m_bufBase on
    std::uint64_t m_bufBase = 0;
    std::uint64_t m_scanFrom = 0;     // bytes before this have been searched
    std::deque<std::uint64_t> m_found; // block starts found after the current piece's
    std::uint64_t m_pieceStart = 0;
    std::uint64_t m_handedOut = 0;
    bool m_finished = false;
    bool m_lastHoldsStreamStart = false;
};

BzParallelResult Decompress(int fd, std::uint64_t begin, std::uint64_t end, std::uint64_t maxBody,
                            const BzChunkSink& sink, unsigned threads, std::uint64_t* decoded, bool callerDecodes,
                            const BzBodyAllowance& allowance, const BzBlockDelivered& delivered)
{
    if (end < begin)
        return BzParallelResult::Undecided;
    Splitter splitter(fd, begin, end - begin);
    if (!splitter.Start())
        return BzParallelResult::Undecided;
    if (threads == 0)
        threads = platform::WorkerThreads();
    const std::size_t window = std::size_t(threads) * 2;
    Budget budget;
    // The body may pass neither maxBody nor what the stream's bytes allow: up to
    // the block delivered for the body in order, up to the last block handed out
    // for the blocks decoded ahead (which stops a bomb early).
    const auto capAt = [&](std::uint64_t streamBytes) {
        const std::uint64_t bound = allowance ? std::min(maxBody, allowance(streamBytes)) : maxBody;
        return bound == UINT64_MAX ? bound : bound + 1;
    };
    budget.cap = capAt(0);
    // Reports the bytes decoded however the call ends, after the pool has stopped.
    struct Report {
        Budget& budget;
        std::uint64_t* out;
        ~Report()
        {
            if (out)
                *out = budget.decoded.load();
        }
    } report{budget, decoded};

    // The pool goes before the pieces it may still be decoding, and the
    // decoders' memory they use.
    CBzDecoderTablePool tables;
    std::deque<std::unique_ptr<Piece>> pieces;
    platform::SideJobs pool(threads, callerDecodes);
    std::uint32_t combined = 0;
    std::uint64_t total = 0;
    for (;;) {
        while (pieces.size() < window && !splitter.Finished()) {
            auto piece = std::make_unique<Piece>();
            if (!splitter.Next(*piece))
                return BzParallelResult::Undecided;
            Piece* p = piece.get();
            p->streamEnd = splitter.HandedOut();
            budget.cap = std::max(budget.cap.load(), capAt(p->streamEnd));
            p->job.run = [p, &budget, &tables] { DecodePiece(*p, budget, tables); };
            pieces.push_back(std::move(piece));
            pool.Add(p->job);
        }
        if (pieces.empty())
            break;
        Piece& head = *pieces.front();
        pool.Await(head.job);
        if (budget.passed)
            return BzParallelResult::TooLarge;
        if (head.state != Piece::Decoded) {
            // Every piece before it was a whole block, so this one starts where a
            // block starts; the last one also ends where the stream says. Its bits
            // are then exactly the bits the ordinary way would decode, and refuse.
            const bool last = splitter.Finished() && pieces.size() == 1;
            return head.state == Piece::Broken && last && !splitter.LastHoldsStreamStart()
                       ? BzParallelResult::Damaged
                       : BzParallelResult::Undecided;
        }
        combined = CombineCrc(combined, head.crc);
        total += head.bodySize;
        // The body so far against what the stream up to this block allows, as
        // the ordinary way judges it block by block.
        if (total > maxBody || total >= capAt(head.streamEnd))
            return BzParallelResult::TooLarge;
        for (std::size_t at = 0, k = 0; at < head.bodySize; at += kBudgetStep, ++k)
            if (!sink(std::move(head.body[k]), std::min(kBudgetStep, head.bodySize - at)))
                return BzParallelResult::Undecided;
        if (delivered)
            delivered(head.streamEnd);
        pieces.pop_front();
    }
    // Each block checked out, so the combined CRC is the one the ordinary way
    // computes too.
    return combined == splitter.CombinedCrc() ? BzParallelResult::Done : BzParallelResult::Damaged;
}

} // namespace

std::vector<std::uint64_t> FindBzBlockMagics(const unsigned char* data, std::size_t size)
{
    std::vector<std::uint64_t> hits;
    for (int shift = 0; shift < 8; ++shift) {
        // The magic placed shift bits into a 7-byte window: the bytes it fills whole
        // are searched for, the partial bytes at both ends checked at each find.
        const std::uint64_t window = bzbits::kBlockMagic << (8 - shift);
        unsigned char pattern[7];
        for (int i = 0; i < 7; ++i)
            pattern[i] = static_cast<unsigned char>(window >> (8 * (6 - i)));
        const unsigned char* needle = shift == 0 ? pattern : pattern + 1;
        const std::size_t needleSize = shift == 0 ? 6 : 5;
        const std::size_t needleAt = shift == 0 ? 0 : 1;  // the needle's place in the window
        const std::size_t span = shift == 0 ? 6 : 7;      // bytes the magic touches
        const unsigned char headMask = static_cast<unsigned char>(0xFF >> shift);
        const unsigned char tailMask = static_cast<unsigned char>(0xFF << (8 - shift));
        std::size_t from = needleAt;
        while (from + needleSize <= size) {
            const void* q = memmem(data + from, size - from, needle, needleSize);
            if (!q)
                break;
            const std::size_t found = std::size_t(static_cast<const unsigned char*>(q) - data);
            from = found + 1;
            const std::size_t k = found - needleAt;
            if (k + span > size)
                break;
            if (shift != 0
                && ((data[k] & headMask) != pattern[0] || (data[k + 6] & tailMask) != pattern[6]))
                continue;
            hits.push_back(std::uint64_t(k) * 8 + std::uint64_t(shift));
        }
    }
    std::sort(hits.begin(), hits.end());
    return hits;
}

namespace {

// Memory running out while decoding leaves the caller to read the body otherwise.
BzParallelResult DecompressOrUndecided(int fd, std::uint64_t begin, std::uint64_t end, std::uint64_t maxBody,
                                       const BzChunkSink& sink, unsigned threads, std::uint64_t* decoded,
                                       bool callerDecodes, const BzBodyAllowance& allowance,
                                       const BzBlockDelivered& delivered = BzBlockDelivered())
{
    if (decoded)
        *decoded = 0;
    try {
        return Decompress(fd, begin, end, maxBody, sink, threads, decoded, callerDecodes, allowance, delivered);
    } catch (const std::bad_alloc&) {
        return BzParallelResult::Undecided;
    }
}

} // namespace

BzParallelResult DecompressBzParallel(int fd, std::uint64_t begin, std::uint64_t end,
                                      std::uint64_t maxBody, const BzSink& sink, unsigned threads,
                                      std::uint64_t* decoded, const BzBodyAllowance& allowance)
{
    const BzChunkSink chunks = [&sink](std::unique_ptr<char[]> chunk, std::size_t size) {
        return sink(chunk.get(), size);
    };
    return DecompressBzParallel(fd, begin, end, maxBody, chunks, threads, decoded, allowance);
}

BzParallelResult DecompressBzParallel(int fd, std::uint64_t begin, std::uint64_t end,
                                      std::uint64_t maxBody, const BzChunkSink& sink, unsigned threads,
                                      std::uint64_t* decoded, const BzBodyAllowance& allowance)
{
    return DecompressOrUndecided(fd, begin, end, maxBody, sink, threads, decoded, true, allowance);
}

BzParallelResult DecompressBzParallelToReader(int fd, std::uint64_t begin, std::uint64_t end,
                                              std::uint64_t maxBody, const BzChunkSink& sink, unsigned threads,
                                              std::uint64_t* decoded, const BzBodyAllowance& allowance,
                                              const BzBlockDelivered& delivered)
{
    return DecompressOrUndecided(fd, begin, end, maxBody, sink, threads, decoded, false, allowance, delivered);
}
