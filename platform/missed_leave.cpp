/*
 * Works in two passes: it first collects the descendants whose under-mouse mark disagrees with the
 * pointer's position, then clears each mark and sends the leave events.
 */
#include "platform/missed_leave.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHoverEvent>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace platform {

void SendMissedLeaves(QWidget* window, const QPoint& globalPointer)
{
    if (!window)
        return;
    QList<QPointer<QWidget>> stale;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->testAttribute(Qt::WA_UnderMouse))
            continue;
        if (!w->isVisible() || !w->rect().contains(w->mapFromGlobal(globalPointer)))
            stale.append(w);
    }
    // Innermost first, in the order Qt leaves nested widgets.
    for (auto it = stale.rbegin(); it != stale.rend(); ++it) {
        const QPointer<QWidget>& w = *it;
        // A handler run for an earlier widget may have deleted this one, which nulls its QPointer;
        // the later tests of w guard against the same after each sendEvent.
        if (!w)
            continue;
        // Cleared before the event goes out, so a handler that asks underMouse() gets false.
        w->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
        if (w && w->testAttribute(Qt::WA_Hover)) {
            const QPointF away(-1, -1);
            QHoverEvent hover(QEvent::HoverLeave, away, w->mapToGlobal(away),
                QPointF(w->mapFromGlobal(globalPointer)));
            QCoreApplication::sendEvent(w, &hover);
        }
        if (w)
            w->update();
    }
}

} // namespace platform
