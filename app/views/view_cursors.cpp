/*
 * Registers cursors under the views' ids: the rotate, zoom and pan images come from the platform's
 * set, the others from Qt's stock shapes.
 */
#include "app/views/view_cursors.h"

#include <QGuiApplication>

#include "app/views/view_rules.h"
#include "platform/cursors.h"

void RegisterViewCursors()
{
    namespace c = platform::cursors;
    // The sketch cursor's presence makes a repeated call return at once, while a call made before
    // the application object exists leaves the work to a later one.
    if (!QGuiApplication::instance() || c::Has(views::kCursorSketch))
        return;
    c::Register(views::kCursorRotate, c::Get(c::kRotate));
    c::Register(views::kCursorFlatRotate, c::Get(c::kRotate));
    c::Register(views::kCursorZoom, c::Get(c::kZoom));
    c::Register(views::kCursorPan, c::Get(c::kPan));
    c::Register(views::kCursorSizeAll, QCursor(Qt::SizeAllCursor));
    c::Register(views::kCursorFill, QCursor(Qt::PointingHandCursor));
    c::Register(views::kCursorPickColour, QCursor(Qt::WhatsThisCursor));
    c::Register(views::kCursorBrush, QCursor(Qt::CrossCursor));
    c::Register(views::kCursorShape, QCursor(Qt::CrossCursor));
    // Registered last: it marks the whole set as present.
    c::Register(views::kCursorSketch, QCursor(Qt::CrossCursor));
}
