/*
 * Checks the verdict, message, version and body that CheckProjectFile gives for sound, damaged and
 * unopenable files. The helpers build compressed projects from plain files, which stay beside them
 * as the expected bodies. Damage is then done to copies of the bytes, at positions worked out from
 * the bzip2 layout. A last test gives DecompressContainer a bound that the body exceeds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

#include "services/bz_container.h"
#include "services/bz_parallel.h"
#include "services/container_body.h"
#include "services/project_file_check.h"
#include "tests/services/bz_test_data.h"
#include "tests/services/test_document.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::WriteFile;


// A compressed project of the given header with a small body.
std::string Compressed(const testsupport::TempDir& dir, const std::string& name, int version)
{
    // The plain file is left in place: the table test later compares the body with the file of
    // this name plus ".plain".
    const std::string plain = dir.file(name + ".plain");
    const std::string target = dir.file(name);
    EXPECT_TRUE(WriteFile(plain, "Quillon project file\nVER " + std::to_string(version)
                                     + "\nNAME x\nASCII 0\nBZIP 1\nHEND\nTYDATA\nFILEND"));
    EXPECT_TRUE(CompressContainer(plain, target));
    return target;
}

// A compressed project whose body fills several bzip2 blocks, each with the block
// magic a second time by chance inside it; where the blocks begin in the file.
std::string LargeCompressed(const testsupport::TempDir& dir, std::vector<std::uint64_t>& blockBits)
{
    const std::string header = "Quillon project file\nVER 12100\nNAME x\nASCII 0\nBZIP 1\nHEND\n";
    const std::string plain = dir.file("large.toy.plain");
    const std::string target = dir.file("large.toy");
    // Only the check reads it, which does not look inside the body.
    EXPECT_TRUE(WriteFile(plain, header + bztest::Incompressible(3 * bztest::kBlock9, bztest::FalseMagicAlphabet())));
    EXPECT_TRUE(CompressContainer(plain, target));
    const std::string bytes = testsupport::ReadFile(target);
    // The header stands uncompressed ahead of the stream, so the search starts behind its 58 bytes
    // and the positions found count from there.
    blockBits = FindBzBlockMagics(reinterpret_cast<const unsigned char*>(bytes.data()) + header.size(),
                                  bytes.size() - header.size());
    // Makes the positions count from the start of the file. The first block follows the four bytes
    // "BZh9", so its bit 32 in the stream becomes 58 * 8 + 32 = 496.
    for (std::uint64_t& bit : blockBits)
        bit += header.size() * 8;
    return target;
}

// Bits count from the high end of each byte, as bzip2 writes them: bit 10 is in byte 1 under the
// mask 0x80 >> 2 = 0x20. The bytes are taken by value, so the caller's string stays whole.
std::string FlipBit(std::string bytes, std::uint64_t bit)
{
    bytes[std::size_t(bit / 8)] ^= char(0x80 >> (bit % 8));
    return bytes;
}

TEST(ProjectFileCheck, EveryKindOfFileGetsItsVerdictAndMessage)
{
    testsupport::TempDir dir;
    const std::string good = Compressed(dir, "good.toy", 12100);
    const std::string firstCompressed = Compressed(dir, "v11000.toy", kFirstCompressedVersion);
    const std::string goodBytes = testsupport::ReadFile(good);
    // More than the 58 bytes of header must be there, or the cuts and flips below would not hit
    // the stream.
    ASSERT_GT(goodBytes.size(), 60u);
    std::string flipped = goodBytes;
    // A bzip2 stream ends with a 48-bit end mark, a 32-bit CRC and at most 7 bits of padding, so
    // the eighth byte from the end lies within the end mark. XOR with a value other than zero is
    // sure to change it.
    flipped[flipped.size() - 8] ^= 0x5A;
    // Three blocks, each with a chance magic 185 bits in: six places where the block
    // magic stands.
    std::vector<std::uint64_t> magics;
    const std::string large = LargeCompressed(dir, magics);
    const std::string largeBytes = testsupport::ReadFile(large);
    // In file order the even entries are the real block starts and the odd ones the chance magics
    // inside them. The cases below count on this: magics[2] + 50 falls in the second block's CRC,
    // which takes bits 48 to 79 of a block, and magics[3] + 9000 in that block's data. Flipping
    // the bit 12 from the file's end hits the stream CRC, beyond any padding. A 48-bit magic
    // touches at most 7 bytes, so a cut at magics[4] / 8 + 7 keeps it whole and almost nothing
    // after it.
    ASSERT_EQ(magics.size(), 6u);

    const std::string folder = dir.file("folder.toy");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string fifo = dir.file("pipe.toy");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0); // must not wait for a writer

    // A damaged container gets the same message as a file that cannot be opened; the other message
    // is for a file that can be read but shows no valid version.
    const char* const cannotOpen = "无法打开该文件！";
    const char* const readError = "读入数据时出现错误！";
    // A case gets its file in one of three ways: written from bytes, written from made, or, with
    // bytes null and made empty, not written by the loop at all. made is a std::string because
    // damaged containers hold zero bytes, at which a C string would end.
    struct Case {
        const char* what;
        std::string path;
        const char* bytes; // null: the file is made above (or missing)
        std::string made;
        ProjectFileProblem problem;
        const char* message;
        std::string sameBodyAs = ""; // the file whose plain form the body is; empty: this one
    } cases[] = {
        {"a text file", dir.file("text.toy"), "hello\n", "", ProjectFileProblem::NotAProject, readError},
        {"an empty file", dir.file("empty.toy"), "", "", ProjectFileProblem::NotAProject, readError},
        {"version 0", dir.file("v0.toy"), "VER 0\nNAME a\nHEND\n", "", ProjectFileProblem::NotAProject, readError},
        {"version 9999", dir.file("v9999.toy"), "VER 9999\nNAME a\nHEND\n", "", ProjectFileProblem::NotAProject,
            readError},
        {"a negative version", dir.file("vneg.toy"), "VER -12100\nNAME a\nHEND\n", "",
            ProjectFileProblem::NotAProject, readError},
        {"a missing file", dir.file("missing.toy"), nullptr, "", ProjectFileProblem::CannotOpen, cannotOpen},
        {"a folder", folder, nullptr, "", ProjectFileProblem::CannotOpen, cannotOpen},
        {"a FIFO", fifo, nullptr, "", ProjectFileProblem::CannotOpen, cannotOpen},
        {"no path", "", nullptr, "", ProjectFileProblem::CannotOpen, cannotOpen},
        {"a truncated container", dir.file("cut.toy"), nullptr, goodBytes.substr(0, goodBytes.size() - 5),
            ProjectFileProblem::DamagedContainer, cannotOpen},
        {"a corrupted container", dir.file("flip.toy"), nullptr, flipped, ProjectFileProblem::DamagedContainer,
            cannotOpen},
        {"data after the stream", dir.file("tail.toy"), nullptr, goodBytes + "x", ProjectFileProblem::None,
            nullptr, good},
        {"a bit flipped in a middle block of a large body", dir.file("mid.toy"), nullptr,
            FlipBit(largeBytes, magics[3] + 9000), ProjectFileProblem::DamagedContainer, cannotOpen},
        {"a bit flipped in the last block", dir.file("last.toy"), nullptr, FlipBit(largeBytes, magics[5] + 9000),
            ProjectFileProblem::DamagedContainer, cannotOpen},
        {"a wrong block CRC", dir.file("crc.toy"), nullptr, FlipBit(largeBytes, magics[2] + 50),
            ProjectFileProblem::DamagedContainer, cannotOpen},
        {"a wrong stream CRC", dir.file("scrc.toy"), nullptr, FlipBit(largeBytes, largeBytes.size() * 8 - 12),
            ProjectFileProblem::DamagedContainer, cannotOpen},
        {"cut right behind a block magic", dir.file("cutmagic.toy"), nullptr,
            largeBytes.substr(0, std::size_t(magics[4] / 8 + 7)), ProjectFileProblem::DamagedContainer, cannotOpen},
        {"cut behind a chance magic", dir.file("cutchance.toy"), nullptr,
            largeBytes.substr(0, std::size_t(magics[3] / 8 + 7)), ProjectFileProblem::DamagedContainer, cannotOpen},
        {"block magics by chance inside the data", large, nullptr, "", ProjectFileProblem::None, nullptr},
        {"a plain project", dir.file("plain.toy"), "VER 10500\nNAME a\nHEND\nbody", "", ProjectFileProblem::None,
            nullptr},
        {"a compressed project", good, nullptr, "", ProjectFileProblem::None, nullptr},
        {"the first compressed version", firstCompressed, nullptr, "", ProjectFileProblem::None, nullptr},
        {"the last plain version", dir.file("v10999.toy"), "VER 10999\nNAME a\nHEND\nbody", "",
            ProjectFileProblem::None, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test is for null, not for empty: the empty file has bytes "" and must still be
        // created.
        if (c.bytes) {
            ASSERT_TRUE(WriteFile(c.path, c.bytes));
        } else if (!c.made.empty()) {
            ASSERT_TRUE(WriteFile(c.path, c.made));
        }
        // A new body for each case, so that Empty() below cannot be upset by what an earlier case
        // left.
        CContainerBody body;
        const ProjectFileCheck check = CheckProjectFile(c.path, body);
        EXPECT_EQ(check.problem, c.problem);
        // The body is kept only of a good compressed project, whole.
        if (check.problem == ProjectFileProblem::None && check.version >= kFirstCompressedVersion)
            EXPECT_EQ(servicestest::TestDocument::Plain(body),
                testsupport::ReadFile((c.sameBodyAs.empty() ? c.path : c.sameBodyAs) + ".plain"));
        else
            EXPECT_TRUE(body.Empty());
        if (c.message)
            EXPECT_STREQ(ProjectFileMessage(check.problem), c.message);
        else
            EXPECT_EQ(ProjectFileMessage(check.problem), nullptr);
    }
    // One body serves both calls. plain.toy is there because the loop above wrote it.
    CContainerBody body;
    EXPECT_EQ(CheckProjectFile(good, body).version, 12100);
    EXPECT_EQ(CheckProjectFile(dir.file("plain.toy"), body).version, 10500);
}

TEST(ProjectFileCheck, AnUnreadableFileCannotBeOpened)
{
    // Permission bits do not stop the superuser from reading, so the chmod below would have no
    // effect.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    testsupport::TempDir dir;
    const std::string path = dir.file("locked.toy");
    ASSERT_TRUE(WriteFile(path, "VER 10500\nNAME a\nHEND\n"));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    CContainerBody body;
    EXPECT_EQ(CheckProjectFile(path, body).problem, ProjectFileProblem::CannotOpen);
}

TEST(ProjectFileCheck, AContainerLargerThanTheBoundIsRefused)
{
    testsupport::TempDir dir;
    const std::string good = Compressed(dir, "good.toy", 12100);
    EXPECT_TRUE(DecompressContainer(good, dir.file("body")));
    // The body "TYDATA\nFILEND" has 13 bytes, more than the 4 allowed. The call must fail and
    // leave no partly written file, while the call above shows that the container itself is sound.
    EXPECT_FALSE(DecompressContainer(good, dir.file("cut body"), 4));
    EXPECT_FALSE(std::filesystem::exists(dir.file("cut body")));
}

} // namespace
