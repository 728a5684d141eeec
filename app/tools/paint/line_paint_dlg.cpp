/*
 * Passes OK and Cancel to one callback as true or false, and hides the dialog itself only when
 * there is no callback.
 */
#include "app/tools/paint/line_paint_dlg.h"

#include <QVBoxLayout>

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
    // As with OK, hiding is left to the callback.
    if (m_finish)
        m_finish(false);
    else
        hide();
}
