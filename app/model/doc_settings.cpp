/*
 * Converts the document's settings between ini text and typed values. Reading parses each value
 * and, where the unit, grid or a colour is out of range, writes the default back to the ini object
 * so that file and result agree. Numbers are parsed and printed without the C locale, so a decimal
 * comma in the user's locale cannot change what is stored. Saving does no range check and relies
 * on the caller's values.
 */
#include "app/model/doc_settings.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "services/ini_file.h"

namespace {

const char* const kCommon = "Common";
const char* const kBackground = "Background";
const char* const kFilePath = "FilePath";

// The unit as the settings store it: an unsigned decimal number, kept in 32 bits.
int ParseUnit(const std::string& text)
{
    // Blanks, one sign and then digits are read, and whatever follows is ignored. "-1" becomes
    // 4294967295 in 32 bits and returns as -1, which ReadDocSettings rejects.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t value = 0;
    bool any = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        any = true;
        // Further digits are consumed but not added once the value reaches 2^40, so the 64-bit sum
        // cannot overflow however long the text is.
        if (value < (std::uint64_t(1) << 40))
            value = value * 10 + std::uint64_t(text[i] - '0');
        ++i;
    }
    if (!any)
        return 0;
    std::uint32_t bits = std::uint32_t(value);
    if (negative)
        bits = std::uint32_t(0) - bits;
    return int(std::int32_t(bits));
}

// The units the program knows: cm, mm, inch.
constexpr int kLastUnit = 2;
// Kept as text because the same string is written to the file and parsed for the result.
const char* const kDefaultUnit = "0";
// A grid wider than 10 km (in any unit) is no grid anyone draws with, and its
// scaled spacing must stay finite.
constexpr double kLargestGrid = 1e6;
const char* const kDefaultGrid = "10";

} // namespace

std::string FormatFixed6(double value)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, so 400 suffice.
    char buffer[400];
    std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (r.ec != std::errc())
        return "0.000000";
    // to_chars writes no terminating zero, so the end must come from r.ptr.
    return std::string(buffer, r.ptr);
}

double ParseDouble(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but not a plus.
    if (first < last && *first == '+')
        ++first;
    double value = 0.0;
    std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::general);
    // A number too large for a double, such as 1e999, also ends here as 0.0. Trailing text is no
    // error: "10abc" gives 10.
    if (r.ec != std::errc())
        return 0.0;
    return value;
}

DocSettings ReadDocSettings(CIniFile& ini)
{
    DocSettings s;
    s.unit = ParseUnit(ini.GetValue("Unit", kCommon));
    if (s.unit < 0 || s.unit > kLastUnit) {
        ini.SetValue("Unit", kDefaultUnit, kCommon);
        s.unit = ParseUnit(kDefaultUnit);
    }
    s.gridSize = ParseDouble(ini.GetValue("GridWidth", kBackground));
    // Written as a negated range so that NaN, which fails every comparison, is replaced too.
    if (!(s.gridSize > 0.0 && s.gridSize <= kLargestGrid)) {
        ini.SetValue("GridWidth", kDefaultGrid, kBackground);
        s.gridSize = ParseDouble(kDefaultGrid);
    }
    s.openPath = ini.GetValue("Openfilepath", kFilePath);
    s.savePath = ini.GetValue("Savefilepath", kFilePath);
    s.importPath = ini.GetValue("Importfilepath", kFilePath);
    s.appendPath = ini.GetValue("Appendfilepath", kFilePath);
    s.exportPath = ini.GetValue("ExportfilePath", kFilePath);
    return s;
}

void SaveDocSettings(CIniFile& ini, const DocSettings& s)
{
    ini.SetValue("Unit", std::to_string(s.unit), kCommon);
    ini.SetValue("GridWidth", FormatFixed6(s.gridSize), kBackground);
    ini.SetValue("Openfilepath", s.openPath, kFilePath);
    ini.SetValue("Savefilepath", s.savePath, kFilePath);
    ini.SetValue("Importfilepath", s.importPath, kFilePath);
    ini.SetValue("Appendfilepath", s.appendPath, kFilePath);
    ini.SetValue("ExportfilePath", s.exportPath, kFilePath);
}

uint32_t ReadColourSetting(CIniFile& ini, const std::string& key, const std::string& section,
                           const std::string& fallback)
{
    uint32_t colour = ParseHexSetting(ini.GetValue(key, section));
    // Text without leading hex digits reads as 0 and is kept; "1000000" is one above the limit and
    // gives way to the fallback.
    if (colour > 0xFFFFFFu) {
        ini.SetValue(key, fallback, section);
        colour = ParseHexSetting(fallback);
    }
    return colour;
}

uint32_t ParseHexSetting(const std::string& text)
{
    uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = v * 16 + uint64_t(d);
        // Tested after each digit, so v never outgrows 64 bits. "12xz" stops at x and gives 0x12,
        // which is 18.
        if (v > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return uint32_t(v);
}
