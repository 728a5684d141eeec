#pragma once
// CAboutDlg: the About box, a modal window naming the product, centred on the 3D
// view and 20 pixels lower.
#include <QDialog>

class QLabel;

class CAboutDlg : public QDialog {
public:
    // viewLeft .. viewBottom: the view's window rectangle on the screen.
    CAboutDlg(int viewLeft, int viewTop, int viewRight, int viewBottom, QWidget* parent = nullptr);
    ~CAboutDlg() override;

    // The picture area whose size places the box.
    QLabel* Picture() const { return m_picture; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_view[4];
    QLabel* m_picture = nullptr;
};
