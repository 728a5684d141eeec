/*
 * Draws the pictures of the sketch option dialogs and passes the sweep dialogs' OK and Cancel on
 * to their logic object. A sweep dialog holds a finder instead of a target, so each click asks
 * afresh for the tool to act on, then hides the dialog whether or not one was found. The extrusion
 * dialog leaves its controls to its base class and supplies the preview.
 */
#include "app/tools/part_build/sketch_build_dlgs.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/tools/shared/ratio_rules.h"

namespace {

const char* const kCaption = "轮廓线编辑";

// The revolve dialog's picture: a profile (red) right of a dashed axis and the
// body's other half (grey) that turning it about the axis makes.
class RevolvePicture : public QWidget {
public:
    explicit RevolvePicture(QWidget* parent) : QWidget(parent) { setFixedSize(240, 150); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(255, 255, 255));
        // At the fixed size of 240 x 150 this gives cx = 120, top = 15 and bottom = 135; the
        // margins leave room for the axis to overshoot by 8.
        const double cx = width() / 2.0, top = 15, bottom = height() - 15;
        // The sign of side mirrors the curve about cx; both halves start and end on the axis, so
        // together they close the outline.
        auto half = [&](double side) {
            QPainterPath path;
            path.moveTo(cx, top);
            path.cubicTo(cx + side * 70, top + 10, cx + side * 20, top + 55, cx + side * 55, top + 80);
            path.cubicTo(cx + side * 85, top + 100, cx + side * 40, bottom, cx, bottom);
            return path;
        };
        p.setPen(QPen(QColor(150, 150, 150), 2));
        p.drawPath(half(-1));
        p.setPen(QPen(QColor(255, 0, 0), 2));
        p.drawPath(half(1));
        QPen axis(QColor(0, 0, 0), 1, Qt::DashLine);
        p.setPen(axis);
        p.drawLine(QPointF(cx, top - 8), QPointF(cx, bottom + 8));
    }
};

} // namespace

// ---- C2DExtrude

void C2DExtrude::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    BeginRatioPreview(painter, *this);
    const sketchdlg::ExtrudeRect r = sketchdlg::ExtrudeProfile(width(), height(), m_fPreviewRatio);
    painter.drawRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

// ---- CSketchSweepDlg

CSketchSweepDlg::CSketchSweepDlg(ToolView* view, SubMode subMode, TargetFinder target)
    : CToolOptionDlg(view, kCaption), m_target(std::move(target)), m_logic(subMode)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(NewButtonRow());
}

CSketchSweepDlg::~CSketchSweepDlg() = default;

void CSketchSweepDlg::AddPicture(QWidget* picture)
{
    // The cast relies on the constructor having installed a QVBoxLayout; index 0 puts the picture
    // above the button row already there.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, picture, 0, Qt::AlignHCenter);
}

void CSketchSweepDlg::OnOK()
{
    // The finder itself is tested first, since calling an empty std::function throws.
    if (SketchBuildTarget* t = m_target ? m_target() : nullptr)
        m_logic.OnOK(*t);
    hide();
}

void CSketchSweepDlg::OnCancel()
{
    if (SketchBuildTarget* t = m_target ? m_target() : nullptr)
        m_logic.OnCancel(*t);
    hide();
}

CSketchRevolveDlg::CSketchRevolveDlg(ToolView* view, TargetFinder target)
    : CSketchSweepDlg(view, SubMode::Revolve, std::move(target))
{
    AddPicture(new RevolvePicture(this));
}

CSketchPipelineDlg::CSketchPipelineDlg(ToolView* view, TargetFinder target)
    : CSketchSweepDlg(view, SubMode::Pipe, std::move(target))
{
}

// ---- CSketchExtrudeDlg

CSketchExtrudeDlg::CSketchExtrudeDlg(ToolView* view, TargetFinder target)
    : CRatioSketchDlg(view, kCaption, std::move(target), new C2DExtrude)
{
    // Preview() casts the base's preview to C2DExtrude unchecked, so the widget passed to the base
    // must be of that type.
    LayOut();
    ShowStartValues();
}

CSketchExtrudeDlg::~CSketchExtrudeDlg() = default;
