/*
 * Drives the logic of the sketch dialog without a window, through a fake target that stands in for
 * the tool and the view. The free functions turn text, slider positions and control sizes into
 * ratios and rectangles; SketchDrawLogic uses them to keep its ratio, its preview and its slider
 * in step. Init takes the ratio from the target, slider moves write it back at once, and typed
 * text reaches the tool only with OnOK. The fake logs the calls that change or build something, so
 * the tests can check their order as well as the final state.
 */
#include "app/tools/sketch/sketch_draw_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tools/sketch/sketch_curve.h"

using namespace sketchdlg;

namespace {

// Records what the dialog asks of the tool and the view, in order.
class FakeTarget : public SketchDialogTarget {
public:
    float ratio = 1.0f;
    // The sub-mode the sketch was drawn in, which decides what OK builds and where OK and Cancel
    // return to.
    SubMode sketchSubMode = SubMode::Outline;
    // Starts as SketchEdit, so a test that still finds this value afterwards knows that no drawing
    // sub-mode was restored.
    SubMode subMode = SubMode::SketchEdit;
    bool centrallySymmetric = false;
    // Starts as true so that OK, which switches it off, can be told from Cancel, which leaves it
    // alone.
    bool viewSymmetric = true;
    CSketchCurve sketch;
    // Plain queries such as ThickRatio and IsSketchCentrallySymmetric leave no entry, so the
    // expected lists don't depend on how often the logic asks.
    std::vector<std::string> calls;

    // Gives the target a closed three-point sketch with its polylines built, so finding them empty
    // later proves that the logic cleared them.
    FakeTarget()
    {
        gomb::CSpline s;
        s.ChangeMode(4);
        s.AddCtrlPoint(gomb::Pnt3(0, 0, 0));
        s.AddCtrlPoint(gomb::Pnt3(10, 0, 0));
        s.AddCtrlPoint(gomb::Pnt3(5, 10, 0));
        sketch.SetSketch(s, SketchKind::Outline, false);
        sketch.RebuildPolyLines();
    }

    float ThickRatio() const override { return ratio; }
    void SetThickRatio(float r) override
    {
        ratio = r;
        calls.push_back("ratio");
    }
    SubMode SketchSubMode() const override { return sketchSubMode; }
    // Logs the stored number of the sub-mode: 0 for Outline, 9 for EllipseOutline and 10 for
    // HeartOutline.
    void SetSubMode(SubMode mode) override
    {
        subMode = mode;
        calls.push_back("mode " + std::to_string(StoredSubMode(mode)));
    }
    CSketchCurve& Sketch() override { return sketch; }
    void ClearStrokes() override { calls.push_back("strokes"); }
    void BuildPartFromSketch() override
    {
        // The builder must see the sketch and the new ratio.
        calls.push_back(sketch.m_bHasSketch ? "build" : "build without sketch");
    }
    bool IsSketchCentrallySymmetric() override { return centrallySymmetric; }
    void BuildEllipsoidFromSketch() override { calls.push_back("ellipsoid"); }
    // The symmetry flag has to be set before this call; the other order is logged as "mirror
    // unflagged" and fails the comparison.
    void MakeSketchSymmetric() override
    {
        calls.push_back(sketch.m_bSymmetric ? "mirror" : "mirror unflagged");
    }
    void SetViewSymmetricSketch(bool on) override
    {
        viewSymmetric = on;
        calls.push_back(on ? "view symmetric" : "view plain");
    }
    void RenderView() override { calls.push_back("render"); }
    void UpdateTipsPage() override { calls.push_back("tips"); }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(SketchDrawLogic, RatioTextIsReadAsADecimalNumberAndClamped)
{
    struct Case {
        const char* text;
        float ratio;
    };
    const Case cases[] = {
        {"1.25", 1.25f}, {" 0.5 ", 0.5f}, {"+1", 1.0f}, {".75", 0.75f}, {"1e0", 1.0f},
        {"1.5abc", 1.5f}, {"5", 2.0f}, {"-1", 0.0f}, {"abc", 0.0f}, {"", 0.0f},
        {"nan", 0.0f}, {"inf", 2.0f}, {"1,5", 1.0f}, {"0", 0.0f},
        // Past a double's range, as the C library reads them.
        {"1e400", 2.0f}, {"-1e400", 0.0f}, {"1e-400", 0.0f}, {"9e99999x", 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ParseRatioText(c.text), c.ratio) << '"' << c.text << '"';
}

TEST(SketchDrawLogic, RatioTextAndSliderPositions)
{
    EXPECT_EQ(FormatRatio(1.0f), "1.00");
    EXPECT_EQ(FormatRatio(0.02f), "0.02");
    EXPECT_EQ(FormatRatio(1.255f), "1.25"); // the float lies just below 1.255
    EXPECT_EQ(FormatRatio(2.0f), "2.00");

    struct Case {
        float ratio;
        int pos;
    };
    // Truncated, within 1 .. 100: the slider cannot show 0.
    const Case cases[] = {{1.0f, 50}, {0.0f, 1}, {0.01f, 1}, {0.03f, 1}, {0.05f, 2}, {1.99f, 99},
        {2.0f, 100}, {7.0f, 100}, {-3.0f, 1}};
    // There are 50 positions to a ratio of 1: 0.05 x 50 = 2.5 becomes 2 and 1.99 x 50 = 99.5
    // becomes 99. The way back divides by 50, so position 1 means 0.02 and position 75 means 1.5.
    for (const Case& c : cases)
        EXPECT_EQ(SliderPosForRatio(c.ratio), c.pos) << c.ratio;
    EXPECT_FLOAT_EQ(RatioForSliderPos(1), 0.02f);
    EXPECT_FLOAT_EQ(RatioForSliderPos(75), 1.5f);
}

TEST(SketchDrawLogic, PreviewEllipseFillsTheHeightOfAWideControl)
{
    // 160 x 60: more than twice as wide as high; ratio 1 gives a circle.
    EllipseRect e = SectionEllipse(160, 60, 1.0f);
    EXPECT_EQ(e.left, 50);
    EXPECT_EQ(e.right, 110);
    EXPECT_EQ(e.top, 0);
    EXPECT_EQ(e.bottom, 60);
    e = SectionEllipse(160, 60, 0.5f);
    EXPECT_EQ(e.left, 65);
    EXPECT_EQ(e.right, 95);
    e = SectionEllipse(160, 60, 2.0f);
    EXPECT_EQ(e.left, 20);
    EXPECT_EQ(e.right, 140);
}

// The height is half the control's width, and the ratio changes only the width round the centre x
// = 50. At a width of 102 half is 51, halved again to 25, so the bottom is 2 + 2 x 25 = 52 and not
// 53.
TEST(SketchDrawLogic, PreviewEllipseOfATallControlHangsTwoPixelsBelowTheTop)
{
    // 100 x 80: the second rule; 50 pixels high from y = 2 to y = 52.
    EllipseRect e = SectionEllipse(100, 80, 1.0f);
    EXPECT_EQ(e.top, 2);
    EXPECT_EQ(e.bottom, 52);
    EXPECT_EQ(e.left, 25);
    EXPECT_EQ(e.right, 75);
    e = SectionEllipse(100, 80, 0.5f);
    EXPECT_EQ(e.left, 38); // half-width int(0.5 x 25) = 12
    EXPECT_EQ(e.right, 62);
    // An odd half-width loses one.
    e = SectionEllipse(102, 80, 1.0f);
    EXPECT_EQ(e.bottom, 52);
}

// The slider can show only steps of 0.02, so 1.37 x 50 = 68.5 puts it at 68 while the ratio itself
// keeps its full value.
TEST(SketchDrawLogic, OpensWithTheToolsRatio)
{
    FakeTarget t;
    t.ratio = 1.37f;
    SketchDrawLogic logic;
    logic.Init(t);
    EXPECT_FLOAT_EQ(logic.m_fRatio, 1.37f);
    EXPECT_FLOAT_EQ(logic.m_fPreviewRatio, 1.37f);
    EXPECT_EQ(logic.m_nSliderPos, 68);
}

TEST(SketchDrawLogic, SliderSetsTheToolsRatioAtOnceTheEditWaitsForOK)
{
    FakeTarget t;
    SketchDrawLogic logic;
    logic.Init(t);
    logic.OnHScroll(&t, 75);
    EXPECT_FLOAT_EQ(logic.m_fRatio, 1.5f);
    EXPECT_FLOAT_EQ(logic.m_fPreviewRatio, 1.5f);
    EXPECT_FLOAT_EQ(t.ratio, 1.5f);

    // Typing moves the slider to 0.4 x 50 = 20 and updates the preview, but the tool still holds
    // the 1.5 from the slider.
    logic.OnThicknessChange("0.4");
    EXPECT_FLOAT_EQ(logic.m_fRatio, 0.4f);
    EXPECT_FLOAT_EQ(logic.m_fPreviewRatio, 0.4f);
    EXPECT_EQ(logic.m_nSliderPos, 20);
    EXPECT_FLOAT_EQ(t.ratio, 1.5f);
}

// The slider must not feed its rounded position back into the ratio: 1.23 puts it at 61, which
// alone would mean 1.22, yet 1.23 is built. Likewise 0.01 is built as typed, although the slider's
// lowest step is 0.02.
TEST(SketchDrawLogic, OKBuildsWithTheTypedRatioNotTheSlidersStep)
{
    struct Case {
        const char* typed;
        float built;
        int slider;
    };
    // 0.0 lies below the slider's first position and builds nothing: OK takes
    // that first step, as for text that is no number. 0.01 lies below it too,
    // 1.23 between two positions, 9 above the range.
    const Case cases[] = {{"0.0", 0.02f, 1}, {"abc", 0.02f, 1}, {"0.01", 0.01f, 1}, {"1.23", 1.23f, 61},
        {"9", 2.0f, 100}};
    for (const Case& c : cases) {
        FakeTarget t;
        SketchDrawLogic logic;
        logic.Init(t);
        logic.OnThicknessChange(c.typed);
        logic.OnOK(t);
        EXPECT_FLOAT_EQ(t.ratio, c.built) << c.typed;
        EXPECT_FLOAT_EQ(logic.m_fRatio, c.built) << c.typed;
        EXPECT_EQ(logic.m_nSliderPos, c.slider) << c.typed;
    }
}

// The order matters: the ratio and the sub-mode are set before the builder runs, and the sketch is
// dropped only after it, as the builder reads it. Clearing the strokes, rendering and updating the
// tips come last.
TEST(SketchDrawLogic, OKBuildsBySketchSubModeThenDropsTheSketch)
{
    struct Case {
        SubMode drawnIn;
        bool centrallySymmetric;
        Calls calls;
        SubMode subModeAfter;
    };
    const Calls tail = {"view plain", "strokes", "render", "tips"};
    // Takes the head by value, so each case gets its own copy with the common closing calls
    // appended.
    auto with = [&](Calls head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Central symmetry counts only for an ellipse: the heart case sets it too and still goes to
    // the ordinary builder.
    const Case cases[] = {
        {SubMode::Outline, false, with({"ratio", "mode 0", "build"}), SubMode::Outline},
        {SubMode::EllipseOutline, false, with({"ratio", "mode 9", "build"}), SubMode::EllipseOutline},
        {SubMode::EllipseOutline, true, with({"ratio", "mode 9", "ellipsoid"}), SubMode::EllipseOutline},
        {SubMode::HeartOutline, true, with({"ratio", "mode 10", "build"}), SubMode::HeartOutline},
        // Any other sketch builds nothing, and the sketch goes all the same.
        {SubMode::Extrude, false, with({"ratio"}), SubMode::SketchEdit},
        {SubMode::Revolve, false, with({"ratio"}), SubMode::SketchEdit},
    };
    for (const Case& c : cases) {
        FakeTarget t;
        t.sketchSubMode = c.drawnIn;
        t.centrallySymmetric = c.centrallySymmetric;
        SketchDrawLogic logic;
        logic.Init(t);
        // Drops whatever was logged up to here, so that the list compared below holds the calls of
        // OnOK alone.
        t.calls.clear();
        logic.OnOK(t);
        EXPECT_EQ(t.calls, c.calls) << c.drawnIn;
        EXPECT_EQ(t.subMode, c.subModeAfter) << c.drawnIn;
        EXPECT_FALSE(t.viewSymmetric) << c.drawnIn;
        EXPECT_FALSE(t.sketch.m_bHasSketch) << c.drawnIn;
        EXPECT_TRUE(t.sketch.m_polyLines.empty()) << c.drawnIn;
    }
}

// Cancel drops the sketch as OK does, but builds nothing and leaves the view's symmetry on.
// Sketches drawn in Extrude or Pipe have no drawing sub-mode to return to here and end in
// SketchEdit.
TEST(SketchDrawLogic, CancelReturnsToTheDrawingSubModeAndKeepsTheViewFlag)
{
    struct Case {
        SubMode drawnIn;
        SubMode subModeAfter;
    };
    const Case cases[] = {{SubMode::Outline, SubMode::Outline}, {SubMode::EllipseOutline, SubMode::EllipseOutline},
        {SubMode::HeartOutline, SubMode::HeartOutline}, {SubMode::Extrude, SubMode::SketchEdit},
        {SubMode::Pipe, SubMode::SketchEdit}};
    for (const Case& c : cases) {
        FakeTarget t;
        t.sketchSubMode = c.drawnIn;
        t.ratio = 0.8f;
        SketchDrawLogic logic;
        logic.Init(t);
        // Typed but never confirmed, so the tool must still have 0.8 after the cancel.
        logic.OnThicknessChange("1.9");
        logic.OnCancel(t);
        EXPECT_EQ(t.subMode, c.subModeAfter) << c.drawnIn;
        EXPECT_FALSE(t.sketch.m_bHasSketch);
        EXPECT_TRUE(t.viewSymmetric);
        EXPECT_FLOAT_EQ(t.ratio, 0.8f);
        EXPECT_EQ(t.calls.back(), "tips");
    }
}

// Switching on sets the flag, mirrors the sketch and renders. Switching off clears the flag and
// renders without mirroring again or undoing it, so the control points stay where they are.
TEST(SketchDrawLogic, SymmetricToggleMirrorsOnlyWhenSwitchedOn)
{
    FakeTarget t;
    SketchDrawLogic logic;
    logic.OnSymmetric(t);
    EXPECT_TRUE(t.sketch.m_bSymmetric);
    EXPECT_EQ(t.calls, (Calls{"mirror", "render"}));

    const gomb::Pnt3 before = t.sketch.m_spline.p(1);
    t.calls.clear();
    logic.OnSymmetric(t);
    EXPECT_FALSE(t.sketch.m_bSymmetric);
    EXPECT_EQ(t.calls, (Calls{"render"}));
    EXPECT_EQ(t.sketch.m_spline.p(1).x, before.x);
}
