#pragma once
// CSketchDivideDlg: the option dialog of the cut, trim and split sketches
// ("轮廓线编辑"). Modeless, at the top right corner of the 3D view while the
// user edits the sketch; OK runs the edit on the sketch, Cancel drops it; both
// only hide the dialog (the free-hand tool keeps it until the next one replaces
// it). Its picture shows which side of a part a stroke across it removes. What
// the buttons do lives in dividesketch (divide_sketch.h).
#include <QDialog>

class CToyView;
class QPushButton;

class CSketchDivideDlg : public QDialog {
public:
    explicit CSketchDivideDlg(CToyView* view);
    ~CSketchDivideDlg() override;

    void OnOK();
    void OnCancel();

    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;
    void reject() override;

private:
    CToyView* m_pView;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
