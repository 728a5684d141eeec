/*
 * Exercises the position, scale and rotation key tracks, from evaluation between keys to their
 * binary and text records. Keys are added in any order and kept sorted by frame; Get then blends
 * the two keys around a frame, in a straight line or along a great arc, or on a curve when a key
 * of the span has its flag set. The record tests write a track to a memory stream, check the
 * bytes, and load it into a second track. Damaged records must make loading return false, while
 * the keys read whole before the break remain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/scene_tree.h"
#include "foundation/stream_bytes.h"
#include "foundation/streams.h"
#include "tests/foundation/scene_test_support.h"
#include "tests/foundation/stream_test_util.h"

using gomb::CQuat;
using gomb::Pnt3;
using scenetest::ExpectPoint;
using streamtest::Bytes;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Compares component by component, so q and -q count as different although they are the same
// rotation. An eps of 0 asks for exact equality.
void ExpectQuat(const CQuat& q, double x, double y, double z, double w, double eps = 1e-9)
{
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
    EXPECT_NEAR(q.w, w, eps);
}

// A turn by angle about z is (0, 0, sin(angle / 2), cos(angle / 2)), which is why the expected
// values below use half angles.
CQuat AboutZ(double angle)
{
    CQuat q;
    q.FromRotation(Pnt3(0, 0, 1), angle);
    return q;
}

TEST(KeyTracks, EmptyTracksGiveNeutralValues)
{
    ExpectPoint(gomb::PosController().Get(7), 0, 0, 0);
    ExpectPoint(gomb::SclController().Get(7), 1, 1, 1);
    ExpectQuat(gomb::RotController().Get(7), 0, 0, 0, 1);
}

TEST(KeyTracks, StraightLineBetweenPlainKeysAndHeldEnds)
{
    gomb::PosController pos;
    // Added with the later frame first, to show that AddKey sorts.
    pos.AddKey(20, Pnt3(10, 20, 30), false);
    pos.AddKey(10, Pnt3(0, 0, 0), false);
    ASSERT_EQ(pos.GetKeyCount(), 2);
    EXPECT_EQ(pos.GetKey(0).frame, 10); // the smaller frame goes first
    ExpectPoint(pos.Get(15), 5, 10, 15);
    // Frame 12 lies (12 - 10) / (20 - 10) = 0.2 of the way, so (10, 20, 30) becomes (2, 4, 6).
    ExpectPoint(pos.Get(12), 2, 4, 6);
    ExpectPoint(pos.Get(-100), 0, 0, 0);
    ExpectPoint(pos.Get(10), 0, 0, 0);
    ExpectPoint(pos.Get(20), 10, 20, 30);
    ExpectPoint(pos.Get(1000), 10, 20, 30);

    gomb::SclController scl;
    scl.AddKey(0, Pnt3(1, 1, 1), false);
    scl.AddKey(4, Pnt3(3, 5, 1), false);
    ExpectPoint(scl.Get(1), 1.5, 2, 1);
}

TEST(KeyTracks, KeysAtTheSameFrameStayInInsertionOrder)
{
    gomb::PosController pos;
    pos.AddKey(5, Pnt3(1, 0, 0), false);
    pos.AddKey(5, Pnt3(2, 0, 0), false);
    pos.AddKey(1, Pnt3(3, 0, 0), false);
    EXPECT_EQ(pos.GetKey(0).value.x, 3);
    EXPECT_EQ(pos.GetKey(1).value.x, 1);
    EXPECT_EQ(pos.GetKey(2).value.x, 2);
    pos.ClearKey();
    EXPECT_EQ(pos.GetKeyCount(), 0);
}

TEST(KeyTracks, SmoothKeyBendsTheCurveThroughIt)
{
    gomb::PosController pos;
    // At mid-span a Hermite curve is half of both ends plus 0.125 times the difference of their
    // tangents. The middle key's tangent is (P2 - P0) / 2, level in y, so 6.875 = 0.5 * 10 + 0.125
    // * 15: the end key has to supply a y tangent of 15, which is (3 * 10 - 0) / 2.
    pos.AddKey(0, Pnt3(0, 0, 0), false);
    pos.AddKey(10, Pnt3(10, 10, 0), true);
    pos.AddKey(20, Pnt3(20, 0, 0), false);
    // Cardinal curve with tension 0 through the three keys (worked by hand).
    ExpectPoint(pos.Get(5), 5, 6.875, 0);
    ExpectPoint(pos.Get(15), 15, 6.875, 0);
    ExpectPoint(pos.Get(10), 10, 10, 0);
    // Without the flag the same keys give the straight line.
    pos.GetKey(1).flag = false;
    // Get has to read the flag at each call, since it was changed in place after earlier
    // evaluations.
    ExpectPoint(pos.Get(5), 5, 5, 0);
}

TEST(KeyTracks, TwoSmoothKeysTakeTangentsFromBothNeighbours)
{
    gomb::PosController pos;
    pos.AddKey(0, Pnt3(0, 0, 0), false);
    pos.AddKey(10, Pnt3(1, 0, 0), true);
    pos.AddKey(20, Pnt3(2, 1, 0), true);
    pos.AddKey(30, Pnt3(3, 1, 0), false);
    // Tangents (P2 - P0) / 2 and (P3 - P1) / 2 at the middle of the middle span.
    const Pnt3 m = pos.Get(15);
    // Both tangents are (1, 0.5), so their terms cancel and the point is the plain midpoint (1.5,
    // 0.5).
    EXPECT_NEAR(m.x, 0.5 * 1 + 0.5 * 2 + 0.125 * 1 - 0.125 * 1, 1e-12);
    EXPECT_NEAR(m.y, 0.5 * 0 + 0.5 * 1 + 0.125 * 0.5 - 0.125 * 0.5, 1e-12);
    // Two equal keys hold their value over the span.
    gomb::SclController scl;
    scl.AddKey(0, Pnt3(2, 2, 2), false);
    scl.AddKey(10, Pnt3(2, 2, 2), true);
    ExpectPoint(scl.Get(4), 2, 2, 2);
}

TEST(KeyTracks, RotationRunsOnTheGreatArc)
{
    gomb::RotController rot;
    rot.AddKey(0, AboutZ(0), false);
    rot.AddKey(10, AboutZ(kPi / 2), false);
    const CQuat mid = rot.Get(5);
    ExpectQuat(mid, 0, 0, std::sin(kPi / 8), std::cos(kPi / 8), 1e-12);
    // Frame 2 is 0.2 of a quarter turn, pi / 10, and half of that angle is pi / 20.
    const CQuat quarter = rot.Get(2);
    ExpectQuat(quarter, 0, 0, std::sin(kPi / 20), std::cos(kPi / 20), 1e-12);
    ExpectQuat(rot.Get(-5), 0, 0, 0, 1);
    ExpectQuat(rot.Get(50), 0, 0, std::sin(kPi / 4), std::cos(kPi / 4));
}

TEST(KeyTracks, SmoothRotationKeysUseTheSphericalCubic)
{
    gomb::RotController rot;
    rot.AddKey(0, AboutZ(0), false);
    rot.AddKey(10, AboutZ(kPi / 2), true);
    rot.AddKey(20, AboutZ(kPi / 4), false);
    // At the keys the curve passes through them.
    ExpectQuat(rot.Get(10), 0, 0, std::sin(kPi / 4), std::cos(kPi / 4), 1e-12);
    // Inside, the value is the squad segment built from the neighbours.
    const CQuat q0 = AboutZ(0), q1 = AboutZ(kPi / 2), q2 = AboutZ(kPi / 4);
    const CQuat want = gomb::QuatSquadSegment(q0, q1, q2, q1, 0.5); // the outer end is the span's first key
    ExpectQuat(rot.Get(15), want.x, want.y, want.z, want.w, 1e-12);
    // The first span has no earlier key, so its own first key q0 fills that place too; frame 3 of
    // 10 gives the parameter 0.3.
    const CQuat first = gomb::QuatSquadSegment(q0, q0, q1, q2, 0.3);
    ExpectQuat(rot.Get(3), first.x, first.y, first.z, first.w, 1e-12);
}

TEST(KeyTracks, BinaryRecordLayoutAndRoundTrip)
{
    gomb::PosController pos;
    pos.AddKey(3, Pnt3(1.5, -2, 4), true);
    pos.AddKey(9, Pnt3(0, 0, 1), false);
    gomb::CStreamMem mem;
    // Save writes the binary record even on a stream set to text; the size check below would catch
    // a difference.
    mem.set_ascii(true);
    ASSERT_TRUE(pos.Save(mem));
    const std::string b = Bytes(mem);
    // A 4-byte count, then 40 bytes per key: frame 4, padding 4, three doubles 24, flag 1, padding
    // 7.
    ASSERT_EQ(b.size(), 4u + 2 * 40);
    EXPECT_EQ(b.substr(0, 4), std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(b.substr(4, 8), std::string("\x03\x00\x00\x00\x00\x00\x00\x00", 8));
    double x;
    // Offset 12 is the count plus the padded frame. It need not be aligned for a double, hence the
    // copy instead of a cast.
    std::memcpy(&x, b.data() + 12, 8);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(b[36], 1);
    EXPECT_EQ(b.substr(37, 7), std::string(7, '\0'));

    gomb::PosController back;
    ASSERT_TRUE(back.Load(mem));
    ASSERT_EQ(back.GetKeyCount(), 2);
    EXPECT_EQ(back.GetKey(0).frame, 3);
    EXPECT_TRUE(back.GetKey(0).flag);
    ExpectPoint(back.GetKey(0).value, 1.5, -2, 4);
    EXPECT_FALSE(back.GetKey(1).flag);

    gomb::RotController rot;
    rot.AddKey(1, AboutZ(1.0), false);
    gomb::CStreamMem rmem;
    ASSERT_TRUE(rot.Save(rmem));
    // A rotation stores four doubles instead of three, so a key takes 48 bytes.
    EXPECT_EQ(Bytes(rmem).size(), 4u + 48);
    gomb::RotController rback;
    ASSERT_TRUE(rback.Load(rmem));
    // Tolerance 0: the binary record must bring the doubles back unchanged.
    ExpectQuat(rback.GetKey(0).value, 0, 0, std::sin(0.5), std::cos(0.5), 0);
}

TEST(KeyTracks, BinaryRecordTrustsNoCount)
{
    // A count of four billion keys followed by one key: one key is read.
    gomb::PosController pos;
    pos.AddKey(3, Pnt3(1, 2, 3), false);
    gomb::CStreamMem mem;
    pos.Save(mem);
    std::string b = Bytes(mem);
    // Overwrites the count with 0xFFFFFFFF and leaves the single key behind it intact.
    b[0] = b[1] = b[2] = b[3] = '\xff';
    gomb::CStreamMem hostile;
    hostile.write(b.data(), unsigned(b.size()));
    gomb::PosController back;
    EXPECT_FALSE(back.Load(hostile));
    EXPECT_EQ(back.GetKeyCount(), 1);

    gomb::CStreamMem cut;
    // 20 bytes hold the count and 16 of the key's 40, so no key is complete. The count of 0 below
    // also shows that Load drops the key left from the previous call.
    cut.write(b.data(), 20);
    EXPECT_FALSE(back.Load(cut));
    EXPECT_EQ(back.GetKeyCount(), 0);
}

TEST(KeyTracks, TextRecordInBothModes)
{
    gomb::RotController rot;
    rot.AddKey(2, AboutZ(0.6), true);
    rot.AddKey(8, AboutZ(-1.2), false);
    gomb::PosController pos;
    pos.AddKey(-4, Pnt3(0.25, 1e3, -7), false);

    // Both tracks go into one stream, so the second load works only if the first consumed exactly
    // its own record.
    for (bool binary : { true, false }) {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        gomb::CStreamMem mem;
        // SaveToy takes its mode from the stream, LoadToy from its argument, so the two must be
        // set to agree.
        mem.set_ascii(!binary);
        ASSERT_TRUE(rot.SaveToy(mem));
        ASSERT_TRUE(pos.SaveToy(mem));
        if (binary) // 4 + 1 + n x (4 + 1 + 1 + 1 + 3 x (8 + 1)) bytes per track
            EXPECT_EQ(Bytes(mem).size(), (5u + 2 * 34) + (5u + 34));
        else
            EXPECT_EQ(Bytes(mem).substr(0, 4), "2\n2 ");
        gomb::RotController rback;
        gomb::PosController pback;
        ASSERT_TRUE(rback.LoadToy(mem, binary));
        ASSERT_TRUE(pback.LoadToy(mem, binary));
        ASSERT_EQ(rback.GetKeyCount(), 2);
        EXPECT_EQ(rback.GetKey(0).frame, 2);
        EXPECT_TRUE(rback.GetKey(0).flag);
        // The record keeps x, y and z of a rotation; w comes back from the unit length.
        ExpectQuat(rback.GetKey(0).value, 0, 0, std::sin(0.3), std::cos(0.3), 1e-6);
        // Both samples have a positive w (cos 0.6 is about 0.825); a w rebuilt from x, y and z
        // alone could not recover a negative sign.
        ExpectQuat(rback.GetKey(1).value, 0, 0, std::sin(-0.6), std::cos(-0.6), 1e-6);
        ASSERT_EQ(pback.GetKeyCount(), 1);
        EXPECT_EQ(pback.GetKey(0).frame, -4);
        ExpectPoint(pback.GetKey(0).value, 0.25, 1000, -7, 1e-6);
    }
}

TEST(KeyTracks, TextRecordCutShortIsRefused)
{
    gomb::PosController pos;
    pos.AddKey(1, Pnt3(1, 2, 3), false);
    pos.AddKey(2, Pnt3(4, 5, 6), false);
    for (bool binary : { true, false }) {
        gomb::CStreamMem mem;
        mem.set_ascii(!binary);
        pos.SaveToy(mem);
        const std::string whole = Bytes(mem);
        // Cut inside a binary value, or before the last ascii value.
        const std::size_t late = binary ? whole.size() - 3 : whole.rfind(' ') + 1;
        // The binary record is 5 + 2 * 34 = 73 bytes, so the late cut at 70 falls inside the last
        // double. In text the last number goes entirely, because cutting among its digits could
        // leave a shorter number that still reads as valid.
        for (std::size_t cut : { std::size_t(0), std::size_t(3), whole.size() / 2, late }) {
            gomb::CStreamMem part;
            part.set_ascii(!binary);
            if (cut)
                part.write(whole.data(), unsigned(cut));
            gomb::PosController back;
            EXPECT_FALSE(back.LoadToy(part, binary)) << binary << " " << cut;
            EXPECT_LE(back.GetKeyCount(), 2);
        }
    }
    // A huge count with no keys behind it ends at the data's end.
    gomb::CStreamMem hostile;
    hostile.set_ascii(true);
    hostile.textout("4000000000\n1 0\n1 2 3\n");
    gomb::PosController back;
    EXPECT_FALSE(back.LoadToy(hostile, false));
    // The one complete key stays although the load reports failure.
    EXPECT_EQ(back.GetKeyCount(), 1);
}

} // namespace
