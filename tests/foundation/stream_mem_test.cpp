// The memory stream: its data array, read position and copies.
#include <gtest/gtest.h>

#include <string>

#include "foundation/stream_mem.h"
#include "tests/foundation/stream_test_util.h"

using gomb::CStreamMem;
using streamtest::ProbeStream;

namespace {

// Returns the whole data array, including bytes already read, whatever the position. It is built
// from pointer and length, so zero bytes inside the data are kept.
std::string Data(const CStreamMem& m)
{
    const auto& d = m.get_buffer();
    return std::string(reinterpret_cast<const char*>(d.begin()), d.size());
}

TEST(StreamMem, Defaults)
{
    CStreamMem m;
    EXPECT_FALSE(m.ascii());
    EXPECT_FALSE(m.buffered());
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.capacity(), 4096u);
    EXPECT_EQ(m.size(), 0u);
    EXPECT_EQ(m.get_position(), 0u);
    CStreamMem small(16);
    EXPECT_EQ(small.capacity(), 16u);
}

TEST(StreamMem, GrowsToExactlyWhatIsWritten)
{
    CStreamMem m(4);
    m.write("abc", 3);
    EXPECT_EQ(m.capacity(), 4u);
    // 3 + 2 = 5 bytes no longer fit the capacity of 4, and the array grows to exactly 5 with no
    // spare room.
    m.write("de", 2);
    EXPECT_EQ(m.capacity(), 5u);
    m.write("", 0);
    EXPECT_EQ(m.capacity(), 5u);
    EXPECT_EQ(Data(m), "abcde");
}

TEST(StreamMem, ARefillTakesEveryAvailableByte)
{
    CStreamMem m;
    m.write("12345", 5);
    char got[3];
    // Asking for 3 bytes moves all 5 into the read buffer. Position and size describe the data
    // array, so they read 5 and 0 although two bytes are still undelivered.
    EXPECT_EQ(m.read(got, 3), 3);
    EXPECT_EQ(std::string(got, 3), "123");
    EXPECT_EQ(m.get_position(), 5u);
    EXPECT_EQ(m.size(), 0u);
    EXPECT_FALSE(m.is_rbuffer_empty()); // "45" waits in the read buffer
    EXPECT_FALSE(m.eof());
    char rest[4] = {};
    EXPECT_EQ(m.read(rest, 4), 2); // past the end: nothing more comes
    EXPECT_EQ(std::string(rest, 2), "45");
    EXPECT_TRUE(m.eof());
}

TEST(StreamMem, DataWrittenAfterTheEndIsReadInFull)
{
    CStreamMem m;
    std::string first(5000, 'a');
    m.write(first.data(), 5000);
    std::string got(5000, 0);
    EXPECT_EQ(m.read(&got[0], 5000), 5000);
    EXPECT_TRUE(m.eof());
    std::string second(9000, 'b');
    // The stream has already reported eof. A later write must make it readable again, and the new
    // data must not mix with the old.
    m.write(second.data(), 9000);
    got.assign(9000, 0);
    EXPECT_EQ(m.read(&got[0], 9000), 9000);
    EXPECT_EQ(got, second);
}

TEST(StreamMem, PositionSizeResizeAndClear)
{
    CStreamMem m;
    m.write("abcdef", 6);
    m.set_position(2);
    // size counts from the position: 6 bytes less 2 leaves 4.
    EXPECT_EQ(m.size(), 4u);
    char c = 0;
    m >> c;
    EXPECT_EQ(c, 'c');
    m.set_position(1);
    // resize also counts from the position: 1 + 2 = 3 bytes stay in the array, hence "abc".
    m.resize(2);
    EXPECT_EQ(Data(m), "abc");
    m.set_position(10);
    EXPECT_EQ(m.size(), 0u); // a position beyond the data delivers nothing
    m.reserve(100); // only ever grows
    EXPECT_EQ(m.capacity(), 4096u);
    m.reserve(5000);
    EXPECT_EQ(m.capacity(), 5000u);
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.capacity(), 0u);
    EXPECT_EQ(m.get_position(), 0u);
}

TEST(StreamMem, CopyToCopyFromCopyAll)
{
    CStreamMem src;
    src.write("0123456789", 10);
    src.set_position(3);
    ProbeStream out;
    // Copying starts at position 3 and moves it on by the bytes copied, 3 + 4 = 7. The next call
    // therefore continues with "789".
    src.copy_to(out, 4);
    EXPECT_EQ(out.written(), "3456");
    EXPECT_EQ(src.get_position(), 7u);
    src.copy_to(out, 100); // only what is there
    EXPECT_EQ(out.written(), "3456789");
    EXPECT_EQ(src.get_position(), 10u);

    ProbeStream all;
    src.copy_all(all); // from the first byte, whatever the position
    EXPECT_EQ(all.written(), "0123456789");

    CStreamMem dst;
    dst.write("x", 1);
    ProbeStream in;
    in.input = "abc";
    dst.copy_from(in, 5); // two bytes do not arrive: they are zero
    // The length 6 is given explicitly, because a string built from the literal alone would end at
    // the first zero byte. The old "x" stays, so copy_from appends.
    EXPECT_EQ(Data(dst), std::string("xabc\0\0", 6));
}

TEST(StreamMem, AssignmentCopiesDataAndPositionNotModes)
{
    CStreamMem a;
    a.write("hello", 5);
    a.set_position(1);
    CStreamMem b;
    b.set_ascii(true);
    b.write("zz", 2);
    char c;
    b.read(&c, 1); // b's read buffer holds a byte of its old data
    // Assignment must also drop b's read buffer; otherwise the read below would begin with the
    // leftover "z" instead of "ello".
    b = a;
    EXPECT_TRUE(b.ascii());
    EXPECT_EQ(Data(b), "hello");
    EXPECT_EQ(b.get_position(), 1u);
    b.set_ascii(false);
    char got[4] = {};
    EXPECT_EQ(b.read(got, 4), 4);
    EXPECT_EQ(std::string(got, 4), "ello");

    CStreamMem copy(a);
    EXPECT_EQ(Data(copy), "hello");
    EXPECT_EQ(copy.get_position(), 1u);
}

TEST(StreamMem, BufferedWritesArriveOnFlush)
{
    CStreamMem m;
    m.set_buffered(true);
    // Two ints make 8 bytes. They wait in the write buffer, so the data array stays empty until
    // the flush.
    m << 1 << 2;
    EXPECT_TRUE(m.empty());
    m.flush();
    EXPECT_EQ(m.size(), 8u);
}

} // namespace
