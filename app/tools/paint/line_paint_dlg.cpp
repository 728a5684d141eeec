#include "app/tools/paint/line_paint_dlg.h"

#include <QVBoxLayout>

#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/views/tool_view.h"

CSketchLinePaintDlg::CSketchLinePaintDlg(ToolView* view, std::function<void(bool paint)> finish)
    : CToolOptionDlg(view, "轮廓线编辑", true), m_finish(std::move(finish))
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(NewButtonRow());
}

CSketchLinePaintDlg::~CSketchLinePaintDlg() = default;

void CSketchLinePaintDlg::OnOK()
{
    // The tool hides this dialog as the last thing it does.
    if (m_finish)
        m_finish(true);
    else
        hide();
}

void CSketchLinePaintDlg::OnCancel()
{
    if (m_finish)
        m_finish(false);
    else
        hide();
}

QDialog* NewLinePaintDialog(FFreeHandDrawToy& tool)
{
    ToolView* view = tool.GetView();
    return new CSketchLinePaintDlg(view, [view](bool paint) {
        if (FFreeHandDrawToy* freeHand = FFreeHandDrawToy::Of(view))
            freeHand->FinishLinePaintSketch(paint);
    });
}
