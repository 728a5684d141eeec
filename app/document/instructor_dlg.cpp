/*
 * This is a modeless window around a text browser that shows one local help page at a time.
 * Navigate loads a page, and the first showing with a view container places the window; later
 * showings leave it where it is. Accepting, rejecting or closing it goes through TipsOff, which
 * clears the view's m_showTips flag. A plain hide() leaves that flag alone, so the window can be
 * put away without turning the tips off.
 */
#include "app/document/instructor_dlg.h"

#include <QCloseEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "app/document/mode_commands.h"
#include "app/document/toy_view.h"

namespace {

// The window's size in pixels.
constexpr int kWidth = 320;
constexpr int kHeight = 520;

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
    resize(kWidth, kHeight);
}

CInstructorDlg::~CInstructorDlg() = default;

void CInstructorDlg::Navigate(const std::string& page)
{
    m_strPage = page;
    m_html->setSource(QUrl::fromLocalFile(QString::fromStdString(page)));
}

// The dialog has no Qt parent, so its native window is tied to the view's top-level window here,
// where the handles exist. Without a container m_placed stays false and placing is tried again at
// the next showing.
void CInstructorDlg::showEvent(QShowEvent* event)
{
    QWidget* container = m_pView ? m_pView->GetContainer() : nullptr;
    if (container && windowHandle() && container->window()->windowHandle())
        windowHandle()->setTransientParent(container->window()->windowHandle());
    // The first showing puts the window in the bottom-right corner of the view.
    if (!m_placed && container) {
        m_placed = true;
        const modecmd::Point p =
            modecmd::TipsPlacement(container->width(), container->height(), width(), height());
        move(container->mapToGlobal(QPoint(p.x, p.y)));
    }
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

// QDialog's handler rejects a visible dialog, so TipsOff may run twice; the second run changes
// nothing.
void CInstructorDlg::closeEvent(QCloseEvent* event)
{
    TipsOff();
    QDialog::closeEvent(event);
}
