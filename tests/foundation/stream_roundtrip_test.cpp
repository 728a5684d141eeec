// Every scalar, a String and a MatX4 written and read back in both modes through
// the file stream and the memory stream; the byte layouts of the binary forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/streams.h"
#include "tests/foundation/stream_test_util.h"
#include "tests/support/test_support.h"

using gomb::CStreamFile;
using gomb::CStreamI;
using gomb::CStreamMem;
using gomb::CStreamO;
using gomb::IOException;
using gomb::MatX4;
using gomb::String;
using streamtest::Bytes;
using streamtest::ProbeStream;

namespace {

// The two blanks split this text into three ascii tokens, and ReadBack reads exactly three.
// Changing the number of blanks means changing ReadBack too.
const char kChinese[] = "要退出系统吗？ 玩具 model";

// The scalar defaults differ from the values in Sample, so a field that was never read shows up as
// a mismatch.
struct Record {
    bool yes = false, no = true;
    char c = 0;
    unsigned char uc = 0;
    int i = 0;
    unsigned u = 0;
    long l = 0;
    unsigned long ul = 0;
    float f = 0;
    double d = 0;
    String word;
    String text;
    MatX4 m;
    int after = 0; // what follows the record must still read right
};

Record Sample()
{
    Record r;
    r.yes = true;
    r.no = false;
    r.c = 'Q';
    // Above 127, so a detour through a signed char would show.
    r.uc = 0xAB;
    r.i = -123456;
    // Larger than the greatest int, 2147483647, so it comes back right only if it is handled as
    // unsigned.
    r.u = 4000000000u;
    r.l = -2000000000l;
    r.ul = 4000000001ul;
    // This value and the double below are exact in binary and have at most four decimals, so
    // ExpectSame can demand equality even after the ascii form.
    r.f = -1.75f;
    r.d = 12345.0625;
    r.word = "word";
    // The blank is deliberate: binary keeps the text whole, while ascii reading cuts it into "a"
    // and "b".
    r.text = "a b";
    r.m.SetRotateZ(0.5);
    r.m.m[12] = 1.5;
    r.m.m[13] = -2.25;
    r.m.m[14] = 4;
    r.after = 77;
    return r;
}

// The order of the values is the format; nothing in the data names them, so ReadBack must follow
// the same order. In binary mode each separator is one raw byte, since a const char* is written
// without a length.
void Write(CStreamO& o, const Record& r)
{
    const char* sep = " ";
    o << r.yes << sep << r.no << sep << r.c << sep << r.uc << sep << r.i << sep << r.u << sep
      << r.l << sep << r.ul << sep << r.f << sep << r.d << sep;
    o << r.word << sep;
    o << r.text << sep;
    o << kChinese << sep; // marker text
    o << String(kChinese) << sep;
    // No separator follows the matrix. Its ascii form already ends with a line break, and in
    // binary ReadBack goes straight on to the next int.
    o << r.m;
    o << r.after << "\n";
}

struct Read {
    Record r;
    std::string marker;
    String chinese;
    String rest; // the ascii tail of the cut text
};

Read ReadBack(CStreamI& in, bool ascii)
{
    Read out;
    Record& r = out.r;
    // In binary mode the blank is a real byte that must be consumed, or each later value would
    // start one byte early. In ascii mode the extraction skips blanks by itself.
    auto sep = [&] {
        if (!ascii) {
            char c;
            in.read(&c, 1);
        }
    };
    in >> r.yes;
    sep();
    in >> r.no;
    sep();
    in >> r.c;
    sep();
    in >> r.uc;
    sep();
    in >> r.i;
    sep();
    in >> r.u;
    sep();
    in >> r.l;
    sep();
    in >> r.ul;
    sep();
    in >> r.f;
    sep();
    in >> r.d;
    sep();
    in >> r.word;
    sep();
    in >> r.text;
    sep();
    // Without this extra read, "b" would be taken as the first token of the marker and the rest
    // would be shifted by one.
    if (ascii)
        in >> out.rest; // "b", left over by the cut text
    const std::size_t markerLen = std::strlen(kChinese);
    if (ascii) {
        String a, b, c;
        in >> a;
        in >> b;
        in >> c;
        out.marker = std::string(a) + " " + std::string(b) + " " + std::string(c);
    } else {
        // The marker has no length in the binary data, so the reader has to know it. strlen counts
        // UTF-8 bytes, not characters, which is the number needed here.
        out.marker.resize(markerLen);
        in.read(&out.marker[0], unsigned(markerLen));
        sep();
    }
    if (ascii) {
        // In ascii a String is written without length or quotes, so it falls into the same three
        // tokens as the marker. The binary form carries its length and comes back with one
        // extraction.
        String a, b, c;
        in >> a;
        in >> b;
        in >> c;
        out.chinese = std::string(a) + " " + std::string(b) + " " + std::string(c);
    } else {
        in >> out.chinese;
        sep();
    }
    in >> r.m;
    in >> r.after;
    return out;
}

// Binary must return the record exactly. Ascii loses two things, which are checked separately:
// text after a blank, and matrix digits beyond the sixth decimal.
void ExpectSame(const Read& got, const Record& want, bool ascii)
{
    const Record& r = got.r;
    EXPECT_EQ(r.yes, want.yes);
    EXPECT_EQ(r.no, want.no);
    EXPECT_EQ(r.c, want.c);
    EXPECT_EQ(r.uc, want.uc);
    EXPECT_EQ(r.i, want.i);
    EXPECT_EQ(r.u, want.u);
    EXPECT_EQ(r.l, want.l);
    EXPECT_EQ(r.ul, want.ul);
    EXPECT_EQ(r.f, want.f);
    EXPECT_EQ(r.d, want.d);
    EXPECT_STREQ(r.word, "word");
    EXPECT_EQ(got.marker, kChinese);
    EXPECT_STREQ(got.chinese, kChinese);
    if (ascii) {
        EXPECT_STREQ(r.text, "a"); // a blank ends the token
        EXPECT_STREQ(got.rest, "b");
        // Rounding to six decimals is off by at most half of the last place, 0.5 * 0.000001 =
        // 5e-7. The rotation's sine and cosine make this tolerance necessary.
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(r.m.m[k], want.m.m[k], 5e-7) << k; // six decimals
    } else {
        EXPECT_STREQ(r.text, "a b");
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(r.m.m[k], want.m.m[k]) << k;
    }
    EXPECT_EQ(r.after, want.after);
}

enum class Kind { File, Mem };

struct RoundTrip {
    Kind kind;
    bool ascii;
    bool buffered;
};

std::string Name(const RoundTrip& c)
{
    return std::string(c.kind == Kind::File ? "file" : "memory") + (c.ascii ? " ascii" : " binary") +
           (c.buffered ? " buffered" : "");
}

TEST(StreamRoundTrip, EveryValueComesBackInBothModesThroughFileAndMemory)
{
    // Two kinds of stream, two modes, and buffering on or off give eight cases.
    const RoundTrip cases[] = {
        {Kind::File, false, false}, {Kind::File, true, false}, {Kind::File, false, true},
        {Kind::File, true, true},   {Kind::Mem, false, false}, {Kind::Mem, true, false},
        {Kind::Mem, false, true},   {Kind::Mem, true, true},
    };
    const Record want = Sample();
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c));
        Read got;
        if (c.kind == Kind::File) {
            // The cases share one path; opening with modeCreate empties the file, so nothing is
            // left from the case before.
            const std::string path = dir.file("round.bin");
            {
                CStreamFile f(path.c_str(), CStreamFile::modeCreate);
                f.set_ascii(c.ascii);
                f.set_buffered(c.buffered);
                Write(f, want);
                // Needed when buffered, since close would drop the waiting bytes.
                f.flush();
                f.close();
            }
            CStreamFile f(path.c_str(), CStreamFile::modeRead);
            // The mode is not stored in the data, so the reader must be set to the one used for
            // writing.
            f.set_ascii(c.ascii);
            got = ReadBack(f, c.ascii);
            EXPECT_FALSE(f.fail());
        } else {
            CStreamMem m;
            m.set_ascii(c.ascii);
            m.set_buffered(c.buffered);
            Write(m, want);
            // The same object is read next, and reading sees only what has reached the data array.
            m.flush();
            got = ReadBack(m, c.ascii);
            EXPECT_FALSE(m.fail());
        }
        ExpectSame(got, want, c.ascii);
    }
}

TEST(StreamRoundTrip, ExtremeValuesSurviveBinary)
{
    CStreamMem m;
    const double dmax = 1.7976931348623157e308, dmin = 4.9e-324;
    m << 0x7FFFFFFF << int(0x80000000u) << 0xFFFFFFFFu << dmax << dmin << -0.0 << 3.4e38f
      << (unsigned char)0 << '\0';
    // The targets start with values other than those expected, so a skipped extraction cannot pass
    // unnoticed.
    int a = 0, b = 0;
    unsigned c = 0;
    double d1 = 0, d2 = 0, d3 = 1;
    float f = 0;
    unsigned char uc = 9;
    char ch = 9;
    m >> a >> b >> c >> d1 >> d2 >> d3 >> f >> uc >> ch;
    EXPECT_EQ(a, 0x7FFFFFFF);
    EXPECT_EQ(b, int(0x80000000u));
    EXPECT_EQ(c, 0xFFFFFFFFu);
    EXPECT_EQ(d1, dmax);
    EXPECT_EQ(d2, dmin);
    // -0.0 compares equal to 0.0, so only the sign bit shows that it survived.
    EXPECT_TRUE(std::signbit(d3));
    EXPECT_EQ(f, 3.4e38f);
    EXPECT_EQ(uc, 0);
    EXPECT_EQ(ch, '\0');
    EXPECT_TRUE(m.eof()); // every byte delivered, and the last refill came up short
    // Nothing is left, yet this extraction neither throws nor changes a, unlike a read from an
    // unopened file.
    m >> a;
    EXPECT_EQ(a, 0x7FFFFFFF);
    EXPECT_TRUE(m.eof());
}

// ---------------------------------------------------------------------------
// Byte layouts

TEST(StreamLayout, BinaryString)
{
    ProbeStream s(false);
    s << String("ab c");
    // The length comes first as four bytes, lowest byte first, followed by the characters without
    // a closing zero. An empty String still writes its four length bytes.
    EXPECT_EQ(s.written(), Bytes({4, 0, 0, 0, 'a', 'b', ' ', 'c'}));
    ProbeStream e(false);
    e << String();
    EXPECT_EQ(e.written(), Bytes({0, 0, 0, 0}));
    ProbeStream t(true);
    t << String("ab c");
    EXPECT_EQ(t.written(), "ab c"); // no length, no quotes, no separator
}

TEST(StreamLayout, BinaryChineseStringIsItsUtf8Bytes)
{
    ProbeStream s(false);
    s << String("玩具");
    // The length counts bytes: two characters of three UTF-8 bytes each give 6.
    EXPECT_EQ(s.written(), Bytes({6, 0, 0, 0, 0xE7, 0x8E, 0xA9, 0xE5, 0x85, 0xB7}));
}

TEST(StreamLayout, BinaryMatrixIsSixteenLittleEndianDoubles)
{
    MatX4 m;
    for (int k = 0; k < 16; ++k)
        m.m[k] = k;
    m.m[1] = 0.5;
    m.m[15] = 1;
    ProbeStream s(false);
    s << m;
    const std::string out = s.written();
    ASSERT_EQ(out.size(), 128u);
    // Element k starts at byte 8 * k, so offset 96 holds element 12. 0.5 has the exponent field
    // 0x3FE, which stored lowest byte first ends in E0 3F.
    EXPECT_EQ(out.substr(0, 8), Bytes({0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(out.substr(8, 8), Bytes({0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));   // 0.5
    EXPECT_EQ(out.substr(96, 8), Bytes({0, 0, 0, 0, 0, 0, 0x28, 0x40}));  // 12
    EXPECT_EQ(out.substr(120, 8), Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})); // 1
}

TEST(StreamLayout, AsciiIdentityMatrixIsFourLines)
{
    ProbeStream s(true);
    s << MatX4::IdentityMatrix;
    // Each number is followed by a blank, including the last one before the line break.
    EXPECT_EQ(s.written(),
              "1.000000 0.000000 0.000000 0.000000 \n"
              "0.000000 1.000000 0.000000 0.000000 \n"
              "0.000000 0.000000 1.000000 0.000000 \n"
              "0.000000 0.000000 0.000000 1.000000 \n");
}

// ---------------------------------------------------------------------------
// Reading Strings and matrices from odd data

TEST(StreamStrings, AsciiStringIsOneToken)
{
    ProbeStream s(true);
    s.input = "  first second\n";
    String a("x"), b("y"), c("z");
    s >> a;
    s >> b;
    s >> c;
    EXPECT_STREQ(a, "first");
    EXPECT_STREQ(b, "second");
    // The old "z" is replaced by an empty string; running out of tokens is not an error.
    EXPECT_STREQ(c, ""); // the end of the data
    EXPECT_TRUE(s.eof());
}

// A length is refused when it promises more than the data holds (10 against 3), when its own four
// bytes are incomplete, or when it is too large: the third case announces 0x10000001, that is
// 268435457.
TEST(StreamStrings, HostileBinaryLengthsAreRefused)
{
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"length beyond the data", Bytes({10, 0, 0, 0, 'a', 'b', 'c'})},
        {"four gigabytes announced", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'})},
        {"just over the cap", Bytes({1, 0, 0, 0x10})},
        {"length cut short", Bytes({5, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh stream for each case, so the fail flag and leftover bytes of one cannot affect
        // the next.
        CStreamMem m;
        m.write(c.data.data(), unsigned(c.data.size()));
        String s("old");
        try {
            m >> s;
            ADD_FAILURE() << "no exception";
        } catch (const IOException& e) {
            EXPECT_STREQ(e.what(), "read error(String length)");
        }
        // The target is emptied even though the read throws, so no old text can be mistaken for a
        // result.
        EXPECT_STREQ(s, "");
        EXPECT_TRUE(m.fail());
    }
}

TEST(StreamStrings, BinaryStringAtTheEndOfTheDataIsEmpty)
{
    CStreamMem m;
    String s("old");
    // No bytes at all is a plain end of data and does not throw, whereas two of the four length
    // bytes, as in the test above, do.
    EXPECT_NO_THROW(gomb::operator>>(m, s));
    EXPECT_STREQ(s, "");
    EXPECT_TRUE(m.eof());
}

TEST(StreamStrings, LongBinaryStringCrossesTheReadBuffer)
{
    // With the numbers around it the stream holds 4 + 4 + 10000 + 4 = 10012 bytes. The letters
    // repeat after 26, so losing a block of 4096 bytes would shift them by 14 and be noticed.
    std::string text(10000, 0);
    for (std::size_t k = 0; k < text.size(); ++k)
        text[k] = char('a' + k % 26);
    CStreamMem m;
    m << 1;
    m << String(text);
    m << 2;
    int a = 0, b = 0;
    String s;
    m >> a;
    m >> s;
    m >> b;
    EXPECT_EQ(std::string(s), text);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(StreamMatrix, AsciiReadTakesSixteenTokensAndMissingOnesAreZero)
{
    ProbeStream s(true);
    s.input = "1 2 3 4\r\n5 6 7 8\r\n9 10 11 12\r\n13 14 15 16\r\n";
    MatX4 m;
    s >> m;
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(m.m[k], k + 1);
    ProbeStream t(true);
    // m still holds 1 to 16 from the first read, so the zeros below show that missing tokens
    // overwrite old elements.
    t.input = "7 8";
    t >> m;
    EXPECT_EQ(m.m[0], 7);
    EXPECT_EQ(m.m[1], 8);
    for (int k = 2; k < 16; ++k)
        EXPECT_EQ(m.m[k], 0);
}

TEST(StreamMatrix, ShortBinaryReadKeepsTheElementsThatDidNotArrive)
{
    ProbeStream s(false);
    s.input = Bytes({0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 0, 0}); // 0.5 and two stray bytes
    MatX4 m = MatX4::IdentityMatrix;
    // The identity has 0 here; 3 makes it visible that the element was left alone. Unlike the
    // ascii read, a short binary read does not clear what it could not fill.
    m.m[2] = 3;
    s >> m;
    EXPECT_EQ(m.m[0], 0.5);
    EXPECT_EQ(m.m[1], 0.0); // its two low bytes arrived as zero, the rest were zero
    EXPECT_EQ(m.m[2], 3.0);
    EXPECT_EQ(m.m[15], 1.0);
    EXPECT_TRUE(s.eof());
}

} // namespace
