#pragma once
// CSketchDrawDlg: the option dialog of outline, ellipse and heart sketches
// ("轮廓线编辑"). It is modeless and sits at the top right corner of the 3D view
// while the user edits the sketch; OK builds the part from the sketch, Cancel
// drops the sketch, both only hide the dialog (the free-hand tool keeps it as its
// option dialog until the next one replaces it). The slider and the edit box set
// the thickness ratio of the part, which C2DSection shows as a cross-section.
//
// What the buttons do lives in SketchDrawLogic; this class moves values between
// the controls and that object.
#include <functional>

#include "app/tools/shared/ratio_group.h"
#include "app/tools/shared/ratio_sketch_dlg.h"
#include "app/tools/sketch/sketch_draw_logic.h"

class ToolView;
class QPushButton;

// The cross-section preview: an ellipse whose width is m_fPreviewRatio times its
// height, in red on the control's background.
class C2DSection : public CRatioPreview {
public:
    using CRatioPreview::CRatioPreview;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CSketchDrawDlg : public CRatioSketchDlg<SketchDrawLogic, SketchDialogTarget> {
public:
    // How the dialog finds the tool it works on in a view (null: none, and the
    // buttons then change nothing but the dialog). The tools library installs
    // the free-hand tool's.
    using TargetResolver = std::function<SketchDialogTarget*(ToolView*)>;
    static void SetTargetResolver(TargetResolver resolver);

    // The dialog of the view's current tool. It stays above the view's window but
    // has no Qt parent: the tool that holds it is its only owner.
    explicit CSketchDrawDlg(ToolView* view);
    // The same with an explicit target finder (tests).
    CSketchDrawDlg(ToolView* view, std::function<SketchDialogTarget*()> target);
    ~CSketchDrawDlg() override;

    // The symmetric button's handler (the others are the shared ones).
    void OnSymmetric();

    // The controls (for the window's tests).
    C2DSection* Preview() const { return static_cast<C2DSection*>(RatioPreview()); }
    QPushButton* SymmetricButton() const { return m_symmetric; }

private:
    QPushButton* m_symmetric = nullptr;
};

