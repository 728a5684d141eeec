/*
 * Lets a test check the program's file format from outside. Container packs a body behind text
 * header lines and SplitContainer takes it apart again, both through the bzip2 pair Compress and
 * Decompress. On an unpacked body, I32 and F64 read values at byte offsets the caller supplies,
 * and LE32 and LE64 make the matching bytes. The bzip2 pair reports failure as an empty string, so
 * callers must check for that.
 */
#pragma once
// Helpers of the document tests that read and write project files on their own,
// without the program's readers: the container (header lines, then bzip2), the
// body's little-endian values and an INI parser.
#include <bzlib.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "tests/support/test_support.h"

namespace doctest {

inline std::string Compress(const std::string& plain)
{
    // Incompressible input grows slightly under bzip2, hence room for 1% plus a margin. The call
    // then overwrites size with the length actually written.
    unsigned size = unsigned(plain.size() + plain.size() / 100 + 1024);
    std::string out(size, '\0');
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(plain.data()), unsigned(plain.size()), 9,
            0, 0) != BZ_OK)
        return std::string();
    out.resize(size);
    return out;
}

inline std::string Decompress(const std::string& packed)
{
    // The unpacked length isn't known beforehand, so each try starts over with a buffer four times
    // larger: 64 KiB, 256 KiB and so on up to 256 MiB.
    for (std::size_t cap = 1 << 16; cap < (std::size_t(1) << 30); cap *= 4) {
        unsigned size = unsigned(cap);
        std::string out(cap, '\0');
        const int rc = BZ2_bzBuffToBuffDecompress(out.data(), &size, const_cast<char*>(packed.data()),
            unsigned(packed.size()), 0, 0);
        if (rc == BZ_OK) {
            out.resize(size);
            return out;
        }
        // A larger buffer only cures a full one; damaged data would fail again.
        if (rc != BZ_OUTBUFF_FULL)
            break;
    }
    return std::string();
}

// A container: the header lines, then the compressed body.
inline std::string Container(const std::string& body, int version = 12100, int ascii = 0)
{
    const std::string header = "VER " + std::to_string(version) + "\nNAME t\nASCII " + std::to_string(ascii)
                               + "\nBZIP 1\nHEND\n";
    return header + Compress(body);
}

// Splits a container file into its header lines (up to "HEND\n") and its body.
inline bool SplitContainer(const std::string& file, std::string& header, std::string& body)
{
    const std::size_t at = file.find("HEND\n");
    if (at == std::string::npos)
        return false;
    header = file.substr(0, at + 5);
    body = Decompress(file.substr(at + 5));
    // An empty body counts as failure, although header is already filled in by then.
    return !body.empty();
}

// Bytes 01 02 00 00 give 0x0201, or 513. The uint8_t cast stops bytes above 7F from sign-extending
// over the rest. The caller must ensure four bytes exist at the offset.
inline std::int32_t I32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | std::uint8_t(s[at + std::size_t(k)]);
    return std::int32_t(v);
}

inline double F64(const std::string& s, std::size_t at)
{
    std::uint64_t u = 0;
    for (int k = 7; k >= 0; --k)
        u = (u << 8) | std::uint8_t(s[at + std::size_t(k)]);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

inline std::string LE32(std::int32_t v)
{
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k)
        s[std::size_t(k)] = char((std::uint32_t(v) >> (8 * k)) & 0xFF);
    return s;
}

inline std::string LE64(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    std::string s(8, '\0');
    for (int k = 0; k < 8; ++k)
        s[std::size_t(k)] = char((u >> (8 * k)) & 0xFF);
    return s;
}

// section -> key -> value of an INI file; commented lines are left out.
inline std::map<std::string, std::map<std::string, std::string>> ParseIni(const std::string& text)
{
    std::map<std::string, std::map<std::string, std::string>> out;
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        line = line.substr(first);
        if (line[0] == '[') {
            // For "[Main]" the bracket is at 5, so four characters are taken.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        // Only the first '=' splits: "a=b=c" stores "b=c" under "a". A repeated key keeps its last
        // value.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            out[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

} // namespace doctest
