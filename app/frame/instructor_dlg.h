#pragma once
// CInstructorDlg: the tips window ("操作提示"). A modeless window over the 3D
// view's bottom-right corner that shows the help page of the current tool;
// closing it turns the tips off. The view creates it on the first page it shows
// and keeps it.
#include <QDialog>
#include <QPointer>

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

    // Puts the window in the view's bottom-right corner, sized to fit inside the
    // view and the screen's available area.
    void PlaceInView();
    // The width and height of the block of a view's bottom-right corner that the
    // window, frame included, takes where PlaceInView puts it in a view of that size.
    QSize CornerIn(const QSize& view) const;

    // Shows the window, or, while the view's side of the splitter is closed,
    // keeps it for when the view is shown again: the tips speak of the 3D view
    // and would otherwise sit over the flat view's drawing.
    void ShowBesideView();
    // Hides the window and forgets any showing kept for the view's return.
    void Withdraw();

    // The page shown.
    std::string m_strPage;

    // OK and the close box turn the view's tips off.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Follows the view's container and its main window as they are resized or moved.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TipsOff();
    void WatchView();

    CToyView* m_pView;
    QTextBrowser* m_html = nullptr;
    QPointer<QWidget> m_watchedContainer;
    QPointer<QWidget> m_watchedWindow;
    // Hidden with the view, to be shown with it again.
    bool m_awayWithView = false;
};
