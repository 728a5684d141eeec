#include "app/frame/instructor_dlg.h"

#include <algorithm>

#include <QCloseEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "app/frame/mode_commands.h"
#include "app/views/toy_view.h"

namespace {

// The window's client size in pixels when the view has room for it.
constexpr int kWidth = 320;
constexpr int kHeight = 520;

modecmd::Rect ToRect(const QRect& r)
{
    return {r.left(), r.top(), r.width(), r.height()};
}

} // namespace

CInstructorDlg::CInstructorDlg(CToyView* view) : QDialog(nullptr), m_pView(view)
{
    setModal(false);
    setWindowTitle(QString::fromUtf8("操作提示"));
    m_html = new QTextBrowser(this);
    m_html->setOpenLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_html);
    // The layout would keep the window at the browser's own minimum; a small view
    // needs a smaller window.
    setMinimumSize(1, 1);
    resize(kWidth, kHeight);
}

CInstructorDlg::~CInstructorDlg() = default;

void CInstructorDlg::Navigate(const std::string& page)
{
    // Every mode change asks for its page; the page already shown is not loaded again.
    if (page == m_strPage && !m_html->source().isEmpty())
        return;
    m_strPage = page;
    m_html->setSource(QUrl::fromLocalFile(QString::fromStdString(page)));
}

void CInstructorDlg::WatchView()
{
    QWidget* container = m_pView ? m_pView->GetContainer() : nullptr;
    if (!container || container == m_watchedContainer)
        return;
    if (m_watchedContainer)
        m_watchedContainer->removeEventFilter(this);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedContainer = container;
    m_watchedWindow = container->window();
    container->installEventFilter(this);
    if (m_watchedWindow != container)
        m_watchedWindow->installEventFilter(this);
}

void CInstructorDlg::PlaceInView()
{
    QWidget* container = m_pView ? m_pView->GetContainer() : nullptr;
    if (!container)
        return;
    QScreen* screen = container->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect view(container->mapToGlobal(QPoint(0, 0)), container->size());
    // A view not laid out yet, or off the screen, leaves only the screen to fit in.
    QRect area = available.isValid() ? view.intersected(available) : view;
    if (area.width() < 2 || area.height() < 2)
        area = available;
    if (!area.isValid())
        return;
    // The frame is known once the window has been mapped; until then it counts as none.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const modecmd::Margins margins{client.left() - frame.left(), client.top() - frame.top(),
        frame.right() - client.right(), frame.bottom() - client.bottom()};
    const modecmd::Rect r = modecmd::TipsGeometry(ToRect(area), kWidth, kHeight, margins);
    setGeometry(r.left, r.top, r.width, r.height);
    // The main window may have come up over it (it is shown, maximised, after the
    // first page): keep the tips above it.
    if (isVisible())
        raise();
}

QSize CInstructorDlg::CornerIn(const QSize& view) const
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const modecmd::Margins margins{client.left() - frame.left(), client.top() - frame.top(),
        frame.right() - client.right(), frame.bottom() - client.bottom()};
    const modecmd::Rect r =
        modecmd::TipsGeometry({0, 0, view.width(), view.height()}, kWidth, kHeight, margins);
    const int left = std::max(0, r.left - margins.left);
    const int top = std::max(0, r.top - margins.top);
    return QSize(view.width() - left, view.height() - top);
}

void CInstructorDlg::ShowBesideView()
{
    QWidget* container = m_pView ? m_pView->GetContainer() : nullptr;
    WatchView(); // its return is to be seen even if the window was never shown
    m_awayWithView = container && container->isHidden();
    if (m_awayWithView)
        hide();
    else
        show();
}

void CInstructorDlg::Withdraw()
{
    m_awayWithView = false;
    hide();
}

bool CInstructorDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedContainer && event->type() == QEvent::Hide && isVisible()) {
        m_awayWithView = true;
        hide();
    } else if (watched == m_watchedContainer && event->type() == QEvent::Show && m_awayWithView) {
        m_awayWithView = false;
        show();
    }
    if ((watched == m_watchedContainer || watched == m_watchedWindow)
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move
            || event->type() == QEvent::Show))
        PlaceInView();
    return QDialog::eventFilter(watched, event);
}

void CInstructorDlg::showEvent(QShowEvent* event)
{
    QWidget* container = m_pView ? m_pView->GetContainer() : nullptr;
    if (container && windowHandle() && container->window()->windowHandle())
        windowHandle()->setTransientParent(container->window()->windowHandle());
    WatchView();
    PlaceInView();
    QDialog::showEvent(event);
}

void CInstructorDlg::TipsOff()
{
    if (m_pView)
        m_pView->m_showTips = false;
}

void CInstructorDlg::accept()
{
    TipsOff();
    QDialog::accept();
}

void CInstructorDlg::reject()
{
    TipsOff();
    QDialog::reject();
}

void CInstructorDlg::closeEvent(QCloseEvent* event)
{
    TipsOff();
    QDialog::closeEvent(event);
}
