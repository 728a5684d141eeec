#pragma once
// Encodes blocks of a standard bzip2 stream without libbz2's compressor.
//
// A block's bytes are first run-length coded as bzip2 does (four to 255 equal
// bytes become four bytes and a count), then sorted by their rotations. libbz2
// sorts rotations with a comparison sort that slows to a crawl on repetitive
// bytes; here the block is first turned to its least rotation. Then, where one
// suffix is a prefix of another, the shorter one's rotation goes on with the
// whole block, which is no greater than any rotation, so the order of the
// suffixes is an order of the rotations, and a suffix sort (libdivsufsort) gives
// it. The move-to-front coding, the zero runs and the Huffman tables follow
// libbz2's own rules, so a block is the one libbz2 makes of the same bytes. Only
// in a block that repeats itself whole may equal rotations come in another order,
// and the decoder's start in the block differ; it decodes to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bzenc {

// The bytes of a block after the run-length coding, the CRC of the body bytes
// they stand for, and the bytes used.
class BlockGatherer {
public:
    // level is the block size in 100 000 bytes (1 to 9).
    explicit BlockGatherer(int level);

    // Takes body bytes until the block is full; returns how many it took. Once it
    // returns less than size, the block is full (Full()) and must be taken with
    // Take() before more bytes come.
    std::size_t Add(const unsigned char* p, std::size_t size);
    bool Full() const { return m_coded.size() >= m_max; }
    bool Empty() const { return m_coded.empty() && m_runLength == 0; }
    // Closes the block: at the end of the body the open run goes into it,
    // otherwise it begins the next block. The block's coded bytes are swapped into
    // coded; crc receives the block's CRC, used its table of used bytes.
    void Take(bool last, std::vector<unsigned char>& coded, std::uint32_t& crc, bool used[256]);

private:
    void PutRun();

    std::size_t m_max;
    std::vector<unsigned char> m_coded;
    std::uint32_t m_crc = 0xffffffffu;
    bool m_used[256] = {};
    unsigned m_runByte = 256; // none yet
    unsigned m_runLength = 0;
};

// Encodes one block into bits. Holds the working memory of one block, so one
// encoder serves a thread for any number of blocks.
class BlockEncoder {
public:

    // Appends the block's bits (from its magic to its last Huffman code) to
    // out, whose last byte holds bits bits (0 to 7) already; bits is updated.
    // Throws std::bad_alloc when memory runs out.
    void Encode(const std::vector<unsigned char>& coded, std::uint32_t crc, const bool used[256],
                std::vector<unsigned char>& out, int& bits);

private:
    std::vector<std::int32_t> m_order;
    std::vector<unsigned char> m_turned;
    std::vector<std::uint16_t> m_mtf;
};

// "BZh" and the level digit, appended to an empty out.
void PutStreamHeader(std::vector<unsigned char>& out, int level);
// The end of the stream after its last block: the end magic, the combined CRC of
// the blocks and zero bits up to a byte; bits as for Encode, 0 afterwards.
void PutStreamEnd(std::vector<unsigned char>& out, int& bits, std::uint32_t combinedCrc);

} // namespace bzenc
