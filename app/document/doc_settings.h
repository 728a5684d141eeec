#pragma once
// The document's settings in "Quillon.ini": the length unit, the grid size and
// the folders last used by the file commands. Values are text in the file.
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

// Reads the settings as stored. A missing or unreadable unit reads as 0, a missing
// or unreadable grid as 0.0 and a missing path as "". The unit is read as an
// unsigned number and kept in 32 bits, so "-1" reads as -1.
DocSettings ReadDocSettings(CIniFile& ini);
// Writes the seven values: the unit as "%d", the grid as "%f", the paths as they are.
void SaveDocSettings(CIniFile& ini, const DocSettings& settings);

// "%f" of a value, independent of the C locale.
std::string FormatFixed6(double value);
// A floating-point value at the start of text (leading blanks skipped), read in the
// C locale; 0.0 when there is none.
double ParseDouble(const std::string& text);
