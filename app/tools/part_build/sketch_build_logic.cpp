/*
 * Carries out the buttons and ratio controls of the sketch dialogs on a SketchBuildTarget, and
 * works out the extrusion preview's rectangle. Finish comes last in each button's work because it
 * drops the sketch that OK builds from. The slider writes the tool's ratio at once, while typed
 * text stays in the dialog until OK.
 */
#include "app/tools/part_build/sketch_build_logic.h"

#include "app/tools/shared/ratio_rules.h"

using namespace sketchdlg;

namespace {

// What every button of these dialogs ends with.
void Finish(SketchBuildTarget& target)
{
    // Dropped before the redraw, so that the view is drawn with the sketch already gone.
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
    target.SetSubMode(m_nSubMode);
    Finish(target);
}

void SketchExtrudeLogic::Init(const SketchBuildTarget& target)
{
    ShowToolRatio(target.ThickRatio());
}

void SketchExtrudeLogic::OnHScroll(SketchBuildTarget* target, int pos)
{
    FollowSlider(pos);
    if (target)
        target->SetThickRatio(m_fRatio);
}

void SketchExtrudeLogic::OnThicknessChange(const std::string& text)
{
    FollowText(text);
}

void SketchExtrudeLogic::OnOK(SketchBuildTarget& target)
{
    // Set ahead of the build, so that the tool already holds the confirmed ratio when the part is
    // made.
    target.SetThickRatio(RatioForOK());
    if (target.SketchSubMode() == SubMode::Extrude) {
        target.SetSubMode(SubMode::Extrude);
        target.BuildFromSketch(SubMode::Extrude);
    }
    target.SetViewSymmetricSketch(false);
    Finish(target);
}

void SketchExtrudeLogic::OnCancel(SketchBuildTarget& target)
{
    if (target.SketchSubMode() == SubMode::Extrude)
        target.SetSubMode(SubMode::Extrude);
    Finish(target);
}

namespace sketchdlg {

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
    // A 200 x 160 control at q = 0.5 gives we = 100 and e = 25, so left = 79, right = 121, top = 6
    // and bottom = 98.
    const int we = w - (w % 2);
    const double e = double(q) * (we / 2);
    r.left = int(w - (e - 4));
    r.right = int(w + (e - 4));
    r.top = 6;
    r.bottom = we - 2;
    return r;
}

} // namespace sketchdlg
