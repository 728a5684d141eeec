/*
 * Runs the manager's news download against a local HTTP server and checks the requests, the files
 * on disk and the flags. SetUp clears the manager's flags and puts an index and its files on the
 * server. A test then writes the ini through Configure, without which there is no server to ask,
 * and calls the download with a made-up time. The download works on the calling thread, so the
 * test that closes it midway runs it on a second thread and watches its progress through the
 * server and the part file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

#include "services/sys_manager.h"
#include "tests/platform/local_http_server.h"
#include "tests/services/services_test_util.h"
#include "tests/support/test_support.h"

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

constexpr std::int64_t kServerTime = 1700000000;

std::tm At(int hour, int day)
{
    std::tm t{};
    t.tm_hour = hour;
    t.tm_mday = day;
    return t;
}

// lstat does not follow links, so a symbolic link counts as existing even if its target is
// missing.
bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

class NewsDownload : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body but not TearDown, which then deletes a null
    // pointer, and that does nothing.
    void SetUp() override
    {
        ASSERT_TRUE(server.Ok());
        manager = CSysManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        Reset();
        server.Put("/news/lastNewIdx.txt",
                   {"### this week\r\n1 a.txt first 5\r\n2 ../escape.txt bad 5\r\n"
                    "3 b.png second 8\r\n",
                    kServerTime});
        server.Put("/news/a.txt", {"news one", kServerTime});
        server.Put("/news/b.png", {std::string(5000, 'p'), kServerTime});
        // The server does hold the file that "../escape.txt" leads to, so its absence on disk
        // later shows that the entry was refused, not that the fetch failed.
        server.Put("/escape.txt", {"outside", kServerTime});
    }
    // The manager lives in this test's home: made here, deleted at the end.
    void TearDown() override { delete manager; }
    void Reset()
    {
        manager->m_closeRequested = false;
        manager->m_newsFound = false;
        manager->NewsDownloader().ResetStop();
    }
    void Configure(const std::string& baseUrl, const std::string& hour = "")
    {
        std::string ini = "\r\n[News]\r\nBaseUrl=" + baseUrl + "\r\n";
        if (!hour.empty())
            ini += "Hour=" + hour + "\r\n";
        ASSERT_TRUE(WriteFile(home.file("Quillon.ini"), ini));
    }
    std::string News(const std::string& name) const { return home.file("LastNews/" + name); }

    // Members are destroyed in reverse order, so the home folder outlives the server; TearDown has
    // deleted the manager before either goes.
    servicestest::FreshHome home;
    testhttp::LocalHttpServer server;
    CSysManager* manager = nullptr;
};

} // namespace

TEST_F(NewsDownload, WithoutAServerNothingHappens)
{
    EXPECT_FALSE(CSysManager::HasNewsServer());
    EXPECT_TRUE(manager->DownLoadLastNewsFormServer(At(12, 1)));
    Configure("gopher://127.0.0.1/news/");
    EXPECT_FALSE(CSysManager::HasNewsServer());
    // Hour 12 on day 1 is within the default schedule, so the refused address alone keeps the
    // download from starting.
    EXPECT_TRUE(manager->DownLoadLastNewsFormServer(At(12, 1)));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(Exists(News("lastNewIdx.txt")));
    EXPECT_FALSE(manager->m_newsFound.load());
}

TEST_F(NewsDownload, ScheduledFetchGetsTheIndexAndItsFiles)
{
    Configure(server.Url("/news/"));
    EXPECT_TRUE(CSysManager::HasNewsServer());
    // Outside the scheduled hour, or on a day of the wrong parity: nothing.
    EXPECT_TRUE(manager->DownLoadLastNewsFormServer(At(10, 1)));
    EXPECT_TRUE(manager->DownLoadLastNewsFormServer(At(12, 2)));
    EXPECT_TRUE(server.Requests().empty());

    // True above meant that nothing was due. A fetch that ran returns false even when it succeeds,
    // so success is read from m_newsFound.
    EXPECT_FALSE(manager->DownLoadLastNewsFormServer(At(11, 1)));
    EXPECT_TRUE(manager->m_newsFound.load());
    EXPECT_EQ(ReadFile(News("a.txt")), "news one");
    EXPECT_EQ(ReadFile(News("b.png")), std::string(5000, 'p'));
    for (const auto& r : server.Requests())
        EXPECT_EQ(r.path.compare(0, 6, "/news/"), 0) << r.path;
    // A request for "/news/../escape.txt" would pass the prefix check above, so the place where
    // the file would land, one level above LastNews, is checked too.
    EXPECT_FALSE(Exists(home.file("escape.txt")));

    gomb::cvector<_LASTNEWS> news;
    ASSERT_TRUE(manager->GetLastNews(news));
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0].fileName, "a.txt");
    EXPECT_EQ(news[1].displayTime, 8000);

    // The index is gone from the server: the files of the one held here are
    // still fetched, and only those that changed come again.
    manager->m_newsFound = false;
    server.Remove("/news/lastNewIdx.txt");
    // With its local copy gone a.txt has to come again, while b.png stays as the first fetch left
    // it.
    ASSERT_EQ(std::remove(News("a.txt").c_str()), 0);
    server.ClearRequests();
    EXPECT_FALSE(manager->DownLoadLastNewsFormServer(At(13, 1)));
    EXPECT_EQ(ReadFile(News("a.txt")), "news one");
    EXPECT_TRUE(manager->m_newsFound.load());
    int gets = 0;
    for (const auto& r : server.Requests())
        gets += r.method == "GET";
    EXPECT_EQ(gets, 1); // a.txt only: b.png is as new as the server's
}

TEST_F(NewsDownload, ClosingRequestedFetchesNothing)
{
    Configure(server.Url("/news"), "05");
    manager->m_closeRequested = true;
    // A requested close also returns false, so the empty request list and the unset flag tell it
    // from a fetch.
    EXPECT_FALSE(manager->DownLoadLastNewsFormServer(At(5, 2)));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(manager->m_newsFound.load());
}

TEST_F(NewsDownload, CloseStopsARunningTransfer)
{
    Configure(server.Url("/news/"));
    // Kept alive a byte at a time: the transfer never stalls, so only the close
    // can end it.
    server.Put("/news/a.txt", {std::string(30000, 'a'), kServerTime, 1000, true});
    std::thread worker([this] { manager->DownLoadLastNewsFormServer(At(12, 1)); });
    EXPECT_TRUE(testhttp::WaitUntil([this] {
        return server.Holding() && testhttp::FileSize(News("a.txt.df!")) >= 1000;
    }));
    manager->CloseLastNewsDownload();
    // EXPECT and ADD_FAILURE let the test go on to the join; returning early would destroy a
    // joinable thread, which ends the program. Release lets a transfer that ignored the close run
    // out, so that the join can return.
    if (!manager->NewsDownloader().WaitIdle(std::chrono::milliseconds(testsupport::kEventWaitMs))) {
        ADD_FAILURE() << "the close did not stop the transfer";
        server.Release();
    }
    worker.join();
    EXPECT_TRUE(testhttp::WaitUntil([this] { return server.ClosedWhileHeld() == 1; }));
    // The stopped file stays a part file, and no later file was fetched.
    EXPECT_FALSE(Exists(News("a.txt")));
    const std::string part = ReadFile(News("a.txt.df!"));
    EXPECT_GE(part.size(), 1000u);
    EXPECT_EQ(part, std::string(part.size(), 'a'));
    EXPECT_FALSE(Exists(News("b.png")));
    EXPECT_FALSE(manager->m_newsFound.load());
}
