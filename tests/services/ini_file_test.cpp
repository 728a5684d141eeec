/*
 * Checks CIniFile by comparing what it answers from memory with the bytes it leaves on disk. The
 * tests built on the fixture work on one settings file in a temporary home: they prepare or damage
 * the file, construct a CIniFile, which loads it and adds missing defaults, then change it and
 * read the file back. A second CIniFile on the same name often serves as an independent reader of
 * what was really saved. The deferred form keeps changes in memory until they are released. The
 * last test does the same kind of check on the global cfg_quil.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "services/ini_file.h"
#include "tests/services/services_test_util.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The exact bytes a first start must produce: CRLF line ends, an empty line before each section
// and one space before headers and keys. Several tests edit a copy of this text to build their
// input or expected result, so a changed default or layout affects them too. It holds 3 + 4 + 5 =
// 12 keys, a total the sorting test relies on.
const char* const kFreshFile =
    "\r\n [Background]\r\n GridColor=000000\r\n GridWidth=10\r\n Color=ffffff\r\n"
    "\r\n [Common]\r\n ModelColor=33ffff\r\n HtmlHelp=1\r\n AdvanceFun=0\r\n Unit=0\r\n"
    "\r\n [FilePath]\r\n ExportfilePath=\r\n Appendfilepath=\r\n Importfilepath=\r\n"
    " Savefilepath=\r\n Openfilepath=\r\n";

// Counts the regular files directly in the folder, without descending. After a save the answer
// must be 1, since a temporary file that was not renamed or removed would make it 2.
int FilesIn(const std::string& dir)
{
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.is_regular_file() ? 1 : 0;
    return n;
}

// GoogleTest builds a new fixture for each TEST_F, so each test begins with its own home and no
// settings file in it. CIniFile is given only the bare name and must resolve it to the same place
// as Path().
class IniFile : public testing::Test {
protected:
    std::string Path() const { return home.file("Quillon.ini"); }
    std::string Read() const { return testsupport::ReadFile(Path()); }
    // A failed ASSERT here returns from Write only; the calling test is marked as failed but runs
    // on.
    void Write(const std::string& text) { ASSERT_TRUE(testsupport::WriteFile(Path(), text)); }
    servicestest::FreshHome home;
};

} // namespace

TEST_F(IniFile, FirstStartWritesTheDefaultsExactly)
{
    CIniFile ini("Quillon.ini");
    EXPECT_EQ(ini.GetPath(), Path());
    EXPECT_EQ(Read(), kFreshFile);
    EXPECT_EQ(ini.GetValue("ModelColor", "Common"), "33ffff");
    EXPECT_EQ(ini.GetValue("color", "Background"), ""); // names are case-sensitive
    EXPECT_EQ(ini.GetSectionNames(), (std::vector<std::string>{"Background", "Common", "FilePath"}));
    EXPECT_EQ(FilesIn(home.path()), 1); // no temporary file left behind
    CIniFile again("Quillon.ini"); // everything present: nothing is rewritten
    EXPECT_EQ(Read(), kFreshFile);
}

// The input differs from the defaults in three ways: GridColor is gone, GridWidth has the user's
// value and a remark stands before [Common]. Only the first may be repaired.
TEST_F(IniFile, AMissingKeyIsAddedInItsPlaceAndNothingElseChanges)
{
    std::string text = kFreshFile;
    const std::string gridColor = " GridColor=000000\r\n";
    text.erase(text.find(gridColor), gridColor.size());
    text.replace(text.find("GridWidth=10"), 12, "GridWidth=25");
    // The match starts at the space before the header, so the remark lands between the empty line
    // and [Common].
    text.insert(text.find(" [Common]"), "; user's note\r\n");
    Write(text);

    CIniFile ini("Quillon.ini");
    std::string expected = text;
    // The missing key has to return before GridWidth, its position in the defaults, and not at the
    // end of the section. Comparing the whole text also proves that 25 and the remark survived.
    expected.insert(expected.find(" GridWidth"), gridColor);
    EXPECT_EQ(Read(), expected);
    EXPECT_EQ(ini.GetValue("GridWidth", "Background"), "25");
}

TEST_F(IniFile, MalformedLinesLoseNothing)
{
    Write("\r\n [Common]\r\n"
          " Path=[x]=y\r\n"        // "[" inside a value: a key, not a section
          "[broken\r\n"            // no "]": kept as it stands
          "just words\r\n"         // neither section nor key: kept
          ";Unit=5\r\n"            // commented out: keeps key and value
          "=novalue\r\n"
          " [FilePath]\r\n"
          " Openfilepath=/home/u\r\n"
          "# closing remark\r\n"
          " Last=no newline");
    // Loading also saves here, because most defaults are missing from this text. That save is what
    // could drop the lines the parser does not understand.
    CIniFile ini("Quillon.ini");
    EXPECT_EQ(ini.GetValue("Path", "Common"), "[x]=y");
    EXPECT_EQ(ini.GetValue("Openfilepath", "FilePath"), "/home/u");
    EXPECT_EQ(ini.GetValue("Last", "FilePath"), "no newline");
    // Exactly one record means that the commented key counts as present: no default Unit=0 was
    // added beside it. The ASSERT also guards the [0] on the next line.
    ASSERT_EQ(ini.GetRecord("Unit", "Common").size(), 1u);
    EXPECT_EQ(ini.GetRecord("Unit", "Common")[0].Commented, ';');
    EXPECT_EQ(ini.GetValue("Unit", "Common"), "5");

    const std::string saved = Read();
    // Each line is looked for with its line end. " Last=no newline" had none in the input, so
    // finding it with CRLF shows that the save completes the last line.
    for (const char* line : {" Path=[x]=y\r\n", "[broken\r\n", "just words\r\n", ";Unit=5\r\n",
                             "=novalue\r\n", "# closing remark\r\n", " Last=no newline\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " missing from\n" << saved;
    // The defaults that were missing were added, the malformed lines stay put.
    EXPECT_EQ(ini.GetValue("HtmlHelp", "Common"), "1");
    CIniFile reread("Quillon.ini");
    EXPECT_EQ(Read(), saved); // a second round changes nothing
}

// Here the header is the very first byte, with no empty line or space before it and bare LF line
// ends, unlike what CIniFile writes itself.
TEST_F(IniFile, AHandEditedFileThatStartsWithAHeaderKeepsIt)
{
    Write("[Background]\nColor=123456\n");
    CIniFile ini("Quillon.ini");
    EXPECT_EQ(ini.GetValue("Color", "Background"), "123456");
    EXPECT_EQ(ini.GetSectionNames().front(), "Background");
}

TEST_F(IniFile, AnUnreadableFileIsNeverOverwritten)
{
    // Bigger than any settings file may be: counts as unreadable.
    Write("x");
    // Growing the one-byte file puts it a single byte over the limit. The later size check would
    // notice any rewrite, as the defaults are far shorter.
    fs::resize_file(Path(), CIniFile::kMaxFileSize + 1);
    CIniFile ini("Quillon.ini");
    EXPECT_EQ(ini.GetValue("Color", "Background"), "ffffff"); // the defaults in memory
    // The change must be refused, because saving it would replace content that was never read.
    EXPECT_FALSE(ini.SetValue("Color", "000000", "Background"));
    EXPECT_EQ(fs::file_size(Path()), CIniFile::kMaxFileSize + 1);
}

TEST_F(IniFile, AFifoInPlaceOfTheFileNeitherBlocksNorIsReplaced)
{
    // Opening a FIFO for reading normally blocks until a writer appears, and no writer ever comes
    // here.
    ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
    // Both the load and the SetValue run on another thread, so a blocking open in either shows up
    // as a timeout and not as a hung test run.
    std::future<std::string> read = std::async(std::launch::async, [] {
        CIniFile ini("Quillon.ini");
        const std::string colour = ini.GetValue("Color", "Background");
        ini.SetValue("Color", "000000", "Background");
        return colour;
    });
    const std::chrono::milliseconds limit(testsupport::kEventWaitMs);
    // The future of std::async waits for its thread when destroyed, so leaving through FAIL with
    // the reader still blocked would hang for good. Opening the write end lets the reader's open
    // return, and closing it gives end of file.
    if (read.wait_for(limit) != std::future_status::ready) {
        // Let the blocked open go before failing.
        const int fd = ::open(Path().c_str(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK the open fails at once if nobody is reading, so a negative descriptor is
        // possible here.
        if (fd >= 0)
            ::close(fd);
        FAIL() << "reading the settings blocked on a FIFO";
    }
    EXPECT_EQ(read.get(), "ffffff"); // the defaults in memory
    EXPECT_TRUE(fs::is_fifo(Path()));
}

// Keys, values and section names all end up on single lines of the file, so characters that would
// change how a line is parsed are refused before anything is written.
TEST_F(IniFile, LineBreaksAndSeparatorsAreRefused)
{
    CIniFile ini("Quillon.ini");
    const std::string before = Read();
    // Written as it stands, this value would end its line and begin a section of its own on the
    // next one.
    EXPECT_FALSE(ini.SetValue("Color", "ff\r\n[Evil]", "Background"));
    EXPECT_FALSE(ini.SetValue("Co\nlor", "1", "Background"));
    EXPECT_FALSE(ini.SetValue("a=b", "1", "Background"));
    EXPECT_FALSE(ini.SetValue(";a", "1", "Background"));
    EXPECT_FALSE(ini.SetValue("Color", "1", "Back]ground"));
    EXPECT_FALSE(ini.SetValue("", "1", "Background"));
    EXPECT_FALSE(ini.RenameSection("Common", "Com\r\nmon"));
    EXPECT_EQ(Read(), before);
    // In a value "=" and ";" are harmless: the line splits at its first "=", and a comment sign
    // counts only at the start. The reread value keeps its inner spaces too.
    EXPECT_TRUE(ini.SetValue("Color", "a = b ; c", "Background"));
    CIniFile reread("Quillon.ini");
    EXPECT_EQ(reread.GetValue("Color", "Background"), "a = b ; c");
}

// The object still has Unit=0 in memory when the file changes to Unit=2. SetValue therefore has to
// read the file again before it saves; writing its memory alone would undo the other edit.
TEST_F(IniFile, SetValuePicksUpEditsOfOtherPrograms)
{
    CIniFile ini("Quillon.ini");
    std::string text = Read();
    text.replace(text.find("Unit=0"), 6, "Unit=2");
    Write(text);
    EXPECT_TRUE(ini.SetValue("HtmlHelp", "0", "Common"));
    CIniFile reread("Quillon.ini");
    EXPECT_EQ(reread.GetValue("Unit", "Common"), "2");
    EXPECT_EQ(reread.GetValue("HtmlHelp", "Common"), "0");
    // A section that does not exist is created, with its own empty line in front.
    EXPECT_TRUE(ini.SetValue("Extra", "1", "NewSection"));
    EXPECT_NE(Read().find("\r\n [NewSection]\r\n Extra=1\r\n"), std::string::npos);
}

TEST_F(IniFile, HeldWritesWaitInMemoryAndGoOutOnceReleased)
{
    // A first start: the defaults and a change made meanwhile, in one write.
    {
        CIniFile ini("Quillon.ini", CIniFile::DeferredTag{});
        // Held before the first access, so that even the defaults of a first start do not reach
        // the disk yet.
        ini.HoldWrites();
        EXPECT_EQ(ini.GetPath(), Path());
        EXPECT_EQ(ini.GetValue("ModelColor", "Common"), "33ffff");
        EXPECT_TRUE(ini.SetValue("Unit", "2", "Common"));
        EXPECT_EQ(ini.GetValue("Unit", "Common"), "2");
        EXPECT_FALSE(fs::exists(Path()));
        // The defaults and the change of Unit go out together, and the file never appears with
        // Unit=0.
        EXPECT_TRUE(ini.ReleaseWrites());
        std::string expected = kFreshFile;
        expected.replace(expected.find("Unit=0"), 6, "Unit=2");
        EXPECT_EQ(Read(), expected);
        EXPECT_EQ(FilesIn(home.path()), 1);
        // Released, a change is written at once and edits of others are read back.
        std::string edited = Read();
        edited.replace(edited.find("HtmlHelp=1"), 10, "HtmlHelp=0");
        Write(edited);
        EXPECT_TRUE(ini.SetValue("AdvanceFun", "1", "Common"));
        EXPECT_NE(Read().find("HtmlHelp=0"), std::string::npos);
        EXPECT_NE(Read().find("AdvanceFun=1"), std::string::npos);
    }
    // A file without a key: the added default is not lost to a reading of the
    // file while the write waits; nothing to write leaves the file alone.
    std::string text = kFreshFile;
    // 19 is the length of the removed line: one space, "GridColor=000000" with 16 characters, and
    // CRLF.
    text.erase(text.find(" GridColor=000000\r\n"), 19);
    Write(text);
    CIniFile ini("Quillon.ini", CIniFile::DeferredTag{});
    ini.HoldWrites();
    EXPECT_TRUE(ini.SetValue("GridWidth", "25", "Background"));
    // SetValue reported success, yet the file still lacks GridColor and has the old width.
    EXPECT_EQ(Read(), text);
    EXPECT_TRUE(ini.ReleaseWrites());
    std::string expected = kFreshFile;
    expected.replace(expected.find("GridWidth=10"), 12, "GridWidth=25");
    EXPECT_EQ(Read(), expected);
    // The file is put back without GridColor. As nothing is pending now, a second release must
    // succeed without writing; otherwise the default would reappear.
    Write(text);
    EXPECT_TRUE(ini.ReleaseWrites());
    EXPECT_EQ(Read(), text);
}

TEST_F(IniFile, CommentsSectionsAndRecords)
{
    CIniFile ini("Quillon.ini");
    EXPECT_TRUE(ini.CommentRecord(CIniFile::SemiColon, "Unit", "Common"));
    // The comment sign takes the place of the space that normally precedes a key.
    EXPECT_NE(Read().find(";Unit=0\r\n"), std::string::npos);
    EXPECT_TRUE(ini.UnCommentRecord("Unit", "Common"));
    EXPECT_FALSE(ini.CommentRecord(CIniFile::Pound, "Nope", "Common"));
    EXPECT_TRUE(ini.SetRecordComments("# the unit", "Unit", "Common"));
    EXPECT_TRUE(ini.SetSectionComments("; paths", "FilePath"));
    EXPECT_FALSE(ini.SetSectionComments("; x", "Missing"));
    EXPECT_NE(Read().find("# the unit\r\n Unit=0"), std::string::npos);
    EXPECT_NE(Read().find("\r\n; paths\r\n [FilePath]"), std::string::npos);
    // Content() gives the text without the leading space, so the same record reads "Unit=0" here
    // and " Unit=0" in the file.
    EXPECT_NE(ini.Content().find("# the unit\r\nUnit=0\r\n"), std::string::npos);

    EXPECT_TRUE(ini.CommentSection('#', "FilePath"));
    // Commenting a section marks its header and its keys, not the header alone.
    EXPECT_NE(Read().find("#[FilePath]\r\n#ExportfilePath="), std::string::npos);
    EXPECT_TRUE(ini.UnCommentSection("FilePath"));
    EXPECT_TRUE(ini.RenameSection("FilePath", "Paths"));
    EXPECT_TRUE(ini.SectionExists("Paths"));
    EXPECT_FALSE(ini.SectionExists("FilePath"));
    EXPECT_EQ(ini.GetSection("Paths").size(), 5u);
    EXPECT_TRUE(ini.DeleteRecord("Openfilepath", "Paths"));
    // The first call removed the record, so the second finds nothing and must report failure.
    EXPECT_FALSE(ini.DeleteRecord("Openfilepath", "Paths"));
    EXPECT_TRUE(ini.DeleteSection("Paths"));
    EXPECT_FALSE(ini.RecordExists("Savefilepath", "Paths"));
    EXPECT_TRUE(ini.AddSection("Empty"));
    EXPECT_EQ(ini.GetSectionNames().back(), "Empty");
}

TEST_F(IniFile, SortingTwiceChangesNothingMoreAndDuplicatesNothing)
{
    CIniFile ini("Quillon.ini");
    // Ascending order leaves the sections as they were but reorders the keys: Common becomes
    // AdvanceFun, HtmlHelp, ModelColor, Unit.
    ASSERT_TRUE(ini.Sort(false));
    const std::string once = Read();
    EXPECT_EQ(ini.GetSectionNames(), (std::vector<std::string>{"Background", "Common", "FilePath"}));
    std::vector<CIniFile::Record> common = ini.GetSection("Common");
    ASSERT_EQ(common.size(), 4u);
    EXPECT_EQ(common[0].Key, "AdvanceFun");
    EXPECT_EQ(common[3].Key, "Unit");
    ASSERT_TRUE(ini.Sort(false));
    EXPECT_EQ(Read(), once);
    ASSERT_TRUE(ini.Sort(true));
    EXPECT_EQ(ini.GetSectionNames().front(), "FilePath");
    EXPECT_EQ(ini.GetSection("Common").front().Key, "Unit");
    // Summed over the sections after three sorts, the keys must still be the 12 defaults; a record
    // copied or lost while sorting would change the total.
    std::size_t keys = 0;
    for (const auto& name : ini.GetSectionNames())
        keys += ini.GetSection(name).size();
    EXPECT_EQ(keys, 12u);
}

TEST_F(IniFile, CreateEmptiesTheFileAndCopiesAreIndependent)
{
    CIniFile ini("Quillon.ini");
    // Copied before Create, so the copy must still know Unit after the original has been emptied.
    CIniFile copy(ini);
    EXPECT_TRUE(ini.Create());
    EXPECT_EQ(Read(), "");
    EXPECT_FALSE(ini.AddSection("X")); // nothing to append to
    EXPECT_EQ(copy.GetValue("Unit", "Common"), "0");
}

TEST_F(IniFile, AFolderWithoutWriteAccessFailsTheSave)
{
    CIniFile ini("Quillon.ini");
    const std::string before = Read();
    fs::permissions(home.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // Starts as true, so the test cannot pass if the call never runs.
    bool saved = true;
    // Folder permission bits do not stop root, so a plain SetValue could succeed when the tests
    // run as root.
    servicestest::RunObeyingPermissions([&] { saved = ini.SetValue("Unit", "1", "Common"); });
    // Write access returns before the checks, because files in a folder without it cannot be
    // deleted during cleanup.
    fs::permissions(home.path(), fs::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Read(), before);
}

TEST(IniSettings, TheGlobalSettingsFollowTheChosenFolder)
{
    // The home has to exist before the first use of cfg_quil, which then loads from it and writes
    // the defaults there.
    servicestest::FreshHome home;
    EXPECT_EQ(cfg_quil.GetValue("GridWidth", "Background"), "10");
    EXPECT_EQ(cfg_quil.GetPath(), home.file("Quillon.ini"));
    EXPECT_EQ(testsupport::ReadFile(home.file("Quillon.ini")), kFreshFile);
}
