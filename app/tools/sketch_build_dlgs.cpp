/*
 * Builds the windows of the revolve, pipeline and extrusion sketch dialogs and hands their clicks
 * and values to the logic objects. CSketchSweepDlg is the common base of the first two, which
 * differ in sub-mode number and picture; CSketchExtrudeDlg has its own layout with ratio controls.
 * Handlers ask the finder for the target each time, and OK and Cancel hide the dialog even when
 * there is none. Control signals lead to the logic, and ShowValues brings the result back to the
 * controls.
 */
#include "app/tools/sketch_build_dlgs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/tools/sketch_draw_logic.h"
#include "app/tools/tool_dialog.h"

namespace {

const char* const kCaption = "轮廓线编辑";
// The preview's size in pixels: more than twice as wide as high, as the outline
// dialog's cross-section.
constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 60;

// The revolve dialog's picture: a profile (red) right of a dashed axis and the
// body's other half (grey) that turning it about the axis makes.
class RevolvePicture : public QWidget {
public:
    // The fixed size keeps the pixel offsets in paintEvent inside the widget: the centre is x =
    // 120 and the widest control point lies 85 pixels from it.
    explicit RevolvePicture(QWidget* parent) : QWidget(parent) { setFixedSize(240, 150); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(255, 255, 255));
        const double cx = width() / 2.0, top = 15, bottom = height() - 15;
        // side is 1 for the right half and -1 for its mirror image: the first curve ends at x =
        // 175 or x = 65.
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
        // Drawn last, so the axis stays visible where both halves meet it.
        QPen axis(QColor(0, 0, 0), 1, Qt::DashLine);
        p.setPen(axis);
        p.drawLine(QPointF(cx, top - 8), QPointF(cx, bottom + 8));
    }
};

} // namespace

// ---- C2DExtrude

C2DExtrude::C2DExtrude(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kPreviewWidth, kPreviewHeight);
}

void C2DExtrude::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // At 160 by 60 pixels the half sizes are 80 and 30; as 2 * 30 < 80, ExtrudeProfile returns the
    // box of the cross-section ellipse.
    const sketchdlg::ExtrudeRect r = sketchdlg::ExtrudeProfile(width(), height(), m_fPreviewRatio);
    // Qt strokes the far edges at left + width and top + height, so plain differences put them on
    // r.right and r.bottom.
    painter.drawRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

// ---- CSketchSweepDlg

CSketchSweepDlg::CSketchSweepDlg(CToyView* view, int subMode, TargetFinder target)
    : QDialog(nullptr), m_pView(view), m_target(std::move(target)), m_logic(subMode)
{
    // Modeless, so the sketch in the view can still be edited while the dialog is open.
    setModal(false);
    setWindowTitle(QString::fromUtf8(kCaption));
    m_ok = new QPushButton(QString::fromUtf8("确定"), this);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = new QPushButton(QString::fromUtf8("取消"), this);
    // Without auto-default, Cancel does not take over as the default button when it gets the
    // focus, and Enter still means OK.
    m_cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    QObject::connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this]() { OnCancel(); });
}

CSketchSweepDlg::~CSketchSweepDlg() = default;

void CSketchSweepDlg::AddPicture(QWidget* picture)
{
    // Index 0 puts the picture above the button row. The cast holds because the constructor
    // installs a QVBoxLayout, so this may be called only after the base is constructed.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, picture, 0, Qt::AlignHCenter);
}

void CSketchSweepDlg::OnOK()
{
    if (SketchBuildTarget* t = m_target ? m_target() : nullptr)
        m_logic.OnOK(*t);
    // Hiding keeps the object alive; its owner decides when it is deleted.
    hide();
}

void CSketchSweepDlg::OnCancel()
{
    if (SketchBuildTarget* t = m_target ? m_target() : nullptr)
        m_logic.OnCancel(*t);
    hide();
}

// Gives a call of accept the same effect as the OK button. OnOK must not call accept in turn, or
// the two would recurse without end.
void CSketchSweepDlg::accept()
{
    OnOK();
}

// Escape and the window's close button arrive here, so they drop the sketch just as Cancel does.
void CSketchSweepDlg::reject()
{
    OnCancel();
}

void CSketchSweepDlg::showEvent(QShowEvent* event)
{
    // Done at each show, since the dialog is hidden and not destroyed after use.
    StayAboveView(*this, m_pView);
    QDialog::showEvent(event);
}

CSketchRevolveDlg::CSketchRevolveDlg(CToyView* view)
    : CSketchRevolveDlg(view, [view]() { return FreeHandBuildTarget(view); })
{
}

// Sub-mode 1 goes to the logic, which sets it on the target and builds with it.
CSketchRevolveDlg::CSketchRevolveDlg(CToyView* view, TargetFinder target)
    : CSketchSweepDlg(view, 1, std::move(target))
{
    AddPicture(new RevolvePicture(this));
}

CSketchPipelineDlg::CSketchPipelineDlg(CToyView* view)
    : CSketchPipelineDlg(view, [view]() { return FreeHandBuildTarget(view); })
{
}

// Sub-mode 2, with no picture: the window holds just the two buttons.
CSketchPipelineDlg::CSketchPipelineDlg(CToyView* view, TargetFinder target)
    : CSketchSweepDlg(view, 2, std::move(target))
{
}

// ---- CSketchExtrudeDlg

CSketchExtrudeDlg::CSketchExtrudeDlg(CToyView* view)
    : CSketchExtrudeDlg(view, [view]() { return FreeHandBuildTarget(view); })
{
}

CSketchExtrudeDlg::CSketchExtrudeDlg(CToyView* view, TargetFinder target)
    : QDialog(nullptr), m_pView(view), m_target(std::move(target))
{
    setModal(false);
    setWindowTitle(QString::fromUtf8(kCaption));
    // The controls must exist before ShowValues fills them below.
    Build();
    // Without a tool the logic keeps its default ratio, and the slider position is derived from
    // that.
    if (SketchBuildTarget* t = Target())
        m_logic.Init(*t);
    else
        m_logic.m_nSliderPos = sketchdlg::SliderPosForRatio(m_logic.m_fRatio);
    m_logic.m_fPreviewRatio = m_logic.m_fRatio;
    ShowValues(true);
}

CSketchExtrudeDlg::~CSketchExtrudeDlg() = default;

void CSketchExtrudeDlg::Build()
{
    auto* group = new QGroupBox(QString::fromUtf8("设置横截面形状"), this);
    m_preview = new C2DExtrude(group);

    m_slider = new QSlider(Qt::Horizontal, group);
    // The range is set before the signals are connected, so an adjustment of the value here cannot
    // reach OnHScroll.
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
    m_cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    QObject::connect(m_slider, &QSlider::valueChanged, this, [this](int pos) { OnHScroll(pos); });
    // textChanged also fires for setText calls, which is why ShowValues blocks signals while it
    // writes.
    QObject::connect(m_edit, &QLineEdit::textChanged, this, [this]() { OnThicknessChange(); });
    // When editing ends, the typed text is replaced by the formatted ratio in use.
    QObject::connect(m_edit, &QLineEdit::editingFinished, this, [this]() { ShowValues(true); });
    QObject::connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this]() { OnCancel(); });
}

// Null both when no finder was given and when the finder has no tool; callers must test it.
SketchBuildTarget* CSketchExtrudeDlg::Target()
{
    return m_target ? m_target() : nullptr;
}

// Copies the logic's values to the controls. editToo is false while the user types, so the text is
// not rewritten under the cursor.
void CSketchExtrudeDlg::ShowValues(bool editToo)
{
    {
        // Unblocked, setValue would run OnHScroll, which replaces a typed ratio by the one of the
        // slider step and writes it to the tool.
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

void CSketchExtrudeDlg::OnHScroll(int pos)
{
    // The target may be null here; the logic then changes only its own values.
    m_logic.OnHScroll(Target(), pos);
    ShowValues(true);
}

void CSketchExtrudeDlg::OnThicknessChange()
{
    m_logic.OnThicknessChange(m_edit->text().toStdString());
    ShowValues(false);
}

void CSketchExtrudeDlg::OnOK()
{
    if (SketchBuildTarget* t = Target())
        m_logic.OnOK(*t);
    // OK clamps the ratio and moves the slider to match, so the controls are refreshed before
    // hiding.
    ShowValues(true);
    hide();
}

void CSketchExtrudeDlg::OnCancel()
{
    if (SketchBuildTarget* t = Target())
        m_logic.OnCancel(*t);
    hide();
}

void CSketchExtrudeDlg::showEvent(QShowEvent* event)
{
    StayAboveView(*this, m_pView);
    QDialog::showEvent(event);
}

void CSketchExtrudeDlg::accept()
{
    OnOK();
}

void CSketchExtrudeDlg::reject()
{
    OnCancel();
}
