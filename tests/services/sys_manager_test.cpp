#include <gtest/gtest.h>

#include <bzlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/file.h"
#include "platform/profile.h"
#include "platform/window_title.h"
#include "services/bz_container.h"
#include "services/container_body.h"
#include "services/sys_manager.h"
#include "tests/services/recording_prompter.h"
#include "tests/services/services_test_util.h"
#include "tests/services/test_document.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using platform::MsgAnswer;
using servicestest::TestDocument;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const char* const kCannotOpen = "无法打开该文件！";
const char* const kReadError = "读入数据时出现错误！";
const char* const kSaveFailed = "保存数据失败！ 该文件可能正被其他用户或程序使用。";

// Whether another process could take the file for writing now (the lock that an
// open project keeps excludes it). Nothing is changed either way.
bool OtherProcessCanLock(const std::string& path)
{
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        _exit(fd >= 0 && platform::LockExclusive(fd) ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

std::vector<std::string> FirstLines(const std::string& bytes, std::size_t n)
{
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    std::string line;
    while (lines.size() < n && std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string Bunzip(const std::string& compressed, const std::string& scratch)
{
    EXPECT_TRUE(WriteFile(scratch, compressed));
    return servicestest::Bunzip2File(scratch);
}

// A body of several MB with lines that begin like header lines.
std::string BigBody()
{
    std::mt19937 rng(11);
    std::string body = "TYDATA";
    body += "\nHEND\nVER 1\n";
    while (body.size() < (5u << 20)) {
        body += "VER " + std::to_string(rng()) + "\nHEND " + std::to_string(rng()) + "\n";
        for (int i = 0; i < 200; ++i)
            body += char(rng() & 0xff);
    }
    return body + "FILEND";
}

class Manager : public testing::Test {
protected:
    void SetUp() override
    {
        mgr = CSysManager::GetInstance();
        ASSERT_NE(mgr, nullptr);
        mgr->SetSysOp(&doc);
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_TRUE(dialog.AllAnswered());
        delete mgr;
    }
    std::string Path(const std::string& name) const { return home.file(name); }

    // A saved project at path, open in the manager with no changes.
    void SaveAs(const std::string& path)
    {
        doc.Touch();
        ASSERT_TRUE(mgr->SaveProject(path, false));
        ASSERT_FALSE(doc.IsNeedSave());
    }

    servicestest::FreshHome home;
    servicestest::RecordingPrompter prompter;
    servicestest::ScriptedFileDialog dialog;
    TestDocument doc;
    CSysManager* mgr = nullptr;
};

} // namespace

// The recent-file list is read from the profile when the manager is made, at the
// program's start: a FIFO in the profile's place neither holds the start nor is
// replaced, and the list is empty.
TEST(ManagerStart, AFifoInPlaceOfTheProfileNeitherBlocksNorIsReplaced)
{
    servicestest::FreshHome home;
    const std::string profile = platform::ProfileFileName();
    ASSERT_EQ(mkfifo(profile.c_str(), 0600), 0);
    int recent = -1;
    EXPECT_TRUE(servicestest::FinishesBesideAFifo(profile, [&recent] {
        CSysManager* mgr = CSysManager::GetInstance();
        if (!mgr)
            return;
        recent = mgr->RecentFiles().Count();
        mgr->RecentFiles().Add("/tmp/some.toy"); // a write must not replace it either
        delete mgr;
    })) << "the start blocked on a FIFO";
    EXPECT_EQ(recent, 0);
    EXPECT_TRUE(fs::is_fifo(profile));
}

TEST_F(Manager, RoundTripThroughTheRealContainer)
{
    std::string name = "toy ";
    while (name.size() < 250)
        name += "玩具";
    ASSERT_EQ(name.size(), 250u);
    const std::string path = Path(name + ".toy");
    doc.body = BigBody();
    SaveAs(path);
    EXPECT_EQ(mgr->GetFilePath(), path);
    EXPECT_EQ(mgr->GetName(), name);
    EXPECT_EQ(mgr->GetFolder(), home.path());
    EXPECT_TRUE(mgr->HasFile());
    EXPECT_TRUE(prompter.Texts().empty());

    const std::string file = ReadFile(path);
    const std::vector<std::string> lines = FirstLines(file, 6);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_FALSE(lines[0].empty()); // a notice for whoever opens the file as text
    EXPECT_EQ(lines[1], "VER 12100");
    EXPECT_EQ(lines[2], "NAME " + name);
    EXPECT_EQ(lines[3], "ASCII 0");
    EXPECT_EQ(lines[4], "BZIP 1");
    EXPECT_EQ(lines[5], "HEND");
    std::size_t bodyAt = 0;
    for (const std::string& l : lines)
        bodyAt += l.size() + 1;
    EXPECT_EQ(file.compare(bodyAt, 4, "BZh9"), 0);
    EXPECT_EQ(Bunzip(file.substr(bodyAt), Path("body.bz2")), doc.body);

    // Reopened by a fresh manager and document.
    const std::string expected = doc.body;
    delete mgr;
    TestDocument other;
    mgr = CSysManager::GetInstance();
    mgr->SetSysOp(&other);
    other.Touch();
    ASSERT_TRUE(mgr->OpenFileVersion(path));
    EXPECT_EQ(other.loaded, expected);
    EXPECT_EQ(other.lastVersion, 12100);
    EXPECT_EQ(other.lastFolder, home.path());
    EXPECT_EQ(other.lastFileName, name + ".toy");
    EXPECT_EQ(mgr->GetName(), name);
    EXPECT_EQ(mgr->GetCurVersion(), 12100.0f);
    EXPECT_EQ(mgr->m_ascii, 0);
    EXPECT_FALSE(other.IsNeedSave());
    EXPECT_EQ(mgr->GetLockedPath(), path);
    mgr->SetSysOp(&doc);
}

TEST_F(Manager, PartLibraryContainerAndTheLockStaysOnTheProject)
{
    const std::string project = Path("p.toy");
    SaveAs(project);
    const std::string lib = Path("Parts.TOB");
    ASSERT_TRUE(mgr->AddToToyLib(lib));
    const std::string file = ReadFile(lib);
    const std::string header = "VER 12200\nHEND\n";
    ASSERT_EQ(file.compare(0, header.size(), header), 0);
    EXPECT_EQ(Bunzip(file.substr(header.size()), Path("lib.bz2")), doc.library);
    EXPECT_EQ(mgr->GetFilePath(), project);
    EXPECT_EQ(mgr->GetLockedPath(), project);
    EXPECT_FALSE(OtherProcessCanLock(project));
    EXPECT_TRUE(OtherProcessCanLock(lib));
    ASSERT_TRUE(mgr->DecompressLibFile(lib));
    EXPECT_EQ(ReadFile(mgr->GetTempLibraryPath()), header + doc.library);

    // The step before a library is read: the plain copy and its version, or
    // nothing for a file that is no library.
    std::string path = lib;
    int version = -1;
    mgr->DecompressToyLib(path, version);
    EXPECT_EQ(path, mgr->GetTempLibraryPath());
    EXPECT_EQ(version, 12200);
    path = project + ".missing";
    mgr->DecompressToyLib(path, version);
    EXPECT_EQ(path, "");
    EXPECT_EQ(version, 0);

    EXPECT_FALSE(mgr->AddToToyLib(Path("parts.toy")));
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(Manager, VersionDispatch)
{
    // From 11000 on: compressed.
    const std::string current = Path("current.toy");
    SaveAs(current);

    // 10000 to 10999: the plain file itself.
    const std::string plain = Path("old.toy");
    ASSERT_TRUE(WriteFile(plain, "VER 10500\nNAME old\nASCII 1\nHEND\nplain body\n"));
    ASSERT_TRUE(mgr->OpenFileVersion(plain));
    EXPECT_EQ(doc.loaded, "plain body\n");
    EXPECT_EQ(doc.lastVersion, 10500);
    EXPECT_EQ(mgr->m_ascii, 1);
    EXPECT_EQ(mgr->GetFilePath(), plain);
    EXPECT_EQ(mgr->GetLockedPath(), plain);

    // Below 10000, or no version line at all: refused with the read error, and
    // the project that is open stays open, locked and unchanged.
    const std::string ancient = Path("ancient.toy");
    for (const char* text : {"VER 9999\nNAME a\nHEND\n", "NAME a\nHEND\n"}) {
        ASSERT_TRUE(WriteFile(ancient, text));
        doc.calls.clear();
        prompter.Clear();
        EXPECT_FALSE(mgr->OpenFileVersion(ancient)) << text;
        EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kReadError})) << text;
        EXPECT_TRUE(doc.calls.empty()) << text;
        EXPECT_EQ(mgr->GetFilePath(), plain);
        EXPECT_EQ(mgr->GetLockedPath(), plain);
    }

    // A missing file.
    prompter.Clear();
    EXPECT_FALSE(mgr->OpenFileVersion(Path("missing.toy")));
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kCannotOpen}));
    EXPECT_EQ(mgr->GetFilePath(), plain);
}

TEST_F(Manager, DamagedContainersAreRefusedAndTheCurrentProjectIsUntouched)
{
    const std::string current = Path("current.toy");
    doc.body = BigBody().substr(0, 300000);
    SaveAs(current);
    const std::string good = ReadFile(current);
    const std::string loadedBefore = doc.loaded;
    doc.Touch(); // an unsaved change in the current project

    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x21;
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", good.substr(0, good.size() * 2 / 3)},
        {"without its last byte", good.substr(0, good.size() - 1)},
        {"corrupted", flipped},
        {"header only", good.substr(0, good.find("HEND\n") + 5)},
    };
    for (const auto& c : cases) {
        const std::string bad = Path("bad.toy");
        ASSERT_TRUE(WriteFile(bad, c.second));
        prompter.Clear();
        doc.calls.clear();
        EXPECT_FALSE(mgr->OpenFileVersion(bad)) << c.first;
        EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kCannotOpen})) << c.first;
        EXPECT_TRUE(doc.calls.empty()) << c.first;
        EXPECT_EQ(mgr->GetFilePath(), current);
        EXPECT_TRUE(mgr->HasFile());
        EXPECT_EQ(mgr->GetCurVersion(), 12100.0f);
        EXPECT_TRUE(doc.IsNeedSave());
        EXPECT_EQ(mgr->GetLockedPath(), current) << c.first;
    }
    EXPECT_FALSE(OtherProcessCanLock(current));
    (void)loadedBefore;

    // A FIFO named as the project neither holds the open nor replaces the project.
    const std::string fifo = Path("pipe.toy");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    prompter.Clear();
    std::future<bool> opened = std::async(std::launch::async, [&] { return mgr->OpenFileVersion(fifo); });
    const std::chrono::milliseconds limit(testsupport::kEventWaitMs);
    if (opened.wait_for(limit) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        FAIL() << "the open waited on a FIFO";
    }
    EXPECT_FALSE(opened.get());
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kCannotOpen}));
    EXPECT_EQ(mgr->GetFilePath(), current);
}

namespace {
// A container whose body is `zeros` zero bytes: a few hundred bytes on disk.
std::string ZeroBomb(std::uint64_t zeros)
{
    bz_stream bz {};
    EXPECT_EQ(BZ2_bzCompressInit(&bz, 9, 0, 0), BZ_OK);
    std::vector<char> in(1 << 20, '\0'), out(1 << 20);
    std::string packed;
    std::uint64_t left = zeros;
    int rc = BZ_RUN_OK;
    do {
        const unsigned n = unsigned(std::min<std::uint64_t>(left, in.size()));
        bz.next_in = in.data();
        bz.avail_in = n;
        left -= n;
        const int action = left == 0 ? BZ_FINISH : BZ_RUN;
        do {
            bz.next_out = out.data();
            bz.avail_out = unsigned(out.size());
            rc = BZ2_bzCompress(&bz, action);
            packed.append(out.data(), out.size() - bz.avail_out);
        } while (bz.avail_in > 0 || (action == BZ_FINISH && rc != BZ_STREAM_END));
    } while (left > 0);
    BZ2_bzCompressEnd(&bz);
    return "VER 12100\nNAME bomb\nASCII 0\nBZIP 1\nHEND\n" + packed;
}
} // namespace

// Bytes a file carries after its stream are never read, and buy the body no
// room: a bomb followed by megabytes of random bytes is refused as the bomb alone
// is, though the limit of the whole file's size would have let its body pass.
TEST_F(Manager, ABodyThatExpandsFarBeyondItsFileIsRefusedEarly)
{
    EXPECT_EQ(ContainerBodyLimit(0), kExpansionFloor);
    EXPECT_EQ(ContainerBodyLimit(1 << 20), kExpansionFloor + kExpansionFactor * (1 << 20));
    EXPECT_EQ(ContainerBodyLimit(std::uint64_t(1) << 40), kMaxContainerBody);

    const std::string current = Path("current.toy");
    SaveAs(current);
    const std::uint64_t zeros = kExpansionFloor + (std::uint64_t(64) << 20);
    const std::string bomb = ZeroBomb(zeros);
    ASSERT_LT(bomb.size(), 100000u);
    std::mt19937 random(83);
    std::string padding(std::size_t(2) << 20, '\0');
    for (char& c : padding)
        c = char(random());
    ASSERT_GT(ContainerBodyLimit(bomb.size() + padding.size()), zeros);
    for (const std::string& after : {std::string(), padding}) {
        SCOPED_TRACE(after.size());
        const std::string path = Path("bomb.toy");
        ASSERT_TRUE(WriteFile(path, bomb + after));
        prompter.Clear();
        EXPECT_FALSE(mgr->OpenFileVersion(path));
        EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kCannotOpen}));
        EXPECT_EQ(mgr->GetFilePath(), current);
        // Nothing of the attempt is left beside the temporary project.
        const fs::path temp = fs::path(mgr->GetTempProjectPath()).parent_path();
        std::uintmax_t bytesLeft = 0;
        for (const auto& e : fs::directory_iterator(temp))
            if (e.is_regular_file())
                bytesLeft += e.file_size();
        EXPECT_LT(bytesLeft, std::uintmax_t(1) << 20);
    }
}

TEST_F(Manager, AnOpenReadsTheFileItsCheckSawUnlessItChanged)
{
    const std::string a = Path("a.toy"), b = Path("b.toy");
    doc.body = "TYDATA first FILEND";
    SaveAs(a);
    doc.body = "TYDATA second, longer FILEND";
    SaveAs(b);

    // Checked, then the temporary file is rewritten by a save: the open still
    // reads what the file holds.
    ASSERT_TRUE(mgr->CheckOpenable(a));
    doc.Touch();
    ASSERT_TRUE(mgr->SaveProject(b, false));
    ASSERT_TRUE(mgr->OpenFileVersion(a));
    EXPECT_EQ(doc.loaded, "TYDATA first FILEND");

    // Checked, then replaced by another project: the open reads the new one.
    ASSERT_TRUE(mgr->CheckOpenable(a));
    ASSERT_TRUE(WriteFile(a, ReadFile(b)));
    ASSERT_TRUE(mgr->OpenFileVersion(a));
    EXPECT_EQ(doc.loaded, "TYDATA second, longer FILEND");

    // Checked, then broken: refused with its message.
    ASSERT_TRUE(mgr->CheckOpenable(b));
    ASSERT_TRUE(WriteFile(b, "hello"));
    prompter.Clear();
    EXPECT_FALSE(mgr->OpenFileVersion(b));
    EXPECT_EQ(prompter.Texts().size(), 1u);
}

TEST_F(Manager, AProjectWithoutANameLineOpensWithoutTheDocument)
{
    const std::string path = Path("noname.toy");
    ASSERT_TRUE(WriteFile(path, "VER 10100\nASCII 0\nHEND\nbody"));
    doc.Touch();
    EXPECT_TRUE(mgr->OpenFileVersion(path));
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_EQ(mgr->GetFilePath(), "");
    EXPECT_FALSE(doc.IsNeedSave());
}

namespace {
// A document that reads a compressed body while it is decoded, as the program's
// does: it keeps the bytes it saw and refuses once it has seen refuseAt of them,
// or when the body does not end as a project does.
class ReadingDocument : public TestDocument {
public:
    std::string readAhead;
    long long refuseAt = -1;

    bool ReadOpeningProject(CContainerBodyStream& in, const std::string&, int, bool) override
    {
        calls.push_back("ReadOpeningProject");
        readAhead.clear();
        char buf[4096];
        for (unsigned n; (n = in.read(buf, sizeof buf)) > 0;) {
            readAhead.append(buf, n);
            if (refuseAt >= 0 && (long long)readAhead.size() >= refuseAt) {
                platform::Message(kRefusedHere);
                return false;
            }
        }
        if (in.BodyEndsWith("FILEND", 6))
            return true;
        platform::Message(kCutShort);
        return false;
    }
    static constexpr const char* kRefusedHere = "refused here";
    static constexpr const char* kCutShort = "cut short";
    void DropOpeningProject() override { calls.push_back("DropOpeningProject"); }
    // The body read along its decoding is let go as it is read: the open puts in
    // place what this reader kept.
    bool OnOpenFileV1000(std::string& folder, std::string& fileName, int version) override
    {
        const bool opened = TestDocument::OnOpenFileV1000(folder, fileName, version);
        loaded = AfterHeader(readAhead);
        return opened;
    }
};

std::string PlainBytes(const std::string& container)
{
    CContainerBody body;
    EXPECT_TRUE(ReadContainer(container, body));
    std::string plain = body.Header();
    for (const CContainerBody::Chunk& chunk : body.Chunks())
        plain.append(chunk.data.get(), chunk.size);
    return plain;
}

std::size_t CountOf(const std::vector<std::string>& calls, const std::string& call)
{
    return std::size_t(std::count(calls.begin(), calls.end(), call));
}
} // namespace

// The body of several blocks is read by the document while it is decoded. A
// refusal of the document, or damage found in a late block after the document
// read the blocks before it, refuses the file before anything of the current
// project changes; what the document read is dropped. What the document says
// while it reads is shown once its reading stands: not for data that a damaged
// block cut short.
TEST_F(Manager, TheDocumentReadsTheBodyWhileItIsDecodedAndARefusalKeepsTheProject)
{
    ReadingDocument reading;
    mgr->SetSysOp(&reading);
    const std::string current = Path("current.toy");
    const std::string next = Path("next.toy");
    reading.body = "current TYDATA FILEND";
    reading.Touch();
    ASSERT_TRUE(mgr->SaveProject(current, false));
    reading.body = BigBody();
    reading.Touch();
    ASSERT_TRUE(mgr->SaveProject(next, false));
    const std::string good = ReadFile(next);
    const std::string plain = PlainBytes(next);
    ASSERT_TRUE(mgr->OpenFileVersion(current));

    std::string lateDamage = good;
    lateDamage[good.size() - good.size() / 10] ^= 0x21;
    struct Case {
        const char* what;
        std::string bytes;
        long long refuseAt;
        bool opens;
        bool readAll; // the document saw the whole body
        std::vector<std::string> messages;
    } cases[] = {
        {"a good body", good, -1, true, true, {}},
        {"refused by the document in the middle", good, (long long)(plain.size() / 2), false, false,
            {ReadingDocument::kRefusedHere, kCannotOpen}},
        {"a damaged late block", lateDamage, -1, false, false, {kCannotOpen}},
        // Judged in the stream's order: the refusal comes before the damage, and
        // the blocks after it are not decoded to look for any.
        {"a damaged late block the document refuses first", lateDamage, 1000, false, false,
            {ReadingDocument::kRefusedHere, kCannotOpen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("opening.toy");
        ASSERT_TRUE(WriteFile(path, c.bytes));
        ASSERT_TRUE(mgr->OpenFileVersion(current));
        reading.Touch(); // an unsaved change in the current project
        reading.calls.clear();
        reading.readAhead.clear();
        reading.refuseAt = c.refuseAt;
        prompter.Clear();
        EXPECT_EQ(mgr->OpenFileVersion(path), c.opens);
        EXPECT_EQ(prompter.Texts(), c.messages);
        EXPECT_EQ(CountOf(reading.calls, "ReadOpeningProject"), 1u);
        // Whatever the document read is a true beginning of the body.
        EXPECT_EQ(reading.readAhead, plain.substr(0, reading.readAhead.size()));
        EXPECT_EQ(reading.readAhead.size() == plain.size(), c.readAll);
        if (c.opens) {
            EXPECT_EQ(reading.loaded, plain.substr(plain.find("HEND\n") + 5));
            EXPECT_EQ(mgr->GetFilePath(), path);
            continue;
        }
        EXPECT_EQ(CountOf(reading.calls, "OnOpenFileV1000"), 0u);
        EXPECT_EQ(CountOf(reading.calls, "OnCloseProject"), 0u);
        EXPECT_EQ(reading.calls.back(), "DropOpeningProject");
        EXPECT_EQ(mgr->GetFilePath(), current);
        EXPECT_EQ(mgr->GetLockedPath(), current);
        EXPECT_TRUE(reading.IsNeedSave());
    }
    mgr->SetSysOp(&doc);
}

TEST_F(Manager, ARefusingDocumentClosesTheProject)
{
    const std::string path = Path("a.toy");
    SaveAs(path);
    doc.refuseOpen = true;
    doc.calls.clear();
    EXPECT_FALSE(mgr->OpenFileVersion(path));
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"OnOpenFileV1000", "OnCloseProject"}));
    EXPECT_EQ(mgr->GetFilePath(), "");
    EXPECT_EQ(mgr->GetLockedPath(), "");
    EXPECT_TRUE(prompter.Texts().empty());
}

// The profile's list is written while the document opens the project: it ends
// as the list in memory, and a refused open leaves both as they were.
TEST_F(Manager, TheRecentListInTheProfileFollowsOnlyOpensThatSucceed)
{
    const std::string a = Path("a.toy");
    const std::string b = Path("b.toy");
    SaveAs(a);
    SaveAs(b);
    auto onDisk = [] {
        CRecentFileList list;
        list.ReadList();
        return list.Entries();
    };
    ASSERT_EQ(mgr->RecentFiles().Entries(), (std::vector<std::string>{b, a}));
    EXPECT_EQ(onDisk(), mgr->RecentFiles().Entries());

    EXPECT_TRUE(mgr->OpenFileVersion(a));
    EXPECT_EQ(mgr->RecentFiles().Entries(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(onDisk(), mgr->RecentFiles().Entries());

    doc.refuseOpen = true;
    EXPECT_FALSE(mgr->OpenFileVersion(b));
    EXPECT_EQ(mgr->RecentFiles().Entries(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(onDisk(), mgr->RecentFiles().Entries());
}

TEST_F(Manager, SaveWithNothingToSaveWritesNothing)
{
    EXPECT_TRUE(mgr->SaveProject(Path("n.toy"), false));
    EXPECT_TRUE(mgr->SaveProject());
    EXPECT_FALSE(fs::exists(Path("n.toy")));
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_TRUE(prompter.Texts().empty());
    mgr->SetSysOp(nullptr);
    EXPECT_TRUE(mgr->SaveProject());
    EXPECT_FALSE(mgr->IsNeedSave());
}

TEST_F(Manager, SaveQuestion)
{
    // No: nothing is written; Cancel: false.
    doc.Touch();
    prompter.Script({MsgAnswer::No});
    EXPECT_TRUE(mgr->SaveProject());
    prompter.Script({MsgAnswer::Cancel});
    EXPECT_FALSE(mgr->SaveProject());
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"要保存数据吗？", "要保存数据吗？"}));
    EXPECT_EQ(prompter.Requests()[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_TRUE(doc.IsNeedSave());

    // Yes without a path: the dialog; cancelling it saves nothing.
    prompter.Script({MsgAnswer::Yes});
    dialog.Cancel();
    EXPECT_FALSE(mgr->SaveProject());
    ASSERT_EQ(dialog.Requests().size(), 1u);
    EXPECT_EQ(dialog.Requests()[0].filter, "Toy Files (*.toy)|*.toy||");
    EXPECT_TRUE(dialog.Requests()[0].save);

    // A typed name without extension gets ".toy".
    prompter.Script({MsgAnswer::Yes});
    dialog.Choose(Path("typed"));
    EXPECT_TRUE(mgr->SaveProject());
    EXPECT_EQ(mgr->GetFilePath(), Path("typed.toy"));
    EXPECT_TRUE(fs::exists(Path("typed.toy")));
    EXPECT_FALSE(doc.IsNeedSave());

    // Yes with a ".toy" path saves in place without a dialog.
    doc.Touch();
    doc.body = "second version";
    prompter.Script({MsgAnswer::Yes});
    EXPECT_TRUE(mgr->SaveProject());
    EXPECT_EQ(dialog.Requests().size(), 2u);
    ASSERT_TRUE(DecompressContainer(Path("typed.toy"), Path("plain")));
    EXPECT_EQ(TestDocument::AfterHeader(ReadFile(Path("plain"))), "second version");
}

TEST_F(Manager, ExtensionsAndNames)
{
    doc.Touch();
    EXPECT_TRUE(mgr->SaveProject(Path("Capital.TOY"), false)); // any case
    EXPECT_EQ(mgr->GetName(), "Capital");
    doc.Touch();
    EXPECT_FALSE(mgr->SaveProject(Path("other.txt"), false));
    EXPECT_FALSE(mgr->SaveProject(Path("noext"), false));
    // A name that would forge a header line.
    EXPECT_FALSE(mgr->SaveProject(Path("two\nHEND\nlines.toy"), false));
    EXPECT_FALSE(mgr->SaveProject(Path("tab\t.toy"), false));
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_FALSE(fs::exists(Path("two\nHEND\nlines.toy")));
    EXPECT_EQ(mgr->GetFilePath(), Path("Capital.TOY"));
}

TEST_F(Manager, AFailedSaveLeavesTheOldFileAndTheStateIntact)
{
    const std::string path = Path("keep.toy");
    SaveAs(path);
    const std::string before = ReadFile(path);
    doc.Touch();
    doc.body = "new content that must not land";
    rlimit sizeLimit {};
    void (*oldSignal)(int) = SIG_DFL;

    struct Case {
        const char* what;
        std::function<void()> arrange, undo;
        bool obeyPermissions;
    } cases[] = {
        {"read-only folder",
         [&] { fs::permissions(home.path(), fs::perms::owner_read | fs::perms::owner_exec); },
         [&] { fs::permissions(home.path(), fs::perms::owner_all); }, true},
        {"document reports a failure", [&] { doc.failSave = true; }, [&] { doc.failSave = false; },
         false},
        {"document throws", [&] { doc.throwOnSave = true; }, [&] { doc.throwOnSave = false; }, false},
        // The disk filling up while the new file is written: writes past a file
        // size limit fail as on a full disk (the limit's signal ignored).
        {"the disk full midway",
         [&] {
             doc.body = BigBody().substr(0, 1 << 20);
             getrlimit(RLIMIT_FSIZE, &sizeLimit);
             oldSignal = std::signal(SIGXFSZ, SIG_IGN);
             rlimit lower = sizeLimit;
             lower.rlim_cur = 64 * 1024;
             setrlimit(RLIMIT_FSIZE, &lower);
         },
         [&] {
             setrlimit(RLIMIT_FSIZE, &sizeLimit);
             std::signal(SIGXFSZ, oldSignal);
         },
         false},
    };
    for (const Case& c : cases) {
        prompter.Clear();
        c.arrange();
        bool saved = true;
        if (c.obeyPermissions)
            servicestest::RunObeyingPermissions([&] { saved = mgr->SaveProject(path, false); });
        else
            saved = mgr->SaveProject(path, false);
        c.undo();
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(ReadFile(path), before) << c.what;
        EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kSaveFailed})) << c.what;
        EXPECT_TRUE(doc.IsNeedSave()) << c.what;
        EXPECT_EQ(mgr->GetFilePath(), path) << c.what;
        EXPECT_EQ(mgr->GetLockedPath(), path) << c.what;
    }
    EXPECT_FALSE(OtherProcessCanLock(path));
    int files = 0;
    for (const auto& e : fs::directory_iterator(home.path()))
        files += (e.is_regular_file() && e.path().filename().string()[0] == '.') ? 1 : 0;
    EXPECT_EQ(files, 0); // no temporary file left beside the target
}

TEST_F(Manager, AFileHeldByAnotherProgramIsNotReplaced)
{
    const std::string path = Path("shared.toy");
    ASSERT_TRUE(WriteFile(path, "another program's project"));
    platform::File holder;
    ASSERT_TRUE(holder.Open(path, platform::File::modeRead));
    doc.Touch();
    EXPECT_FALSE(mgr->SaveProject(path, false));
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kSaveFailed}));
    EXPECT_EQ(ReadFile(path), "another program's project");
}

TEST_F(Manager, CloseQuestion)
{
    // Cancel: nothing is closed.
    const std::string path = Path("c.toy");
    SaveAs(path);
    doc.Touch();
    doc.calls.clear();
    prompter.Script({MsgAnswer::Cancel});
    EXPECT_FALSE(mgr->CloseProject(true));
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_TRUE(mgr->HasFile());
    EXPECT_EQ(mgr->GetLockedPath(), path);

    // Yes with a ".toy" path: saved in place, then closed.
    doc.body = "saved on close";
    prompter.Script({MsgAnswer::Yes});
    EXPECT_TRUE(mgr->CloseProject(true));
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"OnSaveProject", "OnCloseProject"}));
    EXPECT_EQ(doc.lastFolder, "");
    EXPECT_EQ(doc.lastFileName, "");
    EXPECT_EQ(mgr->GetFilePath(), "");
    EXPECT_FALSE(mgr->HasFile());
    EXPECT_EQ(mgr->GetLockedPath(), "");
    EXPECT_TRUE(OtherProcessCanLock(path));
    ASSERT_TRUE(DecompressContainer(path, Path("plain")));
    EXPECT_EQ(TestDocument::AfterHeader(ReadFile(Path("plain"))), "saved on close");

    // Yes without a path and the dialog cancelled: the close stops.
    doc.Touch();
    doc.calls.clear();
    prompter.Script({MsgAnswer::Yes});
    dialog.Cancel();
    EXPECT_FALSE(mgr->CloseProject(true));
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_TRUE(doc.IsNeedSave());
    ASSERT_EQ(dialog.Requests().size(), 1u);
    EXPECT_EQ(dialog.Requests()[0].filter, "Toy Files (*.toy)|*.toy||");

    // Yes, a path chosen, the save fails: the close stops as well.
    prompter.Clear();
    prompter.Script({MsgAnswer::Yes});
    dialog.Choose(Path("no/such/folder/x"));
    EXPECT_FALSE(mgr->CloseProject(true));
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"要保存当前文件吗？", kSaveFailed,
                                                          "无法保存当前文件！"}));
    // The new file cannot be made, so the document is not asked to write.
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_TRUE(doc.IsNeedSave());

    // Yes and a chosen name without extension.
    prompter.Script({MsgAnswer::Yes});
    dialog.Choose(Path("chosen"));
    EXPECT_TRUE(mgr->CloseProject(true));
    EXPECT_TRUE(fs::exists(Path("chosen.toy")));
    EXPECT_EQ(mgr->GetFilePath(), "");

    // No: closed without saving.
    doc.Touch();
    prompter.Script({MsgAnswer::No});
    EXPECT_TRUE(mgr->CloseProject(true));
    EXPECT_FALSE(doc.IsNeedSave());

    // Without a question when asked not to.
    doc.Touch();
    EXPECT_TRUE(mgr->CloseProject(false));
}

TEST_F(Manager, TheOpenProjectIsLockedUntilClosed)
{
    const std::string a = Path("a.toy");
    const std::string b = Path("b.toy");
    SaveAs(a);
    SaveAs(b);
    ASSERT_TRUE(mgr->OpenFileVersion(a));
    EXPECT_FALSE(OtherProcessCanLock(a));
    EXPECT_TRUE(OtherProcessCanLock(b));
    ASSERT_TRUE(mgr->OpenFileVersion(b));
    EXPECT_TRUE(OtherProcessCanLock(a));
    EXPECT_FALSE(OtherProcessCanLock(b));

    // An auto-save leaves path, changes and lock as they were.
    doc.Touch();
    mgr->AutoSave();
    const std::string autoFile = mgr->GetAutoSaveFolder() + "/Auto Save .toy";
    EXPECT_TRUE(fs::exists(autoFile));
    EXPECT_EQ(mgr->GetFilePath(), b);
    EXPECT_TRUE(doc.IsNeedSave());
    EXPECT_EQ(mgr->GetLockedPath(), b);
    EXPECT_FALSE(OtherProcessCanLock(b));
    EXPECT_TRUE(OtherProcessCanLock(autoFile));

    ASSERT_TRUE(mgr->CloseProject(false));
    EXPECT_TRUE(OtherProcessCanLock(b));
}

TEST_F(Manager, NewProjectStartsWithoutAFile)
{
    SaveAs(Path("old.toy"));
    doc.calls.clear();
    EXPECT_TRUE(mgr->NewProject());
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"CleanResource", "NewProject"}));
    EXPECT_EQ(mgr->GetFilePath(), "");
    EXPECT_FALSE(mgr->HasFile());
    EXPECT_EQ(mgr->GetLockedPath(), "");
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(Manager, ImportGoesToTheDocument)
{
    EXPECT_TRUE(mgr->Import(std::string("/x/model.obj")));
    EXPECT_FALSE(mgr->Import());
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"ImportFile /x/model.obj", "ImportFile"}));
    mgr->SetSysOp(nullptr);
    EXPECT_FALSE(mgr->Import());
}

TEST_F(Manager, TitleUnitsGridAndSingleInstance)
{
    EXPECT_EQ(CSysManager::GetInstance(), mgr);
    std::vector<std::string> titles;
    platform::TitleHook old =
        platform::SetTitleHook([&](const std::string& t) { titles.push_back(t); });
    mgr->SetAppText();
    mgr->SetAppText();
    SaveAs(Path("named.toy"));
    mgr->SetAppText();
    platform::SetTitleHook(old);
    EXPECT_EQ(titles, (std::vector<std::string>{"未命名", "named.toy"}));
    EXPECT_EQ(mgr->GetFileName(), "named.toy");

    EXPECT_EQ(mgr->GetGridSize(0), 0.0);
    mgr->SetGridSize(5.0, 0);
    mgr->SetGridSize(7.0, 1);
    EXPECT_EQ(mgr->GetGridSize(0), 5.0);
    EXPECT_EQ(mgr->GetGridSize(1), -1.0);
    mgr->SetUnitAndPrecision(2, 3, "inch", 0);
    mgr->SetUnitAndPrecision(1, 1, "mm", 1);
    int unit = 9, precision = 9;
    std::string name = "?";
    mgr->GetUnitAndPrecision(unit, precision, name, 1);
    EXPECT_EQ(unit, 9);
    mgr->GetUnitAndPrecision(unit, precision, name, 0);
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(precision, 3);
    EXPECT_EQ(name, "inch");
    EXPECT_TRUE(mgr->SaveProjectAs());
}

TEST_F(Manager, DestructionRemovesOnlyTemporaryFilesWithContent)
{
    // A part appended from a project leaves its plain form in the temporary folder.
    const std::string project = mgr->GetTempProjectPath();
    const std::string library = mgr->GetTempLibraryPath();
    ASSERT_TRUE(WriteFile(project, "VER 12100\nHEND\nbody"));
    ASSERT_TRUE(WriteFile(library, ""));
    delete mgr;
    mgr = CSysManager::GetInstance();
    mgr->SetSysOp(&doc);
    EXPECT_FALSE(fs::exists(project));
    EXPECT_TRUE(fs::exists(library));
}
