#include "app/tools/sketch/sketch_draw_dlg.h"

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

#include "app/tools/sketch/sketch_curve.h"
#include "app/views/tool_view.h"

namespace {

CSketchDrawDlg::TargetResolver& Resolver()
{
    static CSketchDrawDlg::TargetResolver resolver;
    return resolver;
}

} // namespace

// ---- C2DSection

void C2DSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const sketchdlg::EllipseRect e = sketchdlg::SectionEllipse(width(), height(), m_fPreviewRatio);
    painter.drawEllipse(QRect(e.left, e.top, e.right - e.left, e.bottom - e.top));
}

// ---- CSketchDrawDlg

void CSketchDrawDlg::SetTargetResolver(TargetResolver resolver)
{
    Resolver() = std::move(resolver);
}

CSketchDrawDlg::CSketchDrawDlg(ToolView* view)
    : CSketchDrawDlg(view,
          [view]() -> SketchDialogTarget* { return Resolver() ? Resolver()(view) : nullptr; })
{
}

CSketchDrawDlg::CSketchDrawDlg(ToolView* view, std::function<SketchDialogTarget*()> target)
    : CToolOptionDlg(view, "轮廓线编辑"), m_target(std::move(target)), m_preview(new C2DSection),
      m_ratio(this, m_preview)
{
    Build();
    OnInitDialog();
}

CSketchDrawDlg::~CSketchDrawDlg() = default;

void CSketchDrawDlg::Build()
{
    ButtonsAfterInTabOrder(m_ratio.edit);
    m_symmetric = new QPushButton(QString::fromUtf8("对称"), this);
    m_symmetric->setAutoDefault(false);
    QHBoxLayout* buttons = NewButtonRow();
    buttons->insertWidget(0, m_symmetric);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_ratio.group);
    layout->addLayout(buttons);

    QObject::connect(m_ratio.slider, &QSlider::valueChanged, this, [this](int pos) { OnHScroll(pos); });
    QObject::connect(m_ratio.edit, &QLineEdit::textChanged, this, [this]() { OnThicknessChange(); });
    // Leaving the edit box shows the ratio as it is used: clamped, two decimals.
    QObject::connect(m_ratio.edit, &QLineEdit::editingFinished, this, [this]() { ShowValues(true); });
    QObject::connect(m_symmetric, &QPushButton::clicked, this, [this]() { OnSymmetric(); });
}

SketchDialogTarget* CSketchDrawDlg::Target()
{
    return m_target ? m_target() : nullptr;
}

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
    m_ratio.Show(m_logic, editToo);
}

void CSketchDrawDlg::OnHScroll(int pos)
{
    m_logic.OnHScroll(Target(), pos);
    ShowValues(true);
}

void CSketchDrawDlg::OnThicknessChange()
{
    m_logic.OnThicknessChange(m_ratio.edit->text().toStdString());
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

void CSketchDrawDlg::OnSymmetric()
{
    if (SketchDialogTarget* t = Target())
        m_logic.OnSymmetric(*t);
}
