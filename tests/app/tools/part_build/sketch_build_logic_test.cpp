/*
 * Runs the logic behind the sketch dialogs against a fake target that logs the calls it receives,
 * then compares the log and the target's final state with tables. Switching sub-mode, building,
 * dropping the sketch and refreshing are checked for order; the thickness ratio and the symmetric
 * setting only for their final value. The last test checks the pixel rectangle of the extrusion
 * preview on its own.
 */
#include "app/tools/part_build/sketch_build_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tools/sketch/sketch_draw_logic.h"

using namespace sketchdlg;

namespace {

// Records what a dialog asks of the tool and the view, in order.
class FakeTarget : public SketchBuildTarget {
public:
    // The sub-mode the sketch was drawn in, which a test sets before the dialog acts; subMode
    // below is the one now active and changes through SetSubMode.
    SubMode sketchSubMode = SubMode::Outline;
    SubMode subMode = SubMode::SketchEdit;
    float ratio = 1.0f;
    // Starts on, so that a dialog switching it off shows up at the end.
    bool viewSymmetric = true;
    bool hasSketch = true;
    std::vector<std::string> calls;

    SubMode SketchSubMode() const override { return sketchSubMode; }
    void SetSubMode(SubMode mode) override
    {
        // Stored before any build is logged, so "build 1 in 1" proves the switch came first; a
        // build ahead of it would name the old sub-mode after "in".
        subMode = mode;
        calls.push_back("mode " + std::to_string(StoredSubMode(mode)));
    }
    float ThickRatio() const override { return ratio; }
    void SetThickRatio(float r) override { ratio = r; }
    void BuildFromSketch(SubMode mode) override
    {
        // The builder must still see the sketch, in the sub-mode it builds for.
        calls.push_back((hasSketch ? "build " : "build without sketch ") + std::to_string(StoredSubMode(mode))
            + " in " + std::to_string(StoredSubMode(subMode)));
    }
    void DropSketch() override
    {
        // A build requested after this is logged as "build without sketch", which no expected list
        // contains.
        hasSketch = false;
        calls.push_back("drop");
    }
    void SetViewSymmetricSketch(bool on) override { viewSymmetric = on; }
    void RenderView() override { calls.push_back("render"); }
    void UpdateTipsPage() override { calls.push_back("tips"); }
};

using Calls = std::vector<std::string>;

} // namespace

// OK and Cancel differ only in the build step: both switch to the dialog's own sub-mode first,
// then drop the sketch and refresh. The numbers in the lists are stored sub-modes, 1 for revolve
// and 2 for pipe.
TEST(SketchBuildLogic, SweepDialogsBuildOnOkOnlyAndReturnToTheirSubMode)
{
    struct Case {
        const char* what;
        SubMode subMode;
        bool ok;
        Calls calls;
    };
    const Case cases[] = {
        {"revolve OK", SubMode::Revolve, true, {"mode 1", "build 1 in 1", "drop", "render", "tips"}},
        {"revolve Cancel", SubMode::Revolve, false, {"mode 1", "drop", "render", "tips"}},
        {"pipe OK", SubMode::Pipe, true, {"mode 2", "build 2 in 2", "drop", "render", "tips"}},
        {"pipe Cancel", SubMode::Pipe, false, {"mode 2", "drop", "render", "tips"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        FakeTarget t;
        t.sketchSubMode = k.subMode;
        SketchSweepLogic logic(k.subMode);
        if (k.ok)
            logic.OnOK(t);
        else
            logic.OnCancel(t);
        EXPECT_EQ(t.calls, k.calls);
        EXPECT_EQ(t.subMode, k.subMode);
        // These dialogs leave the view's symmetric sketching alone.
        EXPECT_TRUE(t.viewSymmetric);
    }
}

// A sketch drawn in another sub-mode is dropped without a build or a change of sub-mode, even on
// OK. OK still hands over the typed ratio and switches symmetric sketching off whichever sketch it
// was; Cancel leaves both as they were.
TEST(SketchBuildLogic, ExtrusionDialogBuildsOnlyItsOwnSketchWithTheRatioShown)
{
    struct Case {
        const char* what;
        SubMode drawnIn;
        bool ok;
        Calls calls;
        SubMode subModeAfter;
        bool viewSymmetricAfter;
    };
    const Case cases[] = {
        {"OK on an extrusion sketch", SubMode::Extrude, true,
            {"mode 35", "build 35 in 35", "drop", "render", "tips"}, SubMode::Extrude, false},
        {"OK on another sketch", SubMode::Outline, true, {"drop", "render", "tips"}, SubMode::SketchEdit, false},
        {"Cancel on an extrusion sketch", SubMode::Extrude, false, {"mode 35", "drop", "render", "tips"},
            SubMode::Extrude, true},
        {"Cancel on another sketch", SubMode::Revolve, false, {"drop", "render", "tips"}, SubMode::SketchEdit,
            true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        FakeTarget t;
        t.sketchSubMode = k.drawnIn;
        // Must be set before Init, which reads the tool's ratio into the dialog.
        t.ratio = 0.5f;
        SketchExtrudeLogic logic;
        logic.Init(t);
        EXPECT_FLOAT_EQ(logic.m_fRatio, 0.5f);
        // The slider has 50 positions to a ratio of 1: 0.5 x 50 = 25.
        EXPECT_EQ(logic.m_nSliderPos, 25);
        logic.OnThicknessChange("1.75");
        // Typing waits for OK; the slider follows the text.
        EXPECT_FLOAT_EQ(t.ratio, 0.5f);
        // 1.75 x 50 = 87.5, cut down to 87, so the slider is coarser than the text; OK must pass
        // on 1.75 itself, not the ratio of position 87.
        EXPECT_EQ(logic.m_nSliderPos, 87);
        if (k.ok)
            logic.OnOK(t);
        else
            logic.OnCancel(t);
        EXPECT_EQ(t.calls, k.calls);
        EXPECT_EQ(t.subMode, k.subModeAfter);
        EXPECT_EQ(t.viewSymmetric, k.viewSymmetricAfter);
        EXPECT_FLOAT_EQ(t.ratio, k.ok ? 1.75f : 0.5f);
    }

    // The slider's last position reaches the tool as 2.0 at once.
    FakeTarget t;
    SketchExtrudeLogic logic;
    logic.Init(t);
    logic.OnHScroll(&t, 100);
    EXPECT_FLOAT_EQ(t.ratio, 2.0f);
    // The ratio does not go past 2.0, even when the text asks for more.
    logic.OnThicknessChange("7");
    EXPECT_FLOAT_EQ(logic.m_fRatio, 2.0f);
}

TEST(SketchBuildLogic, ExtrusionPreviewRectangle)
{
    // A wide control: full height, the half-width q x h about the centre.
    for (float q : {0.5f, 1.0f, 2.0f}) {
        const ExtrudeRect r = ExtrudeProfile(160, 60, q);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.bottom, 60);
        // The two sides adding up to the control's width means the rectangle is centred: q = 0.5
        // gives 65 to 95, and q = 2 gives 20 to 140.
        EXPECT_EQ(r.left + r.right, 160) << q;
        EXPECT_EQ(r.right - r.left, int(2 * q * 30)) << q;
    }
    const ExtrudeRect one = ExtrudeProfile(160, 60, 1.0f), two = ExtrudeProfile(160, 60, 2.0f);
    EXPECT_EQ(two.right - two.left, 2 * (one.right - one.left));

    // A tall control (half-width 51 made even to 50): from 6 below the top to
    // 48, q x 25 less 4 either side of the centre.
    const ExtrudeRect tall = ExtrudeProfile(102, 200, 1.0f);
    // The centre is the true half-width 51, while the reach comes from the even 50: 1.0 x 25 - 4 =
    // 21, so the rectangle runs from 30 to 72.
    EXPECT_EQ(tall.left, 51 - 21);
    EXPECT_EQ(tall.right, 51 + 21);
    EXPECT_EQ(tall.top, 6);
    EXPECT_EQ(tall.bottom, 48);
}
