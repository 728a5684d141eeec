#pragma once
// The thickness-ratio controls the outline and extrusion dialogs share: a
// preview of the part's profile above a slider from 0.0 to 2.0 and the ratio's
// edit box, in the group "设置横截面形状".
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QSlider;

namespace sketchdlg {
struct RatioControls;
}

// A preview drawn for m_fPreviewRatio in a control of fixed size.
class CRatioPreview : public QWidget {
public:
    explicit CRatioPreview(QWidget* parent = nullptr);
    float m_fPreviewRatio = 0.1f;
};

struct RatioGroup {
    QGroupBox* group = nullptr;
    QSlider* slider = nullptr;
    QLineEdit* edit = nullptr;
    CRatioPreview* preview = nullptr;

    // The group in the dialog, with the preview on top.
    RatioGroup(QWidget* dialog, CRatioPreview* preview);
    // The values of the controls into them, without their change signals; the
    // edit box's text only when editToo (not while the user types).
    void Show(const sketchdlg::RatioControls& values, bool editToo);
};
