#pragma once
// The length units the user can choose. The model itself is measured in
// millimetres; the unit index selects how lengths are shown and entered.
#include <string>

namespace docunits {

// "cm" for 0, "mm" for 1, "inch" for 2, "" for any other index.
std::string UnitName(int unit);
// Metres per unit: 0.01, 0.001, 0.0254; 0.01 for any other index.
double RatioBetweenAUnitToMeter(int unit);
// The factor that turns a length in unit b into unit a.
double RatioBetweenUnits(int a, int b);

} // namespace docunits
