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
#include "services/container_files.h"
#include "services/bz_decoder_tables.h"

namespace {

using namespace bzbits;

// Compressed bytes read from the file at a time.
constexpr std::size_t kReadChunk = std::size_t(1) << 20;
// A magic starting in one byte may reach 6 bytes further.
constexpr std::size_t kMagicReach = 6;
// Body bytes a piece decodes into one chunk of its own, between two looks at the
// window and the body's bound.
constexpr std::size_t kStep = kBzChunk;
// The decoded bytes that pieces not yet delivered may hold, whatever the number
// of threads: a piece ahead of the one to be delivered next that would pass it
// stops and is decoded again in its turn. The piece whose turn it is may always
// go on (one block expands to some 45 MB at most).
constexpr std::uint64_t kAheadWindow = std::uint64_t(64) << 20;

// The largest compressed size of a block of the given level: every symbol of a full
// block in the longest code libbz2 accepts (20 bits), plus room for its tables.
std::uint64_t MaxPieceBits(int level)
{
    return (std::uint64_t(level) * 100000 + 1) * 20 + (std::uint64_t(64) << 13);
}

// One piece of the stream: a small stream of its own and, once decoded, its bytes.
struct Piece {
    enum State {
        Decoded,
        Broken,   // libbz2 refused the piece's bits
        Failed,   // anything else: no memory, bits left after its end
        Deferred, // ahead of its turn with the window full: decoded again in its turn
        Exceeded, // its body alone takes the body past its bound in its turn
        Stopped,  // the decoding ended before it
    };
    platform::SideJobs::Job job;
    std::size_t index = 0;
    std::vector<unsigned char> stream;
    std::uint32_t crc = 0;
    // The decoded bytes in chunks of kStep (the last one partly used): a body is
    // never copied to grow, nor zeroed before it is written.
    std::vector<std::unique_ptr<char[]>> body;
    std::size_t bodySize = 0;
    State state = Failed;
    // The stream's bytes up to the end of this piece, and the bound of the body
    // up to it (one more than it may hold).
    std::uint64_t streamEnd = 0;
    std::uint64_t cap = UINT64_MAX;
    // The piece ends where the stream's end magic stands.
    bool last = false;
};

// What the pieces' jobs share with the decoding that hands them out.
struct Shared {
    std::atomic<std::uint64_t> window{0};     // chunk bytes held by pieces not delivered
    std::atomic<std::uint64_t> held{0};       // body bytes decoded by pieces not delivered
    std::atomic<std::uint64_t> capFurthest{0}; // the bound up to the last piece handed out
    std::atomic<std::size_t> turn{0};         // the index of the piece to deliver next
    std::atomic<std::uint64_t> delivered{0};  // body bytes delivered
    std::atomic<std::uint64_t> decoded{0};    // body bytes decoded in all
    // Set once the pieces not delivered held more than that bound: the body is
    // too large by the last of them, unless one before proves no block, and
    // decoding further ahead is of no use.
    std::atomic<bool> aheadPassed{false};
    std::atomic<bool> stop{false};
    const std::atomic<bool>* cancel = nullptr; // the caller's
    bool Stopping() const { return stop.load() || (cancel && cancel->load()); }
};

// Decodes a piece's stream, which must end exactly where its bytes end. The
// piece stops (Exceeded) once its bytes alone, after those delivered so far, pass
// its bound: in its turn the body would pass it too, whatever the pieces between
// hold. A piece ahead of its turn also stops (Deferred, decoded again in its
// turn) once the pieces not yet delivered hold more than the body may reach up
// to the last of them: a bomb is then decoded little further than its bound,
// while the answer still comes from the pieces in order. The decoder's memory
// comes from a set of the pool that no other piece uses meanwhile.
void DecodePiece(Piece& piece, Shared& shared, CBzDecoderTablePool& tablePool, bool inTurn)
{
    piece.state = Piece::Failed;
    piece.body.clear();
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
            if (shared.Stopping()) {
                piece.state = Piece::Stopped;
                break;
            }
            const std::size_t used = std::size_t(produced % kStep);
            const bool ahead = !inTurn && piece.index != shared.turn.load();
            if (used == 0) {
                if (ahead && (shared.aheadPassed.load() || shared.window.load() + kStep > kAheadWindow)) {
                    piece.state = Piece::Deferred;
                    break;
                }
                std::unique_ptr<char[]> chunk(new char[kStep]);
                piece.body.push_back(std::move(chunk));
                shared.window += kStep;
            }
            const std::size_t room = kStep - used;
            strm.next_out = piece.body.back().get() + used;
            strm.avail_out = unsigned(room);
            const int rc = BZ2_bzDecompress(&strm);
            const std::uint64_t made = room - strm.avail_out;
            produced += made;
            shared.decoded += made;
            const std::uint64_t held = shared.held += made;
            const std::uint64_t delivered = shared.delivered.load();
            if (delivered + produced >= piece.cap) {
                piece.state = Piece::Exceeded;
                break;
            }
            if (ahead && (shared.aheadPassed.load() || delivered + held >= shared.capFurthest.load())) {
                shared.aheadPassed = true;
                piece.state = Piece::Deferred;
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
        shared.window -= std::uint64_t(piece.body.size()) * kStep;
        shared.held -= produced;
        piece.body.clear();
        piece.bodySize = 0;
    }
}

// Reads the compressed bytes in chunks, finds the block magics and the end magic
// and cuts the stream into pieces, holding only the bytes from the current piece
// on. The stream ends at the first end magic that follows a block: the bytes after
// it are never handed out, whatever they hold.
class Splitter {
public:
    Splitter(int fd, std::uint64_t begin, std::uint64_t size) : m_fd(fd), m_begin(begin), m_size(size) {}

    // Reads the stream's header; false when this is no stream to split.
    bool Start()
    {
        unsigned char head[4];
        if (m_size < 4 + kMagicCrcBits / 8 || !ReadAt(0, head, 4))
            return false;
        if (head[0] != 'B' || head[1] != 'Z' || head[2] != 'h' || head[3] < '1' || head[3] > '9')
            return false;
        m_level = head[3] - '0';
        // The first block follows the stream header directly, inside the first
        // chunk; an empty stream has no block to share out.
        if (!ScanMore() || m_found.empty() || m_found.front().bit != kStreamHeaderBits || m_found.front().end)
            return false;
        m_pieceStart = m_found.front().bit;
        m_found.pop_front();
        return true;
    }

    bool Finished() const { return m_finished; }
    // The stream's bytes up to the end of the last piece handed out (for the last
    // piece, up to the end of the stream).
    std::uint64_t HandedOut() const { return m_handedOut; }
    // Whether another stream begins right after this one's end (as streams one
    // after the other stand): the ordinary way then goes on with it.
    bool StreamFollows() const { return m_streamFollows; }
    // Whether the stream's end is the end of the bytes given: a last piece that
    // does not decode then is damage the ordinary way refuses too.
    bool EndsTheBytes() const { return m_endsTheBytes; }
    std::uint32_t CombinedCrc() const { return m_combinedCrc; }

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
        // A stream without its end: cut short.
        if (m_found.empty())
            return false;
        const Magic next = m_found.front();
        m_found.pop_front();
        // Too short to hold a block's magic and CRC, or too long for any block.
        if (next.bit - m_pieceStart < kMagicCrcBits || next.bit - m_pieceStart > maxBits)
            return false;
        Build(piece, m_pieceStart, next.bit);
        if (next.end) {
            const std::uint64_t streamEnd = (next.bit + kMagicCrcBits + 7) / 8;
            if (!Have(streamEnd + kStreamStartBytes))
                return false;
            const unsigned char* at = m_buf.data() + std::size_t(next.bit / 8 - m_bufBase);
            m_combinedCrc = std::uint32_t(Bits(at, next.bit % 8 + 48, 32));
            m_handedOut = streamEnd;
            m_finished = true;
            m_endsTheBytes = streamEnd == m_size;
            const std::size_t after = std::size_t(std::min<std::uint64_t>(kStreamStartBytes, m_size - streamEnd));
            m_streamFollows = containerfiles::IsBzStreamStart(m_buf.data() + std::size_t(streamEnd - m_bufBase), after);
        } else {
            m_handedOut = (next.bit + 7) / 8;
            m_pieceStart = next.bit;
        }
        Drop(m_pieceStart / 8);
        return true;
    }

private:
    // A magic found: where it starts, and whether it is the end magic.
    struct Magic {
        std::uint64_t bit;
        bool end;
    };
    // "BZh", the level and a magic begin a stream.
    static constexpr std::size_t kStreamStartBytes = 10;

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

    // Whether the buffer holds the bytes up to byte end (or the file's end),
    // reading on as needed.
    bool Have(std::uint64_t end)
    {
        end = std::min(end, m_size);
        while (m_bufBase + m_buf.size() < end)
            if (!ScanMore())
                return false;
        return true;
    }

    // Reads the next chunk and searches it for magics.
    bool ScanMore()
    {
        const std::uint64_t readTo = m_bufBase + m_buf.size();
        const std::size_t n = std::size_t(std::min<std::uint64_t>(kReadChunk, m_size - readTo));
        if (n == 0)
            return false;
        const std::size_t had = m_buf.size();
        m_buf.resize(had + n);
        if (!ReadAt(readTo, m_buf.data() + had, n))
            return false;
        const std::uint64_t avail = readTo + n;
        // A magic that starts in the last bytes may go on in the next chunk: those
        // bytes are searched again with it.
        const std::uint64_t limit = avail == m_size ? avail : std::max(m_scanFrom, avail - kMagicReach);
        const std::size_t from = std::size_t(m_scanFrom - m_bufBase);
        const unsigned char* data = m_buf.data() + from;
        const std::size_t size = std::size_t(avail - m_scanFrom);
        std::vector<Magic> found;
        for (std::uint64_t bit : FindBzMagics(data, size, kBlockMagic))
            found.push_back({m_scanFrom * 8 + bit, false});
        for (std::uint64_t bit : FindBzMagics(data, size, kEndMagic))
            found.push_back({m_scanFrom * 8 + bit, true});
        std::sort(found.begin(), found.end(), [](const Magic& a, const Magic& b) { return a.bit < b.bit; });
        for (const Magic& magic : found) {
            if (magic.bit / 8 >= limit)
                break;
            // Only a magic with room for its CRC before the end can start a block
            // or end the stream.
            if (magic.bit >= kStreamHeaderBits && magic.bit + kMagicCrcBits <= m_size * 8)
                m_found.push_back(magic);
        }
        m_scanFrom = limit;
        return true;
    }

    // Forgets the bytes before byte keep once they are a good part of the buffer.
    void Drop(std::uint64_t keep)
    {
        if (m_finished)
            return;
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
    std::uint32_t m_combinedCrc = 0;
    std::vector<unsigned char> m_buf; // the stream's bytes from m_bufBase on
    std::uint64_t m_bufBase = 0;
    std::uint64_t m_scanFrom = 0; // bytes before this have been searched
    std::deque<Magic> m_found;    // magics found after the current piece's start
    std::uint64_t m_pieceStart = 0;
    std::uint64_t m_handedOut = 0;
    bool m_finished = false;
    bool m_streamFollows = false;
    bool m_endsTheBytes = false;
};

BzParallelResult Decompress(int fd, std::uint64_t begin, std::uint64_t end, std::uint64_t maxBody,
                            const BzChunkSink& sink, unsigned threads, std::uint64_t* decoded, bool callerDecodes,
                            const BzBodyAllowance& allowance, const BzBlockDelivered& delivered,
                            const std::atomic<bool>* cancel)
{
    if (end < begin)
        return BzParallelResult::Undecided;
    Splitter splitter(fd, begin, end - begin);
    if (!splitter.Start())
        return BzParallelResult::Undecided;
    if (threads == 0)
        threads = platform::WorkerThreads();
    const std::size_t most = std::size_t(threads) * 2;
    // The body may pass neither maxBody nor what the stream's bytes up to each
    // block allow, as the ordinary way judges a body while it decodes it.
    const auto capAt = [&](std::uint64_t streamBytes) {
        const std::uint64_t bound = allowance ? std::min(maxBody, allowance(streamBytes)) : maxBody;
        return bound == UINT64_MAX ? bound : bound + 1;
    };
    Shared shared;
    shared.cancel = cancel;
    std::uint64_t total = 0;
    // Reports the bytes decoded however the call ends, after the pool has stopped.
    struct Report {
        Shared& shared;
        std::uint64_t* out;
        ~Report()
        {
            if (out)
                *out = shared.decoded.load();
        }
    } report{shared, decoded};

    // The pool goes before the pieces it may still be decoding, and the
    // decoders' memory they use; the pieces at work are told to stop first.
    CBzDecoderTablePool tables;
    std::deque<std::unique_ptr<Piece>> pieces;
    platform::SideJobs pool(threads, callerDecodes);
    struct StopFirst {
        Shared& shared;
        ~StopFirst() { shared.stop = true; }
    } stopFirst{shared};
    std::uint32_t combined = 0;
    std::uint64_t streamHeld = 0; // the compressed bytes of the pieces handed out
    std::size_t handed = 0;
    for (;;) {
        // Pieces are handed out in order while the window has room: a piece holds
        // its compressed bytes at once, and its body as it is decoded.
        while (pieces.size() < most && !splitter.Finished()
               && (pieces.empty() || shared.window.load() + streamHeld < kAheadWindow)) {
            auto piece = std::make_unique<Piece>();
            if (!splitter.Next(*piece))
                return BzParallelResult::Undecided;
            Piece* p = piece.get();
            p->index = handed++;
            p->streamEnd = splitter.HandedOut();
            p->cap = capAt(p->streamEnd);
            shared.capFurthest = p->cap;
            p->last = splitter.Finished();
            streamHeld += p->stream.size();
            p->job.run = [p, &shared, &tables] { DecodePiece(*p, shared, tables, false); };
            pieces.push_back(std::move(piece));
            pool.Add(p->job);
        }
        if (pieces.empty())
            break;
        // The pieces are judged strictly in order: what a piece ahead found says
        // nothing until every piece before it has been delivered.
        Piece& head = *pieces.front();
        pool.Await(head.job);
        if (shared.Stopping())
            return BzParallelResult::Undecided;
        if (head.state == Piece::Deferred)
            DecodePiece(head, shared, tables, true);
        switch (head.state) {
        case Piece::Decoded:
            break;
        case Piece::Exceeded:
            return BzParallelResult::TooLarge;
        case Piece::Broken:
            // Every piece before it was a whole block, so this one starts where a
            // block starts; the last one also ends where the bytes given end. Its
            // bits are then exactly the bits the ordinary way would decode, and
            // refuse.
            return head.last && splitter.EndsTheBytes() ? BzParallelResult::Damaged
                                                        : BzParallelResult::Undecided;
        case Piece::Failed:
        case Piece::Deferred:
        case Piece::Stopped:
            return BzParallelResult::Undecided;
        }
        combined = CombineCrc(combined, head.crc);
        total += head.bodySize;
        if (total >= head.cap)
            return BzParallelResult::TooLarge;
        // A stream that another follows is the ordinary way's to read on.
        if (head.last && splitter.StreamFollows())
            return BzParallelResult::Undecided;
        shared.window -= std::uint64_t(head.body.size()) * kStep;
        shared.held -= head.bodySize;
        streamHeld -= head.stream.size();
        shared.delivered = total;
        shared.turn = head.index + 1;
        for (std::size_t at = 0, k = 0; at < head.bodySize; at += kStep, ++k)
            if (!sink(std::move(head.body[k]), std::min(kStep, head.bodySize - at)))
                return BzParallelResult::Undecided;
        if (delivered)
            delivered(head.streamEnd, head.last);
        pieces.pop_front();
    }
    // Each block checked out, so the combined CRC is the one the ordinary way
    // computes too.
    return combined == splitter.CombinedCrc() ? BzParallelResult::Done : BzParallelResult::Damaged;
}

} // namespace

std::vector<std::uint64_t> FindBzBlockMagics(const unsigned char* data, std::size_t size)
{
    return FindBzMagics(data, size, bzbits::kBlockMagic);
}

std::vector<std::uint64_t> FindBzMagics(const unsigned char* data, std::size_t size, std::uint64_t magic)
{
    std::vector<std::uint64_t> hits;
    for (int shift = 0; shift < 8; ++shift) {
        // The magic placed shift bits into a 7-byte window: the bytes it fills whole
        // are searched for, the partial bytes at both ends checked at each find.
        const std::uint64_t window = magic << (8 - shift);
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
                                       const BzBlockDelivered& delivered = BzBlockDelivered(),
                                       const std::atomic<bool>* cancel = nullptr)
{
    if (decoded)
        *decoded = 0;
    try {
        return Decompress(fd, begin, end, maxBody, sink, threads, decoded, callerDecodes, allowance, delivered,
                          cancel);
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
                                      std::uint64_t* decoded, const BzBodyAllowance& allowance,
                                      const BzBlockDelivered& delivered)
{
    return DecompressOrUndecided(fd, begin, end, maxBody, sink, threads, decoded, true, allowance, delivered);
}

BzParallelResult DecompressBzParallelToReader(int fd, std::uint64_t begin, std::uint64_t end,
                                              std::uint64_t maxBody, const BzChunkSink& sink, unsigned threads,
                                              std::uint64_t* decoded, const BzBodyAllowance& allowance,
                                              const BzBlockDelivered& delivered, const std::atomic<bool>* cancel)
{
    return DecompressOrUndecided(fd, begin, end, maxBody, sink, threads, decoded, false, allowance, delivered,
                                 cancel);
}
