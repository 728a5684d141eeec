#pragma once
// The option dialogs of the revolved, pipe and extruded sketches ("轮廓线编辑"):
// modeless, at the top right corner of the 3D view while the user edits the
// sketch. OK builds the part, Cancel drops the sketch; both only hide the dialog
// (the free-hand tool keeps it as its option dialog until the next one replaces
// it). The extrusion dialog's slider and edit box set the thickness ratio, which
// C2DExtrude shows as the profile of the slab.
//
// What the buttons do lives in SketchSweepLogic and SketchExtrudeLogic; these
// classes move values between the controls and those objects.
#include <functional>

#include "app/model/sub_mode.h"
#include "app/tools/part_build/sketch_build_logic.h"
#include "app/tools/shared/ratio_group.h"
#include "app/tools/shared/ratio_sketch_dlg.h"
#include "app/tools/shared/tool_option_dlg.h"

class ToolView;

// The extrusion preview: a rectangle m_fPreviewRatio times as wide as high, in
// red on the control's background.
class C2DExtrude : public CRatioPreview {
public:
    using CRatioPreview::CRatioPreview;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// OK and Cancel of the revolve and pipe dialogs.
class CSketchSweepDlg : public CToolOptionDlg {
public:
    using TargetFinder = std::function<SketchBuildTarget*()>;
    // A dialog with no Qt parent that stays above the view's main window; the
    // tool that holds it is its only owner.
    CSketchSweepDlg(ToolView* view, SubMode subMode, TargetFinder target);
    ~CSketchSweepDlg() override;

    void OnOK() override;
    void OnCancel() override;

protected:
    // Puts a widget above the buttons (the revolve dialog's picture).
    void AddPicture(QWidget* picture);

private:
    TargetFinder m_target;
    SketchSweepLogic m_logic;
};

// Bodies of revolution: the buttons under a picture of a profile turned about
// its axis.
class CSketchRevolveDlg : public CSketchSweepDlg {
public:
    CSketchRevolveDlg(ToolView* view, TargetFinder target);
};

// Pipes: the buttons alone.
class CSketchPipelineDlg : public CSketchSweepDlg {
public:
    CSketchPipelineDlg(ToolView* view, TargetFinder target);
};

// Extrusions: the thickness ratio over the buttons.
class CSketchExtrudeDlg : public CRatioSketchDlg<SketchExtrudeLogic, SketchBuildTarget> {
public:
    CSketchExtrudeDlg(ToolView* view, TargetFinder target);
    ~CSketchExtrudeDlg() override;

    C2DExtrude* Preview() const { return static_cast<C2DExtrude*>(RatioPreview()); }
};
