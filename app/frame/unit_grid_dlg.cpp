/*
 * Lets the user edit a length unit, a number of decimals and a grid size that depend on each
 * other. The grid is held twice, as the exact size and as the rounded number the field showed for
 * it; comparing the field with the latter tells whether the user typed something new. Both change
 * handlers read the exact size first, then alter the field, then show the size again through
 * ShowGrid.
 */
#include "app/frame/unit_grid_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/model/doc_units.h"

namespace {

// The position is the unit index that Unit() returns and docunits receives, so the order must stay
// cm, mm, inch.
constexpr const char* kUnitTexts[3] = {"厘米 (cm)", "毫米 (mm)", "英寸 (inch)"};

QString Suffix(int unit)
{
    return QStringLiteral(" ") + QString::fromStdString(docunits::UnitName(unit));
}

} // namespace

CUnitGridDlg::CUnitGridDlg(int unit, int precision, double gridSize, bool gridFirst, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("长度单位和网格"));
    // An index out of range goes to the nearest unit: 7 becomes 2.
    m_shownUnit = std::clamp(unit, 0, 2);

    m_unit = new QComboBox(this);
    for (const char* text : kUnitTexts)
        m_unit->addItem(QString::fromUtf8(text));
    m_unit->setCurrentIndex(m_shownUnit);

    m_precision = new QSpinBox(this);
    m_precision->setRange(1, 4);
    m_precision->setValue(std::clamp(precision, 1, 4));

    m_grid = new QDoubleSpinBox(this);
    // Decimals go before the range because the spin box rounds its bounds to them: at its default
    // of 2, a minimum of 0.0001 would become 0.
    m_grid->setDecimals(m_precision->value());
    m_grid->setRange(std::pow(10.0, -m_precision->value()), kMaxGrid);
    m_grid->setSuffix(Suffix(m_shownUnit));
    ShowGrid(gridSize);
    // A number typed past a bound (0 decimals, a grid of 0) becomes the bound,
    // in sight, rather than the field quietly going back to what it held.
    m_precision->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    m_grid->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("长度单位："), m_unit);
    form->addRow(QString::fromUtf8("小数位数："), m_precision);
    form->addRow(QString::fromUtf8("网格大小："), m_grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Connected after the initial values are set, so filling the fields does not run the handlers.
    connect(m_unit, qOverload<int>(&QComboBox::currentIndexChanged), this,
        [this](int u) { OnUnitChanged(u); });
    connect(m_precision, qOverload<int>(&QSpinBox::valueChanged), this,
        [this](int p) { OnPrecisionChanged(p); });
    (gridFirst ? static_cast<QWidget*>(m_grid) : m_unit)->setFocus();
}

int CUnitGridDlg::Unit() const
{
    return m_unit->currentIndex();
}

int CUnitGridDlg::Precision() const
{
    return m_precision->value();
}

double CUnitGridDlg::GridSize() const
{
    return ExactGrid();
}

double CUnitGridDlg::ExactGrid() const
{
    // With 0.3937 shown as 0.39, an untouched field gives 0.3937 and a typed 0.5 gives 0.5.
    return m_grid->value() == m_shownGrid ? m_exactGrid : m_grid->value();
}

void CUnitGridDlg::ShowGrid(double exact)
{
    // A size beyond the field's bounds is kept as the bound it shows.
    m_exactGrid = std::clamp(exact, m_grid->minimum(), m_grid->maximum());
    m_grid->setValue(m_exactGrid);
    // Read back after the field's own rounding, which makes the exact comparison in ExactGrid
    // reliable.
    m_shownGrid = m_grid->value();
}

void CUnitGridDlg::OnUnitChanged(int unit)
{
    if (unit < 0 || unit > 2 || unit == m_shownUnit)
        return;
    // The same grid on the screen, in the new unit's numbers.
    const double value = ExactGrid() * docunits::RatioBetweenUnits(unit, m_shownUnit);
    // Changed after the conversion, which needs the old unit: 2.5 cm becomes 25 mm.
    m_shownUnit = unit;
    m_grid->setSuffix(Suffix(unit));
    ShowGrid(value);
}

void CUnitGridDlg::OnPrecisionChanged(int precision)
{
    // Read before setDecimals, which rounds the field: 0.39 would turn into 0.4, differ from
    // m_shownGrid and pass for a typed number.
    const double value = ExactGrid();
    m_grid->setDecimals(precision);
    // The smallest grid is one step of the last decimal: 0.01 at 2 decimals. ShowGrid raises a
    // smaller size to it.
    m_grid->setMinimum(std::pow(10.0, -precision));
    ShowGrid(value);
}
