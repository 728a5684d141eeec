#pragma once
// Decompression of one bzip2 stream on several threads.
//
// The blocks of a bzip2 stream are independent: each begins with the 48-bit magic
// 0x314159265359 at any bit offset, followed by its 32-bit CRC, and the stream ends
// with the magic 0x177245385090, the 32-bit combined CRC of all blocks and zero bits
// up to a byte. The stream is cut at every place where the block magic occurs; each
// piece becomes a small stream of its own ("BZh", the stream's level digit, the
// piece's bits moved to a byte boundary, the end magic, the piece's block CRC as the
// combined CRC) that libbz2 decodes on a worker thread. The pieces are delivered in
// order on the calling thread.
//
// The stream ends at the first end magic after a block: the bytes after it are
// never handed to a decoder, and pieces are judged strictly in stream order, so
// that a file gets the same answer at any number of threads.
//
// This is only a fast path for good streams. Whatever it cannot vouch for (a magic
// that occurs by chance inside the data, a damaged or truncated stream, another
// stream after it, an empty stream, a level outside 1-9, a read error, a failed
// delivery) gives Undecided, and the caller then decodes the stream the ordinary
// way from its start: that way alone judges a damaged stream, so its result and
// its messages stay the only ones. The one exception is damage the ordinary way is
// sure to refuse as well (Damaged): the last piece, which starts where the last
// good block ended and ends at the stream's end magic, itself at the end of the
// bytes given, does not decode, or every block decodes and checks out but the
// combined CRC differs. A damaged file of one block, the common case, is thus
// decoded once, not twice. Bytes already delivered before Undecided or Damaged
// are to be dropped by the caller. Bytes after the stream that begin no stream
// are left alone, as the ordinary way leaves them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class BzParallelResult {
    Done,      // every block was decoded, checked against its CRC and delivered; the
               // combined CRC matches (bytes after the stream are left alone)
    TooLarge,  // the blocks up to one of them exceed maxBody or the allowance
    Undecided, // nothing can be said: decode the stream the ordinary way
    Damaged,   // the ordinary way would refuse the stream too: refuse it
};

// Receives decoded bytes in order; false stops the decoding (Undecided).
using BzSink = std::function<bool(const char* data, std::size_t size)>;
// The same, handed over in the chunks they were decoded into: the first size bytes
// of chunk, size at most kBzChunk. The receiver keeps them without a copy.
constexpr std::size_t kBzChunk = std::size_t(1) << 18;
using BzChunkSink = std::function<bool(std::unique_ptr<char[]> chunk, std::size_t size)>;

// The body the compressed bytes [begin, begin + streamBytes) of the file may hold:
// how far a body may have grown once the decoding has taken that much of the
// stream. Empty: maxBody alone bounds the body.
using BzBodyAllowance = std::function<std::uint64_t(std::uint64_t streamBytes)>;
// Told, once a block's bytes have all gone to the sink, the stream's bytes up to
// the end of that block (the body delivered so far comes from those alone) and
// whether it was the stream's last block.
using BzBlockDelivered = std::function<void(std::uint64_t streamBytes, bool lastBlock)>;

// Decodes the bzip2 stream that fills the bytes [begin, end) of the open file fd
// (read with pread: the file offset is not moved) and passes the body to sink.
// maxBody bounds the body: TooLarge once more has been decoded. threads is the
// number of threads that decode (the calling thread is one of them); 0 takes
// platform::WorkerThreads(). When a thread cannot be started the others carry on.
// The blocks decoded ahead of what sink has received hold at most a window fixed
// in bytes (64 MiB) besides the block whose turn it is, whatever the number of
// threads; a block that would pass it is decoded again in its turn. Blocks ahead
// also stop once all that is decoded passes what the body may reach: a body far
// beyond its limit costs little more than the limit. decoded, when given,
// receives the body bytes decoded in all. With an allowance, the body up to each
// block may also hold no more than it gives for the stream's bytes up to the end of
// that block (TooLarge), as the ordinary way judges a body while it decodes it;
// a block whose body alone passes that stops being decoded.
BzParallelResult DecompressBzParallel(int fd, std::uint64_t begin, std::uint64_t end,
                                      std::uint64_t maxBody, const BzSink& sink,
                                      unsigned threads = 0, std::uint64_t* decoded = nullptr,
                                      const BzBodyAllowance& allowance = BzBodyAllowance());
BzParallelResult DecompressBzParallel(int fd, std::uint64_t begin, std::uint64_t end,
                                      std::uint64_t maxBody, const BzChunkSink& sink,
                                      unsigned threads = 0, std::uint64_t* decoded = nullptr,
                                      const BzBodyAllowance& allowance = BzBodyAllowance(),
                                      const BzBlockDelivered& delivered = BzBlockDelivered());
// The same for a sink that hands the bytes on to a reader on another thread: the
// calling thread decodes no block itself, threads others do, and each block goes
// to sink as soon as it and those before it are decoded. Where the caller decodes
// too, the blocks finished meanwhile wait for the one it is on, and reach the
// reader in bursts; the reader, behind, then holds up the end of the work.
// delivered, when given, is told after each block; cancel, when given and set,
// stops the decoding as a failed delivery does, the blocks at work within a
// chunk of their bodies.
BzParallelResult DecompressBzParallelToReader(int fd, std::uint64_t begin, std::uint64_t end,
                                              std::uint64_t maxBody, const BzChunkSink& sink,
                                              unsigned threads = 0, std::uint64_t* decoded = nullptr,
                                              const BzBodyAllowance& allowance = BzBodyAllowance(),
                                              const BzBlockDelivered& delivered = BzBlockDelivered(),
                                              const std::atomic<bool>* cancel = nullptr);

// The bit offsets (counted from the first bit of data, most significant bit of each
// byte first) of every occurrence of the block magic that lies wholly inside the
// size bytes at data, in increasing order. Real block starts and chance occurrences
// alike.
std::vector<std::uint64_t> FindBzBlockMagics(const unsigned char* data, std::size_t size);
// The same for any 48-bit magic (the end magic).
std::vector<std::uint64_t> FindBzMagics(const unsigned char* data, std::size_t size, std::uint64_t magic);
