/*
 * Applies the buttons of the revolve, pipeline and extrusion dialogs to a SketchBuildTarget and
 * computes the extrusion preview's rectangle. The sweep logic works with the one sub-mode it was
 * given; the extrusion logic keeps ratio, slider position and preview ratio in step. OK and Cancel
 * end in Finish, which drops the sketch, so a build has to come before it.
 */
#include "app/tools/sketch_build_logic.h"

#include "app/tools/sketch_draw_logic.h"

using namespace sketchdlg;

namespace {

constexpr int kExtrudeSubMode = 35;

// What every button of these dialogs ends with.
void Finish(SketchBuildTarget& target)
{
    target.DropSketch();
    target.RenderView();
    target.UpdateTipsPage();
}

} // namespace

void SketchSweepLogic::OnOK(SketchBuildTarget& target)
{
    target.SetSubMode(m_nSubMode);
    target.BuildFromSketch(m_nSubMode);
    Finish(target);
}

void SketchSweepLogic::OnCancel(SketchBuildTarget& target)
{
    // Set without asking which sub-mode the sketch was drawn in, unlike in the extrusion dialog.
    target.SetSubMode(m_nSubMode);
    Finish(target);
}

void SketchExtrudeLogic::Init(const SketchBuildTarget& target)
{
    m_fRatio = ClampRatio(target.ThickRatio());
    m_nSliderPos = SliderPosForRatio(m_fRatio);
    m_fPreviewRatio = m_fRatio;
}

void SketchExtrudeLogic::OnHScroll(SketchBuildTarget* target, int pos)
{
    // The ratio is derived from the clamped position, so a position outside the slider's range
    // cannot give a ratio beyond its ends.
    m_nSliderPos = pos < kSliderMin ? kSliderMin : (pos > kSliderMax ? kSliderMax : pos);
    m_fRatio = RatioForSliderPos(m_nSliderPos);
    m_fPreviewRatio = m_fRatio;
    if (target)
        target->SetThickRatio(m_fRatio);
}

void SketchExtrudeLogic::OnThicknessChange(const std::string& text)
{
    m_fRatio = ParseRatioText(text);
    m_fPreviewRatio = m_fRatio;
    // The slider follows the ratio and is not read back, so a typed value between two slider steps
    // is kept.
    m_nSliderPos = SliderPosForRatio(m_fRatio);
}

void SketchExtrudeLogic::OnOK(SketchBuildTarget& target)
{
    // The ratio the user sees in the edit box is the one built with, as in the
    // outline dialog (the slider cannot show 0.0).
    m_fRatio = ClampRatio(m_fRatio);
    m_nSliderPos = SliderPosForRatio(m_fRatio);
    target.SetThickRatio(m_fRatio);
    // A sketch from another sub-mode is not built, but Finish still drops it.
    if (target.SketchSubMode() == kExtrudeSubMode) {
        target.SetSubMode(kExtrudeSubMode);
        target.BuildFromSketch(kExtrudeSubMode);
    }
    target.SetViewSymmetricSketch(false);
    Finish(target);
}

void SketchExtrudeLogic::OnCancel(SketchBuildTarget& target)
{
    if (target.SketchSubMode() == kExtrudeSubMode)
        target.SetSubMode(kExtrudeSubMode);
    Finish(target);
}

namespace sketchdlg {

// A control of 100 by 100 takes the second branch, as 2 * 50 is not below 50. With q = 1, e is 25,
// and the box runs from x = 29 to 71 and from y = 6 to 48.
ExtrudeRect ExtrudeProfile(int width, int height, float q)
{
    const int w = width / 2;
    const int h = height / 2;
    ExtrudeRect r;
    if (2 * h < w) {
        // A wide control: the box of the cross-section ellipse.
        const EllipseRect e = SectionEllipse(width, height, q);
        r.left = e.left;
        r.top = e.top;
        r.right = e.right;
        r.bottom = e.bottom;
        return r;
    }
    // An odd half width is rounded down to even, 51 to 50, so that we / 2 loses nothing.
    const int we = w - (w % 2);
    const double e = double(q) * (we / 2);
    r.left = int(w - (e - 4));
    r.right = int(w + (e - 4));
    r.top = 6;
    r.bottom = we - 2;
    return r;
}

} // namespace sketchdlg
