#pragma once
// CModelSizeDlg: the modal dialog "设置模型的尺寸" of the model-size command. It
// shows the height, width and thickness of the chosen parts with their area and
// volume, takes new sizes (the other two following while the ratio is kept) and
// scales the parts on Apply, which may be pressed again and again; Close ends it.
// Enter does nothing, so that a typed value is not lost by closing.
//
// What it does lives in modelsize::ModelSizeLogic; this class moves texts
// between the controls and that object.
#include <QDialog>

#include "app/model/model_size_logic.h"

class CToyView;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace gomb {
class XToyModel;
}

class CModelSizeDlg : public QDialog {
public:
    // The measures are in unit, which the dialog names beside every value.
    CModelSizeDlg(CToyView* view, gomb::XToyModel* model, const modelsize::Measures& measures,
        QWidget* parent = nullptr, const modelsize::LengthUnit& unit = modelsize::LengthUnit());

    // Handlers of the controls.
    void OnFieldEdited(int field);
    void OnKeepRatio();
    void OnApply();

    // Whether Apply changed the model.
    bool Applied() const { return m_logic.applied; }
    const modelsize::ModelSizeLogic& Logic() const { return m_logic; }
    QLineEdit* Field(int f) const { return m_edits[f]; }

private:
    void Build();
    void ShowValues();

    CToyView* m_pView;
    gomb::XToyModel* m_pModel;
    modelsize::ModelSizeLogic m_logic;
    QLineEdit* m_edits[3] = {nullptr, nullptr, nullptr};
    QLabel* m_sizeLabels[3] = {nullptr, nullptr, nullptr};
    QLabel* m_areaLabel = nullptr;
    QLabel* m_volumeLabel = nullptr;
    QCheckBox* m_keepRatio = nullptr;
};
