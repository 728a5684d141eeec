/*
 * Joins the outline dialog's window to SketchDrawLogic: the shared base supplies the ratio
 * controls, and this code adds the cross-section preview and the symmetric button. The target is
 * asked for again at each click instead of being stored, and a null one leaves the sketch alone.
 */
#include "app/tools/sketch/sketch_draw_dlg.h"

#include <QPainter>
#include <QPushButton>

namespace {

// A function-local static is built on first use, so a resolver can be installed during start-up
// whatever the initialisation order.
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
    BeginRatioPreview(painter, *this);
    const sketchdlg::EllipseRect e = sketchdlg::SectionEllipse(width(), height(), m_fPreviewRatio);
    painter.drawEllipse(QRect(e.left, e.top, e.right - e.left, e.bottom - e.top));
}

// ---- CSketchDrawDlg

void CSketchDrawDlg::SetTargetResolver(TargetResolver resolver)
{
    Resolver() = std::move(resolver);
}

// The finder reads Resolver() when it runs, so a resolver installed after construction still takes
// effect.
CSketchDrawDlg::CSketchDrawDlg(ToolView* view)
    : CSketchDrawDlg(view,
          [view]() -> SketchDialogTarget* { return Resolver() ? Resolver()(view) : nullptr; })
{
}

CSketchDrawDlg::CSketchDrawDlg(ToolView* view, std::function<SketchDialogTarget*()> target)
    : CRatioSketchDlg(view, "轮廓线编辑", std::move(target), new C2DSection)
{
    LayOut([this] {
        m_symmetric = new QPushButton(QString::fromUtf8("对称"), this);
        m_symmetric->setAutoDefault(false);
        return m_symmetric;
    });
    // Has to follow LayOut, whose callback creates m_symmetric.
    QObject::connect(m_symmetric, &QPushButton::clicked, this, [this]() { OnSymmetric(); });
    ShowStartValues();
}

CSketchDrawDlg::~CSketchDrawDlg() = default;

void CSketchDrawDlg::OnSymmetric()
{
    if (SketchDialogTarget* t = Target())
        m_logic.OnSymmetric(*t);
}
