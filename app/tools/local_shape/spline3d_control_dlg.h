#pragma once
// CSpline3DControlDlg ("控制曲线编辑"): the modeless dialog shown while the
// local-shape tool's new control curve can still be edited. "确定" keeps the
// curve for shaping, "取消" drops it, through what the tool installs (it acts on
// the view's current tool when that is the local-shape tool); without that the
// buttons only hide the dialog.
#include <functional>
#include <utility>

#include "app/tools/shared/tool_option_dlg.h"

class CSpline3DControlDlg : public CToolOptionDlg {
public:
    explicit CSpline3DControlDlg(ToolView* view);
    ~CSpline3DControlDlg() override;

    void OnOK() override;
    void OnCancel() override;
    // What "确定" and "取消" do besides hiding the dialog.
    void SetActions(std::function<void()> onOK, std::function<void()> onCancel)
    {
        m_onOK = std::move(onOK);
        m_onCancel = std::move(onCancel);
    }

private:
    std::function<void()> m_onOK;
    std::function<void()> m_onCancel;
};
