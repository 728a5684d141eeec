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
#include "app/tools/shared/tool_option_dlg.h"
#include "app/tools/sketch/sketch_draw_logic.h"

class ToolView;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The cross-section preview: an ellipse whose width is m_fPreviewRatio times its
// height, in red on the control's background.
class C2DSection : public CRatioPreview {
public:
    using CRatioPreview::CRatioPreview;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CSketchDrawDlg : public CToolOptionDlg {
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

    // The handlers of the dialog's controls.
    void OnHScroll(int pos);
    void OnThicknessChange();
    void OnOK() override;
    void OnCancel() override;
    void OnSymmetric();

    // The controls (for the window's tests).
    QSlider* Slider() const { return m_ratio.slider; }
    QLineEdit* RatioEdit() const { return m_ratio.edit; }
    C2DSection* Preview() const { return m_preview; }
    QPushButton* SymmetricButton() const { return m_symmetric; }
    const SketchDrawLogic& Logic() const { return m_logic; }

private:
    void Build();
    void OnInitDialog();
    // The values of the logic into the controls (without their change signals).
    void ShowValues(bool editToo);
    SketchDialogTarget* Target();

    std::function<SketchDialogTarget*()> m_target;
    SketchDrawLogic m_logic;
    C2DSection* m_preview = nullptr;
    RatioGroup m_ratio;
    QPushButton* m_symmetric = nullptr;
};

