#pragma once
// CSpline3DControlDlg ("控制曲线编辑"): the modeless dialog shown while the
// local-shape tool's new control curve can still be edited. "确定" keeps the
// curve for shaping, "取消" drops it. It acts on the view's current tool when
// that is the local-shape tool, and only hides itself otherwise.
#include "app/tools/shared/tool_option_dlg.h"

class CSpline3DControlDlg : public CToolOptionDlg {
public:
    explicit CSpline3DControlDlg(ToolView* view);
    ~CSpline3DControlDlg() override;

    void OnOK() override;
    void OnCancel() override;
};
