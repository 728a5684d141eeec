/*
 * Builds the small dialog that confirms or drops a control curve, with a painted sketch above its
 * button row. The buttons run whatever callbacks were installed and then hide the dialog rather
 * than destroying it, so it can be shown again.
 */
#include "app/tools/local_shape/spline3d_control_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "app/views/tool_view.h"

namespace {

// The illustration: a surface with a control curve through three green points,
// the middle one pulled up along its handle.
class CurveSketch : public QWidget {
public:
    // The size is fixed because paintEvent draws at absolute coordinates within 150 by 70.
    explicit CurveSketch(QWidget* parent) : QWidget(parent) { setFixedSize(150, 70); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath surface;
        surface.moveTo(5, 60);
        surface.cubicTo(45, 58, 55, 22, 75, 22);
        surface.cubicTo(95, 22, 105, 58, 145, 60);
        p.setPen(QPen(QColor(96, 96, 96), 1));
        p.drawPath(surface);
        p.setPen(QPen(QColor(0, 0, 255), 2));
        QPainterPath curve;
        curve.moveTo(25, 57);
        curve.cubicTo(50, 52, 60, 24, 75, 24);
        curve.cubicTo(90, 24, 100, 52, 125, 57);
        p.drawPath(curve);
        p.setPen(QPen(QColor(0, 160, 0), 2));
        // Runs from the top of the surface bump at (75, 22) up to y = 4, as y grows downwards in
        // Qt.
        p.drawLine(QPointF(75, 22), QPointF(75, 4));
        p.setBrush(QColor(0, 200, 0));
        for (const QPointF& c : {QPointF(25, 57), QPointF(75, 24), QPointF(125, 57)})
            p.drawEllipse(c, 3.5, 3.5);
    }
};

} // namespace

CSpline3DControlDlg::CSpline3DControlDlg(ToolView* view) : CToolOptionDlg(view, "控制曲线编辑")
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new CurveSketch(this), 0, Qt::AlignHCenter);
    layout->addLayout(NewButtonRow());
}

CSpline3DControlDlg::~CSpline3DControlDlg() = default;

void CSpline3DControlDlg::OnOK()
{
    // Tested first because calling an empty std::function throws std::bad_function_call.
    if (m_onOK)
        m_onOK();
    hide();
}

void CSpline3DControlDlg::OnCancel()
{
    if (m_onCancel)
        m_onCancel();
    hide();
}
