#pragma once
// What a view needs of its document for the coordinate readout: the length
// unit and the number format of the coordinates.
#include <string>

class CReadoutUnits {
public:
    virtual ~CReadoutUnits() = default;
    // Model units per displayed unit: a model coordinate divided by it is the value shown.
    virtual double GetUnitScale() const = 0;
    // The printf format of one coordinate ("%.1f" .. "%.4f"), or "" for none.
    virtual std::string GetPrecision() const = 0;
};
