#pragma once
// CSketchDivideDlg: the option dialog of the cut, trim and split sketches
// ("轮廓线编辑"). Modeless, at the top right corner of the 3D view while the
// user edits the sketch; OK runs the edit on the sketch, Cancel drops it; both
// only hide the dialog (the free-hand tool keeps it until the next one replaces
// it). Its picture shows which side of a part a stroke across it removes. What
// the buttons do is given to it: the tools' registration makes it reach the
// free-hand tool current in its view.
#include <functional>

#include "app/tools/shared/tool_option_dlg.h"

class CSketchDivideDlg : public CToolOptionDlg {
public:
    // finish(edit) is what OK (true) and Cancel (false) do before the dialog hides.
    CSketchDivideDlg(ToolView* view, std::function<void(bool edit)> finish);
    ~CSketchDivideDlg() override;

    void OnOK() override;
    void OnCancel() override;

private:
    std::function<void(bool)> m_finish;
};
