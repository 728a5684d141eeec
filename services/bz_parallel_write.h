#pragma once
// Compression of a body into one standard bzip2 stream on several threads.
//
// The body is run-length coded as libbz2 codes it (four to 255 equal bytes become
// four bytes and a count) and cut where libbz2 cuts it: a block closes once its
// coded bytes reach the level's block size (100 000 x level - 19) before the next
// byte comes, and a run still open then begins the next block. Each block is
// encoded by our own block encoder (bz_block_encoder.h), on the calling thread
// when there is one thread, else on the workers, and the block bits are joined in
// order, at whatever bit they fall, behind one stream header ("BZh" and the level
// digit). The end magic 0x177245385090 follows, then the combined CRC (the CRCs
// of the blocks, each step rotating the sum left by one bit before adding the
// next one with xor), then zero bits up to a byte. The stream is byte for byte
// what BZ2_bzBuffToBuffCompress gives at the same level, whatever the number of
// threads, except where the decoder starts in a block that repeats itself whole;
// bunzip2 and every bzip2 reader read it.
//
// At most twice as many blocks as threads are held at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class CBzParallelWriter {
public:
    // Receives the compressed stream in order; false stops the writer (Write and
    // Finish then return false).
    using Sink = std::function<bool(const unsigned char* data, std::size_t size)>;

    // level is the block size in 100 000 bytes (1 to 9; others are taken as 9);
    // threads counts the calling thread, 0 takes platform::WorkerThreads().
    explicit CBzParallelWriter(Sink sink, int level = 9, unsigned threads = 0);
    // Without Finish, drops what is in work; nothing more reaches the sink.
    ~CBzParallelWriter();
    CBzParallelWriter(const CBzParallelWriter&) = delete;
    CBzParallelWriter& operator=(const CBzParallelWriter&) = delete;

    // Body bytes; false once the sink failed or memory ran out.
    bool Write(const void* data, std::size_t size);
    // Compresses what is left and writes the stream's end. An empty body gives the
    // empty stream. False as Write; the writer takes no more after it.
    bool Finish();

    // Body bytes taken and stream bytes given to the sink so far.
    std::uint64_t BodyBytes() const;
    std::uint64_t StreamBytes() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
