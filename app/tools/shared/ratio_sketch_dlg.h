#pragma once
// CRatioSketchDlg: what the outline and the extrusion dialogs share. Both set a
// sketch's thickness ratio with the ratio group (preview, slider, edit box) over
// a row of buttons, and both hand their slider, edit box, OK and Cancel to a
// window-free logic that works on the tool through a target interface; only the
// logic and the target differ. A dialog made from it lays itself out with
// LayOut and then fills its controls with ShowStartValues.
//
// TLogic has Init(const TTarget&), OnHScroll(TTarget*, int),
// OnThicknessChange(const std::string&), OnOK(TTarget&) and OnCancel(TTarget&),
// and derives from sketchdlg::RatioControls.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <functional>
#include <string>

#include "app/tools/shared/ratio_group.h"
#include "app/tools/shared/ratio_rules.h"
#include "app/tools/shared/tool_option_dlg.h"

// The ratio previews draw their shape as a red two-pixel outline, unfilled, on
// the widget's own background.
inline void BeginRatioPreview(QPainter& painter, const QWidget& widget)
{
    painter.fillRect(widget.rect(), widget.palette().color(widget.backgroundRole()));
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
}

template <class TLogic, class TTarget>
class CRatioSketchDlg : public CToolOptionDlg {
public:
    using TargetFinder = std::function<TTarget*()>;

    // The handlers of the dialog's controls.
    void OnHScroll(int pos)
    {
        m_logic.OnHScroll(Target(), pos);
        ShowValues(true);
    }
    void OnThicknessChange()
    {
        m_logic.OnThicknessChange(m_ratio.edit->text().toStdString());
        // The user is typing: the text stays as typed.
        ShowValues(false);
    }
    void OnOK() override
    {
        if (TTarget* t = Target())
            m_logic.OnOK(*t);
        ShowValues(true);
        hide();
    }
    void OnCancel() override
    {
        if (TTarget* t = Target())
            m_logic.OnCancel(*t);
        hide();
    }

    // The controls (for the window's tests).
    QSlider* Slider() const { return m_ratio.slider; }
    QLineEdit* RatioEdit() const { return m_ratio.edit; }
    const TLogic& Logic() const { return m_logic; }

protected:
    // The preview is the dialog's own drawing of the profile; the dialog owns it.
    CRatioSketchDlg(ToolView* view, const char* caption, TargetFinder target, CRatioPreview* preview)
        : CToolOptionDlg(view, caption), m_target(std::move(target)), m_ratio(this, preview)
    {
    }

    // The ratio group over the buttons; rowStart, when given, makes a widget put
    // left of OK and Cancel (after them in the tab order, as it is made later).
    void LayOut(const std::function<QWidget*()>& rowStart = {})
    {
        ButtonsAfterInTabOrder(m_ratio.edit);
        QWidget* first = rowStart ? rowStart() : nullptr;
        QHBoxLayout* buttons = NewButtonRow();
        if (first)
            buttons->insertWidget(0, first);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_ratio.group);
        layout->addLayout(buttons);

        QObject::connect(m_ratio.slider, &QSlider::valueChanged, this, [this](int pos) { OnHScroll(pos); });
        QObject::connect(m_ratio.edit, &QLineEdit::textChanged, this, [this]() { OnThicknessChange(); });
        // Leaving the edit box shows the ratio as it is used: clamped, two decimals.
        QObject::connect(m_ratio.edit, &QLineEdit::editingFinished, this, [this]() { ShowValues(true); });
    }

    // The target's ratio into the controls; without a target, the logic's own.
    void ShowStartValues()
    {
        if (TTarget* t = Target())
            m_logic.Init(*t);
        else
            m_logic.m_nSliderPos = sketchdlg::SliderPosForRatio(m_logic.m_fRatio);
        m_logic.m_fPreviewRatio = m_logic.m_fRatio;
        ShowValues(true);
    }

    TTarget* Target() { return m_target ? m_target() : nullptr; }
    CRatioPreview* RatioPreview() const { return m_ratio.preview; }
    TLogic m_logic;

private:
    // The values of the logic into the controls (without their change signals).
    void ShowValues(bool editToo) { m_ratio.Show(m_logic, editToo); }

    TargetFinder m_target;
    RatioGroup m_ratio;
};
