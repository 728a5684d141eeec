#include <gtest/gtest.h>

#include <bzlib.h>
#include <cstdio>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "services/bz_container.h"
#include "services/bz_parallel.h"
#include "services/bz_parallel_write.h"
#include "tests/services/bz_test_data.h"
#include "tests/support/test_support.h"

namespace {

using bztest::Compress;
using bztest::Incompressible;
using bztest::kBlock9;

// Bytes one block of level 1 holds.
constexpr std::size_t kBlock1 = 99981;

// The writer's stream of body, handed over in pieces of the given sizes in turn.
std::string WriteParallel(const std::string& body, int level, unsigned threads,
                          const std::vector<std::size_t>& pieces = {65536})
{
    std::string stream;
    CBzParallelWriter writer(
        [&stream](const unsigned char* p, std::size_t n) {
            stream.append(reinterpret_cast<const char*>(p), n);
            return true;
        },
        level, threads);
    std::size_t at = 0;
    for (std::size_t k = 0; at < body.size(); ++k) {
        const std::size_t n = std::min(pieces[k % pieces.size()], body.size() - at);
        EXPECT_TRUE(writer.Write(body.data() + at, n));
        at += n;
    }
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(writer.BodyBytes(), body.size());
    EXPECT_EQ(writer.StreamBytes(), stream.size());
    return stream;
}

// Runs of random bytes with random lengths around the run coder's limits (1 to 3,
// 4, 5, 254 to 256 and longer), so that runs of every kind meet the block ends.
std::string RandomRuns(std::mt19937& rng, std::size_t size)
{
    static const std::size_t lengths[] = {1, 1, 1, 2, 3, 4, 5, 6, 254, 255, 256, 259, 510, 1000};
    std::string s;
    while (s.size() < size)
        s.append(std::min(size - s.size(), lengths[rng() % std::size(lengths)]), char(rng() % 6));
    return s;
}

// Every byte in a run of exactly four: the run coder's worst case, five bytes in
// the block for every four of the body.
std::string RunsOfFour(std::size_t size)
{
    std::string s;
    for (std::size_t i = 0; s.size() < size; ++i)
        s.append(std::min<std::size_t>(4, size - s.size()), char('a' + i % 7));
    return s;
}

// bunzip2's output for the stream in out; false where the program is missing. The
// test fails when bunzip2 refuses the stream.
bool Bunzip2(const testsupport::TempDir& dir, const std::string& stream, std::string& out)
{
    struct stat st {};
    if (stat("/bin/bunzip2", &st) != 0)
        return false;
    const std::string path = dir.file("stream.bz2");
    EXPECT_TRUE(testsupport::WriteFile(path, stream));
    std::FILE* p = popen(("/bin/bunzip2 -c < '" + path + "'").c_str(), "r");
    EXPECT_NE(p, nullptr);
    out.clear();
    char buf[65536];
    std::size_t n;
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    EXPECT_EQ(p ? pclose(p) : -1, 0) << "bunzip2 refused the stream";
    return true;
}

// libbz2's one-call decompression of stream; the test fails when it refuses it.
std::string Decompress(const std::string& stream, std::size_t bodySize)
{
    unsigned size = unsigned(bodySize + 1);
    std::string out(size, '\0');
    EXPECT_EQ(BZ2_bzBuffToBuffDecompress(out.data(), &size, const_cast<char*>(stream.data()), unsigned(stream.size()),
                                         0, 0),
              BZ_OK);
    out.resize(size);
    return out;
}

// The stream with the 24 bits that say where the decoder starts cleared in every
// block: they follow the block magic, the block CRC and the randomised bit.
std::string WithoutStarts(std::string stream, const std::vector<std::uint64_t>& magics)
{
    for (std::uint64_t at : magics)
        for (std::uint64_t bit = at + 81; bit < at + 105 && bit / 8 < stream.size(); ++bit)
            stream[bit / 8] = char(stream[bit / 8] & ~(0x80 >> (bit % 8)));
    return stream;
}

// Where a block repeats itself whole, its rotations come in equal groups, and the
// decoder may start at any of a group: there the start may differ from libbz2's,
// which another decoder must then still read back to the body. Everything else
// is libbz2's stream.
void ExpectLibbz2sStreamUpToTheStart(const std::string& body, int level, const std::string& stream)
{
    const std::string reference = Compress(body, level);
    if (stream == reference)
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(reference.data());
    const std::vector<std::uint64_t> magics = FindBzBlockMagics(p, reference.size());
    ASSERT_EQ(stream.size(), reference.size());
    EXPECT_TRUE(WithoutStarts(stream, magics) == WithoutStarts(reference, magics));
    EXPECT_TRUE(Decompress(stream, body.size()) == body);
}

} // namespace

// The joined stream is exactly libbz2's own stream of the whole body: the same
// blocks, cut where libbz2 cuts them, and the same combined CRC.
TEST(BzParallelWrite, GivesLibbz2sOwnStreamOnAnyNumberOfThreads)
{
    std::string runStraddlingTheCut = Incompressible(kBlock1 - 100);
    runStraddlingTheCut += std::string(300, 'q') + Incompressible(5000);
    struct Case {
        const char* what;
        std::string body;
        int level;
    } cases[] = {
        {"empty body", "", 9},
        {"one byte", "x", 9},
        {"one block, full", Incompressible(kBlock1), 1},
        {"one block and the one more the last block takes", Incompressible(kBlock1 + 1), 1},
        {"one block over", Incompressible(kBlock1 + 2), 1},
        {"exactly two blocks", Incompressible(2 * kBlock1), 1},
        {"two blocks and one byte", Incompressible(2 * kBlock1 + 1), 1},
        {"a run that straddles the block end", runStraddlingTheCut, 1},
        {"runs of four, the coder's worst case", RunsOfFour(5 * kBlock1), 1},
        {"long runs: blocks of several MB of body", bztest::Runs(12 << 20), 1},
        {"text and random bytes over several level-9 blocks", bztest::Text(2 << 20) + Incompressible(kBlock9 + 7), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string reference = Compress(c.body, c.level);
        for (unsigned threads : {1u, 3u, 8u}) {
            SCOPED_TRACE(threads);
            EXPECT_TRUE(WriteParallel(c.body, c.level, threads) == reference);
        }
        // The pieces the body comes in change nothing, on one thread or several.
        for (unsigned threads : {1u, 4u})
            EXPECT_TRUE(WriteParallel(c.body, c.level, threads, {1, 7, 4096, 100003, 3}) == reference);
    }
}

// A battery of bodies whose runs of every length meet the block ends at random.
TEST(BzParallelWrite, RandomRunsAreCutWhereLibbz2CutsThem)
{
    std::mt19937 rng(29);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const std::string body = RandomRuns(rng, kBlock1 + rng() % (3 * kBlock1));
        const std::size_t piece = 1 + rng() % 200000;
        for (unsigned threads : {1u, 3u})
            EXPECT_TRUE(WriteParallel(body, 1, threads, {piece}) == Compress(body, 1)) << threads;
    }
}

// Blocks that repeat themselves, whole or nearly, and bodies of few distinct bytes:
// the rotations of such blocks share long prefixes, where sorting them is hardest.
TEST(BzParallelWrite, RepetitiveBodiesGiveLibbz2sBlocks)
{
    auto periodic = [](std::size_t size, const std::string& unit) {
        std::string s;
        while (s.size() < size)
            s += unit;
        s.resize(size);
        return s;
    };
    std::string oneChanged = periodic(3 * kBlock1, "abcab");
    oneChanged[kBlock1 / 2] = 'z';
    std::string everyByte;
    for (int i = 0; i < 256 * 3000; ++i)
        everyByte += char(i % 256);
    // Words without a period whose rotations agree over long stretches.
    std::string fibonacci = "a", next = "ab";
    while (next.size() < 2 * kBlock1) {
        std::string longer = next + fibonacci;
        fibonacci.swap(next);
        next.swap(longer);
    }
    std::string thueMorse;
    for (std::size_t i = 0; i < 2 * kBlock1; ++i)
        thueMorse += char('a' + (__builtin_popcountll(i) & 1));
    struct Case {
        const char* what;
        std::string body;
        int level;
    } cases[] = {
        {"zeros", std::string(20 << 20, '\0'), 9},
        {"one byte over and over, but never four", periodic(2 * kBlock1, "ab"), 1},
        {"a unit that does not divide the block", periodic(3 * kBlock1 + 5, "abcab"), 1},
        {"the same with one byte changed", oneChanged, 1},
        {"runs that make the coded block periodic", periodic(kBlock9 * 3, std::string(7, 'x') + "yy"), 9},
        {"every byte value in turn", everyByte, 1},
        {"a Fibonacci word", next, 1},
        {"the Thue-Morse word", thueMorse, 1},
        {"two letters", Incompressible(3 * kBlock1, "ab"), 1},
        {"random bytes", Incompressible(2 * kBlock9 + 3), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(threads);
            ExpectLibbz2sStreamUpToTheStart(c.body, c.level, WriteParallel(c.body, c.level, threads));
        }
    }
}

// A battery of short and long bodies of few letters, repeated units, units with
// noise and runs, each against libbz2.
TEST(BzParallelWrite, RandomRepetitiveBodiesGiveLibbz2sBlocks)
{
    std::mt19937 rng(41);
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        const std::size_t size = 1 + rng() % (round % 2 ? 300 : 2 * kBlock1);
        const int letters = 1 + int(rng() % 4);
        std::string unit;
        for (std::size_t i = 0, n = 1 + rng() % 40; i < n; ++i)
            unit += char('a' + rng() % unsigned(letters));
        std::string body;
        switch (round % 4) {
        case 0: // letters at random
            while (body.size() < size)
                body += char('a' + rng() % unsigned(letters));
            break;
        case 1: // a repeated unit
        case 2: // the same with noise
            while (body.size() < size)
                body += unit;
            body.resize(size);
            if (round % 4 == 2)
                for (int k = 0; k < 3; ++k)
                    body[rng() % size] = 'z';
            break;
        default: // runs of random lengths
            while (body.size() < size)
                body.append(1 + rng() % 300, char('a' + rng() % unsigned(letters)));
            body.resize(size);
        }
        ExpectLibbz2sStreamUpToTheStart(body, 1, WriteParallel(body, 1, 1 + rng() % 3));
    }
}

// The layout, checked by itself: "BZh9", a block magic where each block begins,
// and a stream CRC that is the blocks' CRCs combined.
TEST(BzParallelWrite, OneHeaderBlockMagicsAndTheCombinedCrc)
{
    const std::string body = Incompressible(3 * kBlock9 + 10);
    const std::string stream = WriteParallel(body, 9, 8);
    const auto* p = reinterpret_cast<const unsigned char*>(stream.data());
    ASSERT_EQ(stream.compare(0, 4, "BZh9"), 0);
    const std::vector<std::uint64_t> magics = FindBzBlockMagics(p, stream.size());
    ASSERT_EQ(magics.size(), 4u);
    EXPECT_EQ(magics[0], 32u);
    auto bits = [p](std::uint64_t at, int n) {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i, ++at)
            v = (v << 1) | ((p[at / 8] >> (7 - at % 8)) & 1u);
        return v;
    };
    std::uint32_t combined = 0;
    for (std::uint64_t at : magics)
        combined = ((combined << 1) | (combined >> 31)) ^ std::uint32_t(bits(at + 48, 32));
    // The end magic, the stream CRC and fewer than 8 zero bits end the stream.
    bool found = false;
    for (int pad = 0; pad < 8 && !found; ++pad) {
        const std::uint64_t end = stream.size() * 8 - 80 - pad;
        if (bits(end, 48) == 0x177245385090ULL) {
            found = true;
            EXPECT_EQ(bits(end + 48, 32), combined);
            EXPECT_EQ(bits(end + 80, pad), 0u);
        }
    }
    EXPECT_TRUE(found);
}

// What other programs and both of our readers make of it.
TEST(BzParallelWrite, Bunzip2AndBothOfOurReadersReadTheContainer)
{
    testsupport::TempDir dir;
    const std::string header = "Quillon project\nVER 12100\nHEND\n";
    for (const std::string& body : {std::string(), std::string("x"),
                                     bztest::Text(3 << 20) + Incompressible(kBlock9)}) {
        SCOPED_TRACE(body.size());
        ASSERT_TRUE(testsupport::WriteFile(dir.file("plain"), header + body));
        ASSERT_TRUE(CompressContainer(dir.file("plain"), dir.file("c.toy")));
        const std::string file = testsupport::ReadFile(dir.file("c.toy"));
        ASSERT_EQ(file.compare(0, header.size(), header), 0);
        const std::string stream = file.substr(header.size());
        std::string out;
        if (Bunzip2(dir, stream, out)) {
            EXPECT_TRUE(out == body);
        }
        // The one-thread reader.
        CBzContainerReader reader;
        ASSERT_TRUE(reader.Open(dir.file("c.toy")));
        std::string line, read;
        while (reader.ReadGetUnusedLine(line) == 0) {
        }
        std::vector<char> buf(1 << 16);
        for (;;) {
            const long long n = reader.Read(buf.data(), buf.size());
            ASSERT_GE(n, 0);
            read.append(buf.data(), std::size_t(n));
            if (reader.AtStreamEnd())
                break;
        }
        EXPECT_TRUE(read == body);
        // The parallel reader, through the container.
        ASSERT_TRUE(DecompressContainer(dir.file("c.toy"), dir.file("out")));
        EXPECT_TRUE(testsupport::ReadFile(dir.file("out")) == header + body);
    }
}

TEST(BzParallelWrite, ASinkThatFailsStopsTheWriter)
{
    int calls = 0;
    CBzParallelWriter writer([&calls](const unsigned char*, std::size_t) { return ++calls < 2; }, 1, 3);
    const std::string body = Incompressible(6 * kBlock1);
    bool ok = true;
    for (std::size_t at = 0; ok && at < body.size(); at += 4096)
        ok = writer.Write(body.data() + at, std::min<std::size_t>(4096, body.size() - at));
    EXPECT_FALSE(ok && writer.Finish());
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(writer.Write("more", 4));
}
