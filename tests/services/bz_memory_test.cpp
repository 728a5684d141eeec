#include <gtest/gtest.h>

#include <algorithm>
#include <bzlib.h>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "services/bz_memory.h"
#include "tests/services/bz_test_data.h"

namespace {

// The allocation calls libbz2 makes through a stream set up to use the kept memory.
struct KeptCalls {
    KeptCalls() { bzmemory::UseKeptMemory(strm); }
    void* Take(int items, int size) { return strm.bzalloc(strm.opaque, items, size); }
    void Give(void* p) { strm.bzfree(strm.opaque, p); }
    bz_stream strm {};
};

// A size no decoder asks for, so that only this test's blocks are of it.
constexpr int kOddSize = 777777;

// The body of stream, decoded by libbz2 with its memory taken from the store.
std::string DecodeKept(const std::string& stream)
{
    bz_stream strm {};
    bzmemory::UseKeptMemory(strm);
    EXPECT_EQ(BZ2_bzDecompressInit(&strm, 0, 0), BZ_OK);
    std::string body;
    std::vector<char> out(1 << 16);
    strm.next_in = const_cast<char*>(stream.data());
    strm.avail_in = unsigned(stream.size());
    int rc = BZ_OK;
    while (rc == BZ_OK) {
        strm.next_out = out.data();
        strm.avail_out = unsigned(out.size());
        rc = BZ2_bzDecompress(&strm);
        body.append(out.data(), out.size() - strm.avail_out);
    }
    EXPECT_EQ(rc, BZ_STREAM_END);
    BZ2_bzDecompressEnd(&strm);
    return body;
}

} // namespace

TEST(BzKeptMemory, AFreedBlockGoesToTheNextRequestOfItsSizeOnly)
{
    KeptCalls calls;
    const std::size_t before = bzmemory::KeptBytes();
    char* a = static_cast<char*>(calls.Take(1, kOddSize));
    ASSERT_NE(a, nullptr);
    std::memset(a, 0x5A, kOddSize); // the whole size is usable
    calls.Give(a);
    EXPECT_EQ(bzmemory::KeptBytes(), before + kOddSize);

    // Another size is made afresh and leaves the kept block where it is.
    void* other = calls.Take(1, kOddSize + 16);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, a);
    EXPECT_EQ(bzmemory::KeptBytes(), before + kOddSize);
    // The same size, however libbz2 splits it into items, gets the kept block.
    void* again = calls.Take(3, kOddSize / 3);
    EXPECT_EQ(again, a);
    EXPECT_EQ(bzmemory::KeptBytes(), before);

    // Requests libbz2 never makes are refused; giving nothing back is harmless.
    EXPECT_EQ(calls.Take(-1, 16), nullptr);
    EXPECT_EQ(calls.Take(16, -1), nullptr);
    calls.Give(nullptr);
    EXPECT_EQ(bzmemory::KeptBytes(), before);
    calls.Give(other);
    calls.Give(again);
}

// The store fills with the table of a level-9 decoder, the largest block libbz2
// asks for, as an open of a large body fills it; what comes back once it is full
// is freed, and what fits to the byte is kept.
TEST(BzKeptMemory, AFullStoreFreesWhatComesBackAndKeepsWhatFitsExactly)
{
    constexpr int kTable = 900000 * 4;
    constexpr std::size_t kTables = bzmemory::kKeptBytes / kTable + 1; // one more than fits
    KeptCalls calls;
    std::vector<void*> tables;
    for (std::size_t i = 0; i < kTables; ++i) // kept tables included
        tables.push_back(calls.Take(1, kTable));
    const std::size_t before = bzmemory::KeptBytes();
    ASSERT_LE(before, bzmemory::kKeptBytes);
    const std::size_t fit = std::min(kTables, (bzmemory::kKeptBytes - before) / kTable);
    for (void* table : tables)
        calls.Give(table);
    EXPECT_LT(fit, kTables);
    EXPECT_EQ(bzmemory::KeptBytes(), before + fit * kTable);

    const std::size_t room = bzmemory::kKeptBytes - bzmemory::KeptBytes();
    if (room > 0) {
        calls.Give(calls.Take(1, int(room)));
        EXPECT_EQ(bzmemory::KeptBytes(), bzmemory::kKeptBytes) << "a block that fits to the byte is kept";
    }
    calls.Give(calls.Take(1, 64));
    EXPECT_EQ(bzmemory::KeptBytes(), bzmemory::kKeptBytes);

    // The kept tables go to the next requests of their size, and come back.
    std::vector<void*> again;
    for (std::size_t i = 0; i < fit; ++i) {
        again.push_back(calls.Take(1, kTable));
        EXPECT_NE(std::find(tables.begin(), tables.end(), again.back()), tables.end()) << i;
    }
    EXPECT_EQ(bzmemory::KeptBytes(), bzmemory::kKeptBytes - fit * kTable);
    for (void* table : again)
        calls.Give(table);
    EXPECT_EQ(bzmemory::KeptBytes(), bzmemory::kKeptBytes);
}

// Decoders on several threads take and give back blocks of the same sizes at
// once: each decodes its body right, and the store never holds more than its
// bound.
TEST(BzKeptMemory, DecodersOnManyThreadsShareTheStore)
{
    const std::string body = bztest::Text(300000);
    const std::string stream = bztest::Compress(body, 9);
    constexpr int kThreads = 6, kRounds = 4;
    std::vector<int> right(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r)
                right[std::size_t(t)] += DecodeKept(stream) == body;
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(right[std::size_t(t)], kRounds) << t;
    EXPECT_LE(bzmemory::KeptBytes(), bzmemory::kKeptBytes);
    EXPECT_GT(bzmemory::KeptBytes(), 0u);
}
