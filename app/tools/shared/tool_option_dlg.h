#pragma once
// CToolOptionDlg: what the tools' modeless OK/Cancel dialogs share. It has no Qt
// parent (the tool that holds it is its only owner), stays above the view's
// main window while shown, and Enter and the close box reach OnOK and OnCancel.
// A subclass says what the buttons do and lays out its window around them.
#include <QDialog>

class ToolView;
class QHBoxLayout;
class QPushButton;

class CToolOptionDlg : public QDialog {
public:
    ~CToolOptionDlg() override;

    virtual void OnOK() = 0;
    virtual void OnCancel() = 0;

    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    void accept() override;
    void reject() override;

protected:
    // OK ("确定") is the default button; Cancel ("取消") takes Enter only when
    // cancelTakesEnter is set and it has the focus.
    CToolOptionDlg(ToolView* view, const char* caption, bool cancelTakesEnter = false);

    void showEvent(QShowEvent* event) override;
    // OK and Cancel at the right of a new row.
    QHBoxLayout* NewButtonRow();
    // OK and Cancel follow `last` in the tab order: they are made before the
    // controls a subclass adds above them.
    void ButtonsAfterInTabOrder(QWidget* last);

    ToolView* m_pView = nullptr;

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
