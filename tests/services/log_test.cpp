/*
 * Checks CLog by writing through it and reading the log file back line by line. SetLog chooses the
 * file and the level, empties the file and writes a first line with only the time; until it
 * succeeds, PutLog does nothing. After that each PutLog within the level adds one line with time,
 * type letter, place and text. Expected line counts below therefore include that first line.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "services/log.h"
#include "tests/services/services_test_util.h"
#include "tests/support/test_support.h"

namespace {

// A line end at the close of the file adds no empty entry, so the size is the number of log lines.
// A carriage return would stay inside its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Matches a line with nothing but the time, as SetLog writes it. The string below repeats the
// pattern because a std::regex cannot be joined into a longer one.
const std::regex kStart(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3})");
const char* const kStamp = R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3})";

} // namespace

TEST(Log, NothingIsWrittenBeforeSetLog)
{
    servicestest::FreshHome home;
    CLog log;
    log.PutLog(0, "CSysManager::OnOpenFileV1000", "a.toy");
    // An empty path is how the object shows that logging is off.
    EXPECT_STREQ(log.GetPath(), "");
    EXPECT_TRUE(testsupport::ReadFile(home.file("QNLog.txt")).empty());
}

TEST(Log, LineFormatAndLevelFilter)
{
    servicestest::FreshHome home;
    CLog log;
    log.SetLog(const_cast<char*>("QNLog.txt"), 1);
    EXPECT_EQ(std::string(log.GetPath()), home.file("QNLog.txt"));
    log.PutLog(0, "CQuillonApp::InitInstance", "start");
    log.PutLog(1, std::string("CSysManager::OnOpenFileV1000"), std::string("/tmp/a b.toy"));
    // With level 1 only types 0 and 1 pass. Types 2 and 4 are dropped, though 4 is the error type,
    // since a higher number means more detail to the filter and not more weight.
    log.PutLog(2, "dropped", "information above the level");
    log.PutLog(4, "dropped", "error above the level");

    const std::vector<std::string> lines = Lines(testsupport::ReadFile(log.GetPath()));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], kStart)) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(std::string(kStamp)
                                                      + R"( A \[CQuillonApp::InitInstance\] start)")))
        << lines[1];
    EXPECT_TRUE(std::regex_match(
        lines[2], std::regex(std::string(kStamp)
                             + R"( D \[CSysManager::OnOpenFileV1000\] /tmp/a b\.toy)")))
        << lines[2];
}

TEST(Log, TypeLettersAndUnknownTypes)
{
    servicestest::FreshHome home;
    CLog log;
    // Level 9 is above all the types used, so nothing is filtered and the unknown type 7 gets
    // through, with a blank in place of its letter.
    log.SetLog(const_cast<char*>("letters.txt"), 9);
    for (int type : {0, 1, 2, 3, 4, 7})
        log.PutLog(type, "w", "t");
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(log.GetPath()));
    ASSERT_EQ(lines.size(), 7u);
    const char expected[] = {'A', 'D', 'I', 'W', 'E', ' '};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lines[i + 1].substr(24), std::string(1, expected[i]) + " [w] t");
}

TEST(Log, SecondSetLogTruncatesAndCopiesKeepTheTarget)
{
    servicestest::FreshHome home;
    CLog log;
    log.SetLog(const_cast<char*>("QNLog.txt"), 1);
    log.PutLog(0, "x", "first run");
    CLog copy;
    // Assigned before the second SetLog, so the copy has to keep path and level by itself and
    // still write to the file after the original has emptied it.
    copy = log;
    EXPECT_STREQ(copy.GetPath(), log.GetPath());
    EXPECT_EQ(copy.GetLevel(), 1);
    log.SetLog(const_cast<char*>("QNLog.txt"), 1);
    copy.PutLog(1, "y", "second run");
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(log.GetPath()));
    // The new first line and "second run"; a third line would mean that the first run was not
    // cleared.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("[y] second run"), std::string::npos);
}

TEST(Log, LineBreaksInsideAFieldCannotForgeLines)
{
    servicestest::FreshHome home;
    CLog log;
    log.SetLog(const_cast<char*>("QNLog.txt"), 1);
    // Unchanged, the text after the line feed would look like a genuine error entry. The break
    // becomes a space, which leaves one entry behind the first line.
    log.PutLog(1, "where", "a.toy\n2026/01/01 00:00:00.000 E [fake] line\r");
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(log.GetPath()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("a.toy 2026/01/01"), std::string::npos);
}

TEST(Log, TooLongPathKeepsLoggingOff)
{
    servicestest::FreshHome home;
    CLog log;
    // The name alone already has kMaxPath characters, so no room remains for the folder or the
    // terminating zero.
    const std::string name(CLog::kMaxPath, 'x');
    log.SetLog(const_cast<char*>(name.c_str()), 1);
    EXPECT_STREQ(log.GetPath(), "");
    log.PutLog(0, "w", "t"); // no crash, nothing written
}

TEST(Log, ConcurrentWritersLeaveEveryLineWhole)
{
    servicestest::FreshHome home;
    CLog log;
    log.SetLog(const_cast<char*>("QNLog.txt"), 1);
    const int threads = 8, perThread = 1000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&log, t] {
            // Each thread has its own letter and length, from 40 times "a" for thread 0 to 131
            // times "h" for thread 7, so a line mixed from two writers cannot match its worker
            // number.
            const std::string text(40 + t * 13, char('a' + t));
            // Types 0 and 1 alternate, and both pass level 1, so no message may be missing.
            for (int i = 0; i < perThread; ++i)
                log.PutLog(i % 2, "Worker" + std::to_string(t), text + std::to_string(i));
        });
    for (std::thread& w : workers)
        w.join();

    const std::vector<std::string> lines = Lines(testsupport::ReadFile(log.GetPath()));
    // 8 * 1000 messages and the first line make 8001.
    ASSERT_EQ(lines.size(), std::size_t(threads * perThread + 1));
    const std::regex line(std::string(kStamp) + R"( [AD] \[Worker(\d)\] ([a-h]+)(\d+))");
    // One flag per thread and message number. With the exact line count and no flag set twice,
    // each message must have arrived exactly once.
    std::vector<std::vector<bool>> seen(threads, std::vector<bool>(perThread, false));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
        const int t = std::stoi(m[1]);
        const int n = std::stoi(m[3]);
        EXPECT_EQ(m[2].str(), std::string(40 + t * 13, char('a' + t)));
        // Has to stop the test before n is used as an index.
        ASSERT_LT(n, perThread);
        EXPECT_FALSE(seen[t][n]);
        seen[t][n] = true;
    }
}
