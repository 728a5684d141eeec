// The stream classes themselves, over a sink and source that the tests control.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "foundation/stream.h"
#include "foundation/stream_debug.h"
#include "tests/foundation/stream_test_util.h"
#include "tests/support/test_support.h"

using gomb::CStreamI;
using gomb::CStreamO;
using gomb::IOException;
using streamtest::Bytes;
using streamtest::ProbeStream;

namespace {

// One row of the table below. The action takes the CStreamO base, so a single lambda serves a
// binary and an ASCII stream alike, and the two strings are the exact sink contents expected from
// each.
struct WriteCase {
    const char* name;
    std::function<void(CStreamO&)> write;
    std::string binary;
    std::string ascii;
};

// Binary rows are little-endian, so 0x01020304 comes out as 4, 3, 2, 1. Both long types occupy
// four bytes whatever the host's width: 0x1FFFFFFFE keeps its low half 0xFFFFFFFE, which prints as
// -2. In ASCII an unsigned char is hexadecimal without prefix or padding, so 10 becomes "a", while
// a plain char is written as itself.
const WriteCase kWriteCases[] = {
    {"int", [](CStreamO& o) { o << int(0x01020304); }, Bytes({4, 3, 2, 1}), "16909060"},
    {"negative int", [](CStreamO& o) { o << int(-2); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF}), "-2"},
    {"unsigned int", [](CStreamO& o) { o << 4000000000u; }, Bytes({0x00, 0x28, 0x6B, 0xEE}),
     "4000000000"},
    {"unsigned long", [](CStreamO& o) { o << 0xA1B2C3D4ul; }, Bytes({0xD4, 0xC3, 0xB2, 0xA1}),
     "2712847316"},
    {"unsigned long cut to 32 bits", [](CStreamO& o) { o << 0x100000007ul; },
     Bytes({7, 0, 0, 0}), "7"},
    {"long", [](CStreamO& o) { o << -1l; }, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), "-1"},
    {"long cut to 32 bits", [](CStreamO& o) { o << 0x1FFFFFFFEl; },
     Bytes({0xFE, 0xFF, 0xFF, 0xFF}), "-2"},
    {"unsigned long long", [](CStreamO& o) { o << 0x0102030405060708ull; },
     Bytes({8, 7, 6, 5, 4, 3, 2, 1}), "72623859790382856"},
    {"double", [](CStreamO& o) { o << 1.0; }, Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}), "1.000000"},
    {"double half", [](CStreamO& o) { o << 0.5; }, Bytes({0, 0, 0, 0, 0, 0, 0xE0, 0x3F}),
     "0.500000"},
    {"tiny double", [](CStreamO& o) { o << 1e-7; }, Bytes({0x48, 0xAF, 0xBC, 0x9A, 0xF2, 0xD7, 0x7A, 0x3E}),
     "0.000000"},
    {"float", [](CStreamO& o) { o << 1.5f; }, Bytes({0, 0, 0xC0, 0x3F}), "1.500000"},
    {"bool true", [](CStreamO& o) { o << true; }, Bytes({1}), "1"},
    {"bool false", [](CStreamO& o) { o << false; }, Bytes({0}), "0"},
    {"char", [](CStreamO& o) { o << 'q'; }, "q", "q"},
    {"unsigned char 255", [](CStreamO& o) { o << (unsigned char)255; }, Bytes({0xFF}), "ff"},
    {"unsigned char 10", [](CStreamO& o) { o << (unsigned char)10; }, Bytes({0x0A}), "a"},
    {"text", [](CStreamO& o) { o << "a b\n"; }, "a b\n", "a b\n"},
    {"no separators", [](CStreamO& o) { o << 12 << 34; }, Bytes({12, 0, 0, 0, 34, 0, 0, 0}),
     "1234"},
};

// Both probes are unbuffered, so written() is complete as soon as the operator returns and no
// flush is needed. A fresh stream per mode keeps the output of one row out of the next.
TEST(StreamEncoding, EveryScalarHasItsBytesInBothModes)
{
    for (const auto& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        ProbeStream bin(false);
        c.write(bin);
        EXPECT_EQ(bin.written(), c.binary);
        ProbeStream text(true);
        c.write(text);
        EXPECT_EQ(text.written(), c.ascii);
    }
}

// A double is written in fixed notation, so its length grows with its exponent. This guards
// against a formatting buffer sized for ordinary values, and against a reader that cannot take a
// token of 308 characters back.
TEST(StreamEncoding, HugeDoubleIsWrittenWhole)
{
    ProbeStream s(true);
    s << 1e300;
    const std::string out = s.written();
    ASSERT_EQ(out.size(), 301u + 7u); // 301 digits, the point and six decimals
    // 1e300 has no exact double, so the digits further along are not all zeros; just the leading
    // ones are checked here, and the exact comparison is left to the round trip.
    EXPECT_EQ(out.substr(0, 4), "1000");
    EXPECT_EQ(out.substr(out.size() - 7), ".000000");
    s.input = out;
    double d = 0;
    s >> d;
    EXPECT_EQ(d, 1e300);
}

// Switches LC_NUMERIC to a locale whose decimal mark is a comma, building one in a
// private folder when none is installed; restores everything afterwards.
class CommaLocale {
public:
    // Passing a null locale to setlocale asks for the current name without changing it. The name
    // is copied into a string because later setlocale calls may reuse the storage it points to.
    CommaLocale() : m_old(std::setlocale(LC_NUMERIC, nullptr))
    {
        // An installed locale is the cheap way out; setlocale returns null and changes nothing for
        // a name it does not know, so the names can simply be tried in turn.
        for (const char* n : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_NUMERIC, n)) {
                m_on = true;
                return;
            }
        const std::string dir = m_dir.path().string();
        const std::string cmd =
            "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
        // Any nonzero status, whether localedef is absent or fails to compile the locale, leaves
        // m_on false, and the test then skips itself instead of failing.
        if (std::system(cmd.c_str()) != 0)
            return;
        const char* old = std::getenv("LOCPATH");
        m_hadPath = old != nullptr;
        // The value must be copied before setenv runs below, since the pointer from getenv may no
        // longer be valid once the variable is changed.
        if (old)
            m_oldPath = old;
        // The C library looks in LOCPATH when it loads a locale, so the variable has to be in
        // place before the setlocale call that follows.
        setenv("LOCPATH", dir.c_str(), 1);
        m_on = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale()
    {
        // Numeric formatting is process-wide state; leaving the comma in force would change how
        // later tests in the same run print and scan.
        std::setlocale(LC_NUMERIC, m_old.c_str());
        if (m_hadPath)
            setenv("LOCPATH", m_oldPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    bool on() const { return m_on; }

private:
    testsupport::TempDir m_dir;
    std::string m_old;
    std::string m_oldPath;
    bool m_hadPath = false;
    bool m_on = false;
};

// The comma locale stays in force for the whole body, so writing, scalar reading and matrix
// reading are all done while the C library itself expects "2,5".
TEST(StreamEncoding, AsciiNumbersIgnoreTheProcessLocale)
{
    CommaLocale comma;
    if (!comma.on())
        GTEST_SKIP() << "no locale with a decimal comma can be had";
    // Proves that the switch took effect. Without this check the test could pass under an ordinary
    // locale and show nothing.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5"); // the C library itself now writes a comma
    ProbeStream s(true);
    s << 2.5 << " " << 1.25f;
    s.input = "3.25 0.5";
    double d = 0;
    float f = 0;
    s >> d >> f;
    EXPECT_EQ(s.written(), "2.500000 1.250000");
    EXPECT_EQ(d, 3.25);
    EXPECT_EQ(f, 0.5f);
    gomb::MatX4 m = gomb::MatX4::IdentityMatrix;
    ProbeStream t(true);
    // Two numbers are supplied, so just the first two elements are compared. A scan that obeyed
    // the locale would stop at the point and give 0 and 1.
    t.input = "0.5 1.5";
    t >> m;
    EXPECT_EQ(m.m[0], 0.5);
    EXPECT_EQ(m.m[1], 1.5);
}

// ---------------------------------------------------------------------------
// Reading

TEST(StreamReading, AsciiScalars)
{
    ProbeStream s(true);
    // The tokens are taken in the order of the extractions below. A char keeps the first letter of
    // "Zed" and the rest of that token is dropped, so the next extraction starts at "ff"; bytes
    // are read as hexadecimal, with or without the 0x prefix.
    s.input = "-17 4000000000 -2000000000 4294967295 7 0 2.5 -0.125 Zed ff 0x1f\n";
    int i = 0;
    unsigned u = 0;
    long l = 0;
    unsigned long ul = 0;
    bool b1 = false, b0 = true;
    float f = 0;
    double d = 0;
    char c = 0;
    unsigned char uc = 0, uc2 = 0;
    s >> i >> u >> l >> ul >> b1 >> b0 >> f >> d >> c >> uc >> uc2;
    EXPECT_EQ(i, -17);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(l, -2000000000l);
    EXPECT_EQ(ul, 4294967295ul);
    EXPECT_TRUE(b1); // any value other than 0 is true
    EXPECT_FALSE(b0);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(d, -0.125);
    EXPECT_EQ(c, 'Z');
    EXPECT_EQ(uc, 0xFF);
    EXPECT_EQ(uc2, 0x1F);
}

// A hexadecimal scan naturally produces a whole unsigned int. Storing that through the address of
// a single byte would overwrite the bytes after it, which the guard values on either side would
// reveal.
TEST(StreamReading, AsciiByteLeavesItsNeighboursAlone)
{
    ProbeStream s(true);
    s.input = "ff";
    unsigned char bytes[3] = {0x11, 0x22, 0x33};
    s >> bytes[1];
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0x33);
}

// Two ways to find no number: the first extraction consumes "abc" and cannot convert it, the
// second meets the end of the input. Neither throws and neither touches the variable, so callers
// can preset a default.
TEST(StreamReading, AsciiValueStaysWhenThereIsNoNumber)
{
    ProbeStream s(true);
    s.input = "abc ";
    int i = 5;
    double d = 1.5;
    s >> i;  // "abc" does not scan
    s >> d;  // no token at all
    EXPECT_EQ(i, 5);
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(s.eof());
}

// Values wrap modulo 2 to the 32nd even where long has 64 bits: 4294967294 is two below the limit
// and becomes -2 when signed, and 4294967297 is one above it and becomes 1.
TEST(StreamReading, AsciiLongIsA32BitValue)
{
    ProbeStream s(true);
    s.input = "4294967294 4294967297";
    long l = 0;
    unsigned long ul = 0;
    s >> l >> ul;
    EXPECT_EQ(l, -2l);
    EXPECT_EQ(ul, 1ul);
}

TEST(StreamReading, BinaryScalars)
{
    ProbeStream s(false);
    // The 31 bytes are packed without padding or type marks: four 4-byte integers, a float, a
    // double, then three single bytes. The extractions must therefore name the same types in the
    // same order.
    s.input = Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0xFE, 0xFF, 0xFF, 0xFF,
                     0x00, 0x28, 0x6B, 0xEE, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,
                     7, 'x', 0xAB});
    int i = 0;
    unsigned long ul = 0;
    long l = 0;
    unsigned u = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    char c = 0;
    unsigned char uc = 0;
    s >> i >> ul >> l >> u >> f >> d >> b >> c >> uc;
    EXPECT_EQ(i, -2);
    EXPECT_EQ(ul, 0xA1B2C3D4ul);
    EXPECT_EQ(l, -2l); // sign-extended
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 0.5);
    EXPECT_TRUE(b); // a byte other than 0 reads as true
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(uc, 0xAB);
    EXPECT_FALSE(s.fail());
}

// On a little-endian host 0xAABBCCDD lies in memory as DD CC BB AA. The two bytes available
// replace the first two, giving 0xAABB1234. Running out of data raises the end flag but is not a
// fault.
TEST(StreamReading, ShortBinaryReadKeepsTheHighBytes)
{
    ProbeStream s(false);
    s.input = Bytes({0x34, 0x12});
    int v = int(0xAABBCCDDu);
    EXPECT_NO_THROW(s >> v);
    EXPECT_EQ(unsigned(v), 0xAABB1234u);
    EXPECT_TRUE(s.eof());
    EXPECT_FALSE(s.fail());
    double d = 2.0;
    EXPECT_NO_THROW(s >> d); // nothing left at all
    EXPECT_EQ(d, 2.0);
}

TEST(StreamReading, ReadDeliversAcrossRefills)
{
    ProbeStream s;
    std::string data(10000, 0);
    // Neighbouring bytes differ, so a byte lost or repeated at a refill shows up in the final
    // comparison.
    for (std::size_t k = 0; k < data.size(); ++k)
        data[k] = char(k * 7);
    s.input = data;
    std::string got(10000, 0);
    // Needs 904 bytes beyond the first 4096, so the request has to be met from two deliveries of
    // the source.
    EXPECT_EQ(s.read(&got[0], 5000), 5000);
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(s.read(&got[5000], 6000), 5000); // short only at the end of the data
    EXPECT_TRUE(s.eof());
    EXPECT_EQ(got, data);
    // The third delivery is shorter than was asked for and so already tells that the data ends; a
    // fourth call to the source would be wasted.
    EXPECT_EQ(s.refills, 3); // 4096 + 4096 + 1808
}

// A read of a buffer's worth or more that finds the buffer empty hands the
// source its destination, whole buffers at a time; everything a caller sees
// (the bytes, the counts, the end of the data, what waits in the buffer) is as
// when the same bytes are read in pieces smaller than the buffer.
TEST(StreamReading, LargeReadsGoStraightIntoTheirDestinationAndReadAsSmallOnesDo)
{
    struct Case {
        const char* what;
        std::size_t dataSize;
        std::vector<unsigned> reads;
    };
    // Tracing the third row: the first three reads use 9103 of 10003 bytes, so the last asks for
    // 5000 and receives 900. The second of them finds bytes waiting in the buffer, so it must hand
    // those over before anything new from the source.
    const Case cases[] = {
        {"a buffer and a half, then past the end", 10000, {5000, 6000}},
        {"whole buffers to the exact end", 12288, {4096, 8192, 4096}},
        {"into the buffer's middle, then large", 10003, {100, 9000, 3, 5000}},
        {"one byte short of two buffers", 9000, {8191, 1, 8192}},
        {"larger than all the data", 5000, {20000, 10}},
        {"empty data", 0, {4096}},
    };
    for (const Case& c : cases) {
        std::string data(c.dataSize, 0);
        for (std::size_t k = 0; k < data.size(); ++k)
            data[k] = char(k * 31 + 7);
        // Both streams hold the same data and advance by the same amounts in each round, so their
        // visible state can be compared after every request.
        ProbeStream large, small;
        large.input = small.input = data;
        std::string gotLarge, gotSmall;
        for (std::size_t r = 0; r < c.reads.size(); ++r) {
            const unsigned n = c.reads[r];
            // Both values have to be taken before the read, which changes them. The probe appends
            // to asked and targets together, so the old size of one is also the index of the next
            // entry in the other.
            const bool emptyBefore = large.is_rbuffer_empty();
            const std::size_t askedBefore = large.asked.size();
            std::string a(n, 0);
            const int fromLarge = large.read(&a[0], n);
            if (emptyBefore && n >= CStreamI::ReadBufferSize) {
                // An assertion, because the next line indexes targets at this position: it makes
                // sure that the read really went to the source.
                ASSERT_LT(askedBefore, large.targets.size()) << c.what << " read " << r;
                // The first address given to the source is the caller's own memory, which shows
                // that the bytes did not pass through the stream's buffer.
                EXPECT_EQ(large.targets[askedBefore], reinterpret_cast<const unsigned char*>(a.data()))
                    << c.what << " read " << r;
            }
            int fromSmall = 0;
            std::string b(n, 0);
            for (unsigned at = 0; at < n;) {
                // Pieces of at most 1000 bytes stay below the buffer size, so this stream never
                // qualifies for the direct path.
                const unsigned piece = std::min(n - at, 1000u);
                const int got = small.read(&b[at], piece);
                fromSmall += got;
                // The position moves by the size asked for, not by what came; that is harmless
                // because a short piece means the end of the data and leaves the loop.
                at += piece;
                if (got < int(piece))
                    break;
            }
            ASSERT_EQ(fromLarge, fromSmall) << c.what << " read " << r;
            EXPECT_EQ(large.eof(), small.eof()) << c.what << " read " << r;
            EXPECT_EQ(large.is_rbuffer_empty(), small.is_rbuffer_empty()) << c.what << " read " << r;
            gotLarge.append(a, 0, std::size_t(fromLarge));
            gotSmall.append(b, 0, std::size_t(fromSmall));
        }
        EXPECT_EQ(gotLarge, gotSmall) << c.what;
        // Comparing with the source data as well catches a mistake that both ways of reading would
        // share.
        EXPECT_EQ(gotLarge, data.substr(0, gotLarge.size())) << c.what;
    }
}

// take() is read() made cheap for small records: records of every size the
// readers use, straddling the buffer's edge and cut short by the end of the data,
// come out with the same bytes, counts and end as through read().
TEST(StreamReading, TakeDeliversAsReadDoes)
{
    std::string data(10003, 0);
    for (std::size_t k = 0; k < data.size(); ++k)
        data[k] = char(k * 13 + 1);
    ProbeStream byRead, byTake;
    byRead.input = byTake.input = data;
    // One round takes 35 bytes. After 117 rounds and the next single byte, 4096 is met exactly;
    // after 234 rounds and one byte the position is 8191, so the 4-byte record has one byte before
    // the edge and three after it. At the end a 6-byte record finds a single byte left.
    const unsigned sizes[] = {1, 4, 5, 8, 9, 6, 2};
    std::string gotRead, gotTake;
    for (int k = 0; !byRead.eof() || !byTake.eof(); ++k) {
        // Stops the loop if a stream never reports its end; at these sizes the data runs out long
        // before 10000 records.
        ASSERT_LT(k, 10000);
        const unsigned n = sizes[k % 7];
        char a[16] = {}, b[16] = {};
        const int fromRead = byRead.read(a, n);
        const int fromTake = byTake.take(b, n);
        ASSERT_EQ(fromTake, fromRead) << k;
        ASSERT_EQ(byTake.eof(), byRead.eof()) << k;
        gotRead.append(a, std::size_t(fromRead));
        gotTake.append(b, std::size_t(fromTake));
    }
    EXPECT_EQ(gotTake, data);
    EXPECT_EQ(gotRead, data);
    // Equal counts show that take() fetches from the source no more often than read() does.
    EXPECT_EQ(byTake.refills, byRead.refills);
}

// ---------------------------------------------------------------------------
// The tokeniser

std::vector<std::string> Tokens(ProbeStream& s, unsigned size = 1024, int max = 20)
{
    std::vector<std::string> out;
    // The size handed to get_token includes the closing zero, so a buffer of 4 holds at most three
    // characters.
    std::vector<char> buf(size);
    // Collects up to and including the first empty token, which marks the end of the input, so
    // expected lists finish with "". The limit keeps a tokeniser that never ends from looping for
    // good.
    for (int k = 0; k < max; ++k) {
        EXPECT_TRUE(s.get_token(buf.data(), size));
        out.emplace_back(buf.data());
        if (buf[0] == 0)
            break;
    }
    return out;
}

TEST(StreamTokens, DelimitersAreSkippedAndTheEndGivesAnEmptyToken)
{
    ProbeStream s(true);
    s.input = "  ab\tcd\n";
    char buf[64];
    s.get_token(buf, sizeof buf);
    EXPECT_STREQ(buf, "ab");
    s.get_token(buf, sizeof buf);
    EXPECT_STREQ(buf, "cd");
    s.get_token(buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    EXPECT_TRUE(s.eof());
}

// The carriage return is not among the default delimiters, so lines with CR LF endings leave it on
// the token. Number extraction still works because the conversion stops at the first character
// that is not a digit.
TEST(StreamTokens, CarriageReturnStaysWithDefaultDelimitersButNumbersStillScan)
{
    ProbeStream s(true);
    s.input = "12\r\n34\r\n";
    EXPECT_EQ(Tokens(s), (std::vector<std::string>{"12\r", "34\r", ""}));
    // The first pass ran to the end of the data, so a second one needs both the stream's read
    // state reset and the probe's source rewound.
    s.initialize();
    s.inPos = 0;
    int a = 0, b = 0;
    s >> a >> b;
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);
}

// With newline missing from the set, a carriage return ends the token and the remainder up to the
// next delimiter is thrown away, which is why "cd" never appears. Two commas in a row yield no
// empty token, since that would look like the end.
TEST(StreamTokens, WithoutNewlineInTheSetTokensAreCutAtCarriageReturns)
{
    ProbeStream s(true);
    s.set_delimitor(",");
    s.input = "ab\r\ncd,ef,,g";
    EXPECT_EQ(Tokens(s), (std::vector<std::string>{"ab", "ef", "g", ""}));
}

// Setting delimiters replaces the default set, so the space no longer counts. The terminating zero
// of the stored set must not be mistaken for a member either.
TEST(StreamTokens, DelimiterSetIsKeptToItsSize)
{
    ProbeStream s(true);
    std::string big(600, ';');
    big[0] = ',';
    big.back() = '#'; // beyond the 511 characters kept
    s.set_delimitor(big.c_str());
    EXPECT_TRUE(s.is_delimitor(','));
    EXPECT_TRUE(s.is_delimitor(';'));
    EXPECT_FALSE(s.is_delimitor('#'));
    EXPECT_FALSE(s.is_delimitor('\0'));
    EXPECT_FALSE(s.is_delimitor(' '));
}

TEST(StreamTokens, TokensCrossTheReadBuffer)
{
    // Tokens placed so that one straddles each of the first two refill boundaries.
    std::string data;
    std::vector<std::string> want;
    int k = 0;
    // Runs past 8192 so that two refill boundaries lie inside the data. Token lengths change with
    // k, which moves the tokens about relative to those boundaries.
    while (data.size() < 9000) {
        ++k;
        std::string t = "tok" + std::to_string(k) + std::string(k % 50, 'x');
        want.push_back(t);
        data += t + (k % 3 ? " " : "\n");
    }
    want.push_back("");
    bool straddles4096 = false, straddles8192 = false;
    std::size_t pos = 0;
    for (std::size_t n = 0; n + 1 < want.size(); ++n) {
        std::size_t end = pos + want[n].size();
        // A token straddles when its first byte lies before the boundary and its last byte beyond
        // it; one that ends exactly at 4096 does not count.
        straddles4096 |= pos < 4096 && end > 4096;
        straddles8192 |= pos < 8192 && end > 8192;
        pos = end + 1;
    }
    // Checks the test data itself: if the lengths above are changed so that no token crosses an
    // edge, this fails rather than letting the test lose its point.
    ASSERT_TRUE(straddles4096 && straddles8192);
    ProbeStream s(true);
    s.input = data;
    EXPECT_EQ(Tokens(s, 1024, 10000), want);
    EXPECT_TRUE(s.eof());
}

TEST(StreamTokens, ANumberSplitByTheReadBufferScansWhole)
{
    // The padding leaves room for "12" in the first 4096 bytes, so "3456" arrives with the next
    // refill. Scanning what the buffer held at that moment would give 12 and then 3456.
    std::string data(4094, ' ');
    data += "123456 7";
    ProbeStream s(true);
    s.input = data;
    int a = 0, b = 0;
    s >> a >> b;
    EXPECT_EQ(a, 123456);
    EXPECT_EQ(b, 7);
}

// A size of 4 leaves room for three characters, so "abcdefgh" comes out as "abc", "def" and "gh";
// nothing is lost, but the caller cannot tell a cut token from a whole one.
TEST(StreamTokens, LongTokenIsCutAndItsRestComesNext)
{
    ProbeStream s(true);
    s.input = "abcdefgh ij";
    EXPECT_EQ(Tokens(s, 4), (std::vector<std::string>{"abc", "def", "gh", "ij", ""}));
}

TEST(StreamTokens, ZeroByteEndsAToken)
{
    ProbeStream s(true);
    // The explicit length is needed, because a string built from the literal alone would stop at
    // the embedded zero.
    s.input = std::string("ab\0cd", 5);
    EXPECT_EQ(Tokens(s), (std::vector<std::string>{"ab", "cd", ""}));
}

// ---------------------------------------------------------------------------
// Buffered output

TEST(StreamBuffering, AWriteThatDoesNotFitFlushesFirst)
{
    ProbeStream s(false, true);
    ASSERT_EQ(s.get_buffer_capacity(), 512u);
    std::string ten(10, 'a'), rest(510, 'b');
    s.write(ten.data(), 10);
    EXPECT_TRUE(s.blocks.empty());
    // 10 and 510 make 520, more than the 512 available, so the ten waiting bytes go out as their
    // own block and the 510 take their place in the buffer.
    s.write(rest.data(), 510);
    ASSERT_EQ(s.blocks.size(), 1u);
    EXPECT_EQ(s.blocks[0], ten);
    s.flush();
    ASSERT_EQ(s.blocks.size(), 2u);
    EXPECT_EQ(s.blocks[1], rest);
    s.flush(); // nothing waits
    EXPECT_EQ(s.blocks.size(), 2u);
}

// Switching buffering off drops the eight bytes waiting, and switching it on again does not bring
// them back. Whoever changes the mode has to flush first to keep them.
TEST(StreamBuffering, NothingIsFlushedImplicitly)
{
    ProbeStream s(false, true);
    s << 1 << 2;
    s.set_buffered(false); // discards
    EXPECT_TRUE(s.blocks.empty());
    s.set_buffered(true);
    s.flush();
    EXPECT_TRUE(s.blocks.empty());
    s << 3;
    EXPECT_EQ(s.blocks.size(), 0u);
    s.flush();
    EXPECT_EQ(s.written(), Bytes({3, 0, 0, 0}));
}

TEST(StreamBuffering, AWriteLargerThanTheBufferGoesStraightOnInOrder)
{
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "textout" : "write");
        ProbeStream s(false, true);
        std::string head(100, 'h'), big(2000, 'B'), tail(5, 't');
        s.write(head.data(), 100);
        if (text)
            s.textout(big.c_str());
        else
            s.write(big.data(), 2000);
        s.write(tail.data(), 5);
        s.flush();
        EXPECT_EQ(s.written(), head + big + tail);
        // Three blocks: the waiting head is pushed out first to keep the order, the 2000 bytes
        // exceed the 512-byte buffer and pass in one piece, and the tail waits for the final
        // flush.
        EXPECT_EQ(s.blocks.size(), 3u);
    }
}

TEST(StreamBuffering, CapacityOnlyGrowsAndKeepsWaitingBytes)
{
    ProbeStream s(false, true);
    s.write("abc", 3);
    s.set_buffer_capacity(100); // smaller: ignored
    EXPECT_EQ(s.get_buffer_capacity(), 512u);
    s.set_buffer_capacity(2048);
    EXPECT_EQ(s.get_buffer_capacity(), 2048u);
    std::string big(1500, 'x');
    // 3 and 1500 bytes fit into 2048 but not into the former 512, so an empty block list proves
    // that the new capacity is really in use.
    s.write(big.data(), 1500);
    EXPECT_TRUE(s.blocks.empty());
    s.flush();
    EXPECT_EQ(s.written(), "abc" + big);
}

// The copy takes over both modes but not the waiting "abc"; otherwise those bytes would reach a
// sink twice, or two streams would write into one buffer.
TEST(StreamBuffering, CopyGetsABufferOfItsOwn)
{
    ProbeStream s(true, true);
    s.write("abc", 3);
    ProbeStream t(s);
    EXPECT_TRUE(t.buffered());
    EXPECT_TRUE(t.ascii());
    t.write("xy", 2);
    t.flush();
    s.flush();
    EXPECT_EQ(t.written(), "xy");
    EXPECT_EQ(s.written(), "abc");
}

// ---------------------------------------------------------------------------
// Faults

struct FaultCase {
    const char* name;
    bool buffered;
    bool ascii;
    // Runs against a stream whose sink and source both refuse, and has to throw. The text beside
    // it is compared with what() exactly, spaces included.
    std::function<void(ProbeStream&)> act;
    const char* text;
};

// The text tells which path failed: ASCII numbers go out through textout, binary ones through
// write. When a full buffer has to be emptied first, write still reports its own name while
// textout passes on the text of the flush.
const FaultCase kFaultCases[] = {
    {"unbuffered text", false, false, [](ProbeStream& s) { s.textout("x"); }, "write error(textout)"},
    {"unbuffered ascii number", false, true, [](ProbeStream& s) { s << 5; }, "write error(textout)"},
    {"unbuffered binary number", false, false, [](ProbeStream& s) { s << 5; }, "write error(write)"},
    {"unbuffered write", false, false, [](ProbeStream& s) { s.write("x", 1); }, "write error(write)"},
    {"buffered write that does not fit", true, false,
     [](ProbeStream& s) {
         // One block of 500 fits into the 512-byte buffer without reaching the sink; the second
         // does not, and the flush it forces is what meets the fault.
         std::string a(500, 'a');
         s.write(a.data(), 500);
         s.write(a.data(), 500);
     },
     "write error(write)"},
    {"buffered text that does not fit", true, false,
     [](ProbeStream& s) {
         std::string a(500, 'a');
         s.textout(a.c_str());
         s.textout(a.c_str());
     },
     "write error (flush)"},
    {"flush", true, false,
     [](ProbeStream& s) {
         s.write("x", 1);
         s.flush();
     },
     "write error (flush)"},
    {"read", false, false,
     [](ProbeStream& s) {
         int v;
         s >> v;
     },
     "read error(CStreamI::read)"},
    {"token", false, true,
     [](ProbeStream& s) {
         int v;
         s >> v;
     },
     "read error(CStreamI::get_token)"},
};

TEST(StreamFaults, EachFaultThrowsItsTextAndMarksBothHalves)
{
    for (const auto& c : kFaultCases) {
        SCOPED_TRACE(c.name);
        ProbeStream s(c.ascii, c.buffered);
        s.failWrites = true;
        s.failReads = true;
        EXPECT_FALSE(s.fail());
        try {
            c.act(s);
            ADD_FAILURE() << "no exception";
        } catch (const IOException& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_TRUE(s.fail());
        // The qualified calls look at each base's own state, so a write fault must also show on
        // the reading half and a read fault on the writing half.
        EXPECT_TRUE(s.CStreamI::fail());
        EXPECT_TRUE(s.CStreamO::fail());
        // The failure mark is sticky until the stream is initialised, which clears it for both
        // halves.
        s.initialize();
        EXPECT_FALSE(s.fail());
        EXPECT_FALSE(s.CStreamO::fail());
    }
}

TEST(StreamFaults, AReadFaultResetsTheReadState)
{
    ProbeStream s(true);
    s.input = "1 2 3";
    int a = 0, b = 0, c = 0;
    s >> a >> b >> c;
    EXPECT_EQ(c, 3);
    EXPECT_TRUE(s.eof());
    s.failReads = true;
    // The end had already been reached, yet the extraction asks the source once more; that call is
    // what fails.
    EXPECT_THROW(s >> a, IOException);
    EXPECT_TRUE(s.is_rbuffer_empty());
    EXPECT_FALSE(s.eof()); // the end-of-file flag went with the reset
    EXPECT_TRUE(s.fail());
}

// The waiting bytes are given up when the sink refuses them. A caller that catches the exception
// cannot retry by flushing again and has to write the data anew.
TEST(StreamFaults, AFailedFlushDoesNotWriteTheSameBytesAgain)
{
    ProbeStream s(false, true);
    s.write("abc", 3);
    s.failWrites = true;
    EXPECT_THROW(s.flush(), IOException);
    s.failWrites = false;
    s.flush();
    EXPECT_TRUE(s.blocks.empty());
}

// ---------------------------------------------------------------------------
// Modes and the diagnostic stream

TEST(StreamModes, CombinedStreamSwitchesBothHalves)
{
    ProbeStream s(false, false);
    // One call has to reach the mode of both bases; if they differed, the stream could not read
    // back what it writes.
    s.set_ascii(true);
    EXPECT_TRUE(s.ascii());
    EXPECT_TRUE(s.CStreamI::ascii());
    EXPECT_TRUE(s.CStreamO::ascii());
    s << 7;
    s.input = "9";
    int v = 0;
    s >> v;
    EXPECT_EQ(s.written(), "7");
    EXPECT_EQ(v, 9);
    gomb::CStreamIO* io = &s;
    EXPECT_TRUE(io->buffered() == false);
}

TEST(StreamModes, DiagnosticStreamIsAsciiAndUnbuffered)
{
    EXPECT_TRUE(gomb::_dump.ascii());
    EXPECT_FALSE(gomb::_dump.buffered());
    testing::internal::CaptureStderr();
    // Nothing is flushed before the captured text is compared, so this also depends on the stream
    // passing each piece on at once.
    gomb::_dump << "value " << 42 << " " << 0.5 << "\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "value 42 0.500000\n");
    gomb::CStreamDebug d;
    EXPECT_TRUE(d.ascii());
    EXPECT_FALSE(d.fail());
}

} // namespace
