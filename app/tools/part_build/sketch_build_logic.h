#pragma once
// What the option dialogs of the revolved, pipe and extruded sketches do,
// without their windows. Each dialog's OK builds the part of its kind from the
// sketch, Cancel builds nothing; both return the tool to the drawing sub-mode
// and drop the sketch. The extrusion dialog also sets the thickness ratio, as
// the outline dialog does.
#include <string>

#include "app/model/sub_mode.h"
#include "app/tools/shared/ratio_rules.h"

// What these dialogs change of the free-hand tool and its 3D view.
class SketchBuildTarget {
public:
    virtual ~SketchBuildTarget() = default;

    // The sub-mode the sketch was drawn in, and the tool's current sub-mode.
    virtual SubMode SketchSubMode() const = 0;
    virtual void SetSubMode(SubMode mode) = 0;
    // The tool's thickness ratio (shared with the outline dialog).
    virtual float ThickRatio() const = 0;
    virtual void SetThickRatio(float ratio) = 0;
    // Builds the part of a revolve, pipe or extrusion sub-mode from
    // the sketch, through the tool's one add-part routine.
    virtual void BuildFromSketch(SubMode subMode) = 0;
    // Empties the sketch and both strokes.
    virtual void DropSketch() = 0;
    // The view's symmetric-sketch flag.
    virtual void SetViewSymmetricSketch(bool on) = 0;
    virtual void RenderView() = 0;
    virtual void UpdateTipsPage() = 0;
};

// The revolve and pipe dialogs: OK sets the sub-mode,
// builds and drops the sketch; Cancel the same without building.
class SketchSweepLogic {
public:
    explicit SketchSweepLogic(SubMode subMode) : m_nSubMode(subMode) {}
    SubMode Mode() const { return m_nSubMode; }
    void OnOK(SketchBuildTarget& target);
    void OnCancel(SketchBuildTarget& target);

private:
    SubMode m_nSubMode;
};

// The extrusion dialog: the ratio as its edit box and slider show it (the rules
// of the outline dialog), and OK and Cancel.
class SketchExtrudeLogic : public sketchdlg::RatioControls {
public:
    // The dialog opens with the tool's ratio.
    void Init(const SketchBuildTarget& target);
    // The slider moved: the ratio follows and becomes the tool's at once.
    void OnHScroll(SketchBuildTarget* target, int pos);
    // The edit box changed: the ratio follows the text (clamped); the tool's
    // ratio waits for OK.
    void OnThicknessChange(const std::string& text);
    // OK: the ratio shown becomes the tool's; only a sketch drawn for an
    // extrusion is built (back in the extrusion sub-mode); the view's symmetric sketching
    // ends; the sketch is dropped.
    void OnOK(SketchBuildTarget& target);
    // Cancel: back to the extrusion sub-mode when the sketch was drawn there.
    void OnCancel(SketchBuildTarget& target);
};

namespace sketchdlg {

// The rectangle drawn in the extrusion preview of width x height pixels for the
// ratio q: the box of the outline dialog's cross-section in a wide control,
// else q times the (even) half-width wide, from 6 pixels below the top.
struct ExtrudeRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
ExtrudeRect ExtrudeProfile(int width, int height, float q);

} // namespace sketchdlg
