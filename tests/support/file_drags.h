#pragma once
// Files dragged over a window as the window system hands them over: the widget
// that answers a drag, the enter, and the drop or the move that follows it.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace testsupport {

// The widget that answers a drag over start: start itself or the first of its
// parents that takes drops (Qt passes a refused drag on to its parents), null
// when none up to the window does.
inline QWidget* DropTaker(QWidget* start)
{
    QWidget* target = start;
    while (!target->isWindow() && !target->acceptDrops())
        target = target->parentWidget();
    return target->acceptDrops() ? target : nullptr;
}

// A drag of data entering target at its point at: whether it was accepted.
inline bool DragEnters(QWidget* target, const QPoint& at, QMimeData& data)
{
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    return enter.isAccepted();
}

// The drag enters target at at and, accepted, is dropped there: false when the
// enter was refused (and nothing dropped).
inline bool DragAndDrop(QWidget* target, const QPoint& at, QMimeData& data)
{
    if (!DragEnters(target, at, data))
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return true;
}

} // namespace testsupport
