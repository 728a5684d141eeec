/*
 * Checks how the news index is parsed and when a news item is due. Single lines go through
 * ParseIndexLine, which either fills an entry or rejects the line; ReadIndex applies such rules to
 * a whole file and gathers the entries in file order. ScheduleAllows is tested apart from these as
 * a plain function of hour, day and a text. The last test fixes where the index lies.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/last_news.h"
#include "tests/services/services_test_util.h"
#include "tests/support/test_support.h"

using lastnews::ParseIndexLine;

// A line has four fields separated by single spaces: id, file name, text and seconds. Two spaces
// in a row therefore mean an empty text, as in "7 a.txt  4". Seconds become milliseconds in an
// int, so 10 gives 10000, while 3000000 would give 3000000000, beyond the limit of 2147483647, and
// is rejected.
TEST(LastNewsIndex, LinesAreReadOrSkippedByTheirForm)
{
    // Fills a line to exactly 1023 characters: the fixed parts take 10, leaving 1013 for the text.
    // That line is still accepted, and the row with one more "x" reaches 1024 and is not.
    const std::string longText(1023 - std::string("1 a.txt  5").size(), 'x');
    const struct {
        std::string line;
        bool valid;
        int id;
        const char* name;
        int ms;
        // A null text means that the row does not compare it; rejected rows never get as far as
        // the fields.
        const char* text;
    } cases[] = {
        {"3 news.html hello 10", true, 3, "news.html", 10000, "hello"},
        {"3 news.html hello 10\r\n", true, 3, "news.html", 10000, "hello"},
        {"0 新闻.jpg 标题 0", true, 0, "新闻.jpg", 0, "标题"},
        {"7 a.txt  4", true, 7, "a.txt", 4000, ""},
        {"7 a.txt word 4 ", true, 7, "a.txt", 4000, "word"},
        {"###3 news.html hello 10", false, 0, "", 0, ""},
        {"### comment", false, 0, "", 0, ""},
        {"", false, 0, "", 0, ""},
        {"3 news.html hello", false, 0, "", 0, ""},     // three fields
        {"3 news.html hello -5", false, 0, "", 0, ""},  // negative seconds
        {"-1 news.html hello 5", false, 0, "", 0, ""},  // negative id
        {"x news.html hello 5", false, 0, "", 0, ""},   // no number
        {"3 news.html hello 5s", false, 0, "", 0, ""},
        {"3 news.html hello 3000000", false, 0, "", 0, ""}, // too long in milliseconds
        {"3 news.html hello two words 5", false, 0, "", 0, ""},
        // Names that would leave the news folder or replace its own files.
        {"1 ../evil hello 5", false, 0, "", 0, ""},
        {"1 .. hello 5", false, 0, "", 0, ""},
        {"1 . hello 5", false, 0, "", 0, ""},
        {"1 sub/evil hello 5", false, 0, "", 0, ""},
        {"1 /etc/passwd hello 5", false, 0, "", 0, ""},
        {"1 sub\\evil hello 5", false, 0, "", 0, ""},
        {"1 C:evil hello 5", false, 0, "", 0, ""},
        {"1 lastNewIdx.txt hello 5", false, 0, "", 0, ""},
        {"1 a.txt.df! hello 5", false, 0, "", 0, ""},
        {std::string("1 a\x01.txt hello 5"), false, 0, "", 0, ""},
        {"1 a.txt " + longText + " 5", true, 1, "a.txt", 5000, nullptr},
        {"1 a.txt " + longText + "x 5", false, 0, "", 0, ""}, // 1024 characters
    };
    for (const auto& c : cases) {
        // A new entry for each row, so values left by an earlier line cannot satisfy the checks.
        _LASTNEWS e;
        ASSERT_EQ(ParseIndexLine(c.line, e), c.valid) << c.line;
        if (!c.valid)
            continue;
        EXPECT_EQ(e.id, c.id) << c.line;
        EXPECT_EQ(e.fileName, c.name) << c.line;
        EXPECT_EQ(e.displayTime, c.ms) << c.line;
        if (c.text) {
            EXPECT_EQ(e.text, c.text) << c.line;
        }
    }
}

TEST(LastNewsIndex, ReadIndexKeepsValidEntriesInOrder)
{
    testsupport::TempDir dir;
    gomb::cvector<_LASTNEWS> news;
    // The list starts with a stale entry to show that ReadIndex empties it even when the file
    // cannot be read.
    news.push_back(_LASTNEWS{});
    EXPECT_FALSE(lastnews::ReadIndex(dir.file("missing.txt"), news));
    EXPECT_TRUE(news.empty());

    // A line longer than the limit is skipped whole: its tail never becomes an entry.
    const std::string overlong = "9 long.txt " + std::string(1100, 'y') + " 2 9 tail.txt t 1";
    // The overlong line ends in "9 tail.txt t 1", which would be a valid entry if reading resumed
    // in the middle of the line. The last line has no line end and must still count.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("idx.txt"),
                                       "### news of the week\r\n2 b.png second 3\r\n"
                                       "1 ../x.png bad 3\r\n"
                                           + overlong + "\n5 c.htm third 7"));
    ASSERT_TRUE(lastnews::ReadIndex(dir.file("idx.txt"), news));
    // Of five lines only b.png and c.htm remain; the heading, the name with "../" and the overlong
    // line are skipped.
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0].fileName, "b.png");
    EXPECT_EQ(news[0].displayTime, 3000);
    EXPECT_EQ(news[1].id, 5);
    EXPECT_EQ(news[1].text, "third");
}

// An item is due from one hour before to one hour after the hour in its text, on days whose parity
// differs from that of its last digit. So "12" is due from 11 to 13 on day 1 but not on day 2, and
// "05" on day 2 but not on day 3. Texts without a usable hour act as 12. "0551" is due at 6 on day
// 4 because its hour is 05, not 551.
TEST(LastNewsSchedule, HourWindowAndDayParity)
{
    const struct {
        int hour, day;
        const char* text;
        bool due;
    } cases[] = {
        {10, 1, "12", false}, {11, 1, "12", true},  {12, 1, "12", true}, {13, 1, "12", true},
        {14, 1, "12", false}, {12, 2, "12", false}, // even day with an even last digit
        {11, 3, "30", true},                        // outside 0..24: acts as 12
        {11, 3, "", true},    {11, 3, "ab", true},   {4, 3, "-4", false},
        {5, 2, "05", true},   {5, 3, "05", false},   {6, 4, "0551", true},
        {23, 1, "24", true},  {0, 1, "00", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lastnews::ScheduleAllows(c.hour, c.day, c.text), c.due)
            << c.hour << " " << c.day << " '" << c.text << "'";
}

TEST(LastNewsIndex, NewsFolderLiesInTheCacheFolder)
{
    servicestest::FreshHome home;
    // The index has a folder of its own below the home, so downloaded news does not mix with the
    // settings.
    EXPECT_EQ(lastnews::IndexPath(), home.file("LastNews/lastNewIdx.txt"));
}
