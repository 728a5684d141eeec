/*
 * Moves a sketch's thickness ratio between a slider, an edit box, a preview and the logic object
 * that holds the value. A control's event goes to the logic, which gets the target tool where it
 * needs one, and ShowValues then writes the logic's state back into the controls with their
 * signals blocked. Dialogs built from a view alone share one installed resolver and reach no tool
 * until it is set. OK and Cancel end in hide, so the same dialog can be shown again.
 */
#include "app/tools/sketch_draw_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWindow>

#include "app/document/toy_view.h"
#include "app/tools/tool_dialog.h"
#include "app/tools/sketch_curve.h"

namespace {

// The function-local static is constructed at the first call, so a resolver can be installed while
// other files' globals are still being initialised, as the tools' registration does.
CSketchDrawDlg::TargetResolver& Resolver()
{
    static CSketchDrawDlg::TargetResolver resolver;
    return resolver;
}

// The preview's size in pixels: more than twice as wide as high, so the
// cross-section fills its height.
constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 60;

} // namespace

// ---- C2DSection

C2DSection::C2DSection(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kPreviewWidth, kPreviewHeight);
}

void C2DSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The size is read from the widget and the ratio from the public field, so a new ratio shows
    // only after a repaint. At ratio 2.0 a height of 60 needs a width of 120, within the 160
    // available.
    const sketchdlg::EllipseRect e = sketchdlg::SectionEllipse(width(), height(), m_fPreviewRatio);
    painter.drawEllipse(QRect(e.left, e.top, e.right - e.left, e.bottom - e.top));
}

// ---- CSketchDrawDlg

void CSketchDrawDlg::SetTargetResolver(TargetResolver resolver)
{
    Resolver() = std::move(resolver);
}

// The lambda reads Resolver() at each call, not here, so a resolver installed or replaced later
// also serves dialogs that already exist.
CSketchDrawDlg::CSketchDrawDlg(CToyView* view)
    : CSketchDrawDlg(view,
          [view]() -> SketchDialogTarget* { return Resolver() ? Resolver()(view) : nullptr; })
{
}

CSketchDrawDlg::CSketchDrawDlg(CToyView* view, std::function<SketchDialogTarget*()> target)
    : QDialog(nullptr), m_pView(view), m_target(std::move(target))
{
    setModal(false);
    setWindowTitle(QString::fromUtf8("轮廓线编辑"));
    // Build has to run first: OnInitDialog writes into the controls it creates.
    Build();
    OnInitDialog();
}

CSketchDrawDlg::~CSketchDrawDlg() = default;

void CSketchDrawDlg::Build()
{
    auto* group = new QGroupBox(QString::fromUtf8("设置横截面形状"), this);
    m_preview = new C2DSection(group);

    m_slider = new QSlider(Qt::Horizontal, group);
    m_slider->setRange(sketchdlg::kSliderMin, sketchdlg::kSliderMax);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new QLabel(QStringLiteral("0.0"), group));
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(new QLabel(QStringLiteral("2.0"), group));

    m_edit = new QLineEdit(group);
    m_edit->setMaximumWidth(70);
    auto* ratioRow = new QHBoxLayout;
    ratioRow->addWidget(new QLabel(QString::fromUtf8("厚度比例"), group));
    ratioRow->addWidget(m_edit);
    ratioRow->addStretch(1);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_preview, 0, Qt::AlignHCenter);
    groupLayout->addLayout(sliderRow);
    groupLayout->addLayout(ratioRow);

    m_ok = new QPushButton(QString::fromUtf8("确定"), this);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = new QPushButton(QString::fromUtf8("取消"), this);
    // Without auto-default, Cancel does not take over from OK as the default button when it gets
    // the focus.
    m_cancel->setAutoDefault(false);
    m_symmetric = new QPushButton(QString::fromUtf8("对称"), this);
    m_symmetric->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_symmetric);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Connected only after setRange, which may itself move the slider and emit valueChanged before
    // the logic is initialised.
    QObject::connect(m_slider, &QSlider::valueChanged, this, [this](int pos) { OnHScroll(pos); });
    QObject::connect(m_edit, &QLineEdit::textChanged, this, [this]() { OnThicknessChange(); });
    // Leaving the edit box shows the ratio as it is used: clamped, two decimals.
    QObject::connect(m_edit, &QLineEdit::editingFinished, this, [this]() { ShowValues(true); });
    QObject::connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this]() { OnCancel(); });
    QObject::connect(m_symmetric, &QPushButton::clicked, this, [this]() { OnSymmetric(); });
}

// Asked again for each event and not stored: the view's tool can change while the dialog is open,
// and the pointer may last only until the next call.
SketchDialogTarget* CSketchDrawDlg::Target()
{
    return m_target ? m_target() : nullptr;
}

// With no target the logic keeps its default ratio and only the slider position is derived from
// it.
void CSketchDrawDlg::OnInitDialog()
{
    if (SketchDialogTarget* t = Target())
        m_logic.Init(*t);
    else
        m_logic.m_nSliderPos = sketchdlg::SliderPosForRatio(m_logic.m_fRatio);
    m_logic.m_fPreviewRatio = m_logic.m_fRatio;
    ShowValues(true);
}

void CSketchDrawDlg::ShowValues(bool editToo)
{
    {
        // Unblocked, setValue would emit valueChanged and re-enter OnHScroll, changing the logic
        // again from a mere display update. The edit box needs the same, as textChanged also fires
        // for setText.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(m_logic.m_nSliderPos);
    }
    if (editToo) {
        const QSignalBlocker block(m_edit);
        m_edit->setText(QString::fromStdString(sketchdlg::FormatRatio(m_logic.m_fRatio)));
    }
    m_preview->m_fPreviewRatio = m_logic.m_fPreviewRatio;
    m_preview->update();
}

void CSketchDrawDlg::OnHScroll(int pos)
{
    m_logic.OnHScroll(Target(), pos);
    ShowValues(true);
}

// Only the logic hears of typed text; no target is passed, unlike for a slider move.
void CSketchDrawDlg::OnThicknessChange()
{
    m_logic.OnThicknessChange(m_edit->text().toStdString());
    // The user is typing: the text stays as typed.
    ShowValues(false);
}

void CSketchDrawDlg::OnOK()
{
    if (SketchDialogTarget* t = Target())
        m_logic.OnOK(*t);
    ShowValues(true);
    hide();
}

void CSketchDrawDlg::OnCancel()
{
    if (SketchDialogTarget* t = Target())
        m_logic.OnCancel(*t);
    hide();
}

// Leaves the dialog open and its values as they are, unlike OK and Cancel.
void CSketchDrawDlg::OnSymmetric()
{
    if (SketchDialogTarget* t = Target())
        m_logic.OnSymmetric(*t);
}

void CSketchDrawDlg::showEvent(QShowEvent* event)
{
    StayAboveView(*this, m_pView);
    QDialog::showEvent(event);
}

void CSketchDrawDlg::accept()
{
    OnOK();
}

// QDialog's close handling calls reject and refuses the close if the dialog is still visible, so
// the hide in OnCancel is what lets the close box work.
void CSketchDrawDlg::reject()
{
    OnCancel();
}
