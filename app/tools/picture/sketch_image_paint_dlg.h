#pragma once
// CSketchImagePaintDlg: the option dialog of an outline drawn over the background
// picture while the sketch workflow is on ("轮廓线编辑"). Modeless, at the top
// right corner of the 3D view: OK maps the edited sketch as the placed picture,
// Cancel drops it; both end the sketch and hide the dialog. What the buttons do
// is given to it (the free-hand tool's FinishPictureSketch, reached by the tools'
// registration); this class only forwards to it.
#include <functional>

#include "app/tools/shared/tool_option_dlg.h"

class CSketchImagePaintDlg : public CToolOptionDlg {
public:
    // finish(map) is what OK (true) and Cancel (false) do; it answers false when
    // no tool took it, and the dialog then hides itself.
    CSketchImagePaintDlg(ToolView* view, std::function<bool(bool map)> finish);

    void OnOK() override;
    void OnCancel() override;

private:
    void Finish(bool map);

    std::function<bool(bool)> m_finish;
};
