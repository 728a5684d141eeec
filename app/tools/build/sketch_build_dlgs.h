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

#include "app/tools/build/sketch_build_logic.h"
#include "app/tools/shared/ratio_group.h"
#include "app/tools/shared/tool_option_dlg.h"

class ToolView;
class QLineEdit;
class QSlider;

// The view's current free-hand tool as these dialogs' target, valid until the
// next call; null when another tool (or none) is current.
SketchBuildTarget* FreeHandBuildTarget(ToolView* view);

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
    CSketchSweepDlg(ToolView* view, int subMode, TargetFinder target);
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
    explicit CSketchRevolveDlg(ToolView* view);
    CSketchRevolveDlg(ToolView* view, TargetFinder target);
};

// Pipes: the buttons alone.
class CSketchPipelineDlg : public CSketchSweepDlg {
public:
    explicit CSketchPipelineDlg(ToolView* view);
    CSketchPipelineDlg(ToolView* view, TargetFinder target);
};

class CSketchExtrudeDlg : public CToolOptionDlg {
public:
    using TargetFinder = std::function<SketchBuildTarget*()>;
    explicit CSketchExtrudeDlg(ToolView* view);
    CSketchExtrudeDlg(ToolView* view, TargetFinder target);
    ~CSketchExtrudeDlg() override;

    void OnHScroll(int pos);
    void OnThicknessChange();
    void OnOK() override;
    void OnCancel() override;

    QSlider* Slider() const { return m_ratio.slider; }
    QLineEdit* RatioEdit() const { return m_ratio.edit; }
    C2DExtrude* Preview() const { return m_preview; }
    const SketchExtrudeLogic& Logic() const { return m_logic; }

private:
    void Build();
    // The values of the logic into the controls (without their change signals).
    void ShowValues(bool editToo);
    SketchBuildTarget* Target();

    TargetFinder m_target;
    SketchExtrudeLogic m_logic;
    C2DExtrude* m_preview = nullptr;
    RatioGroup m_ratio;
};
