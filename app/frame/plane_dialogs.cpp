#include "app/frame/plane_dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/model/view_document.h"
#include "app/views/toy_view.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/control_id.h"

namespace {

QRadioButton* Radio(QWidget* parent, QLayout* layout, const char* text, int id)
{
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    platform::SetControlId(radio, id);
    layout->addWidget(radio);
    return radio;
}

QPushButton* Button(QWidget* parent, QLayout* layout, const char* text, int id)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    platform::SetControlId(button, id);
    layout->addWidget(button);
    return button;
}


gomb::XToyModel& ModelOf(CToyView& v)
{
    static gomb::XToyModel none;
    return v.GetViewDocument() ? v.GetViewDocument()->Model() : none;
}

} // namespace

// ---- mirror plane

CSetMirrorPlaneDlg::CSetMirrorPlaneDlg(CToyView* view, QWidget* parent) : QDialog(parent), m_pView(view)
{
    setWindowTitle(QString::fromUtf8("设置镜像对称面"));
    platform::SetControlId(this, 316);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QString::fromUtf8("选择对称面"), this);
    auto* radios = new QVBoxLayout(group);
    static const char* const kTexts[3] = {"左右镜像", "前后镜像", "上下镜像"};
    for (int i = 0; i < 3; ++i) {
        m_radios[i] = Radio(group, radios, kTexts[i], 281 + i);
        connect(m_radios[i], &QRadioButton::clicked, this, [this, i] { OnPlane(i + 1); });
    }
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = Button(this, buttons, "确定", 1);
    QPushButton* cancel = Button(this, buttons, "取消", 2);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);
    m_radios[0]->setChecked(true);
}

void CSetMirrorPlaneDlg::OnPlane(int plane)
{
    if (plane < 1 || plane > 3)
        return;
    m_radios[plane - 1]->setChecked(true);
    if (plane == m_nPlane)
        return;
    m_nPlane = plane;
    if (m_pView)
        m_pView->SetStandardView(symplane::StandardViewOfPlane(plane));
}

// ---- symmetry plane

CSetSymPlaneDlg::CSetSymPlaneDlg(CToyView* view, QWidget* parent)
    : QDialog(parent), m_pView(view), m_logic(view->Symmetry().Rules(), ModelOf(*view))
{
    setWindowTitle(QString::fromUtf8("设置对称面"));
    platform::SetControlId(this, 221);
    auto* layout = new QVBoxLayout(this);

    auto* planeGroup = new QGroupBox(QString::fromUtf8("选择对称面"), this);
    auto* planeRadios = new QVBoxLayout(planeGroup);
    static const char* const kPlanes[3] = {"左右对称", "前后对称", "上下对称"};
    for (int i = 0; i < 3; ++i) {
        m_planes[i] = Radio(planeGroup, planeRadios, kPlanes[i], 281 + i);
        connect(m_planes[i], &QRadioButton::clicked, this, [this, i] { OnPlane(i + 1); });
    }
    layout->addWidget(planeGroup);

    auto* typeGroup = new QGroupBox(QString::fromUtf8("对称类型"), this);
    auto* typeRadios = new QVBoxLayout(typeGroup);
    static const char* const kTypes[2] = {"生成对称体", "对称复制"};
    for (int i = 0; i < 2; ++i) {
        m_types[i] = Radio(typeGroup, typeRadios, kTypes[i], 322 + i);
        connect(m_types[i], &QRadioButton::clicked, this, [this, i] { OnType(i + 1); });
    }
    layout->addWidget(typeGroup);

    layout->addWidget(new QLabel(QString::fromUtf8("调整对称中心："), this));
    m_slider = new QSlider(Qt::Horizontal, this);
    platform::SetControlId(m_slider, 193);
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) { OnSlider(position); });
    layout->addWidget(m_slider);

    auto* buttons = new QHBoxLayout;
    QPushButton* side = Button(this, buttons, "改变基准", 3);
    QPushButton* ok = Button(this, buttons, "确定", 1);
    QPushButton* cancel = Button(this, buttons, "取消", 2);
    side->setAutoDefault(false);
    ok->setDefault(true);
    connect(side, &QPushButton::clicked, this, [this] { OnChangeSide(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);

    m_logic.Init();
    SyncControls();
}

void CSetSymPlaneDlg::showEvent(QShowEvent* event)
{
    QWidget* container = m_pView ? m_pView->GetContainer() : nullptr;
    if (container) {
        const QPoint view = container->mapToGlobal(QPoint(0, 0));
        move(view.x() + 2, view.y() + 2);
    }
    QDialog::showEvent(event);
}

void CSetSymPlaneDlg::SyncControls()
{
    if (m_logic.plane >= 1 && m_logic.plane <= 3)
        m_planes[m_logic.plane - 1]->setChecked(true);
    if (m_logic.type >= 1 && m_logic.type <= 2)
        m_types[m_logic.type - 1]->setChecked(true);
    // Moving the slider from here is no move of the user's.
    const QSignalBlocker block(m_slider);
    m_slider->setRange(0, m_logic.range);
    m_slider->setValue(m_logic.slider);
}

void CSetSymPlaneDlg::Follow(int standardView)
{
    SyncControls();
    if (!m_pView)
        return;
    if (standardView >= 0)
        m_pView->SetStandardView(standardView);
    m_pView->Render();
}

void CSetSymPlaneDlg::OnPlane(int plane)
{
    Follow(m_logic.ChoosePlane(plane));
}

void CSetSymPlaneDlg::OnType(int type)
{
    Follow(m_logic.ChooseType(type));
}

void CSetSymPlaneDlg::OnChangeSide()
{
    m_logic.ChangeSide();
    Follow(-1);
}

void CSetSymPlaneDlg::OnSlider(int position)
{
    m_logic.SliderMoved(position);
    Follow(-1);
}
