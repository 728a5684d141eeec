/*
 * Builds repeatable bodies for the bzip2 tests and compresses them with libbz2. The random
 * generators start from constant seeds, so the same arguments give the same bytes on each run.
 */
#include "tests/services/bz_test_data.h"

#include <algorithm>
#include <bzlib.h>
#include <gtest/gtest.h>
#include <random>

namespace bztest {

std::string Compress(const std::string& body, int level)
{
    // Room for 2% growth plus 1024 bytes: a body of 40000 gets 41824. The call overwrites size
    // with the length written, and out is cut to it.
    unsigned size = unsigned(body.size() + body.size() / 50 + 1024);
    std::string out(size, '\0');
    const int rc = BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(body.data()),
                                            unsigned(body.size()), level, 0, 0);
    EXPECT_EQ(rc, BZ_OK);
    out.resize(size);
    return out;
}

std::string Incompressible(std::size_t size, const std::string& alphabet)
{
    std::mt19937 rng(11);
    std::string s;
    s.reserve(size);
    while (s.size() < size) {
        const char c = alphabet.empty() ? char(rng() & 0xff) : alphabet[rng() % alphabet.size()];
        const std::size_t n = s.size();
        // bzip2's first stage adds a count byte after four equal bytes, so a fourth is drawn
        // again. Beyond size 3 an alphabet needs two different characters, or the loop cannot end.
        if (n >= 3 && s[n - 1] == c && s[n - 2] == c && s[n - 3] == c)
            continue;
        s += c;
    }
    return s;
}

std::string Runs(std::size_t size)
{
    std::mt19937 rng(5);
    std::string s;
    s.reserve(size);
    while (s.size() < size)
        s.append(std::min<std::size_t>(size - s.size(), 200 + rng() % 5000), char('a' + rng() % 3));
    return s;
}

std::string Text(std::size_t size)
{
    std::mt19937 rng(3);
    std::string s;
    while (s.size() < size)
        s += "VERTEX " + std::to_string(rng() % 1000) + " " + std::to_string(rng() % 977) + "\n";
    s.resize(size);
    return s;
}

std::string FalseMagicAlphabet()
{
    std::string alphabet;
    const unsigned words[16] = {0x8000, 0x8000, 0x8000, 0x8000, 0x3141, 0x5926, 0x5359, 0x8000,
                                0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000};
    // Bit 0x8000 >> j of a word selects byte range * 16 + j: 0x3141 at range 4 gives 0x42, 0x43,
    // 0x47, 0x49 and 0x4F.
    for (int range = 0; range < 16; ++range)
        for (int j = 0; j < 16; ++j)
            if (words[range] & (0x8000u >> j))
                alphabet += char(range * 16 + j);
    return alphabet;
}

} // namespace bztest
