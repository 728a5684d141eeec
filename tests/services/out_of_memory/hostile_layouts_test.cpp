// Containers crafted from real bzip2 blocks with correct CRCs: blocks copied
// after the stream, a stream that goes on past the body's end, a body refused at
// its first byte, a damaged block inside the body. Each gets one answer at every
// number of threads, and the memory held at once stays far below what the
// blocks after the body would take.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "services/bz_container.h"
#include "services/container_body.h"
#include "tests/services/bz_layouts/bz_layouts.h"
#include "tests/services/out_of_memory/allocation_watch.h"
#include "tests/support/test_support.h"

namespace {

using bzlayout::Block;

const std::string kHeader = "Quillon project file\nVER 12100\nNAME x\nASCII 0\nBZIP 1\nHEND\n";

// A body as a stand-in reader knows it: "TYDATA", the payload's length, the
// payload, "FILEND".
std::string Body(const std::string& payload)
{
    return "TYDATA " + std::to_string(payload.size()) + "\n" + payload + "FILEND";
}

// Reads what Body wrote and, as the document does, asks that the body end at
// its closing tag. Refuses at once a body that does not begin with "TYDATA".
bool ReadLikeTheDocument(CContainerBodyStream& in)
{
    std::string header(kHeader.size(), '\0');
    if (in.read(header.data(), unsigned(header.size())) != int(header.size()))
        return false;
    char tag[7] = {};
    if (in.read(tag, 7) != 7 || std::memcmp(tag, "TYDATA ", 7) != 0)
        return false;
    std::string length;
    char c = 0;
    while (in.read(&c, 1) == 1 && c != '\n')
        length += c;
    std::size_t left = std::stoul(length);
    std::vector<char> buf(65536);
    while (left > 0) {
        const unsigned n = unsigned(std::min(left, buf.size()));
        if (in.read(buf.data(), n) != int(n))
            return false;
        left -= n;
    }
    char end[6];
    return in.read(end, 6) == 6 && std::memcmp(end, "FILEND", 6) == 0 && in.BodyEndsWith("FILEND", 6);
}

std::vector<Block> Concat(std::vector<Block> a, const std::vector<Block>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n pairs of a random block and one that expands to some 45 MB.
std::vector<Block> Pairs(int n)
{
    static const Block expanding = bzlayout::ExpandingBlock();
    std::vector<Block> blocks;
    for (int i = 0; i < n; ++i) {
        blocks.push_back(bzlayout::RandomBlock(unsigned(100 + i)));
        blocks.push_back(expanding);
    }
    return blocks;
}

struct Layout {
    const char* what;
    std::string file;
    ContainerRead outcome;
};

std::vector<Layout> Layouts()
{
    const std::string small = Body(bzlayout::Random(20000, 1));
    const std::vector<Block> smallBlocks = bzlayout::BlocksOf(small);
    const std::vector<Block> expanding(16, bzlayout::ExpandingBlock());
    // A body of two blocks whose second one is damaged: a bit of its data flipped.
    const std::string twoBlocks = Body(bzlayout::Random(1200000, 2));
    std::vector<Block> damaged = bzlayout::BlocksOf(twoBlocks);
    damaged[1].bits[damaged[1].bits.size() / 2] ^= 0x10;
    return {
        {"copies of a block that expands to 45 MB after the stream",
         kHeader + bzlayout::Stream(smallBlocks) + bzlayout::Stream(expanding, false), ContainerRead::Read},
        {"the stream goes on past the body's end", kHeader + bzlayout::Stream(Concat(smallBlocks, Pairs(10))),
         ContainerRead::Refused},
        {"random and expanding blocks after the stream",
         kHeader + bzlayout::Stream(smallBlocks) + bzlayout::Stream(Pairs(8), false), ContainerRead::Read},
        {"a body refused at its first byte, then blocks",
         kHeader + bzlayout::Stream(Concat(bzlayout::BlocksOf("XYDATA" + small), Pairs(10))),
         ContainerRead::Refused},
        {"a damaged block inside the body, then blocks",
         kHeader + bzlayout::Stream(Concat(damaged, Pairs(4))), ContainerRead::Damaged},
    };
}

// Besides the block whose turn it is (45 MB at most) the blocks decoded ahead
// hold a window of 64 MB; the rest (the body, the compressed pieces, the
// reader) is small here. The blocks after the body would take hundreds of MB.
constexpr std::size_t kMostHeld = std::size_t(150) << 20;

} // namespace

TEST(HostileLayouts, OneAnswerAtEveryThreadCountWithinAFixedMemory)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("crafted.toy");
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.what);
        ASSERT_TRUE(testsupport::WriteFile(path, layout.file));
        for (unsigned threads : {1u, 2u, 4u, 8u}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            for (int run = 0; run < 3; ++run) {
                CContainerBody body;
                const allocwatch::PeakHeld peak;
                const ContainerRead got = ReadContainerAlong(path, body, ReadLikeTheDocument, kMaxContainerBody, threads);
                EXPECT_EQ(int(got), int(layout.outcome));
                EXPECT_LT(peak.Bytes(), kMostHeld);
            }
        }
    }
}

// Without a reader (a library unpacked into its copy) the bytes after a sound
// stream are left alone: the copy holds the body and no more.
TEST(HostileLayouts, BytesAfterTheStreamNeverReachTheCopy)
{
    testsupport::TempDir dir;
    const std::string small = Body(bzlayout::Random(20000, 3));
    const std::string path = dir.file("crafted.tob"), plain = dir.file("plain.tob");
    ASSERT_TRUE(testsupport::WriteFile(path, kHeader + bzlayout::Stream(bzlayout::BlocksOf(small))
                                                 + bzlayout::Stream(std::vector<Block>(16, bzlayout::ExpandingBlock()), false)));
    for (unsigned threads : {1u, 2u, 4u, 8u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const allocwatch::PeakHeld peak;
        ASSERT_TRUE(DecompressContainer(path, plain, kMaxContainerBody, nullptr, ContainerBodyReader(), threads));
        EXPECT_LT(peak.Bytes(), kMostHeld);
        EXPECT_TRUE(testsupport::ReadFile(plain) == kHeader + small);
    }
}
