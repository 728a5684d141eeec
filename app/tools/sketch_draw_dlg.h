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
#include <QDialog>
#include <QWidget>

#include <functional>

#include "app/tools/sketch_draw_logic.h"

class CToyView;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The cross-section preview: an ellipse whose width is m_fPreviewRatio times its
// height, in red on the control's background.
class C2DSection : public QWidget {
public:
    explicit C2DSection(QWidget* parent = nullptr);
    float m_fPreviewRatio = 0.1f;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CSketchDrawDlg : public QDialog {
public:
    // How the dialog finds the tool it works on in a view (null: none, and the
    // buttons then change nothing but the dialog). The tools library installs
    // the free-hand tool's.
    using TargetResolver = std::function<SketchDialogTarget*(CToyView*)>;
    static void SetTargetResolver(TargetResolver resolver);

    // The dialog of the view's current tool. It stays above the view's window but
    // has no Qt parent: the tool that holds it is its only owner.
    explicit CSketchDrawDlg(CToyView* view);
    // The same with an explicit target finder (tests).
    CSketchDrawDlg(CToyView* view, std::function<SketchDialogTarget*()> target);
    ~CSketchDrawDlg() override;

    // The handlers of the dialog's controls.
    void OnHScroll(int pos);
    void OnThicknessChange();
    void OnOK();
    void OnCancel();
    void OnSymmetric();

    // The controls (for the window's tests).
    QSlider* Slider() const { return m_slider; }
    QLineEdit* RatioEdit() const { return m_edit; }
    C2DSection* Preview() const { return m_preview; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* SymmetricButton() const { return m_symmetric; }
    const SketchDrawLogic& Logic() const { return m_logic; }

    // Enter and the close box reach OK and Cancel.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void OnInitDialog();
    // The values of the logic into the controls (without their change signals).
    void ShowValues(bool editToo);
    SketchDialogTarget* Target();

    CToyView* m_pView = nullptr;
    std::function<SketchDialogTarget*()> m_target;
    SketchDrawLogic m_logic;
    QSlider* m_slider = nullptr;
    QLineEdit* m_edit = nullptr;
    C2DSection* m_preview = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_symmetric = nullptr;
};

