#pragma once
// CDlgRuler ("测量对话框"): the ruler's measurement dialog. It shows the length of
// the measured line, its horizontal and vertical parts on the screen in the
// document's unit and the angle of the line in degrees, all read-only. It is
// modeless; the ruler places it beside the line and hides it when a new
// measurement starts. "关闭" (or Enter) and Esc hide it and end the measurement.
//
// The texts come from ruler::MeasurementTexts; this class only shows them.
#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "foundation/cvector.h"

class ToolView;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgRuler : public QDialog {
public:
    // A dialog without a view: its buttons only close it.
    explicit CDlgRuler(QWidget* parent);
    // The dialog of the ruler in view, whose frame tells whether the 3D view is the
    // active pane.
    explicit CDlgRuler(ToolView* view);
    ~CDlgRuler() override;

    // The unit scale (model length per unit), the unit code and the precision code.
    void SetUnitInfo(double unitScale, int unit, int precision);
    // Shows a measurement of four values (three lengths and the angle in radians);
    // other sizes change nothing.
    void ShowMeasurement(const gomb::cvector<double>& measures);

    void OnOK();
    void OnCancel();
    // What else ending the measurement does (the ruler installs it: its line goes
    // with the dialog).
    void SetOnEndMeasurement(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }

    // The window rectangle's size taken when the dialog was made (places the dialog).
    QSize InitialSize() const { return m_rect; }
    // The texts shown (for tests): the four values, the unit name and the angle's unit.
    std::string ValueText(int i) const;
    std::string UnitText() const;
    std::string AngleUnitText() const;
    QPushButton* CloseButton() const { return m_close; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

public:
    int m_nPrecision = 2;
    int m_nUnit = 0;
    double m_dUnitScale = 10.0;

private:
    void Build();
    // The 3D view is the frame's active pane: closing ends the measurement.
    bool ToyViewActive() const;
    void EndMeasurement();

    ToolView* m_pView = nullptr;
    std::function<void()> m_onEnd;
    QSize m_rect;
    std::array<QLineEdit*, 4> m_values{};
    std::array<QLabel*, 4> m_units{};
    QPushButton* m_close = nullptr;
};
