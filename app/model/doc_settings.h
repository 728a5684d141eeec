#pragma once
// The document's settings in "Quillon.ini": the length unit, the grid size and
// the folders last used by the file commands. Values are text in the file.
#include <cstdint>
#include <string>

class CIniFile;

struct DocSettings {
    int unit = 0;            // section "Common", key "Unit"
    double gridSize = 0.0;   // section "Background", key "GridWidth", in the unit
    std::string openPath;    // section "FilePath", the five keys below
    std::string savePath;
    std::string importPath;
    std::string appendPath;
    std::string exportPath;
};

// Reads the settings as stored. A missing or unreadable unit reads as 0 and a
// missing path as "". A unit other than 0 (cm), 1 (mm) and 2 (inch), and a grid
// that is not above 0 and at most 1e6 (missing, unreadable, infinite) are outside
// their range: they read as their defaults, 0 and 10, which also replace them in
// the file (its other lines stay as they are).
DocSettings ReadDocSettings(CIniFile& ini);
// A colour setting "rrggbb" (hex); a value above ffffff is replaced by the fallback
// text, in the result and in the file.
uint32_t ReadColourSetting(CIniFile& ini, const std::string& key, const std::string& section,
                           const std::string& fallback);
// Writes the seven values: the unit as "%d", the grid as "%f", the paths as they are.
void SaveDocSettings(CIniFile& ini, const DocSettings& settings);

// A Windows colour reference or a flag written as text: the hexadecimal digits at
// the start (none: 0), saturating at 32 bits.
uint32_t ParseHexSetting(const std::string& text);

// "%f" of a value, independent of the C locale.
std::string FormatFixed6(double value);
// A floating-point value at the start of text (leading blanks skipped), read in the
// C locale; 0.0 when there is none.
double ParseDouble(const std::string& text);
