// The model-size dialog's behaviour without its window: measuring the chosen
// parts, fields that follow each other while the ratio is kept, the range of
// Apply's values, uniform and per-axis scaling, and a size that is zero.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/model/model_size_logic.h"
#include "kernel/shape/xtoymodel.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"

using gomb::Pnt3;
using modelsize::ModelSizeLogic;

namespace {

// A box part from lo to lo + size.
void AddBox(gomb::XToyModel& model, const Pnt3& lo, const Pnt3& size)
{
    // The unit cube's corners lie at 0 and 1, which is what makes the mapping below give lo to lo
    // + size: with lo.x 10 and size.x 40, x = 0 lands on 10 and x = 1 on 50.
    gomb::TMeshBase m = meshfix::Cube(1);
    for (int v = 0; v < m.GetVNum(); ++v) {
        Pnt3& p = m.GetV(v).Pos();
        p = Pnt3(lo.x + p.x * size.x, lo.y + p.y * size.y, lo.z + p.z * size.z);
    }
    // Has to follow the loop, so that the normals belong to the moved vertices and not to the unit
    // cube.
    m.ComputeNormals(true, true);
    gomb::XSubToy part;
    part.mesh3D = gomb::TMesh(m);
    model.subToys.push_back(part);
}

// Two boxes with only the first selected, and a logic already started on its measures. Tests that
// change the model build their own, since Apply moves vertices in place.
struct Fixture {
    Fixture()
    {
        // Width 40, height 20, thickness 10 millimetres, away from the origin.
        AddBox(model, Pnt3(10, 20, 30), Pnt3(40, 20, 10));
        // Never selected, so it shows whether measuring or scaling reaches beyond the selection.
        AddBox(model, Pnt3(-100, 0, 0), Pnt3(10, 10, 10));
        model.selIdx.push_back(0);
        logic.Start(modelsize::Measure(model, modelsize::ChosenParts(model)));
    }
    gomb::XToyModel model;
    ModelSizeLogic logic;
    // Nothing hands this to the logic, yet Apply's messages arrive here, so a test needs one in
    // scope before it calls Apply.
    servicestest::RecordingPrompter prompter;
};

} // namespace

TEST(ModelSizeLogic, MeasuresTheChosenPartsInCentimetres)
{
    Fixture t;
    // Height is the y extent, width x and thickness z: 20 mm / 10 = 2 cm.
    EXPECT_NEAR(t.logic.current.size[modelsize::kHeight], 2.0, 1e-12);
    EXPECT_NEAR(t.logic.current.size[modelsize::kWidth], 4.0, 1e-12);
    EXPECT_NEAR(t.logic.current.size[modelsize::kThickness], 1.0, 1e-12);
    // 40 * 20 * 10 = 8000 cubic millimetres, and 1000 of them make a cubic centimetre.
    EXPECT_NEAR(t.logic.current.volume, 8.0, 1e-9);
    EXPECT_NEAR(t.logic.current.area, (2 * (40 * 20 + 40 * 10 + 20 * 10)) / 100.0, 1e-9);
    // Start fills the editable sizes from the measured ones, so an untouched field asks for a
    // factor of 1.
    EXPECT_EQ(t.logic.newSize[modelsize::kHeight], t.logic.current.size[modelsize::kHeight]);

    // Without a selection every part counts.
    t.model.selIdx.clear();
    const modelsize::Measures all = modelsize::Measure(t.model, modelsize::ChosenParts(t.model));
    // One extent spans both boxes, gap included: x runs from -100 to 50, so 150 mm.
    EXPECT_NEAR(all.size[modelsize::kWidth], 15.0, 1e-12);
    // Volume is summed per part, 8 + 1, and not taken from the common extent.
    EXPECT_NEAR(all.volume, 9.0, 1e-9);
    EXPECT_EQ(modelsize::Format(2.0), "2.0000");
}

TEST(ModelSizeLogic, KeptRatioDoublesTheOtherFieldsAndApplyScalesAboutTheOrigin)
{
    Fixture t;
    // Without the focus (a value the dialog wrote) nothing follows.
    EXPECT_FALSE(t.logic.FieldEdited(modelsize::kHeight, 4.0, false));
    EXPECT_NEAR(t.logic.newSize[modelsize::kWidth], 4.0, 1e-12);
    // True tells the caller that other fields changed too: 4 / 2 = 2, so width goes from 4 to 8
    // and thickness from 1 to 2.
    EXPECT_TRUE(t.logic.FieldEdited(modelsize::kHeight, 4.0, true));
    EXPECT_NEAR(t.logic.newSize[modelsize::kWidth], 8.0, 1e-12);
    EXPECT_NEAR(t.logic.newSize[modelsize::kThickness], 2.0, 1e-12);

    const std::vector<Pnt3> before = {t.model.subToys[0].mesh3D.GetV(7).Pos(), t.model.subToys[1].mesh3D.GetV(7).Pos()};
    ASSERT_EQ(t.logic.Apply(t.model), ModelSizeLogic::ApplyResult::Scaled);
    EXPECT_TRUE(t.logic.applied);
    // A copy, not a reference, so that the check after the second Apply compares against the
    // position from the first.
    const Pnt3 after = t.model.subToys[0].mesh3D.GetV(7).Pos();
    // The fixed point is the model's origin, not the box's own corner or middle, so the box also
    // moves: its low x goes from 10 to 20.
    EXPECT_NEAR(after.x, 2 * before[0].x, 1e-9);
    EXPECT_NEAR(after.y, 2 * before[0].y, 1e-9);
    EXPECT_NEAR(after.z, 2 * before[0].z, 1e-9);
    EXPECT_NEAR((t.model.subToys[1].mesh3D.GetV(7).Pos() - before[1]).Magnitude(), 0, 1e-12);
    // Apply measures anew. With current equal to newSize the next Apply finds nothing to scale; a
    // stale 2.0 would double the part again.
    EXPECT_NEAR(t.logic.current.size[modelsize::kHeight], 4.0, 1e-12);
    EXPECT_NEAR(t.logic.current.volume, 64.0, 1e-9);
    // A box kept from before the scaling would no longer fit the vertices.
    EXPECT_FALSE(t.model.subToys[0].mesh3D.BoxValid);

    // Applying the same values again changes nothing.
    EXPECT_EQ(t.logic.Apply(t.model), ModelSizeLogic::ApplyResult::Unchanged);
    EXPECT_NEAR(t.model.subToys[0].mesh3D.GetV(7).Pos().x, after.x, 1e-12);
    EXPECT_TRUE(t.prompter.Texts().empty());
}

TEST(ModelSizeLogic, WithoutTheRatioEachAxisTakesItsOwnScale)
{
    Fixture t;
    t.logic.keepRatio = false;
    // False only means that no other field followed. The typed width is still taken, as the factor
    // 2 / 4 = 0.5 below shows.
    EXPECT_FALSE(t.logic.FieldEdited(modelsize::kWidth, 2.0, true));
    EXPECT_NEAR(t.logic.newSize[modelsize::kHeight], 2.0, 1e-12);
    t.logic.FieldEdited(modelsize::kThickness, 3.0, true);
    // A pencil line on the surface, through a corner: it stays on that corner.
    gomb::TMesh& mesh = t.model.subToys[0].mesh3D;
    gomb::FreehandLine pencil;
    // Set to the vertex's exact position before Apply, so any difference afterwards means that
    // line and mesh were scaled differently.
    pencil.SurfacePts.push_back(mesh.GetV(7).Pos());
    mesh.GetPencilLine()->push_back(pencil);
    const Pnt3 before = mesh.GetV(7).Pos();
    ASSERT_EQ(t.logic.Apply(t.model), ModelSizeLogic::ApplyResult::Scaled);
    const Pnt3 after = mesh.GetV(7).Pos();
    EXPECT_NEAR(after.x, before.x * 0.5, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_NEAR(after.z, before.z * 3, 1e-9);
    EXPECT_NEAR(((*mesh.GetPencilLine())[0].SurfacePts[0] - after).Magnitude(), 0, 1e-9);
    EXPECT_NEAR(t.logic.current.volume, 2.0 * 2.0 * 3.0, 1e-9);
}

TEST(ModelSizeLogic, ValuesOutsideTheRangeAreRefusedWithTheFieldsMessage)
{
    struct Case {
        int field;
        double value;
        const char* message; // null: accepted
    };
    // Both ends of the range are accepted. NAN has its own row because every comparison with it is
    // false: a check for "below the least or above the largest" alone would let it through.
    const Case cases[] = {
        {modelsize::kThickness, 0.0005, "厚度数值越界！ 请输入一个在0.001和200.0000之间的数字。"},
        {modelsize::kHeight, 200.5, "长度数值越界！ 请输入一个在0.001和200.0000之间的数字。"},
        {modelsize::kWidth, -1, "宽度数值越界！ 请输入一个在0.001和200.0000之间的数字。"},
        {modelsize::kWidth, NAN, "宽度数值越界！ 请输入一个在0.001和200.0000之间的数字。"},
        {modelsize::kThickness, 200, nullptr},
        {modelsize::kThickness, 0.001, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " " + std::to_string(c.value));
        // Fresh for each row, because an accepted value rescales the mesh and the prompter
        // collects texts.
        Fixture t;
        t.logic.keepRatio = false;
        const Pnt3 before = t.model.subToys[0].mesh3D.GetV(7).Pos();
        // Written directly, past FieldEdited, so that this field alone differs from its measured
        // size when Apply checks the values.
        t.logic.newSize[c.field] = c.value;
        const ModelSizeLogic::ApplyResult r = t.logic.Apply(t.model);
        if (c.message) {
            EXPECT_EQ(r, ModelSizeLogic::ApplyResult::OutOfRange);
            EXPECT_EQ(t.prompter.Texts(), std::vector<std::string>{c.message});
            EXPECT_FALSE(t.logic.applied);
            // A refusal must come before any vertex is touched.
            EXPECT_NEAR((t.model.subToys[0].mesh3D.GetV(7).Pos() - before).Magnitude(), 0, 1e-12);
        } else {
            EXPECT_EQ(r, ModelSizeLogic::ApplyResult::Scaled);
            EXPECT_TRUE(t.prompter.Texts().empty());
        }
    }
}

TEST(ModelSizeLogic, SizesSpeakTheProjectsUnitAndItsRange)
{
    // The 40 x 20 x 10 mm box in each unit (model millimetres per unit as the
    // document gives them). The range is the same numbers in every unit, as the
    // message says.
    const struct {
        int unit;
        // Model millimetres in one unit; lengths are divided by it once, volumes three times.
        double perUnit;
        const char* length;
        const char* volume;
        double width;
    } units[] = {
        {0, 10.0, "厘米", "立方厘米", 4.0},
        {1, 1.0, "毫米", "立方毫米", 40.0},
        {2, double(25.4f), "英寸", "立方英寸", 40.0 / double(25.4f)},
    };
    const double max = modelsize::kMaxValue;
    for (const auto& u : units) {
        SCOPED_TRACE(u.length);
        Fixture t;
        t.logic.unit = modelsize::UnitOf(u.unit, u.perUnit);
        EXPECT_STREQ(t.logic.unit.length, u.length);
        EXPECT_STREQ(t.logic.unit.volume, u.volume);
        // Measured with the same perUnit as the logic's unit, so that current and typed sizes can
        // be compared.
        t.logic.Start(modelsize::Measure(t.model, modelsize::ChosenParts(t.model), u.perUnit));
        EXPECT_NEAR(t.logic.current.size[modelsize::kWidth], u.width, 1e-9);
        EXPECT_NEAR(t.logic.current.volume, 8000.0 / (u.perUnit * u.perUnit * u.perUnit), 1e-9);
        // Just above the largest size is refused, naming the largest.
        t.logic.keepRatio = false;
        t.logic.newSize[modelsize::kWidth] = max * 1.001;
        EXPECT_EQ(t.logic.Apply(t.model), ModelSizeLogic::ApplyResult::OutOfRange);
        EXPECT_EQ(t.prompter.Texts(),
            std::vector<std::string>{"宽度数值越界！ 请输入一个在0.001和200.0000之间的数字。"});
        // The largest itself is taken, and the new size is measured in the unit.
        t.logic.newSize[modelsize::kWidth] = max;
        EXPECT_EQ(t.logic.Apply(t.model), ModelSizeLogic::ApplyResult::Scaled);
        // Measured from the mesh itself rather than read from logic.current, so the check does not
        // rest on the logic's own bookkeeping.
        const modelsize::Measures after = modelsize::Measure(t.model, modelsize::ChosenParts(t.model), u.perUnit);
        EXPECT_NEAR(after.size[modelsize::kWidth], max, 1e-6);
    }
}

TEST(ModelSizeLogic, AZeroSizeIsNeverScaledByAnInfiniteRatio)
{
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "ratio kept" : "ratio free");
        gomb::XToyModel model;
        AddBox(model, Pnt3(0, 5, 0), Pnt3(30, 0, 20)); // flat: no height
        ModelSizeLogic logic;
        servicestest::RecordingPrompter prompter;
        logic.keepRatio = keep;
        logic.Start(modelsize::Measure(model, modelsize::ChosenParts(model)));
        // Exact equality holds because every y is 5 + p.y * 0.
        ASSERT_EQ(logic.current.size[modelsize::kHeight], 0.0);
        // Typing a height cannot scale the others from nothing.
        EXPECT_FALSE(logic.FieldEdited(modelsize::kHeight, 1.0, true));
        EXPECT_NEAR(logic.newSize[modelsize::kWidth], 3.0, 1e-12);
        // The height of 1.0 is within the range, so this is a result of its own: the factor would
        // be 1 / 0.
        EXPECT_EQ(logic.Apply(model), ModelSizeLogic::ApplyResult::ZeroExtent);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{modelsize::kZeroExtent});
        EXPECT_FALSE(logic.applied);
        for (int v = 0; v < model.subToys[0].mesh3D.GetVNum(); ++v) {
            const Pnt3& p = model.subToys[0].mesh3D.GetV(v).Pos();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            // An infinite factor would turn y = 5 into infinity, and a coordinate of 0 into NaN.
            EXPECT_EQ(p.y, 5.0);
        }
    }
}
