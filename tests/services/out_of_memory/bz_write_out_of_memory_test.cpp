// The compressor when memory runs out while a block is encoded. The program's
// allocations go through the operator new of allocation_watch.cpp, which refuses
// large ones while a test asks it to: a program of its own, so that no other
// test runs with it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "services/bz_container.h"
#include "services/bz_parallel_write.h"
#include "tests/services/out_of_memory/allocation_watch.h"
#include "tests/support/test_support.h"

namespace {

using allocwatch::RefuseLargeAllocations;

// A block of 900 000 bytes takes the encoder a 3.6 MB table of its rotations;
// nothing else the compressor holds comes near 2 MB.
constexpr std::size_t kLarge = std::size_t(2) << 20;

// Random bytes, never four alike in a row: every byte is one byte of a block.
std::string Incompressible(std::size_t size)
{
    std::mt19937 rng(84);
    std::string s;
    while (s.size() < size) {
        const char c = char('a' + rng() % 26);
        if (s.size() < 3 || c != s.back() || c != s[s.size() - 2] || c != s[s.size() - 3])
            s += c;
    }
    return s;
}

// Whether the writer on the given threads takes body and finishes; the stream is
// only counted, so that the test itself never asks for a large allocation.
bool WriteAll(const std::string& body, unsigned threads)
{
    std::size_t stream = 0;
    CBzParallelWriter writer(
        [&stream](const unsigned char*, std::size_t n) {
            stream += n;
            return true;
        },
        9, threads);
    for (std::size_t at = 0; at < body.size(); at += 65536)
        if (!writer.Write(body.data() + at, std::min<std::size_t>(65536, body.size() - at)))
            return false;
    return writer.Finish();
}

} // namespace

// A block that could not be encoded must fail the whole stream: written as no
// bits at all it would leave a file that reads as a shorter body, and the save
// would report success.
TEST(BzWriteOutOfMemory, ABlockThatCannotBeEncodedFailsTheStream)
{
    const std::string body = Incompressible(2 * 899981 + 5000); // two full blocks and a short one
    for (unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(WriteAll(body, threads));
        const RefuseLargeAllocations refuse(kLarge);
        EXPECT_FALSE(WriteAll(body, threads));
    }

    testsupport::TempDir dir;
    const std::string plain = dir.file("p.toy.plain"), target = dir.file("p.toy");
    ASSERT_TRUE(testsupport::WriteFile(plain, "Quillon project file\nVER 12100\nNAME x\nASCII 0\nBZIP 1\nHEND\n" + body));
    ASSERT_TRUE(testsupport::WriteFile(target, "previous"));
    {
        const RefuseLargeAllocations refuse(kLarge);
        EXPECT_FALSE(CompressContainer(plain, target));
    }
    EXPECT_EQ(testsupport::ReadFile(target), "previous");
    EXPECT_TRUE(CompressContainer(plain, target));
}
