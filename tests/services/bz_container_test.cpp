#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/file.h"
#include "services/bz_container.h"
#include "services/container_body.h"
#include "tests/services/bz_test_data.h"
#include "tests/services/services_test_util.h"
#include "tests/support/test_support.h"

namespace {

// A body of several MB, partly repetitive and partly random, with lines that
// look like header lines.
std::string MakeBody(std::size_t size)
{
    std::mt19937 rng(7);
    std::string body = "TYDATA";
    body += "\nHEND\nVER 99999\nNAME inside\n";
    while (body.size() < size) {
        if (rng() % 3 == 0)
            for (int i = 0; i < 64; ++i)
                body += char(rng() & 0xff);
        else
            body += "HEND of a line and some text " + std::to_string(rng()) + "\n";
    }
    body += "FILEND";
    return body;
}

class Container : public testing::Test {
protected:
    std::string Plain() const { return dir.file("tmp.toy"); }
    std::string Target() const { return dir.file("model.toy"); }
    std::string Out() const { return dir.file("out.toy"); }
    testsupport::TempDir dir;
};

const std::string kHeader = "Quillon project\nVER 12100\nNAME x\nASCII 0\nBZIP 1\nHEND\n";

} // namespace

TEST_F(Container, RoundTripKeepsHeaderLinesReadableAndTheBodyStandard)
{
    const std::string body = MakeBody(3 << 20);
    const std::string plain = kHeader + body;
    ASSERT_TRUE(testsupport::WriteFile(Plain(), plain));
    std::string error;
    ASSERT_TRUE(CompressContainer(Plain(), Target(), &error)) << error;

    const std::string file = testsupport::ReadFile(Target());
    ASSERT_EQ(file.compare(0, kHeader.size(), kHeader), 0);
    EXPECT_EQ(file.compare(kHeader.size(), 4, "BZh9"), 0);
    EXPECT_LT(file.size(), plain.size());
    ASSERT_TRUE(testsupport::WriteFile(dir.file("body.bz2"), file.substr(kHeader.size())));
    EXPECT_EQ(servicestest::Bunzip2File(dir.file("body.bz2")), body);

    ASSERT_TRUE(DecompressContainer(Target(), Out()));
    EXPECT_EQ(testsupport::ReadFile(Out()), plain);
    int version = 0;
    ASSERT_TRUE(ScanContainerVersion(Target(), version));
    EXPECT_EQ(version, 12100);
}

TEST_F(Container, HeaderLinesAreReadOneByOneBeforeTheBody)
{
    ASSERT_TRUE(testsupport::WriteFile(Plain(), "VER 12200\nHEND\nPART 1\n"));
    ASSERT_TRUE(CompressContainer(Plain(), Target()));
    CBzContainerReader reader;
    ASSERT_TRUE(reader.Open(Target()));
    std::string line;
    EXPECT_EQ(reader.ReadGetUnusedLine(line), 0);
    EXPECT_EQ(line, "VER 12200\n");
    EXPECT_EQ(reader.ReadGetUnusedLine(line), 0);
    EXPECT_EQ(line, "HEND\n");
    EXPECT_NE(reader.ReadGetUnusedLine(line), 0);
    char buf[64] = {};
    EXPECT_EQ(reader.Read(buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "PART 1\n");
    EXPECT_EQ(reader.Read(buf, sizeof buf), 0);
    EXPECT_TRUE(reader.AtStreamEnd());
}

TEST_F(Container, LongHeaderLinesEndTheHeaderOnlyAtATrueLineStart)
{
    // A name whose text puts "HEND" where a reader of 199-byte pieces would see a line.
    std::string name;
    while (name.size() < 250)
        name += "玩具";
    const std::string header = "VER 12100\nNAME " + std::string(194, 'n') + "HEND" + name + "\n"
                               + "ASCII 0\nBZIP 1\nHEND\n";
    const std::string plain = header + "BODY\n";
    ASSERT_TRUE(testsupport::WriteFile(Plain(), plain));
    ASSERT_TRUE(CompressContainer(Plain(), Target()));
    EXPECT_EQ(testsupport::ReadFile(Target()).compare(0, header.size(), header), 0);
    ASSERT_TRUE(DecompressContainer(Target(), Out()));
    EXPECT_EQ(testsupport::ReadFile(Out()), plain);
    ContainerHeader h;
    ASSERT_TRUE(ReadContainerHeader(Out(), h));
    EXPECT_EQ(h.name, std::string(194, 'n') + "HEND" + name);
}

TEST_F(Container, AHeaderWithoutHendKeepsEveryLineAndAnEmptyBody)
{
    const std::string plain = "VER 12100\nNAME a\nASCII 0\n";
    ASSERT_TRUE(testsupport::WriteFile(Plain(), plain));
    ASSERT_TRUE(CompressContainer(Plain(), Target()));
    const std::string file = testsupport::ReadFile(Target());
    EXPECT_EQ(file.compare(0, plain.size(), plain), 0);
    ASSERT_TRUE(DecompressContainer(Target(), Out()));
    EXPECT_EQ(testsupport::ReadFile(Out()), plain);
}

TEST_F(Container, DamagedContainersAreRefusedAndLeaveThePlainFileAlone)
{
    ASSERT_TRUE(testsupport::WriteFile(Plain(), kHeader + MakeBody(400000)));
    ASSERT_TRUE(CompressContainer(Plain(), Target()));
    const std::string good = testsupport::ReadFile(Target());
    const std::size_t bodyAt = kHeader.size();

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good;
    flipped[bodyAt + (good.size() - bodyAt) / 2] ^= 0x5a;
    std::string badMagic = good;
    badMagic[bodyAt + 1] = 'X';
    const Case cases[] = {
        {"cut inside the body", good.substr(0, bodyAt + (good.size() - bodyAt) / 2)},
        {"cut just before the end", good.substr(0, good.size() - 1)},
        {"cut right after the header", good.substr(0, bodyAt)},
        {"cut inside the header", good.substr(0, 20)},
        {"a flipped byte", flipped},
        {"not a bzip2 stream", badMagic},
        {"a damaged stream after it", good + bztest::Compress("more").substr(0, 20)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(dir.file("bad.toy"), c.bytes));
        ASSERT_TRUE(testsupport::WriteFile(Out(), "previous"));
        EXPECT_FALSE(DecompressContainer(dir.file("bad.toy"), Out())) << c.what;
        EXPECT_EQ(testsupport::ReadFile(Out()), "previous") << c.what;
    }
    EXPECT_FALSE(DecompressContainer(dir.file("missing.toy"), Out()));
}

// Other writers may hold the body in several streams one after the other (each
// level of their own), or leave bytes after the stream: the streams are one body
// and other bytes after a whole stream are not read, however many there are. Read in order and beside
// the decoding alike.
TEST_F(Container, BodiesInSeveralStreamsOrFollowedByOtherBytes)
{
    const std::string body = MakeBody(2 << 20);
    ASSERT_TRUE(testsupport::WriteFile(Plain(), kHeader + body));
    ASSERT_TRUE(CompressContainer(Plain(), Target()));
    const std::string good = testsupport::ReadFile(Target());
    const std::size_t third = body.size() / 3;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"two streams", kHeader + bztest::Compress(body.substr(0, third))
                            + bztest::Compress(body.substr(third), 1)},
        {"three streams, the middle one empty", kHeader + bztest::Compress(body.substr(0, 10))
                                                    + bztest::Compress("") + bztest::Compress(body.substr(10), 5)},
        {"an empty stream after it", good + bztest::Compress("")},
        {"zeros after it", good + std::string(4096, '\0')},
        {"text after it", good + "trailing\n"},
        {"the rest of a longer file written over", good + good.substr(good.size() / 2)},
        // Far more than the body's own bytes, and more than their limit would
        // grow by: the body is sound, so the file reads.
        {"megabytes of random bytes after it", good + bztest::Incompressible(8 << 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::WriteFile(dir.file("other.toy"), c.bytes));
        ASSERT_TRUE(DecompressContainer(dir.file("other.toy"), Out()));
        EXPECT_TRUE(testsupport::ReadFile(Out()) == kHeader + body);
        CContainerBody read;
        std::string seen;
        const ContainerRead r = ReadContainerAlong(dir.file("other.toy"), read, [&seen](CContainerBodyStream& in) {
            seen.clear();
            char buf[4096];
            for (unsigned n; (n = in.read(buf, sizeof buf)) > 0;)
                seen.append(buf, n);
            return true;
        });
        EXPECT_EQ(r, ContainerRead::Read);
        EXPECT_TRUE(seen == kHeader + body);
    }
}

namespace {
// What a reader beside the decoding saw on each call: it reads to the end of the
// data, refusing once it has seen refuseAt bytes (throwing instead when throws).
struct ReaderBeside {
    std::vector<std::string> seen;
    long long refuseAt = -1;
    bool throws = false;

    bool operator()(CContainerBodyStream& in)
    {
        seen.emplace_back();
        char buf[1000];
        for (unsigned n; (n = in.read(buf, sizeof buf)) > 0;) {
            seen.back().append(buf, n);
            if (refuseAt >= 0 && (long long)seen.back().size() >= refuseAt) {
                if (throws)
                    throw std::runtime_error("refused");
                return false;
            }
        }
        return in.BodyEndsWith("FILEND", 6);
    }
};
} // namespace

// A reader reads the container while its blocks are decoded on other threads.
// It sees only true bytes of the body, in order; the file is read only when the
// whole stream checks out and the reader accepted it. A stream the fast decoding
// cannot vouch for (the block magic by chance inside a block) is read again
// whole once decoded the ordinary way. The chunks a reader beside the decoding
// has passed are let go; the end of the body stays.
TEST_F(Container, AReaderBesideTheDecodingSeesOnlyTrueBytesAndItsVerdictCounts)
{
    const std::string several = kHeader + MakeBody(3 << 20);
    ASSERT_TRUE(testsupport::WriteFile(Plain(), several));
    ASSERT_TRUE(CompressContainer(Plain(), Target()));
    const std::string good = testsupport::ReadFile(Target());
    std::string lateDamage = good;
    lateDamage[good.size() - good.size() / 10] ^= 0x21;
    const std::string chance = kHeader + bztest::Incompressible(2 << 20, bztest::FalseMagicAlphabet()) + "FILEND";
    const std::string chancePacked = kHeader + bztest::Compress(chance.substr(kHeader.size()));

    struct Case {
        const char* what;
        std::string file;
        const std::string& plain;
        long long refuseAt;
        bool throws;
        ContainerRead result;
        bool passedChunksLetGo;
    } cases[] = {
        {"several blocks", good, several, -1, false, ContainerRead::Read, true},
        {"refused halfway", good, several, (long long)several.size() / 2, false, ContainerRead::Refused, false},
        {"a throw halfway", good, several, (long long)several.size() / 2, true, ContainerRead::Refused, false},
        {"a damaged late block", lateDamage, several, -1, false, ContainerRead::Damaged, false},
        {"cut inside the body", good.substr(0, good.size() / 2), several, -1, false, ContainerRead::Damaged, false},
        {"a chance magic", chancePacked, chance, -1, false, ContainerRead::Read, false},
        {"a chance magic, refused", chancePacked, chance, 100000, false, ContainerRead::Refused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::WriteFile(dir.file("c.toy"), c.file));
        ReaderBeside reader;
        reader.refuseAt = c.refuseAt;
        reader.throws = c.throws;
        CContainerBody body;
        EXPECT_EQ(ReadContainerAlong(dir.file("c.toy"), body, std::ref(reader)), c.result);
        ASSERT_FALSE(reader.seen.empty());
        for (const std::string& seen : reader.seen)
            EXPECT_EQ(seen, c.plain.substr(0, seen.size()));
        EXPECT_EQ(reader.seen.back().size() == c.plain.size(), c.result == ContainerRead::Read);
        // Every chunk keeps its place and size; those still held hold the body's bytes.
        const bool read = c.result == ContainerRead::Read;
        EXPECT_EQ(body.Header(), read ? c.plain.substr(0, body.Header().size()) : std::string());
        std::size_t at = body.Header().size();
        int letGo = 0;
        for (const CContainerBody::Chunk& chunk : body.Chunks()) {
            if (chunk.data) {
                EXPECT_EQ(std::string(chunk.data.get(), chunk.size), c.plain.substr(at, chunk.size)) << at;
            } else {
                ++letGo;
            }
            at += chunk.size;
        }
        EXPECT_EQ(at, read ? c.plain.size() : 0u);
        EXPECT_EQ(letGo > 0, c.passedChunksLetGo);
        if (read) {
            EXPECT_TRUE(body.EndsWith("FILEND", 6));
        }
    }
}

// What a reader beside the decoding may claim is measured against the bytes of
// the file its body comes from: the header lines and the blocks delivered so
// far, never bytes after the stream, though a file shapes them like more of it
// (block magics, a stream's end mark at the very end) so that the decoding
// takes them in until it meets them. By the end of the body, they are the
// whole stream.
TEST_F(Container, AReaderBesideTheDecodingIsToldOnlyTheStreamsBytes)
{
    const std::string plain = kHeader + MakeBody(3 << 20);
    ASSERT_TRUE(testsupport::WriteFile(Plain(), plain));
    ASSERT_TRUE(CompressContainer(Plain(), Target()));
    const std::string good = testsupport::ReadFile(Target());
    for (const std::string& after : {std::string(), testsupport::BzStreamLookalike(2 << 20)}) {
        SCOPED_TRACE(after.size());
        ASSERT_TRUE(testsupport::WriteFile(dir.file("c.toy"), good + after));
        std::uint64_t most = 0, last = 0;
        std::string seen;
        CContainerBody body;
        const ContainerRead r = ReadContainerAlong(dir.file("c.toy"), body, [&](CContainerBodyStream& in) {
            seen.clear();
            char buf[4096];
            for (unsigned n; (n = in.read(buf, sizeof buf)) > 0;) {
                seen.append(buf, n);
                most = std::max(most, in.PackedBeyond(0));
            }
            // Waits for the decoding to say more, as a large claim does.
            last = in.PackedBeyond(good.size() - 1);
            most = std::max(most, last);
            return seen.size() == plain.size();
        });
        EXPECT_EQ(r, ContainerRead::Read);
        EXPECT_TRUE(seen == plain);
        EXPECT_EQ(most, good.size());
        EXPECT_EQ(last, good.size());
    }
}

TEST_F(Container, TheBodySizeIsCapped)
{
    const std::string body(1 << 20, 'z'); // compresses to almost nothing
    ASSERT_TRUE(testsupport::WriteFile(Plain(), kHeader + body));
    ASSERT_TRUE(CompressContainer(Plain(), Target()));
    EXPECT_FALSE(DecompressContainer(Target(), Out(), body.size() - 1));
    EXPECT_TRUE(DecompressContainer(Target(), Out(), body.size()));
}

TEST_F(Container, AnOversizedHeaderIsNotAContainer)
{
    std::string bytes = "VER 12100\n";
    while (bytes.size() <= kMaxContainerHeader)
        bytes += std::string(1000, 'h') + "\n";
    ASSERT_TRUE(testsupport::WriteFile(dir.file("big.toy"), bytes));
    EXPECT_FALSE(DecompressContainer(dir.file("big.toy"), Out()));
}

TEST_F(Container, AFailedWriteLeavesTheTargetIntact)
{
    ASSERT_TRUE(testsupport::WriteFile(Target(), "old project"));
    ASSERT_TRUE(testsupport::WriteFile(Plain(), kHeader + "body"));
    EXPECT_FALSE(CompressContainer(dir.file("missing-plain"), Target()));
    EXPECT_FALSE(CompressContainer(Plain(), dir.file("no/such/folder/x.toy")));

    // Another program holds the file open as its project.
    platform::File holder;
    ASSERT_TRUE(holder.Open(Target(), platform::File::modeRead));
    std::string error;
    EXPECT_FALSE(CompressContainer(Plain(), Target(), &error));
    EXPECT_FALSE(error.empty());
    holder.Close();
    EXPECT_EQ(testsupport::ReadFile(Target()), "old project");

    // A folder without write access.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read
                                                 | std::filesystem::perms::owner_exec);
    bool ok = true;
    servicestest::RunObeyingPermissions([&] { ok = CompressContainer(Plain(), Target()); });
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(ok);
    EXPECT_EQ(testsupport::ReadFile(Target()), "old project");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2); // no temporary file left behind

    EXPECT_TRUE(CompressContainer(Plain(), Target()));
}

TEST_F(Container, ASaveKeepsTheTargetsPermissionsAndReplacesALinkedFile)
{
    ASSERT_TRUE(testsupport::WriteFile(dir.file("real.toy"), "old"));
    std::filesystem::permissions(dir.file("real.toy"), std::filesystem::perms(0440));
    std::filesystem::create_symlink(dir.file("real.toy"), Target());
    ASSERT_TRUE(testsupport::WriteFile(Plain(), kHeader + "body"));
    ASSERT_TRUE(CompressContainer(Plain(), Target()));
    EXPECT_TRUE(std::filesystem::is_symlink(Target()));
    EXPECT_EQ(std::filesystem::status(dir.file("real.toy")).permissions(),
              std::filesystem::perms(0640));
    ASSERT_TRUE(DecompressContainer(Target(), Out()));
    EXPECT_EQ(testsupport::ReadFile(Out()), kHeader + "body");
}

TEST_F(Container, VersionScan)
{
    struct Case {
        const char* text;
        int version;
    } cases[] = {
        {"Quillon project\nVER 12100\nNAME a\nHEND\n", 12100},
        {"VER 10500\nNAME a\nASCII 1\nHEND\nbody\n", 10500},
        {"VER 0\nVER -4\nVER 11000\nHEND\n", 11000},
        {"VER 9999\n", 9999},
        {"VERSION 12000\n", 12000},
        {"VER\nVERx\nVER abc\n", 0},
        {"NAME a\nHEND\nVER 12100\n", 0}, // the version belongs to the header
        {"", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(Plain(), c.text));
        int version = -1;
        ASSERT_TRUE(ScanContainerVersion(Plain(), version));
        EXPECT_EQ(version, c.version) << c.text;
    }
    int version = -1;
    EXPECT_FALSE(ScanContainerVersion(dir.file("missing"), version));
    EXPECT_FALSE(ScanContainerVersion(dir.path().string(), version)); // a folder
}

TEST_F(Container, HeaderParse)
{
    struct Case {
        const char* text;
        bool hasName;
        const char* name;
        int ascii;
    } cases[] = {
        {"notice\nVER 12100\nNAME my toy  \t\r\nASCII 1\nBZIP 1\nHEND\nNAME later\n", true, "my toy", 1},
        {"NAME\n", true, "NAME", 0},
        {"NAMEX a\n", true, "a", 0},
        {"VER 10500\nASCII 0\nHEND\n", false, "", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(Plain(), c.text));
        ContainerHeader h;
        ASSERT_TRUE(ReadContainerHeader(Plain(), h));
        EXPECT_EQ(h.hasName, c.hasName) << c.text;
        EXPECT_EQ(h.name, c.name) << c.text;
        EXPECT_EQ(h.ascii, c.ascii) << c.text;
    }
}
