#pragma once
// CUnitGridDlg: the modal dialog "长度单位和网格" of the Settings menu. It takes
// the length unit (厘米, 毫米, 英寸), the number of decimals the lengths are
// shown with (1 to 4) and the size of the background grid in that unit. While
// the user changes the unit the grid keeps its size on the screen: its number
// is turned into the new unit from the exact size, not from the rounded number
// the field shows, so going to another unit and back does not move the grid.
#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

class CUnitGridDlg : public QDialog {
public:
    // The values shown at first: unit index (0 cm, 1 mm, 2 inch), decimals and
    // grid size in that unit. gridFirst gives the grid field the keyboard focus.
    CUnitGridDlg(int unit, int precision, double gridSize, bool gridFirst, QWidget* parent = nullptr);

    int Unit() const;
    int Precision() const;
    double GridSize() const;

    QComboBox* UnitBox() const { return m_unit; }
    QSpinBox* PrecisionBox() const { return m_precision; }
    QDoubleSpinBox* GridBox() const { return m_grid; }

    // The largest grid size the settings keep.
    static constexpr double kMaxGrid = 1e6;

private:
    void OnUnitChanged(int unit);
    void OnPrecisionChanged(int precision);
    // The grid size in the shown unit: the exact one while the field still
    // shows it rounded, else the number the user put in.
    double ExactGrid() const;
    void ShowGrid(double exact);

    QComboBox* m_unit = nullptr;
    QSpinBox* m_precision = nullptr;
    QDoubleSpinBox* m_grid = nullptr;
    int m_shownUnit = 0;
    double m_exactGrid = 0.0;  // in m_shownUnit
    double m_shownGrid = 0.0;  // what the field showed for it
};
