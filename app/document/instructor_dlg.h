#pragma once
// CInstructorDlg: the tips window ("操作提示"). A modeless window beside the 3D
// view that shows the help page of the current tool; closing it turns the tips
// off. The view creates it on the first page it shows and keeps it.
#include <QDialog>

#include <string>

class CToyView;
class QTextBrowser;

class CInstructorDlg : public QDialog {
public:
    // The window of the view's tips (owned by the view, not by a Qt parent).
    explicit CInstructorDlg(CToyView* view);
    ~CInstructorDlg() override;

    // Shows the page (a file path) in the HTML pane.
    void Navigate(const std::string& page);
    QTextBrowser* Html() const { return m_html; }

    // The page shown.
    std::string m_strPage;

    // OK and the close box turn the view's tips off.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void TipsOff();

    CToyView* m_pView;
    QTextBrowser* m_html = nullptr;
    bool m_placed = false;
};
