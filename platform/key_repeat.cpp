/*
 * Turns on Xkb's detectable auto-repeat for Qt's own display connection, the one its key events
 * arrive on, so the setting holds for this client alone.
 */
#include "platform/key_repeat.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace platform {

bool RepeatHeldKeysAsPressesOnly()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return false;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    Bool supported = False;
    const Bool set = XkbSetDetectableAutoRepeat(display, True, &supported);
    XFlush(display);
    // The call returns the state now in force.
    return set == True && supported == True;
}

} // namespace platform
