/*
 * Swallows chords of the left and right mouse buttons and takes the close button off a floating
 * bar. The event override keeps a held flag per button, updated by presses and releases; an event
 * it accepts and answers with true stops there, while the others go on to CToolBar24.
 */
#include "viewlib/my_toolbar.h"

#include <QMouseEvent>

CMyToolBar::CMyToolBar(QWidget* parent) : CToolBar24(parent) {}

bool CMyToolBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            // Set before the chord test, so a swallowed left press still counts as held.
            m_bLButtonDown = true;
            // No drag starts while the right button is held.
            if (m_bRButtonDown) {
                event->accept();
                return true;
            }
        } else if (e->button() == Qt::RightButton) {
            if (m_bLButtonDown) {
                event->accept();
                return true;
            }
            m_bRButtonDown = true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            m_bLButtonDown = false;
        } else if (e->button() == Qt::RightButton) {
            if (m_bLButtonDown) {
                event->accept();
                return true;
            }
            m_bRButtonDown = false;
        }
        break;
    }
    case QEvent::ContextMenu:
        // The right button of a chord opens no menu either.
        if (m_bLButtonDown) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return CToolBar24::event(event);
}

void CMyToolBar::DisableCloseButton()
{
    if (!isFloating())
        return;
    // Changing a window flag hides the widget in Qt, so visibility is read first and a bar that
    // was showing is shown again.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    if (shown)
        show();
}
