/*
 * Builds the group of thickness-ratio controls and writes values into them. The constructor
 * creates and lays out the widgets but connects no signals; the dialog does that and puts the
 * group in its own layout. Show carries the values of the ratio rules back to the screen.
 */
#include "app/tools/shared/ratio_group.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/tools/shared/ratio_rules.h"

namespace {

// The preview's size in pixels: more than twice as wide as high, so the profile
// fills its height.
constexpr int kPreviewWidth = 160;
// For this size SectionEllipse works with halves of 80 and 30, and 2 * 30 < 80 selects its wide
// case; a height of 80 would not.
constexpr int kPreviewHeight = 60;

} // namespace

CRatioPreview::CRatioPreview(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kPreviewWidth, kPreviewHeight);
}

RatioGroup::RatioGroup(QWidget* dialog, CRatioPreview* profile) : preview(profile)
{
    group = new QGroupBox(QString::fromUtf8("设置横截面形状"), dialog);
    // The group becomes the Qt parent and so deletes the preview with itself.
    preview->setParent(group);

    slider = new QSlider(Qt::Horizontal, group);
    slider->setRange(sketchdlg::kSliderMin, sketchdlg::kSliderMax);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new QLabel(QStringLiteral("0.0"), group));
    sliderRow->addWidget(slider, 1);
    sliderRow->addWidget(new QLabel(QStringLiteral("2.0"), group));

    edit = new QLineEdit(group);
    edit->setMaximumWidth(70);
    auto* ratioRow = new QHBoxLayout;
    ratioRow->addWidget(new QLabel(QString::fromUtf8("厚度比例"), group));
    ratioRow->addWidget(edit);
    ratioRow->addStretch(1);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(preview, 0, Qt::AlignHCenter);
    groupLayout->addLayout(sliderRow);
    groupLayout->addLayout(ratioRow);
}

void RatioGroup::Show(const sketchdlg::RatioControls& values, bool editToo)
{
    {
        // Unblocked, valueChanged would run the dialog's slider handler and replace a typed 1.239
        // by the ratio of position 61, 1.22.
        const QSignalBlocker block(slider);
        slider->setValue(values.m_nSliderPos);
    }
    if (editToo) {
        const QSignalBlocker block(edit);
        edit->setText(QString::fromStdString(sketchdlg::FormatRatio(values.m_fRatio)));
    }
    preview->m_fPreviewRatio = values.m_fPreviewRatio;
    preview->update();
}
