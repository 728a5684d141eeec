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
    FActionT* tool = m_pView ? m_pView->GetTool() : nullptr;
    if (FFreeHandDrawToy* f = tool ? tool->AsFreeHandDrawToy() : nullptr)
        f->FinishPictureSketch(map);
    else
        hide();
}
