#pragma once
// UTF-8 text written as UTF-16, as Windows editors and .NET writers save OBJ
// files, for the reader's tests.
#include <string>

namespace objtest {

// The text in UTF-16 behind its byte-order mark (little- or big-endian); the
// mark is the first two bytes, for a test that wants the text without it.
inline std::string Utf16(const std::string& text, bool little)
{
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    auto put = [&](unsigned u) {
        const char lo = char(u & 0xFF), hi = char(u >> 8);
        out += little ? std::string {lo, hi} : std::string {hi, lo};
    };
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[at]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        unsigned c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = c << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
        at += std::size_t(extra) + 1;
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

} // namespace objtest
