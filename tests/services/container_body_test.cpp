#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "services/container_body.h"
#include "tests/services/test_document.h"

namespace {

// A body made of a header and body pieces, each piece taken over as one chunk
// (as the parallel decoder hands them) or written through Room/Grow (as the
// ordinary decoder does).
CContainerBody Make(const std::string& header, const std::vector<std::string>& pieces, bool adopt)
{
    CContainerBody body;
    body.Header() = header;
    for (const std::string& piece : pieces) {
        if (adopt) {
            std::unique_ptr<char[]> chunk(new char[CContainerBody::kChunk]);
            std::memcpy(chunk.get(), piece.data(), piece.size());
            body.Adopt(std::move(chunk), piece.size());
            continue;
        }
        for (std::size_t at = 0; at < piece.size();) {
            std::size_t room = 0;
            char* p = body.Room(room);
            const std::size_t n = std::min(room, piece.size() - at);
            std::memcpy(p, piece.data() + at, n);
            body.Grow(n);
            at += n;
        }
    }
    return body;
}

// Bytes let go after a reader beside the decoding passed them are never read
// again: the end check and a later reader stop short of them instead.
TEST(ContainerBody, BytesLetGoAreNeverReadAgain)
{
    CContainerBody body = Make("HEND\n", {"first", "xxFIL", "END"}, true);
    body.ReleaseChunk(1);
    EXPECT_FALSE(body.EndsWith("FILEND", 6));
    EXPECT_TRUE(body.EndsWith("END", 3));
    EXPECT_EQ(servicestest::TestDocument::Plain(body), "HEND\nfirst");
}

TEST(ContainerBody, ReadsAndEndsAsThePlainFileOfTheSameBytes)
{
    std::mt19937 random(5);
    std::string big(CContainerBody::kChunk + 777, '\0');
    for (char& c : big)
        c = char(random());
    struct Case {
        const char* what;
        std::string header;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"no body", "HEND\n", {}},
        {"the end mark wholly in the body", "HEND\n", {"TYDATA..FILEND"}},
        {"the end mark split across pieces", "HEND\n", {"xxFIL", "", "E", "ND"}},
        {"the end mark reaching into the header", "HEFILE", {"ND"}},
        {"a body shorter than the mark", "H", {"ND"}},
        {"empty pieces only", "HEND\n", {"", ""}},
        {"pieces larger than a chunk", "HEND\n", {big, "FILEND", big + "FILEND"}},
        {"nothing at all", "", {}},
    };
    for (const Case& c : cases) {
        std::string plain = c.header;
        for (const std::string& piece : c.pieces)
            plain += piece;
        for (bool adopt : {true, false}) {
            if (adopt && plain.size() - c.header.size() > 0
                && std::any_of(c.pieces.begin(), c.pieces.end(),
                               [](const std::string& p) { return p.size() > CContainerBody::kChunk; }))
                continue; // a taken-over chunk holds at most kChunk bytes
            SCOPED_TRACE(std::string(c.what) + (adopt ? ", taken over" : ", written"));
            const CContainerBody body = Make(c.header, c.pieces, adopt);
            EXPECT_EQ(body.BodySize(), plain.size() - c.header.size());
            EXPECT_EQ(servicestest::TestDocument::Plain(body), plain);
            // The readers of a project stop at the stream's end: it comes after
            // the last byte and not at the end of a piece.
            CContainerBodyStream in(body);
            std::size_t read = 0;
            char c = 0;
            while (read < plain.size() && !in.eof() && in.read(&c, 1) == 1)
                ++read;
            EXPECT_EQ(read, plain.size());
            const bool ends = plain.size() >= 6 && plain.compare(plain.size() - 6, 6, "FILEND") == 0;
            EXPECT_EQ(body.EndsWith("FILEND", 6), ends);
        }
    }
}

// A reader beside the decoding asks how many of the file's bytes the body so far
// comes from once they pass what it knows: it waits for the next whole block
// rather than being told again the bytes it knows.
TEST(ContainerFeed, AReaderWaitsForTheBytesBeyondWhatItKnows)
{
    CContainerBody body;
    CContainerFeed feed(body);
    feed.Reached(100);
    std::thread decoder([&feed] {
        std::unique_ptr<char[]> chunk(new char[CContainerBody::kChunk]);
        std::memset(chunk.get(), 'x', 10);
        feed.Adopt(std::move(chunk), 10);
        feed.Reached(200);
        feed.Finish();
    });
    EXPECT_EQ(feed.WaitReachedBeyond(100), 200u);
    decoder.join();
}

// Where a reader ends the body: nothing may follow the bytes it read.
TEST(ContainerFeed, TheBodyEndsWhereTheReaderStopsOnlyWhenNothingFollows)
{
    const std::string header = "HEND\n", data = "TYDATA..FILEND";
    struct Case {
        const char* what;
        bool lastBlock; // the block adopted ended the stream
        std::string more; // a chunk adopted after it
        bool ends;
    } cases[] = {
        {"the stream's last block", true, "", true},
        {"the next block's bytes", false, "x", false},
        {"bytes after the end mark", true, "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CContainerBody body;
        body.Header() = header;
        CContainerFeed feed(body);
        std::unique_ptr<char[]> chunk(new char[CContainerBody::kChunk]);
        std::memcpy(chunk.get(), data.data(), data.size());
        feed.Adopt(std::move(chunk), data.size());
        if (!c.more.empty()) {
            std::unique_ptr<char[]> next(new char[CContainerBody::kChunk]);
            std::memcpy(next.get(), c.more.data(), c.more.size());
            feed.Adopt(std::move(next), c.more.size());
        }
        feed.Reached(1000, c.lastBlock);
        feed.Finish();
        CContainerBodyStream in(body, &feed);
        std::string got(header.size() + data.size(), '\0');
        ASSERT_EQ(in.read(got.data(), unsigned(header.size())), int(header.size()));
        // Read to the end mark without asking for more than is there.
        for (std::size_t i = header.size(); i < got.size(); ++i)
            ASSERT_EQ(in.read(&got[i], 1), 1);
        EXPECT_EQ(got, header + data);
        EXPECT_EQ(in.BodyEndsWith("FILEND", 6), c.ends);
    }
}

} // namespace
