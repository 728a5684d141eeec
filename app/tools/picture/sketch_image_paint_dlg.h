#pragma once
// CSketchImagePaintDlg: the option dialog of an outline drawn over the background
// picture while the sketch workflow is on ("轮廓线编辑"). Modeless, at the top
// right corner of the 3D view: OK maps the edited sketch as the placed picture,
// Cancel drops it; both end the sketch and hide the dialog. What the buttons do
// is the free-hand tool's FinishPictureSketch; this class only forwards to the
// free-hand tool current in its view.
#include "app/tools/shared/tool_option_dlg.h"

class CSketchImagePaintDlg : public CToolOptionDlg {
public:
    explicit CSketchImagePaintDlg(ToolView* view);

    void OnOK() override;
    void OnCancel() override;

private:
    void Finish(bool map);
};
