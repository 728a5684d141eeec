#include <gtest/gtest.h>

#include <bzlib.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "services/bz_container.h"
#include "services/bz_decoder_tables.h"
#include "services/bz_parallel.h"
#include "tests/services/bz_test_data.h"
#include "tests/support/test_support.h"

namespace {

using bztest::Compress;
using bztest::FalseMagicAlphabet;
using bztest::Incompressible;
using bztest::kBlock9;
using bztest::Runs;
using bztest::Text;

const std::string kHeader = "Quillon project\nVER 12100\nNAME x\nASCII 0\nBZIP 1\nHEND\n";
constexpr std::uint64_t kBlockMagic = 0x314159265359ULL;
struct Decoded {
    BzParallelResult result;
    std::string bytes;
};

// Runs the parallel decoder over a stream that lies behind some other bytes in a
// file; toReader takes the decoder that hands the blocks on to a reader.
Decoded DecodeParallel(const testsupport::TempDir& dir, const std::string& stream,
                       std::uint64_t maxBody = UINT64_MAX, unsigned threads = 4, bool toReader = false,
                       const BzBodyAllowance& allowance = BzBodyAllowance())
{
    const std::string path = dir.file("stream.bin");
    EXPECT_TRUE(testsupport::WriteFile(path, kHeader + stream));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    Decoded d;
    const std::uint64_t begin = kHeader.size(), end = kHeader.size() + stream.size();
    if (toReader) {
        d.result = DecompressBzParallelToReader(fd, begin, end, maxBody,
                                                BzChunkSink([&d](std::unique_ptr<char[]> p, std::size_t n) {
                                                    d.bytes.append(p.get(), n);
                                                    return true;
                                                }),
                                                threads, nullptr, allowance);
    } else {
        d.result = DecompressBzParallel(fd, begin, end, maxBody,
                                        [&d](const char* p, std::size_t n) {
                                            d.bytes.append(p, n);
                                            return true;
                                        },
                                        threads, nullptr, allowance);
    }
    ::close(fd);
    return d;
}

// bits of a hand-made bit string, most significant bit of each byte first.
class Bits {
public:
    void Put(std::uint64_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            if (m_bits % 8 == 0)
                m_bytes.push_back(0);
            if ((value >> i) & 1)
                m_bytes.back() |= static_cast<unsigned char>(0x80 >> (m_bits % 8));
            ++m_bits;
        }
    }
    void Zeros(std::uint64_t n)
    {
        for (; n > 0; --n)
            Put(0, 1);
    }
    std::uint64_t Size() const { return m_bits; }
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
    std::uint64_t m_bits = 0;
};

} // namespace

// ------------------------------------------------------------------ the splitter

TEST(BzBlockMagics, FindsTheMagicAtEveryBitOffsetAndOnlyWhenWhole)
{
    struct Case {
        const char* what;
        std::vector<std::uint64_t> at; // where magics are placed, in order
        std::uint64_t size;            // bits of the string, filled with zeros
    } cases[] = {
        {"at the start", {0}, 64},
        {"shift 1", {1}, 64},
        {"shift 3", {11}, 96},
        {"shift 7", {7}, 64},
        {"each of the 8 shifts", {100, 157, 214, 271, 328, 385, 442, 499}, 600},
        {"ending at the last bit", {16}, 64},
        {"ending at the last bit, shifted", {13}, 61},
        {"back to back", {8, 56, 104}, 160},
        {"none", {}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bits bits;
        for (std::uint64_t at : c.at) {
            bits.Zeros(at - bits.Size());
            bits.Put(kBlockMagic, 48);
        }
        bits.Zeros(c.size - bits.Size());
        // Zero padding to whole bytes changes nothing.
        const std::vector<unsigned char>& bytes = bits.Bytes();
        EXPECT_EQ(FindBzBlockMagics(bytes.data(), bytes.size()), c.at);
        // A magic cut by the end of the data is no find.
        if (!c.at.empty()) {
            const std::size_t cut = std::size_t((c.at.back() + 47) / 8);
            std::vector<std::uint64_t> before(c.at.begin(), c.at.end() - 1);
            EXPECT_EQ(FindBzBlockMagics(bytes.data(), cut), before);
        }
    }
    // A near miss in the partial bytes at either end of a shifted magic.
    for (int flip : {0, 1, 46, 47}) {
        Bits bits;
        bits.Put(0, 5);
        bits.Put(kBlockMagic ^ (std::uint64_t(1) << flip), 48);
        bits.Put(0, 11);
        EXPECT_TRUE(FindBzBlockMagics(bits.Bytes().data(), bits.Bytes().size()).empty()) << flip;
    }
}

TEST(BzBlockMagics, MarksEveryBlockOfARealStream)
{
    // Incompressible bytes fill a block with exactly its capacity.
    const std::string stream = Compress(Incompressible(3 * kBlock9 + 10));
    const std::vector<std::uint64_t> hits =
        FindBzBlockMagics(reinterpret_cast<const unsigned char*>(stream.data()), stream.size());
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0], 32u); // right behind "BZh9"
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_GT(hits[i] - hits[i - 1], 8u * 800000) << "blocks of random bytes hardly shrink";
}

// ------------------------------------------------------------------ good streams

TEST(BzParallelDecode, DeliversEveryBodyByteForByteOnAnyNumberOfThreads)
{
    testsupport::TempDir dir;
    struct Case {
        const char* what;
        std::string body;
        int level;
        std::size_t blocks;
    } cases[] = {
        {"one byte", "x", 9, 1},
        {"just under one block", Incompressible(kBlock9), 9, 1},
        {"just over one block", Incompressible(kBlock9 + 2), 9, 2},
        {"several MB that do not compress", Incompressible(6 << 20), 9, 7},
        {"several MB of text", Text(5 << 20), 9, 0},
        {"long runs that expand far beyond a block", Runs(60 << 20), 9, 2},
        {"many small blocks of level 1", Incompressible(3 << 20), 1, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stream = Compress(c.body, c.level);
        if (c.blocks > 0) {
            EXPECT_EQ(FindBzBlockMagics(reinterpret_cast<const unsigned char*>(stream.data()), stream.size())
                          .size(),
                      c.blocks);
        }
        for (unsigned threads : {1u, 3u, 8u})
            for (bool toReader : {false, true}) {
                SCOPED_TRACE(testing::Message() << threads << " threads" << (toReader ? ", to a reader" : ""));
                const Decoded d = DecodeParallel(dir, stream, UINT64_MAX, threads, toReader);
                EXPECT_EQ(d.result, BzParallelResult::Done);
                EXPECT_TRUE(d.bytes == c.body) << d.bytes.size() << " bytes of " << c.body.size();
            }
        // The container gives the header and the body, as always.
        const std::string out = dir.file("out.toy");
        ASSERT_TRUE(testsupport::WriteFile(dir.file("c.toy"), kHeader + stream));
        ASSERT_TRUE(DecompressContainer(dir.file("c.toy"), out));
        EXPECT_TRUE(testsupport::ReadFile(out) == kHeader + c.body);
    }
}

TEST(BzParallelDecode, ADeliveryThatFailsStopsTheDecoding)
{
    testsupport::TempDir dir;
    const std::string stream = Compress(Incompressible(3 << 20));
    const std::string path = dir.file("stream.bin");
    ASSERT_TRUE(testsupport::WriteFile(path, stream));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int calls = 0;
    EXPECT_EQ(DecompressBzParallel(fd, 0, stream.size(), UINT64_MAX,
                                   [&calls](const char*, std::size_t) { return ++calls < 2; }, 4),
              BzParallelResult::Undecided);
    EXPECT_EQ(calls, 2);
    ::close(fd);
}

// ------------------------------------------------------------------ memory

long MinorFaults()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

// Each block's decoder needs a table of 3.6 MB at level 9. Taken anew for every
// block it is fresh memory every time, more than the block's own body; lent again
// from block to block, there is one for each thread that decodes. Pages touched
// for the first time are counted as the process's minor faults.
TEST(BzParallelMemory, TheDecoderTablesAreMadeForEachThreadNotForEachBlock)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread checker first touches shadow memory of its own for every chunk of body, "
                    "far more than the tables";
#endif
    testsupport::TempDir dir;
    constexpr std::size_t kBlocks = 12;
    constexpr unsigned kThreads = 2;
    const std::string body = Incompressible(kBlocks * kBlock9, "abcd");
    const std::string stream = Compress(body);
    const std::string path = dir.file("stream.bin");
    ASSERT_TRUE(testsupport::WriteFile(path, stream));
    const long page = sysconf(_SC_PAGESIZE);
    const long tablePages = long(4 * 900000) / page;
    // The body, the stream's bytes twice (read, and each piece's own stream) and
    // the threads' tables are fresh at most; half a table for each block is room
    // for everything else, far less than a new table would take.
    const long allowed = long(body.size() + 2 * stream.size()) / page + long(kThreads + 1) * tablePages
                         + long(kBlocks) * tablePages / 2;
    for (bool toReader : {false, true}) {
        SCOPED_TRACE(toReader ? "to a reader" : "on the calling thread too");
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::size_t delivered = 0;
        const BzChunkSink sink = [&delivered](std::unique_ptr<char[]>, std::size_t n) {
            delivered += n;
            return true;
        };
        const long before = MinorFaults();
        const BzParallelResult result = toReader
            ? DecompressBzParallelToReader(fd, 0, stream.size(), UINT64_MAX, sink, kThreads)
            : DecompressBzParallel(fd, 0, stream.size(), UINT64_MAX, sink, kThreads);
        const long faults = MinorFaults() - before;
        ::close(fd);
        EXPECT_EQ(result, BzParallelResult::Done);
        EXPECT_EQ(delivered, body.size());
        EXPECT_LT(faults, allowed) << "pages first touched; a table is " << tablePages;
    }
}

// One set lends the decoders that use it one after another the blocks they gave
// back: a stream of the same level takes no new memory, one of a larger level its
// larger table, and every stream decodes as it should.
TEST(BzParallelMemory, ASetOfTablesLendsItsBlocksAgainToTheNextDecoder)
{
    const std::string body = Incompressible(300000);
    struct Case {
        int level;
        std::size_t made; // blocks of the set after the stream
    } cases[] = {{1, 2}, {1, 2}, {3, 3}, {1, 3}, {3, 3}};
    CBzDecoderTables tables;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        std::string stream = Compress(body, c.level);
        bz_stream strm{};
        tables.Serve(strm);
        ASSERT_EQ(BZ2_bzDecompressInit(&strm, 0, 0), BZ_OK);
        std::string out(body.size() + 1, '\0');
        strm.next_in = stream.data();
        strm.avail_in = unsigned(stream.size());
        strm.next_out = out.data();
        strm.avail_out = unsigned(out.size());
        EXPECT_EQ(BZ2_bzDecompress(&strm), BZ_STREAM_END);
        EXPECT_EQ(BZ2_bzDecompressEnd(&strm), BZ_OK);
        out.resize(out.size() - strm.avail_out);
        EXPECT_TRUE(out == body);
        EXPECT_EQ(tables.Made(), c.made);
    }
}

// ------------------------------------------------------------------ the ordinary way judges

TEST(BzParallelFallback, AChanceMagicInsideABlockStillGivesTheRightBytes)
{
    testsupport::TempDir dir;
    const std::string body = Incompressible(2 << 20, FalseMagicAlphabet());
    const std::string stream = Compress(body);
    // Behind each true magic: its CRC, the randomised bit, the origin pointer, the
    // 16 used ranges and four range tables.
    const std::vector<std::uint64_t> hits =
        FindBzBlockMagics(reinterpret_cast<const unsigned char*>(stream.data()), stream.size());
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0], 32u);
    EXPECT_EQ(hits[1], 32u + 48 + 32 + 1 + 24 + 16 + 4 * 16);

    EXPECT_EQ(DecodeParallel(dir, stream).result, BzParallelResult::Undecided);
    ASSERT_TRUE(testsupport::WriteFile(dir.file("c.toy"), kHeader + stream));
    ASSERT_TRUE(DecompressContainer(dir.file("c.toy"), dir.file("out.toy")));
    EXPECT_TRUE(testsupport::ReadFile(dir.file("out.toy")) == kHeader + body);
}

TEST(BzParallelFallback, DamagedStreamsAreRefusedAndOnlyCertainDamageWithoutTheOrdinaryWay)
{
    testsupport::TempDir dir;
    const std::string body = Incompressible(3 << 20);
    const std::string good = Compress(body);
    const std::vector<std::uint64_t> blocks =
        FindBzBlockMagics(reinterpret_cast<const unsigned char*>(good.data()), good.size());
    ASSERT_EQ(blocks.size(), 4u);
    auto flipBit = [&good](std::uint64_t bit) {
        std::string s = good;
        s[std::size_t(bit / 8)] ^= char(0x80 >> (bit % 8));
        return s;
    };
    std::string level0 = good;
    level0[3] = '0';
    const std::string empty = Compress("");
    const std::string single = Compress(Text(200000));
    std::string singleFlipped = single;
    singleFlipped[single.size() / 2] ^= 0x10;
    // Damaged: the parallel decoding refuses on its own, sure that the ordinary
    // way refuses too; Undecided: it leaves the judgement to the ordinary way,
    // which refuses the stream too, or reads it as the body followed by what the
    // stream after it holds (bytes after the last stream are not read, by
    // either way).
    const BzParallelResult damaged = BzParallelResult::Damaged, undecided = BzParallelResult::Undecided;
    struct Case {
        const char* what;
        std::string stream;
        BzParallelResult result;
        const char* readAs = nullptr; // what follows the body when the ordinary way reads it
    } cases[] = {
        {"a flipped bit inside a block", flipBit(blocks[2] + 5000), undecided},
        {"a flipped bit inside the last block", flipBit(blocks[3] + 5000), damaged},
        {"a flipped bit inside the only block", singleFlipped, damaged},
        {"a flipped bit in a block's CRC", flipBit(blocks[1] + 60), undecided},
        {"a flipped bit in the last block's CRC", flipBit(blocks[3] + 60), damaged},
        {"a flipped bit in the combined CRC", flipBit(good.size() * 8 - 20), damaged},
        {"cut inside a block", good.substr(0, good.size() / 2), undecided},
        {"cut by one byte", good.substr(0, good.size() - 1), undecided},
        {"cut right behind a block's magic", good.substr(0, std::size_t(blocks[3] / 8 + 8)), undecided},
        {"garbage after the stream", good + "trailing", BzParallelResult::Done, ""},
        {"a second stream after it", good + Compress("more"), undecided, "more"},
        {"an empty stream after it", good + empty, undecided, ""},
        {"a damaged last block, an empty stream after it", flipBit(blocks[3] + 5000) + empty, undecided},
        {"a level out of range", level0, undecided},
        {"an empty stream before the real one", empty + good, undecided, ""},
        {"nothing but the stream header", good.substr(0, 4), undecided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeParallel(dir, c.stream).result, c.result);
        EXPECT_EQ(DecodeParallel(dir, c.stream, UINT64_MAX, 4, true).result, c.result);
        ASSERT_TRUE(testsupport::WriteFile(dir.file("bad.toy"), kHeader + c.stream));
        ASSERT_TRUE(testsupport::WriteFile(dir.file("out.toy"), "previous"));
        EXPECT_EQ(DecompressContainer(dir.file("bad.toy"), dir.file("out.toy")), c.readAs != nullptr);
        EXPECT_TRUE(testsupport::ReadFile(dir.file("out.toy")) == (c.readAs ? kHeader + body + c.readAs : "previous"));
    }
    // An empty body is a good file, read the ordinary way.
    EXPECT_EQ(DecodeParallel(dir, empty).result, BzParallelResult::Undecided);
    ASSERT_TRUE(testsupport::WriteFile(dir.file("empty.toy"), kHeader + empty));
    ASSERT_TRUE(DecompressContainer(dir.file("empty.toy"), dir.file("out.toy")));
    EXPECT_EQ(testsupport::ReadFile(dir.file("out.toy")), kHeader);
}

// The body as the one-thread reader gives it (header lines, then the stream read
// to its end), or false where it refuses the file.
bool ReadOneThread(const std::string& path, std::string& plain)
{
    plain.clear();
    CBzContainerReader reader;
    if (!reader.Open(path))
        return false;
    std::string line;
    while (reader.ReadGetUnusedLine(line) == 0)
        plain += line;
    char buf[65536];
    for (;;) {
        const long long n = reader.Read(buf, sizeof buf);
        if (n < 0)
            return false;
        plain.append(buf, std::size_t(n));
        if (reader.AtStreamEnd())
            return !reader.Failed();
    }
}

TEST(BzParallelFallback, RandomDamageEndsAsTheOneThreadReaderSays)
{
    testsupport::TempDir dir;
    // Small blocks: many block starts, CRCs and boundaries to hit; and a body of one
    // block, as most damaged files are.
    const std::string goods[] = {Compress(Text(300000) + Incompressible(200000), 1), Compress(Text(60000))};
    std::mt19937 rng(17);
    int refused = 0, refusedAtOnce = 0;
    for (int round = 0; round < 200; ++round) {
        std::string stream = goods[round % 4 == 3 ? 1 : 0];
        const std::size_t bits = stream.size() * 8;
        switch (round % 5) {
        case 0: // anywhere
        case 1: {
            const std::size_t bit = rng() % bits;
            stream[bit / 8] ^= char(0x80 >> (bit % 8));
            break;
        }
        case 2: { // in the last bytes: the end magic, the combined CRC, the padding
            const std::size_t bit = bits - 1 - rng() % 88;
            stream[bit / 8] ^= char(0x80 >> (bit % 8));
            break;
        }
        case 3:
            stream.resize(rng() % stream.size());
            break;
        case 4:
            stream += std::string(1 + rng() % 20, char(rng()));
            break;
        }
        SCOPED_TRACE(round);
        const std::string path = dir.file("mutated.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, kHeader + stream));
        std::string expected;
        const bool readable = ReadOneThread(path, expected);
        refused += readable ? 0 : 1;
        // Refused without the ordinary way only where that way refuses too.
        if (DecodeParallel(dir, stream).result == BzParallelResult::Damaged) {
            EXPECT_FALSE(readable);
            ++refusedAtOnce;
        }
        ASSERT_TRUE(testsupport::WriteFile(dir.file("out.toy"), "previous"));
        EXPECT_EQ(DecompressContainer(path, dir.file("out.toy")), readable);
        EXPECT_TRUE(testsupport::ReadFile(dir.file("out.toy")) == (readable ? expected : "previous"));
    }
    EXPECT_GT(refused, 60); // the damage did reach the decoder
    EXPECT_GT(refusedAtOnce, 20);
}

// ------------------------------------------------------------------ the body limit

TEST(BzParallelLimit, TheBodyLimitHoldsForManyBlocksAndForBlocksThatExpand)
{
    testsupport::TempDir dir;
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"many blocks", Incompressible(5 << 20)},
        {"blocks that expand", Runs(60 << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stream = Compress(c.body);
        EXPECT_EQ(DecodeParallel(dir, stream, c.body.size()).result, BzParallelResult::Done);
        EXPECT_NE(DecodeParallel(dir, stream, c.body.size() - 1).result, BzParallelResult::Done);
        // Less than the first block: no block comes out whole.
        EXPECT_NE(DecodeParallel(dir, stream, 1000).result, BzParallelResult::Done);

        ASSERT_TRUE(testsupport::WriteFile(dir.file("c.toy"), kHeader + stream));
        ASSERT_TRUE(testsupport::WriteFile(dir.file("out.toy"), "previous"));
        EXPECT_FALSE(DecompressContainer(dir.file("c.toy"), dir.file("out.toy"), c.body.size() - 1));
        EXPECT_FALSE(DecompressContainer(dir.file("c.toy"), dir.file("out.toy"), 1000));
        EXPECT_EQ(testsupport::ReadFile(dir.file("out.toy")), "previous");
        EXPECT_TRUE(DecompressContainer(dir.file("c.toy"), dir.file("out.toy"), c.body.size()));
        EXPECT_TRUE(testsupport::ReadFile(dir.file("out.toy")) == kHeader + c.body);
    }
    // Whole blocks past the limit are refused without a second decoding.
    const std::string many = Compress(Incompressible(5 << 20));
    EXPECT_EQ(DecodeParallel(dir, many, 2 * kBlock9).result, BzParallelResult::TooLarge);
}

// The body may grow only as far as the stream's bytes handed out so far allow: a
// stream whose first blocks expand far beyond what their own bytes buy is
// refused, though what the whole stream buys would hold all of its body.
TEST(BzParallelLimit, TheBodyGrowsOnlyWithTheStreamsBytesSoFar)
{
    testsupport::TempDir dir;
    const std::string body = Runs(40 << 20) + Incompressible(4 << 20);
    const std::string stream = Compress(body);
    const auto times = [](std::uint64_t factor) {
        return BzBodyAllowance([factor](std::uint64_t streamBytes) { return factor * streamBytes; });
    };
    ASSERT_LE(body.size(), 12 * stream.size());
    for (bool toReader : {false, true}) {
        SCOPED_TRACE(toReader);
        EXPECT_EQ(DecodeParallel(dir, stream, UINT64_MAX, 4, toReader, times(12)).result,
                  BzParallelResult::TooLarge);
        // The same bound taken from the whole stream lets it through.
        EXPECT_EQ(DecodeParallel(dir, stream, 12 * stream.size(), 4, toReader).result, BzParallelResult::Done);
        // An allowance the blocks never pass changes nothing.
        const Decoded d = DecodeParallel(dir, stream, UINT64_MAX, 4, toReader, times(1000));
        EXPECT_EQ(d.result, BzParallelResult::Done);
        EXPECT_TRUE(d.bytes == body);
    }
}

// A body of exactly the limit is allowed, also when it is one block that the
// decoder fills to its end in whole chunks: the last chunk then reaches the limit
// before the decoder has said that the block ended.
TEST(BzParallelLimit, ABodyOfExactlyTheLimitIsDecoded)
{
    testsupport::TempDir dir;
    for (std::size_t size : {std::size_t(kBzChunk), 3 * kBzChunk, std::size_t(500000), kBlock9 + 1000}) {
        const std::string body = Incompressible(size);
        const std::string stream = Compress(body);
        for (const bool toReader : {false, true})
            for (const unsigned threads : {1u, 4u}) {
                SCOPED_TRACE(::testing::Message() << size << " bytes, " << threads << " threads"
                                                  << (toReader ? ", to a reader" : ""));
                const Decoded d = DecodeParallel(dir, stream, size, threads, toReader);
                EXPECT_EQ(d.result, BzParallelResult::Done);
                EXPECT_TRUE(d.bytes == body);
                EXPECT_NE(DecodeParallel(dir, stream, size - 1, threads, toReader).result, BzParallelResult::Done);
                // No body allowed at all: the first bytes decoded are already too many.
                EXPECT_EQ(DecodeParallel(dir, stream, 0, threads, toReader).result, BzParallelResult::TooLarge);
            }
    }
}

// A bomb: blocks of zeros, each a few dozen bytes that expand to megabytes. The
// decoding ahead stops as soon as the blocks decoded, in order or ahead of it,
// pass the limit, not after decoding the whole window of blocks ahead; the
// blocks it stopped are decoded again in their turn, up to the one that passes.
TEST(BzParallel, BombStopsOnceItsExpansionPassesTheLimit)
{
    testsupport::TempDir dir;
    const std::uint64_t zeros = std::uint64_t(120) << 20;
    const std::string stream = Compress(std::string(std::size_t(zeros), '\0'), 1);
    const std::size_t blocks = FindBzBlockMagics(reinterpret_cast<const unsigned char*>(stream.data()),
                                                 stream.size()).size();
    ASSERT_GT(blocks, 16u);
    const std::uint64_t perBlock = zeros / blocks + 1;
    const std::string path = dir.file("bomb.bin");
    ASSERT_TRUE(testsupport::WriteFile(path, stream));
    for (unsigned threads : {1u, 4u, 8u}) {
        SCOPED_TRACE(threads);
        const std::uint64_t limit = 2 * perBlock + 1000;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::uint64_t delivered = 0, decoded = 0;
        const BzParallelResult r = DecompressBzParallel(fd, 0, stream.size(), limit,
            [&delivered](const char*, std::size_t n) {
                delivered += n;
                return true;
            },
            threads, &decoded);
        ::close(fd);
        EXPECT_EQ(r, BzParallelResult::TooLarge);
        EXPECT_LE(delivered, limit);
        EXPECT_GT(decoded, limit);
        EXPECT_LE(decoded, 2 * limit + perBlock);
    }
}
