#pragma once
// CSketchLinePaintDlg: the option dialog of a painted curve, ellipse or heart
// kept as a sketch ("轮廓线编辑"). Modeless, at the top right corner of the 3D
// view while the user edits the sketch; OK paints the sketch on the part under
// it, Cancel drops it. Both return the free-hand tool to the paint sub-mode the
// sketch came from and hide the dialog, which the tool keeps until the next
// one replaces it.
#include <QDialog>

#include <functional>

class CToyView;
class FFreeHandDrawToy;
class QPushButton;

class CSketchLinePaintDlg : public QDialog {
public:
    // finish(paint) is what OK (true) and Cancel (false) do.
    CSketchLinePaintDlg(CToyView* view, std::function<void(bool paint)> finish);
    ~CSketchLinePaintDlg() override;

    void OnOK();
    void OnCancel();
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // Enter and the close box reach OK and Cancel.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CToyView* m_pView = nullptr;
    std::function<void(bool)> m_finish;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The dialog for the tool's view; its buttons finish the sketch of whatever
// free-hand tool is current in that view when they are pressed.
QDialog* NewLinePaintDialog(FFreeHandDrawToy& tool);
