#pragma once
// The sketch dialog's behaviour without its window: the thickness ratio as the
// edit box, the slider and the cross-section preview show it, and what OK, Cancel
// and the symmetric toggle do to the free-hand tool and the 3D view. The dialog
// class only moves values between its controls and this object.
#include <string>

#include "app/model/sub_mode.h"
#include "app/tools/shared/ratio_rules.h"

class CSketchCurve;

// What the sketch dialog changes of the free-hand tool and its 3D view.
class SketchDialogTarget {
public:
    virtual ~SketchDialogTarget() = default;

    // The tool's thickness ratio of inflated parts.
    virtual float ThickRatio() const = 0;
    virtual void SetThickRatio(float ratio) = 0;
    // The sub-mode the sketch was drawn in, and the tool's current sub-mode.
    virtual SubMode SketchSubMode() const = 0;
    virtual void SetSubMode(SubMode mode) = 0;
    virtual CSketchCurve& Sketch() = 0;
    // Empties the tool's window stroke and model stroke.
    virtual void ClearStrokes() = 0;
    // Builds a part from the sketch through the tool's one add-part routine
    // (which refuses a part beyond the model's limit).
    virtual void BuildPartFromSketch() = 0;
    virtual bool IsSketchCentrallySymmetric() = 0;
    virtual void BuildEllipsoidFromSketch() = 0;
    virtual void MakeSketchSymmetric() = 0;
    // The view's symmetric-sketch flag.
    virtual void SetViewSymmetricSketch(bool on) = 0;
    virtual void RenderView() = 0;
    virtual void UpdateTipsPage() = 0;
};

// The dialog's values and its handlers' effects.
class SketchDrawLogic : public sketchdlg::RatioControls {
public:
    // The dialog opens with the tool's ratio.
    void Init(const SketchDialogTarget& target);
    // The slider moved to pos: the ratio follows and becomes the tool's at once.
    void OnHScroll(SketchDialogTarget* target, int pos);
    // The edit box changed: the ratio follows the text (clamped), the slider is
    // kept in step; the tool's ratio waits for OK.
    void OnThicknessChange(const std::string& text);
    // OK: the ratio shown becomes the tool's, the sketch of sub-modes 0, 9 and 10
    // is built, the sketch and strokes are dropped, the view redraws.
    void OnOK(SketchDialogTarget& target);
    // Cancel: back to the sub-mode the sketch was drawn in; the sketch is dropped.
    void OnCancel(SketchDialogTarget& target);
    // Toggles the sketch's mirror symmetry.
    void OnSymmetric(SketchDialogTarget& target);
};
