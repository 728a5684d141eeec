#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/paths.h"
#include "tests/platform/local_http_server.h"
#include "tests/shell/program_test_fixture.h"

namespace {

using platform::MsgAnswer;
using shelltest::ProgramTest;

// A scheduled hour that makes the news due now: this hour, and a last digit
// whose parity differs from today's.
std::string HourDueNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::snprintf(text, sizeof text, "%02d%d", local.tm_hour, local.tm_mday % 2 == 0 ? 1 : 0);
    return text;
}

// Gives the settings file a news server for the life of the object, then puts
// the file back as it was and removes the fetched news.
class NewsSettings {
public:
    explicit NewsSettings(const std::string& text)
        : m_path(platform::paths::ConfigFile("Quillon.ini")),
          m_had(std::filesystem::exists(m_path)), m_old(testsupport::ReadFile(m_path))
    {
        EXPECT_TRUE(testsupport::WriteFile(m_path, m_old + text));
    }
    ~NewsSettings()
    {
        if (m_had)
            testsupport::WriteFile(m_path, m_old);
        else
            std::filesystem::remove(m_path);
        std::filesystem::remove_all(platform::paths::CacheFile("LastNews"));
    }

private:
    std::string m_path;
    bool m_had;
    std::string m_old;
};

TEST_F(ProgramTest, TheNewsWorkerFetchesAndTheExitStopsIt)
{
    testhttp::LocalHttpServer server;
    ASSERT_TRUE(server.Ok());
    server.Put("/n/lastNewIdx.txt", {"1 a.txt first 5\r\n2 b.txt second 5\r\n", 1700000000});
    // The first news file stops after its first bytes and goes on a byte at a
    // time: it never stalls, so only the exit can end it.
    server.Put("/n/a.txt", {std::string(20000, 'a'), 1700000000, 100, true});
    server.Put("/n/b.txt", {"b", 1700000000});
    NewsSettings settings("\r\n[News]\r\nBaseUrl=" + server.Url("/n/") + "\r\nHour="
                          + HourDueNow() + "\r\n");
    Start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return server.Holding()
                   && testhttp::FileSize(platform::paths::CacheFile("LastNews/a.txt.df!")) >= 100;
        },
        testsupport::kEventWaitMs));
    EXPECT_FALSE(Manager().m_newsDownloadDone.load());

    prompter.Script({MsgAnswer::Yes});
    EXPECT_EQ(CloseInLoop(), 0);
    // The exit stopped the transfer (the worker would still be in it otherwise)
    // and the connection was closed.
    EXPECT_TRUE(app->NewsWorker().Finished());
    EXPECT_TRUE(Manager().m_newsDownloadDone.load());
    EXPECT_TRUE(testhttp::WaitUntil([&] { return server.ClosedWhileHeld() == 1; }));
    const std::string part =
        testsupport::ReadFile(platform::paths::CacheFile("LastNews/a.txt.df!"));
    EXPECT_GE(part.size(), 100u);
    EXPECT_EQ(part, std::string(part.size(), 'a'));
    EXPECT_FALSE(testsupport::ReadFile(platform::paths::CacheFile("LastNews/lastNewIdx.txt")).empty());
    EXPECT_TRUE(testsupport::ReadFile(platform::paths::CacheFile("LastNews/b.txt")).empty());
    app.reset();
}

} // namespace
