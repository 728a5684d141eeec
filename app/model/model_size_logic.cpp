/*
 * Measures the chosen parts in the dialog's unit, keeps the typed sizes beside the current ones
 * and scales the meshes by the ratio between the two. Start fills both sets of sizes from one
 * Measure result, FieldEdited then changes only the new ones, and Apply divides new by current. So
 * Start has to come before any edit, with measures of the same parts and in the same unit that
 * Apply measures with afterwards. Sizes are held by field, and kAxisOfField turns a field into a
 * coordinate.
 */
#include "app/model/model_size_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"

namespace modelsize {

namespace {

// Ratios this close to 1 change nothing.
constexpr double kSameRatio = 1e-8;
// New values that differ from the current one by no more than this are unchanged.
constexpr double kSameValue = 0.00005;

// The model coordinate of each field: height y, width x, thickness z.
constexpr int kAxisOfField[3] = {1, 0, 2};

} // namespace

gomb::cvector<int> ChosenParts(const gomb::XToyModel& model)
{
    // A selection whose indexes all fall outside the model gives an empty list, not every part.
    gomb::cvector<int> parts;
    if (model.selIdx.size() > 0) {
        for (int i = 0; i < int(model.selIdx.size()); ++i)
            if (model.selIdx[i] >= 0 && model.selIdx[i] < model.size())
                parts.push_back(model.selIdx[i]);
        return parts;
    }
    for (int i = 0; i < model.size(); ++i)
        parts.push_back(i);
    return parts;
}

LengthUnit UnitOf(int unit, double modelPerUnit)
{
    LengthUnit u;
    // A value of zero or less keeps the default of 10, so dividing by it stays possible.
    if (modelPerUnit > 0)
        u.modelPerUnit = modelPerUnit;
    if (unit == 1) {
        u.length = "毫米";
        u.area = "平方毫米";
        u.volume = "立方毫米";
    } else if (unit == 2) {
        u.length = "英寸";
        u.area = "平方英寸";
        u.volume = "立方英寸";
    }
    return u;
}

Measures Measure(gomb::XToyModel& model, const gomb::cvector<int>& parts, double modelPerUnit)
{
    const double perUnit = modelPerUnit > 0 ? modelPerUnit : 10.0;
    Measures m;
    gomb::Pnt3 hi(-1000000, -1000000, -1000000), lo(1000000, 1000000, 1000000);
    bool any = false;
    for (int i = 0; i < int(parts.size()); ++i) {
        gomb::TMesh& mesh = model.subToys[parts[i]].mesh3D;
        if (mesh.GetVNum() == 0)
            continue;
        gomb::Pnt3 a, b;
        mesh.GetRect3D(a, b);
        for (int k = 0; k < 3; ++k) {
            // GetRect3D gives the high corner first and the low one second.
            hi[k] = std::max(hi[k], a[k]);
            lo[k] = std::min(lo[k], b[k]);
        }
        m.area += mesh.Get3DArea();
        m.volume += mesh.Get3DVolume();
        any = true;
    }
    if (any)
        for (int f = 0; f < 3; ++f)
            m.size[f] = (hi[kAxisOfField[f]] - lo[kAxisOfField[f]]) / perUnit;
    // Lengths divide once, areas twice and volumes three times: at 10 per unit, 500 square
    // millimetres become 5 and 2000 cubic ones become 2.
    m.area /= perUnit * perUnit;
    m.volume /= perUnit * perUnit * perUnit;
    return m;
}

std::string RangeMessage(int field)
{
    static const char* const kNames[3] = {"长度数值越界！ ", "宽度数值越界！ ", "厚度数值越界！ "};
    char tail[96];
    std::snprintf(tail, sizeof tail, "请输入一个在0.001和%.4f之间的数字。", kMaxValue);
    return std::string(kNames[field < 0 || field > 2 ? 0 : field]) + tail;
}

std::string Format(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

void ModelSizeLogic::Start(const Measures& m)
{
    current = m;
    for (int f = 0; f < 3; ++f)
        newSize[f] = m.size[f];
}

bool ModelSizeLogic::FieldEdited(int f, double value, bool hasFocus)
{
    if (f < 0 || f > 2)
        return false;
    // Stored even when out of range, as the range is checked only in Apply.
    newSize[f] = value;
    if (!keepRatio || !hasFocus || current.size[f] == 0)
        return false;
    // With current sizes 4, 2 and 1, typing 6 for the height gives r = 1.5, so the width becomes 3
    // and the thickness 1.5.
    const double r = value / current.size[f];
    for (int other = 0; other < 3; ++other)
        if (other != f)
            newSize[other] = r * current.size[other];
    return true;
}

ModelSizeLogic::ApplyResult ModelSizeLogic::Apply(gomb::XToyModel& model)
{
    const gomb::cvector<int> parts = ChosenParts(model);
    // The negated test also refuses NaN, which fails both comparisons. It runs before any vertex
    // moves.
    for (int f = 0; f < 3; ++f)
        if (!(newSize[f] >= kMinValue && newSize[f] <= kMaxValue)) {
            platform::Message(RangeMessage(f));
            return ApplyResult::OutOfRange;
        }

    double scale[3] = {1, 1, 1}; // per field
    if (keepRatio) {
        // The first field that differs sets the ratio for all three axes. The tolerance is half
        // the last digit Format shows, so a size of 2.00003 read back as 2.0000 does not count as
        // changed.
        int changed = -1;
        for (int f = 0; f < 3 && changed < 0; ++f)
            if (std::fabs(newSize[f] - current.size[f]) > kSameValue)
                changed = f;
        if (changed >= 0 && current.size[changed] == 0) {
            platform::Message(kZeroExtent);
            return ApplyResult::ZeroExtent;
        }
        const double d = changed >= 0 ? newSize[changed] / current.size[changed] : 1.0;
        if (std::fabs(d - 1) <= kSameRatio)
            return ApplyResult::Unchanged;
        scale[0] = scale[1] = scale[2] = d;
    } else {
        bool same = true;
        for (int f = 0; f < 3; ++f) {
            if (current.size[f] == 0) {
                if (std::fabs(newSize[f] - current.size[f]) > kSameValue) {
                    platform::Message(kZeroExtent);
                    return ApplyResult::ZeroExtent;
                }
                continue;
            }
            scale[f] = newSize[f] / current.size[f];
            same = same && std::fabs(scale[f] - 1) <= kSameRatio;
        }
        if (same)
            return ApplyResult::Unchanged;
    }

    auto scaled = [&](gomb::Pnt3& p) {
        for (int f = 0; f < 3; ++f)
            p[kAxisOfField[f]] *= scale[f];
    };
    for (int i = 0; i < int(parts.size()); ++i) {
        gomb::TMesh& mesh = model.subToys[parts[i]].mesh3D;
        for (int v = 0; v < mesh.GetVNum(); ++v)
            scaled(mesh.GetV(v).Pos());
        mesh.MapPencilPoints(scaled);
        // A scale that differs per axis turns the faces: lighting and the volume
        // need their new normals.
        mesh.ComputeNormals(false, true);
        mesh.BoxValid = false;
        mesh.AverageELenValid = false;
    }
    applied = true;
    const Measures after = Measure(model, parts, unit.modelPerUnit);
    // The typed sizes become the current ones, so the next ratio starts from them; area and volume
    // come from the scaled meshes.
    for (int f = 0; f < 3; ++f)
        current.size[f] = newSize[f];
    current.area = after.area;
    current.volume = after.volume;
    return ApplyResult::Scaled;
}

} // namespace modelsize
