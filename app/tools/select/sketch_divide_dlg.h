#pragma once
// CSketchDivideDlg: the option dialog of the cut, trim and split sketches
// ("轮廓线编辑"). Modeless, at the top right corner of the 3D view while the
// user edits the sketch; OK runs the edit on the sketch, Cancel drops it; both
// only hide the dialog (the free-hand tool keeps it until the next one replaces
// it). Its picture shows which side of a part a stroke across it removes. What
// the buttons do lives in dividesketch (divide_sketch.h).
#include "app/tools/shared/tool_option_dlg.h"

class CSketchDivideDlg : public CToolOptionDlg {
public:
    explicit CSketchDivideDlg(ToolView* view);
    ~CSketchDivideDlg() override;

    void OnOK() override;
    void OnCancel() override;
};
