#pragma once
// What the model-size dialog does, without a window: the current and the new
// height, width and thickness of the chosen parts (in the project's length unit,
// from the model's millimetres), their area and volume, the fields that follow
// each other while the ratio is kept, and Apply, which scales the parts' meshes
// about the origin.
// The dialog (model_size_dlg.cpp) only moves texts between its fields and this.
#include <string>

#include "foundation/cvector.h"

namespace gomb {
class XToyModel;
}

namespace modelsize {

// Field order: height (y extent), width (x extent), thickness (z extent).
enum Field { kHeight = 0, kWidth = 1, kThickness = 2 };

// The range of every typed size, in whatever unit the dialog speaks: the
// message names these very numbers, so the check and the message agree.
constexpr double kMinValue = 0.001;
constexpr double kMaxValue = 200.0;

// The length unit the dialog speaks: model millimetres per unit and the names of
// the unit, its square and its cube.
struct LengthUnit {
    double modelPerUnit = 10.0;
    const char* length = "厘米";
    const char* area = "平方厘米";
    const char* volume = "立方厘米";
};
// The unit of the project's unit index (0 cm, 1 mm, 2 inch; any other: cm) with
// modelPerUnit model millimetres in one of it.
LengthUnit UnitOf(int unit, double modelPerUnit);
// Shown, instead of scaling by an infinite ratio, when the size to change is zero.
constexpr const char* kZeroExtent = "模型在这个方向上没有尺寸，不能按比例改变！";

// The parts a size change works on: the selection, or every part when nothing
// is selected.
gomb::cvector<int> ChosenParts(const gomb::XToyModel& model);

struct Measures {
    double size[3] = {0, 0, 0}; // height, width, thickness in the unit
    double area = 0;            // square units
    double volume = 0;          // cubic units
};
// The box of the parts' main meshes together, their summed area and volume, with
// modelPerUnit model millimetres to the unit.
Measures Measure(gomb::XToyModel& model, const gomb::cvector<int>& parts, double modelPerUnit = 10.0);

// The message for a value outside [kMinValue, kMaxValue] in field f.
std::string RangeMessage(int field);
// A value as the dialog shows it ("%.4f").
std::string Format(double value);

class ModelSizeLogic {
public:
    enum class ApplyResult {
        OutOfRange, // a message named the first field outside the range
        ZeroExtent, // a message said the size to scale is zero
        Unchanged,  // the ratios are 1: nothing to do
        Scaled,     // the parts were scaled; the current values are the new ones
    };

    // Current and new values both the measures.
    void Start(const Measures& m);
    // Field f now holds value. When the ratio is kept and the field has the
    // keyboard focus, the other two new values follow in proportion (not when the
    // field's current size is zero); returns true when they did.
    bool FieldEdited(int f, double value, bool hasFocus);
    // Scales the chosen parts of model to the new values (keeping the ratio:
    // uniformly by the first changed field; otherwise each axis by its ratio),
    // marks their boxes and mean edge lengths out of date, refreshes their
    // paint's face data and measures again.
    ApplyResult Apply(gomb::XToyModel& model);

    LengthUnit unit;
    Measures current;
    double newSize[3] = {0, 0, 0};
    bool keepRatio = true;
    bool applied = false;
};

} // namespace modelsize
