/*
 * Builds a modal box whose single label fills a fixed area, and places it each time it is shown,
 * from the view rectangle stored at construction and the label's size.
 */
#include "app/frame/about_dlg.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

#include "app/frame/mode_commands.h"

namespace {

// The picture area: the box's whole face.
constexpr int kPictureWidth = 600;
constexpr int kPictureHeight = 380;

} // namespace

CAboutDlg::CAboutDlg(int viewLeft, int viewTop, int viewRight, int viewBottom, QWidget* parent)
    : QDialog(parent), m_view{viewLeft, viewTop, viewRight, viewBottom}
{
    setModal(true);
    setWindowTitle(QStringLiteral("关于 Quillon"));
    m_picture = new QLabel(QStringLiteral("Quillon"), this);
    m_picture->setAlignment(Qt::AlignCenter);
    QFont font = m_picture->font();
    font.setPointSize(36);
    font.setBold(true);
    m_picture->setFont(font);
    m_picture->setFixedSize(kPictureWidth, kPictureHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_picture);
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::showEvent(QShowEvent* event)
{
    const modecmd::Rect r = modecmd::AboutPlacement(m_view[0], m_view[1], m_view[2], m_view[3],
        m_picture->width(), m_picture->height());
    // The rectangle is in screen coordinates, which is what a top-level window's geometry takes,
    // so the parent's position does not shift it.
    setGeometry(r.left, r.top, r.width, r.height);
    QDialog::showEvent(event);
}
