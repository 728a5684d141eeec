/*
 * Sends OK and Cancel through one callback, told apart by a flag.
 */
#include "app/tools/picture/sketch_image_paint_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>


CSketchImagePaintDlg::CSketchImagePaintDlg(ToolView* view, std::function<bool(bool map)> finish)
    : CToolOptionDlg(view, "轮廓线编辑", true), m_finish(std::move(finish))
{
    auto* row = new QHBoxLayout(this);
    row->addWidget(OkButton());
    row->addWidget(CancelButton());
}

void CSketchImagePaintDlg::OnOK()
{
    Finish(true);
}

void CSketchImagePaintDlg::OnCancel()
{
    Finish(false);
}

void CSketchImagePaintDlg::Finish(bool map)
{
    // An empty callback is tested first, since calling an empty std::function throws; it counts as
    // not taken.
    if (!m_finish || !m_finish(map))
        hide();
}
