#pragma once
// A container read into memory: its header lines as they stand, then the body as
// decoded, in the chunks the decoder wrote it into (each up to kChunk bytes). The
// chunks are taken over as they are: nothing is zeroed before it is written, nor
// copied to grow. An open reads the body once, through a stream over the chunks;
// read along its decoding, the chunks read are let go as the reading goes on.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/stream.h"

class CContainerBody {
public:
    static constexpr std::size_t kChunk = std::size_t(1) << 18;

    void Clear();
    bool Empty() const { return m_header.empty() && m_size == 0; }
    // The header lines, each with its "\n", up to and including "HEND".
    std::string& Header() { return m_header; }
    const std::string& Header() const { return m_header; }
    // Body bytes decoded so far.
    std::uint64_t BodySize() const { return m_size; }
    // The bytes of the file the header and body come from: the header lines and
    // the compressed stream as far as the decoding took it, without the bytes a
    // file may carry after its stream. What a reader of the body may claim is
    // measured against these; 0 until the reading has said.
    std::uint64_t PackedSize() const { return m_packed; }
    void SetPackedSize(std::uint64_t bytes) { m_packed = bytes; }
    // Takes size bytes at the start of chunk (size at most kChunk).
    void Adopt(std::unique_ptr<char[]> chunk, std::size_t size);
    // Room for at least one more byte at the end of the body: the pointer and how
    // much; Grow(n) then counts n bytes written there.
    char* Room(std::size_t& room);
    void Grow(std::size_t n);
    // Forgets the body, keeping the header lines.
    void DropBody();
    // True when the header and the body together end with the n bytes at tail
    // (false when those bytes lie in a chunk already let go, see kTailKept).
    bool EndsWith(const char* tail, std::size_t n) const;
    // Up to n bytes of the body's start, as far as they are still held.
    std::string Start(std::size_t n) const;
    // Lets go of chunk k's bytes, which a read over a feed has passed; the chunk
    // keeps its place and size. At least kTailKept bytes after it are kept.
    void ReleaseChunk(std::size_t k);
    static constexpr std::size_t kTailKept = 64;

    struct Chunk {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
    };
    const std::vector<Chunk>& Chunks() const { return m_chunks; }

private:
    std::string m_header;
    std::vector<Chunk> m_chunks;
    std::uint64_t m_size = 0;
    std::uint64_t m_packed = 0;
};

// A body that one thread decodes while another reads it: the decoder adopts
// chunks through the feed and finishes it; a reader waits for the chunk it needs.
// The header lines are in place before the decoding starts.
class CContainerFeed {
public:
    // keepWhole: the chunks a reader has passed stay (the body is wanted whole
    // after the reading).
    explicit CContainerFeed(CContainerBody& body, bool keepWhole = false) : m_body(body), m_keepWhole(keepWhole) {}
    // The decoder's side.
    void Adopt(std::unique_ptr<char[]> chunk, std::size_t size);
    // The body adopted so far comes from the file's first packedBytes bytes (the
    // header lines and the stream up to the end of the last block adopted);
    // lastBlock: that block was the stream's last.
    void Reached(std::uint64_t packedBytes, bool lastBlock = false);
    // No more chunks come (whether the decoding succeeded or not).
    void Finish();
    // The reader is done with the body: the decoder stops at its next delivery.
    void Stop();
    bool Stopped();
    // Up to n bytes of the body's start, as far as they have been adopted and
    // are still held.
    std::string BodyStart(std::size_t n);
    // The reader's side: waits until chunk k is there (true, with its bytes) or the
    // feed finished without it (false).
    bool WaitChunk(std::size_t k, const char*& data, std::size_t& size);
    // Waits until the feed is finished.
    void WaitFinished();
    // Whether no byte of the body follows byte at of chunk k (k -1: the header's
    // end), waiting only as long as that is unknown: bytes already there, or a
    // stream that goes on after the blocks adopted, say at once that the body
    // does not end there; the blocks after them are not waited for.
    bool NothingAfter(long k, std::size_t at);
    // Waits until the body adopted comes from more than packedBytes bytes of the
    // file, or the feed finished; the bytes it comes from then.
    std::uint64_t WaitReachedBeyond(std::uint64_t packedBytes);
    // The reader has passed chunk k and the next, which holds size bytes: chunk
    // k's bytes are let go when enough of the body's end stays behind them, so
    // that the decoder reuses their memory rather than touching fresh pages.
    void Passed(std::size_t k, std::size_t nextSize);

private:
    CContainerBody& m_body;
    const bool m_keepWhole;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_reached = 0;
    // The chunks adopted when the last whole block was, and whether it was the
    // stream's last.
    std::size_t m_blockChunks = 0;
    bool m_lastBlock = false;
    bool m_finished = false;
    bool m_stopped = false;
};

// Reads the header lines and then the body of a CContainerBody, as a plain file
// of the same bytes would be read. The body must outlive the stream. Over a feed,
// the stream waits for the body's bytes as they are decoded, and its data ends
// where the feed finished.
class CContainerBodyStream : public gomb::CStreamI {
public:
    explicit CContainerBodyStream(const CContainerBody& body, CContainerFeed* feed = nullptr)
        : m_body(body), m_feed(feed)
    {
    }
    // True when the body ends right after the bytes read so far, and those end
    // with the n bytes at tail. Over a feed, this waits only as long as it cannot
    // tell whether more of the body follows: a stream that goes on after the
    // blocks decoded so far is not decoded further to say so.
    bool BodyEndsWith(const char* tail, std::size_t n);
    // Waits until the whole body is there (over a feed, until it finished).
    void WaitWhole();
    // Up to n bytes of the body's start (after the header lines), as far as they
    // are there and still held.
    std::string BodyStart(std::size_t n);
    // Whether a read asked for more than the body held: the data ended under it.
    bool ReachedTheEnd() const { return m_reachedEnd; }
    // The body's packed size (CContainerBody::PackedSize).
    std::uint64_t PackedSize() const { return m_body.PackedSize(); }
    // The bytes of the file the body decoded so far is known to come from. Over a
    // feed, the packed size is what the file may hold at most, while the bytes the
    // decoding has really taken grow block by block: this waits until they pass
    // packedBytes or the feed finished. Otherwise the body is whole: its packed size.
    std::uint64_t PackedBeyond(std::uint64_t packedBytes);

protected:
    unsigned char* read_to_buffer(unsigned char* p, unsigned n) override;

private:
    const CContainerBody& m_body;
    CContainerFeed* m_feed;
    // The piece being read: -1 the header, k the body's chunk k.
    long m_piece = -1;
    std::size_t m_at = 0;
    bool m_reachedEnd = false;
};
