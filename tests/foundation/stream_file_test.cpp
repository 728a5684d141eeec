// The file stream: open modes and locks, faults of the file layer, flushing.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>

#include "foundation/stream_file.h"
#include "tests/support/test_support.h"

using gomb::CStreamFile;
using gomb::IOException;

namespace {

// Runs act and reduces its outcome to a string, so a test can check the exact error text with one
// EXPECT_EQ. A normal return gives a fixed marker that matches none of the expected texts. An
// exception of another type is not caught here and passes on to gtest.
std::string ThrownText(const std::function<void()>& act)
{
    try {
        act();
    } catch (const IOException& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(StreamFile, DefaultsAndSize)
{
    testsupport::TempDir dir;
    CStreamFile f;
    EXPECT_FALSE(f.ascii());
    EXPECT_FALSE(f.buffered());
    EXPECT_FALSE(f.get_file().IsOpen());
    ASSERT_TRUE(f.open(dir.file("a.bin").c_str(), CStreamFile::modeCreate));
    // Binary mode is the default, so the int takes 4 bytes and the double 8, with no separator
    // between them: 12 in total.
    f << 1 << 2.0;
    EXPECT_EQ(f.size(), 12u);
    f.close();
    EXPECT_FALSE(f.get_file().IsOpen());
    EXPECT_EQ(testsupport::ReadFile(dir.file("a.bin")).size(), 12u);
}

// Lowers the largest file this process may write, so that a write really fails on
// an open file (as on a full disk); restores the limit and the signal afterwards.
class FileSizeLimit {
public:
    // Lowers only the soft limit (rlim_cur). The hard limit stays as it was, which is what lets
    // the destructor raise the soft limit again without special rights.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit r = m_old;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
        // Crossing the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write reports an error instead, which the stream can turn into an
        // exception.
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit goes back up before the old signal action returns, so the default action is not in
    // force while the low limit still applies.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old {};
    void (*m_oldSignal)(int) = SIG_DFL;
};

TEST(StreamFile, WriteFaultsOfTheFileThrowTheirTexts)
{
    testsupport::TempDir dir;
    // 4000 bytes against a limit of 512, so neither the raw write nor the text output can
    // complete.
    const std::string big(4000, 'x');
    struct Case {
        const char* name;
        bool ascii, buffered;
        std::function<void(CStreamFile&)> act;
        const char* text;
    } cases[] = {
        {"write", false, false, [&](CStreamFile& f) { f.write(big.data(), 4000); }, "write error(write)"},
        {"text", true, false, [&](CStreamFile& f) { f << big.c_str(); }, "write error(textout)"},
        {"flush", false, true,
         [&](CStreamFile& f) {
             // 100 doubles make 800 bytes, again more than the 512 allowed, so the buffered values
             // cannot all reach the file.
             for (int k = 0; k < 100; ++k)
                 f << 1.0;
             f.flush();
         },
         "write error (flush)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop. It is declared before f, so f is destroyed first and the
        // normal limit is back before the next case starts.
        FileSizeLimit limit(512);
        CStreamFile f(dir.file(std::string(c.name) + ".bin").c_str(), CStreamFile::modeCreate);
        ASSERT_TRUE(f.get_file().IsOpen());
        f.set_ascii(c.ascii);
        f.set_buffered(c.buffered);
        // The text is compared exactly, including the blank that only the flush message has before
        // its bracket.
        EXPECT_EQ(ThrownText([&] { c.act(f); }), c.text);
        EXPECT_TRUE(f.fail());
    }
}

TEST(StreamFile, WritingToTheFullDeviceFails)
{
    CStreamFile f;
    // The device opens for writing, and every write to it fails with ENOSPC.
    ASSERT_TRUE(f.open("/dev/full", CStreamFile::modeCreate));
    // Buffering is off, so the four bytes go out at once and the fault shows at the insertion
    // itself, not at a later flush.
    EXPECT_EQ(ThrownText([&] { f << 1; }), "write error(write)");
    EXPECT_TRUE(f.fail());
}

TEST(StreamFile, UnopenedFileReadsAndWritesNothing)
{
    testsupport::TempDir dir;
    CStreamFile f;
    // Read mode does not create a missing file, and open reports this by returning false, without
    // an exception.
    EXPECT_FALSE(f.open(dir.file("missing.bin").c_str(), CStreamFile::modeRead));
    int v = 3;
    // The failed extraction throws before it touches its target, so v keeps its 3.
    EXPECT_EQ(ThrownText([&] { f >> v; }), "read error(CStreamI::read)");
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(f.fail());
    f.set_ascii(true);
    char buf[16];
    EXPECT_EQ(ThrownText([&] { f.get_token(buf, sizeof buf); }), "read error(CStreamI::get_token)");
    EXPECT_EQ(ThrownText([&] { f.write("x", 1); }), "write error(write)");
    // A successful open clears the flags.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("there.txt"), "5"));
    // The ascii mode set above survives this open. That is why the single character "5" reads as
    // the number 5, where a binary int would need four bytes.
    ASSERT_TRUE(f.open(dir.file("there.txt").c_str(), CStreamFile::modeRead));
    EXPECT_FALSE(f.fail());
    f >> v;
    EXPECT_EQ(v, 5);
}

TEST(StreamFile, ConstructorOpens)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.file("in.txt"), "7 8"));
    CStreamFile f(dir.file("in.txt").c_str(), CStreamFile::modeRead);
    EXPECT_TRUE(f.get_file().IsOpen());
    // A constructor has no result to return, so a failed open is seen only through IsOpen.
    CStreamFile g(dir.file("nope.txt").c_str(), CStreamFile::modeRead);
    EXPECT_FALSE(g.get_file().IsOpen());
}

TEST(StreamFile, BufferedStreamFlushedBeforeCloseKeepsEverything)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("buffered.txt");
    {
        CStreamFile f(path.c_str(), CStreamFile::modeCreate);
        f.set_ascii(true);
        f.set_buffered(true);
        for (int k = 0; k < 300; ++k)
            f << k << " ";
        // The flush has to come before close, because close drops what still waits in the buffer.
        // The text is 1090 bytes: 790 digits and 300 blanks.
        f.flush();
        f.close();
    }
    std::string want;
    for (int k = 0; k < 300; ++k)
        want += std::to_string(k) + " ";
    EXPECT_EQ(testsupport::ReadFile(path), want);
}

TEST(StreamFile, CloseAndDestructionDoNotFlush)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("lost.bin");
    {
        CStreamFile f(path.c_str(), CStreamFile::modeCreate);
        f.set_buffered(true);
        f << 1;
        f.close();
        // The waiting bytes have nowhere to go now.
        EXPECT_EQ(ThrownText([&] { f.flush(); }), "write error (flush)");
    }
    EXPECT_EQ(testsupport::ReadFile(path), "");
    {
        // Creating the file again starts it empty. This time no close is called, so the destructor
        // alone ends the stream, and it leaves the buffered int unwritten too.
        CStreamFile f(path.c_str(), CStreamFile::modeCreate);
        f.set_buffered(true);
        f << 1;
    }
    EXPECT_EQ(testsupport::ReadFile(path), "");
}

TEST(StreamFile, OpenModesTakeTheirLocks)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("locked.bin");
    ASSERT_TRUE(testsupport::WriteFile(path, "abc"));
    CStreamFile reader(path.c_str(), CStreamFile::modeRead);
    ASSERT_TRUE(reader.get_file().IsOpen());
    CStreamFile second(path.c_str(), CStreamFile::modeRead);
    EXPECT_TRUE(second.get_file().IsOpen()); // readers share
    CStreamFile writer;
    // A writer needs the file for itself, so it is refused while readers hold it. Adding modeRead
    // in the next call does not soften that.
    EXPECT_FALSE(writer.open(path.c_str(), CStreamFile::modeCreate));
    EXPECT_FALSE(writer.open(path.c_str(), CStreamFile::modeCreate | CStreamFile::modeRead));
    CStreamFile unlocked;
    EXPECT_TRUE(unlocked.open(path.c_str(), 0)); // neither bit: read without a lock
    // Both readers have to let go before the writer can open. The stream named unlocked stays open
    // and does not stand in the way, since it holds no lock.
    reader.close();
    second.close();
    EXPECT_TRUE(writer.open(path.c_str(), CStreamFile::modeCreate | CStreamFile::modeRead));
    EXPECT_EQ(testsupport::ReadFile(path), ""); // both bits: created for writing
    writer << 'z';
    EXPECT_EQ(testsupport::ReadFile(path), "z");
}

TEST(StreamFile, ReadingCrossesBuffersAndEnds)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("long.txt");
    std::string data;
    // Numbers are separated by a blank, and by "\r\n" after each tenth one, so the reader must
    // skip both kinds. The text comes to 14190 bytes.
    for (int k = 0; k < 3000; ++k)
        data += std::to_string(k) + (k % 10 == 9 ? "\r\n" : " ");
    ASSERT_TRUE(testsupport::WriteFile(path, data));
    CStreamFile f(path.c_str(), CStreamFile::modeRead);
    f.set_ascii(true);
    int v = -1;
    for (int k = 0; k < 3000; ++k) {
        f >> v;
        // ASSERT stops at the first wrong number; one slip would otherwise report a failure for
        // the numbers after it as well.
        ASSERT_EQ(v, k);
    }
    char buf[8];
    // Only the final "\r\n" is left. On an open file, running out of data gives an empty token and
    // sets eof, while the same call on an unopened file throws.
    f.get_token(buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    EXPECT_TRUE(f.eof());
}

} // namespace
