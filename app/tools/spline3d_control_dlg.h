#pragma once
// CSpline3DControlDlg ("控制曲线编辑"): the modeless dialog shown while the
// local-shape tool's new control curve can still be edited. "确定" keeps the
// curve for shaping, "取消" drops it. It acts on the view's current tool when
// that is the local-shape tool, and only hides itself otherwise.
#include <QDialog>

class CToyView;
class QPushButton;

class CSpline3DControlDlg : public QDialog {
public:
    explicit CSpline3DControlDlg(CToyView* view);
    ~CSpline3DControlDlg() override;

    void OnOK();
    void OnCancel();
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CToyView* m_pView = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
