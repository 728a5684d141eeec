// The document's chunks of a project body: byte layout, reading in any order and
// in text mode, and the refusals of hostile sizes and counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/model/project_body.h"
#include "foundation/stream_mem.h"

namespace {

// Many of the matrix entries, such as 0.1 and -1/3, have no exact binary form, so a detour through
// float or short decimal text would change their bits. The first colour has a different value in
// each byte, so swapped channels show.
ProjectBodyValues SampleValues()
{
    ProjectBodyValues v;
    v.unit = 2;
    for (int k = 0; k < 16; ++k) {
        v.local.m[k] = 0.1 * (k + 1);
        v.global.m[k] = -1.0 / (k + 3);
    }
    v.halfWidth = 812.5;
    v.texWidth = 512;
    v.blockWidth = 32;
    v.palette.push_back(int(0xFF102030u));
    v.palette.push_back(int(0xFFFFFFFFu));
    return v;
}

// The length is passed along with the pointer because the bytes contain zeros, which would cut a C
// string short.
std::string Bytes(gomb::CStreamMem& m)
{
    m.flush();
    const auto& b = m.get_buffer();
    return std::string(reinterpret_cast<const char*>(b.begin()), b.size());
}

// Four bytes, lowest first, whatever the byte order of the host: 512 becomes 00 02 00 00. The cast
// to unsigned keeps the shifts well defined for negative values, so -1 becomes four FF bytes.
std::string Int32(int v)
{
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k)
        s[std::size_t(k)] = char((std::uint32_t(v) >> (8 * k)) & 0xFF);
    return s;
}

// The bit pattern is copied rather than the value converted, so NaN and infinity also reach the
// stream unchanged. The low byte comes first, as in Int32.
std::string Double(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    std::string s(8, '\0');
    for (int k = 0; k < 8; ++k)
        s[std::size_t(k)] = char((u >> (8 * k)) & 0xFF);
    return s;
}

// Sixteen doubles run together, 128 bytes with no separator and no newline, so the next tag
// follows directly.
std::string Matrix(const gomb::MatX4& m)
{
    std::string s;
    for (int k = 0; k < 16; ++k)
        s += Double(m.m[k]);
    return s;
}

// A reader over bytes; the model block is the line "MODEL\n".
struct Reading {
    ProjectBodyValues values;
    // Goes up only when the whole model line was matched, so a refused block leaves it as it was.
    int modelBlocks = 0;
    int palettesPainted = 0;
    bool ok = false;
};

// The bytes go in before text mode is set, so they are stored as given, and the position returns
// to 0 because writing leaves it at the end. The hooks hold a reference to r and so must not
// outlive this call.
Reading Read(const std::string& bytes, bool text = false)
{
    Reading r;
    gomb::CStreamMem m;
    m.write(bytes.data(), unsigned(bytes.size()));
    m.flush();
    m.set_position(0);
    m.set_ascii(text);
    projectbody::ReadHooks hooks;
    hooks.onPalette = [&r](ProjectBodyValues&) { ++r.palettesPainted; };
    hooks.readModel = [&r](gomb::CStreamI& in) {
        // Takes exactly the six bytes of the line, which leaves the stream at the next tag.
        char line[6] = {};
        if (in.read(line, 6) != 6 || std::memcmp(line, "MODEL\n", 6) != 0)
            return false;
        ++r.modelBlocks;
        return true;
    };
    r.ok = projectbody::ReadChunks(m, r.values, hooks);
    return r;
}

std::string Written(const ProjectBodyValues& v)
{
    gomb::CStreamMem m;
    // EXPECT_TRUE and not ASSERT_TRUE, since a fatal gtest assertion needs a function that returns
    // void.
    EXPECT_TRUE(projectbody::WriteChunks(m, v, [](gomb::CStreamO& o) {
        o << "MODEL\n";
        return true;
    }));
    return Bytes(m);
}

gomb::MatX4 NanAt(int k)
{
    gomb::MatX4 m;
    m.m[k] = std::nan("");
    return m;
}

gomb::MatX4 InfAt(int k)
{
    gomb::MatX4 m;
    m.m[k] = HUGE_VAL;
    return m;
}

// One binary chunk of 12 bytes for a six-letter tag: the tag, a space, the four bytes of the value
// and a newline. Text bodies can't be built with it.
std::string Chunk(const char* tag, int value)
{
    return std::string(tag) + " " + Int32(value) + "\n";
}

} // namespace

// Pins the order of the chunks as well as their bytes. The matrices and FILEND have no newline
// after them, while the other values do.
TEST(ProjectBody, BinaryLayoutByteByByte)
{
    const ProjectBodyValues v = SampleValues();
    std::string expected;
    expected += "QNUNIT " + Int32(2) + "\n";
    expected += "QNMATR " + Matrix(v.local);
    expected += "QNGMTR " + Matrix(v.global);
    expected += "QNCMRA " + Double(812.5) + "\n";
    expected += "TEXWTH " + Int32(512) + "\n";
    expected += "BLKWTH " + Int32(32) + "\n";
    expected += "TEXCOR " + Int32(2) + "\n";
    // A colour is three whole integers, one per channel. The top byte of 0xFF102030 is not
    // written.
    expected += Int32(0x10) + " " + Int32(0x20) + " " + Int32(0x30) + "\n";
    expected += Int32(255) + " " + Int32(255) + " " + Int32(255) + "\n";
    expected += "TOYMSH \nMODEL\nFILEND";
    EXPECT_EQ(Written(v), expected);
}

// The matrices are compared with memcmp because == would let 0.0 pass for -0.0. The FF on top of
// each colour is put there by the reader, since the file doesn't hold it.
TEST(ProjectBody, RoundTripKeepsEveryValueBitForBit)
{
    const ProjectBodyValues v = SampleValues();
    Reading r = Read(Written(v));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.values.unit, 2);
    EXPECT_EQ(0, std::memcmp(r.values.local.m, v.local.m, sizeof v.local.m));
    EXPECT_EQ(0, std::memcmp(r.values.global.m, v.global.m, sizeof v.global.m));
    EXPECT_EQ(r.values.halfWidth, 812.5);
    EXPECT_EQ(r.values.texWidth, 512);
    EXPECT_EQ(r.values.blockWidth, 32);
    ASSERT_EQ(r.values.palette.size(), 2u);
    EXPECT_EQ(std::uint32_t(r.values.palette[0]), 0xFF102030u);
    EXPECT_EQ(std::uint32_t(r.values.palette[1]), 0xFFFFFFFFu);
    EXPECT_EQ(r.modelBlocks, 1);
    EXPECT_EQ(r.palettesPainted, 1);
}

TEST(ProjectBody, ChunksInAnyOrderAndUnknownTagsSkipped)
{
    // The unknown tag is six characters long, the length of a real one, so the reader is lined up
    // on BLKWTH after passing over it.
    std::string bytes = "XXXXXX" + Chunk("BLKWTH", 8) + "TOYMSH \nMODEL\n" + Chunk("QNUNIT", 1)
                        + "TEXCOR " + Int32(1) + "\n" + Int32(1) + " " + Int32(2) + " " + Int32(3) + "\n"
                        + Chunk("TEXWTH", 512) + "FILEND";
    Reading r = Read(bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.values.unit, 1);
    EXPECT_EQ(r.values.blockWidth, 8);
    ASSERT_EQ(r.values.palette.size(), 1u);
    EXPECT_EQ(std::uint32_t(r.values.palette[0]), 0xFF010203u);
    EXPECT_EQ(r.modelBlocks, 1);
}

TEST(ProjectBody, EndOfDataEndsTheBody)
{
    // The data stops right after the newline of the last chunk, where the next tag would begin.
    Reading r = Read("TOYMSH \nMODEL\n" + Chunk("QNUNIT", 1));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.values.unit, 1);
}

TEST(ProjectBody, ABodyWithoutItsModelOrWithMorePartsThanItCountsIsRefused)
{
    const std::string model = "TOYMSH \nMODEL\n";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"settings alone", Chunk("QNUNIT", 1) + "FILEND"},
        {"settings alone, no end", Chunk("QNUNIT", 1)},
        {"nothing", ""},
        {"a part record after the model", model + "QNTYID " + Int32(0) + "\nENDTOY\nFILEND"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Read(c.bytes).ok) << c.what;
    // QNTYIX differs from the refused QNTYID in its last letter only, so a match on the first five
    // would fail here.
    EXPECT_TRUE(Read(model + "QNTYIX" + "FILEND").ok) << "other unknown tags are still passed over";
}

TEST(ProjectBody, TextBodyReadsTheSameValues)
{
    std::string text = "QNUNIT 2\n"
                       "QNMATR 1 0 0 0 \n0 1 0 0 \n0 0 1 0 \n5.5 -6 7 1 \n"
                       "QNGMTR 2 0 0 0 \n0 2 0 0 \n0 0 2 0 \n0 0 0 1 \n"
                       "QNCMRA 600.250000\n"
                       "TEXWTH 512\nBLKWTH 16\n"
                       "TEXCOR 2\n16 32 48\n255 0 1\n"
                       "TOYMSH \nMODEL\nFILEND";
    Reading r = Read(text, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.values.unit, 2);
    // Element 12 is the first number of the fourth row, as the rows are stored one after another:
    // 3 * 4 + 0.
    EXPECT_EQ(r.values.local.m[12], 5.5);
    EXPECT_EQ(r.values.local.m[13], -6.0);
    EXPECT_EQ(r.values.global.m[0], 2.0);
    EXPECT_EQ(r.values.halfWidth, 600.25);
    EXPECT_EQ(r.values.blockWidth, 16);
    ASSERT_EQ(r.values.palette.size(), 2u);
    EXPECT_EQ(std::uint32_t(r.values.palette[0]), 0xFF102030u);
    // 255 0 1 gives FF, 00 and 01 from the high channel down, below the added FF.
    EXPECT_EQ(std::uint32_t(r.values.palette[1]), 0xFFFF0001u);
    EXPECT_EQ(r.modelBlocks, 1);
}

TEST(ProjectBody, HostileSizesAndCountsAreRefused)
{
    const std::string tail = "FILEND";
    // One colour takes 15 bytes: three integers of four bytes, each with a separator after it.
    const std::string colour = Int32(1) + " " + Int32(2) + " " + Int32(3) + "\n";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"texture width above the texture", Chunk("TEXWTH", 4096) + tail},
        {"texture width below the texture", Chunk("TEXWTH", 256) + tail},
        {"negative texture width", Chunk("TEXWTH", -512) + tail},
        {"block width zero", Chunk("BLKWTH", 0) + tail},
        {"negative block width", Chunk("BLKWTH", -16) + tail},
        {"fewer than three blocks per row", Chunk("BLKWTH", 171) + tail},
        {"negative colour count", "TEXCOR " + Int32(-1) + "\n" + tail},
        {"colour count beyond the data", "TEXCOR " + Int32(0x7FFFFFFF) + "\n" + colour},
        {"model block refused", std::string("TOYMSH \nBROKEN") + tail},
        {"camera not a number", "QNCMRA " + Double(std::nan("")) + "\n" + tail},
        {"infinite camera", "QNCMRA " + Double(-HUGE_VAL) + "\n" + tail},
        {"view matrix not a number", "QNMATR " + Matrix(NanAt(13)) + tail},
        {"infinite global matrix", "QNGMTR " + Matrix(InfAt(0)) + tail},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Read(c.bytes).ok) << c.what;
}

// The TYDATA line is consumed with its newline, so the next six bytes are the first tag. A header
// that ends at HEND without TYDATA has no body start.
TEST(ProjectBody, BodyStartSkipsTheHeaderLines)
{
    gomb::CStreamMem m;
    const std::string bytes = "VER 12100\nNAME a\nHEND\nTYDATA\nQNUNIT";
    m.write(bytes.data(), unsigned(bytes.size()));
    m.flush();
    m.set_position(0);
    ASSERT_TRUE(projectbody::SkipToBodyStart(m));
    char tag[6];
    ASSERT_EQ(m.read(tag, 6), 6);
    EXPECT_EQ(std::string(tag, 6), "QNUNIT");

    gomb::CStreamMem none;
    none.write("VER 1\nHEND\n", 11);
    none.flush();
    none.set_position(0);
    EXPECT_FALSE(projectbody::SkipToBodyStart(none));
}
