/*
 * Shows a model's measures and scales the model to sizes the user types, with m_logic holding the
 * numbers and the widgets displaying them. The constructor sets the unit and starts the logic
 * before Build, which reads the unit texts and the ratio flag from it. Typing in a field goes
 * through OnFieldEdited to the logic and back into the other two fields. OnApply reads all three
 * fields, lets the logic scale the model, then refreshes the dialog and redraws the view. Both the
 * model and the view may be null.
 */
#include "app/frame/model_size_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/views/toy_view.h"
#include "platform/control_id.h"
#include "services/super_edit.h"

namespace {

QString Text(double v)
{
    return QString::fromStdString(modelsize::Format(v));
}

} // namespace

CModelSizeDlg::CModelSizeDlg(CToyView* view, gomb::XToyModel* model, const modelsize::Measures& measures,
    QWidget* parent, const modelsize::LengthUnit& unit)
    : QDialog(parent), m_pView(view), m_pModel(model)
{
    setWindowTitle(QString::fromUtf8("设置模型的尺寸"));
    platform::SetControlId(this, 218);
    m_logic.unit = unit;
    m_logic.Start(measures);
    Build();
    ShowValues();
}

void CModelSizeDlg::Build()
{
    auto* layout = new QVBoxLayout(this);

    static const int kSizeIds[3] = {284, 286, 287};
    static const char* const kSizeNames[3] = {"高度：", "宽度：", "厚度："};
    auto* current = new QGroupBox(QString::fromUtf8("当前模型的属性"), this);
    auto* grid = new QGridLayout(current);
    int row = 0;
    // Adds one line to the given grid and moves on the shared row counter, which must go back to 0
    // before another grid is filled. The labels need no parent here, as the grid's group box
    // adopts them.
    auto addRow = [&](QGridLayout* g, const char* name, QWidget* value, const char* unit) {
        g->addWidget(new QLabel(QString::fromUtf8(name)), row, 0);
        g->addWidget(value, row, 1);
        g->addWidget(new QLabel(QString::fromUtf8(unit)), row, 2);
        ++row;
    };
    for (int f = 0; f < 3; ++f) {
        m_sizeLabels[f] = new QLabel(current);
        platform::SetControlId(m_sizeLabels[f], kSizeIds[f]);
        addRow(grid, kSizeNames[f], m_sizeLabels[f], m_logic.unit.length);
    }
    m_volumeLabel = new QLabel(current);
    platform::SetControlId(m_volumeLabel, 278);
    addRow(grid, "体积：", m_volumeLabel, m_logic.unit.volume);
    m_areaLabel = new QLabel(current);
    platform::SetControlId(m_areaLabel, 285);
    addRow(grid, "表面积：", m_areaLabel, m_logic.unit.area);
    layout->addWidget(current);

    static const int kEditIds[3] = {220, 221, 222};
    static const char* const kEditNames[3] = {"改变高度为：", "改变宽度为：", "改变厚度为："};
    auto* change = new QGroupBox(QString::fromUtf8("修改模型的属性"), this);
    auto* changeGrid = new QGridLayout(change);
    row = 0;
    for (int f = 0; f < 3; ++f) {
        // A number field: signed, with as many decimals as the values show.
        auto* edit = new CSuperEdit(change);
        edit->SetPrecision(4);
        m_edits[f] = edit;
        platform::SetControlId(m_edits[f], kEditIds[f]);
        addRow(changeGrid, kEditNames[f], m_edits[f], m_logic.unit.length);
        // Only the user's typing counts as an edit of this field: the values the
        // dialog writes into the other fields do not cascade.
        connect(m_edits[f], &QLineEdit::textEdited, this, [this, f] { OnFieldEdited(f); });
    }
    m_keepRatio = new QCheckBox(QString::fromUtf8("改变尺寸时保持比例不变"), change);
    platform::SetControlId(m_keepRatio, 314);
    m_keepRatio->setChecked(m_logic.keepRatio);
    // clicked comes from the user and not from setChecked, so the setChecked in OnKeepRatio does
    // not call the handler again.
    connect(m_keepRatio, &QCheckBox::clicked, this, [this] { OnKeepRatio(); });
    changeGrid->addWidget(m_keepRatio, row, 0, 1, 3);
    layout->addWidget(change);

    auto* buttons = new QHBoxLayout;
    auto* apply = new QPushButton(QString::fromUtf8("应用"), this);
    platform::SetControlId(apply, 3);
    auto* close = new QPushButton(QString::fromUtf8("关闭"), this);
    platform::SetControlId(close, 2);
    for (QPushButton* b : {apply, close}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a number field
        // would then press one of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void CModelSizeDlg::ShowValues()
{
    for (int f = 0; f < 3; ++f) {
        m_sizeLabels[f]->setText(Text(m_logic.current.size[f]));
        // setText does not emit textEdited but does emit textChanged, which the blocker holds
        // back.
        const QSignalBlocker block(m_edits[f]);
        m_edits[f]->setText(Text(m_logic.newSize[f]));
    }
    m_areaLabel->setText(Text(m_logic.current.area));
    m_volumeLabel->setText(Text(m_logic.current.volume));
}

void CModelSizeDlg::OnFieldEdited(int f)
{
    if (f < 0 || f > 2)
        return;
    // Text that does not parse, such as a lone minus sign, reaches the logic as 0. When the logic
    // answers false the other fields keep their text.
    if (!m_logic.FieldEdited(f, m_edits[f]->text().toDouble(), true))
        return;
    // The field being typed in is left out, since rewriting it would disturb the user's text and
    // cursor.
    for (int other = 0; other < 3; ++other)
        if (other != f) {
            const QSignalBlocker block(m_edits[other]);
            m_edits[other]->setText(Text(m_logic.newSize[other]));
        }
}

void CModelSizeDlg::OnKeepRatio()
{
    // The logic's flag leads and the box follows it; they agree after a click because Build starts
    // them equal.
    m_logic.keepRatio = !m_logic.keepRatio;
    m_keepRatio->setChecked(m_logic.keepRatio);
}

void CModelSizeDlg::OnApply()
{
    if (!m_pModel)
        return;
    // The sizes are taken from the text again, so what is applied is what the fields show, not the
    // values the logic held before formatting.
    for (int f = 0; f < 3; ++f) {
        bool ok = false;
        const double v = m_edits[f]->text().toDouble(&ok);
        // Text that is no number is out of range, not zero.
        m_logic.newSize[f] = ok ? v : -1.0;
    }
    // Any other result leaves the typed text in place for correction and skips the redraw.
    if (m_logic.Apply(*m_pModel) != modelsize::ModelSizeLogic::ApplyResult::Scaled)
        return;
    ShowValues();
    if (m_pView)
        m_pView->Render();
}
