/*
 * Reads the news index into entries and works out whether a fetch is due. ReadIndex() passes each
 * line of the file to ParseIndexLine(), which takes it apart, checks its numbers and name, and
 * fills an entry only when all of it holds. Bad lines are skipped, so one of them does not cost
 * the rest of the index. ScheduleAllows() stands apart from this and works from its arguments
 * alone.
 */
#include "services/last_news.h"

#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/paths.h"

namespace lastnews {

namespace {

constexpr std::size_t kMaxNameLength = 255;

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The length test must come first, as the subtraction would wrap around for a text shorter
    // than tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A whole field as a decimal number ("-" allowed); false when it is not one or
// does not fit an int.
bool ParseNumber(const std::string& field, long long& value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    if (i == field.size())
        return false;
    long long v = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return false;
        v = v * 10 + (field[i] - '0');
        // Tested after every digit, so v is at most INT_MAX before the next multiplication and a
        // long row of digits cannot overflow it.
        if (v > INT_MAX)
            return false;
    }
    value = negative ? -v : v;
    return true;
}

// std::getline() removes the "\n" but leaves the "\r" of a "\r\n" ending, which would otherwise
// stick to the seconds.
std::string StripLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace

std::string NewsFolder()
{
    const std::string folder = platform::paths::CacheFile("LastNews");
    platform::paths::MakeDirs(folder);
    return folder;
}

std::string IndexPath()
{
    return NewsFolder() + "/" + kIndexName;
}

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..")
        return false;
    // With a signed char, the bytes of non-ASCII names would be negative and fail the test for
    // control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f)
            return false;
    return name != kIndexName && !EndsWith(name, ".df!");
}

// For "7 a.png Hello 5" the blanks are at 1, 7 and 13, which gives id 7, name "a.png", text
// "Hello" and 5000 milliseconds. The text cannot hold a blank: a second word would fall into the
// seconds and fail as a number.
bool ParseIndexLine(const std::string& rawLine, _LASTNEWS& entry)
{
    const std::string line = StripLineEnd(rawLine);
    if (line.size() > kMaxLineLength || line.compare(0, 3, "###") == 0)
        return false;
    const std::string::size_type b1 = line.find(' ');
    if (b1 == std::string::npos)
        return false;
    const std::string::size_type b2 = line.find(' ', b1 + 1);
    if (b2 == std::string::npos)
        return false;
    const std::string::size_type b3 = line.find(' ', b2 + 1);
    if (b3 == std::string::npos)
        return false;
    std::string seconds = line.substr(b3 + 1);
    while (!seconds.empty() && (seconds.back() == ' ' || seconds.back() == '\t'))
        seconds.pop_back();
    long long id = 0, secs = 0;
    // The limit keeps the later multiplication by 1000 within an int: with 32 bits, 2147483
    // seconds is the largest value accepted.
    if (!ParseNumber(line.substr(0, b1), id) || !ParseNumber(seconds, secs) || id < 0 || secs < 0
        || secs > INT_MAX / 1000)
        return false;
    const std::string name = line.substr(b1 + 1, b2 - b1 - 1);
    if (!IsPlainFileName(name))
        return false;
    entry.id = int(id);
    entry.fileName = name;
    entry.displayTime = int(secs) * 1000;
    entry.text = line.substr(b2 + 1, b3 - b2 - 1);
    return true;
}

bool ReadIndex(const std::string& path, gomb::cvector<_LASTNEWS>& news)
{
    // Emptied before the open, so a failure leaves no old entries behind.
    news.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        _LASTNEWS entry;
        if (ParseIndexLine(line, entry))
            news.push_back(entry);
    }
    return true;
}

// With "9:30" the hour is 9 and the last digit 0, so hours 8 to 10 on odd days are due.
bool ScheduleAllows(int hour, int dayOfMonth, const std::string& hourText)
{
    const std::string text = hourText.empty() ? std::string(kDefaultHour) : hourText;
    const std::string head = text.substr(0, 2);
    int scheduled = 12;
    char* end = nullptr;
    const long parsed = std::strtol(head.c_str(), &end, 10);
    // When no digit was read, end still points at head, and the hour stays 12.
    if (end != head.c_str() && parsed >= 0 && parsed <= 24)
        scheduled = int(parsed);
    if (std::abs(hour - scheduled) > 1)
        return false;
    // The default hour has replaced an empty text by now, so there is a last character to read;
    // one that is no digit counts as 0.
    const char last = text.back();
    const int lastDigit = (last >= '0' && last <= '9') ? last - '0' : 0;
    return (dayOfMonth % 2) != (lastDigit % 2);
}

} // namespace lastnews
