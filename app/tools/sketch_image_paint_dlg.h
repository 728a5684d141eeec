#pragma once
// CSketchImagePaintDlg: the option dialog of an outline drawn over the background
// picture while the sketch workflow is on ("轮廓线编辑"). Modeless, at the top
// right corner of the 3D view: OK maps the edited sketch as the placed picture,
// Cancel drops it; both end the sketch and hide the dialog. What the buttons do
// is the free-hand tool's FinishPictureSketch; this class only forwards to the
// free-hand tool current in its view.
#include <QDialog>

class CToyView;
class QPushButton;

class CSketchImagePaintDlg : public QDialog {
public:
    // No Qt parent: the tool that holds the dialog is its only owner.
    explicit CSketchImagePaintDlg(CToyView* view);

    void OnOK();
    void OnCancel();

    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;
    void reject() override;

private:
    void Finish(bool map);

    CToyView* m_pView;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
