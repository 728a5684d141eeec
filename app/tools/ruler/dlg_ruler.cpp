/*
 * Shows a measurement as three lengths and an angle, and ends the measurement when it is closed.
 * Both constructors go through Build, which creates the fields and then fills the unit labels.
 * SetUnitInfo stores the scale and precision that the next ShowMeasurement formats with, so it
 * must come first for new units to apply. Closing with a view hides the dialog, clears the view's
 * ruler flag and redraws; without a view the dialog just accepts.
 */
#include "app/tools/ruler/dlg_ruler.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/tools/ruler/ruler_logic.h"
#include "app/tools/shared/tool_dialog.h"
#include "app/views/tool_view.h"

namespace {

// The illustration beside the values: a red right triangle whose slanted side is
// the measured line (dashed), with the horizontal and vertical dimension arrows
// and the angle at its lower left.
class RulerSketch : public QWidget {
public:
    explicit RulerSketch(QWidget* parent) : QWidget(parent) { setFixedSize(92, 64); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF a(14, 50), b(80, 50), c(80, 10);
        p.setPen(QPen(QColor(220, 0, 0), 2));
        p.drawLine(a, b);
        p.drawLine(b, c);
        p.setPen(QPen(QColor(220, 0, 0), 2, Qt::DashLine));
        p.drawLine(a, c);
        p.setPen(QPen(Qt::black, 1));
        Arrow(p, QPointF(14, 58), QPointF(80, 58));
        Arrow(p, QPointF(87, 50), QPointF(87, 10));
        // Qt counts arc angles in sixteenths of a degree, from three o'clock anticlockwise. The
        // slanted side rises 40 over a run of 66, about 31 degrees, so the arc ends on it.
        p.drawArc(QRectF(a.x() - 14, a.y() - 14, 28, 28), 0, 31 * 16);
    }

private:
    static void Arrow(QPainter& p, QPointF from, QPointF to)
    {
        p.drawLine(from, to);
        // The unit direction; the lower bound of 1 keeps a zero-length arrow from dividing by
        // zero.
        const QPointF d = (to - from) / std::max(1.0, std::hypot(to.x() - from.x(), to.y() - from.y()));
        const QPointF n(-d.y(), d.x());
        // Both ends get a head, the start with the direction reversed. For the horizontal arrow
        // the tip (80, 58) gets strokes to (76, 60.5) and (76, 55.5).
        for (const auto& [tip, dir] : {std::pair<QPointF, QPointF>{to, d}, {from, -d}}) {
            p.drawLine(tip, tip - dir * 4 + n * 2.5);
            p.drawLine(tip, tip - dir * 4 - n * 2.5);
        }
    }
};

} // namespace

CDlgRuler::CDlgRuler(QWidget* parent) : QDialog(parent)
{
    Build();
}

// The dialog has no Qt parent even with a view; showEvent ties it to the view instead.
CDlgRuler::CDlgRuler(ToolView* view) : QDialog(nullptr), m_pView(view)
{
    Build();
}

CDlgRuler::~CDlgRuler() = default;

void CDlgRuler::Build()
{
    setModal(false);
    setWindowTitle(QString::fromUtf8("测量对话框"));
    static const char* const kLabels[4] = {"距离:", "水平距离:", "垂直距离:", "角度:"};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kLabels[i]), this), i, 0);
        m_values[i] = new QLineEdit(this);
        m_values[i]->setReadOnly(true);
        m_values[i]->setAlignment(Qt::AlignRight);
        m_values[i]->setFixedWidth(90);
        grid->addWidget(m_values[i], i, 1);
        m_units[i] = new QLabel(this);
        grid->addWidget(m_units[i], i, 2);
    }
    // The window speaks Chinese throughout: the angle's unit too.
    m_units[3]->setText(QString::fromUtf8("度"));

    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    top->addWidget(new RulerSketch(this), 0, Qt::AlignTop | Qt::AlignHCenter);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_close = new QPushButton(QString::fromUtf8("关闭"), this);
    m_close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(buttons);
    QObject::connect(m_close, &QPushButton::clicked, this, [this] { OnOK(); });

    // Must follow the creation of the unit labels, since it writes to them.
    SetUnitInfo(m_dUnitScale, m_nUnit, m_nPrecision);
    adjustSize();
    // Takes the larger of the framed and plain size in each direction.
    m_rect = frameGeometry().size().expandedTo(size());
}

void CDlgRuler::SetUnitInfo(double unitScale, int unit, int precision)
{
    m_dUnitScale = unitScale;
    m_nUnit = unit;
    m_nPrecision = precision;
    const QString name = QString::fromStdString(ruler::UnitName(unit));
    // Only the three lengths carry the unit; the fourth label keeps the degree sign set in Build.
    for (int i = 0; i < 3; ++i)
        m_units[i]->setText(name);
}

void CDlgRuler::ShowMeasurement(const gomb::cvector<double>& measures)
{
    // A list of any other length leaves the values already shown.
    if (measures.size() != 4)
        return;
    // The texts are made once, with the unit in force now; a later SetUnitInfo changes the labels
    // but not these values.
    const std::array<std::string, 4> texts = ruler::MeasurementTexts(measures, m_dUnitScale, m_nPrecision);
    for (int i = 0; i < 4; ++i)
        m_values[i]->setText(QString::fromStdString(texts[i]));
}

std::string CDlgRuler::ValueText(int i) const
{
    return i >= 0 && i < 4 ? m_values[i]->text().toStdString() : std::string();
}

std::string CDlgRuler::UnitText() const
{
    return m_units[0]->text().toStdString();
}

std::string CDlgRuler::AngleUnitText() const
{
    return m_units[3]->text().toStdString();
}

bool CDlgRuler::ToyViewActive() const
{
    // Without a view there is nothing to be inactive, so it counts as active.
    return m_pView ? m_pView->IsActiveInFrame() : true;
}

void CDlgRuler::EndMeasurement()
{
    // Uses m_pView unchecked, so callers test it first. The flag is cleared before the callback
    // and the redraw, so both already see the ruler as off.
    m_pView->SetRulerShown(false);
    if (m_onEnd)
        m_onEnd();
    repaint();
    m_pView->Render();
}

void CDlgRuler::OnOK()
{
    if (!m_pView) {
        // The base class is named explicitly: this class's accept() calls OnOK and would recurse
        // without end.
        QDialog::accept();
        return;
    }
    hide();
    if (ToyViewActive())
        EndMeasurement();
    // Redraws also when the view is inactive and the measurement was not ended.
    m_pView->Render();
}

void CDlgRuler::OnCancel()
{
    // Unlike OK, Cancel leaves the dialog open when there is no view or the view is inactive.
    if (!m_pView || !ToyViewActive())
        return;
    hide();
    EndMeasurement();
}

void CDlgRuler::accept()
{
    // Qt's own ways of accepting take the same path as the close button.
    OnOK();
}

void CDlgRuler::reject()
{
    // QDialog calls this for Escape and for the window's close box, so both follow the rules of
    // OnCancel.
    OnCancel();
}

void CDlgRuler::showEvent(QShowEvent* event)
{
    StayAboveView(*this, m_pView);
    QDialog::showEvent(event);
}
