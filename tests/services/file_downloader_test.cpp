/*
 * Runs the downloader against a local HTTP server and file URLs, and checks the target file, its
 * part file, the requests sent and the notices raised. The fixture serves one 40000-byte body at
 * /a.bin, and its callback collects the notices. Fetch clears the notices and the server's request
 * log before it starts a download, so Last and Methods describe the latest fetch alone. Files live
 * in a temporary directory, where a transfer grows in a ".df!" part file beside its target.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

#include "services/file_downloader.h"
#include "tests/platform/local_http_server.h"
#include "tests/support/test_support.h"

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

constexpr std::int64_t kServerTime = 1700000000;

// The bytes cycle through 23 values from seed, so a piece put at the wrong offset shows up unless
// it is shifted by a multiple of 23. Bodies seeded 'A' and 'a' differ at every position.
std::string Body(std::size_t n, char seed)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = char(seed + i % 23);
    return s;
}

// lstat does not follow links, so even a dangling symbolic link counts as existing.
bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Whole seconds since the epoch, or -1 when the file cannot be read by stat.
std::int64_t ModTime(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? std::int64_t(st.st_mtime) : -1;
}

// Sets access and modification time alike. A failed assertion here leaves only this helper; the
// calling test goes on.
void SetModTime(const std::string& path, std::int64_t t)
{
    const timespec times[2] = {{time_t(t), 0}, {time_t(t), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class Downloader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Ok());
        server.Put("/a.bin", {body, kServerTime});
        loader.m_notify = [this](std::uint32_t code, std::int64_t value) {
            notices.emplace_back(code, value);
        };
    }
    // Returns Download's result: nonzero when the target was fetched, 0 when it was refused,
    // stopped or not needed.
    int Fetch(const std::string& name, const std::string& path = "/a.bin")
    {
        notices.clear();
        server.ClearRequests();
        return loader.Download(dir.file(name).c_str(), server.Url(path).c_str());
    }
    // The value of the last notice of a kind; -1 when there was none.
    std::int64_t Last(std::uint32_t kind) const
    {
        // A code holds the kind in its low 16 bits and the download id above them, hence the mask.
        // The start notice is skipped because its value is the id and not a progress figure.
        std::int64_t v = -1;
        for (const auto& n : notices)
            if (n.first != CFileDownloader::kNotifyStart && (n.first & 0xffff) == kind)
                v = n.second;
        return v;
    }
    std::vector<std::string> Methods() const
    {
        std::vector<std::string> m;
        for (const auto& r : server.Requests())
            m.push_back(r.method);
        return m;
    }

    const std::string body = Body(40000, 'A');
    testhttp::LocalHttpServer server;
    testsupport::TempDir dir;
    CFileDownloader loader;
    std::vector<std::pair<std::uint32_t, std::int64_t>> notices;
};

} // namespace

TEST_F(Downloader, HttpFetchReplacesTheTargetAndTakesTheServerTime)
{
    ASSERT_TRUE(WriteFile(dir.file("a.bin"), "old"));
    ASSERT_NE(Fetch("a.bin"), 0);
    EXPECT_EQ(ReadFile(dir.file("a.bin")), body);
    EXPECT_FALSE(Exists(dir.file("a.bin.df!")));
    EXPECT_EQ(ModTime(dir.file("a.bin")), kServerTime);
    EXPECT_EQ(loader.m_remoteFileTime, kServerTime);
    // The id is needed only while the transfer runs; the member reads 0 again afterwards, and the
    // start notice is where the test learns it.
    EXPECT_EQ(loader.m_downloadId.load(), 0);
    EXPECT_EQ(loader.m_target, dir.file("a.bin"));
    EXPECT_EQ(loader.m_partFile, dir.file("a.bin.df!"));

    // Start notice with the id, then every notice tagged with the same id.
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices[0].first, CFileDownloader::kNotifyStart);
    const std::int64_t id = notices[0].second;
    EXPECT_NE(id, 0);
    for (std::size_t i = 1; i < notices.size(); ++i)
        EXPECT_EQ(std::int64_t(notices[i].first >> 16), id);
    EXPECT_EQ(Last(CFileDownloader::kNotifyTotal), 40000);
    EXPECT_EQ(Last(CFileDownloader::kNotifyReceived), 40000);
    EXPECT_GE(Last(CFileDownloader::kNotifyRate), 0);
    EXPECT_EQ(Last(CFileDownloader::kNotifyResume), -1);
    // A preset id is used as it is.
    loader.m_downloadId = 4242;
    ASSERT_NE(Fetch("b.bin"), 0);
    EXPECT_EQ(notices[0].second, 4242);
    EXPECT_EQ(notices[1].first >> 16, 4242u);

    // A path the server does not have gives 0 and leaves no target behind.
    EXPECT_EQ(Fetch("c.bin", "/none"), 0);
    EXPECT_FALSE(Exists(dir.file("c.bin")));
}

TEST_F(Downloader, SameSizeTargetIsFetchedAgainOnlyWhenADayOlder)
{
    const std::string mine = Body(40000, 'a'); // same size, other bytes
    ASSERT_TRUE(WriteFile(dir.file("a.bin"), mine));
    // Half a day older than the server's copy: the HEAD answer settles it, no GET follows, and the
    // result is 0 although the target is intact.
    SetModTime(dir.file("a.bin"), kServerTime - 43200);
    EXPECT_EQ(Fetch("a.bin"), 0);
    EXPECT_EQ(ReadFile(dir.file("a.bin")), mine);
    EXPECT_EQ(Methods(), std::vector<std::string>{"HEAD"});
    EXPECT_FALSE(Exists(dir.file("a.bin.df!")));

    // Exactly one day, 86400 seconds, already counts as a day older.
    SetModTime(dir.file("a.bin"), kServerTime - 86400);
    ASSERT_NE(Fetch("a.bin"), 0);
    EXPECT_EQ(ReadFile(dir.file("a.bin")), body);

    // Another size is fetched whatever its age.
    ASSERT_TRUE(WriteFile(dir.file("a.bin"), "short"));
    // The target is now newer than the server's copy, so only its size, 5 bytes against 40000, can
    // cause the fetch.
    SetModTime(dir.file("a.bin"), kServerTime + 1000);
    ASSERT_NE(Fetch("a.bin"), 0);
    EXPECT_EQ(ReadFile(dir.file("a.bin")), body);
}

TEST_F(Downloader, APartFileIsContinued)
{
    ASSERT_TRUE(WriteFile(dir.file("a.bin.df!"), body.substr(0, 15000)));
    ASSERT_NE(Fetch("a.bin"), 0);
    EXPECT_EQ(ReadFile(dir.file("a.bin")), body);
    // Resume tells the offset and Received counts this transfer's bytes alone: 15000 + 25000 =
    // 40000.
    EXPECT_EQ(Last(CFileDownloader::kNotifyResume), 15000);
    EXPECT_EQ(Last(CFileDownloader::kNotifyReceived), 25000);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].method, "GET");
    EXPECT_EQ(server.Requests()[1].range, "15000-");
}

TEST_F(Downloader, StopEndsATransferAndHoldsUntilReset)
{
    // The server keeps the transfer alive a byte at a time: it never stalls, so
    // only the stop can end it.
    server.Put("/slow.bin", {body, kServerTime, 2000, true});
    // Fetch blocks the test's own thread, so the stop has to come from another. It waits for 2000
    // bytes on disk, which ensures that there is a part file to check and to continue later.
    std::thread stopper([this] {
        EXPECT_TRUE(testhttp::WaitUntil([this] {
            return server.Holding() && testhttp::FileSize(dir.file("slow.bin.df!")) >= 2000;
        }));
        EXPECT_TRUE(loader.IsBusy());
        loader.Stop();
        if (!loader.WaitIdle(std::chrono::milliseconds(testsupport::kEventWaitMs))) {
            ADD_FAILURE() << "the stop did not end the transfer";
            // Lets the server end the held transfer, so that Fetch returns and the test fails
            // instead of hanging.
            server.Release();
        }
    });
    EXPECT_EQ(Fetch("slow.bin", "/slow.bin"), 0);
    stopper.join();
    // The server notices the closed connection in its own time, so the count is waited for.
    EXPECT_TRUE(testhttp::WaitUntil([this] { return server.ClosedWhileHeld() == 1; }));
    EXPECT_FALSE(loader.IsBusy());
    EXPECT_FALSE(Exists(dir.file("slow.bin")));
    // What arrived stays in the part file.
    const std::string part = ReadFile(dir.file("slow.bin.df!"));
    ASSERT_GE(part.size(), 2000u);
    EXPECT_EQ(part, body.substr(0, part.size()));

    // Still stopped: nothing is asked of the server.
    EXPECT_EQ(Fetch("slow.bin", "/a.bin"), 0);
    EXPECT_TRUE(server.Requests().empty());

    loader.ResetStop();
    // Both paths serve the same body, so the part file left by /slow.bin is a valid beginning for
    // /a.bin, and the range starts at its length.
    ASSERT_NE(Fetch("slow.bin", "/a.bin"), 0);
    EXPECT_EQ(ReadFile(dir.file("slow.bin")), body);
    EXPECT_EQ(server.Requests().back().range, std::to_string(part.size()) + "-");
}

TEST_F(Downloader, FileUrlsAreCopiedAndOtherUrlsRefused)
{
    ASSERT_TRUE(WriteFile(dir.file("source.txt"), body));
    // A part file is continued for a file URL too: the first 100 bytes are kept and the copy
    // resumes at 100.
    ASSERT_TRUE(WriteFile(dir.file("copy.txt.df!"), body.substr(0, 100)));
    const std::string url = "file://" + dir.file("source.txt");
    ASSERT_NE(loader.Download(dir.file("copy.txt").c_str(), url.c_str()), 0);
    EXPECT_EQ(ReadFile(dir.file("copy.txt")), body);
    EXPECT_EQ(Last(CFileDownloader::kNotifyResume), 100);

    EXPECT_EQ(loader.Download(dir.file("x").c_str(), "gopher://127.0.0.1/x"), 0);
    // A bare path without a scheme is refused even though the file exists.
    EXPECT_EQ(loader.Download(dir.file("x").c_str(), dir.file("source.txt").c_str()), 0);
    EXPECT_EQ(loader.Download(nullptr, url.c_str()), 0);
    EXPECT_EQ(loader.Download(dir.file("x").c_str(), nullptr), 0);
    EXPECT_FALSE(Exists(dir.file("x")));

    // The source has 40000 bytes, well over this limit, so the copy fails and leaves no target.
    loader.m_maxBytes = 1000;
    EXPECT_EQ(loader.Download(dir.file("big.txt").c_str(), url.c_str()), 0);
    EXPECT_FALSE(Exists(dir.file("big.txt")));
}
