#include "app/tools/picture/sketch_image_paint_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/views/tool_view.h"

CSketchImagePaintDlg::CSketchImagePaintDlg(ToolView* view)
    : CToolOptionDlg(view, "轮廓线编辑", true)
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
    if (FFreeHandDrawToy* f = FFreeHandDrawToy::Of(m_pView))
        f->FinishPictureSketch(map);
    else
        hide();
}
