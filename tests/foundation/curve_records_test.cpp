/*
 * Pins the stored form of splines and index polylines byte by byte, so that a changed layout fails
 * even where saving and loading still agree with each other. The tests save a fixed sample into a
 * memory stream, compare the raw bytes with a string built by hand, and load them into another
 * object. Damaged input is made from those same strings, by cutting them or by putting false
 * counts in. The object loaded into then starts with known content, so that a half-finished load
 * would show.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/curves.h"
#include "foundation/streams.h"

using gomb::CSpline;
using gomb::CStreamMem;
using gomb::PLine;
using gomb::Pnt3;

namespace {

// Little-endian byte builders for the expected layouts.
std::string U32(uint32_t v)
{
    // Shifting takes the low byte first whatever the byte order of the machine running the test:
    // U32(4) gives 04 00 00 00.
    std::string b(4, '\0');
    for (int k = 0; k < 4; ++k)
        b[k] = char((v >> (8 * k)) & 0xFF);
    return b;
}
std::string F64(double d)
{
    // The bits are copied unconverted and then cut up like an integer: 2.5 is 0x4004000000000000,
    // so its bytes are six zeros, 04 and 40.
    uint64_t v;
    std::memcpy(&v, &d, 8);
    std::string b(8, '\0');
    for (int k = 0; k < 8; ++k)
        b[k] = char((v >> (8 * k)) & 0xFF);
    return b;
}

// The size is passed along because binary records contain zero bytes, at which a plain C string
// would end.
std::string Bytes(const CStreamMem& m)
{
    const auto& buf = m.get_buffer();
    return std::string(reinterpret_cast<const char*>(buf.begin()), buf.size());
}

void Put(CStreamMem& m, const std::string& bytes)
{
    m.write(bytes.data(), unsigned(bytes.size()));
}

CSpline Sample()
{
    CSpline s;
    s.ChangeMode(4);
    s.SetSplineGenerateMd(1);
    s.SetCurveSetting(2.5);
    s.AddCtrlPoint(Pnt3(1, 2, 3));
    s.AddCtrlPoint(Pnt3(4, 5, 6));
    s.AddTangent(Pnt3(1, 0, 0), 3, 4); // sizes the arrays to 2
    // Replaces the zero that sizing left for point 0, so the two sides differ in every slot: side
    // 0 holds 0.5 and 3, side 1 holds 0 and 4. Swapped sides would show in the bytes.
    s.SetMagnitudeOfTangent(0, 0, 0.5);
    return s;
}

// Compares doubles exactly, since a record must give back the same values. The counts are asserted
// before each loop, which keeps the loops from indexing past the shorter object; a failed
// assertion ends this helper only, and the calling test goes on.
void ExpectSameRecord(const CSpline& a, const CSpline& b)
{
    EXPECT_EQ(a.GetMode(), b.GetMode());
    EXPECT_EQ(a.GetSplineGenerateMd(), b.GetSplineGenerateMd());
    EXPECT_EQ(a.GetCurveSetting(), b.GetCurveSetting());
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a.p(i).x, b.p(i).x);
        EXPECT_EQ(a.p(i).y, b.p(i).y);
        EXPECT_EQ(a.p(i).z, b.p(i).z);
    }
    ASSERT_EQ(a.GetTangentCount(), b.GetTangentCount());
    for (int i = 0; i < a.GetTangentCount(); ++i) {
        EXPECT_EQ(a.GetTangentOfCtrlPnt(i).x, b.GetTangentOfCtrlPnt(i).x);
        EXPECT_EQ(a.GetTangentOfCtrlPnt(i).y, b.GetTangentOfCtrlPnt(i).y);
        EXPECT_EQ(a.GetTangentOfCtrlPnt(i).z, b.GetTangentOfCtrlPnt(i).z);
    }
    for (int side = 0; side < 2; ++side) {
        ASSERT_EQ(a.GetMagnitudeCount(side), b.GetMagnitudeCount(side));
        for (int i = 0; i < a.GetMagnitudeCount(side); ++i)
            EXPECT_EQ(a.GetMagnitudeOfTangent(i, side), b.GetMagnitudeOfTangent(i, side));
    }
}

} // namespace

// ---------------------------------------------------------------- spline record

TEST(SplineRecordTest, BinaryBytesFollowTheLayout)
{
    CStreamMem m;
    ASSERT_TRUE(Sample().SaveToy(m));
    // The tangent count closes the header line, while both magnitude lists and the points carry a
    // count of their own. A separator byte follows each value even in binary: 24 header bytes, 54
    // for the tangents, 46 for the magnitudes and 59 for the points make 183.
    const std::string expected =
        U32(4) + " " + U32(1) + " " + F64(2.5) + " " + U32(2) + "\n" +          //
        F64(0) + " " + F64(0) + " " + F64(0) + "\n" +                            // tangent 0
        F64(1) + " " + F64(0) + " " + F64(0) + "\n" +                            // tangent 1
        U32(2) + "\n" + F64(0.5) + "\n" + F64(3) + "\n" +                        // incoming
        U32(2) + "\n" + F64(0) + "\n" + F64(4) + "\n" +                          // outgoing
        U32(2) + "\n" + F64(1) + " " + F64(2) + " " + F64(3) + "\n" +            // points
        F64(4) + " " + F64(5) + " " + F64(6) + "\n";
    EXPECT_EQ(Bytes(m), expected);
}

TEST(SplineRecordTest, RoundTripsInBothModes)
{
    CSpline src = Sample();
    src.SetCurveSetting(1.0 / 3);           // binary keeps every bit
    // Neither -7e-9 nor a third would survive the six decimals of the text form, so these values
    // are tried in binary only.
    src.SetCtrlPoint(1, Pnt3(0.1, -7e-9, 1e300));
    src.SetSplineGenerateMd(-2);            // a negative value survives the unsigned form
    {
        CStreamMem m;
        src.SaveToy(m);
        m << 77 << " "; // the next value of the enclosing record
        CSpline dst;
        ASSERT_TRUE(dst.LoadToy(m, 12100, "folder", true));
        ExpectSameRecord(dst, src);
        int next = 0;
        m >> next;
        EXPECT_EQ(next, 77); // exactly the record was consumed
    }
    {
        const CSpline text = Sample(); // values exact in six decimals
        CStreamMem m;
        m.set_ascii(true);
        text.SaveToy(m);
        EXPECT_EQ(Bytes(m), "4 1 2.500000 2\n"
                            "0.000000 0.000000 0.000000\n1.000000 0.000000 0.000000\n"
                            "2\n0.500000\n3.000000\n"
                            "2\n0.000000\n4.000000\n"
                            "2\n1.000000 2.000000 3.000000\n4.000000 5.000000 6.000000\n");
        // For text the last argument makes no difference: the same record loads with either value.
        // Each pass saves into a new stream, because loading uses up what it reads.
        for (bool separated : {false, true}) {
            CStreamMem again;
            again.set_ascii(true);
            text.SaveToy(again);
            CSpline dst;
            ASSERT_TRUE(dst.LoadToy(again, 0, "", separated));
            ExpectSameRecord(dst, text);
        }
    }
}

TEST(SplineRecordTest, TruncatedRecordsLeaveTheSplineUnchanged)
{
    CStreamMem whole;
    Sample().SaveToy(whole);
    const std::string bytes = Bytes(whole);
    CSpline keep;
    keep.ChangeMode(0);
    keep.AddCtrlPoint(Pnt3(9, 9, 9));
    // Every cut inside the record fails; only the last separator may be missing.
    for (size_t len = 0; len + 1 < bytes.size(); ++len) {
        CStreamMem m;
        Put(m, bytes.substr(0, len));
        // A new copy for every cut, so that one load that did change its target could not spoil
        // the later comparisons.
        CSpline s = keep;
        EXPECT_FALSE(s.LoadToy(m, 0, "", true)) << len;
        ExpectSameRecord(s, keep);
    }
    CStreamMem m;
    Put(m, bytes.substr(0, bytes.size() - 1));
    CSpline s;
    EXPECT_TRUE(s.LoadToy(m, 0, "", true));
    ExpectSameRecord(s, Sample());

    // Ascii: a missing or malformed token fails as well.
    for (const char* text : {"4 1 2.5 1\n1 0 0\n", "4 1 2.5 1\n1 0 x\n0\n0\n0\n", ""}) {
        // The three texts end after the tangent, have a letter as the tangent's last coordinate,
        // and hold nothing at all.
        CStreamMem a;
        a.set_ascii(true);
        Put(a, text);
        CSpline t = keep;
        EXPECT_FALSE(t.LoadToy(a, 0, "", false)) << text;
        ExpectSameRecord(t, keep);
    }
}

TEST(SplineRecordTest, HostileCountsAllocateNothingLarge)
{
    // Counts far beyond the bytes that follow must end in a failure, not in an
    // allocation of their size.
    const uint32_t counts[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u};
    // Read as a signed int, 0xFFFFFFFF is -1 and 0x7FFFFFFF the largest value; 0x10000000 stays
    // positive, but times 8 bytes it gives 0x80000000, which no longer fits an int.
    for (uint32_t c : counts) {
        // Moves the false count through the record: 0 puts it on the tangents, 1 and 2 on the two
        // magnitude lists, 3 on the points. The counts before it are zero, so those lists are
        // empty and the reader gets as far as the false one.
        for (int field = 0; field < 4; ++field) {
            std::string rec = U32(1) + " " + U32(0) + " " + F64(0) + " ";
            for (int f = 0; f < field; ++f)
                rec += U32(0) + "\n";
            rec += U32(c) + "\n" + F64(1) + " " + F64(2) + " " + F64(3) + "\n";
            CStreamMem m;
            Put(m, rec);
            CSpline s;
            EXPECT_FALSE(s.LoadToy(m, 0, "", true)) << c << " field " << field;
            EXPECT_EQ(s.size(), 0);
        }
    }
}

// ---------------------------------------------------------------- index polyline record

namespace {

PLine SamplePLine()
{
    PLine p;
    for (int v : {1, 2, 3, -4})
        p.Add(v);
    p.ChangeMode(PLine::LINE_MODE(2));
    p.SetDiv(5);
    p.SetAtt(PLine::LINE_ATT(7));
    p.SetArrangeAttr(-3);
    p.SetAngle(0.75);
    // Knots are set although no record carries them, so that the round trip can show them missing
    // afterwards.
    p.SetKnotCount(2);
    p.GetKnot(0) = 1.5;
    return p;
}

// Four-letter tags stand before the values and nothing separates them. The number after INDX is a
// length in bytes, not a count: four indices of 4 bytes make 16. The whole record is 68 bytes.
std::string SamplePLineBytes()
{
    return "INDX" + U32(16) + U32(1) + U32(2) + U32(3) + U32(uint32_t(-4)) + "MODE" + U32(2) +
           "DIVI" + U32(5) + "ATTR" + U32(7) + "ARRG" + U32(uint32_t(-3)) + "LANG" + F64(0.75);
}

void ExpectSamePLine(PLine& a, PLine& b)
{
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (int i = 0; i < a.GetCount(); ++i)
        EXPECT_EQ(a.Get(i), b.Get(i));
    EXPECT_EQ(a.GetMode(), b.GetMode());
    EXPECT_EQ(a.GetDiv(), b.GetDiv());
    EXPECT_EQ(a.GetAtt(), b.GetAtt());
    EXPECT_EQ(a.GetArrangeAttr(), b.GetArrangeAttr());
    EXPECT_EQ(a.GetAngle(), b.GetAngle());
}

} // namespace

TEST(IndexPolylineRecordTest, BinaryLayoutAndRoundTrip)
{
    PLine src = SamplePLine();
    CStreamMem m;
    ASSERT_TRUE(src.Save(m));
    EXPECT_EQ(Bytes(m), SamplePLineBytes());
    PLine dst;
    ASSERT_TRUE(dst.Load(m));
    ExpectSamePLine(dst, src);
    EXPECT_EQ(dst.GetKnotCount(), 0); // knots are not part of the record

    // Tags are skipped unchecked.
    std::string other = SamplePLineBytes();
    // The replacement is four letters long as well, so every later field keeps its offset.
    other.replace(0, 4, "xxxx");
    CStreamMem t;
    Put(t, other);
    PLine fromOther;
    ASSERT_TRUE(fromOther.Load(t));
    ExpectSamePLine(fromOther, src);
}

TEST(IndexPolylineRecordTest, AsciiWritesTheIndexListOnly)
{
    PLine src = SamplePLine();
    CStreamMem m;
    m.set_ascii(true);
    ASSERT_TRUE(src.Save(m));
    // Here the leading 4 is the number of indices, where the binary form has 16 bytes.
    EXPECT_EQ(Bytes(m), "4  1  2  3  -4 ");
    PLine dst;
    // The 9 shows that a refused load does not empty the polyline first.
    dst.Add(9);
    EXPECT_FALSE(dst.Load(m)); // the binary form only
    ASSERT_EQ(dst.GetCount(), 1);
    EXPECT_EQ(dst.Get(0), 9);
}

TEST(IndexPolylineRecordTest, DamagedRecordsLeaveThePolylineUnchanged)
{
    const std::string bytes = SamplePLineBytes();
    PLine keep;
    keep.Add(42);
    // No separator ends this record, so every shorter length fails, from 0 to 67 bytes.
    for (size_t len = 0; len < bytes.size(); ++len) {
        CStreamMem m;
        Put(m, bytes.substr(0, len));
        PLine p = keep;
        EXPECT_FALSE(p.Load(m)) << len;
        ExpectSamePLine(p, keep);
    }
    const std::string hostile[] = {
        "INDX" + U32(0xFFFFFFFCu) + U32(1) + U32(2), // a length far beyond the data
        "INDX" + U32(6) + U32(1) + "ab" + "MODE" + U32(0),  // not a whole number of indices
    };
    // 0xFFFFFFFC is a multiple of 4, so only the missing data can refuse it; 6 bytes would be one
    // index and a half.
    for (const std::string& h : hostile) {
        CStreamMem m;
        Put(m, h);
        PLine p = keep;
        EXPECT_FALSE(p.Load(m));
        ExpectSamePLine(p, keep);
    }
}
