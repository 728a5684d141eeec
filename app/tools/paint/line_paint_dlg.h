#pragma once
// CSketchLinePaintDlg: the option dialog of a painted curve, ellipse or heart
// kept as a sketch ("轮廓线编辑"). Modeless, at the top right corner of the 3D
// view while the user edits the sketch; OK paints the sketch on the part under
// it, Cancel drops it. Both return the free-hand tool to the paint sub-mode the
// sketch came from and hide the dialog, which the tool keeps until the next
// one replaces it.
#include <functional>

#include "app/tools/shared/tool_option_dlg.h"

class CSketchLinePaintDlg : public CToolOptionDlg {
public:
    // finish(paint) is what OK (true) and Cancel (false) do.
    CSketchLinePaintDlg(ToolView* view, std::function<void(bool paint)> finish);
    ~CSketchLinePaintDlg() override;

    void OnOK() override;
    void OnCancel() override;

private:
    std::function<void(bool)> m_finish;
};
