#include "app/tools/divide/sketch_divide_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/views/tool_view.h"

namespace {

// A light-yellow oval body crossed near one end by a curve whose ends lie
// beside it; the piece beyond the curve, on the side its ends run towards, is
// red: the part of the body the edit removes.
QPixmap DividePicture()
{
    QPixmap pixmap(240, 160);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(20, 40, 200, 80);
    QPainterPath oval;
    oval.addEllipse(body);
    QPainterPath curve;
    curve.moveTo(175, 10);
    curve.cubicTo(152, 60, 152, 100, 175, 150);
    QPainterPath beyond;
    beyond.moveTo(175, 10);
    beyond.cubicTo(152, 60, 152, 100, 175, 150);
    beyond.lineTo(240, 150);
    beyond.lineTo(240, 10);
    beyond.closeSubpath();
    p.fillPath(oval, QColor(255, 255, 190));
    p.fillPath(oval.intersected(beyond), QColor(230, 40, 40));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawPath(oval);
    p.setPen(QPen(Qt::blue, 2));
    p.drawPath(curve);
    return pixmap;
}

} // namespace

CSketchDivideDlg::CSketchDivideDlg(ToolView* view, std::function<void(bool edit)> finish)
    : CToolOptionDlg(view, "轮廓线编辑"), m_finish(std::move(finish))
{
    auto* picture = new QLabel(this);
    picture->setPixmap(DividePicture());
    // The buttons spread evenly under the picture.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton());
    buttons->addStretch(1);
    buttons->addWidget(CancelButton());
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(buttons);
}

CSketchDivideDlg::~CSketchDivideDlg() = default;

void CSketchDivideDlg::OnOK()
{
    if (m_finish)
        m_finish(true);
    hide();
}

void CSketchDivideDlg::OnCancel()
{
    if (m_finish)
        m_finish(false);
    hide();
}
