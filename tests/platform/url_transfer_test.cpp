/*
 * Checks URL classification, name joining and downloading, using files in a temporary folder and
 * an HTTP server run by the test itself. A fetch writes into a part file, and what that file
 * already holds decides whether the transfer starts fresh, resumes or needs no request. Results
 * are judged from three sides: the bytes on disk, the progress gathered in Recorded, and the Range
 * values the server logged. Steps within a test share the folder and server, so the order matters:
 * logs are cleared and switches reset before the checks that rely on them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/url_transfer.h"
#include "tests/platform/local_http_server.h"
#include "tests/support/test_support.h"

using namespace platform;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Makes n repeatable bytes that show a misplaced resume. The i / 13 term shifts the sequence, so
// it repeats after 169 bytes and not after 26: indexes 0, 1 and 13 give 'a', 'h' and 'o'. The
// resume offsets used below (4000, 12345, 1000) are not multiples of 169, so data continued from
// the source's start would not match.
std::string Pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = char('a' + (i * 7 + i / 13) % 26);
    return s;
}

// Keeps the latest progress values of one fetch. The -1 in resume and total means that kind was
// never reported, which differs from a reported 0.
struct Recorded {
    std::int64_t resume = -1;
    std::int64_t total = -1;
    std::uint64_t received = 0;
    int chunks = 0;
    // The returned function holds a pointer to this object, so the object must stay in place until
    // the fetch has returned.
    std::function<void(UrlProgress, std::uint64_t)> Callback()
    {
        return [this](UrlProgress kind, std::uint64_t value) {
            switch (kind) {
            case UrlProgress::Resume: resume = std::int64_t(value); break;
            case UrlProgress::Total: total = std::int64_t(value); break;
            // Received is a running count that may repeat but must not fall. It covers this
            // transfer only, without the bytes a resumed file already had.
            case UrlProgress::Received:
                EXPECT_GE(value, received);
                received = value;
                ++chunks;
                break;
            }
        };
    }
};

// lstat looks at the name itself, so even a symbolic link with no target counts as existing.
bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

// Schemes match without regard to case and must match in full: "httpx" is not taken for "http",
// and a bare path has no scheme at all.
TEST(UrlTransfer, SchemesAndJoinedNames)
{
    const struct {
        const char* url;
        UrlKind kind;
    } cases[] = {
        {"http://example.org/a", UrlKind::Http}, {"HTTPS://example.org/", UrlKind::Http},
        {"ftp://example.org/x", UrlKind::Ftp},   {"file:///tmp/x", UrlKind::File},
        {"FILE:/tmp/x", UrlKind::File},          {"gopher://example.org/", UrlKind::Unsupported},
        {"scp://h/x", UrlKind::Unsupported},     {"/tmp/x", UrlKind::Unsupported},
        {"", UrlKind::Unsupported},              {"httpx://h/", UrlKind::Unsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlKindOf(c.url), c.kind) << c.url;

    // The slash between folder and name is added only when the folder lacks one.
    EXPECT_EQ(UrlJoin("http://h/news/", "a.txt"), "http://h/news/a.txt");
    EXPECT_EQ(UrlJoin("http://h/news", "a.txt"), "http://h/news/a.txt");
    // Nothing in a name can reach outside its folder or add a query or fragment.
    EXPECT_EQ(UrlJoin("http://h/n/", "a b?c#d/..%"), "http://h/n/a%20b%3Fc%23d%2F..%25");
    // Names are escaped byte by byte in UTF-8, so each of these two characters becomes three %XX
    // groups.
    EXPECT_EQ(UrlJoin("http://h/n/", "新闻.txt"), "http://h/n/%E6%96%B0%E9%97%BB.txt");
}

// The third argument of FetchUrlInto is the size the caller expects, with -1 for unknown. The
// default options {} set no stop flag.
TEST(UrlTransfer, FileUrlFetchesWholeAndResumesAPartFile)
{
    testsupport::TempDir dir;
    const std::string body = Pattern(10000);
    ASSERT_TRUE(WriteFile(dir.file("source.bin"), body));
    const std::string url = "file://" + dir.file("source.bin");

    Recorded whole;
    ASSERT_EQ(FetchUrlInto(url, dir.file("a.df!"), -1, {}, whole.Callback()), UrlResult::Done);
    EXPECT_EQ(ReadFile(dir.file("a.df!")), body);
    EXPECT_EQ(whole.resume, -1);
    EXPECT_EQ(whole.total, 10000);
    EXPECT_EQ(whole.received, 10000u);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("a.df!").c_str(), &st), 0);
    // The mask drops the file type bits; what remains must give read and write to the owner and
    // nothing to others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The first 4000 bytes are already there, so the fetch reports 4000 as the resume point, the
    // full 10000 as the total, and 10000 - 4000 = 6000 received.
    ASSERT_TRUE(WriteFile(dir.file("b.df!"), body.substr(0, 4000)));
    Recorded rest;
    ASSERT_EQ(FetchUrlInto(url, dir.file("b.df!"), -1, {}, rest.Callback()), UrlResult::Done);
    EXPECT_EQ(ReadFile(dir.file("b.df!")), body);
    EXPECT_EQ(rest.resume, 4000);
    EXPECT_EQ(rest.total, 10000);
    EXPECT_EQ(rest.received, 6000u);

    // A part file longer than the source is not its beginning: fetched afresh.
    ASSERT_TRUE(WriteFile(dir.file("c.df!"), body + "tail"));
    ASSERT_EQ(FetchUrlInto(url, dir.file("c.df!"), -1, {}, nullptr), UrlResult::Done);
    EXPECT_EQ(ReadFile(dir.file("c.df!")), body);

    EXPECT_EQ(FetchUrlInto("file://" + dir.file("missing"), dir.file("d.df!"), -1, {}, nullptr),
              UrlResult::Failed);
}

TEST(UrlTransfer, RefusesWhatItMustNotTouch)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(WriteFile(dir.file("source.bin"), Pattern(100)));
    const std::string url = "file://" + dir.file("source.bin");
    // Schemes outside the four are refused before any file is made.
    EXPECT_EQ(FetchUrlInto("dict://127.0.0.1/x", dir.file("x.df!"), -1, {}, nullptr),
              UrlResult::Failed);
    EXPECT_FALSE(Exists(dir.file("x.df!")));
    // A part file that is a symbolic link is not followed.
    ASSERT_TRUE(WriteFile(dir.file("victim"), "keep"));
    ASSERT_EQ(::symlink(dir.file("victim").c_str(), dir.file("l.df!").c_str()), 0);
    EXPECT_EQ(FetchUrlInto(url, dir.file("l.df!"), -1, {}, nullptr), UrlResult::Failed);
    EXPECT_EQ(ReadFile(dir.file("victim")), "keep");
    // A source above the size limit fails.
    UrlTransferOptions small;
    small.maxBytes = 50;
    EXPECT_EQ(FetchUrlInto(url, dir.file("big.df!"), -1, small, nullptr), UrlResult::Failed);
    // The part file may keep what arrived before the limit struck, but never more than the 50
    // bytes allowed.
    EXPECT_LE(ReadFile(dir.file("big.df!")).size(), 50u);
    // A stop requested before the start ends it at once.
    std::atomic<bool> stop{true};
    UrlTransferOptions stopped;
    stopped.stop = &stop;
    EXPECT_EQ(FetchUrlInto(url, dir.file("s.df!"), -1, stopped, nullptr), UrlResult::Stopped);
}

TEST(UrlTransfer, HttpQueryFetchAndResume)
{
    testhttp::LocalHttpServer server;
    ASSERT_TRUE(server.Ok());
    const std::string body = Pattern(50000);
    server.Put("/news/a.bin", {body, 1700000000});
    testsupport::TempDir dir;

    UrlInfo info;
    ASSERT_EQ(QueryUrl(server.Url("/news/a.bin"), {}, info), UrlResult::Done);
    EXPECT_EQ(info.size, 50000);
    EXPECT_EQ(info.modified, 1700000000);
    EXPECT_EQ(QueryUrl(server.Url("/news/none"), {}, info), UrlResult::Failed);

    UrlTransferOptions options;
    options.userAgent = "LastNews Download a.bin";
    Recorded whole;
    ASSERT_EQ(FetchUrlInto(server.Url("/news/a.bin"), dir.file("a.df!"), 50000, options,
                           whole.Callback()),
              UrlResult::Done);
    EXPECT_EQ(ReadFile(dir.file("a.df!")), body);
    EXPECT_EQ(whole.total, 50000);
    // Stops the test here if nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(server.Requests().empty());
    // With no part file beforehand, no range may be asked for.
    EXPECT_EQ(server.Requests().back().range, "");

    // Resume: only the missing bytes are asked for.
    server.ClearRequests();
    ASSERT_TRUE(WriteFile(dir.file("b.df!"), body.substr(0, 12345)));
    Recorded rest;
    ASSERT_EQ(FetchUrlInto(server.Url("/news/a.bin"), dir.file("b.df!"), 50000, options,
                           rest.Callback()),
              UrlResult::Done);
    EXPECT_EQ(ReadFile(dir.file("b.df!")), body);
    EXPECT_EQ(rest.resume, 12345);
    // 50000 - 12345 = 37655 bytes travel. The part holds offsets 0 to 12344, so the open-ended
    // range below starts at 12345.
    EXPECT_EQ(rest.received, 50000u - 12345u);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].range, "12345-");

    // A server that ignores the range: the part file starts again from empty.
    server.IgnoreRange(true);
    // The server now answers with the full body. Appending it to these 999 bytes would give 50999
    // bytes, so the old content has to go first.
    ASSERT_TRUE(WriteFile(dir.file("c.df!"), body.substr(0, 999)));
    ASSERT_EQ(FetchUrlInto(server.Url("/news/a.bin"), dir.file("c.df!"), -1, options, nullptr),
              UrlResult::Done);
    EXPECT_EQ(ReadFile(dir.file("c.df!")), body);
    server.IgnoreRange(false);

    // A part file already whole needs no request.
    server.ClearRequests();
    // b.df! was completed above and its 50000 bytes equal the expected size, which settles the
    // matter without asking the server.
    EXPECT_EQ(FetchUrlInto(server.Url("/news/a.bin"), dir.file("b.df!"), 50000, options, nullptr),
              UrlResult::Done);
    EXPECT_TRUE(server.Requests().empty());

    // The server sends more than it announced beforehand: refused.
    EXPECT_EQ(FetchUrlInto(server.Url("/news/a.bin"), dir.file("d.df!"), 100, options, nullptr),
              UrlResult::Failed);
    EXPECT_EQ(FetchUrlInto(server.Url("/news/none"), dir.file("e.df!"), -1, options, nullptr),
              UrlResult::Failed);
}

TEST(UrlTransfer, StopEndsAHeldTransferAndKeepsWhatArrived)
{
    testhttp::LocalHttpServer server;
    ASSERT_TRUE(server.Ok());
    const std::string body = Pattern(30000);
    // The last value makes the server send 1000 bytes and then hold the connection open, so the
    // fetch cannot finish by itself.
    testhttp::LocalHttpServer::File held{body, 1700000000, 1000};
    server.Put("/slow.bin", held);
    testsupport::TempDir dir;

    std::atomic<bool> stop{false};
    UrlTransferOptions options;
    options.stop = &stop;
    // The fetch blocks this thread, so the stop must come from another. It waits for both sides:
    // the server is holding, and the client has written the 1000 bytes the later checks count on.
    std::thread stopper([&] {
        // Held, with the first bytes in the part file.
        EXPECT_TRUE(testhttp::WaitUntil([&] {
            return server.Holding() && testhttp::FileSize(dir.file("slow.df!")) == 1000;
        }));
        // Set even when the wait above failed, because EXPECT does not leave the function; the
        // fetch is still told to end.
        stop = true;
    });
    // Stopped, not Failed: the stop ended it, not the stall limit; and the
    // connection was closed, not left to the server.
    EXPECT_EQ(FetchUrlInto(server.Url("/slow.bin"), dir.file("slow.df!"), -1, options, nullptr),
              UrlResult::Stopped);
    // The thread uses locals by reference and must be joined before they go. The fetch above is
    // checked with EXPECT for this reason too: an early return with a joinable thread would end
    // the whole program.
    stopper.join();
    // The server notices the closed connection in its own time, so this is polled.
    EXPECT_TRUE(testhttp::WaitUntil([&] { return server.ClosedWhileHeld() == 1; }));
    EXPECT_EQ(ReadFile(dir.file("slow.df!")), body.substr(0, 1000));

    // The next attempt asks for the rest only.
    server.Put("/slow.bin", {body, 1700000000});
    server.ClearRequests();
    ASSERT_EQ(FetchUrlInto(server.Url("/slow.bin"), dir.file("slow.df!"), -1, {}, nullptr),
              UrlResult::Done);
    EXPECT_EQ(ReadFile(dir.file("slow.df!")), body);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].range, "1000-");
}
