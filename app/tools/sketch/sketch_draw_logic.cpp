/*
 * Carries out the sketch dialog's actions on a SketchDialogTarget. The slider writes its ratio to
 * the tool at once, while typed text stays in the dialog until OK. OK and Cancel both end by
 * dropping the sketch and strokes, so anything that reads the sketch has to run before that.
 */
#include "app/tools/sketch/sketch_draw_logic.h"

#include "app/tools/sketch/sketch_curve.h"

using namespace sketchdlg;

void SketchDrawLogic::Init(const SketchDialogTarget& target)
{
    ShowToolRatio(target.ThickRatio());
}

void SketchDrawLogic::OnHScroll(SketchDialogTarget* target, int pos)
{
    FollowSlider(pos);
    if (target)
        target->SetThickRatio(m_fRatio);
}

void SketchDrawLogic::OnThicknessChange(const std::string& text)
{
    FollowText(text);
}

void SketchDrawLogic::OnOK(SketchDialogTarget& target)
{
    // Comes before the builds, which take their thickness from the tool.
    target.SetThickRatio(RatioForOK());

    switch (target.SketchSubMode()) {
    case SubMode::Outline:
        target.SetSubMode(SubMode::Outline);
        target.BuildPartFromSketch();
        break;
    case SubMode::EllipseOutline:
        target.SetSubMode(SubMode::EllipseOutline);
        // Once edits have broken the central symmetry, an ellipse sketch is built like an ordinary
        // outline.
        if (target.IsSketchCentrallySymmetric())
            target.BuildEllipsoidFromSketch();
        else
            target.BuildPartFromSketch();
        break;
    case SubMode::HeartOutline:
        target.SetSubMode(SubMode::HeartOutline);
        target.BuildPartFromSketch();
        break;
    default:
        break;
    }
    target.SetViewSymmetricSketch(false);
    // Reached for other sub-modes too, whose sketch is dropped without a build.
    target.Sketch().Reset();
    target.ClearStrokes();
    target.RenderView();
    target.UpdateTipsPage();
}

void SketchDrawLogic::OnCancel(SketchDialogTarget& target)
{
    const SubMode drawnIn = target.SketchSubMode();
    if (drawnIn == SubMode::Outline || drawnIn == SubMode::EllipseOutline || drawnIn == SubMode::HeartOutline)
        target.SetSubMode(drawnIn);
    target.Sketch().Reset();
    target.ClearStrokes();
    target.RenderView();
    target.UpdateTipsPage();
}

void SketchDrawLogic::OnSymmetric(SketchDialogTarget& target)
{
    CSketchCurve& sketch = target.Sketch();
    if (sketch.m_bSymmetric) {
        // Only the flag goes; the mirrored points stay where they are.
        sketch.m_bSymmetric = false;
    } else {
        // The flag must be set first, because MakeSketchSymmetric mirrors only when it finds it
        // set.
        sketch.m_bSymmetric = true;
        target.MakeSketchSymmetric();
    }
    target.RenderView();
}
