/*
 * Names the length units and converts between them by way of the metre.
 */
#include "app/model/doc_units.h"

namespace docunits {

std::string UnitName(int unit)
{
    switch (unit) {
    case 0: return "cm";
    case 1: return "mm";
    case 2: return "inch";
    default: return std::string();
    }
}

double RatioBetweenAUnitToMeter(int unit)
{
    switch (unit) {
    case 1: return 0.001;
    case 2: return 0.0254;
    default: return 0.01;
    }
}

double RatioBetweenUnits(int a, int b)
{
    // For a = 0 and b = 2: 0.0254 / 0.01 = 2.54 centimetres per inch.
    return RatioBetweenAUnitToMeter(b) / RatioBetweenAUnitToMeter(a);
}

} // namespace docunits
