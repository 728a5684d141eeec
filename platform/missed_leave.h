#pragma once
// Widgets that still take the pointer to be over them after it has gone into a
// native child window. Qt tells a widget that the pointer left it through the
// window it belongs to; when a menu item lying over a button opened a dialog, the
// button got the pointer back as the dialog closed without becoming the widget
// that window thinks holds the pointer, so the pointer's going into a view's own
// window left it showing the raised frame of a button under the pointer.
class QPoint;
class QWidget;

namespace platform {

// Every widget inside window (window itself excluded) that is marked as under
// the pointer but is hidden or does not hold the global point gets the leave
// (and hover leave) it missed and is drawn again.
void SendMissedLeaves(QWidget* window, const QPoint& globalPointer);

} // namespace platform
